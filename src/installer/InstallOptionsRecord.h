#pragma once
// The data record of the options dialog, the component archives beside the installer and the
// installer's own files.
#include <cstdint>
#include <string_view>

namespace installer {

// A string of up to 255 characters as a data record holds it, in the form of the input
// lines' records: the characters, then NUL bytes to the end.
struct ShortString {
  char Text[256] = {};

  [[nodiscard]] std::string_view View() const;
  // Takes Value, cut to 255 characters.
  void Assign(std::string_view value);
};

// The data record of the options dialog, fields in the dialog's order.
struct InstallOptionsRecord {
  ShortString BaseDir;
  ShortString DestPath;
  std::uint16_t Targets = 0;    // bit 0 TP6, 1 TP7/BP7, 2 DPMI, 3 Windows
  std::uint16_t HelpFiles = 0;  // bit 0 DOS IDE help, 1 Windows IDE help
};

// The components the installation script installs: the targets in bits 0 to 3, the DOS
// IDE's help file as 0x10 and the Windows IDE's as 0x20.
[[nodiscard]] std::uint16_t ComponentMaskOf(const InstallOptionsRecord& options);

// The component archives beside the installer and the bit each one stands for.
struct ComponentArchive {
  const char* Name;
  bool HelpFile;       // a bit of HelpFiles, otherwise of Targets
  std::uint16_t Mask;  // the bit
};
inline constexpr ComponentArchive ComponentArchives[] = {
    {"INSTTP6.LZH", false, 0x01}, {"INSTTPU.LZH", false, 0x02}, {"INSTTPP.LZH", false, 0x04},
    {"INSTTPW.LZH", false, 0x08}, {"INSTTPH.LZH", true, 0x01},  {"INSTHLP.LZH", true, 0x02},
};

// True when Archive is in the current directory.
[[nodiscard]] bool ArchivePresent(const ComponentArchive& archive);

// The archive every installation needs; without it the installer does not start.
inline constexpr std::string_view RequiredArchive = "INSTALL.LZH";
// The installer's own file, which carries the resource data.
inline constexpr std::string_view InstallerFile = "INSTALL.EXE";

}  // namespace installer
