#pragma once
// One round of the event loop outside any modal view.
namespace tv {
class Program;
}

namespace installer {

// The next event, or when none is waiting the idle processing and an empty event, goes to
// App's event handler. It does not wait for input. The screen is repainted on the way, so
// what was inserted shows.
void OneEventRound(tv::Program& app);

}  // namespace installer
