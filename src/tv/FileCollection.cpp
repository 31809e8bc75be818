/*
 * Builds a sorted directory listing in memory. Read empties the collection, then adds matching
 * files, subdirectories and the parent entry through Add, while Compare decides both their order
 * and which entries are duplicates. An item that Insert refuses is deleted at once, since the
 * collection has not taken it over.
 */
#include "tv/FileCollection.h"

#include "dos/FindFile.h"
#include "dos/Path.h"

namespace tv {

namespace {

std::string Upper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

// Files, then directories, then "..".
int Group(const FileItem& f) {
  if (f.IsParent()) return 2;
  return f.IsDirectory() ? 1 : 0;
}

}  // namespace

bool FileItem::IsDirectory() const {
  return (Attr & dos::faDirectory) != 0;
}

bool IsRootDirectory(std::string_view dir) {
  // Drops surplus trailing separators but stops at three characters with a drive colon, so "C:\"
  // keeps the separator that the test below needs.
  while (dir.size() > 1 && dos::IsSeparator(dir.back()) && !(dir.size() == 3 && dir[1] == ':'))
    dir.remove_suffix(1);
  if (dir == "/") return true;
  return dir.size() == 3 && dir[1] == ':' && dos::IsSeparator(dir[2]);
}

int FileCollection::Compare(const void* key1, const void* key2) const {
  const auto& a = *static_cast<const FileItem*>(key1);
  const auto& b = *static_cast<const FileItem*>(key2);
  // The group outweighs the name: a file against ".." gives 0 - 2, so the file comes first even if
  // its name sorts later.
  if (Group(a) != Group(b)) return Group(a) - Group(b);
  return a.Name.compare(b.Name);
}

void FileCollection::Add(std::string name, std::uint8_t attr, std::int64_t size,
                         std::int64_t time) {
  auto* item = new FileItem(std::move(name), attr, size, time);
  // A second host name that differs only in letter case shows once.
  if (!Insert(item)) delete item;
}

void FileCollection::Read(std::string_view dir, std::string_view wildcard) {
  FreeAll();
  const std::string base(dir);
  dos::SearchRec r;
  for (int rc = dos::FindFirst(base + std::string(wildcard), dos::faReadOnly | dos::faArchive, r);
       rc == 0; rc = dos::FindNext(r)) {
    if (!(r.Attr & dos::faDirectory)) Add(Upper(r.Name), r.Attr, r.Size, r.Time);
  }
  // Directories are searched with "*.*" so that a wildcard such as "*.BK" does not hide them.
  for (int rc = dos::FindFirst(base + "*.*", dos::faDirectory, r); rc == 0; rc = dos::FindNext(r)) {
    if (r.Attr & dos::faDirectory) Add(Upper(r.Name), r.Attr, 0, r.Time);
  }
  if (!IsRootDirectory(dir)) Add("..", dos::faDirectory, 0, 0);
}

}  // namespace tv
