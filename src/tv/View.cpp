#include "tv/View.h"

#include <climits>

#include "tv/Group.h"

namespace tv {

namespace {

// Asks the root of View's tree for a repaint.
void MarkScreen(const View& view) {
  // A view not yet in a rooted tree has nothing to repaint, so it may be changed freely before
  // insertion.
  if (ViewRoot* root = view.Root()) root->Invalidate();
}

// The lower bound is applied last and wins when the bounds cross: Range(5, 3, 1) gives 3.
int Range(int v, int lo, int hi) {
  if (v > hi) v = hi;
  if (v < lo) v = lo;
  return v;
}

// Puts View at P with size S, kept within the size limits and, as Mode says, within Limits.
void MoveGrow(View& view, Point p, Point s, const Rect& limits, Point minSize, Point maxSize,
              std::uint8_t mode) {
  // The size is settled first because the position limits below depend on it.
  s.x = Range(s.x, minSize.x, maxSize.x);
  s.y = Range(s.y, minSize.y, maxSize.y);
  // At least one column and one row stay inside the limits.
  p.x = Range(p.x, limits.a.x - s.x + 1, limits.b.x - 1);
  // For rows 0 to 25 and a height of 10, y may run from -9 to 24.
  p.y = Range(p.y, limits.a.y - s.y + 1, limits.b.y - 1);
  if (mode & dmLimitLoX) p.x = std::max(p.x, limits.a.x);
  if (mode & dmLimitLoY) p.y = std::max(p.y, limits.a.y);
  // The high edges are applied last, so they win for a view larger than the limits: a width of 100
  // within 0 to 80 ends at x = -20.
  if (mode & dmLimitHiX) p.x = std::min(p.x, limits.b.x - s.x);
  if (mode & dmLimitHiY) p.y = std::min(p.y, limits.b.y - s.y);
  view.Locate(Rect(p, p + s));
}

}  // namespace

View::View(const Rect& bounds) {
  SetBounds(bounds);
}

View::~View() {
  // The root must not keep a pointer to a dead view. This comes before the removal because Root()
  // needs the owner chain.
  if (ViewRoot* root = Root(); root && root->ModalView() == this) root->SetModalView(nullptr);
  // Remove hands back ownership; release drops it, since this object is already being destroyed
  // and must not be deleted again.
  if (owner_) owner_->Remove(this).release();
}

// --- Geometry -----------------------------------------------------------------------------

Rect View::GetBounds() const {
  return Rect(origin, origin + size);
}

Rect View::GetExtent() const {
  return Rect(0, 0, size.x, size.y);
}

Point View::MakeGlobal(Point local) const {
  // A view at (2,1) in a window at (10,5) under a root at (0,0) maps local (3,0) to (15,6).
  for (const View* v = this; v; v = v->owner_) local = local + v->origin;
  return local;
}

Point View::MakeLocal(Point global) const {
  for (const View* v = this; v; v = v->owner_) global = global - v->origin;
  return global;
}

bool View::MouseInView(Point mouse) const {
  return GetExtent().Contains(MakeLocal(mouse));
}

bool View::ContainsMouse(const Event& event) const {
  return (state_ & sfVisible) && MouseInView(event.mouse.where);
}

void View::SetBounds(const Rect& bounds) {
  origin = bounds.a;
  size = bounds.b - bounds.a;
}

void View::ChangeBounds(const Rect& bounds) {
  SetBounds(bounds);
  MarkScreen(*this);
}

void View::CalcBounds(Rect& bounds, Point delta) {
  bounds = GetBounds();
  // Moves one edge by the owner's growth, or scales it. Adding half the old size rounds a
  // non-negative edge to the nearest column: from 80 to 100 columns, edge 42 becomes (4200 + 40) /
  // 80 = 53. The s != d test keeps an old size of zero from becoming a divisor.
  auto grow = [this](int& edge, int s, int d) {
    if (growMode & gfGrowRel) {
      // Scales with the owner_: S is its new size, S - D the old one.
      if (s != d) edge = (edge * s + ((s - d) >> 1)) / (s - d);
    } else {
      edge += d;
    }
  };
  if (owner_) {
    if (growMode & gfGrowLoX) grow(bounds.a.x, owner_->size.x, delta.x);
    if (growMode & gfGrowHiX) grow(bounds.b.x, owner_->size.x, delta.x);
    if (growMode & gfGrowLoY) grow(bounds.a.y, owner_->size.y, delta.y);
    if (growMode & gfGrowHiY) grow(bounds.b.y, owner_->size.y, delta.y);
  }
  Point minSize, maxSize;
  SizeLimits(minSize, maxSize);
  // Limits are met by moving the right and bottom edges; the top-left corner stays where growing
  // put it.
  bounds.b.x = bounds.a.x + Range(bounds.Width(), minSize.x, maxSize.x);
  bounds.b.y = bounds.a.y + Range(bounds.Height(), minSize.y, maxSize.y);
}

void View::SizeLimits(Point& min, Point& max) {
  min = {0, 0};
  max = owner_ ? owner_->size : Point{INT_MAX, INT_MAX};
}

void View::Locate(Rect bounds) {
  Point minSize, maxSize;
  SizeLimits(minSize, maxSize);
  bounds.b.x = bounds.a.x + Range(bounds.Width(), minSize.x, maxSize.x);
  bounds.b.y = bounds.a.y + Range(bounds.Height(), minSize.y, maxSize.y);
  // Unchanged bounds skip the virtual ChangeBounds, and with it any relayout and repaint.
  if (bounds != GetBounds()) ChangeBounds(bounds);
}

void View::GrowTo(int x, int y) {
  Locate(Rect(origin.x, origin.y, origin.x + x, origin.y + y));
}

void View::DragView(Event& event, std::uint8_t mode, Rect limits, Point minSize, Point maxSize) {
  // While this flag is set GetHelpCtx reports hcDragging, which a status line can use to offer
  // other items. Every way out of the loops below reaches the call that clears it.
  SetState(sfDragging, true);
  if (event.what == evMouseDown) {
    if (mode & dmDragMove) {
      // Keeps the grip: the point of the view under the pointer stays under it.
      Point grip = origin - event.mouse.where;
      do {
        MoveGrow(*this, event.mouse.where + grip, size, limits, minSize, maxSize, mode);
      } while (MouseEvent(event, evMouseMove));
    } else if (mode & dmDragGrow) {
      // The grip is the constant difference between size and pointer: size (20,10) pressed at
      // (30,12) gives (-10,-2), so a pointer at (35,12) makes the width 25. The loop runs once for
      // the press and once per move; the release itself changes nothing.
      Point grip = size - event.mouse.where;
      do {
        MoveGrow(*this, origin, event.mouse.where + grip, limits, minSize, maxSize, mode);
      } while (MouseEvent(event, evMouseMove));
    }
  } else {
    // Kept for Esc, since each key press moves the real view at once.
    const Rect saved = GetBounds();
    for (;;) {
      GetEvent(event);
      if (event.what == evCommand) {
        // A command (a status line key, the end of the program) ends the drag where it is
        // and is handled next, instead of being lost.
        PutEvent(event);
        // The posted copy comes back later; clearing this one keeps the caller from handling the
        // command twice.
        ClearEvent(event);
        break;
      }
      if (event.what != evKeyDown) continue;
      const std::uint16_t key = event.keyDown.keyCode;
      if (key == kbEnter) break;
      if (key == kbEsc) {
        Locate(saved);
        break;
      }
      // Shift makes the arrows resize; a view that cannot move resizes without it.
      const bool shift = (event.keyDown.controlKeyState & kbShift) != 0;
      // At most one of grow and move is true. A view that may only move does neither while Shift
      // is held, so its arrow keys then have no effect.
      const bool grow = (mode & dmDragGrow) && (shift || !(mode & dmDragMove));
      const bool move = (mode & dmDragMove) && !shift;
      Point p = origin;
      Point s = size;
      auto step = [&](int dx, int dy) {
        if (grow) {
          s.x += dx;
          s.y += dy;
        } else if (move) {
          p.x += dx;
          p.y += dy;
        }
      };
      switch (key) {
        case kbLeft:
          step(-1, 0);
          break;
        case kbRight:
          step(1, 0);
          break;
        case kbUp:
          step(0, -1);
          break;
        case kbDown:
          step(0, 1);
          break;
        case kbCtrlLeft:
          step(-8, 0);
          break;
        case kbCtrlRight:
          step(8, 0);
          break;
        case kbHome:
          if (move) p.x = limits.a.x;
          break;
        case kbEnd:
          if (move) p.x = limits.b.x - s.x;
          break;
        case kbPgUp:
          if (move) p.y = limits.a.y;
          break;
        case kbPgDn:
          if (move) p.y = limits.b.y - s.y;
          break;
        default:
          break;
      }
      // The limits are enforced here and not in the key cases, so a step past an edge is simply
      // pulled back.
      MoveGrow(*this, p, s, limits, minSize, maxSize, mode);
    }
  }
  SetState(sfDragging, false);
}

// --- Drawing ------------------------------------------------------------------------------

void View::Draw() {
  DrawBuffer b;
  b.MoveChar(0, ' ', static_cast<std::uint8_t>(GetColor(1)), size.x);
  WriteLine(0, 0, size.x, size.y, b);
}

void View::DrawView() {
  // A view that cannot be seen needs no repaint; showing it later marks the screen through
  // SetState.
  if (Exposed()) MarkScreen(*this);
}

bool View::Exposed() const {
  // The answer is worked out from the chain itself and does not rely on the sfExposed flag.
  const View* v = this;
  for (; v->owner_; v = v->owner_)
    if (!(v->state_ & sfVisible)) return false;
  return (v->state_ & sfVisible) && v->root_;
}

const View* View::TopOfChain() const {
  const View* v = this;
  while (v->owner_) v = v->owner_;
  return v;
}

ViewRoot* View::Root() const {
  return TopOfChain()->root_;
}

Rect View::ScreenClip() const {
  Rect clip = GetExtent();
  const View* v = this;
  for (;;) {
    if (!(v->state_ & sfVisible)) return {};
    // The rectangle is in v's coordinates here, so it is cut to v before being moved into the
    // owner's. A view 10 columns wide at x = 75 in an owner of 80 goes from 0..10 to 75..85 and is
    // then cut to 75..80.
    clip.Intersect(v->GetExtent());
    if (!v->owner_) break;
    clip.Move(v->origin.x, v->origin.y);
    v = v->owner_;
  }
  if (!v->root_) return {};
  const ScreenBuffer& screen = v->root_->Screen();
  clip.Intersect(Rect(0, 0, screen.Cols(), screen.Rows()));
  return clip;
}

void View::WriteBuf(int x, int y, int w, int h, const Cell* buf) {
  const Rect clip = ScreenClip();
  // ScreenClip is empty when there is no root, so past this test Root() is not null.
  if (clip.Empty() || !buf) return;
  ScreenBuffer& screen = Root()->Screen();
  const Point g = MakeGlobal({x, y});
  for (int row = 0; row < h; ++row) {
    for (int col = 0; col < w; ++col) {
      const Point p{g.x + col, g.y + row};
      // The index uses the full width w, clipped or not, so cells cut off at the left do not shift
      // the rest.
      if (clip.Contains(p)) screen.At(p.x, p.y) = buf[row * w + col];
    }
  }
}

void View::WriteBuf(int x, int y, int w, int h, const DrawBuffer& buf) {
  // A draw buffer holds one row; more rows than that would read past it.
  WriteBuf(x, y, std::min(w, MaxViewWidth), std::min(h, 1), buf.Data());
}

void View::WriteLine(int x, int y, int w, int h, const DrawBuffer& buf) {
  // Every row is written from the same single-row buffer, so only the width has to be capped.
  w = std::min(w, MaxViewWidth);
  for (int row = 0; row < h; ++row) WriteBuf(x, y + row, w, 1, buf.Data());
}

void View::WriteChar(int x, int y, std::uint8_t ch, std::uint8_t color, int count) {
  if (count <= 0) return;
  DrawBuffer b;
  // Here the colour is a palette index and is mapped; the cells given to WriteLine and WriteBuf
  // already hold final attributes.
  b.MoveChar(0, ch, MapColor(color), count);
  WriteLine(x, y, count, 1, b);
}

void View::WriteStr(int x, int y, std::string_view str, std::uint8_t color) {
  DrawBuffer b;
  const int n = b.MoveStr(0, str, MapColor(color));
  WriteLine(x, y, n, 1, b);
}

void View::DrawShadow() {
  // The clip is the owner's, because the shadow lies outside the view's own extent.
  const Rect clip = owner_ ? owner_->ScreenClip() : Rect();
  if (clip.Empty()) return;
  ScreenBuffer& screen = Root()->Screen();
  const Point g = MakeGlobal({0, 0});
  auto shade = [&](int x, int y) {
    // Only the attribute changes, so the characters behind stay readable.
    if (clip.Contains({x, y})) screen.At(x, y).attr = ShadowAttr;
  };
  // The two strips meet without overlapping: a 10 x 4 view at (0,0) shades columns 10 and 11 on
  // rows 1 to 4, then columns 2 to 9 on row 4.
  for (int y = g.y + 1; y <= g.y + size.y; ++y) {
    shade(g.x + size.x, y);
    shade(g.x + size.x + 1, y);
  }
  for (int x = g.x + 2; x < g.x + size.x; ++x) shade(x, g.y + size.y);
}

Palette View::GetPalette() const {
  return {};
}

std::uint16_t View::GetColor(std::uint16_t color) const {
  std::uint16_t result = MapColor(static_cast<std::uint8_t>(color & 0xFF));
  // A zero high byte means there is no second colour; mapping it would give ErrorAttr for index 0
  // in the first non-empty palette.
  if (color >> 8)
    result |= static_cast<std::uint16_t>(MapColor(static_cast<std::uint8_t>(color >> 8)) << 8);
  return result;
}

std::uint8_t View::MapColor(std::uint8_t index) const {
  for (const View* v = this; v; v = v->owner_) {
    // Each palette turns the index into one for the next palette up the chain, and the last value
    // is the attribute. Entries count from 1: index 2 in a palette holding 3, 4 becomes 4 for the
    // owner.
    const Palette p = v->GetPalette();
    if (p.empty()) continue;
    if (index == 0 || index > p.size()) return ErrorAttr;
    index = static_cast<std::uint8_t>(p[index - 1]);
  }
  return index;
}

void View::SetCursor(int x, int y) {
  cursor = {x, y};
  // Moving the cursor of an unfocused view shows nothing, so no repaint is asked for.
  if (state_ & sfFocused) MarkScreen(*this);
}

void View::ShowCursor() {
  SetState(sfCursorVis, true);
}
void View::BlockCursor() {
  SetState(sfCursorIns, true);
}

// --- State --------------------------------------------------------------------------------

void View::SetState(std::uint16_t flag, bool enable) {
  if (enable)
    state_ |= flag;
  else
    state_ &= static_cast<std::uint16_t>(~flag);
  // The flag itself is already changed at this point, so the calls below see the new state; only
  // these consequences need an owner.
  if (!owner_) return;
  // Compares the whole argument, so several flags passed together are set but trigger none of
  // these cases. Change flags with consequences one at a time.
  switch (flag) {
    case sfVisible:
      if (owner_->state_ & sfExposed) SetState(sfExposed, enable);
      // DrawView would not do here: a view just hidden is no longer exposed, yet the area it
      // covered must be repainted.
      MarkScreen(*this);
      if (options_ & ofSelectable) owner_->ResetCurrent();
      break;
    case sfCursorVis:
    case sfCursorIns:
    case sfShadow:
      MarkScreen(*this);
      break;
    case sfFocused:
      MarkScreen(*this);
      Message(owner_, evBroadcast, enable ? cmReceivedFocus : cmReleasedFocus, this);
      break;
    default:
      break;
  }
}

void View::SetOptions(std::uint16_t flags, bool enable) {
  const std::uint16_t old = options_;
  if (enable)
    options_ |= flags;
  else
    options_ &= static_cast<std::uint16_t>(~flags);
  // Acts only on the change from selectable to not selectable, so clearing the flag again does not
  // disturb the owner.
  if ((old & ofSelectable) && !(options_ & ofSelectable) && owner_ && owner_->current_ == this)
    owner_->ResetCurrent();
}

void View::Show() {
  if (!(state_ & sfVisible)) SetState(sfVisible, true);
}

void View::Hide() {
  if (state_ & sfVisible) SetState(sfVisible, false);
}

void View::Select() {
  if (!(options_ & ofSelectable)) return;
  // For these views the selection follows from the reordering: PutInFrontOf ends by letting the
  // group reset its current view.
  if (options_ & ofTopSelect)
    MakeFirst();
  else if (owner_)
    owner_->SetCurrent(this, SelectMode::Normal);
}

bool View::Focus() {
  if (state_ & (sfSelected | sfModal)) return true;
  if (!owner_) return true;
  // Owners are focused first, from the top down. If the current view at this level then refuses,
  // the owners stay focused although the result is false.
  if (!owner_->Focus()) return false;
  View* cur = owner_->current_;
  if (cur && (cur->options_ & ofValidate) && !cur->Valid(cmReleasedFocus)) return false;
  Select();
  return true;
}

void View::PutInFrontOf(View* target) {
  if (!owner_ || target == this || (target && target->owner_ != owner_)) return;
  Group* g = owner_;
  const int at = g->IndexOf(this);
  const int to = target ? g->IndexOf(target) : static_cast<int>(g->subviews_.size());
  // Also covers a null target for the backmost view: with three views, at is 2 and to is 3.
  if (to == at + 1) return;  // already right in front of it
  g->UnlinkView(this);
  // Looked up again because unlinking shifts the list: in A, B, C, moving A in front of C finds C
  // at 1, giving B, A, C.
  const int index = target ? g->IndexOf(target) : static_cast<int>(g->subviews_.size());
  g->subviews_.insert(g->subviews_.begin() + index, this);
  // Walks over the subviews may be in progress. An insertion below their next index shifts the
  // views they have yet to visit, so the index moves along and none is visited twice.
  for (Group::Walk* w = g->walks_; w; w = w->outer)
    if (static_cast<std::size_t>(index) < w->next) ++w->next;
  if (state_ & sfVisible) MarkScreen(*this);
  if (options_ & ofSelectable) g->ResetCurrent();
}

void View::MakeFirst() {
  if (owner_) PutInFrontOf(owner_->First());
}

// --- Events -------------------------------------------------------------------------------

void View::HandleEvent(Event& event) {
  if (event.what == evMouseDown && !(state_ & (sfSelected | sfDisabled)) &&
      (options_ & ofSelectable)) {
    // A refused focus swallows the click even with ofFirstClick, so a view that could not be
    // selected does not act on it.
    if (!Focus() || !(options_ & ofFirstClick)) ClearEvent(event);
  }
}

void View::ClearEvent(Event& event) {
  event.what = evNothing;
  event.message.infoPtr = this;
}

void View::GetEvent(Event& event) {
  // Goes through the owner's virtual GetEvent, so each group on the way may step in; PollEvent
  // asks the root directly.
  if (owner_)
    owner_->GetEvent(event);
  else if (root_)
    root_->NextEvent(event);
  else
    event = Event{};
}

void View::PollEvent(Event& event) {
  if (ViewRoot* root = Root())
    root->PollEvent(event);
  else
    event = Event{};
}

void View::PutEvent(const Event& event) {
  if (owner_)
    owner_->PutEvent(event);
  else if (root_)
    root_->PostEvent(event);
}

bool View::MouseEvent(Event& event, std::uint16_t mask) {
  do {
    GetEvent(event);
  } while (!(event.what & (mask | evMouseUp)));
  return event.what != evMouseUp;
}

bool View::EventAvail() {
  Event event;
  PollEvent(event);
  if (event.what == evNothing) return false;
  // Put it back in front of any other posted event, so the order of events is kept.
  if (ViewRoot* root = Root()) root->UngetEvent(event);
  return true;
}

std::uint16_t View::Execute() {
  return cmCancel;
}

void View::EndModal(std::uint16_t command) {
  View* top = TopView();
  // The test against this stops endless recursion when the modal view itself has no EndModal of
  // its own.
  if (top && top != this) top->EndModal(command);
}

bool View::Valid(std::uint16_t) {
  return true;
}

std::uint16_t View::GetHelpCtx() {
  return (state_ & sfDragging) ? hcDragging : helpCtx;
}

std::size_t View::DataSize() {
  return 0;
}
void View::GetData(void*) {}
void View::SetData(const void*) {}

View* View::TopView() const {
  const View* top = TopOfChain();
  if (!top->root_) return nullptr;
  View* modal = top->root_->ModalView();
  return modal ? modal : const_cast<View*>(top);
}

// --- Commands -----------------------------------------------------------------------------

bool View::CommandEnabled(std::uint16_t command) const {
  const ViewRoot* root = Root();
  return !root || root->IsCommandEnabled(command);
}

void View::EnableCommand(std::uint16_t command) {
  EnableCommands(CommandSet{command});
}

void View::DisableCommand(std::uint16_t command) {
  DisableCommands(CommandSet{command});
}

void View::EnableCommands(const CommandSet& commands) {
  // ChangeCommands is given the complete new set, not the difference, so it is built from the
  // commands enabled now.
  if (ViewRoot* root = Root()) root->ChangeCommands(root->EnabledCommands() + commands);
}

void View::DisableCommands(const CommandSet& commands) {
  if (ViewRoot* root = Root()) root->ChangeCommands(root->EnabledCommands() - commands);
}

CommandSet View::GetCommands() const {
  const ViewRoot* root = Root();
  return root ? root->EnabledCommands() : CommandSet::All();
}

void View::SetCommands(const CommandSet& commands) {
  if (ViewRoot* root = Root()) root->ChangeCommands(commands);
}

// --- Free functions -----------------------------------------------------------------------

void* Message(View* receiver, std::uint16_t what, std::uint16_t command, void* infoPtr,
              std::int32_t infoLong) {
  if (!receiver) return nullptr;
  Event event;
  event.what = what;
  event.message.command = command;
  event.message.infoPtr = infoPtr;
  event.message.infoLong = infoLong;
  // Calls the handler directly, so neither eventMask nor the routing of a group decides whether
  // the receiver sees the event.
  receiver->HandleEvent(event);
  return event.what == evNothing ? event.message.infoPtr : nullptr;
}

void Destroy(View* view) {
  if (!view) return;
  // Tested before the owner, so a modal view inside a group is asked to end its run instead of
  // being deleted under it.
  if (view->GetState(sfModal)) {
    // Whoever runs it owns it and takes it back when the run ends.
    view->EndModal(cmCancel);
  } else if (Group* owner = view->Owner()) {
    owner->Delete(view);
  } else {
    delete view;
  }
}

}  // namespace tv
