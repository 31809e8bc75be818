/*
 * Turns styled text into stored lines and the runs that colour them. Text gathers a block in
 * text_, with spans_ as byte ranges into it; EndBlock wraps the block, and EmitPiece stores each
 * line and translates the spans to offsets in that line. AddLine bypasses the block and stores at
 * once. Lines of both kinds pass through Store, whose count_ gives the index the runs are filed
 * under. Done has to come last, since it sorts the document.
 */
#include "document/DocumentWriter.h"

#include <algorithm>

#include "dos/Heap.h"
#include "text/Utf8Cluster.h"

using namespace containers;

namespace document {

namespace {

// The box-drawing bar that quote prefixes are made of.
constexpr std::string_view Bar = "\xE2\x94\x82";

struct Step {
  std::size_t size;
  int width;
};

// The next character of Text: its bytes and its columns (ASCII without a look-up).
Step NextStep(std::string_view text) {
  const auto c = static_cast<unsigned char>(text[0]);
  if (c < 0x80) return {1, c >= 0x20 ? 1 : 0};
  const text::Utf8Cluster cl = text::NextUtf8Cluster(text);
  // At least one byte is taken, so that loops over the text always move on.
  return {std::max<std::size_t>(cl.size, 1), cl.width};
}

}  // namespace

std::size_t CutAt(std::string_view text, std::size_t max) {
  if (text.size() <= max) return text.size();
  // text[at] is the first byte left out; while it is a continuation byte, the cut falls inside a
  // character and moves back. A two-byte character at bytes 254 and 255 with max 255 gives 254.
  std::size_t at = max;
  while (at > 0 && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) --at;
  return at == 0 ? max : at;
}

int TextWidth(std::string_view text) {
  int width = 0;
  while (!text.empty()) {
    const Step s = NextStep(text);
    width += s.width;
    text.remove_prefix(std::min(s.size, text.size()));
  }
  return width;
}

DocumentWriter::DocumentWriter(LargeStringCollection& lines, Document& doc, int width)
    : lines_(lines), doc_(doc), width_(std::max(1, width)) {
  count_ = lines_.Count();
  lastBlank_ = true;
}

bool DocumentWriter::Store(std::string_view text) {
  if (refused_) return false;
  dos::HeapString s = nullptr;
  if (!text.empty()) {
    s = lines_.NewText(text.substr(0, CutAt(text, MaxLineBytes)));
    if (!s) {
      refused_ = true;
      return false;
    }
  }
  // Room is taken ahead by doubling, so a long document copies each line pointer about twice.
  if (lines_.Count() == lines_.Limit() && lines_.Status() == coOk) {
    const std::int32_t want = std::min<std::int64_t>(
        LargeStringCollection::MaxLimit, std::max<std::int64_t>(64, 2LL * lines_.Count()));
    // Failing to double is not final: the error is cleared and Append gets its own try.
    if (!lines_.SetLimit(want)) lines_.ClearError();
  }
  if (!lines_.Append(s)) {
    // The string did not enter the collection, so it is given back here.
    lines_.FreeItem(s);
    refused_ = true;
    return false;
  }
  ++count_;
  lastBlank_ = text.empty();
  return true;
}

void DocumentWriter::Text(std::string_view text, StyleSet styles, std::uint32_t link) {
  const std::size_t start = text_.size();
  for (char c : text) text_ += c == '\t' ? ' ' : c;
  if (text_.size() == start) return;
  // Text that goes on in the same style and link lengthens the last span, so a link added in
  // several calls stays one piece per line.
  if (!spans_.empty() && spans_.back().end == start && spans_.back().styles == styles &&
      spans_.back().link == link) {
    spans_.back().end = text_.size();
  } else if (styles != 0 || link != NoLink) {
    spans_.push_back({start, text_.size(), styles, link});
  }
}

void DocumentWriter::EmitPiece(std::string_view prefix, std::size_t from, std::size_t to) {
  while (to > from && text_[to - 1] == ' ') --to;
  line_.assign(prefix);
  line_.append(text_, from, to - from);
  const std::int32_t line = count_;
  if (!Store(line_)) return;
  for (std::size_t at = prefix.find(Bar); at != std::string_view::npos;
       at = prefix.find(Bar, at + Bar.size()))
    doc_.AddRun(line, at, Bar.size(), StyleDim);
  const std::size_t base = prefix.size();
  // Store cuts the line at the same place, so no run reaches past the stored bytes.
  const std::size_t kept = CutAt(line_, MaxLineBytes);
  for (const Span& s : spans_) {
    if (s.end <= from || s.start >= to) continue;
    // With from 6, to 20 and a 2-byte prefix, a span from 4 to 9 becomes 2 to 5 in the line.
    std::size_t a = std::max(s.start, from) - from + base;
    std::size_t b = std::min(std::min(s.end, to) - from + base, kept);
    // The spaces a line was broken at belong to no run.
    while (a < b && line_[a] == ' ') ++a;
    while (b > a && line_[b - 1] == ' ') --b;
    if (a >= b) continue;
    if (s.styles) doc_.AddRun(line, a, b - a, s.styles);
    if (s.link != NoLink) doc_.AddLink(line, a, b - a, s.link);
  }
}

std::int32_t DocumentWriter::EndBlock(std::string_view firstPrefix, std::string_view restPrefix) {
  const std::int32_t first = text_.empty() ? -1 : count_;
  const std::string_view text = text_;
  const std::size_t n = text.size();
  std::size_t pos = 0;
  bool firstLine = true;
  while (pos < n) {
    const std::string_view prefix = firstLine ? firstPrefix : restPrefix;
    if (!firstLine)
      while (pos < n && text[pos] == ' ') ++pos;
    if (pos >= n) break;
    const int avail = std::max(1, width_ - TextWidth(prefix));
    // At least 4 bytes are left however long the prefix is, enough for one UTF-8 character.
    const std::size_t maxBytes =
        MaxLineBytes > prefix.size() + 4 ? MaxLineBytes - prefix.size() : 4;
    int col = 0;
    std::size_t i = pos;
    std::size_t space = std::string_view::npos;  // the last space on the line so far
    // If the scan runs out of text, these values stand and the rest becomes the last line.
    std::size_t end = n, next = n;
    while (i < n) {
      if (text[i] == '\n') {
        end = i;
        next = i + 1;
        break;
      }
      if (text[i] == ' ') {
        space = i;
        if (col >= avail) {
          end = i;
          next = i + 1;
          break;
        }
      }
      const Step s = NextStep(text.substr(i));
      if (col + s.width > avail || i - pos + s.size > maxBytes) {
        // A space at pos itself is no use as a break, as the line would be empty.
        if (space != std::string_view::npos && space > pos) {
          end = space;
          next = space + 1;
        } else {
          // No space to break at: the word is cut, taking at least one character.
          end = i > pos ? i : std::min(n, i + s.size);
          next = end;
        }
        break;
      }
      col += s.width;
      i += s.size;
    }
    EmitPiece(prefix, pos, std::min(end, n));
    pos = next;
    firstLine = false;
  }
  text_.clear();
  spans_.clear();
  return first;
}

std::int32_t DocumentWriter::AddLine(std::string_view text, StyleSet styles,
                                     std::size_t styledFrom) {
  const std::int32_t first = count_;
  // The body runs at least once, so empty text still makes a line. 600 ASCII bytes make lines of
  // 255, 255 and 90; a refusal at a later piece gives -1 although the earlier ones stay.
  do {
    const std::size_t cut = CutAt(text, MaxLineBytes);
    const std::int32_t line = count_;
    if (!Store(text.substr(0, cut))) return -1;
    doc_.NoteWidth(TextWidth(text.substr(0, cut)));
    if (cut > styledFrom) doc_.AddRun(line, styledFrom, cut - styledFrom, styles);
    styledFrom = 0;
    text.remove_prefix(cut);
  } while (!text.empty());
  return first;
}

void DocumentWriter::BlankLine() {
  if (!lastBlank_) (void)Store({});
}

void DocumentWriter::Done() {
  if (refused_) lines_.ClearError();
  // Shrinking is only a saving, so its failure is cleared as well.
  if (lines_.Limit() > lines_.Count() && !lines_.SetLimit(lines_.Count())) lines_.ClearError();
  lines_.TrimText();
  doc_.Finish();
}

}  // namespace document
