#pragma once
// The description of a distribution: a small plain-text file with the product's texts and
// its components, read line by line. Every error names the file and the line, as in
// "pellion.dist:12: unknown key 'Titel'". The format is documented in man/velomar-dist.1.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "vendor/InstallerTexts.h"

namespace vendor {

// A file of the product folder named by the description.
struct ProductFile {
  std::string Path;  // relative to the product folder, '/' between its parts
  unsigned Line = 0;
};

// One component: a section of the installation script and the archive it extracts from.
struct Component {
  std::string Key;         // "tp6", ..., "base"
  std::string Archive;     // "INSTTP6.LZH", ...
  std::uint16_t Mask = 0;  // the section mask; 0 for the base component, always installed
  unsigned Line = 0;       // of its "[key]" line
  std::string Title;
  bool Library = true;  // extracted below the destination path; else below the base directory
  std::string Dir;      // "\TP6\", "\"
  std::vector<ProductFile> Files;
};

struct DistDescription {
  std::string Product;  // the script header's first field: product and release
  InstallerTexts Texts;
  std::vector<std::string> VendorInfo;  // the lines of vendinfo.diz; none: no such file
  std::optional<ProductFile> Readme;    // the README program, shipped in the base archive
  std::vector<Component> Components;    // in the order of the script: the base one last

  // The description in the file at Path, whose name Name the messages carry; none, with
  // Error set to the message, when it cannot be read or is not sound.
  [[nodiscard]] static std::optional<DistDescription> Read(const std::string& path,
                                                           const std::string& name,
                                                           std::string& error);
  // The same from Text.
  [[nodiscard]] static std::optional<DistDescription> Parse(const std::string& text,
                                                            const std::string& name,
                                                            std::string& error);
};

}  // namespace vendor
