#include "installer/OneEventRound.h"

#include "tv/Program.h"

void OneEventRound() {
  tv::Program* app = tv::GetProgram();
  if (!app) return;
  tv::Event event;
  app->GetEvent(event);
  app->HandleEvent(event);
}
