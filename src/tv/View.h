#pragma once
// The view: a rectangle of the screen that draws itself and handles events. Views live in
// groups (Group.h); the view at the top of a tree is its root (ViewRoot.h): the program, or an
// OffscreenRoot for a control tested on its own. A view reaches the root only through its
// owner chain.
//
// Drawing: Draw writes the view's own rectangle through WriteBuf, WriteLine, WriteChar and
// WriteStr, in local coordinates, clipped to the view's extent and its owners' extents, into
// the root's screen buffer. Views never draw on their own initiative: DrawView asks the root to
// repaint, and the root repaints the whole visible view tree back to front (painter's order,
// shadows included) before it next waits for input. So a view calls DrawView after any change
// that shows.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <type_traits>

#include "objects/Collection.h"
#include "terminal/Event.h"
#include "terminal/Rect.h"
#include "tv/CommandSet.h"
#include "tv/DrawBuffer.h"
#include "tv/Palette.h"
#include "tv/ViewRoot.h"

#include "tv/Layers.h"

namespace objects {
class Stream;
}  // namespace objects

namespace tv {

class Group;

// State flags (View::state).
enum : std::uint16_t {
  sfVisible = 0x0001,
  sfCursorVis = 0x0002,
  sfCursorIns = 0x0004,
  sfShadow = 0x0008,
  sfActive = 0x0010,
  sfSelected = 0x0020,
  sfFocused = 0x0040,
  sfDragging = 0x0080,
  sfDisabled = 0x0100,
  sfModal = 0x0200,
  sfDefault = 0x0400,
  sfExposed = 0x0800,
};

// Options (View::options).
enum : std::uint16_t {
  ofSelectable = 0x0001,
  ofTopSelect = 0x0002,
  ofFirstClick = 0x0004,
  ofFramed = 0x0008,
  ofPreProcess = 0x0010,
  ofPostProcess = 0x0020,
  ofBuffered = 0x0040,
  ofTileable = 0x0080,
  ofCenterX = 0x0100,
  ofCenterY = 0x0200,
  ofCentered = 0x0300,
  ofValidate = 0x0400,
  ofVersion20 = 0x1000,
};

// Grow modes (View::growMode): which edges follow the owner's bottom-right corner when the
// owner changes size; gfGrowRel scales the position with the owner's size instead.
enum : std::uint8_t {
  gfGrowLoX = 0x01,
  gfGrowLoY = 0x02,
  gfGrowHiX = 0x04,
  gfGrowHiY = 0x08,
  gfGrowAll = 0x0F,
  gfGrowRel = 0x10,
};

// Drag modes (View::dragMode and DragView): what a drag may do and which limit edges the view
// may not cross.
enum : std::uint8_t {
  dmDragMove = 0x01,
  dmDragGrow = 0x02,
  dmLimitLoX = 0x10,
  dmLimitLoY = 0x20,
  dmLimitHiX = 0x40,
  dmLimitHiY = 0x80,
  dmLimitAll = 0xF0,
};

// Help contexts.
inline constexpr std::uint16_t hcNoContext = 0;
inline constexpr std::uint16_t hcDragging = 1;

// Event classes that go to the focused chain and those that go to the view under the mouse.
inline constexpr std::uint16_t FocusedEvents = evKeyboard | evCommand;
inline constexpr std::uint16_t PositionalEvents = evMouse;

class View : public Object {
 public:
  explicit View(const Rect& bounds);
  // Removes the view from its owner first.
  ~View() override;
  View(const View&) = delete;
  View& operator=(const View&) = delete;

  // --- Geometry ---------------------------------------------------------------------------
  [[nodiscard]] Rect GetBounds() const;  // in the owner's coordinates
  [[nodiscard]] Rect GetExtent() const;  // (0, 0) to size
  // Converts between local and screen coordinates.
  [[nodiscard]] Point MakeGlobal(Point local) const;
  [[nodiscard]] Point MakeLocal(Point global) const;
  // True when the screen point Mouse lies in the view's extent.
  [[nodiscard]] bool MouseInView(Point mouse) const;
  // True when the view is visible and the screen point lies in it.
  [[nodiscard]] bool ContainsMouse(const Event& event) const;

  // Sets the bounds without redrawing or telling anyone.
  void SetBounds(const Rect& bounds);
  // Sets the bounds and redraws; groups relayout their subviews by their grow modes.
  virtual void ChangeBounds(const Rect& bounds);
  // Computes the view's new bounds after its owner's size changed by Delta (the owner already
  // has its new size), following growMode and SizeLimits.
  virtual void CalcBounds(Rect& bounds, Point delta);
  // The smallest and largest size the view may have; by default 0 x 0 to the owner's size.
  virtual void SizeLimits(Point& min, Point& max);
  // Moves and resizes to Bounds, kept within SizeLimits; redraws when anything changed.
  void Locate(Rect bounds);
  void GrowTo(int x, int y);

