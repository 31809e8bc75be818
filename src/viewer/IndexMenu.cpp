#include "viewer/IndexMenu.h"

#include <algorithm>
#include <cstdint>

#include "text/Utf8Cluster.h"
#include "tv/View.h"
#include "viewer/ViewerCommands.h"

using namespace tv;
using namespace book;

namespace viewer {

std::string IndexEntryText(std::string_view name, bool utf8) {
  if (utf8) {
    if (text::Utf8ClusterPrefix(name, IndexNameMax) == name.size()) return std::string(name);
    std::size_t kept = text::Utf8ClusterPrefix(name, IndexNameKept);
    if (std::count(name.begin(), name.begin() + static_cast<std::ptrdiff_t>(kept), '~') % 2 != 0) {
      // The cut falls inside a hot-key pair: the pair is kept whole, or its lone mark dropped.
      const std::size_t close = name.find('~', kept);
      kept = close != std::string_view::npos ? close + 1 : name.rfind('~', kept - 1);
    }
    return std::string(name.substr(0, kept)) + "...";
  }
  if (name.size() <= IndexNameMax) return std::string(name);
  return std::string(name.substr(0, IndexNameKept)) + "...";
}

std::unique_ptr<MenuItem> NewIndexMenu(const BookFile& book) {
  // From the last chapter down, each entry going in front, so the list runs in section order.
  std::unique_ptr<MenuItem> entries;
  for (int i = book.Count() - 1; i >= 1; --i) {
    ChapterSection* chapter = book.Chapter(i);
    if (!chapter || !chapter->ReadBool("Show")) continue;
    const std::uint16_t command = ChapterCommand(i);
    auto entry = NewItem(IndexEntryText(chapter->Name(), chapter->Utf8()), "", 0, command,
                         hcNoContext, std::move(entries));
    if (!entry) return nullptr;  // the entries so far went with it
    entry->utf8 = chapter->Utf8();
    entries = std::move(entry);
  }
  return NewSubMenu("~I~ndex", hcNoContext, NewMenu(std::move(entries)));
}

}  // namespace viewer
