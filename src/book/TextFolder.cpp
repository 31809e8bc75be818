#include "book/TextFolder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <set>
#include <utility>

#include "book/DecompressedText.h"
#include "book/TextSniffer.h"
#include "dos/Heap.h"
#include "dos/ParallelRun.h"
#include "dos/Path.h"
#include "objects/MemoryStream.h"

namespace book {

namespace {

// The compressed bytes read to judge a compressed file: enough for its first SniffBytes of
// text as a rule; a start that gives less is judged by what it gives.
constexpr std::size_t CompressedSniffBytes = 4 * SniffBytes;

// Reads the first bytes of the open regular file Fd, Size bytes long by its status, into
// Buffer, up to Bytes of them, and gives how many were read; -1 when reading failed. A file
// shorter than Bytes by its status is read that far, so that one read takes all of it (rather
// than a second read to find its end); one empty by its status may not be (the host's files of
// live data are) and is read to its end.
ssize_t ReadHead(int fd, std::int64_t size, char* buffer, std::size_t bytes) {
  if (size > 0 && static_cast<std::uint64_t>(size) < bytes) bytes = static_cast<std::size_t>(size);
  std::size_t got = 0;
  while (got < bytes) {
    const ssize_t n = ::read(fd, buffer + got, bytes - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return -1;
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  return static_cast<ssize_t>(got);
}

// The first bytes of a file, read to judge it.
using Head = char[CompressedSniffBytes];

// Whether the regular file open as Fd, Size bytes long and named Name, is a text document; its
// first bytes are read into Buffer. When Whole is given and the file is no longer than what is
// read to judge it, Whole receives its bytes there (still compressed, for a compressed file).
bool HoldsText(int fd, std::int64_t size, std::string_view name, bool anyEmpty, Head& buffer,
               std::string_view* whole = nullptr) {
  const ssize_t got = ReadHead(fd, size, buffer, sizeof buffer);
  if (got < 0) return false;
  const std::string_view head(buffer, static_cast<std::size_t>(got));
  const bool all = head.size() < CompressedSniffBytes;
  const Compression kind = CompressionOf(head);
  std::unique_ptr<DecompressedText> start;
  std::string_view text = head.substr(0, SniffBytes);
  if (kind != Compression::None) {
    objects::MemoryStream compressed(std::vector<std::uint8_t>(head.begin(), head.end()));
    start = DecompressedText::Init(compressed, kind, SniffBytes);
    text = start->Text();
    // Compressed data that gives no text at all is not read as a chapter.
    if (text.empty()) return false;
  }
  const std::string plainName = WithoutCompressionExtension(name);
  if (IsHtmlName(plainName)) return false;
  if (text.empty()) return anyEmpty || IsPlainTextName(plainName);
  if (!IsTextContent(text) || IsHtmlContent(text)) return false;
  if (whole && all) *whole = head;
  return true;
}

// Opens Name in the folder Dir for reading without ever waiting (a FIFO would wait for a
// writer) and gives the descriptor when it is a regular file, otherwise -1; Size receives the
// file's size.
int OpenRegular(int dir, const char* name, std::int64_t& size) {
  const int fd = ::openat(dir, name, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return -1;
  }
  size = st.st_size;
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

// More threads than this judge files no faster: opening them is the kernel's work.
constexpr unsigned MaxSniffThreads = 8;
// Fewer files than this are judged on the calling thread alone.
constexpr std::size_t ParallelSniffFiles = 64;
// Folders whose files are opened relative to the folder's own descriptor.
constexpr std::size_t MaxOpenFolders = 16;

// The regular files of a folder and its subfolders, found first and judged afterwards, side
// by side: judging takes an open and a read of each, which is what a large folder costs.
class FolderScan {
 public:
  std::vector<TextDocument> candidates;

  FolderScan() = default;
  FolderScan(const FolderScan&) = delete;
  FolderScan& operator=(const FolderScan&) = delete;
  ~FolderScan() {
    for (DIR* d : folders_) ::closedir(d);
  }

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
    // The first folders stay open while their files are judged; there are few enough of them
    // that the table of descriptors never grows (which, with several threads, waits for every
    // processor).
    int folder = -1;
    if (folders_.size() < MaxOpenFolders) {
      folder = static_cast<int>(folders_.size());
      folders_.push_back(d);
    }
    std::vector<std::string> subfolders;
    while (candidates.size() < MaxFolderDocuments) {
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
      } else if (type == DT_REG) {
        candidates.push_back({path + "/" + name, prefix + name, {}, false});
        folderOf_.push_back(folder);
      }
    }
    for (const std::string& sub : subfolders) {
      const int fd = ::openat(dir, sub.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      if (fd >= 0) Read(fd, path + "/" + sub, prefix + sub + "/", depth + 1);
    }
    if (folder < 0) ::closedir(d);
  }

  // The candidates that hold text, named as chapters.
  FolderDocuments TextDocuments() {
    FolderDocuments found;
    std::vector<char> text(candidates.size());
    std::atomic<std::size_t> held{0};
    // The texts held, in blocks of each thread's own.
    found.held.resize(MaxSniffThreads);
    auto judge = [&](int i) {
      const auto at = static_cast<std::size_t>(i);
      TextDocument& d = candidates[at];
      const std::string_view name = d.name;
      const std::string_view plainName = name.substr(name.rfind('/') + 1);
      // Opened in its folder where that is open still: the folder's path is not walked again.
      const int dir = folderOf_[at] < 0 ? -1 : ::dirfd(folders_[folderOf_[at]]);
      std::int64_t size = 0;
      const int fd =
          dir >= 0 ? OpenRegular(dir, d.path.c_str() + (d.path.size() - plainName.size()), size)
                   : OpenRegular(AT_FDCWD, d.path.c_str(), size);
      if (fd < 0) return;
      // On the stack of the thread that judges: no heap memory for the common case.
      Head buffer;
      std::string_view whole;
      text[at] = HoldsText(fd, size, plainName, false, buffer, &whole);
      ::close(fd);
      // The bytes are kept while they come to no more than MaxHeldText in all; an empty file
      // holds nothing to keep and is read as any other.
      if (text[at] && !whole.empty() && held.fetch_add(whole.size()) < MaxHeldText) {
        d.text = found.held[dos::WorkerIndex()].Keep(whole);
        d.held = !d.text.empty();
      }
    };
    const unsigned processors = dos::UsableProcessors();
    if (candidates.size() < ParallelSniffFiles || processors < 2 || dos::HeapHasBudget()) {
      for (std::size_t i = 0; i < candidates.size(); ++i) judge(static_cast<int>(i));
    } else {
      (void)dos::RunInParallel(static_cast<int>(candidates.size()),
                               std::min(processors, MaxSniffThreads), judge);
    }
    for (std::size_t i = 0; i < candidates.size(); ++i) {
      if (!text[i]) continue;
      TextDocument& d = candidates[i];
      const std::size_t slash = d.name.rfind('/') + 1;
      d.name = d.name.substr(0, slash) + ChapterNameOf(std::string_view(d.name).substr(slash));
      found.documents.push_back(std::move(d));
    }
    return found;
  }

 private:
  std::set<std::pair<dev_t, ino_t>> visited_;
  std::vector<DIR*> folders_;  // the folders kept open, the first MaxOpenFolders
  std::vector<int> folderOf_;  // for each candidate, its folder's index there, or -1
};

// Blocks for held texts: many small texts each.
constexpr std::size_t HeldBlockBytes = std::size_t{256} << 10;

// Has the host provide the whole pages of Size bytes at Data at once, as they are to be written
// soon: one call rather than a fault for each page (the faults were a sixth of what the
// look-through spent on a small file). Where the host cannot, the pages come as they are first
// written.
void HavePages(char* data, std::size_t size) {
#if defined(MADV_POPULATE_WRITE)
  const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
  const std::uintptr_t start = (reinterpret_cast<std::uintptr_t>(data) + page - 1) & ~(page - 1);
  const std::uintptr_t end = (reinterpret_cast<std::uintptr_t>(data) + size) & ~(page - 1);
  if (end > start)
    (void)::madvise(reinterpret_cast<void*>(start), end - start, MADV_POPULATE_WRITE);
#else
  (void)data;
  (void)size;
#endif
}

}  // namespace

HeldBytes::HeldBytes(HeldBytes&& other) noexcept : blocks_(std::move(other.blocks_)) {
  other.blocks_.clear();
}

HeldBytes& HeldBytes::operator=(HeldBytes&& other) noexcept {
  if (this != &other) {
    Free();
    blocks_ = std::move(other.blocks_);
    other.blocks_.clear();
  }
  return *this;
}

HeldBytes::~HeldBytes() {
  Free();
}

void HeldBytes::Free() {
  for (const Block& block : blocks_) dos::HeapFree(block.data, block.size);
  blocks_.clear();
}

std::string_view HeldBytes::Keep(std::string_view bytes) {
  if (bytes.empty()) return {};
  if (blocks_.empty() || blocks_.back().size - blocks_.back().used < bytes.size()) {
    const std::size_t size = std::max(HeldBlockBytes, bytes.size());
    auto* data = static_cast<char*>(dos::HeapAlloc(size));
    if (!data) return {};
    blocks_.push_back({data, size, 0});
    HavePages(data, size);
  }
  Block& block = blocks_.back();
  char* at = block.data + block.used;
  std::memcpy(at, bytes.data(), bytes.size());
  block.used += bytes.size();
  return {at, bytes.size()};
}

std::string ChapterNameOf(std::string_view name) {
  const std::string plain = WithoutCompressionExtension(name);
  if (!IsPlainTextName(plain)) return plain;
  const std::string stem = dos::SplitPath(plain).Name;
  return stem.empty() ? plain : stem;
}

FolderDocuments ScanTextFolder(std::string_view path) {
  std::string root(path);
  while (root.size() > 1 && root.back() == '/') root.pop_back();
  const int dir = ::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return {};
  FolderScan scan;
  scan.Read(dir, root == "/" ? std::string() : root, std::string(), 0);
  FolderDocuments found = scan.TextDocuments();
  std::vector<TextDocument>& documents = found.documents;
  std::sort(documents.begin(), documents.end(), [](const TextDocument& a, const TextDocument& b) {
    const bool readmeA = a.name.find('/') == std::string::npos && IsReadme(a.name);
    const bool readmeB = b.name.find('/') == std::string::npos && IsReadme(b.name);
    if (readmeA != readmeB) return readmeA;
    return NameLess(a.name, b.name);
  });
  return found;
}

bool IsTextDocument(std::string_view path, bool anyEmpty) {
  const std::string host(path);
  std::int64_t size = 0;
  const int fd = OpenRegular(AT_FDCWD, host.c_str(), size);
  if (fd < 0) return false;
  const std::size_t slash = host.rfind('/');
  Head buffer;
  const bool text = HoldsText(fd, size, slash == std::string::npos ? host : host.substr(slash + 1),
                              anyEmpty, buffer);
  ::close(fd);
  return text;
}

}  // namespace book
