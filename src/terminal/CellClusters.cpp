#include "terminal/CellClusters.h"

#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>

#include "terminal/Cp437.h"

namespace terminal {

namespace {

struct Entry {
  std::u32string chars;
  int width = 0;
};

struct Table {
  std::deque<Entry> entries;  // which never moves an entry: its characters stay where they are
  // By the characters of each entry, in place: a cluster is looked up without a copy of them.
  std::unordered_map<std::u32string_view, char32_t> codes;
};

Table& Clusters() {
  static Table table;
  return table;
}

}  // namespace

char32_t CellCodeOf(const char32_t* chars, std::size_t count, int width) {
  if (count == 0) return ' ';
  if (count == 1) return chars[0];
  Table& table = Clusters();
  const std::u32string_view key(chars, count);
  if (const auto it = table.codes.find(key); it != table.codes.end()) return it->second;
  if (table.entries.size() >= MaxCellClusters) return chars[0];
  const auto code = static_cast<char32_t>(FirstClusterCode + table.entries.size());
  table.entries.push_back({std::u32string(key), width});
  table.codes.emplace(table.entries.back().chars, code);
  return code;
}

CellCluster ClusterOfCode(char32_t code) {
  const Table& table = Clusters();
  if (!IsClusterCode(code) || code - FirstClusterCode >= table.entries.size()) return {};
  const Entry& e = table.entries[code - FirstClusterCode];
  return {e.chars.data(), e.chars.size(), e.width};
}

void AppendCellText(std::string& out, char32_t uc) {
  if (!IsClusterCode(uc)) {
    AppendUtf8(out, uc);
    return;
  }
  const CellCluster c = ClusterOfCode(uc);
  for (std::size_t i = 0; i < c.count; ++i) AppendUtf8(out, c.chars[i]);
}

}  // namespace terminal