  // Moves or resizes the view by the mouse (Event is the mouse-down that starts it) or by the
  // keyboard (any other event): arrows move, Shift+arrows resize, Ctrl+Left/Right move by
  // eight, Home/End/PgUp/PgDn move to the limit edges, Enter keeps the new place and Esc
  // restores the old one; a command event (a status line key, say) ends it where it is and is
  // posted again. Mode holds dmDragMove and/or dmDragGrow and the dmLimit flags; Limits is in
  // the owner's coordinates.
  void DragView(Event& event, std::uint8_t mode, Rect limits, Point minSize, Point maxSize);

  // --- Drawing ----------------------------------------------------------------------------
  // Writes the whole extent. The default fills it with blanks in colour 1.
  virtual void Draw();
  // Marks the view for repainting (nothing happens while it is not exposed).
  void DrawView();
  // True when the view is visible on the screen: it and all its owners are visible and the
  // chain reaches a root.
  [[nodiscard]] bool Exposed() const;

  // Writes a W x H block of cells at X, Y; Buf holds W cells per row. A draw buffer holds one
  // row, so its form writes at most one.
  void WriteBuf(int x, int y, int w, int h, const Cell* buf);
  void WriteBuf(int x, int y, int w, int h, const DrawBuffer& buf);
  // Writes the first W cells of Buf on each of H rows from X, Y.
  void WriteLine(int x, int y, int w, int h, const DrawBuffer& buf);
  // Writes Count copies of Ch in colour Color (an index of the view's palette).
  void WriteChar(int x, int y, std::uint8_t ch, std::uint8_t color, int count);
  // Writes Str in colour Color (an index of the view's palette).
  void WriteStr(int x, int y, std::string_view str, std::uint8_t color);

  // The view's palette; empty passes indices to the owner unchanged.
  [[nodiscard]] virtual Palette GetPalette() const;
  // Maps the palette index in each byte of Color (low byte, and high byte when not 0) through
  // the owner chain to attributes.
  [[nodiscard]] std::uint16_t GetColor(std::uint16_t color) const;
  [[nodiscard]] std::uint8_t MapColor(std::uint8_t index) const;

  // The cursor, in local coordinates; shown while the view is focused and sfCursorVis is set.
  void SetCursor(int x, int y);
  void ShowCursor();
  void BlockCursor();  // block (insert mode)

  // --- State ------------------------------------------------------------------------------
  // Sets or clears state flags and does what follows from them: visibility redraws and lets
  // the owner pick a new current view, sfFocused broadcasts cmReceivedFocus or cmReleasedFocus
  // to the owner, groups pass sfActive, sfDragging, sfFocused and sfExposed to their subviews.
  virtual void SetState(std::uint16_t flag, bool enable);
  [[nodiscard]] bool GetState(std::uint16_t flags) const { return (state_ & flags) == flags; }
  [[nodiscard]] std::uint16_t State() const { return state_; }
  // Sets or clears option flags. A view that stops being selectable while it is its owner's
  // current view makes the owner pick another one.
  void SetOptions(std::uint16_t flags, bool enable);
  [[nodiscard]] std::uint16_t Options() const { return options_; }
  // The group the view is in, or null; only Group's insertion and removal change it.
  [[nodiscard]] Group* Owner() const { return owner_; }
  void Show();
  void Hide();
  // Makes the view the current view of its owner (selectable views only); ofTopSelect views
  // also come to the front.
  void Select();
  // Selects the view and its owners up the chain, asking the current views to give up the
  // focus (Valid(cmReleasedFocus)). False when one refused.
  bool Focus();
  // Moves the view in front of Target in its owner's Z order; null puts it at the back.
  void PutInFrontOf(View* target);
  void MakeFirst();

  // --- Events -----------------------------------------------------------------------------
  // Handles Event and clears it when it was used. The default selects a selectable view on a
  // mouse click (and swallows the click unless ofFirstClick is set).
  virtual void HandleEvent(Event& event);
  // Marks Event as handled: what := evNothing, infoPtr := this.
  void ClearEvent(Event& event);
  // Event fetching and posting, passed up the owner chain to the root (a view outside any tree
  // gets evNothing, and what it posts is lost).
  virtual void GetEvent(Event& event);
  virtual void PutEvent(const Event& event);
  // The root's next event without waiting for input (ViewRoot::PollEvent); evNothing outside
  // a tree. For a loop that does work between polls.
  void PollEvent(Event& event);
  // Fetches events until one of the classes in Mask (or a mouse-up) arrives. True when it is
  // not the mouse-up.
  bool MouseEvent(Event& event, std::uint16_t mask);
  // True when an event is waiting, without waiting for input (it is taken and put back).
  bool EventAvail();

