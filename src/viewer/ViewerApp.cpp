#include "viewer/ViewerApp.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "book/BookReport.h"
#include "book/DecompressedText.h"
#include "book/InfoManual.h"
#include "book/LinkPlace.h"
#include "book/TextPlace.h"
#include "book/TextUtils.h"
#include "document/Document.h"
#include "dos/Directory.h"
#include "dos/Drives.h"
#include "dos/Heap.h"
#include "dos/Path.h"
#include "terminal/Cp437.h"
#include "tv/Button.h"
#include "tv/CommandSet.h"
#include "tv/Dialog.h"
#include "tv/HistoryList.h"
#include "tv/MenuBar.h"
#include "tv/MessageBox.h"
#include "tv/StaticText.h"
#include "tv/StatusLine.h"
#include "viewer/IndexMenu.h"
#include "viewer/LoadingBox.h"
#include "viewer/OpenBookDialog.h"
#include "viewer/SearchDialog.h"
#include "viewer/TextSearch.h"
#include "viewer/ViewerCommands.h"
#include "viewer/ViewerTexts.h"
#include "views/ChapterWindow.h"

using namespace tv;
using namespace book;
using namespace views;

namespace viewer {

namespace {

// Commands that stay disabled until a book or a chapter window is open; the print commands
// are never enabled.
const CommandSet StartDisabled{cmClose,    cmCloseAll, cmCloseBook,  cmPrint,       cmPrintRange,
                               cmPrintAll, cmSearch,   cmSearchNext, cmPrinterSetup};
const CommandSet WindowCommands{cmClose, cmCloseAll};
const CommandSet BookCommands{cmCloseBook, cmSearch, cmSearchNext};
const CommandSet BookClosedDisabled{cmClose, cmCloseAll, cmCloseBook, cmSearch, cmSearchNext};

}  // namespace

ViewerApp::~ViewerApp() {
  if (GetDesktop()) DestroyChapterWindows();
  CurrentBook.reset();
}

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
      NewStatusKey("", kbAltN, cmSearchNext), NewStatusKey("~F10~ Menu", kbF10, cmMenu),
      // Alt+Left itself is read by the chapter view, which posts cmGoBack; a click here too.
      NewStatusKey("~Alt+Left~ Back", 0, cmGoBack));
  if (!defs) return nullptr;
  return std::make_unique<StatusLine>(r, std::move(defs));
}

void ViewerApp::HandleEvent(Event& event) {
  if (event.what == evCommand && HandleCommand(event))
    ClearEvent(event);
  else
    Program::HandleEvent(event);
  // A window may have gone by its close icon, Alt+F3, the Window menu or close-all.
  CountChapterWindows();
}

bool ViewerApp::HandleCommand(Event& event) {
  std::uint16_t command = event.message.command;
  if (ChapterIndexOf(command) > 0) {
    OpenChapter(command);
    return true;
  }
  switch (command) {
    case cmOpen: {
      std::string fileName = "*.BK";
      if (OpenBookDialog(fileName)) OpenBook(fileName);
      return true;
    }
    case cmCloseBook:
      CloseBook();
      return true;
    case cmSearch:
      Search();
      return true;
    case cmSearchNext:
      SearchNext();
      return true;
    case cmCloseAll:
      CloseAllChapters();
      return true;
    case cmAbout:
      ShowAbout();
      return true;
    case cmFollowLink:
      if (auto* view = static_cast<LineView*>(event.message.infoPtr)) FollowLink(*view);
      return true;
    case cmGoBack:
      GoBack();
      return true;
    case cmChapterCutShort:
      OutOfMemory();
      return true;
    default:
      return false;
  }
}

void ViewerApp::CountChapterWindows() {
  const Desktop* desktop = GetDesktop();
  if (!desktop) return;
  const auto count = static_cast<std::int16_t>(
      std::count_if(desktop->Subviews().begin(), desktop->Subviews().end(),
                    [this](View* v) { return IsChapterWindow(v); }));
  if (count == WindowCount) return;
  WindowCount = count;
  if (count == 0) DisableCommands(WindowCommands);
}

void ViewerApp::DestroyChapterWindows() {
  Desktop* desktop = GetDesktop();
  std::vector<View*> chapters;
  for (View* v : desktop->Subviews())
    if (IsChapterWindow(v)) chapters.push_back(v);
  for (View* v : chapters) Destroy(v);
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
  return dynamic_cast<ChapterWindow*>(view) != nullptr;
}

