#pragma once
// A parameterised static text: its text is a format whose conversions take their values from
// the dialog's data record. The conversions are %s (a text), %d (a signed number), %x (a
// number in hexadecimal), %c (a character) and %% (a percent sign), each with an optional "-"
// (left-justify) and a field width, as in "%-8s" or "%3d".
//
// Its record is ParamCount values of type std::intptr_t, one for each conversion in order: a
// number, a character code, or for %s a pointer to a NUL-terminated text (null for none).
// SetData copies the texts, so the record need not outlive the call.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tv/StaticText.h"

namespace tv {

class ParamText : public StaticText {
 public:
  ParamText(const Rect& bounds, std::string_view format, int aParamCount);

  [[nodiscard]] std::string GetText() const override;
  [[nodiscard]] std::size_t DataSize() override;
  void SetData(const void* rec) override;

  // Sets the values directly: numbers for %d, %x and %c, texts for %s, in conversion order.
  void SetParams(std::vector<std::intptr_t> numbers, std::vector<std::string> texts);

  int paramCount;

 private:
  std::vector<std::intptr_t> numbers_;  // one per conversion (0 for %s)
  std::vector<std::string> texts_;      // one per %s conversion
};

// Formats Format with Numbers and Texts as ParamText does.
[[nodiscard]] std::string FormatParams(std::string_view format,
                                       const std::vector<std::intptr_t>& numbers,
                                       const std::vector<std::string>& texts);

}  // namespace tv
