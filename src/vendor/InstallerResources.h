#pragma once
// The installer's resource data: the hint strings "Strings" and the dialogs "TitleDialog" and
// "WelcomeDialog", built as the framework's objects from a product's texts and stored through
// the framework's own stream code, so the installer loads exactly what was built here. The
// layout of the dialogs is the installer's; only the texts are the product's.
#include <string>

#include "vendor/InstallerTexts.h"

namespace vendor {

// Registers the framework's types that the resources hold; once, before WriteInstaller.
[[nodiscard]] bool RegisterResourceTypes();

// Writes Output: a copy of the installer program Program (without the resource data it may
// already carry, when it is itself an installer file), or nothing when Program is empty,
// followed by the resource data for Texts. False when a file cannot be read or written.
[[nodiscard]] bool WriteInstaller(const std::string& program, const std::string& output,
                                  const InstallerTexts& texts);

}  // namespace vendor
