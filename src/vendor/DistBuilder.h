#pragma once
// Makes a distribution folder from a description and a product folder: the component
// archives, the installation script install.inf, INSTALL.EXE (the installer program with the
// product's resource data), lha.exe and vendinfo.diz.
//
// Every named product file is checked before anything is written: a relative path inside the
// product folder, a regular file (no link, folder or special file), one of a DOS 8.3 name, no
// other file in its folder whose name differs only in letter case, no second file of that
// DOS name in its archive, not over the size an archive member can have, and readable. The
// distribution is then written into a fresh folder beside the target and renamed to it only
// when it is whole; on any failure that folder is removed, and a distribution already at the
// target stays as it was.
#include <ctime>
#include <functional>
#include <optional>
#include <string>

#include "vendor/DistDescription.h"

namespace vendor {

struct DistRequest {
  std::string DescriptionName;  // as the messages name the description ("pellion.dist")
  std::string ProductDir;
  std::string OutputDir;
  std::string Installer;  // the installer program (or an installer file to take it from)
  std::string Archiver;   // lha.exe
  // The time every member gets; none: each keeps its file's modification time.
  std::optional<std::time_t> Stamp;
  // Called with the host path of each product file just before it is opened for packing
  // (the tests make files vanish there).
  std::function<void(const std::string&)> BeforePacking;
};

// Makes the distribution D for Request. False, with Error set to a message that names the
// file and the description line at fault, when it cannot.
[[nodiscard]] bool BuildDistribution(const DistDescription& d, const DistRequest& request,
                                     std::string& error);

}  // namespace vendor
