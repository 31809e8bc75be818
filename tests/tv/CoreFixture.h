/*
 * Gives each test a fresh program on an 80 x 25 headless screen, with helpers to insert windows
 * and queue commands. Queued events take effect only when the test lets the program process them.
 * The program owns the inserted windows, so their pointers end with it.
 */
#pragma once
// A program on the headless driver, for the framework core's tests.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../terminal/StartHeadless.h"
#include "tv/Program.h"

namespace tv::coretest {

class TestProgram : public Program {
 public:
  int outOfMemoryCalls = 0;
  void OutOfMemory() override { ++outOfMemoryCalls; }
};

class CoreTest : public ::testing::Test {
 protected:
  void SetUp() override { Start(80, 25); }
  void TearDown() override {
    app.reset();
    SetDriver(nullptr);
  }

  void Start(int cols, int rows) {
    // A test may call Start again. The old program is destroyed while its driver is still in
    // place, as in TearDown.
    app.reset();
    driver = testsupport::StartHeadless(cols, rows);
    app = Program::Create<TestProgram>();
    ASSERT_NE(app, nullptr);
  }

  Desktop* Desk() const { return app->GetDesktop(); }

  // A window inserted into the desktop.
  Window* AddWindow(const Rect& r, std::string_view title = "W", std::int16_t number = wnNoNumber) {
    return app->InsertWindow(std::make_unique<Window>(r, title, number));
  }

  void PushCommand(std::uint16_t command) {
    Event e;
    e.what = evCommand;
    e.message.command = command;
    driver->PushEvent(e);
  }

  HeadlessDriver* driver = nullptr;
  std::unique_ptr<TestProgram> app;
};

// A view that writes down the events it gets.
class Recorder : public View {
 public:
  Recorder(const Rect& r, std::string aName, std::vector<std::string>* aLog)
      : View(r), name(std::move(aName)), log(aLog) {}
  void HandleEvent(Event& event) override {
    View::HandleEvent(event);
    // The base class may have used up the event, and then it is not logged. The log belongs to the
    // test and must outlive the view.
    if (event.what == evNothing) return;
    log->push_back(name);
    if (clears) ClearEvent(event);
  }
  std::string name;
  std::vector<std::string>* log;
  bool clears = false;
};

}  // namespace tv::coretest
