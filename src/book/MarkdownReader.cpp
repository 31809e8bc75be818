/*
 * Lays Markdown out as wrapped lines, with the styles, links and anchors of those lines recorded
 * in a Document. The md4c parser calls Renderer back for each block, span and piece of text, in
 * source order. Open quotes, lists and items wait on a stack that gives each line its prefix,
 * while counters and a link stack give inline text its styles. Running text goes to the
 * DocumentWriter, which gets it as a block once its end is known; tables and verbatim blocks are
 * gathered whole and laid out when they close. Pending text has to be flushed before the stack
 * changes, or it would get the wrong prefix.
 */
#include "book/MarkdownReader.h"

#include <md4c.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "book/DecompressedText.h"
#include "book/TextUtils.h"
#include "document/DocumentWriter.h"
#include "dos/Path.h"
#include "dos/Utf8Char.h"

using namespace document;

namespace book {

namespace {

// Byte length and width differ here: QuoteBar is 4 bytes but 2 columns. Offsets of runs count
// bytes, padding counts columns.
constexpr std::string_view QuoteBar = "\xE2\x94\x82 ";    // "│ "
constexpr std::string_view Bullet = "\xE2\x80\xA2 ";      // "• "
constexpr std::string_view RuleChar = "\xE2\x94\x80";     // "─"
constexpr std::string_view DoubleRule = "\xE2\x95\x90";   // "═"
constexpr std::string_view ColumnBar = " \xE2\x94\x82 ";  // " │ "
constexpr std::string_view Cross = "\xE2\x94\xBC";        // "┼"

// The view points at the parser's memory, so whatever outlives the callback must be copied, as
// TargetOf does.
std::string_view View(const MD_ATTRIBUTE& a) {
  return {a.text, a.size};
}

// A block that holds others: a quote, a list or one of its items.
struct Container {
  enum Kind { Quote, List, Item } kind = Quote;
  bool ordered = false;
  bool tight = false;
  unsigned number = 1;  // of the next item of an ordered list
  std::string marker;   // of an item: "• ", "3. "
  // Set by Prefixes once the marker was used; later blocks of the item get blanks of the same
  // width.
  bool markerShown = false;
};

// A styled or linked stretch of a cell, as byte offsets into the cell's text, the end not
// included.
struct CellSpan {
  std::size_t start, end;
  StyleSet styles;
  std::uint32_t link;
};
// Cells are kept until the table ends, since a column's width depends on all its rows.
struct Cell {
  std::string text;
  std::vector<CellSpan> spans;
};

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The text of an HTML entity, or the entity itself when it is not one of those known here.
std::string EntityText(std::string_view entity) {
  struct Named {
    std::string_view name, text;
  };
  static constexpr Named Known[] = {{"&amp;", "&"},
                                    {"&lt;", "<"},
                                    {"&gt;", ">"},
                                    {"&quot;", "\""},
                                    {"&apos;", "'"},
                                    {"&nbsp;", " "},
                                    {"&copy;", "\xC2\xA9"},
                                    {"&mdash;", "\xE2\x80\x94"},
                                    {"&ndash;", "\xE2\x80\x93"},
                                    {"&hellip;", "\xE2\x80\xA6"}};
  for (const Named& n : Known)
    if (n.name == entity) return std::string(n.text);
  if (entity.size() > 3 && entity[1] == '#') {
    // "&#65;" has its digits from offset 2, "&#x41;" from offset 3; both leave out the final
    // semicolon and give "A".
    const bool hex = entity[2] == 'x' || entity[2] == 'X';
    unsigned long value = 0;
    for (char c : entity.substr(hex ? 3 : 2, entity.size() - (hex ? 4 : 3))) {
      const int digit = hex ? HexDigit(c) : c >= '0' && c <= '9' ? c - '0' : -1;
      // The value is tested before it is multiplied, so however many digits follow, it cannot
      // overflow.
      if (digit < 0 || value > 0x10FFFF) return std::string(entity);
      value = value * (hex ? 16 : 10) + static_cast<unsigned>(digit);
    }
    // Zero, surrogates and values past the last code point have no valid UTF-8 form and become the
    // replacement character.
    if (value == 0 || value > 0x10FFFF || (value >= 0xD800 && value < 0xE000)) value = 0xFFFD;
    std::string out;
    dos::AppendUtf8(out, static_cast<char32_t>(value));
    return out;
  }
  return std::string(entity);
}

// "%20" and the like in a link's path, decoded.
std::string DecodePercent(std::string_view s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    // Both digits must be there: "%20" gives 2 * 16 + 0 = 32, a space, while "100%" and "%zz" stay
    // as written.
    if (s[i] == '%' && i + 2 < s.size() && HexDigit(s[i + 1]) >= 0 && HexDigit(s[i + 2]) >= 0) {
      out += static_cast<char>(HexDigit(s[i + 1]) * 16 + HexDigit(s[i + 2]));
      i += 2;
    } else {
      out += s[i];
    }
  }
  return out;
}

// Where a link's address leads: a web (or mail) address when it has a scheme, otherwise a
// file of the folder and a heading in it.
LinkTarget TargetOf(std::string_view href) {
  LinkTarget t;
  const std::size_t colon = href.find(':');
  const std::size_t slash = href.find_first_of("/#?");
  // A colon marks a scheme only before any slash, "#" or "?": "mailto:x" is a web target, "a/b:c"
  // and "#a:b" are not.
  if (colon != std::string_view::npos && colon > 0 &&
      (slash == std::string_view::npos || colon < slash)) {
    t.web = true;
    t.chapter = std::string(href);
    return t;
  }
  // The fragment is cut off first, so a "?" after the "#" belongs to the place.
  // "my%20notes.md?v#part" gives the chapter "my notes.md" and the place "part"; "#part" alone
  // leaves the chapter empty, which means the same chapter.
  const std::size_t hash = href.find('#');
  std::string_view path = href.substr(0, hash);
  const std::size_t query = path.find('?');
  if (query != std::string_view::npos) path = path.substr(0, query);
  t.chapter = DecodePercent(path);
  if (hash != std::string_view::npos) t.place = DecodePercent(href.substr(hash + 1));
  return t;
}

// The parser's callbacks and the layout state they share. One object renders one source: the
// stack, the counters and the anchor names run on from block to block.
class Renderer {
 public:
  Renderer(containers::LargeStringCollection& lines, Document& doc, int width)
      : w_(lines, doc, width), doc_(doc), width_(std::max(1, width)) {}

