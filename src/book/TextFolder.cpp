#include "book/TextFolder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <set>
#include <utility>

#include "book/BookFile.h"
#include "book/DecompressedText.h"
#include "book/TextSniffer.h"
#include "dos/Path.h"
#include "objects/MemoryStream.h"

namespace book {

namespace {

// The compressed bytes read to judge a compressed file: enough for its first SniffBytes of
// text as a rule; a start that gives less is judged by what it gives.
constexpr std::size_t CompressedSniffBytes = 4 * SniffBytes;

// Reads the first bytes of the open regular file Fd into Head: up to Bytes of them.
bool ReadHead(int fd, std::size_t bytes, std::string& head) {
  head.resize(bytes);
  std::size_t got = 0;
  while (got < bytes) {
    const ssize_t n = ::read(fd, head.data() + got, bytes - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  head.resize(got);
  return true;
}

// Whether the regular file open as Fd, named Name, is a text document.
bool HoldsText(int fd, std::string_view name, bool anyEmpty) {
  std::string head;
  if (!ReadHead(fd, CompressedSniffBytes, head)) return false;
  const Compression kind = CompressionOf(head);
  std::string text;
  if (kind != Compression::None) {
    objects::MemoryStream compressed(std::vector<std::uint8_t>(head.begin(), head.end()));
    std::unique_ptr<DecompressedText> start = DecompressedText::Init(compressed, kind, SniffBytes);
    text = start->Text();
    // Compressed data that gives no text at all is not read as a chapter.
    if (text.empty()) return false;
  } else {
    head.resize(std::min(head.size(), SniffBytes));
    text = std::move(head);
  }
  const std::string plainName = WithoutCompressionExtension(name);
  if (IsHtmlName(plainName)) return false;
  if (text.empty()) return anyEmpty || IsPlainTextName(plainName);
  return IsTextContent(text) && !IsHtmlContent(text);
}

// Opens Name in the folder Dir for reading without ever waiting (a FIFO would wait for a
// writer) and gives the descriptor when it is a regular file, otherwise -1.
int OpenRegular(int dir, const char* name) {
  const int fd = ::openat(dir, name, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return -1;
  }
  return fd;
}

bool IsReadme(std::string_view name) {
  return name.size() >= 6 &&
         std::equal(name.begin(), name.begin() + 6, "README", [](char a, char b) {
           return (a >= 'a' && a <= 'z' ? a - ('a' - 'A') : a) == b;
         });
}

// Less by name without regard to a..z letter case; names equal so are taken in byte order.
bool NameLess(const std::string& a, const std::string& b) {
  const auto fold = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; };
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    const int x = fold(static_cast<unsigned char>(a[i]));
    const int y = fold(static_cast<unsigned char>(b[i]));
    if (x != y) return x < y;
  }
  if (a.size() != b.size()) return a.size() < b.size();
  return a < b;
}

class FolderScan {
 public:
  std::vector<TextDocument> documents;

  // Reads the folder open as Dir (the descriptor is taken over), whose path is Path and whose
  // chapters are named with Prefix, at Depth below the folder of the book.
  void Read(int dir, const std::string& path, const std::string& prefix, int depth) {
    struct stat st;
    if (::fstat(dir, &st) != 0 || !visited_.insert({st.st_dev, st.st_ino}).second) {
      ::close(dir);
      return;
    }
    DIR* d = ::fdopendir(dir);
    if (!d) {
      ::close(dir);
      return;
    }
    std::vector<std::string> subfolders;
    while (documents.size() < MaxFolderDocuments) {
      errno = 0;
      const dirent* e = ::readdir(d);
      if (!e) break;
      if (e->d_name[0] == '.') continue;  // ".", ".." and hidden files
      const std::string name = e->d_name;
      // The type from the directory saves a look at the file where it is known; a link is
      // looked at through, a link that leads nowhere or in a loop fails here.
      unsigned char type = e->d_type;
      if (type == DT_UNKNOWN || type == DT_LNK) {
        if (::fstatat(dir, name.c_str(), &st, 0) != 0) continue;
        type = S_ISDIR(st.st_mode) ? DT_DIR : S_ISREG(st.st_mode) ? DT_REG : DT_UNKNOWN;
      }
      if (type == DT_DIR) {
        if (depth < MaxFolderDepth) subfolders.push_back(name);
        continue;
      }
      if (type != DT_REG) continue;
      const int fd = OpenRegular(dir, name.c_str());
      if (fd < 0) continue;
      const bool text = HoldsText(fd, name, false);
      ::close(fd);
      if (text) documents.push_back({path + "/" + name, prefix + ChapterNameOf(name)});
    }
    for (const std::string& sub : subfolders) {
      const int fd = ::openat(dir, sub.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      if (fd >= 0) Read(fd, path + "/" + sub, prefix + sub + "/", depth + 1);
    }
    ::closedir(d);
  }

 private:
  std::set<std::pair<dev_t, ino_t>> visited_;
};

}  // namespace

std::string ChapterNameOf(std::string_view name) {
  const std::string plain = WithoutCompressionExtension(name);
  if (!IsPlainTextName(plain)) return plain;
  const std::string stem = dos::SplitPath(plain).Name;
  return stem.empty() ? plain : stem;
}

std::vector<TextDocument> ScanTextFolder(std::string_view path) {
  std::string root(path);
  while (root.size() > 1 && root.back() == '/') root.pop_back();
  const int dir = ::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return {};
  FolderScan scan;
  scan.Read(dir, root == "/" ? std::string() : root, std::string(), 0);
  std::vector<TextDocument>& documents = scan.documents;
  std::sort(documents.begin(), documents.end(), [](const TextDocument& a, const TextDocument& b) {
    const bool readmeA = a.name.find('/') == std::string::npos && IsReadme(a.name);
    const bool readmeB = b.name.find('/') == std::string::npos && IsReadme(b.name);
    if (readmeA != readmeB) return readmeA;
    return NameLess(a.name, b.name);
  });
  return std::move(documents);
}

bool IsTextDocument(std::string_view path, bool anyEmpty) {
  const std::string host(path);
  const int fd = OpenRegular(AT_FDCWD, host.c_str());
  if (fd < 0) return false;
  const std::size_t slash = host.rfind('/');
  const bool text =
      HoldsText(fd, slash == std::string::npos ? host : host.substr(slash + 1), anyEmpty);
  ::close(fd);
  return text;
}

}  // namespace book
