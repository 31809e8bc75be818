#pragma once
// The root of a view tree: what the view at the top of a tree gives every view below it. Views
// find it through their owner chain (View::Root); they draw into its screen buffer, ask it for
// repaints, take events from it and put events back, ask it which commands are enabled, and
// learn from it which view runs modally. The program is the root of the application's tree;
// OffscreenRoot is a root of its own, without a program or a driver, for a control on its own.
//
// A root is always a view too (the top of its tree); it tells its view so with View::SetRoot.
#include <cstdint>

#include "terminal/Event.h"
#include "terminal/Screen.h"
#include "tv/CommandSet.h"

#include "tv/Layers.h"

namespace tv {

class View;

class ViewRoot {
 public:
  ViewRoot(const ViewRoot&) = delete;
  ViewRoot& operator=(const ViewRoot&) = delete;

  // The cells the views of the tree draw into.
  [[nodiscard]] virtual ScreenBuffer& Screen() = 0;
  // Marks the screen for repainting: the root repaints the whole tree before it next waits for
  // input (or when its owner asks it to).
  virtual void Invalidate() = 0;
  // Shows the screen now: repaints it when it is marked and hands it to the terminal. A root
  // without a terminal only repaints.
  virtual void Flush() {}

  // The event source of the tree: the next event (posted ones first; evNothing when none is
  // waiting), posting one behind the others, and giving back one that was taken but not used,
  // so that it comes next.
  virtual void NextEvent(Event& event) = 0;
  // The next event without waiting for input: evNothing at once when none is waiting. A root
  // that never waits gives what NextEvent gives.
  virtual void PollEvent(Event& event) { NextEvent(event); }
  virtual void PostEvent(const Event& event) = 0;
  virtual void UngetEvent(const Event& event) = 0;

  // Where menu boxes may go, in screen coordinates: the whole screen unless the root has a
  // better place (the program: its desktop, between the menu bar and the status line).
  [[nodiscard]] virtual Rect MenuArea() const { return Rect(); }

  // The view being run modally by ExecView, or null when none is (the root's own loop).
  [[nodiscard]] View* ModalView() const { return modalView_; }
  void SetModalView(View* view) { modalView_ = view; }

  // The command set of the tree. Commands from 256 up are always enabled. A change marks the
  // set changed; the root broadcasts cmCommandSetChanged once for it before the next event.
  [[nodiscard]] bool IsCommandEnabled(std::uint16_t command) const {
    return command > 255 || commands_.Has(command);
  }
  [[nodiscard]] const CommandSet& EnabledCommands() const { return commands_; }
  void ChangeCommands(const CommandSet& commands);
  [[nodiscard]] bool CommandSetChanged() const { return commandSetChanged_; }
  void ClearCommandSetChanged() { commandSetChanged_ = false; }

 protected:
  ViewRoot() = default;
  ~ViewRoot() = default;

 private:
  CommandSet commands_ = CommandSet::All();
  bool commandSetChanged_ = false;
  View* modalView_ = nullptr;
};

}  // namespace tv
