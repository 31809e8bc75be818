// Feeds any bytes to the resource file reader and loads every entry as the installer would:
// string lists, dialogs, static texts, buttons and frames. Nothing may crash, hang, leak or
// read out of bounds, and every dialog that loads must hold together.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "dos/Heap.h"
#include "objects/MemoryStream.h"
#include "objects/ResourceFile.h"
#include "objects/StringListMaker.h"
#include "tv/Dialog.h"
#include "tv/DialogTypes.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool registered = tv::RegisterDialogTypes() && tv::RegisterStringLists();
  if (!registered) __builtin_trap();

  std::size_t before = dos::HeapUsed();
  {
    tv::ResourceFile file(
        std::make_unique<tv::MemoryStream>(std::vector<std::uint8_t>(data, data + size)));
    for (int i = 0; i < file.Count(); ++i) {
      auto obj = file.Get(file.KeyAt(i));
      if (auto* list = dynamic_cast<tv::StringList*>(obj.get()))
        for (int k = 0; k < 24; ++k) (void)list->Get(static_cast<std::uint16_t>(k));
      if (auto* dialog = dynamic_cast<tv::Dialog*>(obj.get())) {
        if (dialog->frame && dialog->frame->Owner() != dialog) __builtin_trap();
        if (dialog->Current() && dialog->Current()->Owner() != dialog) __builtin_trap();
        (void)dialog->GetHelpCtx();
      }
    }
  }
  if (dos::HeapUsed() != before) __builtin_trap();
  return 0;
}