  bool Run(std::string_view source) {
    MD_PARSER parser{};
    // The GitHub dialect turns on the tables and task lists that the block callbacks handle.
    parser.flags = MD_DIALECT_GITHUB;
    // md4c takes plain function pointers, so these lambdas capture nothing and get the Renderer
    // back through the user pointer. A callback that returns anything but 0 would stop the parse.
    parser.enter_block = [](MD_BLOCKTYPE t, void* d, void* u) {
      return static_cast<Renderer*>(u)->EnterBlock(t, d);
    };
    parser.leave_block = [](MD_BLOCKTYPE t, void* d, void* u) {
      return static_cast<Renderer*>(u)->LeaveBlock(t, d);
    };
    parser.enter_span = [](MD_SPANTYPE t, void* d, void* u) {
      return static_cast<Renderer*>(u)->EnterSpan(t, d);
    };
    parser.leave_span = [](MD_SPANTYPE t, void* d, void* u) {
      return static_cast<Renderer*>(u)->LeaveSpan(t, d);
    };
    parser.text = [](MD_TEXTTYPE t, const MD_CHAR* s, MD_SIZE n, void* u) {
      return static_cast<Renderer*>(u)->Text(t, {s, n});
    };
    const int result = md_parse(source.data(), static_cast<MD_SIZE>(source.size()), &parser, this);
    // Text still without a block's end must go out before the writer is told that it is done.
    FlushInline();
    w_.Done();
    return result == 0 && !w_.Refused();
  }

