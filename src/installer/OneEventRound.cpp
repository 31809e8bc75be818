/*
 * Polls one event and dispatches it at once, without looping.
 */
#include "installer/OneEventRound.h"

#include "tv/Program.h"

namespace installer {

void OneEventRound(tv::Program& app) {
  tv::Event event;
  app.PollEvent(event);
  app.HandleEvent(event);
}

}  // namespace installer
