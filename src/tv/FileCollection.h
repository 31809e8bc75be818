#pragma once
// The entries of one directory listing as a file dialog shows them: the files that match a
// wildcard, then the subdirectories, then ".." (the parent, absent at a drive's root), each
// group in the order of its names. Names are kept in upper case, as DOS lists them; the DOS
// services find the host's names again whatever their letter case.
#include <cstdint>
#include <string>
#include <string_view>

#include "objects/SortedCollection.h"

#include "tv/Layers.h"

namespace tv {

struct FileItem : Object {
  FileItem(std::string name, std::uint8_t anAttr, std::int64_t size, std::int64_t time)
      : Name(std::move(name)), Attr(anAttr), Size(size), Time(time) {}
  [[nodiscard]] bool IsDirectory() const;
  [[nodiscard]] bool IsParent() const { return Name == ".."; }

  std::string Name;   // upper case, without a directory
  std::uint8_t Attr;  // dos::FileAttr flags
  std::int64_t Size;  // bytes; 0 for a directory
  std::int64_t Time;  // modification time, seconds since 1970; 0 for ".."
};

class FileCollection : public SortedCollection {
 public:
  FileCollection() : SortedCollection(64, 64) {}

  // Lists Dir (a directory path ending in a separator): its files matching Wildcard, its
  // subdirectories and "..". The old entries go first. What does not fit (16380 entries, or
  // memory running short) is left out.
  void Read(std::string_view dir, std::string_view wildcard);

  [[nodiscard]] FileItem* Item(int index) const { return static_cast<FileItem*>(At(index)); }

  [[nodiscard]] int Compare(const void* key1, const void* key2) const override;

 private:
  void Add(std::string name, std::uint8_t attr, std::int64_t size, std::int64_t time);
};

// True when Dir (a directory path, with or without a trailing separator) is the root of a
// drive ("C:\") or of the host ("/").
[[nodiscard]] bool IsRootDirectory(std::string_view dir);

}  // namespace tv
