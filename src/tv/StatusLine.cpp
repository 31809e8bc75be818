/*
 * Turns keys and clicks into commands through a row of items chosen by the current help context.
 * ItemsFor picks the chain and LayOut gives each shown item its columns; Draw and ItemAt both go
 * through LayOut, so a click lands on the item drawn there. HandleEvent rewrites the caller's
 * event into evCommand in place instead of posting a new one. Chains are owned link by link, and
 * selected_ is set only while a mouse press is being followed.
 */
#include "tv/StatusLine.h"

#include "terminal/Event.h"
#include "tv/Menu.h"
#include "tv/MenuColors.h"

namespace tv {

namespace {

constexpr std::uint8_t VerticalLine = 0xB3;

}  // namespace

StatusItem::~StatusItem() {
  dos::DisposeStr(text);
  // Frees the followers in a loop: the move detaches rest->next before the old node is deleted, so
  // the nodes die one at a time. Default destruction would recurse once per item.
  std::unique_ptr<StatusItem> rest = std::move(next);
  while (rest) rest = std::move(rest->next);
}

StatusDef::~StatusDef() {
  std::unique_ptr<StatusDef> rest = std::move(next);
  while (rest) rest = std::move(rest->next);
}

std::unique_ptr<StatusItem> NewStatusKey(std::string_view text, std::uint16_t keyCode,
                                         std::uint16_t command, std::unique_ptr<StatusItem> next) {
  auto item = std::make_unique<StatusItem>();
  item->text = dos::NewStr(text);
  // Null is a failure only when there was text to store.
  if (!text.empty() && !item->text) return nullptr;
  item->keyCode = keyCode;
  item->command = command;
  item->next = std::move(next);
  return item;
}

std::unique_ptr<StatusItem> AppendStatusItems(std::unique_ptr<StatusItem> head,
                                              std::unique_ptr<StatusItem> tail) {
  if (!head) return tail;
  StatusItem* last = head.get();
  while (last->next) last = last->next.get();
  last->next = std::move(tail);
  return head;
}

std::unique_ptr<StatusItem> StdStatusKeys(std::unique_ptr<StatusItem> next) {
  // Empty texts cannot take the failure return, so the chain arrives complete, with Next behind
  // Shift+F6.
  return NewStatusKey(
      "", kbAltX, cmQuit,
      NewStatusKey(
          "", kbF10, cmMenu,
          NewStatusKey("", kbAltF3, cmClose,
                       NewStatusKey("", kbF5, cmZoom,
                                    NewStatusKey("", kbCtrlF5, cmResize,
                                                 NewStatusKey("", kbF6, cmNext,
                                                              NewStatusKey("", kbShiftF6, cmPrev,
                                                                           std::move(next))))))));
}

StatusLine::StatusLine(const Rect& bounds, std::unique_ptr<StatusDef> aDefs)
    : View(bounds), defs(std::move(aDefs)) {
  // The top and bottom edges move together, so the height stays: when an 80 x 25 owner becomes 100
  // x 30, (0,24)-(80,25) becomes (0,29)-(100,30).
  growMode = gfGrowLoY | gfGrowHiX | gfGrowHiY;
}

Palette StatusLine::GetPalette() const {
  return MenuPalette();
}

std::string StatusLine::Hint(std::uint16_t) {
  return {};
}

std::uint16_t StatusLine::CurrentHelpCtx() const {
  View* top = TopView();
  if (!top) return hcNoContext;
  return top->GetHelpCtx();
}

StatusItem* StatusLine::ItemsFor(std::uint16_t aHelpCtx) const {
  // The first match wins even if its chain is null, so a narrow range must stand before a wide one
  // that includes it.
  for (StatusDef* def = defs.get(); def; def = def->next.get())
    if (aHelpCtx >= def->min && aHelpCtx <= def->max) return def->items.get();
  return nullptr;
}

// Items with text stand side by side from column 0, each with a blank on either side, as many
// as fit whole.
template <class F>
int StatusLine::LayOut(F&& place) const {
  int x = 0;
  for (StatusItem* item = ItemsFor(CurrentHelpCtx()); item; item = item->next.get()) {
    if (!item->text) continue;
    const int w = CStrLen(item->Text()) + 2;
    // The first item that does not fit ends the row, even if a later one would: with 20 columns
    // and widths 9, 12 and 4, only the first is shown.
    if (x + w > size.x) break;
    place(item, x, w);
    x += w;
  }
  return x;
}

StatusItem* StatusLine::ItemAt(Point where) const {
  if (!MouseInView(where)) return nullptr;
  const int mx = MakeLocal(where).x;
  StatusItem* found = nullptr;
  LayOut([&](StatusItem* item, int x, int w) {
    if (mx >= x && mx < x + w) found = item;
  });
  return found;
}

void StatusLine::Draw() {
  const MenuColors colors(*this);
  DrawBuffer b;
  b.MoveChar(0, ' ', static_cast<std::uint8_t>(colors.normal), size.x);
  const int x = LayOut([&](const StatusItem* item, int at, int w) {
    std::uint16_t color = colors.Of(CommandEnabled(item->command), item == selected_);
    b.MoveChar(at, ' ', static_cast<std::uint8_t>(color), w);
    b.MoveCStr(at + 1, item->Text(), color);
  });
  // The bar takes column x and the text starts at x + 2, so in 80 columns a hint needs x to be 77
  // or less.
  if (x < size.x - 2) {
    std::string hint = Hint(CurrentHelpCtx());
    if (!hint.empty()) {
      b.MoveChar(x, VerticalLine, static_cast<std::uint8_t>(colors.normal), 1);
      b.MoveStr(x + 2, hint, static_cast<std::uint8_t>(colors.normal));
    }
  }
  WriteLine(0, 0, size.x, 1, b);
}

void StatusLine::HandleEvent(Event& event) {
  switch (event.what) {
    case evMouseDown: {
      // Follow the pointer while the button is down; the item under it at the release counts.
      do {
        const StatusItem* item = ItemAt(event.mouse.where);
        if (item != selected_) {
          selected_ = item;
          DrawView();
        }
      } while (MouseEvent(event, evMouseMove));
      // The loop ended on the mouse-up, so this position is where the button was released.
      StatusItem* item = ItemAt(event.mouse.where);
      selected_ = nullptr;
      DrawView();
      if (item && CommandEnabled(item->command)) {
        event = MakeEvent(evCommand, item->command);
      } else {
        ClearEvent(event);
      }
      break;
    }
    case evKeyDown:
      for (StatusItem* item = ItemsFor(CurrentHelpCtx()); item; item = item->next.get()) {
        // A disabled match does not end the search; a later item with the same key may still fire.
        // Without a match the event stays unchanged for others.
        if (item->keyCode != kbNoKey && item->keyCode == event.keyDown.keyCode &&
            CommandEnabled(item->command)) {
          event = MakeEvent(evCommand, item->command);
          break;
        }
      }
      break;
    default:
      break;
  }
}

}  // namespace tv
