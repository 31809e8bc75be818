// Makes the installer's file: a copy of the installer program with its resource data appended
// (the hint strings "Strings" and the dialogs "TitleDialog" and "WelcomeDialog"). The dialogs
// are built as the framework's objects and stored through the framework's own stream code, so
// the installer loads exactly what was built here.
//
//   makeres PROGRAM OUTPUT   the installer file
//   makeres OUTPUT           the resource data alone (seeds for the fuzz tests)
#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <memory>

#include "objects/BufStream.h"
#include "objects/ResourceWriter.h"
#include "objects/StringListMaker.h"
#include "tv/Button.h"
#include "tv/Dialog.h"
#include "tv/DialogTypes.h"
#include "tv/StaticText.h"

using namespace tv;

namespace {

// Options of both dialogs: selectable, selected to the top, buffered, stored in the later
// layout.
constexpr std::uint16_t DialogOptions = ofSelectable | ofTopSelect | ofBuffered | ofVersion20;
// The state bit the welcome dialog's frame is stored with, beside visible.
constexpr std::uint16_t WelcomeFrameMark = 0x8000;

constexpr char ProductTitle[] = "Pellion v1.0 Installation Utility";
constexpr char RightsNotice[] = "Copyright (c) 1994-1996 Zorvath Software Ltd.";
constexpr char WelcomeTitle[] = "Installing the Pellion (tm)";
constexpr char SpaceText[] = "You will need approximately 3.1 MB for a complete installation.";
constexpr char WelcomeText[] =
    "Welcome to the Pellion installation program.  This program will copy all the files "
    "required to install and use the Pellion on your system.";

struct Hint {
  std::uint16_t Key;
  const char* Text;
};
constexpr Hint Hints[] = {
    {5, "Abort installation and exit to DOS"},
    {6, "Path for files that are common to all Zorvath products"},
    {7, "Proceed with installation"},
    {8, "Path where all files of the Pellion will be installed"},
    {9, "Start installation"},
    {10, "Install support for DOS real mode applications (TP6)"},
    {11, "Install support for DOS real mode applications (TP7/BP7)"},
    {12, "Install support for DOS protected mode applications"},
    {13, "Install support for Windows applications"},
    {14, "Install the online help file for DOS IDE's"},
    {15, "Install the online help file for Windows IDE's"},
    {16, "Installing the Pellion..."},
};

// A fixed dialog: not movable, gray, no number, the common zoom rectangle; its frame follows
// the right and bottom edges and takes broadcasts.
std::unique_ptr<Dialog> FixedDialog(const Rect& bounds, const char* title) {
  auto d = std::make_unique<Dialog>(bounds, title);
  d->flags = 0;
  d->palette = dpGrayDialog;
  d->SetOptions(DialogOptions, true);
  d->eventMask = 0xFFFF;
  d->zoomRect = Rect(6, 6, 74, 19);
  d->frame->eventMask |= evBroadcast;
  return d;
}

// The subviews are inserted back to front, so that they are stored front to back in the
// order of the tables they come from.
std::unique_ptr<Dialog> TitleDialog() {
  auto d = FixedDialog(Rect(7, 1, 73, 7), "");
  d->SetState(sfShadow, false);
  auto* notice = d->Insert(std::make_unique<StaticText>(Rect(7, 3, 62, 4), RightsNotice));
  d->Insert(std::make_unique<StaticText>(Rect(12, 1, 57, 2), ProductTitle));
  d->SetCurrent(notice, SelectMode::Normal);
  return d;
}

std::unique_ptr<Dialog> WelcomeDialog() {
  auto d = FixedDialog(Rect(7, 8, 73, 21), WelcomeTitle);
  d->frame->SetState(WelcomeFrameMark, true);
  auto* proceed =
      d->Insert(std::make_unique<Button>(Rect(16, 10, 28, 12), "~C~ontinue", cmOK, bfNormal));
  proceed->amDefault = true;
  proceed->helpCtx = 7;
  auto* cancel =
      d->Insert(std::make_unique<Button>(Rect(38, 10, 50, 12), "Cancel", cmCancel, bfNormal));
  cancel->helpCtx = 5;
  d->Insert(std::make_unique<StaticText>(Rect(3, 2, 63, 6), WelcomeText));
  d->Insert(std::make_unique<StaticText>(Rect(3, 6, 64, 8), SpaceText));
  d->SetCurrent(proceed, SelectMode::Normal);
  return d;
}

// Program may be null: then Output holds the resource data alone.
bool MakeResources(const char* program, const char* output) {
  StringListMaker strings;
  for (const Hint& h : Hints)
    if (!strings.Put(h.Key, h.Text)) return false;
  auto title = TitleDialog();
  auto welcome = WelcomeDialog();

  auto out = BufStream::Open(output, stCreate, 4096);
  if (!out) return false;
  if (program) {
    auto in = BufStream::Open(program, stOpenRead, 4096);
    if (!in) return false;
    out->CopyFrom(*in, in->GetSize());
    if (in->Status != stOk || out->Status != stOk) return false;
  }
  ResourceWriter writer(*out);
  return writer.Put("Strings", strings) && writer.Put("TitleDialog", *title) &&
         writer.Put("WelcomeDialog", *welcome) && writer.Finish();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 && argc != 3) {
    std::fprintf(stderr, "usage: makeres [PROGRAM] OUTPUT\n");
    return 2;
  }
  const char* program = argc == 3 ? argv[1] : nullptr;
  const char* output = argv[argc - 1];
  if (!RegisterDialogTypes() || !RegisterStringLists() || !MakeResources(program, output)) {
    std::fprintf(stderr, "makeres: cannot make %s\n", output);
    std::remove(output);
    return 1;
  }
  if (program) ::chmod(output, 0755);
  return 0;
}
