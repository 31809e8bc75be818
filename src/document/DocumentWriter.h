#pragma once
// Makes a document's lines and runs together, for a reader whose format says what text is and
// leaves the lines to the viewer: blocks of styled text wrapped at a width, with a prefix on
// their first line (a list marker, quote bars) and another on the lines after it (the hanging
// indent), and lines taken as they are (code, table rows, rules). Each line is at most
// MaxLineBytes bytes of UTF-8 text, the most a stored line holds; longer text goes on in the
// next line. Once memory refuses a line every later line is dropped as well.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "containers/LargeStringCollection.h"
#include "document/Document.h"

namespace document {

inline constexpr std::size_t MaxLineBytes = 255;
// The link number of text that is no link.
inline constexpr std::uint32_t NoLink = UINT32_MAX;

class DocumentWriter {
 public:
  // Appends to Lines (which should be empty) and Doc, wrapping at Width columns (at least 1).
  DocumentWriter(containers::LargeStringCollection& lines, Document& doc, int width);

  // Adds Text to the block being built, shown with Styles and, unless NoLink, as a piece of
  // link Link (a target of the document). A "\n" in it is a line break; a tab is a space.
  void Text(std::string_view text, StyleSet styles, std::uint32_t link = NoLink);
  [[nodiscard]] bool BlockEmpty() const { return text_.empty(); }
  // Ends the block: its text wrapped at the width, FirstPrefix before its first line and
  // RestPrefix before each of the others; the box-drawing bars of a prefix are drawn dim.
  // A block without text makes no line. Gives the index of the block's first line (-1 when it
  // made none).
  std::int32_t EndBlock(std::string_view firstPrefix, std::string_view restPrefix);
  // Adds Text as a line of its own, unwrapped (cut into MaxLineBytes pieces on character
  // boundaries; the document notes its width), shown with Styles from byte StyledFrom on. Gives the
  // index of its first line, or -1 when memory refused it.
  std::int32_t AddLine(std::string_view text, StyleSet styles = 0, std::size_t styledFrom = 0);
  // An empty line, unless there is no line yet or the last one is empty.
  void BlankLine();
  // Ends the writing: the lines' spare room is given back and the document's runs sorted.
  void Done();

  [[nodiscard]] std::int32_t LineCount() const { return count_; }
  [[nodiscard]] int Width() const { return width_; }
  [[nodiscard]] Document& Doc() { return doc_; }
  // Whether a line was dropped for lack of memory.
  [[nodiscard]] bool Refused() const { return refused_; }

 private:
  struct Span {
    std::size_t start, end;
    StyleSet styles;
    std::uint32_t link;
  };
  // Stores Text as the next line; false (and every later line dropped) when memory is short.
  bool Store(std::string_view text);
  // Stores Prefix + Text[From, To) with the runs of the block's spans over that range.
  void EmitPiece(std::string_view prefix, std::size_t from, std::size_t to);

  containers::LargeStringCollection& lines_;
  Document& doc_;
  int width_;
  std::int32_t count_ = 0;
  bool refused_ = false;
  bool lastBlank_ = true;  // no line yet counts as a blank one
  std::string text_;
  std::vector<Span> spans_;
  std::string line_;  // the line being stored
};

// The length of the longest start of Text that is whole characters and at most Max bytes
// (Max when no character boundary is that near): what a stored line keeps of Text with Max
// MaxLineBytes.
[[nodiscard]] std::size_t CutAt(std::string_view text, std::size_t max);

// The display width of UTF-8 text (a tab counts as one column).
[[nodiscard]] int TextWidth(std::string_view text);

}  // namespace document
