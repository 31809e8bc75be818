#pragma once
// The viewer's application object: its menu bar, status line, command dispatch, the About box
// and the out-of-memory message, and the state that lives between commands.
#include <cstdint>
#include <memory>
#include <string>

#include "tv/Menu.h"
#include "tv/Program.h"

class ViewerApp : public tv::Program {
 public:
  // The application with its desktop, menu bar and status line, the book, print and window
  // commands disabled. Null when it cannot be made (no driver, or not enough memory).
  [[nodiscard]] static std::unique_ptr<ViewerApp> Init();

  void HandleEvent(tv::Event& event) override;
  // The information box "Out of memory." / "Try closing some windows.".
  void OutOfMemory() override;

  // Runs the About box modally.
  void ShowAbout();
  // Closes every chapter window in front of the desktop's other views, redrawing once.
  void CloseAllChapters();

  tv::MenuItem* FileMenuItem = nullptr;   // the "~F~ile" entry, first of the menu bar's chain
  tv::MenuItem* IndexMenuItem = nullptr;  // the "~I~ndex" entry while a book is open
  std::int16_t WindowCount = 0;           // chapter windows open; offset of the next one
  std::string SearchText;                 // the last text searched for
  std::int16_t SearchSection = 1;         // the section where Search Next goes on
  std::int32_t SearchLine = 0;            // the line of the last hit in that section

 protected:
  friend class tv::Program;
  ViewerApp() = default;
  // Sets the state of a new application: search from chapter 1, no Index menu, no window, the
  // book, print and window commands disabled. False when the menu bar or status line is missing.
  [[nodiscard]] bool Start();

  std::unique_ptr<tv::View> InitMenuBar(tv::Rect r) override;
  std::unique_ptr<tv::View> InitStatusLine(tv::Rect r) override;

  // Whether View is a chapter window, which CloseAllChapters closes.
  [[nodiscard]] virtual bool IsChapterWindow(tv::View* view) const;

 private:
  // Handles the commands that are the viewer's own; false for any other.
  bool HandleCommand(tv::Event& event);
  void ChapterWindowClosed();
};
