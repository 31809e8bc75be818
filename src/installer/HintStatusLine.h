#pragma once
// The installer's status line: "~Esc~ Exit" and the standard keys for every help context, and
// as the hint the string of the hint list whose key is the help context.
#include <cstdint>
#include <memory>
#include <string>

#include "tv/StatusLine.h"

class HintStatusLine : public tv::StatusLine {
 public:
  // The status line on the last row of R (the program's extent); null when memory fails.
  [[nodiscard]] static std::unique_ptr<HintStatusLine> Make(tv::Rect r);

  // The string with key HelpCtx of HintStrings; empty when there is no list or no such key.
  [[nodiscard]] std::string Hint(std::uint16_t aHelpCtx) override;

 private:
  using tv::StatusLine::StatusLine;
};
