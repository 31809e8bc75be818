// Loads any bytes as a chapter file: the first byte is the wrap width, the rest the text. The
// stored lines must equal the byte-at-a-time wrap, and every line must fit the width.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "WrapReference.h"
#include "book/ChapterSection.h"
#include "book/LoadChapter.h"
#include "dos/Heap.h"

using namespace book;
using namespace containers;

namespace {

// The file the input is written to, one per process, removed at exit.
struct ScratchFile {
  std::string path = "/tmp/fuzz_chapter." + std::to_string(getpid()) + ".txt";
  ~ScratchFile() { unlink(path.c_str()); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  static const ScratchFile scratch;
  const std::string& path = scratch.path;
  const unsigned width = data[0];
  std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return 0;
  std::fwrite(text.data(), 1, text.size(), f);
  std::fclose(f);

  auto chapter = ChapterSection::Init("Chapter");
  auto item = SettingsItem::Init("FILE=" + path);
  if (!chapter || !item || !chapter->Insert(item.get())) return 0;
  (void)item.release();

  bool whole = LoadChapter(static_cast<std::uint8_t>(width), *chapter);
  if (whole != (width != 0)) __builtin_trap();
  auto expected = ByteAtATime(width, text);
  LargeStringCollection& lines = chapter->Lines();
  if (lines.Count() != static_cast<std::int32_t>(expected.size())) __builtin_trap();
  for (std::int32_t i = 0; i < lines.Count(); ++i) {
    std::string_view got = dos::StrView(static_cast<const unsigned char*>(lines.At(i)));
    if (got != expected[static_cast<std::size_t>(i)] || got.size() > width) __builtin_trap();
  }
  return 0;
}
