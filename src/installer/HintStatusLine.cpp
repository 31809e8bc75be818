#include "installer/HintStatusLine.h"

namespace installer {

std::unique_ptr<HintStatusLine> HintStatusLine::Make(tv::Rect r) {
  r.a.y = r.b.y - 1;
  // The item is bound to no key: Esc belongs to the dialogs, which end with it.
  auto defs = tv::NewStatusDef(0, 0xFFFF, tv::NewStatusKey("~Esc~ Exit", tv::kbNoKey, tv::cmQuit),
                               tv::StdStatusKeys());
  if (!defs || !defs->items || !defs->items->next) return nullptr;
  return std::unique_ptr<HintStatusLine>(new HintStatusLine(r, std::move(defs)));
}

std::string HintStatusLine::Hint(std::uint16_t aHelpCtx) {
  if (!hints_) return {};
  return hints_->Get(aHelpCtx);
}

}  // namespace installer
