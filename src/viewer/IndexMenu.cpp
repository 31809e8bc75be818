#include "viewer/IndexMenu.h"

#include <cstdint>

#include "tv/View.h"
#include "viewer/ViewerCommands.h"

using namespace tv;
using namespace book;

namespace viewer {

std::string IndexEntryText(std::string_view name) {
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
    auto entry =
        NewItem(IndexEntryText(chapter->Name()), "", 0, command, hcNoContext, std::move(entries));
    if (!entry) return nullptr;  // the entries so far went with it
    entries = std::move(entry);
  }
  return NewSubMenu("~I~ndex", hcNoContext, NewMenu(std::move(entries)));
}

}  // namespace viewer
