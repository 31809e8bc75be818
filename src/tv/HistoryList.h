#pragma once
// The earlier entries of input lines, one list per history number (0 to 255): the most recent
// first, each text at most once, at most MaxEntries per number (the oldest go first). The
// History views keep theirs in Shared(), which lasts for the run of the program.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace tv {

class HistoryList {
 public:
  static constexpr int DefaultMaxEntries = 20;
  // Entries are cut to this many characters.
  static constexpr std::size_t MaxTextLength = 255;

  explicit HistoryList(int maxEntries = DefaultMaxEntries) : maxEntries_(maxEntries) {}

  // Puts Text in front of list Id; an equal entry further back is taken out first. Empty texts
  // and texts of blanks only are not kept.
  void Add(std::uint8_t id, std::string_view text);
  [[nodiscard]] int Count(std::uint8_t id) const;
  // Entry Index of list Id, 0 the most recent; empty when there is none.
  [[nodiscard]] std::string_view At(std::uint8_t id, int index) const;
  void Clear();

  [[nodiscard]] static HistoryList& Shared();

 private:
  int maxEntries_;
  std::map<std::uint8_t, std::vector<std::string>> lists_;
};

}  // namespace tv
