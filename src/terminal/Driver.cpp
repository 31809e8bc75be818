#include "terminal/Driver.h"

namespace tv {

namespace {
std::unique_ptr<Driver>& TheDriver() {
  static std::unique_ptr<Driver> driver;
  return driver;
}
}  // namespace

void SetDriver(std::unique_ptr<Driver> driver) {
  // The old driver restores its terminal before the new one takes it over.
  TheDriver().reset();
  TheDriver() = std::move(driver);
}

Driver* GetDriver() {
  return TheDriver().get();
}

}  // namespace tv
