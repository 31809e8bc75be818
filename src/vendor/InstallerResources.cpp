#include "vendor/InstallerResources.h"

#include <cstdint>
#include <memory>

#include "objects/BufStream.h"
#include "objects/ResourceFile.h"
#include "objects/ResourceWriter.h"
#include "objects/StringListMaker.h"
#include "tv/Button.h"
#include "tv/Dialog.h"
#include "tv/DialogTypes.h"
#include "tv/StaticText.h"

using namespace tv;

namespace vendor {
namespace {

// Options of both dialogs: selectable, selected to the top, buffered, stored in the later
// layout.
constexpr std::uint16_t DialogOptions = ofSelectable | ofTopSelect | ofBuffered | ofVersion20;
// The state bit the welcome dialog's frame is stored with, beside visible.
constexpr std::uint16_t WelcomeFrameMark = 0x8000;

// A fixed dialog: not movable, gray, no number, the common zoom rectangle; its frame follows
// the right and bottom edges and takes broadcasts.
std::unique_ptr<Dialog> FixedDialog(const Rect& bounds, const std::string& title) {
  auto d = std::make_unique<Dialog>(bounds, title.c_str());
  d->flags = 0;
  d->palette = dpGrayDialog;
  d->SetOptions(DialogOptions, true);
  d->eventMask = 0xFFFF;
  d->zoomRect = Rect(6, 6, 74, 19);
  d->frame->eventMask |= evBroadcast;
  return d;
}

// The subviews are inserted back to front, so that they are stored front to back.
std::unique_ptr<Dialog> TitleDialog(const InstallerTexts& t) {
  auto d = FixedDialog(Rect(7, 1, 73, 7), "");
  d->SetState(sfShadow, false);
  auto* notice = d->Insert(std::make_unique<StaticText>(Rect(7, 3, 62, 4), t.Notice.c_str()));
  d->Insert(std::make_unique<StaticText>(Rect(12, 1, 57, 2), t.Title.c_str()));
  d->SetCurrent(notice, SelectMode::Normal);
  return d;
}

std::unique_ptr<Dialog> WelcomeDialog(const InstallerTexts& t) {
  auto d = FixedDialog(Rect(7, 8, 73, 21), t.WelcomeTitle);
  d->frame->SetState(WelcomeFrameMark, true);
  auto* proceed =
      d->Insert(std::make_unique<Button>(Rect(16, 10, 28, 12), "~C~ontinue", cmOK, bfNormal));
  proceed->amDefault = true;
  proceed->helpCtx = 7;
  auto* cancel =
      d->Insert(std::make_unique<Button>(Rect(38, 10, 50, 12), "Cancel", cmCancel, bfNormal));
  cancel->helpCtx = 5;
  d->Insert(std::make_unique<StaticText>(Rect(3, 2, 63, 6), t.Welcome.c_str()));
  d->Insert(std::make_unique<StaticText>(Rect(3, 6, 64, 8), t.Space.c_str()));
  d->SetCurrent(proceed, SelectMode::Normal);
  return d;
}

// The length of the program in the installer file In: the whole file, less any resource data
// behind it, found as the installer finds its own.
bool ProgramLength(objects::BufStream& in, std::int64_t& length) {
  const std::int64_t base = objects::ResourceFile::FindBase(in);
  in.Reset();
  length = base >= 0 ? base : in.GetSize();
  in.Seek(0);
  return in.Status == objects::stOk;
}

}  // namespace

bool RegisterResourceTypes() {
  return RegisterDialogTypes() && RegisterStringLists();
}

bool WriteInstaller(const std::string& program, const std::string& output,
                    const InstallerTexts& texts) {
  objects::StringListMaker strings;
  for (std::size_t i = 0; i < texts.Hints.size(); ++i)
    if (!strings.Put(static_cast<std::uint16_t>(InstallerTexts::FirstHint + i), texts.Hints[i]))
      return false;
  auto title = TitleDialog(texts);
  auto welcome = WelcomeDialog(texts);

  auto out = objects::BufStream::Open(output, objects::stCreate, 4096);
  if (!out) return false;
  if (!program.empty()) {
    auto in = objects::BufStream::Open(program, objects::stOpenRead, 4096);
    std::int64_t length = 0;
    if (!in || !ProgramLength(*in, length)) return false;
    out->CopyFrom(*in, length);
    if (in->Status != objects::stOk || out->Status != objects::stOk) return false;
  }
  objects::ResourceWriter writer(*out);
  if (!writer.Put("Strings", strings) || !writer.Put("TitleDialog", *title) ||
      !writer.Put("WelcomeDialog", *welcome) || !writer.Finish())
    return false;
  out->Flush();
  return out->Status == objects::stOk;
}
}  // namespace vendor
