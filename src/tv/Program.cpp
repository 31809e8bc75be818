/*
 * Runs the application: each round takes an event from the posted queue or the driver, passes it
 * through the view tree and answers the commands that are left. FetchEvent is the hub: it also
 * announces command changes, repaints, applies a new screen size and falls back to Idle. Drawing
 * is lazy: Invalidate sets needRepaint_, and Redraw later paints screen_, places the cursor and
 * flushes to the driver. The constructor records the live instance in theProgram and the
 * destructor clears it.
 */
#include "tv/Program.h"

#include "dos/Exec.h"
#include "dos/StdIo.h"
#include "terminal/Driver.h"
#include "tv/MessageBox.h"

#include <vector>

namespace tv {

namespace {

Program* theProgram = nullptr;

// The window commands are enabled by windows as they are selected.
CommandSet InitialCommands() {
  CommandSet s = CommandSet::All();
  s.Disable(CommandSet{cmZoom, cmClose, cmResize, cmNext, cmPrev});
  return s;
}

Rect ScreenRect(const Driver& driver) {
  const Point s = driver.Size();
  return Rect(0, 0, s.x, s.y);
}

}  // namespace

Program* GetProgram() {
  return theProgram;
}

// Create asks this before the constructor runs, because that dereferences GetDriver() unchecked.
// The second test allows one program at a time.
bool Program::CanCreate() {
  return GetDriver() != nullptr && theProgram == nullptr;
}

// Create has checked that there is a driver.
Program::Program() : Group(ScreenRect(*GetDriver())), driver_(*GetDriver()) {
  theProgram = this;
  SetRoot(this);
  SetState(sfVisible | sfSelected | sfFocused | sfModal | sfExposed, true);
  SetOptions(Options(), false);
  screen_.Resize(size.x, size.y);
  SetCommands(InitialCommands());
  // Without this, the first FetchEvent could broadcast the set-up of the commands as a change.
  ClearCommandSetChanged();
}

Program::~Program() {
  // The group's destructor then takes the views down quietly.
  desktop_ = nullptr;
  menuBar_ = nullptr;
  statusLine_ = nullptr;
  theProgram = nullptr;
  SetRoot(nullptr);
}

// The group owns the views from Insert on; the members keep plain pointers. Without a desktop, the
// status line and menu already made are freed on return, and Create destroys the program.
bool Program::InitProgram() {
  const Rect r = GetExtent();
  std::unique_ptr<View> status = InitStatusLine(r);
  std::unique_ptr<View> menu = InitMenuBar(r);
  std::unique_ptr<Desktop> desk = InitDesktop(r);
  if (!desk) return false;
  desktop_ = Insert(std::move(desk));
  if (status) statusLine_ = Insert(std::move(status));
  if (menu) menuBar_ = Insert(std::move(menu));
  Invalidate();
  return true;
}

std::unique_ptr<Desktop> Program::InitDesktop(Rect r) {
  // The lower edge is exclusive: on an 80 by 25 screen r becomes (0, 1, 80, 24), that is rows 1 to
  // 23, leaving rows 0 and 24 free.
  r.a.y += 1;
  r.b.y -= 1;
  return std::make_unique<Desktop>(r);
}

std::unique_ptr<View> Program::InitMenuBar(Rect) {
  return nullptr;
}

std::unique_ptr<View> Program::InitStatusLine(Rect) {
  return nullptr;
}

std::uint16_t Program::Run() {
  return Execute();
}

bool Program::Step() {
  Event event;
  GetEvent(event);
  if (event.what == evNothing) return false;
  HandleEvent(event);
  if (event.what != evNothing) EventError(event);
  return true;
}

void Program::ProcessEvents() {
  // An end command left from an earlier run would stop the loop before its first step.
  endState_ = 0;
  while (endState_ == 0 && Step()) {
  }
  if (needRepaint_) Redraw();
}

void Program::GetEvent(Event& event) {
  FetchEvent(event, idleTimeoutMs);
}

void Program::FetchEvent(Event& event, int timeoutMs) {
  if (CommandSetChanged()) {
    // Cleared before the broadcast, so that a view that changes the commands in answer causes
    // another broadcast next time.
    ClearCommandSetChanged();
    Message(this, evBroadcast, cmCommandSetChanged);
    Invalidate();
  }
  if (!pending_.empty()) {
    event = pending_.front();
    pending_.pop_front();
  } else {
    // With frameDeferMs at 50 and input waiting, a mark 20 ms after the last frame is left for
    // later; at 50 ms the screen is drawn although input still waits.
    if (needRepaint_ &&
        !(driver_.InputPending() && driver_.MonotonicMs() - lastFrameMs_ < frameDeferMs)) {
      Redraw();
    }
    if (!ReadInput(event, timeoutMs)) {
      event = Event{};
      Idle();
    }
  }
  if (event.what == evBroadcast && event.message.command == cmScreenResized) Resize();
  // The status line may change or clear the event before the caller sees it. A press counts only
  // when no other view is found first under the mouse.
  if (statusLine_) {
    if ((event.what & evKeyDown) || ((event.what & evMouseDown) && FirstThat([&](View* p) {
                                                                     return p->ContainsMouse(event);
                                                                   }) == statusLine_)) {
      statusLine_->HandleEvent(event);
    }
  }
}

bool Program::ReadInput(Event& event, int timeoutMs) {
  auto autoEvent = [&] {
    event = Event{};
    event.what = evMouseAuto;
    event.mouse.where = mouseWhere_;
    event.mouse.buttons = heldButtons_;
    nextAutoMs_ = driver_.MonotonicMs() + mouseAutoRepeatMs;
    return true;
  };
  // A due repeat is returned without asking the driver. Otherwise the wait is cut short: with a
  // timeout of 100 and a repeat due in 30 ms, the driver gets 30. A negative timeout is replaced
  // too.
  if (heldButtons_ != 0) {
    const std::int64_t left = nextAutoMs_ - driver_.MonotonicMs();
    if (left <= 0) return autoEvent();
    // Wait no longer than until the next auto-repeat event is due.
    if (timeoutMs < 0 || left < timeoutMs) timeoutMs = static_cast<int>(left);
  }
  if (!driver_.GetEvent(event, timeoutMs)) {
    return heldButtons_ != 0 && driver_.MonotonicMs() >= nextAutoMs_ && autoEvent();
  }
  if (event.what & (evMouseDown | evMouseUp | evMouseMove)) {
    // Only a press starts the first delay; autoEvent schedules each later repeat. Moves update the
    // position but leave the schedule alone.
    if (event.what == evMouseDown) nextAutoMs_ = driver_.MonotonicMs() + mouseAutoDelayMs;
    heldButtons_ = event.mouse.buttons;
    mouseWhere_ = event.mouse.where;
  }
  return true;
}

void Program::PutEvent(const Event& event) {
  pending_.push_back(event);
}

void Program::HandleEvent(Event& event) {
  if (event.what == evKeyDown) {
    const char c = AltKeyChar(event.keyDown.keyCode);
    if (c >= '1' && c <= '9' &&
        Message(desktop_, evBroadcast, cmSelectWindowNum, nullptr, c - '0') != nullptr) {
      ClearEvent(event);
    }
  }
  Group::HandleEvent(event);
  // The views had the event first, so a command that one of them cleared is not handled again
  // here.
  if (event.what != evCommand) return;
  switch (event.message.command) {
    case cmQuit:
      EndModal(cmQuit);
      ClearEvent(event);
      break;
    case cmTile:
      if (desktop_) desktop_->Tile(desktop_->GetExtent());
      ClearEvent(event);
      break;
    case cmCascade:
      if (desktop_) desktop_->Cascade(desktop_->GetExtent());
      ClearEvent(event);
      break;
    case cmDosShell:
      DosShell();
      ClearEvent(event);
      break;
    default:
      break;
  }
}

void Program::Idle() {
  if (statusLine_) {
    View* top = TopView();
    const std::uint16_t h = top ? top->GetHelpCtx() : hcNoContext;
    if (h != lastHelpCtx_) {
      lastHelpCtx_ = h;
      statusLine_->DrawView();
    }
  }
}

Window* Program::InsertWindow(std::unique_ptr<Window> window) {
  std::unique_ptr<Window> w = ValidView(std::move(window));
  if (!w || !desktop_ || !desktop_->Valid(cmReleasedFocus)) return nullptr;
  return desktop_->Insert(std::move(w));
}

std::uint16_t Program::RunDialog(std::unique_ptr<Dialog> dialog, void* data, std::size_t dataSize) {
  std::unique_ptr<Dialog> d = ValidView(std::move(dialog));
  // A record of another shape would be read and written past its end.
  if (!d || d->DataSize() != dataSize) return cmCancel;
  if (data) d->SetData(data);
  Group* host = desktop_ ? static_cast<Group*>(desktop_) : this;
  // ExecView gets the pointer itself and may leave it empty, so d is tested again afterwards.
  // After cmCancel the caller's record is not written.
  const std::uint16_t result = host->ExecView(d);
  if (d && result != cmCancel && data) d->GetData(data);
  return result;
}

void Program::OutOfMemory() {}

void Program::WriteShellMsg() {
  (void)dos::WriteStdout("Type exit to return...\n");
}

void Program::DosShell() {
  const std::string shell = dos::ShellProgram();
  driver_.Suspend();
  WriteShellMsg();
  const int failed = dos::Exec(shell, "");
  driver_.Resume();
  // The terminal may have changed size while the shell ran.
  Resize();
  // If a group is locked, Redraw returns at once; the mark then makes a later fetch repaint.
  Invalidate();
  Redraw();
  // A shell that could not be started would otherwise leave the user wondering.
  if (failed != 0) {
    const std::string text = "\x03Unable to start the command shell\r\x03" + shell;
    MessageBox(desktop_ ? *static_cast<Group*>(desktop_) : *this, text, mfError | mfOKButton);
  }
}

void Program::Flush() {
  if (needRepaint_) {
    Redraw();
    return;
  }
  if (AnyLocked()) return;
  PlaceCursor();
  driver_.Flush(screen_);
}

void Program::Redraw() {
  if (AnyLocked()) return;
  // Cleared before painting, so that an Invalidate made while drawing still counts. When a group
  // is locked, the return above keeps the mark for a later try.
  needRepaint_ = false;
  Paint();
  PlaceCursor();
  driver_.Flush(screen_);
  lastFrameMs_ = driver_.MonotonicMs();
}

void Program::Paint() {
  for (int y = 0; y < screen_.Rows(); ++y)
    for (int x = 0; x < screen_.Cols(); ++x) screen_.At(x, y) = Cell{};
  Draw();
}

void Program::PlaceCursor() {
  // The focused view at the end of the chain of current views.
  View* v = this;
  for (;;) {
    auto* g = dynamic_cast<Group*>(v);
    if (!g || !g->Current()) break;
    v = g->Current();
  }
  // All three states must be set together. When nothing is current, v is still the program and no
  // cursor is shown.
  const bool wanted = v != this && (v->State() & (sfFocused | sfCursorVis | sfVisible)) ==
                                       (sfFocused | sfCursorVis | sfVisible);
  Point where = v->MakeGlobal(v->cursor);
  bool shown = wanted && v->GetExtent().Contains(v->cursor);
  // The cursor stays hidden when the spot is outside an owner or under a view in front.
  for (View* child = v; shown && child->Owner(); child = child->Owner()) {
    // Each round checks one level further up. Views in front of child come before it in the list,
    // so the search stops at child.
    Group* g = child->Owner();
    const Point local = g->MakeLocal(where);
    if (!g->GetExtent().Contains(local)) shown = false;
    for (View* p : g->Subviews()) {
      if (p == child) break;
      if (p->GetState(sfVisible) && p->GetBounds().Contains(local)) shown = false;
    }
  }
  if (!shown) where = {0, 0};
  driver_.SetCursor(where, shown, shown && v->GetState(sfCursorIns));
}

void Program::Resize() {
  const Point s = driver_.Size();
  if (s.x <= 0 || s.y <= 0) return;
  if (s != size || screen_.Size() != s) {
    // The buffer is resized first, so that views drawing during the relayout find cells for their
    // new places.
    screen_.Resize(s.x, s.y);
    ChangeBounds(Rect(0, 0, s.x, s.y));
  }
  Invalidate();
}

void Program::ChangeBounds(const Rect& bounds) {
  Group::ChangeBounds(bounds);
  // Views that do not follow the screen (message boxes, menu boxes) are moved back onto it.
  for (View* p : std::vector<View*>(Subviews()))
    if (p != desktop_ && p != menuBar_ && p != statusLine_) KeepInOwner(p);
}

Rect Program::MenuArea() const {
  return desktop_ ? desktop_->GetBounds() : GetExtent();
}

Palette Program::GetPalette() const {
  return AppPalette();
}

}  // namespace tv
