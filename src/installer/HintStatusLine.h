#pragma once
// The installer's status line: "~Esc~ Exit" and the standard keys for every help context, and
// as the hint the string of its hint list whose key is the help context.
#include <cstdint>
#include <memory>
#include <string>

#include "objects/StringList.h"
#include "tv/StatusLine.h"

namespace installer {

class HintStatusLine : public tv::StatusLine {
 public:
  // The status line on the last row of R (the program's extent); null when memory fails.
  [[nodiscard]] static std::unique_ptr<HintStatusLine> Make(tv::Rect r);

  // The string with key HelpCtx of the hint list; empty when there is no list or no such key.
  [[nodiscard]] std::string Hint(std::uint16_t aHelpCtx) override;

  // The list the hints come from (null: none); the caller keeps it alive while it is set.
  void SetHints(const tv::StringList* hints) { hints_ = hints; }

 private:
  using tv::StatusLine::StatusLine;

  const tv::StringList* hints_ = nullptr;
};

}  // namespace installer