 private:
  // The prefixes of a block's first and later lines from the containers it is in: quote bars,
  // an item's marker on the first line of its first block and spaces as wide on the others.
  // Only the innermost levels that fit in half the width are shown.
  void Prefixes(std::string& first, std::string& rest) {
    // At width 40 the budget is 20 columns, so of eleven nested quotes the inner ten are shown.
    // The walk stops at the first level that does not fit, which keeps the shown levels next to
    // each other.
    const int budget = std::max(0, width_ / 2);
    int used = 0;
    std::size_t from = stack_.size();
    while (from > 0) {
      const Container& c = stack_[from - 1];
      const int wide = c.kind == Container::Quote  ? 2
                       : c.kind == Container::Item ? TextWidth(c.marker)
                                                   : 0;
      if (used + wide > budget) break;
      used += wide;
      --from;
    }
    first.clear();
    rest.clear();
    for (std::size_t i = from; i < stack_.size(); ++i) {
      Container& c = stack_[i];
      if (c.kind == Container::Quote) {
        first += QuoteBar;
        rest += QuoteBar;
      } else if (c.kind == Container::Item) {
        const std::string blank(static_cast<std::size_t>(TextWidth(c.marker)), ' ');
        // An item with the marker "3. " starts its first line with it and the others with three
        // spaces. When an item opens directly with a nested list, both markers are still waiting
        // and share one line.
        first += c.markerShown ? blank : c.marker;
        rest += blank;
      }
    }
    // Every marker waiting for its item's first line has had it now.
    for (std::size_t i : pendingMarkers_)
      if (i < stack_.size()) stack_[i].markerShown = true;
    pendingMarkers_.clear();
  }

  // Whether the innermost list is tight, so its items' text runs without blank lines.
  [[nodiscard]] bool InTightItem() const {
    // A quote inside the item ends the search, so blocks in it are spaced as they are outside
    // lists.
    for (std::size_t i = stack_.size(); i > 0; --i) {
      if (stack_[i - 1].kind == Container::List) return stack_[i - 1].tight;
      if (stack_[i - 1].kind == Container::Quote) return false;
    }
    return false;
  }

  // Ends text that came without a block of its own (a tight list item's).
  void FlushInline() {
    // The early return also protects markers: Prefixes uses up the waiting ones, so a call for an
    // empty block would lose them before the item's first line.
    if (w_.BlockEmpty()) return;
    std::string first, rest;
    Prefixes(first, rest);
    (void)w_.EndBlock(first, rest);
  }

  // Ends the pending text first, so that the blank line falls after it.
  void StartBlock(bool blank) {
    FlushInline();
    if (blank) w_.BlankLine();
  }

