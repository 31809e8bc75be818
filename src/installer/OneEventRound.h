#pragma once
// One round of the event loop outside any modal view: the next event (or, when none is
// waiting, the idle processing and an empty event) goes to the program's event handler. The
// screen is repainted on the way, so what was inserted shows.
void OneEventRound();