bool ViewerApp::OpenBookDialog(std::string& fileName) {
  BookNameRec rec{};
  fileName.copy(rec.name, FileDialog::MaxPath);
  if (ExecuteDialog(MakeOpenBookDialog(), rec) != cmFileOpen) return false;
  fileName = rec.name;
  return true;
}

void ViewerApp::OpenBook(std::string_view path) {
  if (path.empty()) return;  // no book named, nothing to say
  Desktop* desktop = GetDesktop();
  Dialog* box = desktop->Insert(NewLoadingBox());
  Redraw();  // the box shows while the book loads
  std::unique_ptr<BookFile> book = LoadBook(path);
  Destroy(box);
  if (!book) {
    BookNotOpened(path);
    return;
  }
  // The book open until now goes only once the new one is there.
  CloseBook();
  CurrentBook = std::move(book);
  BuildIndexMenu();
  EnableCommands(BookCommands);
  // A book that memory did not suffice for opens all the same, and the user is told once,
  // however many of its chapters were cut short.
  if (CurrentBook->ChaptersCutShort() || !IndexMenuItem) OutOfMemory();
}

void ViewerApp::OpenStartBook(std::string_view path) {
  // The full path, as the dialog records it, before the book's directory becomes current.
  const std::string fullPath = dos::FExpand(path);
  if (!fullPath.empty() && fullPath.size() <= static_cast<std::size_t>(FileDialog::MaxFullPath))
    HistoryList::Shared().Add(BookHistoryId, fullPath);
  OpenBook(path);
}

std::unique_ptr<BookFile> ViewerApp::LoadBook(std::string_view path) {
  // The path is taken whole: what was typed is cut where it was typed (the command line, the
  // dialog's name line), and its expansion may be as long as the host allows.
  const std::string fullPath = dos::FExpand(path);
  if (fullPath.empty()) return nullptr;
  // A folder, or a text file that is no book file, opens as a book made of its text.
  const bool folder = dos::IsDirectory(fullPath);
  const dos::PathParts parts = dos::SplitPath(fullPath);
  std::string dir = folder ? fullPath : parts.Dir;
  // A root keeps its separator ("C:\"); any other directory loses it.
  if (dir.size() > 3 && dos::IsSeparator(dir.back())) dir.pop_back();
  // The chapters' FILE paths are taken relative to the book's directory, which is current
  // while the book loads; the book is then named relative to it, whatever the length of the
  // directory's path. A book that does not open leaves the current directory as it was.
  const std::string before = dos::DosPathOf(dos::HostCurrentDir());
  if (dos::ChDir(dir) != 0) return nullptr;
  const auto report = [this](ReportKind kind, std::string_view text) {
    ShowBookReport(kind, text);
  };
  std::unique_ptr<BookFile> book;
  const std::string name = parts.Name + parts.Ext;
  const std::uint8_t width = TextWrapWidth();
  if (folder) {
    book = BookFile::InitFromText(fullPath, width, report);
  } else if (IsInfoName(name)) {
    // A file named as an info manual that holds no node is a text of its own.
    book = BookFile::InitFromInfo(name, report);
    if (!book) book = BookFile::InitFromText(name, width, report);
  } else if (UpperCase(parts.Ext) == ".BK") {
    book = BookFile::Init(name, report);
  } else if (IsPlainTextName(WithoutCompressionExtension(name))) {
    book = BookFile::InitFromText(name, width, report);
  } else {
    // Any other file is a book when it reads as one, and otherwise a text of its own.
    book = BookFile::Init(name, report);
    if (!book) book = BookFile::InitFromText(name, width, report);
  }
  if (!book) (void)dos::ChDir(before);
  return book;
}

std::uint8_t ViewerApp::TextWrapWidth() const {
  // The text width of a chapter window that fills the desktop, its frame aside.
  const int width = GetDesktop()->size.x - 2;
  return static_cast<std::uint8_t>(std::clamp(width, 1, 255));
}

void ViewerApp::BookNotOpened(std::string_view path) {
  // The name and extension say which book; a path that names no file is shown whole.
  const dos::PathParts parts = dos::SplitPath(path);
  std::string name = parts.Name + parts.Ext;
  if (name.empty()) name = path;
  // The columns of a row of the box's text; the box shows UTF-8, so that a cut is marked.
  constexpr std::size_t Row = MessageBoxSize.x - 5;
  constexpr std::string_view Lead = "Cannot open book";
  constexpr std::size_t Quotes = 3;  // "'" before the name, "'." after it
  std::string text = "\x03" + std::string(Lead);
  if (Lead.size() + 1 + name.size() + Quotes <= Row) {
    text += " '" + terminal::Cp437ToUtf8(name) + "'.";
  } else if (name.size() + Quotes <= Row) {
    text += "\r\x03'" + terminal::Cp437ToUtf8(name) + "'.";
  } else {
    text += "\r\x03'" + terminal::Cp437ToUtf8(name.substr(0, Row - Quotes - 1)) + "\u2026'.";
  }
  MessageBox(*GetDesktop(), text, mfError | mfOKButton | mfUtf8Text);
}