  int EnterBlock(MD_BLOCKTYPE type, void* detail) {
    switch (type) {
      case MD_BLOCK_DOC:
        break;
      case MD_BLOCK_QUOTE:
        // The new container is not on the stack yet, so this asks about the list around it.
        StartBlock(!InTightItem());
        stack_.push_back(Container{});
        break;
      case MD_BLOCK_UL:
      case MD_BLOCK_OL: {
        StartBlock(!InTightItem());
        Container c;
        c.kind = Container::List;
        c.ordered = type == MD_BLOCK_OL;
        if (c.ordered) {
          const auto* d = static_cast<MD_BLOCK_OL_DETAIL*>(detail);
          c.tight = d->is_tight != 0;
          c.number = d->start;
        } else {
          c.tight = static_cast<MD_BLOCK_UL_DETAIL*>(detail)->is_tight != 0;
        }
        stack_.push_back(c);
        break;
      }
      case MD_BLOCK_LI: {
        FlushInline();
        Container item;
        item.kind = Container::Item;
        if (!stack_.empty() && stack_.back().kind == Container::List) {
          Container& list = stack_.back();
          // The list is changed through a reference into the stack, so this has to come before the
          // item is pushed, which may move the elements. A list starting at 3 gives "3. ", then
          // "4. ".
          item.marker = list.ordered ? std::to_string(list.number++) + ". " : std::string(Bullet);
          if (!list.tight && list.number > 1) w_.BlankLine();
        }
        const auto* d = static_cast<MD_BLOCK_LI_DETAIL*>(detail);
        // The box becomes part of the marker, so later lines are indented past it: "3. [x] " takes
        // 7 columns.
        if (d && d->is_task) item.marker += d->task_mark == ' ' ? "[ ] " : "[x] ";
        // The stack's size before the push is the index the item will have.
        pendingMarkers_.push_back(stack_.size());
        stack_.push_back(item);
        break;
      }
      case MD_BLOCK_HR: {
        StartBlock(true);
        std::string first, rest;
        Prefixes(first, rest);
        std::string line = first;
        // The rule fills the columns left after the prefix; as each character takes 3 bytes, the
        // byte limit may end it sooner.
        const int n = std::max(1, width_ - TextWidth(first));
        for (int i = 0; i < n && line.size() + RuleChar.size() <= MaxLineBytes; ++i)
          line += RuleChar;
        (void)w_.AddLine(line, StyleDim, first.size());
        break;
      }
      case MD_BLOCK_H:
        StartBlock(true);
        // A level above 0 makes Styles add the heading style and Inline collect the text for the
        // anchor and the underline.
        heading_ = static_cast<int>(static_cast<MD_BLOCK_H_DETAIL*>(detail)->level);
        headingText_.clear();
        break;
      case MD_BLOCK_CODE:
        // Even in a tight item a code block is set off by a blank line, unless no line has been
        // written yet.
        StartBlock(!InTightItem() || w_.LineCount() > 0);
        code_ = true;
        codeText_.clear();
        break;
      case MD_BLOCK_HTML:
        StartBlock(true);
        // Raw HTML is gathered in the same buffer as code; the flags tell EndVerbatim which of the
        // two it lays out.
        html_ = true;
        codeText_.clear();
        break;
      case MD_BLOCK_P:
        StartBlock(!InTightItem());
        break;
      case MD_BLOCK_TABLE:
        StartBlock(true);
        table_ = true;
        rows_.clear();
        aligns_.clear();
        break;
      case MD_BLOCK_THEAD:
      case MD_BLOCK_TBODY:
        break;
      case MD_BLOCK_TR:
        rows_.emplace_back();
        break;
      case MD_BLOCK_TH:
      case MD_BLOCK_TD:
        if (rows_.empty()) rows_.emplace_back();
        // Only the first row records alignments, one for each column; the later rows follow them.
        if (rows_.size() == 1) aligns_.push_back(static_cast<MD_BLOCK_TD_DETAIL*>(detail)->align);
        rows_.back().emplace_back();
        header_ = type == MD_BLOCK_TH;
        break;
    }
    return 0;
  }

  int LeaveBlock(MD_BLOCKTYPE type, void*) {
    switch (type) {
      case MD_BLOCK_QUOTE:
      case MD_BLOCK_UL:
      case MD_BLOCK_OL:
      case MD_BLOCK_LI:
        // The flush comes before the pop, as the text still needs this container's marker or bar.
        FlushInline();
        if (!stack_.empty()) stack_.pop_back();
        break;
      case MD_BLOCK_H: {
        std::string first, rest;
        Prefixes(first, rest);
        const std::int32_t line = w_.EndBlock(first, rest);
        if (line >= 0) {
          std::string name = AnchorName(headingText_);
          // The first "Notes" heading is "notes", the second "notes-1", the third "notes-2", so
          // that a link can reach each of them.
          int& seen = anchorsSeen_[name];
          if (seen++ > 0) name += "-" + std::to_string(seen - 1);
          doc_.AddAnchor(name, line);
        }
        if (heading_ <= 2 && line >= 0) {
          // The underline is as wide as the heading's text, but at least 1 column and no more than
          // the room beside the prefix.
          const int n =
              std::clamp(TextWidth(headingText_), 1, std::max(1, width_ - TextWidth(rest)));
          std::string rule = rest;
          const std::string_view c = heading_ == 1 ? DoubleRule : RuleChar;
          for (int i = 0; i < n && rule.size() + c.size() <= MaxLineBytes; ++i) rule += c;
          (void)w_.AddLine(rule, StyleHeading, rest.size());
        }
        heading_ = 0;
        break;
      }
      case MD_BLOCK_CODE:
      case MD_BLOCK_HTML:
        EndVerbatim();
        break;
      case MD_BLOCK_P:
        FlushInline();
        break;
      case MD_BLOCK_TABLE:
        EndTable();
        table_ = false;
        break;
      default:
        break;
    }
    return 0;
  }

