#pragma once
// The viewer's application object: its menu bar, status line, command dispatch, the About box
// and the out-of-memory message, and the state that lives between commands.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "book/BookFile.h"
#include "book/BookReport.h"
#include "book/TextPlace.h"
#include "tv/Menu.h"
#include "tv/Program.h"
#include "views/LineView.h"
#include "views/SearchMarks.h"

namespace viewer {

class ViewerApp : public tv::Program {
 public:
  // The application with its desktop, menu bar and status line, the book, print and window
  // commands disabled. Null when it cannot be made (no driver, or not enough memory).
  [[nodiscard]] static std::unique_ptr<ViewerApp> Init();
  // Closes the chapter windows before the book they show goes.
  ~ViewerApp() override;

  void HandleEvent(tv::Event& event) override;
  // The information box "Out of memory." / "Try closing some windows.".
  void OutOfMemory() override;

  // Runs the About box modally.
  void ShowAbout();
  // Closes every chapter window in front of the desktop's other views, redrawing once.
  void CloseAllChapters();

  // Runs the Open Book dialog on FileName (its initial text, "*.BK" lists the books of the
  // current directory). True, with FileName the chosen file's full path (as long as the host
  // allows), when the user chose a file with the dialog's Open command.
  bool OpenBookDialog(std::string& fileName);
  // Opens the book at Path (taken whole, however long) while the loading box is shown: the
  // book's directory becomes the current directory, the book open until then is closed, the Index
  // menu is added and the book commands are enabled. A book that cannot be read, or whose directory
  // cannot be made current, is named in the error box "Cannot open book 'NAME'." after the loading
  // box has gone, and leaves the open book and the current directory as they were. A book that
  // memory ran short for (chapters cut short, or no Index menu) opens, and then OutOfMemory is
  // called once.
  void OpenBook(std::string_view path);
  // Opens the book named on the command line as if it had been chosen in the Open Book dialog:
  // its full path goes into the dialog's history first, then OpenBook.
  void OpenStartBook(std::string_view path);
  // Closes every chapter window, takes the Index menu away, disables the book and window
  // commands and frees the book. Nothing happens while no book is open.
  void CloseBook();
  // Links the open book's Index menu into the menu bar behind the File menu.
  void BuildIndexMenu();
  // Unlinks the Index menu and frees it.
  void RemoveIndexMenu();
  // Opens the window of the chapter that Command opens (ChapterIndexOf) of the open book, or
  // brings it to the front when it is open already. A new window is one step right and down from
  // the last one, kept inside the desktop and at least the smallest window size.
  void OpenChapter(std::uint16_t command);
  // The Search command: asks for a text and a scope in the Search dialog, then looks for the
  // text from the first line of the first chapter (scope Book) or of the chapter whose window
  // is in front (scope Chapter) on to the end of the book. Nothing changes when the dialog is
  // cancelled.
  void Search();
  // The Search Next command: looks for SearchText from the line after the last hit on and
  // shows the line found at the top of its chapter's window (opened or brought to the front).
  // When no further line holds it, says so and starts the next search at the first chapter.
  void SearchNext();
  // The cmFollowLink command of View: opens the chapter its selected link leads to (or brings
  // its window to the front) with the linked line at the top, and remembers the window's
  // chapter and top line for GoBack. A web address is shown in a box, never opened; a link
  // to a chapter or place that is not in the book says so in a box.
  void FollowLink(views::LineView& view);
  // Goes back to the chapter and top line the last followed link was followed from (its
  // window opened again when it was closed). Nothing happens when there is none.
  void GoBack();
  // The bounds of the next chapter window: the desktop's extent with its top-left corner moved
  // WindowCount steps right and down, the step wrapping back to 0 before the window would get
  // smaller than the smallest window size.
  [[nodiscard]] tv::Rect NextChapterBounds() const;

  std::unique_ptr<book::BookFile> CurrentBook;  // the open book, or none

  tv::MenuItem* FileMenuItem = nullptr;   // the "~F~ile" entry, first of the menu bar's chain
  tv::MenuItem* IndexMenuItem = nullptr;  // the "~I~ndex" entry while a book is open
  // Chapter windows on the desktop; offset of the next one. It is counted again after every
  // event, so it stays right however a window goes.
  std::int16_t WindowCount = 0;
  std::string SearchText;          // the last text searched for, UTF-8
  std::int16_t SearchSection = 1;  // the section where Search Next goes on
  std::int32_t SearchLine = 0;     // the line of the last hit in that section
  // What the chapter windows mark: the text of the last hit, and that hit, until a new text is
  // asked for or the book closes.
  views::SearchMarks Marks;
  // Where each followed link was followed from, the last at the end; cleared with the book.
  struct BackPlace {
    int chapter;          // section index
    book::TextPlace top;  // the text at the top of its window, wherever a new width puts it
    int link;             // the link that was selected there
  };
  std::vector<BackPlace> BackPlaces;
  // Where BackPlaces stops growing: the oldest places go first.
  static constexpr std::size_t MaxBackPlaces = 200;

 protected:
  friend class tv::Program;
  ViewerApp() = default;
  // Sets the state of a new application: search from chapter 1, no Index menu, no window, the
  // book, print and window commands disabled. False when the menu bar or status line is missing.
  [[nodiscard]] bool Start();

  std::unique_ptr<tv::View> InitMenuBar(tv::Rect r) override;
  std::unique_ptr<tv::View> InitStatusLine(tv::Rect r) override;

  // Whether View is a chapter window (a ChapterWindow), which CloseAllChapters closes.
  [[nodiscard]] virtual bool IsChapterWindow(tv::View* view) const;
  // Shows what the book data reports while a book loads: an error box with a Cancel button.
  virtual void ShowBookReport(book::ReportKind kind, std::string_view text);
  // Says that the book at Path could not be opened: the error box "Cannot open book 'NAME'.",
  // NAME being the file's name and extension (the whole path when it names no file). A text
  // too long for a row of the box has NAME on a row of its own, and a NAME too long for that
  // row is cut with "…", so that no word is broken.
  virtual void BookNotOpened(std::string_view path);

 private:
  // The book at Path read with its directory current, or none; on failure the current
  // directory is given back.
  [[nodiscard]] std::unique_ptr<book::BookFile> LoadBook(std::string_view path);
  // The width text without a book file is first wrapped at: that of a chapter window filling
  // the desktop. Each window wraps it again to its own width.
  [[nodiscard]] std::uint8_t TextWrapWidth() const;
  // Handles the commands that are the viewer's own; false for any other.
  bool HandleCommand(tv::Event& event);
  // Sets WindowCount to the chapter windows on the desktop; when it drops to 0 the window
  // commands are disabled.
  void CountChapterWindows();
  // Shows the hit at SearchSection, SearchLine: opens its chapter's window, or brings it to
  // the front, and scrolls that window so that the line is at the top (and sideways when the
  // hit lies beyond its right edge), redrawing once.
  void ShowSearchHit();
  // Opens chapter Index (or brings its window to the front) and shows the line of Anchor (a
  // place of its document), or when it has none the line of Top, at the top of its window,
  // with link piece Link selected (-1: none). False when no window could be had.
  bool ShowChapterAt(int index, const book::TextPlace& top, std::string_view anchor, int link);
  // Redraws the chapter windows, whose marks changed.
  void RedrawMarks();
  // Destroys the chapter windows left on the desktop (CloseAllChapters closes only those in
  // front), so none outlives the book it shows.
  void DestroyChapterWindows();
};

}  // namespace viewer
