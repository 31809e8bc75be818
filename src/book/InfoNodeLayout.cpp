#include "book/InfoNodeLayout.h"

#include <algorithm>
#include <string>
#include <vector>

#include "book/InfoReference.h"
#include "document/DocumentWriter.h"

using namespace document;

namespace book {

namespace {

// A range of the node's raw text that is shown in a style, or leads somewhere.
struct Piece {
  std::size_t start, end;
  StyleSet styles;
  std::uint32_t target;  // NoLink for a style only
};

// The text as shown, with where each removed stretch of the raw text was.
struct Shown {
  std::string text;
  // (raw position, bytes removed up to there) at each removal, in order.
  std::vector<std::pair<std::size_t, std::size_t>> removed;

  [[nodiscard]] std::size_t Map(std::size_t raw) const {
    auto at = std::upper_bound(removed.begin(), removed.end(), std::make_pair(raw, SIZE_MAX));
    if (at == removed.begin()) return raw;
    --at;
    return raw - std::min(raw, at->second);
  }
};

// The value of header field Key as a range of Header, if it has one.
bool FieldRange(std::string_view header, std::string_view key, std::size_t& start,
                std::size_t& end) {
  std::size_t at = 0;
  while ((at = header.find(key, at)) != std::string_view::npos) {
    if (at == 0 || header[at - 1] == ' ' || header[at - 1] == ',') break;
    at += key.size();
  }
  if (at == std::string_view::npos) return false;
  start = at + key.size();
  while (start < header.size() && header[start] == ' ') ++start;
  if (start < header.size() && header[start] == '\x7f') {
    const std::size_t close = header.find('\x7f', start + 1);
    end = close == std::string_view::npos ? header.size() : close + 1;
  } else {
    end = std::min(header.find_first_of(",\t", start), header.size());
  }
  while (end > start && header[end - 1] == ' ') --end;
  return end > start;
}

// Whether C is a byte ShownText does not copy as it is.
bool IsSpecial(char c) {
  return c == '\x7f' || c == '\0' || c == '\t' || c == '\r';
}

// The text without quote bytes and "\0\b[...\0\b]" marks; tabs and CRs as spaces.
Shown ShownText(std::string_view raw) {
  Shown s;
  s.text.reserve(raw.size());
  std::size_t removedSoFar = 0;
  for (std::size_t i = 0; i < raw.size();) {
    // Ordinary text is copied a stretch at a time.
    std::size_t plain = i;
    while (plain < raw.size() && !IsSpecial(raw[plain])) ++plain;
    if (plain > i) {
      s.text.append(raw, i, plain - i);
      i = plain;
      continue;
    }
    const char c = raw[i];
    if (c == '\x7f') {
      s.removed.emplace_back(i + 1, ++removedSoFar);
      ++i;
      continue;
    }
    if (c == '\0' && raw.substr(i, 3) == std::string_view("\0\b[", 3)) {
      const std::size_t close = raw.find(std::string_view("\0\b]", 3), i + 3);
      const std::size_t end = close == std::string_view::npos ? raw.size() : close + 3;
      const std::string_view inner =
          raw.substr(i + 3, (close == std::string_view::npos ? raw.size() : close) - i - 3);
      std::string replacement;
      if (inner.starts_with("image")) {
        std::string_view alt;
        for (std::string_view key : {"alt=\"", "src=\""}) {
          const std::size_t k = inner.find(key);
          if (k == std::string_view::npos) continue;
          const std::size_t q = inner.find('"', k + key.size());
          alt = inner.substr(k + key.size(), q == std::string_view::npos ? q : q - k - key.size());
          break;
        }
        replacement = "[image: " + std::string(alt) + "]";
      }
      s.text += replacement;
      removedSoFar += end - i - replacement.size();
      s.removed.emplace_back(end, removedSoFar);
      i = end;
      continue;
    }
    s.text += c == '\t' || c == '\r' ? ' ' : c;
    ++i;
  }
  return s;
}

// Whether Line is a Texinfo title underline: only "*", "=", "-" or "." and at least three.
bool IsUnderline(std::string_view line) {
  if (line.size() < 3) return false;
  const char c = line[0];
  if (c != '*' && c != '=' && c != '-' && c != '.') return false;
  return line.find_first_not_of(c) == std::string_view::npos;
}

}  // namespace

bool LayOutInfoNode(const InfoNode& node, containers::LargeStringCollection& lines, Document& doc) {
  const std::string_view raw = node.text;
  std::vector<Piece> pieces;
  const std::size_t headerEnd = std::min(raw.find('\n'), raw.size());
  const std::string_view header = raw.substr(0, headerEnd);
  pieces.push_back({0, headerEnd, StyleDim, NoLink});
  for (std::string_view key : {"Next:", "Prev:", "Previous:", "Up:"}) {
    std::size_t a = 0, b = 0;
    if (!FieldRange(header, key, a, b)) continue;
    const std::uint32_t t =
        doc.AddTarget({NormalInfoName(ShownText(header.substr(a, b - a)).text), "", false});
    pieces.push_back({a, b, 0, t});
  }
  // Menu entries after "* Menu:", cross references anywhere.
  const std::size_t menu = raw.find("\n* Menu:");
  for (std::size_t at = raw.find('*', headerEnd); at != std::string_view::npos;
       at = raw.find('*', at + 1)) {
    std::optional<InfoReference> r;
    if (menu != std::string_view::npos && at > menu + 1 && raw[at - 1] == '\n')
      r = MenuEntryAt(raw, at);
    if (!r) r = NoteAt(raw, at);
    if (!r) continue;
    const std::uint32_t t = doc.AddTarget({r->node, "", false});
    pieces.push_back({r->labelStart, r->labelEnd, 0, t});
    at = std::max(at, r->labelEnd);
  }

  const Shown shown = ShownText(raw);
  // The stored lines, and where each begins in the shown text; their text region is made to
  // fit them (a length byte a line more than the text), not grown on the way.
  lines.ExpectText(raw.size() + raw.size() / 16 + 64);
  DocumentWriter w(lines, doc, 255);
  std::vector<std::size_t> starts;
  const std::string_view text = shown.text;
  std::size_t at = 0;
  std::string_view previous;
  while (at <= text.size()) {
    std::size_t eol = text.find('\n', at);
    if (eol == std::string_view::npos) eol = text.size();
    const std::string_view line = text.substr(at, eol - at);
    const std::int32_t first = w.LineCount();
    std::string_view rest = line;
    bool stored = true;
    do {
      std::size_t cut = std::min(rest.size(), MaxLineBytes);
      while (cut < rest.size() && cut > 0 && (static_cast<unsigned char>(rest[cut]) & 0xC0) == 0x80)
        --cut;
      if (cut == 0) cut = std::min(rest.size(), MaxLineBytes);
      starts.push_back(at + static_cast<std::size_t>(rest.data() - line.data()));
      if (w.AddLine(rest.substr(0, cut)) < 0) stored = false;
      rest.remove_prefix(cut);
    } while (stored && !rest.empty());
    if (!stored) break;
    // A title is the line above its underline.
    // Both as short as a stored line, so that each is the one line it was.
    if (IsUnderline(line) && !previous.empty() && first > 0 && line.size() <= MaxLineBytes &&
        previous.size() <= MaxLineBytes) {
      doc.AddRun(first - 1, 0, previous.size(), StyleHeading);
      doc.AddRun(first, 0, line.size(), StyleHeading);
    }
    previous = line;
    at = eol + 1;
  }
  // Pieces of the raw text onto the lines they show on.
  for (const Piece& p : pieces) {
    const std::size_t a = shown.Map(p.start), b = shown.Map(p.end);
    auto line = std::upper_bound(starts.begin(), starts.end(), a);
    if (line == starts.begin()) continue;
    for (--line; line != starts.end() && *line < b; ++line) {
      const auto index = static_cast<std::int32_t>(line - starts.begin());
      const std::size_t from = std::max(a, *line) - *line;
      std::size_t to = b - *line;
      const std::size_t lineEnd =
          line + 1 != starts.end() ? *(line + 1) - *line : text.size() - *line;
      to = std::min(to, lineEnd);
      // White space at a line's start or end is not part of what is selected.
      std::size_t f = from, e = to;
      const std::string_view l = text.substr(*line, lineEnd);
      while (f < e && (l[f] == ' ' || l[f] == '\n')) ++f;
      while (e > f && (l[e - 1] == ' ' || l[e - 1] == '\n')) --e;
      if (f >= e) continue;
      if (p.target != NoLink)
        doc.AddLink(index, f, e - f, p.target);
      else
        doc.AddRun(index, f, e - f, p.styles);
    }
  }
  // Anchors by the line of the node's text they are on; a line cut into pieces moves the
  // lines after it.
  for (const auto& anchor : node.anchors) {
    std::size_t lineStart = 0;
    for (std::int32_t i = 0; i < anchor.second && lineStart < text.size(); ++i) {
      const std::size_t eol = text.find('\n', lineStart);
      lineStart = eol == std::string_view::npos ? text.size() : eol + 1;
    }
    const auto stored = std::upper_bound(starts.begin(), starts.end(), lineStart);
    doc.AddAnchor(anchor.first, static_cast<std::int32_t>(stored - starts.begin()) - 1);
  }
  w.Done();
  lines.ExpectText(0);
  return !w.Refused();
}

}  // namespace book
