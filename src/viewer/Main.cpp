// Velomar: the help check, the application's run and the goodbye text.
#include <string>
#include <vector>

#include "dos/Args.h"
#include "dos/StdIo.h"
#include "terminal/Driver.h"
#include "terminal/NcursesDriver.h"
#include "viewer/CommandLine.h"
#include "viewer/ViewerApp.h"
#include "viewer/ViewerTexts.h"

int main(int argc, char** argv) {
  dos::SetCommandLine(argc, argv);
  std::vector<std::string> args;
  for (int i = 1; i <= dos::ParamCount(); ++i) args.push_back(dos::ParamStr(i));

  if (IsHelpRequest(args)) {
    (void)dos::WriteStdout(HelpText);
    return 0;
  }

  auto driver = tv::NcursesDriver::Create();
  if (!driver) {
    (void)dos::WriteStdout(StartupFailureText);
    return 1;
  }
  tv::SetDriver(std::move(driver));
  auto app = ViewerApp::Init();
  if (!app) {
    tv::SetDriver(nullptr);
    (void)dos::WriteStdout(StartupFailureText);
    return 1;
  }
  std::string book = BookPathFrom(args);
  (void)book;  // opened once books can be opened
  app->Run();
  app.reset();
  tv::SetDriver(nullptr);  // gives the terminal back as it was found
  (void)dos::WriteStdout(GoodbyeText);
  return 0;
}
