#include "book/InfoReference.h"

namespace book {

namespace {

constexpr char Quote = '\x7f';

bool IsSpace(char c) {
  return c == ' ' || c == '\n' || c == '\t' || c == '\r';
}

// The label from At up to its colon: its range and the colon's position. A label does not
// run over a blank line, nor past Limit bytes.
bool ReadLabel(std::string_view text, std::size_t at, bool oneLine, std::size_t& start,
               std::size_t& end, std::size_t& colon) {
  constexpr std::size_t Limit = 400;
  if (at < text.size() && text[at] == Quote) {
    const std::size_t close = text.find(Quote, at + 1);
    if (close == std::string_view::npos || close + 1 >= text.size() || text[close + 1] != ':')
      return false;
    start = at + 1;
    end = close;
    colon = close + 1;
    return true;
  }
  for (std::size_t i = at; i < text.size() && i - at < Limit; ++i) {
    const char c = text[i];
    // A colon ends the label when white space or a second colon follows: index entries
    // such as "* KEY:Name: Node." hold colons of their own.
    if (c == ':' && (i + 1 == text.size() || text[i + 1] == ':' || IsSpace(text[i + 1]))) {
      start = at;
      end = i;
      while (end > start && IsSpace(text[end - 1])) --end;
      colon = i;
      return end > start;
    }
    if (c == '\n' && (oneLine || (i + 1 < text.size() && text[i + 1] == '\n'))) return false;
  }
  return false;
}

// The node name from At on, with the position after it.
bool ReadNode(std::string_view text, std::size_t at, bool oneLine, std::string& node,
              std::size_t& after) {
  // The node may begin on the next line, but not after a blank one.
  while (at < text.size() && (text[at] == ' ' || (!oneLine && IsSpace(text[at])))) {
    if (text[at] == '\n' && at + 1 < text.size() && text[at + 1] == '\n') return false;
    ++at;
  }
  if (at < text.size() && text[at] == Quote) {
    const std::size_t close = text.find(Quote, at + 1);
    if (close == std::string_view::npos) return false;
    node = NormalInfoName(text.substr(at + 1, close - at - 1));
    after = close + 1;
    return !node.empty();
  }
  std::size_t i = at;
  // A node of another manual may hold a period in its "(file.info)" part.
  if (i < text.size() && text[i] == '(') {
    const std::size_t close = text.find(')', i);
    if (close != std::string_view::npos && close - i < 200) i = close + 1;
  }
  for (; i < text.size() && i - at < 400; ++i) {
    const char c = text[i];
    if (c == ',' || c == '\t') break;
    if (c == '\n' && (oneLine || (i + 1 < text.size() && text[i + 1] == '\n'))) break;
    if (c == '.' && (i + 1 == text.size() || IsSpace(text[i + 1]) || text[i + 1] == ')')) break;
  }
  node = NormalInfoName(text.substr(at, i - at));
  after = i < text.size() && (text[i] == '.' || text[i] == ',') ? i + 1 : i;
  return !node.empty();
}

std::optional<InfoReference> ReferenceFrom(std::string_view text, std::size_t at, bool oneLine) {
  InfoReference r;
  std::size_t colon = 0;
  if (!ReadLabel(text, at, oneLine, r.labelStart, r.labelEnd, colon)) return std::nullopt;
  if (colon + 1 < text.size() && text[colon + 1] == ':') {
    r.node = NormalInfoName(text.substr(r.labelStart, r.labelEnd - r.labelStart));
    r.end = colon + 2;
    if (r.node.empty()) return std::nullopt;
    return r;
  }
  if (!ReadNode(text, colon + 1, oneLine, r.node, r.end)) return std::nullopt;
  return r;
}

}  // namespace

std::string NormalInfoName(std::string_view name) {
  std::string out;
  bool space = false;
  for (char c : name) {
    if (c == ' ' || c == '\n' || c == '\t' || c == '\r') {
      space = !out.empty();
      continue;
    }
    if (space) out += ' ';
    space = false;
    out += c;
  }
  return out;
}

std::optional<InfoReference> MenuEntryAt(std::string_view text, std::size_t at) {
  if (text.substr(at, 2) != "* " || (at > 0 && text[at - 1] != '\n')) return std::nullopt;
  std::size_t from = at + 2;
  while (from < text.size() && text[from] == ' ') ++from;
  return ReferenceFrom(text, from, true);
}

std::optional<InfoReference> NoteAt(std::string_view text, std::size_t at) {
  const std::string_view head = text.substr(at, 5);
  if ((head != "*Note" && head != "*note") || at + 5 >= text.size() || !IsSpace(text[at + 5]))
    return std::nullopt;
  std::size_t from = at + 5;
  while (from < text.size() && IsSpace(text[from])) ++from;
  return ReferenceFrom(text, from, false);
}

}  // namespace book
