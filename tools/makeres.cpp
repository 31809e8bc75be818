// Makes the installer's own file, with the texts of the sample product: a copy of the
// installer program with its resource data appended (the hint strings "Strings" and the
// dialogs "TitleDialog" and "WelcomeDialog"). The unit tests of the installer read it; a
// vendor's distribution gets its INSTALL.EXE from velomar-dist, with the vendor's texts.
//
//   makeres PROGRAM OUTPUT   the installer file
//   makeres OUTPUT           the resource data alone (seeds for the fuzz tests)
#include <sys/stat.h>

#include <cstdio>
#include <string>

#include "vendor/InstallerResources.h"

namespace {

vendor::InstallerTexts SampleTexts() {
  vendor::InstallerTexts t;
  t.Title = "Pellion v1.0 Installation Utility";
  t.Notice = "Copyright (c) 1994-1996 Zorvath Software Ltd.";
  t.WelcomeTitle = "Installing the Pellion (tm)";
  t.Space = "You will need approximately 3.1 MB for a complete installation.";
  t.Welcome =
      "Welcome to the Pellion installation program.  This program will copy all the files "
      "required to install and use the Pellion on your system.";
  t.Hints = {
      "Abort installation and exit to DOS",
      "Path for files that are common to all Zorvath products",
      "Proceed with installation",
      "Path where all files of the Pellion will be installed",
      "Start installation",
      "Install support for DOS real mode applications (TP6)",
      "Install support for DOS real mode applications (TP7/BP7)",
      "Install support for DOS protected mode applications",
      "Install support for Windows applications",
      "Install the online help file for DOS IDE's",
      "Install the online help file for Windows IDE's",
      "Installing the Pellion...",
  };
  return t;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 && argc != 3) {
    std::fprintf(stderr, "usage: makeres [PROGRAM] OUTPUT\n");
    return 2;
  }
  const std::string program = argc == 3 ? argv[1] : "";
  const char* output = argv[argc - 1];
  if (!vendor::RegisterResourceTypes() || !vendor::WriteInstaller(program, output, SampleTexts())) {
    std::fprintf(stderr, "makeres: cannot make %s\n", output);
    std::remove(output);
    return 1;
  }
  if (!program.empty()) ::chmod(output, 0755);
  return 0;
}
