// Reads any bytes both as Markdown and as an info manual, laid out as documents: the first
// byte is the width, the rest the text. Every stored line must hold at most 255 bytes, and
// every run, link and anchor must lie on a stored line, within it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "book/InfoManual.h"
#include "book/InfoNodeLayout.h"
#include "book/MarkdownReader.h"
#include "containers/LargeStringCollection.h"
#include "document/Document.h"
#include "dos/Heap.h"

namespace {

// Traps unless Doc's pieces lie within Lines.
void CheckDocument(containers::LargeStringCollection& lines, const document::Document& doc) {
  const auto within = [&](std::int32_t line, std::size_t start, std::size_t length) {
    if (line < 0 || line >= lines.Count()) __builtin_trap();
    void* item = lines.At(line);
    const std::size_t size = item ? dos::StrView(static_cast<unsigned char*>(item)).size() : 0;
    if (start + length > size) __builtin_trap();
  };
  for (std::int32_t i = 0; i < lines.Count(); ++i) {
    void* item = lines.At(i);
    if (item && dos::StrView(static_cast<unsigned char*>(item)).size() > 255) __builtin_trap();
  }
  for (const document::StyleRun& r : doc.Runs()) within(r.line, r.start, r.length);
  for (const document::Link& l : doc.Links()) within(l.line, l.start, l.length);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const int width = data[0];
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  {
    auto lines = containers::LargeStringCollection::Init(10, 10);
    document::Document doc;
    if (!lines) return 0;
    (void)book::RenderMarkdown(text, width, *lines, doc);
    CheckDocument(*lines, doc);
  }
  if (auto manual = book::InfoManual::FromTexts({text})) {
    for (const book::InfoNode& node : manual->Nodes()) {
      auto lines = containers::LargeStringCollection::Init(10, 10);
      document::Document doc;
      if (!lines) return 0;
      (void)book::LayOutInfoNode(node, *lines, doc);
      CheckDocument(*lines, doc);
    }
  }
  return 0;
}
