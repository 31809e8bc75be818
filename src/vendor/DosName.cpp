/*
 * Checks names against the DOS 8.3 form and puts them in capitals; the directory check applies the
 * name check to each part between backslashes.
 */
#include "vendor/DosName.h"

#include <cstring>

namespace vendor {
namespace {

bool IsNameChar(unsigned char c) {
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
  // strchr also finds the terminating zero, so 0 is ruled out first.
  return c != 0 && std::strchr("!#$%&'()-@^_`{}~", c) != nullptr;
}

}  // namespace

bool IsDosName(const std::string& name) {
  std::size_t dot = name.find('.');
  std::string base = name.substr(0, dot);
  std::string ext = dot == std::string::npos ? "" : name.substr(dot + 1);
  if (base.empty() || base.size() > 8 || ext.size() > 3) return false;
  if (dot != std::string::npos && ext.empty()) return false;
  // A second dot ends up in ext and is refused here: "A.B.C".
  for (char c : base + ext)
    if (!IsNameChar(static_cast<unsigned char>(c))) return false;
  return true;
}

std::string DosCapitals(const std::string& name) {
  std::string out = name;
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

bool IsDosDirectory(const std::string& dir) {
  if (dir.empty() || dir.front() != '\\' || dir.back() != '\\') return false;
  // "\" alone skips the loop. The closing backslash makes every find succeed; "\\" fails on its
  // empty name.
  std::size_t i = 1;
  while (i < dir.size()) {
    std::size_t next = dir.find('\\', i);
    if (!IsDosName(dir.substr(i, next - i))) return false;
    i = next + 1;
  }
  return true;
}

}  // namespace vendor
