/*
 * Turns a link target into a chapter index and a line of the open book, and words the message for
 * a target that leads nowhere. FindLinkPlace picks the lookup by the source chapter: one with a
 * source path resolves the target as a file path, one without as a node name, then as an anchor.
 * Section 0 is never a result, so every search starts at 1 and -1 stands for no chapter.
 */
#include "book/LinkPlace.h"

#include <utility>
#include <vector>

#include "book/DecompressedText.h"
#include "book/TextUtils.h"

namespace book {

namespace {

// Path with "." and "x/.." steps and doubled separators taken out.
std::string NormalPath(std::string_view path) {
  // For example "a/../b//./c" gives "b/c". A ".." with nothing left to take out is kept in a
  // relative path ("../a") and dropped in an absolute one ("/../a" gives "/a").
  std::vector<std::string> parts;
  const bool absolute = !path.empty() && path[0] == '/';
  std::size_t at = 0;
  while (at <= path.size()) {
    std::size_t end = path.find('/', at);
    if (end == std::string_view::npos) end = path.size();
    const std::string_view part = path.substr(at, end - at);
    if (part == "..") {
      if (!parts.empty() && parts.back() != "..")
        parts.pop_back();
      else if (!absolute)
        parts.emplace_back("..");
    } else if (!part.empty() && part != ".") {
      parts.emplace_back(part);
    }
    at = end + 1;
  }
  std::string out = absolute ? "/" : "";
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) out += '/';
    out += parts[i];
  }
  return out;
}

// The chapter of Book whose file is at Path, with or without a compression extension.
int ChapterOfFile(const BookFile& book, const std::string& path) {
  for (int i = 1; i < book.Count(); ++i) {
    const ChapterSection* c = book.Chapter(i);
    // Sections without a chapter or a source path cannot match a file.
    if (!c || c->SourcePath().empty()) continue;
    const std::string own = NormalPath(c->SourcePath());
    if (own == path || WithoutCompressionExtension(own) == path) return i;
  }
  return -1;
}

// The chapter of the info node Name.
int ChapterOfNode(const BookFile& book, std::string name) {
  // With the manual "tool", "(Tool.info)" is cut to "TOOL", matches, and leaves an empty name,
  // which becomes "Top". Another manual's name gives -1.
  if (!name.empty() && name[0] == '(') {
    const std::size_t close = name.find(')');
    if (close == std::string::npos) return -1;
    const std::string manual = UpperCase(name.substr(1, close - 1));
    const std::string own = UpperCase(book.ReadString("Book", "Manual"));
    std::string base = manual;
    if (base.size() > 5 && base.ends_with(".INFO")) base.resize(base.size() - 5);
    if (own.empty() || base != own) return -1;
    name = name.substr(close + 1);
    if (name.empty()) name = "Top";
  }
  const int index = book.IndexOfSection(name);
  return index >= 1 ? index : -1;
}

}  // namespace

std::optional<LinkPlace> FindLinkPlace(const BookFile& book, int from,
                                       const document::LinkTarget& target) {
  if (target.web) return std::nullopt;
  const ChapterSection* source = book.Chapter(from);
  if (!source || from < 1) return std::nullopt;
  int chapter = from;
  if (!target.chapter.empty()) {
    if (!source->SourcePath().empty()) {
      const std::string& own = source->SourcePath();
      const std::size_t slash = own.rfind('/');
      const std::string dir = slash == std::string::npos ? "" : own.substr(0, slash + 1);
      // A source "docs/a/x.md" with the target "../y.md" looks for "docs/y.md". Absolute paths are
      // not looked up.
      chapter =
          target.chapter[0] == '/' ? -1 : ChapterOfFile(book, NormalPath(dir + target.chapter));
    } else {
      chapter = ChapterOfNode(book, target.chapter);
    }
  }
  std::string anchor = target.place;
  if (chapter < 1 && source->SourcePath().empty() && !target.chapter.empty()) {
    // An info reference may name an anchor within a node rather than a node.
    for (int i = 1; i < book.Count() && chapter < 1; ++i)
      if (std::as_const(*book.Chapter(i)).Doc().FindAnchor(target.chapter) >= 0) chapter = i;
    // The name that failed as a node is now the anchor, in place of the target's own place.
    anchor = target.chapter;
  }
  if (chapter < 1) return std::nullopt;
  std::int32_t line = 0;
  if (!anchor.empty())
    line = std::max(0, std::as_const(*book.Chapter(chapter)).Doc().FindAnchor(anchor));
  return LinkPlace{chapter, line, anchor};
}

std::string MissingLinkText(const document::LinkTarget& target) {
  // A target with only the place "setup" is shown as "#setup"; with a chapter, the chapter alone
  // is named.
  const std::string name =
      target.place.empty() || !target.chapter.empty() ? target.chapter : "#" + target.place;
  return "\x03"
         "'" +
         name +
         "'\r\x03"
         "is not in this book.";
}

}  // namespace book
