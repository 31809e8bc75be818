#pragma once
// The installer with a script of steps for the headless driver: each time a modal view waits
// for input, the next step runs (and usually queues the keys for that view). Keys queued
// before would be taken by the event rounds between the screens.
#include <deque>
#include <functional>
#include <memory>

#include "installer/InstallerApp.h"

using namespace installer;

namespace insttest {

class ScriptedInstaller : public InstallerApp {
 public:
  static std::unique_ptr<ScriptedInstaller> Make() {
    auto app = tv::Program::Create<ScriptedInstaller>();
    if (app) app->OpenResources();
    return app;
  }
  void Idle() override {
    InstallerApp::Idle();
    if (ModalView() && !steps.empty()) {
      auto step = std::move(steps.front());
      steps.pop_front();
      step();
    }
  }

  std::deque<std::function<void()>> steps;
};

}  // namespace insttest
