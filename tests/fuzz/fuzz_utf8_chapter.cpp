// Wraps any bytes as a UTF-8 chapter: the first byte is the wrap width, the rest the text.
// Every stored line must hold at most 255 bytes and no line end or tab, take at most the width
// in columns unless it is a single cluster, and end on a cluster boundary; and no byte of the
// text other than line ends, tabs, the byte-order mark and spaces may be lost or moved; and the
// lines must be those of the cluster-at-a-time wrap.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "WrapReference.h"
#include "book/Utf8Wrap.h"
#include "dos/Heap.h"
#include "objects/MemoryStream.h"
#include "text/Utf8Cluster.h"

namespace {

// The bytes of Text that no wrap may drop: all but spaces, tabs and line ends.
std::string Kept(std::string_view text) {
  std::string out;
  for (char c : text)
    if (c != ' ' && c != '\t' && c != '\r' && c != '\n') out += c;
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const unsigned width = data[0];
  std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  objects::MemoryStream s(std::vector<std::uint8_t>(text.begin(), text.end()));
  auto lines = containers::LargeStringCollection::Init(10, 10);
  if (!lines) return 0;
  if (!book::WrapUtf8Text(static_cast<std::uint8_t>(width), s, *lines)) __builtin_trap();
  const std::vector<std::string> expected = ClusterAtATime(width, text);
  if (expected.size() != static_cast<std::size_t>(lines->Count())) __builtin_trap();
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  std::string joined;
  for (std::int32_t i = 0; i < lines->Count(); ++i) {
    const std::string_view line = dos::StrView(static_cast<const unsigned char*>(lines->At(i)));
    if (line.find_first_of("\r\n\t") != std::string_view::npos) __builtin_trap();
    if (!line.empty() && text::Utf8ClusterPrefix(line, 1) != line.size() &&
        text::Utf8Width(line) > static_cast<int>(width))
      __builtin_trap();
    if (line != expected[static_cast<std::size_t>(i)]) __builtin_trap();
    joined += line;
  }
  if (width != 0 && Kept(joined) != Kept(text)) __builtin_trap();
  return 0;
}
