#pragma once
// The texts a product gives its installer: the title and welcome dialogs and the status-line
// hints, with the room each has on the screen.
#include <array>
#include <cstdint>
#include <string>

namespace vendor {

struct InstallerTexts {
  std::string Title;         // the title dialog's first line
  std::string Notice;        // the title dialog's second line: the maker's rights notice
  std::string WelcomeTitle;  // the welcome dialog's frame title
  std::string Welcome;       // the welcome text, up to 4 lines of 60 columns
  std::string Space;         // the disk space text below it, up to 2 lines of 61 columns

  // The hints of the status line, for the help contexts FirstHint on.
  static constexpr std::uint16_t FirstHint = 5;
  std::array<std::string, 12> Hints;
};

// Where each text goes: the columns and lines of its view.
inline constexpr unsigned TitleWidth = 45;
inline constexpr unsigned NoticeWidth = 55;
inline constexpr unsigned WelcomeTitleWidth = 58;
inline constexpr unsigned WelcomeWidth = 60, WelcomeLines = 4;
inline constexpr unsigned SpaceWidth = 61, SpaceLines = 2;
inline constexpr unsigned HintWidth = 64;

}  // namespace vendor
