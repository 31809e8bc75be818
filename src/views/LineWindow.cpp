/*
 * Builds a tileable, unnumbered window around a line view. Init constructs the window, runs Build
 * to make the scroll bars and the interior, and only then passes the lines on, because there is no
 * interior to take them until Build succeeds.
 */
#include "views/LineWindow.h"

#include "text/Utf8Cluster.h"

using namespace tv;
using namespace containers;

namespace views {

namespace {

constexpr std::size_t MaxTitle = 80;

}  // namespace

LineWindow::LineWindow(const Rect& bounds, std::string_view aTitle, bool utf8Title)
    : Window(bounds,
             aTitle.substr(0, utf8Title ? text::Utf8ClusterPrefix(aTitle, MaxTitle) : MaxTitle),
             wnNoNumber) {
  titleUtf8 = utf8Title;
  SetOptions(ofTileable, true);
}

std::unique_ptr<LineWindow> LineWindow::Init(const Rect& bounds, std::string_view aTitle,
                                             LargeStringCollection* lines) {
  std::unique_ptr<LineWindow> w(new LineWindow(bounds, aTitle));
  // On failure w destroys the half-made window; Interior() would still be null for the SetLines
  // call below.
  if (!w->Build()) return nullptr;
  w->Interior()->SetLines(lines);
  return w;
}

bool LineWindow::Build() {
  Rect inner = GetExtent();
  inner.Grow(-1, -1);
  ScrollBar* h = StandardScrollBar(sbHorizontal | sbHandleKeyboard);
  ScrollBar* v = StandardScrollBar(sbVertical | sbHandleKeyboard);
  std::unique_ptr<LineView> view = CreateInterior(inner, h, v);
  if (!view) return false;
  // The window's group takes over the view; interior_ keeps a plain pointer that does not own it.
  interior_ = Insert(std::move(view));
  return true;
}

std::unique_ptr<LineView> LineWindow::CreateInterior(const Rect& bounds, ScrollBar* hScrollBar,
                                                     ScrollBar* vScrollBar) {
  return std::make_unique<LineView>(bounds, hScrollBar, vScrollBar, nullptr);
}

}  // namespace views
