// Feeds any bytes to the resource file reader as a program with resource data, then loads
// every entry through the stream type registry and asks every string list for a range of
// keys. Nothing may crash, hang, leak or read out of bounds.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "TestObjects.h"
#include "dos/Heap.h"
#include "objects/MemoryStream.h"
#include "objects/ResourceFile.h"
#include "objects/StringListMaker.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool registered = [] {
    testobj::RegisterTestTypes();
    return objects::RegisterStringLists();
  }();
  if (!registered) __builtin_trap();

  std::size_t before = dos::HeapUsed();
  {
    objects::ResourceFile file(
        std::make_unique<objects::MemoryStream>(std::vector<std::uint8_t>(data, data + size)));
    for (int i = 0; i < file.Count(); ++i) {
      std::string key(file.KeyAt(i));
      if (key.empty() || (i > 0 && file.KeyAt(i - 1) >= key)) __builtin_trap();
      auto obj = file.Get(key);
      if (auto* list = dynamic_cast<objects::StringList*>(obj.get()))
        for (int k = 0; k < 64; ++k) (void)list->Get(static_cast<std::uint16_t>(k));
    }
  }
  if (dos::HeapUsed() != before) __builtin_trap();
  return 0;
}