  // A code block's or raw HTML block's lines, unwrapped, tabs set every 8 columns.
  void EndVerbatim() {
    // Taken even when the block is empty, as the loop below adds at least one line.
    std::string first, rest;
    Prefixes(first, rest);
    std::string_view text = codeText_;
    // The newline that ends the last line would otherwise add an empty line.
    if (!text.empty() && text.back() == '\n') text.remove_suffix(1);
    bool firstLine = true;
    const std::string indent = code_ ? "  " : "";
    while (true) {
      const std::size_t end = text.find('\n');
      const std::string_view piece = text.substr(0, end);
      std::string line = (firstLine ? first : rest) + indent;
      const std::size_t from = line.size();
      int column = 0;
      for (char c : piece) {
        if (c == '\t') {
          // Columns count from the start of the text, not of the prefix: a tab at column 3 adds 5
          // spaces, one at column 8 adds 8.
          do line += ' ';
          while (++column % 8 != 0);
        } else {
          line += c;
          // UTF-8 continuation bytes take no column, so a character of several bytes counts once.
          if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++column;
        }
        if (line.size() > 4 * MaxLineBytes) break;  // beyond what a line shows
      }
      (void)w_.AddLine(line, code_ ? StyleCode : 0, from);
      firstLine = false;
      if (end == std::string_view::npos) break;
      text.remove_prefix(end + 1);
    }
    code_ = html_ = false;
    codeText_.clear();
  }

