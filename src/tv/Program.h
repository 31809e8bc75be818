#pragma once
// The program: the group at the top of the application's view tree, and its root (ViewRoot). It
// holds the desktop, the menu bar and the status line, each made by an overridable hook, keeps the
// screen buffer, fetches events from the driver, runs the main loop and answers the
// application-wide commands.
//
// Making one: set the driver (tv::SetDriver) first, then
//     auto app = tv::Program::Create<MyApp>(constructor arguments...);
// Create constructs the object (T's constructor must be public, or Program its friend), then calls
// the hooks InitStatusLine, InitMenuBar and InitDesktop (virtual calls work there, unlike in a
// constructor) and inserts what they made; null when there is no driver or no desktop. A derived
// class whose making can fail does its own checks after Create. The program keeps the driver it
// was made with (ScreenDriver): the driver must outlive it.
//
// Layout: the program covers the driver's screen. The hooks get the program's extent; the
// defaults make a desktop on all rows but the first and the last, and no menu bar or status
// line. A menu bar should grow with gfGrowHiX, a status line with gfGrowLoY | gfGrowHiX |
// gfGrowHiY, so that they follow when the screen changes size.
//
// Events: GetEvent takes posted events (PutEvent, first in first out) before the driver's.
// Before it waits for input it broadcasts cmCommandSetChanged when the command set changed and
// repaints the screen when anything was marked (and no group is locked), unless the driver has
// input waiting already and the last frame is younger than frameDeferMs: a burst of keys (a
// held key, typed-ahead keys) is handled first and drawn once. Key presses, and mouse
// presses on the status line, are offered to the status line before they are returned. The
// broadcast cmScreenResized is answered inside GetEvent (so also in nested modal loops, menus
// and dialogs): the screen buffer and every view follow the new size, then the broadcast is
// delivered as well. When no event is waiting, Idle runs and the event is evNothing.
//
// Mouse auto-repeat: while a button is held (after a press, until its release) the program
// delivers evMouseAuto at the last mouse position, the first mouseAutoDelayMs after the press
// and then every mouseAutoRepeatMs, whenever no other input comes first; a held scroll-bar
// arrow so goes on scrolling. Views that follow the mouse get them through
// MouseEvent(event, evMouseMove | evMouseAuto). The timing follows the driver's clock.
//
// Commands handled: cmQuit ends the main loop; cmTile and cmCascade arrange the desktop's
// windows; cmDosShell runs the user's shell; Alt+1 to Alt+9 select the window with that number.
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>

#include "dos/Heap.h"
#include "terminal/Driver.h"
#include "terminal/Screen.h"
#include "tv/Desktop.h"
#include "tv/Dialog.h"
#include "tv/Group.h"
#include "tv/ViewRoot.h"
#include "tv/Window.h"

#include "tv/Layers.h"

namespace tv {

class Program : public Group, public ViewRoot {
 public:
  ~Program() override;

  template <class T, class... Args>
  [[nodiscard]] static std::unique_ptr<T> Create(Args&&... args) {
    if (!CanCreate()) return nullptr;
    std::unique_ptr<T> app(new T(std::forward<Args>(args)...));
    if (!app->InitProgram()) return nullptr;
    return app;
  }

  // The main loop: runs until cmQuit (and Valid(cmQuit) agrees). Returns the end command.
  std::uint16_t Run();
  // One event round for tests and for callers that drive the loop themselves: fetches one
  // event and handles it. False when no event was waiting (Idle ran instead).
  bool Step();
  // Steps until no event is waiting or the program was asked to end (cmQuit), then repaints;
  // the screen then shows the result.
  void ProcessEvents();

  // Waits at most idleTimeoutMs for input (see Events above).
  void GetEvent(Event& event) override;
  // The same without waiting: posted events, input already waiting or a due auto-repeat event,
  // else (after Idle) evNothing at once. For loops that poll between units of work.
  void PollEvent(Event& event) override { FetchEvent(event, 0); }
  void PutEvent(const Event& event) override;
  // Gives back an event that was taken but not handled: GetEvent returns it next.
  void UngetEvent(const Event& event) override { pending_.push_front(event); }
  // ViewRoot: the event source is GetEvent and PutEvent.
  void NextEvent(Event& event) override { GetEvent(event); }
  void PostEvent(const Event& event) override { PutEvent(event); }
  void HandleEvent(Event& event) override;
  // Runs when no event is waiting: redraws the status line when the help context of the top
  // view changed. Override to do background work (call the base).
  virtual void Idle();

