// Feeds any bytes to the settings-file reader as a book file, then walks every section and key
// through the look-ups. Nothing may crash, leak or read out of bounds; a failed load must leave
// nothing allocated.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "book/SettingsFile.h"
#include "dos/Heap.h"

using namespace book;

namespace {

// The file the input is written to, one per process, removed at exit.
struct ScratchFile {
  std::string path = "/tmp/fuzz_settings." + std::to_string(getpid()) + ".bk";
  ~ScratchFile() { unlink(path.c_str()); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const ScratchFile scratch;
  const std::string& path = scratch.path;
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return 0;
  std::fwrite(data, 1, size, f);
  std::fclose(f);

  std::size_t before = dos::HeapUsed();
  {
    auto file = SettingsFile::Init(path);
    if (file) {
      for (int i = 0; i < file->Count(); ++i) {
        SettingsSection* section = file->Section(i);
        if (section->Name().empty()) __builtin_trap();
        if (file->IndexOfSection(section->Name()) > i) __builtin_trap();
        for (int k = 0; k < section->Count(); ++k) {
          SettingsItem* item = section->Item(k);
          if (item->Key().empty()) __builtin_trap();
          std::string key(item->Key());
          (void)file->ReadString(section->Name(), key);
          (void)file->ReadBool(section->Name(), key);
          (void)file->ReadByte(section->Name(), key);
        }
      }
    }
  }
  if (dos::HeapUsed() != before) __builtin_trap();
  return 0;
}