  // Measures every column over all rows, then writes each row as a single line that is cut rather
  // than wrapped, with a rule below the first row.
  void EndTable() {
    std::string first, rest;
    Prefixes(first, rest);
    std::size_t columns = 0;
    for (const auto& row : rows_) columns = std::max(columns, row.size());
    // Columns beyond what a line holds are not laid out at all.
    columns = std::min(columns, MaxLineBytes / 2);
    std::vector<int> widths(columns, 0);
    for (const auto& row : rows_)
      for (std::size_t c = 0; c < std::min(columns, row.size()); ++c)
        widths[c] = std::max(widths[c], TextWidth(row[c].text));
    for (std::size_t r = 0; r < rows_.size(); ++r) {
      std::string line = r == 0 ? first : rest;
      // The row is the next line added, so its number is the count before AddLine; the runs and
      // links below need it.
      const std::int32_t at = w_.LineCount();
      std::vector<CellSpan> spans;
      std::vector<std::size_t> bars;
      for (std::size_t c = 0; c < columns && line.size() <= MaxLineBytes; ++c) {
        if (c > 0) {
          // One byte further on, past the space that ColumnBar begins with, so that the dim run
          // covers the bar alone.
          bars.push_back(line.size() + 1);
          line += ColumnBar;
        }
        // A row may have fewer cells than the widest one; the missing cells are filled with
        // spaces.
        const Cell* cell = c < rows_[r].size() ? &rows_[r][c] : nullptr;
        const int width = cell ? TextWidth(cell->text) : 0;
        const int pad = widths[c] - width;
        const MD_ALIGN align =
            c < aligns_.size() ? static_cast<MD_ALIGN>(aligns_[c]) : MD_ALIGN_DEFAULT;
        // Centring an odd remainder puts the extra space after the text: 5 spare columns are split
        // into 2 and 3.
        const int before = align == MD_ALIGN_RIGHT ? pad : align == MD_ALIGN_CENTER ? pad / 2 : 0;
        line.append(static_cast<std::size_t>(before), ' ');
        if (cell) {
          // Cell offsets become line offsets here, after the leading spaces are in place.
          const std::size_t base = line.size();
          for (const CellSpan& s : cell->spans)
            spans.push_back({base + s.start, base + s.end, s.styles, s.link});
          line += cell->text;
        }
        if (c + 1 < columns) line.append(static_cast<std::size_t>(pad - before), ' ');
      }
      // A row is one line: what a line cannot hold is left out, and so are the runs there.
      line.resize(CutAt(line, MaxLineBytes));
      while (!line.empty() && line.back() == ' ') line.pop_back();
      // A refused line has no number to attach runs to, so the rest of the table is given up.
      if (w_.AddLine(line) < 0) return;
      for (std::size_t b : bars)
        if (b + QuoteBar.size() - 1 <= line.size())
          doc_.AddRun(at, b, QuoteBar.size() - 1, StyleDim);
      for (const CellSpan& s : spans) {
        // The line may have been cut or lost its trailing spaces, so runs are dropped or shortened
        // to what is left.
        if (s.start >= line.size()) continue;
        const std::size_t end = std::min(s.end, line.size());
        if (s.styles) doc_.AddRun(at, s.start, end - s.start, s.styles);
        if (s.link != NoLink) doc_.AddLink(at, s.start, end - s.start, s.link);
      }
      if (r == 0) {
        std::string sep = rest;
        const std::size_t from = sep.size();
        for (std::size_t c = 0; c < columns && sep.size() <= MaxLineBytes; ++c) {
          // The crossing is 3 columns wide, like ColumnBar, which keeps it under the bars.
          if (c > 0) sep += std::string(RuleChar) + std::string(Cross) + std::string(RuleChar);
          for (int i = 0; i < widths[c] && sep.size() <= MaxLineBytes; ++i) sep += RuleChar;
        }
        (void)w_.AddLine(sep, StyleDim, from);
      }
    }
    rows_.clear();
  }

  // Spans of one kind may nest, so they are counted rather than flagged: leaving the inner one
  // must not end the outer one's style.
  int EnterSpan(MD_SPANTYPE type, void* detail) {
    switch (type) {
      case MD_SPAN_EM:
        ++em_;
        break;
      case MD_SPAN_STRONG:
        ++strong_;
        break;
      case MD_SPAN_CODE:
        ++codeSpan_;
        break;
      case MD_SPAN_A: {
        const auto* d = static_cast<MD_SPAN_A_DETAIL*>(detail);
        links_.push_back(doc_.AddTarget(TargetOf(View(d->href))));
        break;
      }
      case MD_SPAN_IMG:
        // The image's alternative text arrives as ordinary text before LeaveSpan, which makes
        // "[image: map]" for the text "map".
        Inline("[image: ");
        break;
      // Other spans, such as strikethrough, get no style; their text is shown plain.
      default:
        break;
    }
    return 0;
  }

  int LeaveSpan(MD_SPANTYPE type, void*) {
    switch (type) {
      case MD_SPAN_EM:
        --em_;
        break;
      case MD_SPAN_STRONG:
        --strong_;
        break;
      case MD_SPAN_CODE:
        --codeSpan_;
        break;
      case MD_SPAN_A:
        if (!links_.empty()) links_.pop_back();
        break;
      case MD_SPAN_IMG:
        Inline("]");
        break;
      default:
        break;
    }
    return 0;
  }

  [[nodiscard]] StyleSet Styles() const {
    StyleSet s = 0;
    if (em_ > 0) s |= StyleEmphasis;
    // The header flag keeps its value after the table's last cell, so it counts only while a table
    // is open.
    if (strong_ > 0 || (table_ && header_)) s |= StyleStrong;
    if (codeSpan_ > 0) s |= StyleCode;
    if (heading_ > 0) s |= StyleHeading;
    return s;
  }

