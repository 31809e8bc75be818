#include "tv/Palette.h"

namespace tv {

namespace {

// Attributes: high nibble background, low nibble foreground.
constexpr char AppEntries[] =
    // 1: desktop
    "\x71"
    // 2-7: menus and status line: black on grey, dark grey, red hot keys; selection on green
    "\x70\x78\x74\x20\x28\x24"
    // 8-15: blue window
    "\x17\x1F\x1A\x31\x31\x1E\x71\x1F"
    // 16-23: cyan window
    "\x37\x3F\x3A\x13\x13\x3E\x21\x3F"
    // 24-31: gray window
    "\x70\x7F\x7A\x13\x13\x70\x7F\x7E"
    // 32-63: gray dialog
    "\x70\x7F\x7A\x13\x13\x70\x70\x7F\x7E\x20\x2B\x2F\x78\x2E\x70\x30"
    "\x3F\x3E\x1F\x2F\x1A\x20\x72\x31\x31\x30\x2F\x3E\x31\x13\x38\x70"
    // 64-95: blue dialog
    "\x17\x1F\x1A\x71\x71\x1E\x17\x1F\x1E\x20\x2B\x2F\x78\x2E\x10\x30"
    "\x3F\x3E\x70\x2F\x7A\x20\x12\x31\x31\x30\x2F\x3E\x31\x13\x38\x17"
    // 96-127: cyan dialog
    "\x37\x3F\x3A\x13\x13\x3E\x30\x3F\x3E\x20\x2B\x2F\x78\x2E\x30\x70"
    "\x7F\x7E\x1F\x2F\x1A\x20\x32\x31\x71\x70\x2F\x7E\x71\x13\x78\x37"
    // 128-130: marked text of the blue, cyan and gray windows
    "\x30\x1F\x30"
    // 131-142: links, the selected link, dim text and code of the blue, cyan and gray windows
    "\x1B\x2F\x17\x1A"
    "\x31\x2F\x38\x32"
    "\x71\x2F\x78\x72";

constexpr char BlueWindow[] = "\x08\x09\x0A\x0B\x0C\x0D\x0E\x0F\x80\x83\x84\x85\x86";
constexpr char CyanWindow[] = "\x10\x11\x12\x13\x14\x15\x16\x17\x81\x87\x88\x89\x8A";
constexpr char GrayWindow[] = "\x18\x19\x1A\x1B\x1C\x1D\x1E\x1F\x82\x8B\x8C\x8D\x8E";

// A dialog palette is 32 consecutive application entries from First on.
struct DialogBlock {
  char entries[32];
  constexpr explicit DialogBlock(int first) : entries{} {
    for (int i = 0; i < 32; ++i) entries[i] = static_cast<char>(first + i);
  }
};
constexpr DialogBlock GrayDialog(apGrayDialog);
constexpr DialogBlock BlueDialog(apBlueDialog);
constexpr DialogBlock CyanDialog(apCyanDialog);

constexpr char MenuEntries[] = "\x02\x03\x04\x05\x06\x07";
constexpr char FrameEntries[] = "\x01\x01\x02\x02\x03";
constexpr char BackgroundEntries[] = "\x01";

}  // namespace

Palette AppPalette() {
  return {AppEntries, sizeof(AppEntries) - 1};
}

Palette WindowPalette(int number) {
  switch (number) {
    case 1:
      return {CyanWindow, sizeof CyanWindow - 1};
    case 2:
      return {GrayWindow, sizeof GrayWindow - 1};
    default:
      return {BlueWindow, sizeof BlueWindow - 1};
  }
}

Palette DialogPalette(int number) {
  switch (number) {
    case 1:
      return {CyanDialog.entries, 32};
    case 2:
      return {GrayDialog.entries, 32};
    default:
      return {BlueDialog.entries, 32};
  }
}

Palette MenuPalette() {
  return {MenuEntries, 6};
}
Palette FramePalette() {
  return {FrameEntries, 5};
}
Palette BackgroundPalette() {
  return {BackgroundEntries, 1};
}

}  // namespace tv
