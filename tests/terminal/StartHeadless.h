#pragma once
// The headless screen that the unit tests of the programs and the framework run on.
#include <gtest/gtest.h>

#include <memory>

#include "terminal/Driver.h"
#include "terminal/HeadlessDriver.h"

namespace testsupport {

// Makes a headless screen of Cols x Rows the driver of the process and returns it (it stays
// owned by the driver slot; SetDriver(nullptr) ends it). A test that leaves the program
// waiting for input it did not script fails, with the screen as it was then.
inline terminal::HeadlessDriver* StartHeadless(int cols = 80, int rows = 25) {
  auto owned = std::make_unique<terminal::HeadlessDriver>(cols, rows);
  terminal::HeadlessDriver* driver = owned.get();
  driver->onScriptEnd = [driver] {
    ADD_FAILURE() << "the script ran out while the program waited for input\n" << driver->Dump();
  };
  terminal::SetDriver(std::move(owned));
  return driver;
}

}  // namespace testsupport
