#include "tv/Group.h"

#include <algorithm>

namespace tv {

namespace {
int lockedGroups = 0;
}  // namespace

Group::Group(const Rect& bounds) : View(bounds) {
  options_ |= ofSelectable | ofBuffered;
  eventMask = 0xFFFF;
}

Group::~Group() {
  // The subviews go quietly: no selection changes while the whole group is taken down.
  current_ = nullptr;
  while (!subviews_.empty()) {
    View* p = subviews_.front();
    UnlinkView(p);
    p->owner_ = nullptr;
    delete p;
  }
  if (lockCount_ > 0) --lockedGroups;
}

void Group::InsertView(std::unique_ptr<View> p, View* target) {
  if (!p || p->owner_) {
    // Owned elsewhere already: never destroy another group's view.
    if (p) p.release();
    return;
  }
  if (target && target->owner_ != this) target = First();
  View* v = p.release();
  // A view larger than the group starts at its top-left, where its title and top row show.
  if (v->options_ & ofCenterX) v->origin.x = std::max((size.x - v->size.x) / 2, 0);
  if (v->options_ & ofCenterY) v->origin.y = std::max((size.y - v->size.y) / 2, 0);
  const std::uint16_t saveState = v->state_;
  v->Hide();
  const std::size_t index = target ? static_cast<std::size_t>(IndexOf(target)) : subviews_.size();
  subviews_.insert(subviews_.begin() + static_cast<std::ptrdiff_t>(index), v);
  for (Walk* w = walks_; w; w = w->outer)
    if (index < w->next) ++w->next;
  v->owner_ = this;
  if (saveState & sfVisible) v->Show();
  if (state_ & sfActive) v->SetState(sfActive, true);
}

void Group::UnlinkView(View* p) {
  const int i = IndexOf(p);
  if (i < 0) return;
  subviews_.erase(subviews_.begin() + i);
  for (Walk* w = walks_; w; w = w->outer)
    if (static_cast<std::size_t>(i) < w->next) --w->next;
}

std::unique_ptr<View> Group::Remove(View* p) {
  if (!p || p->owner_ != this || (p->state_ & sfModal)) return nullptr;
  const std::uint16_t saveState = p->state_;
  p->Hide();
  UnlinkView(p);
  p->owner_ = nullptr;
  if (current_ == p) {
    current_ = nullptr;
    ResetCurrent();
  }
  if (p->state_ & sfExposed) p->SetState(sfExposed, false);
  if (saveState & sfVisible) p->Show();
  DrawView();
  return std::unique_ptr<View>(p);
}

void Group::Delete(View* p) {
  if (p && p->owner_ == this && (p->state_ & sfModal)) {
    p->EndModal(cmCancel);
    return;
  }
  std::unique_ptr<View> gone = Remove(p);
}

int Group::IndexOf(const View* p) const {
  for (std::size_t i = 0; i < subviews_.size(); ++i)
    if (subviews_[i] == p) return static_cast<int>(i);
  return -1;
}

void Group::ForEach(const std::function<void(View*)>& action) {
  Walk w{0, walks_};
  walks_ = &w;
  while (w.next < subviews_.size()) action(subviews_[w.next++]);
  walks_ = w.outer;
}

View* Group::FirstThat(const std::function<bool(View*)>& test) {
  for (View* p : subviews_)
    if (test(p)) return p;
  return nullptr;
}

View* Group::FirstMatch(std::uint16_t state, std::uint16_t options) {
  return FirstThat(
      [&](View* p) { return (p->state_ & state) == state && (p->options_ & options) == options; });
}

void Group::SetCurrent(View* p, SelectMode mode) {
  if (current_ == p) return;
  Lock();
  if (current_ && (state_ & sfFocused)) current_->SetState(sfFocused, false);
  if (mode != SelectMode::Enter && current_) current_->SetState(sfSelected, false);
  if (mode != SelectMode::Leave && p) p->SetState(sfSelected, true);
  if (p && (state_ & sfFocused)) p->SetState(sfFocused, true);
  current_ = p;
  Unlock();
}

void Group::ResetCurrent() {
  SetCurrent(FirstMatch(sfVisible, ofSelectable), SelectMode::Normal);
}

View* Group::FindNext(bool forwards) {
  if (!current_ || subviews_.empty()) return nullptr;
  const int n = static_cast<int>(subviews_.size());
  const int start = IndexOf(current_);
  if (start < 0) return nullptr;
  int i = start;
  for (;;) {
    // Lower indexes are in front, so the Tab order (insertion order) runs towards index 0.
    i = forwards ? (i + 1) % n : (i - 1 + n) % n;
    if (i == start) return nullptr;
    View* p = subviews_[static_cast<std::size_t>(i)];
    if ((p->state_ & (sfVisible | sfDisabled)) == sfVisible && (p->options_ & ofSelectable))
      return p;
  }
}

void Group::SelectNext(bool forwards) {
  if (View* p = FindNext(forwards)) p->Select();
}

bool Group::FocusNext(bool forwards) {
  View* p = FindNext(forwards);
  return p ? p->Focus() : true;
}

void Group::Lock() {
  if (lockCount_++ == 0) ++lockedGroups;
}

void Group::Unlock() {
  if (lockCount_ == 0) return;
  if (--lockCount_ == 0) {
    --lockedGroups;
    DrawView();
  }
}

bool Group::AnyLocked() {
  return lockedGroups > 0;
}

std::uint16_t Group::ExecView(View* p) {
  if (!p || !p->owner_) return cmCancel;
  return RunModal(p);
}

std::uint16_t Group::ExecOwned(std::unique_ptr<View>& p) {
  if (!p || p->owner_) return cmCancel;
  View* raw = p.get();
  View* before = current_;
  // Inserting P selects it, and a window that gains or loses the selection changes the window
  // commands: the set is taken before P comes and given back once P has been unselected and
  // has gone, so that P leaves the commands as it found them.
  const CommandSet saveCommands = GetCommands();
  InsertView(std::move(p), First());
  const std::uint16_t result = RunModal(raw);
  // The view that was current before P came is current again, whatever the Z order of the
  // others (in a dialog the frontmost control is rarely the one that had the focus); P then
  // leaves marked unselectable, so that its going does not pick another one.
  if (IndexOf(before) < 0 || before == raw) before = nullptr;
  if (before) SetCurrent(before, SelectMode::Normal);
  const std::uint16_t options = raw->options_;
  raw->options_ &= static_cast<std::uint16_t>(~ofSelectable);
  // The view cannot have left the group during its run (Remove and Delete refuse a modal
  // view), so this gives back the very view that was taken.
  p = Remove(raw);
  p->options_ = options;
  if (!before) ResetCurrent();
  SetCommands(saveCommands);
  return result;
}

std::uint16_t Group::RunModal(View* p) {
  const std::uint16_t saveOptions = p->options_;
  ViewRoot* root = Root();
  View* saveModal = root ? root->ModalView() : nullptr;
  View* saveCurrent = current_;
  const CommandSet saveCommands = GetCommands();
  if (root) root->SetModalView(p);
  p->options_ &= static_cast<std::uint16_t>(~ofSelectable);
  p->SetState(sfModal, true);
  SetCurrent(p, SelectMode::Enter);
  const std::uint16_t result = p->Execute();
  // The previous current view comes back before P leaves, so that removing P does not pick
  // another view.
  // It may have gone while P ran; only its address is compared here.
  if (IndexOf(saveCurrent) < 0) saveCurrent = nullptr;
  SetCurrent(saveCurrent, SelectMode::Leave);
  p->SetState(sfModal, false);
  p->options_ = saveOptions;
  if (root) root->SetModalView(saveModal);
  SetCommands(saveCommands);
  return result;
}

std::uint16_t Group::Execute() {
  do {
    endState_ = 0;
    do {
      Event event;
      GetEvent(event);
      HandleEvent(event);
      if (event.what != evNothing) EventError(event);
    } while (endState_ == 0);
  } while (!Valid(endState_));
  return endState_;
}

void Group::EndModal(std::uint16_t command) {
  if (state_ & sfModal)
    endState_ = command;
  else
    View::EndModal(command);
}

void Group::EventError(Event& event) {
  if (owner_) owner_->EventError(event);
}

void Group::Draw() {
  for (auto it = subviews_.rbegin(); it != subviews_.rend(); ++it) {
    View* p = *it;
    if (!(p->state_ & sfVisible)) continue;
    p->Draw();
    if (p->state_ & sfShadow) p->DrawShadow();
  }
}

void Group::RouteTo(View* p, Event& event, Phase part) {
  if (!p) return;
  if ((p->state_ & sfDisabled) && (event.what & (PositionalEvents | FocusedEvents))) return;
  if (part == Phase::PreProcess && !(p->options_ & ofPreProcess)) return;
  if (part == Phase::PostProcess && !(p->options_ & ofPostProcess)) return;
  phase = part;
  if (event.what & p->eventMask) p->HandleEvent(event);
}

void Group::HandleEvent(Event& event) {
  View::HandleEvent(event);
  if (event.what & FocusedEvents) {
    ForEach([&](View* p) { RouteTo(p, event, Phase::PreProcess); });
    RouteTo(current_, event, Phase::Focused);
    ForEach([&](View* p) { RouteTo(p, event, Phase::PostProcess); });
  } else if (event.what & PositionalEvents) {
    RouteTo(FirstThat([&](View* p) { return p->ContainsMouse(event); }), event, Phase::Focused);
  } else if (event.what != evNothing) {
    ForEach([&](View* p) { RouteTo(p, event, Phase::Focused); });
  }
  phase = Phase::Focused;
}

void Group::SetState(std::uint16_t flag, bool enable) {
  View::SetState(flag, enable);
  if (flag & (sfActive | sfDragging)) {
    Lock();
    ForEach([&](View* p) { p->SetState(flag & (sfActive | sfDragging), enable); });
    Unlock();
  }
  if ((flag & sfFocused) && current_) current_->SetState(sfFocused, enable);
  if (flag & sfExposed) {
    ForEach([&](View* p) {
      if (enable ? (p->state_ & sfVisible) != 0 : (p->state_ & sfExposed) != 0)
        p->SetState(sfExposed, enable);
    });
  }
}

void Group::ChangeBounds(const Rect& bounds) {
  const Point delta{bounds.Width() - size.x, bounds.Height() - size.y};
  if (delta == Point{0, 0}) {
    SetBounds(bounds);
    DrawView();
    return;
  }
  Lock();
  SetBounds(bounds);
  ForEach([&](View* p) {
    Rect r;
    p->CalcBounds(r, delta);
    p->ChangeBounds(r);
  });
  Unlock();
  DrawView();
}

bool Group::Valid(std::uint16_t command) {
  if (command == cmReleasedFocus) {
    if (current_ && (current_->options_ & ofValidate)) return current_->Valid(command);
    return true;
  }
  return FirstThat([&](View* p) { return !p->Valid(command); }) == nullptr;
}

std::uint16_t Group::GetHelpCtx() {
  std::uint16_t h = current_ ? current_->GetHelpCtx() : hcNoContext;
  if (h == hcNoContext) h = View::GetHelpCtx();
  return h;
}

std::size_t Group::DataSize() {
  std::size_t n = 0;
  for (View* p : subviews_) n += p->DataSize();
  return n;
}

void Group::GetData(void* rec) {
  std::size_t offset = 0;
  for (auto it = subviews_.rbegin(); it != subviews_.rend(); ++it) {
    (*it)->GetData(static_cast<unsigned char*>(rec) + offset);
    offset += (*it)->DataSize();
  }
}

void Group::SetData(const void* rec) {
  std::size_t offset = 0;
  for (auto it = subviews_.rbegin(); it != subviews_.rend(); ++it) {
    (*it)->SetData(static_cast<const unsigned char*>(rec) + offset);
    offset += (*it)->DataSize();
  }
}

}  // namespace tv
