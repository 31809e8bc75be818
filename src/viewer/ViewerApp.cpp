#include "viewer/ViewerApp.h"

#include "book/BookReport.h"
#include "dos/Heap.h"
#include "tv/Button.h"
#include "tv/CommandSet.h"
#include "tv/Dialog.h"
#include "tv/MenuBar.h"
#include "tv/MessageBox.h"
#include "tv/StaticText.h"
#include "tv/StatusLine.h"
#include "viewer/ViewerCommands.h"
#include "viewer/ViewerTexts.h"

using namespace tv;

namespace {

// Commands that stay disabled until a book or a chapter window is open; the print commands
// are never enabled.
const CommandSet StartDisabled{cmClose,    cmCloseAll, cmCloseBook,  cmPrint,       cmPrintRange,
                               cmPrintAll, cmSearch,   cmSearchNext, cmPrinterSetup};
const CommandSet WindowCommands{cmClose, cmCloseAll};

}  // namespace

std::unique_ptr<ViewerApp> ViewerApp::Init() {
  // The menu and status chains cannot tell a part that failed from one that is not there: a
  // failed submenu would leave the rest of the menu bar out unseen. So the start-up counts as
  // failed when any allocation failed on the way, or the host reserve had to be used.
  const std::size_t failures = dos::HeapFailures();
  auto app = Program::Create<ViewerApp>();
  if (!app || !app->Start()) return nullptr;
  if (dos::HeapFailures() != failures || dos::HostReserveUsed()) return nullptr;
  return app;
}

bool ViewerApp::Start() {
  if (!GetMenuBar() || !GetStatusLine() || !FileMenuItem) return false;
  SearchSection = 1;
  SearchLine = 0;
  SearchText.clear();
  IndexMenuItem = nullptr;
  DisableCommands(StartDisabled);
  WindowCount = 0;
  // The book data reports its errors in message boxes.
  SetBookReportHook([](ReportKind kind, std::string_view text) {
    if (kind == ReportKind::ErrorCancel) MessageBox(text, mfError | mfCancelButton);
  });
  return true;
}

std::unique_ptr<View> ViewerApp::InitMenuBar(Rect r) {
  r.b.y = r.a.y + 1;
  auto menu = NewMenu(
      NewSubMenu("~F~ile", hcNoContext,
                 NewMenu(NewItem("~O~pen", "F3", kbF3, cmOpen, hcNoContext),
                         NewItem("~C~lose", "Ctrl+F3", kbCtrlF3, cmCloseBook, hcNoContext),
                         NewLine(), NewItem("~P~rint", "Alt+P", kbAltP, cmPrint, hcNoContext),
                         NewItem("Print a~l~l", "", 0, cmPrintAll, hcNoContext),
                         NewItem("Print range", "", 0, cmPrintRange, hcNoContext),
                         NewItem("P~r~inter setup...", "", 0, cmPrinterSetup, hcNoContext),
                         NewLine(), NewItem("~D~OS shell", "", 0, cmDosShell, hcNoContext),
                         NewLine(), NewItem("E~x~it", "Alt+X", kbAltX, cmQuit, hcNoContext))),
      NewSubMenu("~E~dit", hcNoContext,
                 NewMenu(NewItem("~S~earch", "Alt+S", kbAltS, cmSearch, hcNoContext),
                         NewItem("Search ~N~ext", "Alt+N", kbAltN, cmSearchNext, hcNoContext))),
      NewSubMenu("~W~indow", hcNoContext, NewMenu(StdWindowMenuItems())),
      NewSubMenu("~H~elp", hcNoContext,
                 NewMenu(NewItem("~A~bout...", "", 0, cmAbout, hcNoContext))));
  if (!menu || !menu->items) return nullptr;
  FileMenuItem = menu->items.get();
  return std::make_unique<MenuBar>(r, std::move(menu));
}

std::unique_ptr<View> ViewerApp::InitStatusLine(Rect r) {
  r.a.y = r.b.y - 1;
  auto defs = NewStatusDef(
      0, 0xFFFF, NewStatusKey("E~x~it", kbAltX, cmQuit), NewStatusKey("~F3~ Open", kbF3, cmOpen),
      NewStatusKey("~Alt+F3~ Close", kbAltF3, cmClose),
      NewStatusKey("~Ctrl+F3~ Close Book", kbCtrlF3, cmCloseBook),
      NewStatusKey("", kbAltP, cmPrint), NewStatusKey("", kbAltS, cmSearch),
      NewStatusKey("", kbAltN, cmSearchNext), NewStatusKey("~F10~ Menu", kbF10, cmMenu));
  if (!defs) return nullptr;
  return std::make_unique<StatusLine>(r, std::move(defs));
}

void ViewerApp::HandleEvent(Event& event) {
  if (event.what == evCommand && HandleCommand(event)) {
    ClearEvent(event);
    return;
  }
  Program::HandleEvent(event);
}

bool ViewerApp::HandleCommand(Event& event) {
  std::uint16_t command = event.message.command;
  // The book and search commands have no work to do while no book can be open.
  if (command >= ChapterCommandBase && command <= ChapterCommandLast) return true;
  switch (command) {
    case cmOpen:
    case cmCloseBook:
    case cmSearch:
    case cmSearchNext:
      return true;
    case cmClose:
      Program::HandleEvent(event);
      ChapterWindowClosed();
      return true;
    case cmCloseAll:
      CloseAllChapters();
      return true;
    case cmAbout:
      ShowAbout();
      return true;
    default:
      return false;
  }
}

void ViewerApp::ChapterWindowClosed() {
  // Only chapter windows are counted; a close of anything else must not take the count below 0.
  if (WindowCount > 0) --WindowCount;
  if (WindowCount == 0) DisableCommands(WindowCommands);
}

void ViewerApp::CloseAllChapters() {
  Desktop* desktop = GetDesktop();
  desktop->Lock();
  for (View* front = desktop->First(); front && IsChapterWindow(front); front = desktop->First()) {
    Message(front, evCommand, cmClose, front);
    if (desktop->First() == front) break;  // it refused to close
  }
  desktop->Unlock();
  WindowCount = 0;
  DisableCommands(WindowCommands);
}

bool ViewerApp::IsChapterWindow(View* view) const {
  return false;
}

void ViewerApp::ShowAbout() {
  auto dialog = std::make_unique<Dialog>(Rect(0, 0, 55, 16), "About Velomar");
  dialog->SetOptions(ofCentered, true);
  dialog->Insert(std::make_unique<StaticText>(Rect(2, 2, 53, 12), AboutText));
  auto ok = std::make_unique<Button>(Rect(25, 13, 35, 15), "O~k~", cmOK, bfDefault);
  ok->SetOptions(ofCenterX, true);
  dialog->Insert(std::move(ok));
  ExecuteDialog(std::move(dialog));
}

void ViewerApp::OutOfMemory() {
  MessageBox(
      "\x03"
      "Out of memory.\r\x03"
      "Try closing some windows.",
      mfInformation | mfOKButton);
}
