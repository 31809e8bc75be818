#pragma once
// A static text: text laid out in the view's rectangle. A carriage return (13) breaks the line
// (a line feed right after it, or on its own, counts as part of the same break); a line that
// starts with the character 3 is centred, and so are the lines it wraps into. Lines longer
// than the width wrap at the last blank that fits, or are cut where a word is wider than the
// view. Rows beyond the text stay blank. In UTF-8 mode (Utf8) the text is UTF-8, laid out by
// display columns; it is code page 437 otherwise.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "tv/View.h"

namespace tv {

class StaticText : public View {
 public:
  StaticText(const Rect& bounds, std::string_view aText);

  // Streams (StaticTextStream.cpp): the view's fields, then the text (counted string).
  [[nodiscard]] static std::unique_ptr<StaticText> Load(Stream& s);
  void Store(Stream& s) const;

  void Draw() override;
  [[nodiscard]] Palette GetPalette() const override;

  // The text to show; descendants may compute it.
  [[nodiscard]] virtual std::string GetText() const;
  // Replaces the text and redraws.
  void SetText(std::string_view aText);

  // The rows Text takes in a view Width cells wide: each row's column and characters (UTF-8
  // text counted by display columns when Utf8).
  struct Row {
    int x = 0;
    std::string text;
    friend bool operator==(const Row&, const Row&) = default;
  };
  [[nodiscard]] static std::vector<Row> Layout(std::string_view text, int width, bool utf8 = false);

  std::string text;
  bool utf8 = false;  // the text is UTF-8; not stored
};

}  // namespace tv
