#pragma once
// The status line: one row at the bottom of the screen with the items of the status
// definition that covers the current help context (the help context of the view being run:
// the focused view, a dialog's focused control, a menu's highlighted item), and at its right
// the hint for that help context.
//
// Each item has a text ("~Alt+X~ Exit", the part between the tildes highlighted), a key and a
// command; an item without text is a key only and shows nothing. The status line turns an
// item's key into the item's command, and a click on an item into its command, when the
// command is enabled; a disabled item's text is greyed and its key does nothing. The program
// offers key presses and clicks to the status line before anything else sees them.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "dos/Heap.h"
#include "tv/View.h"

namespace tv {

struct StatusItem {
  StatusItem() = default;
  ~StatusItem();
  StatusItem(const StatusItem&) = delete;
  StatusItem& operator=(const StatusItem&) = delete;

  std::unique_ptr<StatusItem> next;
  dos::HeapString text = nullptr;  // null: a key without text
  std::uint16_t keyCode = 0;
  std::uint16_t command = 0;

  [[nodiscard]] std::string_view Text() const { return dos::StrView(text); }
};

// The items shown while the help context lies in Min..Max (both included).
struct StatusDef {
  StatusDef() = default;
  ~StatusDef();
  StatusDef(const StatusDef&) = delete;
  StatusDef& operator=(const StatusDef&) = delete;

  std::unique_ptr<StatusDef> next;
  std::uint16_t min = 0;
  std::uint16_t max = 0;
  std::unique_ptr<StatusItem> items;
};

// An item; empty Text makes a key without text. Null when the text cannot be allocated (Next
// is freed then).
[[nodiscard]] std::unique_ptr<StatusItem> NewStatusKey(std::string_view text, std::uint16_t keyCode,
                                                       std::uint16_t command,
                                                       std::unique_ptr<StatusItem> next = nullptr);

// Appends the chain Tail behind the last item of the chain Head; returns the joined chain.
[[nodiscard]] std::unique_ptr<StatusItem> AppendStatusItems(std::unique_ptr<StatusItem> head,
                                                            std::unique_ptr<StatusItem> tail);

// A definition for help contexts Min..Max holding the given chains of items in argument order
// (null arguments add nothing). Further definitions are chained by `next`.
template <typename... Chains>
[[nodiscard]] std::unique_ptr<StatusDef> NewStatusDef(std::uint16_t min, std::uint16_t max,
                                                      Chains... chains) {
  auto def = std::make_unique<StatusDef>();
  def->min = min;
  def->max = max;
  ((def->items =
        AppendStatusItems(std::move(def->items), std::unique_ptr<StatusItem>(std::move(chains)))),
   ...);
  return def;
}

// The standard keys without text: Alt+X quit, F10 menu, Alt+F3 close, F5 zoom, Ctrl+F5
// resize, F6 next and Shift+F6 previous.
[[nodiscard]] std::unique_ptr<StatusItem> StdStatusKeys(std::unique_ptr<StatusItem> next = nullptr);

class StatusLine : public View {
 public:
  // A status line over Defs, which it owns. It follows the bottom of its owner.
  StatusLine(const Rect& bounds, std::unique_ptr<StatusDef> aDefs);

  void Draw() override;
  void HandleEvent(Event& event) override;
  [[nodiscard]] Palette GetPalette() const override;

  // The hint text for a help context, shown at the right of the items. Empty by default.
  [[nodiscard]] virtual std::string Hint(std::uint16_t aHelpCtx);

  // The help context the status line shows: that of the view being run.
  [[nodiscard]] std::uint16_t CurrentHelpCtx() const;
  // The items of the first definition covering HelpCtx, or null.
  [[nodiscard]] StatusItem* ItemsFor(std::uint16_t aHelpCtx) const;

  std::unique_ptr<StatusDef> defs;

 private:
  [[nodiscard]] StatusItem* ItemAt(Point where) const;
  // Calls Place(item, x, width) for each item shown, left to right (the one layout of drawing
  // and the mouse); returns the column after the last.
  template <class F>
  int LayOut(F&& place) const;

  const StatusItem* selected_ = nullptr;  // the item under a pressed mouse button
};

}  // namespace tv
