#pragma once
// A program on the headless driver for the tests of the menus, the status line and the
// dialogs: the test decides what the menu bar and status line hooks make, scripts the input,
// runs the program and reads the screen back.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../terminal/StartHeadless.h"
#include "terminal/Driver.h"
#include "tv/Program.h"

namespace tv::testing {

// Commands of the menus and status lines the tests build.
enum : std::uint16_t { cmCloseBook = 100, cmPrint = 101, cmSearch = 104 };

struct Hooks {
  std::function<std::unique_ptr<View>(Rect)> menuBar;
  std::function<std::unique_ptr<View>(Rect)> statusLine;
};

inline Hooks& TheHooks() {
  static Hooks hooks;
  return hooks;
}

// Records every command that reaches the program and is not handled by the framework.
class TestApp : public Program {
 public:
  std::vector<std::uint16_t> commands;

  void HandleEvent(Event& event) override {
    Program::HandleEvent(event);
    if (event.what == evCommand) {
      commands.push_back(event.message.command);
      ClearEvent(event);
    }
  }

 protected:
  std::unique_ptr<View> InitMenuBar(Rect r) override {
    return TheHooks().menuBar ? TheHooks().menuBar(r) : nullptr;
  }
  std::unique_ptr<View> InitStatusLine(Rect r) override {
    return TheHooks().statusLine ? TheHooks().statusLine(r) : nullptr;
  }
};

class AppTest : public ::testing::Test {
 protected:
  void Start(int cols = 80, int rows = 25) {
    driver = testsupport::StartHeadless(cols, rows);
    app = Program::Create<TestApp>();
    ASSERT_TRUE(app);
  }

  void TearDown() override {
    app.reset();
    SetDriver(nullptr);
    TheHooks() = {};
  }

  // Runs the program through the script and a final cmQuit, and shows the final screen. A
  // script that leaves a dialog or menu open makes the test fail (the quit does not reach the
  // program's loop).
  void Run() {
    PushCommand(cmQuit);
    app->Run();
    app->Redraw();
  }

  // Runs the queued events without quitting and shows the screen.
  void Settle() { app->ProcessEvents(); }

  // Puts a command event into the script.
  void PushCommand(std::uint16_t command) {
    Event ev;
    ev.what = evCommand;
    ev.message.command = command;
    driver->PushEvent(ev);
  }

  // Row Y of the screen without trailing blanks.
  [[nodiscard]] std::string Row(int y) const {
    std::string s = driver->Text(y);
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
  }

  HeadlessDriver* driver = nullptr;
  std::unique_ptr<TestApp> app;
};

}  // namespace tv::testing
