#pragma once
// What a chapter's lines mean beyond their text, kept beside them rather than inside: the
// styled runs that colour parts of a line, the links a reader can follow, and the named places
// (anchors) links lead to. The lines stay plain text, so search, marks and wrapping see only
// what is shown. Every position is a line index and a byte range within that line. Each
// format's reader fills a document while it makes the lines; the line view draws it.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace document {

// How a run of text is shown; a run may have several at once.
using StyleSet = std::uint8_t;
inline constexpr StyleSet StyleHeading = 1;   // the window's highlight colour
inline constexpr StyleSet StyleEmphasis = 2;  // italic where the terminal has it
inline constexpr StyleSet StyleStrong = 4;    // bold where the terminal has it
inline constexpr StyleSet StyleCode = 8;      // code's own colour
inline constexpr StyleSet StyleLink = 16;     // the link colour, underlined
inline constexpr StyleSet StyleDim = 32;      // quieter text: rules, table borders, quote bars

struct StyleRun {
  std::int32_t line;
  std::uint16_t start;   // byte offset in the line
  std::uint16_t length;  // bytes
  StyleSet styles;
};

// Where a link leads. Chapter names the chapter (an info node name, or a file's path relative
// to the folder of the chapter the link is in); empty for a place in the same chapter. Place
// names an anchor within that chapter (a Markdown heading), empty for the chapter's start. For
// a web (or mail) address Web is set and Chapter holds the address, which is shown, never
// opened.
struct LinkTarget {
  std::string chapter;
  std::string place;
  bool web = false;
};

// One piece of a link's text on one line; a link that wraps is several pieces with the same
// Target.
struct Link {
  std::int32_t line;
  std::uint16_t start;
  std::uint16_t length;
  std::uint32_t target;  // index for Target()
};

class Document {
 public:
  // Forgets every run, link and anchor, as before a chapter is loaded again.
  void Clear();

  // Adds a run. An empty run, or one with no style, is no run. Runs and links may come in any
  // order; Finish puts them in line order before the document is read.
  void AddRun(std::int32_t line, std::size_t start, std::size_t length, StyleSet styles);
  // The runs on Line, in the order they were added.
  [[nodiscard]] std::span<const StyleRun> RunsOn(std::int32_t line) const;
  [[nodiscard]] const std::vector<StyleRun>& Runs() const { return runs_; }

  // Adds a target and gives its number for AddLink.
  [[nodiscard]] std::uint32_t AddTarget(LinkTarget target);
  // Adds a piece of a link to Target; it is also a StyleLink run.
  void AddLink(std::int32_t line, std::size_t start, std::size_t length, std::uint32_t target);
  [[nodiscard]] const std::vector<Link>& Links() const { return links_; }
  [[nodiscard]] const LinkTarget& Target(const Link& link) const { return targets_[link.target]; }

  // The index of the link piece that covers byte Byte of Line, or -1.
  [[nodiscard]] int LinkAt(std::int32_t line, std::size_t byte) const;
  // The first piece of the link after (Back: before) the one whose piece is at From (-1: from
  // the start, or the end when Back), passing over the other pieces of the same link; -1 when
  // there is none.
  [[nodiscard]] int NextLink(int from, bool back) const;
  // The index of the first link piece on Line or after it, or -1.
  [[nodiscard]] int FirstLinkFrom(std::int32_t line) const;

  // Puts the runs and links in line order (a line's own keep the order they came in). Called
  // once the reader is done, before any of the look-ups below.
  void Finish();

  // The widest line in display columns, as far as the reader told (a line wider than the
  // width it laid the text out at: code, a table, preformatted text); the view's sideways
  // scroll range.
  [[nodiscard]] int Widest() const { return widest_; }
  void NoteWidth(int columns) { widest_ = columns > widest_ ? columns : widest_; }

  // Names line Line of the chapter; a name given twice keeps its first line.
  void AddAnchor(std::string_view name, std::int32_t line);
  // The line named Name, or -1.
  [[nodiscard]] std::int32_t FindAnchor(std::string_view name) const;

 private:
  std::vector<StyleRun> runs_;
  std::vector<Link> links_;
  std::vector<LinkTarget> targets_;
  std::unordered_map<std::string, std::int32_t> anchors_;
  int widest_ = 0;
  bool runsSorted_ = true;
  bool linksSorted_ = true;

  // How many pieces of the same link lie before piece I.
  [[nodiscard]] int FirstPieceBack(int i) const;
};

}  // namespace document