void ViewerApp::ShowBookReport(ReportKind kind, std::string_view text) {
  if (kind == ReportKind::ErrorCancel) MessageBox(*GetDesktop(), text, mfError | mfCancelButton);
}

void ViewerApp::CloseBook() {
  if (!CurrentBook) return;
  CloseAllChapters();
  DestroyChapterWindows();
  RemoveIndexMenu();
  DisableCommands(BookClosedDisabled);
  WindowCount = 0;
  Marks.Clear();
  BackPlaces.clear();
  CurrentBook.reset();
}

void ViewerApp::BuildIndexMenu() {
  if (!CurrentBook || !FileMenuItem) return;
  std::unique_ptr<MenuItem> index = NewIndexMenu(*CurrentBook);
  if (!index) return;
  RemoveIndexMenu();
  index->next = std::move(FileMenuItem->next);
  FileMenuItem->next = std::move(index);
  IndexMenuItem = FileMenuItem->next.get();
  GetMenuBar()->DrawView();
}

void ViewerApp::RemoveIndexMenu() {
  if (!IndexMenuItem) return;
  std::unique_ptr<MenuItem> index = std::move(FileMenuItem->next);
  FileMenuItem->next = std::move(index->next);
  IndexMenuItem = nullptr;
  GetMenuBar()->DrawView();
}

Rect ViewerApp::NextChapterBounds() const {
  Rect r = GetDesktop()->GetExtent();
  // Room for the offset before the window would get smaller than the smallest window.
  const int room = std::min(r.Width() - MinWinSize.x, r.Height() - MinWinSize.y);
  const int offset = room > 0 ? WindowCount % (room + 1) : 0;
  r.a.x += offset;
  r.a.y += offset;
  return r;
}

void ViewerApp::OpenChapter(std::uint16_t command) {
  // Section 0 is the book's own; an index beyond the last chapter has nothing to open.
  const int index = ChapterIndexOf(command);
  if (!CurrentBook || index <= 0) return;
  ChapterSection* chapter = CurrentBook->Chapter(index);
  if (!chapter) return;
  Desktop* desktop = GetDesktop();
  if (WindowCount > 0) {
    for (View* v : desktop->Subviews()) {
      auto* w = dynamic_cast<ChapterWindow*>(v);
      if (w && w->Chapter() == chapter) {
        w->Select();
        return;
      }
    }
  }
  std::unique_ptr<ChapterWindow> w = ChapterWindow::Init(NextChapterBounds(), chapter, &Marks);
  if (!w) {
    OutOfMemory();
    return;
  }
  if (!InsertWindow(std::move(w))) return;
  ++WindowCount;
  EnableCommands(WindowCommands);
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
  MessageBox(*GetDesktop(),
             "\x03"
             "Out of memory.\r\x03"
             "Try closing some windows.",
             mfInformation | mfOKButton);
}

void ViewerApp::Search() {
  SearchData data{};
  SearchText.copy(data.Text, sizeof data.Text - 1);
  data.Scope = ScopeBook;  // whatever was chosen the last time
  if (ExecuteDialog(SearchDialog(), data) != cmOK) return;
  SearchLine = -1;
  SearchText.assign(data.Text, strnlen(data.Text, sizeof data.Text - 1));
  Marks.Clear();  // the marks of the last text go, found or not
  SearchSection = 1;
  if (data.Scope == ScopeChapter && CurrentBook) {
    if (auto* front = dynamic_cast<ChapterWindow*>(GetDesktop()->First())) {
      const int index = CurrentBook->IndexOf(front->Chapter());
      if (index >= 1) SearchSection = static_cast<std::int16_t>(index);
    }
  }
  SearchNext();
}

