#pragma once
// The chapter wrap exactly as it is defined: one byte at a time into a pending line. The tests
// and the fuzz targets compare the loader's fast scan with it.
#include <string>
#include <string_view>
#include <vector>

inline std::vector<std::string> ByteAtATime(unsigned width, std::string_view text) {
  std::vector<std::string> out;
  if (width == 0) return out;
  std::string p;
  for (unsigned char c : text) {
    if (c == '\r') {
      out.push_back(p);
      p.clear();
      continue;
    }
    if (c == '\n') continue;
    if (c == '\t') c = ' ';
    p += static_cast<char>(c);
    if (p.size() != width) continue;
    std::size_t k = p.find_last_of(" ,");
    if (k == std::string::npos) {
      out.push_back(p);
      p.clear();
      continue;
    }
    std::string rest = p.substr(k + 1);
    p.resize(k + 1);
    p.erase(0, std::min(p.find_first_not_of(' '), p.size()));
    out.push_back(p);
    p = rest;
  }
  if (!p.empty()) out.push_back(p);
  return out;
}
