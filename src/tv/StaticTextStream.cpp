// Stream loading and storing of a static text: the view's fields, then the text.
#include "objects/Stream.h"
#include "tv/StaticText.h"

namespace tv {

std::unique_ptr<StaticText> StaticText::Load(Stream& s) {
  auto t = std::make_unique<StaticText>(Rect(), "");
  if (!t->LoadFields(s)) return nullptr;
  t->text = s.ReadString();
  if (s.Status != stOk) return nullptr;
  return t;
}

void StaticText::Store(Stream& s) const {
  View::Store(s);
  s.WriteString(text);
}

}  // namespace tv
