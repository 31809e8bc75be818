#include "installer/OneEventRound.h"

#include "tv/Program.h"

void OneEventRound(tv::Program& app) {
  tv::Event event;
  app.PollEvent(event);
  app.HandleEvent(event);
}