  // Inline text, to the table cell or the block being built.
  void Inline(std::string_view text) {
    if (text.empty()) return;
    // The last link on the stack is the innermost one still open.
    const std::uint32_t link = links_.empty() ? NoLink : links_.back();
    const StyleSet styles = Styles();
    if (heading_ > 0) headingText_ += text;
    if (table_ && !rows_.empty() && !rows_.back().empty()) {
      Cell& cell = rows_.back().back();
      const std::size_t start = cell.text.size();
      // A row is a single line, so a line end or tab within a cell becomes a space.
      for (char c : text) cell.text += c == '\n' || c == '\t' ? ' ' : c;
      if (styles || link != NoLink) cell.spans.push_back({start, cell.text.size(), styles, link});
      return;
    }
    w_.Text(text, styles, link);
  }

  int Text(MD_TEXTTYPE type, std::string_view text) {
    // Verbatim text is kept as it comes, before any entity or break is translated, until
    // EndVerbatim splits it into lines.
    if (code_ || html_) {
      // A huge block is kept only as far as its lines can show.
      if (codeText_.size() < (std::size_t{64} << 20)) codeText_ += text;
      return 0;
    }
    switch (type) {
      case MD_TEXT_NULLCHAR:
        Inline("\xEF\xBF\xBD");
        break;
      case MD_TEXT_BR:
        // A hard break is passed on as a newline, except in a table, whose rows cannot be broken.
        Inline(table_ ? " " : "\n");
        break;
      case MD_TEXT_SOFTBR:
        Inline(" ");
        break;
      case MD_TEXT_ENTITY:
        Inline(EntityText(text));
        break;
      // Inline HTML tags arrive here too and are shown as written.
      default:
        Inline(text);
        break;
    }
    return 0;
  }

  DocumentWriter w_;
  Document& doc_;
  int width_;
  std::vector<Container> stack_;
  std::vector<std::size_t> pendingMarkers_;  // items of Stack whose marker is not shown yet
  // Targets of the links now open, as AddTarget numbered them.
  std::vector<std::uint32_t> links_;
  int em_ = 0, strong_ = 0, codeSpan_ = 0;
  int heading_ = 0;
  std::string headingText_;
  bool code_ = false, html_ = false;
  std::string codeText_;
  bool table_ = false, header_ = false;
  std::vector<std::vector<Cell>> rows_;
  std::vector<int> aligns_;
  std::unordered_map<std::string, int> anchorsSeen_;  // headings of each anchor name so far
};

}  // namespace

// "What's New in 2.0?" gives "whats-new-in-20". Only ASCII letters are lowered; bytes from 0x80 up
// are kept as they are, so UTF-8 characters stay whole.
std::string AnchorName(std::string_view text) {
  std::string out;
  for (char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (c >= 'A' && c <= 'Z') {
      out += static_cast<char>(c - 'A' + 'a');
    } else if (c == ' ') {
      out += '-';
    } else if (c >= 0x80 || std::isalnum(c) || c == '-' || c == '_') {
      out += ch;
    }
  }
  return out;
}

bool IsMarkdownName(std::string_view name) {
  // The compression extension goes first, so that a compressed "notes.md" is still known by ".md",
  // in any letter case.
  const std::string ext = UpperCase(dos::SplitPath(WithoutCompressionExtension(name)).Ext);
  return ext == ".MD" || ext == ".MARKDOWN";
}

bool RenderMarkdown(std::string_view source, int width, containers::LargeStringCollection& lines,
                    Document& doc) {
  // Room for the text and a sixteenth more for prefixes, length bytes and the like: 16000 bytes
  // ask for 16000 + 1000 + 256 = 17256.
  lines.ExpectText(source.size() + source.size() / 16 + 256);
  Renderer r(lines, doc, width);
  const bool ok = r.Run(source);
  // Withdraws the estimate whether or not the layout succeeded, so that it does not affect what is
  // added to the lines later.
  lines.ExpectText(0);
  return ok;
}

}  // namespace book
