#pragma once
// A group: a view made of subviews, which it owns and destroys. Subviews are kept front to back;
// the last inserted is in front. The Tab order is the insertion order.
//
// Event routing (HandleEvent):
// - keyboard and command events go first to the subviews with ofPreProcess (front to back),
//   then to the current subview, then to the subviews with ofPostProcess;
// - mouse events go to the frontmost visible subview under the pointer;
// - every other event (broadcasts, program-defined classes) goes to all subviews, front to
//   back.
// Disabled subviews get no keyboard, command or mouse events; a subview gets only the classes
// in its eventMask. Routing stops being useful once a view clears the event, but the remaining
// views are still offered the (now empty) event, which none of them takes.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "tv/View.h"

namespace tv {

// How SetCurrent changes the selection.
enum class SelectMode { Normal, Enter, Leave };

class Group : public View {
 public:
  // Which part of the routing of a focused event is running (see above); views that take part
  // in more than one part (ofPreProcess or ofPostProcess) look at their owner's phase.
  enum class Phase { Focused, PreProcess, PostProcess };

  explicit Group(const Rect& bounds);
  // Destroys the subviews.
  ~Group() override;

  // Inserts P in front of all subviews (it becomes the current view when it is selectable and
  // visible). Options ofCenterX/ofCenterY centre it first. Returns P; null P is ignored.
  template <class T>
  T* Insert(std::unique_ptr<T> p) {
    T* raw = p.get();
    InsertView(std::move(p), First());
    return raw;
  }
  // Inserts P just in front of Target (a subview), or behind all subviews when Target is null.
  template <class T>
  T* InsertBefore(std::unique_ptr<T> p, View* target) {
    T* raw = p.get();
    InsertView(std::move(p), target);
    return raw;
  }
  void InsertView(std::unique_ptr<View> p, View* target);

  // Takes P out of the group and gives it back (null when P is not a subview, or while it is
  // being run modally). A view that was visible stays marked visible, so it shows again when
  // inserted anywhere.
  std::unique_ptr<View> Remove(View* p);
  // Removes and destroys P; a P that is being run modally is not destroyed, its run ends with
  // cmCancel instead.
  void Delete(View* p);

  // Subviews, front (0) to back.
  [[nodiscard]] const std::vector<View*>& Subviews() const { return subviews_; }
  [[nodiscard]] View* First() const { return subviews_.empty() ? nullptr : subviews_.front(); }
  [[nodiscard]] View* Last() const { return subviews_.empty() ? nullptr : subviews_.back(); }
  [[nodiscard]] int IndexOf(const View* p) const;  // -1 when not a subview

  // Calls Action for every subview, front to back. Subviews may be removed or inserted by the
  // action; each subview present at the start and still present is visited once.
  void ForEach(const std::function<void(View*)>& action);
  // The first subview, front to back, for which Test is true; null when none.
  [[nodiscard]] View* FirstThat(const std::function<bool(View*)>& test);
  // The frontmost subview that has all of State and all of Options.
  [[nodiscard]] View* FirstMatch(std::uint16_t state, std::uint16_t options);

  // The current (selected) subview, or null; SetCurrent changes it.
  [[nodiscard]] View* Current() const { return current_; }
  Phase phase = Phase::Focused;
  void SetCurrent(View* p, SelectMode mode);
  // Makes the frontmost visible selectable subview current.
  void ResetCurrent();
  // The next selectable, visible and enabled subview after the current one: Forwards false
  // follows the Tab order (insertion order), true goes the other way. Null when there is none
  // besides the current one.
  [[nodiscard]] View* FindNext(bool forwards);
  // Selects FindNext's view.
  void SelectNext(bool forwards);
  // Focuses FindNext's view (see View::Focus); true when there was none or it took the focus.
  bool FocusNext(bool forwards);

  // The drawing lock: while any group is locked the program does not repaint; when the last
  // Unlock brings this group's count to 0 the group is marked for repainting, so several
  // changes show in one repaint.
  void Lock();
  void Unlock();
  // True while any group is locked.
  [[nodiscard]] static bool AnyLocked();

  // Runs P modally: P is made current and run with its Execute; the previous current view and
  // the command set are restored afterwards. Returns the command that ended the loop. Modal
  // loops nest. While P runs it cannot be removed or destroyed (Close, Destroy and Delete end
  // its run with cmCancel instead).
  //
  // This form takes P from the caller for the run: P (which must have no owner) is inserted
  // into this group, and when the run ends it is removed and given back in P. cmCancel, and P
  // left as it is, for null P or a P that already has an owner.
  template <class T>
  std::uint16_t ExecView(std::unique_ptr<T>& p) {
    std::unique_ptr<View> v(p.release());
    const std::uint16_t result = ExecOwned(v);
    p.reset(static_cast<T*>(v.release()));
    return result;
  }
  // This form runs P where it is: P must already be a view of the tree (a menu bar runs itself
  // this way); cmCancel for null P or a P without owner.
  std::uint16_t ExecView(View* p);
  // The modal loop: fetches and handles events until EndModal, then asks Valid of the end
  // command and goes on when it refuses.
  std::uint16_t Execute() override;
  // Ends the loop of this group when it is modal, else of the innermost modal view.
  void EndModal(std::uint16_t command) override;
  // Called with an event that nobody handled; passed up to the owner.
  virtual void EventError(Event& event);
  // The command that ended the last modal loop of this group (0 while it runs).
  [[nodiscard]] std::uint16_t EndState() const { return endState_; }

  // Paints the subviews back to front (with their shadows). A group that draws something of
  // its own does so and then calls Group::Draw.
  void Draw() override;
  void HandleEvent(Event& event) override;
  void SetState(std::uint16_t flag, bool enable) override;
  void ChangeBounds(const Rect& bounds) override;
  // cmReleasedFocus asks the current subview (when it has ofValidate); every other command
  // asks every subview.
  [[nodiscard]] bool Valid(std::uint16_t command) override;
  // The current subview's help context, or the group's own when that is hcNoContext.
  [[nodiscard]] std::uint16_t GetHelpCtx() override;
  // The data record of the subviews, in insertion order.
  [[nodiscard]] std::size_t DataSize() override;
  // Streams (GroupStream.cpp): the view's fields, the subview count, each subview (Stream::Put)
  // front to back, and the 1-based index of the current subview (0 for none). LoadFields
  // inserts the subviews in the same order; it fails on a subview that cannot be loaded, on
  // a null subview and on an index beyond the count.
  void Store(Stream& s) const;
  [[nodiscard]] bool LoadFields(Stream& s);
  void GetData(void* rec) override;
  void SetData(const void* rec) override;

 protected:
  std::uint16_t endState_ = 0;

 private:
  friend class View;
  std::uint16_t ExecOwned(std::unique_ptr<View>& p);
  std::uint16_t RunModal(View* p);
  void RouteTo(View* p, Event& event, Phase part);
  void UnlinkView(View* p);  // takes P out of the list without any state change
  // Active ForEach walks, so that removals and insertions keep their positions right.
  struct Walk {
    std::size_t next;
    Walk* outer;
  };
  std::vector<View*> subviews_;
  View* current_ = nullptr;
  Walk* walks_ = nullptr;
  int lockCount_ = 0;
};

}  // namespace tv
