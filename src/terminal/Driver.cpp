#include "terminal/Driver.h"

#include <chrono>

namespace terminal {

namespace {
std::unique_ptr<Driver>& TheDriver() {
  static std::unique_ptr<Driver> driver;
  return driver;
}
}  // namespace

std::int64_t Driver::MonotonicMs() const {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void SetDriver(std::unique_ptr<Driver> driver) {
  // The old driver restores its terminal before the new one takes it over.
  TheDriver().reset();
  TheDriver() = std::move(driver);
}

Driver* GetDriver() {
  return TheDriver().get();
}

}  // namespace terminal