  // Gives back P, or destroys it and gives null when memory is low (then OutOfMemory is
  // called) or P is not Valid(cmValid).
  template <class T>
  [[nodiscard]] std::unique_ptr<T> ValidView(std::unique_ptr<T> p) {
    if (!p) return nullptr;
    if (dos::LowMemory()) {
      Destroy(p.release());
      OutOfMemory();
      return nullptr;
    }
    if (!p->Valid(cmValid)) {
      Destroy(p.release());
      return nullptr;
    }
    return p;
  }
  // Validates the window (ValidView) and inserts it into the desktop when the desktop's
  // current view lets the focus go. Returns it, or null when it was refused (and destroyed).
  Window* InsertWindow(std::unique_ptr<Window> window);
  // Validates the dialog, loads Data into it, runs it modally on the desktop, copies its values
  // back to Data unless it ended with cmCancel, and destroys it. Data is a plain struct whose
  // layout follows the dialog's controls (see View::DataSize). Returns the end command;
  // cmCancel, without running it, when it was refused or when the size of T is not the
  // dialog's data size.
  template <class T>
  std::uint16_t ExecuteDialog(std::unique_ptr<Dialog> dialog, T& data) {
    static_assert(std::is_trivially_copyable_v<T>, "a data record is copied byte by byte");
    static_assert(!std::is_pointer_v<T>, "pass the record, not a pointer to it");
    return RunDialog(std::move(dialog), &data, sizeof(T));
  }
  // The same for a dialog without data (its data size must be 0).
  std::uint16_t ExecuteDialog(std::unique_ptr<Dialog> dialog) {
    return RunDialog(std::move(dialog), nullptr, 0);
  }
  // Called when a view was refused for lack of memory. Does nothing by default.
  virtual void OutOfMemory();

  // Leaves the full screen, writes WriteShellMsg's note, runs the user's shell and waits for
  // it, then takes the screen back and repaints it. When the shell cannot be started, an error
  // box naming it says so.
  virtual void DosShell();
  // The note written before the shell starts.
  virtual void WriteShellMsg();

  // Paints the whole screen now (unless a group is locked) and hands it to the driver.
  void Redraw();
  // Puts the screen on the terminal now: repaints it when it is marked (and no group is
  // locked), then hands it to the driver, so that a loop that does not poll yet shows its
  // progress.
  void Flush() override;
  // Marks the screen for repainting before the next wait for input.
  void Invalidate() override { needRepaint_ = true; }
  [[nodiscard]] bool NeedsRepaint() const { return needRepaint_; }
  // The cells of the last repaint.
  [[nodiscard]] const ScreenBuffer& Screen() const { return screen_; }
  [[nodiscard]] ScreenBuffer& Screen() override { return screen_; }
  // Makes the screen buffer and every view follow the driver's current size.
  void Resize();

  // Relayouts the views by their grow modes and keeps the others on the screen.
  void ChangeBounds(const Rect& bounds) override;
  [[nodiscard]] Palette GetPalette() const override;
  // The desktop's bounds: menu boxes stay off the menu bar and the status line.
  [[nodiscard]] Rect MenuArea() const override;

  [[nodiscard]] Desktop* GetDesktop() const { return desktop_; }
  [[nodiscard]] View* GetMenuBar() const { return menuBar_; }
  [[nodiscard]] View* GetStatusLine() const { return statusLine_; }
  // The driver the program was made with, for a derived program that hands the terminal to a
  // child program (Suspend and Resume).
  [[nodiscard]] Driver& ScreenDriver() const { return driver_; }

  // How long GetEvent waits for the driver before it runs Idle, in milliseconds.
  int idleTimeoutMs = 100;
  // Mouse auto-repeat: the first evMouseAuto this long after a press, then one every
  // mouseAutoRepeatMs while the button stays held.
  int mouseAutoDelayMs = 400;
  int mouseAutoRepeatMs = 50;
  // The longest a repaint waits for input that is already waiting to be handled.
  int frameDeferMs = 50;

 protected:
  Program();
  // The hooks that make the parts of the screen; R is the program's extent. Null is allowed
  // for the menu bar and the status line.
  virtual std::unique_ptr<Desktop> InitDesktop(Rect r);
  virtual std::unique_ptr<View> InitMenuBar(Rect r);
  virtual std::unique_ptr<View> InitStatusLine(Rect r);

 private:
  [[nodiscard]] static bool CanCreate();
  [[nodiscard]] bool InitProgram();
  std::uint16_t RunDialog(std::unique_ptr<Dialog> dialog, void* data, std::size_t dataSize);
  void FetchEvent(Event& event, int timeoutMs);
  // An event from the driver or a due auto-repeat event; false when none came within TimeoutMs.
  bool ReadInput(Event& event, int timeoutMs);
  void Paint();
  void PlaceCursor();

  Driver& driver_;
  Desktop* desktop_ = nullptr;
  View* menuBar_ = nullptr;
  View* statusLine_ = nullptr;
  ScreenBuffer screen_;
  std::deque<Event> pending_;
  bool needRepaint_ = true;
  std::int64_t lastFrameMs_ = 0;  // when Redraw last handed a frame to the driver
  std::uint16_t lastHelpCtx_ = hcNoContext;
  // The mouse as the driver last reported it, for auto-repeat.
  std::uint8_t heldButtons_ = 0;
  Point mouseWhere_;
  std::int64_t nextAutoMs_ = 0;
};

// The program that exists now, or null.
[[nodiscard]] Program* GetProgram();

}  // namespace tv
