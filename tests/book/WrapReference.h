#pragma once
// The chapter wrap exactly as it is defined: one byte at a time into a pending line. The tests
// and the fuzz targets compare the loader's fast scan with it.
#include <string>
#include <string_view>
#include <vector>

#include "text/Utf8Cluster.h"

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

// The UTF-8 chapter wrap exactly as it is defined: one grapheme cluster at a time, taken from
// the whole text at once, into a pending line of at most 255 bytes.
inline std::vector<std::string> ClusterAtATime(unsigned width, std::string_view text) {
  std::vector<std::string> out;
  if (width == 0) return out;
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  std::string line;
  unsigned columns = 0;
  std::size_t breakEnd = 0;  // 0: no break
  unsigned breakColumns = 0;
  unsigned sourceColumn = 0;
  bool afterCr = false;
  const auto wrap = [&] {
    if (breakEnd == 0) {
      out.push_back(line);
      line.clear();
      columns = 0;
      return;
    }
    std::size_t start = 0;
    while (start < breakEnd && line[start] == ' ') ++start;
    out.push_back(line.substr(start, breakEnd - start));
    line.erase(0, breakEnd);
    columns -= breakColumns;
    breakEnd = 0;
  };
  const auto put = [&](std::string_view cluster, unsigned columnsTaken, bool isBreak) {
    while (!line.empty() && (columns + columnsTaken > width || line.size() + cluster.size() > 255))
      wrap();
    line += cluster;
    columns += columnsTaken;
    sourceColumn += columnsTaken;
    if (isBreak) {
      breakEnd = line.size();
      breakColumns = columns;
    }
    if (columns >= width || line.size() >= 255) wrap();
  };
  while (!text.empty()) {
    const char c = text[0];
    if (c == '\r' || c == '\n') {
      if (c == '\r' || !afterCr) {
        out.push_back(line);
        line.clear();
        columns = 0;
        breakEnd = 0;
      }
      afterCr = c == '\r';
      sourceColumn = 0;
      text.remove_prefix(1);
      continue;
    }
    afterCr = false;
    if (c == '\t') {
      for (unsigned n = 8 - sourceColumn % 8; n > 0; --n) put(" ", 1, true);
      text.remove_prefix(1);
      continue;
    }
    const text::Utf8Cluster cluster = text::NextUtf8Cluster(text);
    put(text.substr(0, cluster.size), static_cast<unsigned>(cluster.width), c == ' ' || c == ',');
    text.remove_prefix(cluster.size);
  }
  if (!line.empty()) out.push_back(line);
  return out;
}