void ViewerApp::SearchNext() {
  // A chapter wrapped again since the hit moved the hit's line with its text.
  if (CurrentBook && Marks.HitChapter() &&
      Marks.HitChapter() == CurrentBook->Chapter(SearchSection) &&
      SearchLine == Marks.FoundLine()) {
    SearchLine = Marks.HitLine();
  }
  ++SearchLine;
  if (CurrentBook && FindUtf8InBook(SearchText, SearchSection, SearchLine, *CurrentBook)) {
    ShowSearchHit();
    return;
  }
  // The text stays marked where it shows; the search starts afresh, so no hit is current.
  Marks.ClearHit();
  RedrawMarks();
  // The box shows CP437: a character it lacks shows as "?".
  MessageBox(*GetDesktop(), "\"" + terminal::Utf8ToCp437(SearchText) + "\" not found.",
             mfInformation | mfOKButton);
  SearchSection = 1;
  SearchLine = -1;
}

void ViewerApp::ShowSearchHit() {
  // The screen is painted from the views once the command is done, so the opened window and
  // its scroll show together. The desktop is not locked: a lock would also hide the
  // out-of-memory box that OpenChapter shows when the window cannot be made.
  const ChapterSection* chapter = CurrentBook->Chapter(SearchSection);
  Marks.SetUtf8Text(SearchText);
  const std::size_t start = Marks.SetHit(*chapter, SearchLine);
  OpenChapter(ChapterCommand(SearchSection));
  RedrawMarks();
  // A chapter wrapped to the window just opened moved the hit with its text.
  const bool marked = Marks.HitChapter() == chapter;
  const std::int32_t line = marked ? Marks.HitLine() : SearchLine;
  const std::size_t at = marked ? Marks.HitStart() : start;
  // The window of the found chapter, wherever it is: when none could be opened, the window in
  // front belongs to another chapter and stays as it is.
  for (View* v : GetDesktop()->Subviews()) {
    auto* window = dynamic_cast<ChapterWindow*>(v);
    if (window && window->Chapter() == chapter) {
      window->Interior()->ShowLine(line, at == SearchMarks::npos ? 0 : at, Marks.HitLength());
      return;
    }
  }
}

void ViewerApp::RedrawMarks() {
  for (View* v : GetDesktop()->Subviews())
    if (auto* window = dynamic_cast<ChapterWindow*>(v)) window->Interior()->DrawView();
}

bool ViewerApp::ShowChapterAt(int index, const TextPlace& top, std::string_view anchor, int link) {
  ChapterSection* chapter = CurrentBook ? CurrentBook->Chapter(index) : nullptr;
  if (!chapter) return false;
  OpenChapter(ChapterCommand(index));
  for (View* v : GetDesktop()->Subviews()) {
    auto* window = dynamic_cast<ChapterWindow*>(v);
    if (!window || window->Chapter() != chapter) continue;
    // The window may have laid the chapter out again at its own width: the line is looked
    // for only now.
    const std::int32_t anchored = anchor.empty() ? -1 : chapter->Doc().FindAnchor(anchor);
    const std::int32_t line = anchored >= 0 ? anchored : LineOf(chapter->Lines(), top).line;
    ChapterView* view = window->Interior();
    view->ShowLine(line, 0, 0);
    if (link >= 0) view->SelectLink(link);
    view->DrawView();
    return true;
  }
  return false;
}

void ViewerApp::FollowLink(LineView& view) {
  auto* chapterView = dynamic_cast<ChapterView*>(&view);
  const document::Document* doc = view.Doc();
  const int link = view.SelectedLink();
  if (!CurrentBook || !chapterView || !doc || link < 0) return;
  const document::LinkTarget& target = doc->Target(doc->Links()[static_cast<std::size_t>(link)]);
  if (target.web) {
    // The box shows code page 437: a character it lacks shows as "?".
    MessageBox(*GetDesktop(),
               "\x03"
               "Web address (not opened):\r\x03" +
                   terminal::Utf8ToCp437(target.chapter),
               mfInformation | mfOKButton);
    return;
  }
  const int from = CurrentBook->IndexOf(chapterView->Chapter());
  const std::optional<LinkPlace> place = FindLinkPlace(*CurrentBook, from, target);
  if (!place) {
    MessageBox(*GetDesktop(), terminal::Utf8ToCp437(MissingLinkText(target)), mfError | mfOKButton);
    return;
  }
  if (BackPlaces.size() >= MaxBackPlaces) BackPlaces.erase(BackPlaces.begin());
  BackPlaces.push_back({from, PlaceOf(chapterView->Chapter()->Lines(), view.Delta().y, 0), link});
  ShowChapterAt(place->chapter, TextPlace{}, place->anchor, -1);
}

void ViewerApp::GoBack() {
  if (BackPlaces.empty() || !CurrentBook) return;
  const BackPlace back = BackPlaces.back();
  BackPlaces.pop_back();
  ShowChapterAt(back.chapter, back.top, {}, back.link);
}

}  // namespace viewer
