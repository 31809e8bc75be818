#pragma once
// A root for a view tree without a program or a driver: a group of its own size that paints
// into its own screen buffer and takes its events from a queue the caller fills. A control can
// so be drawn and driven on its own, as a test does:
//     tv::OffscreenRoot root(20, 3);
//     auto* b = root.Insert(std::make_unique<tv::Button>(tv::Rect(0, 0, 10, 2), "O~K~", cmOK,
//                                                       tv::bfDefault));
//     root.Paint();                      // root.Text(0) is the first row
//     root.Push(tv::MakeEvent(...));     // what GetEvent gives the views
//     root.Step();                       // hands the next queued event to the tree
// Posted events (PutEvent of the views) go to the back of the same queue. An empty queue gives
// evNothing; a loop of a view that waits for a particular event (a mouse release, the end of
// a modal run) needs that event in the queue.
#include <cstdint>
#include <deque>
#include <string>

#include "tv/Group.h"
#include "tv/ViewRoot.h"

namespace tv {

class OffscreenRoot : public Group, public ViewRoot {
 public:
  // A root of Cols x Rows cells, visible, active and focused, with every command enabled.
  OffscreenRoot(int cols, int rows);
  ~OffscreenRoot() override;

  // ViewRoot.
  [[nodiscard]] ScreenBuffer& Screen() override { return screen_; }
  void Invalidate() override { needRepaint_ = true; }
  void Flush() override {
    if (needRepaint_) Paint();
  }
  void NextEvent(Event& event) override;
  void PostEvent(const Event& event) override { queue_.push_back(event); }
  void UngetEvent(const Event& event) override { queue_.push_front(event); }

  // Puts Event at the back of the queue.
  void Push(const Event& event) { queue_.push_back(event); }
  // Hands the next queued event to the tree (as a modal loop would); false when none waited.
  bool Step();
  // Paints the whole tree into the screen buffer now.
  void Paint();
  [[nodiscard]] bool NeedsRepaint() const { return needRepaint_; }
  [[nodiscard]] std::size_t Queued() const { return queue_.size(); }
  // How often a view asked for an event while the queue was empty.
  [[nodiscard]] int EmptyReads() const { return emptyReads_; }

  // Row Y of the screen buffer as CP437 bytes, and the attribute at X, Y.
  [[nodiscard]] std::string Text(int y) const;
  // Row Y as UTF-8 (a wide character once).
  [[nodiscard]] std::string Utf8(int y) const;
  [[nodiscard]] std::uint8_t Attr(int x, int y) const { return screen_.At(x, y).attr; }

  [[nodiscard]] Palette GetPalette() const override;

 private:
  ScreenBuffer screen_;
  std::deque<Event> queue_;
  bool needRepaint_ = true;
  int emptyReads_ = 0;
};

}  // namespace tv