  // Runs the view modally; the default returns cmCancel at once. Groups run an event loop
  // until EndModal.
  virtual std::uint16_t Execute();
  // Ends the innermost modal loop with Command.
  virtual void EndModal(std::uint16_t command);
  // Whether the view agrees to Command (cmValid: it was built completely; cmQuit, cmClose,
  // cmOK...: it may end). The default agrees.
  [[nodiscard]] virtual bool Valid(std::uint16_t command);
  // The help context; hcDragging while the view is being dragged.
  [[nodiscard]] virtual std::uint16_t GetHelpCtx();

  // The data record of a dialog control: its size in bytes, and copying the view's value to
  // and from Rec. The defaults have no data.
  [[nodiscard]] virtual std::size_t DataSize();
  virtual void GetData(void* rec);
  virtual void SetData(const void* rec);

  // The innermost view being executed modally in the view's tree (the tree's top view when
  // none is); null outside a tree with a root.
  [[nodiscard]] View* TopView() const;
  // The root of the view's tree, found through the owner chain; null when the chain ends in a
  // view that is no root.
  [[nodiscard]] ViewRoot* Root() const;

  // --- Commands ---------------------------------------------------------------------------
  // The command set of the view's root (ViewRoot). Commands from 256 up are always enabled;
  // outside a tree with a root every command counts as enabled and changes are ignored.
  [[nodiscard]] bool CommandEnabled(std::uint16_t command) const;
  void EnableCommand(std::uint16_t command);
  void DisableCommand(std::uint16_t command);
  void EnableCommands(const CommandSet& commands);
  void DisableCommands(const CommandSet& commands);
  [[nodiscard]] CommandSet GetCommands() const;
  void SetCommands(const CommandSet& commands);

  // --- Typed data records -----------------------------------------------------------------
  // Loads or stores the view's data record (see DataSize) from or into Rec, a plain struct
  // whose layout follows the view's controls. False, and nothing copied, when the size of T
  // is not the view's data size.
  template <class T>
  [[nodiscard]] bool SetRecord(const T& rec) {
    static_assert(std::is_trivially_copyable_v<T>, "a data record is copied byte by byte");
    if (sizeof(T) != DataSize()) return false;
    SetData(&rec);
    return true;
  }
  template <class T>
  [[nodiscard]] bool GetRecord(T& rec) {
    static_assert(std::is_trivially_copyable_v<T>, "a data record is copied byte by byte");
    if (sizeof(T) != DataSize()) return false;
    GetData(&rec);
    return true;
  }

  // --- Streams (ViewStream.cpp) -----------------------------------------------------------
  // Writes the view's fields: origin, size and cursor (16-bit each), grow and drag mode
  // (8-bit), help context, state, options and event mask (16-bit). The state flags that only
  // describe a view's place in a live tree (active, selected, focused, dragging, modal,
  // exposed) are left out.
  void Store(Stream& s) const;
  // Reads the fields Store wrote into this view, which must have no owner. Only the state
  // flags a view can start with are taken (visible, cursor, shadow, disabled). False when the
  // stream failed or a coordinate is out of range (see MaxStreamCoord).
  [[nodiscard]] bool LoadFields(Stream& s);
  // Stored coordinates lie within -MaxStreamCoord..MaxStreamCoord, sizes within
  // 0..MaxStreamCoord.
  static constexpr int MaxStreamCoord = MaxViewWidth;

  // --- Fields -----------------------------------------------------------------------------
  Point origin;  // in the owner's coordinates
  Point size;
  Point cursor;
  std::uint8_t growMode = 0;
  std::uint8_t dragMode = dmLimitLoY;
  std::uint16_t helpCtx = hcNoContext;
  std::uint16_t eventMask = evMouseDown | evKeyDown | evCommand;

 protected:
  // Makes the view the top of a tree whose root is Root (the view must have no owner); null
  // makes it an ordinary view again. A root calls this for its own view.
  void SetRoot(ViewRoot* root) { root_ = root; }

 private:
  friend class Group;
  // Draws the shadow of the view over what is behind it (called by the owner while painting).
  void DrawShadow();
  // The screen rectangle the view may write into; empty when it is not exposed.
  [[nodiscard]] Rect ScreenClip() const;
  // The view at the end of the owner chain.
  [[nodiscard]] const View* TopOfChain() const;

  Group* owner_ = nullptr;
  ViewRoot* root_ = nullptr;
  std::uint16_t state_ = sfVisible;
  std::uint16_t options_ = 0;
};

// Sends a direct message to Receiver: an event of class What with Command and the infos is
// handed to its HandleEvent. Returns the infoPtr of the event when the receiver cleared it (a
// view that clears an event sets infoPtr to itself), else null. Null Receiver gives null.
void* Message(View* receiver, std::uint16_t what, std::uint16_t command, void* infoPtr = nullptr,
              std::int32_t infoLong = 0);

// Removes View from its owner and destroys it (null is ignored). Use this, not delete, for a
// view inside a group: the view leaves while its own SetState still runs. A view that is being
// run modally is not destroyed: its run ends with cmCancel, and whoever runs it keeps it.
void Destroy(View* view);

}  // namespace tv
