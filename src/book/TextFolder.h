#pragma once
// Finding the text documents of a folder, the chapters of a folder book: every regular file
// whose content is text (TextSniffer), compressed or not, in the folder and in its subfolders a
// few levels down. Files that are not regular (FIFOs, devices, sockets), cannot be opened, or
// are links that lead nowhere or in a loop are left out without being read; so are hidden
// files (a name starting with ".") and HTML pages or PostScript (IsHtmlContent).
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace book {

struct TextDocument {
  std::string path;  // the host path: the folder's path, a "/" and the name within the folder
  std::string name;  // the chapter name (ChapterNameOf), "Sub/name" in a subfolder
  // The whole content of a small file (still compressed, for a compressed one), read while the
  // folder was looked through (held is then true), so that loading it needs no second read. It
  // lies in the HeldBytes of the look-through's FolderDocuments.
  std::string_view text;
  bool held = false;
};

// Copies of small texts, kept in blocks of the heap one after the other: a block for many
// texts rather than an allocation for each, which several threads at once would queue for.
// One thread at a time keeps texts in one HeldBytes.
class HeldBytes {
 public:
  HeldBytes() = default;
  HeldBytes(HeldBytes&& other) noexcept;
  HeldBytes& operator=(HeldBytes&& other) noexcept;
  HeldBytes(const HeldBytes&) = delete;
  HeldBytes& operator=(const HeldBytes&) = delete;
  ~HeldBytes();

  // A copy of Bytes, valid while this lives (moved or not); empty when there is no memory for
  // it.
  [[nodiscard]] std::string_view Keep(std::string_view bytes);

 private:
  struct Block {
    char* data;
    std::size_t size;
    std::size_t used;
  };
  void Free();
  std::vector<Block> blocks_;
};

// The text documents of a folder, and the blocks their held texts lie in.
struct FolderDocuments {
  std::vector<TextDocument> documents;
  std::vector<HeldBytes> held;
};

// Subfolders below the folder that are read: "a/b/c/file" is, "a/b/c/d/file" is not.
inline constexpr int MaxFolderDepth = 3;
// The most documents a folder book takes (the commands that open chapters run out beyond).
inline constexpr std::size_t MaxFolderDocuments = 40000;
// The most text held (TextDocument::held) for the documents of one folder.
inline constexpr std::size_t MaxHeldText = std::size_t{64} << 20;

// The text documents of the folder at Path (a host path; a symbolic link to a folder is
// followed), a README first (a name that starts with "README" in any letter case, in the
// folder itself), then all the others by name without regard to letter case. A subfolder
// reached a second time, by a link, is read only once. Empty when there is none or the folder
// cannot be read.
[[nodiscard]] FolderDocuments ScanTextFolder(std::string_view path);

// Whether the file at Path (a host path) is a regular file whose content is text and no HTML
// page. Compressed files are judged by their decompressed start. An empty file is text when its
// name says so (IsPlainTextName) or AnyEmpty.
[[nodiscard]] bool IsTextDocument(std::string_view path, bool anyEmpty = false);

// The chapter name of the file named Name: without a compression extension, and then without
// a ".txt", ".md" or ".text" extension unless nothing would be left.
[[nodiscard]] std::string ChapterNameOf(std::string_view name);

}  // namespace book
