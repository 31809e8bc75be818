#pragma once
// Colours. A view never names an attribute: it asks GetColor(i) for entry i (1-based) of its own
// palette. Each entry of a view's palette is an index into its owner's palette, and so on up the
// owner chain; the application's palette at the top holds the attributes themselves. An empty
// palette passes indices through unchanged (groups such as the desktop have one). An index that
// is 0 or beyond the end of a palette gives ErrorAttr.
//
// Application palette (attributes, 1-based):
//    1       desktop background
//    2- 7    menu bar, menu boxes and status line: normal, disabled, shortcut, selected,
//            selected disabled, selected shortcut
//    8-15    blue window     } each eight entries in window order (see below)
//   16-23    cyan window     }
//   24-31    gray window     }
//   32-63    gray dialog     } each thirty-two entries in dialog order (see below)
//   64-95    blue dialog     }
//   96-127   cyan dialog     }
//  128-130   marked text of the blue, cyan and gray window (entry 9 of their palettes)
//  131-142   links, the selected link, dim text and code of the blue, cyan and gray window,
//            four each (entries 10-13 of their palettes)
//
// Window palette (what a Window's GetPalette gives, 13 entries, indices for its subviews):
//    1 frame passive      2 frame active        3 frame icons
//    4 scroll bar page    5 scroll bar arrows   6 scroller normal text
//    7 scroller selected text                   8 reserved
//    9 marked text (a search's other occurrences)
//   10 link             11 selected link      12 dim text           13 code
//
// Dialog palette (32 entries):
//    1 frame passive      2 frame active        3 frame icons
//    4 scroll bar page    5 scroll bar arrows   6 static text
//    7 label normal       8 label selected      9 label shortcut
//   10 button normal     11 button default     12 button selected
//   13 button disabled   14 button shortcut    15 button shadow
//   16 cluster normal    17 cluster selected   18 cluster shortcut
//   19 input normal      20 input selected     21 input arrows
//   22 history button    23 history sides      24 history window scroll bar page
//   25 history window scroll bar arrows        26 list normal
//   27 list focused      28 list selected      29 list divider
//   30 information pane  31 cluster disabled   32 reserved
//
// The palettes of the framework's own views (entries index the owner's palette):
//   Frame       1 passive frame, 2 passive title, 3 active frame, 4 active title, 5 icons
//               = {1, 1, 2, 2, 3} of a window or dialog palette
//   Background  1 = {1} of the application palette
//   Menu views and status line: 1 normal, 2 disabled, 3 shortcut, 4 selected,
//               5 selected disabled, 6 selected shortcut = {2..7} of the application palette
#include <cstdint>
#include <string_view>

namespace tv {

// A palette: byte i - 1 is entry i.
using Palette = std::string_view;

// What a bad palette index gives: white on red, easy to spot.
inline constexpr std::uint8_t ErrorAttr = 0x4F;

// Offsets of the palette blocks in the application palette.
enum : std::uint8_t {
  apBackground = 1,
  apMenu = 2,
  apBlueWindow = 8,
  apCyanWindow = 16,
  apGrayWindow = 24,
  apGrayDialog = 32,
  apBlueDialog = 64,
  apCyanDialog = 96,
};

// The application palette: 142 attributes.
[[nodiscard]] Palette AppPalette();

// The palettes of Window (by Window::palette: wpBlueWindow, wpCyanWindow, wpGrayWindow) and of a
// dialog (by dpBlueDialog, dpCyanDialog, dpGrayDialog). Other numbers give the first.
[[nodiscard]] Palette WindowPalette(int number);
[[nodiscard]] Palette DialogPalette(int number);

// The palettes of the menu views and the status line, the frame and the background.
[[nodiscard]] Palette MenuPalette();
[[nodiscard]] Palette FramePalette();
[[nodiscard]] Palette BackgroundPalette();

// The attribute of a shadow over a cell: dark grey on black, whatever was there.
inline constexpr std::uint8_t ShadowAttr = 0x08;

}  // namespace tv
