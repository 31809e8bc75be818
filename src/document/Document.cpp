/*
 * Keeps a chapter's runs and links in two flat lists ordered by line, so that finding those of a
 * line is a binary search. Adding only appends and notes when a line goes backwards; Finish then
 * sorts, and has to come before RunsOn, LinkAt, FirstLinkFrom and NextLink. Links refer to their
 * targets by number, and sorting leaves those numbers alone.
 */
#include "document/Document.h"

#include <algorithm>
#include <limits>

namespace document {

namespace {

// Start and length are stored in 16 bits, so nothing past byte 65535 of a line is recorded.
constexpr std::size_t MaxPiece = std::numeric_limits<std::uint16_t>::max();

template <typename T>
bool ByLine(const T& a, const T& b) {
  return a.line < b.line;
}

// Sorts Items by line when one was added out of order; equal lines keep their order.
template <typename T>
void SortByLine(std::vector<T>& items, bool& sorted) {
  if (!sorted) std::stable_sort(items.begin(), items.end(), ByLine<T>);
  sorted = true;
}

}  // namespace

void Document::Clear() {
  runs_.clear();
  links_.clear();
  targets_.clear();
  anchors_.clear();
  widest_ = 0;
  runsSorted_ = linksSorted_ = true;
}

// The end is held to MaxPiece: start 65000 with length 1000 is stored with length 535.
void Document::AddRun(std::int32_t line, std::size_t start, std::size_t length, StyleSet styles) {
  if (length == 0 || styles == 0 || start > MaxPiece || line < 0) return;
  // Comparing with the last run is enough, since the flag then stays false until the next sort.
  if (!runs_.empty() && line < runs_.back().line) runsSorted_ = false;
  runs_.push_back({line, static_cast<std::uint16_t>(start),
                   static_cast<std::uint16_t>(std::min(length, MaxPiece - start)), styles});
}

// The span points into runs_, so a later AddRun may invalidate it.
std::span<const StyleRun> Document::RunsOn(std::int32_t line) const {
  const StyleRun key{line, 0, 0, 0};
  const auto range = std::equal_range(runs_.begin(), runs_.end(), key, ByLine<StyleRun>);
  return {range.first, range.second};
}

std::uint32_t Document::AddTarget(LinkTarget target) {
  targets_.push_back(std::move(target));
  return static_cast<std::uint32_t>(targets_.size() - 1);
}

void Document::AddLink(std::int32_t line, std::size_t start, std::size_t length,
                       std::uint32_t target) {
  // The target must have been added first; a piece with an unknown number is dropped, so Target
  // can index without a check.
  if (length == 0 || start > MaxPiece || line < 0 || target >= targets_.size()) return;
  if (!links_.empty() && line < links_.back().line) linksSorted_ = false;
  links_.push_back({line, static_cast<std::uint16_t>(start),
                    static_cast<std::uint16_t>(std::min(length, MaxPiece - start)), target});
  AddRun(line, start, length, StyleLink);
}

void Document::Finish() {
  SortByLine(runs_, runsSorted_);
  SortByLine(links_, linksSorted_);
}

int Document::LinkAt(std::int32_t line, std::size_t byte) const {
  for (int i = FirstLinkFrom(line); i >= 0 && i < static_cast<int>(links_.size()); ++i) {
    const Link& l = links_[static_cast<std::size_t>(i)];
    if (l.line != line) break;
    if (byte >= l.start && byte < static_cast<std::size_t>(l.start) + l.length) return i;
  }
  return -1;
}

int Document::FirstLinkFrom(std::int32_t line) const {
  const Link key{line, 0, 0, 0};
  const auto at = std::lower_bound(links_.begin(), links_.end(), key, ByLine<Link>);
  return at == links_.end() ? -1 : static_cast<int>(at - links_.begin());
}

// Pieces of one link are recognised by standing next to each other with the same target. With
// targets 0 0 1 1 2, going forward from piece 1 gives 2; going back from piece 3 steps to 2, then
// 1, and lands on 0.
int Document::NextLink(int from, bool back) const {
  const int count = static_cast<int>(links_.size());
  if (count == 0) return -1;
  if (from < 0 || from >= count) return back ? count - 1 - FirstPieceBack(count - 1) : 0;
  const std::uint32_t target = links_[static_cast<std::size_t>(from)].target;
  int i = from;
  if (back) {
    // Back to the first piece of this link, then one more: the last piece of the link before,
    // whose first piece is where the highlight goes.
    while (i > 0 && links_[static_cast<std::size_t>(i - 1)].target == target) --i;
    if (i == 0) return -1;
    --i;
    return i - FirstPieceBack(i);
  }
  while (i < count && links_[static_cast<std::size_t>(i)].target == target) ++i;
  return i < count ? i : -1;
}

int Document::FirstPieceBack(int i) const {
  int steps = 0;
  const std::uint32_t target = links_[static_cast<std::size_t>(i)].target;
  while (i - steps > 0 && links_[static_cast<std::size_t>(i - steps - 1)].target == target) ++steps;
  return steps;
}

void Document::AddAnchor(std::string_view name, std::int32_t line) {
  // emplace leaves an existing name untouched, where assigning through [] would move it to the
  // later line.
  anchors_.emplace(std::string(name), line);
}

std::int32_t Document::FindAnchor(std::string_view name) const {
  const auto at = anchors_.find(std::string(name));
  return at == anchors_.end() ? -1 : at->second;
}

}  // namespace document
