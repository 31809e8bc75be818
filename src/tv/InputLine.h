#pragma once
// An input line: one line of editable text, at most MaxLen characters, scrolled sideways inside
// its width. The text sits between a column at each end; an arrow there shows that more text
// lies beyond that end.
//
// On entry (when it becomes the selected view) the whole text is selected, and typing replaces
// it. Keys: Left, Right, Home, End move the cursor (with Shift they extend the selection);
// Backspace and Delete remove the selection or the character before or under the cursor;
// Ctrl+Y clears the line; Insert switches between insert mode (the default, an underline
// cursor) and overwrite mode (a block cursor). A typed character that would make the text
// longer than MaxLen is refused. The mouse: a click places the cursor, a drag selects (and
// scrolls at the ends), a double click selects everything, a press on an end arrow scrolls.
//
// Data record: a char array of MaxLen + 1 bytes holding the text followed by a NUL (the rest
// of the array NUL as well), so that a dialog record can hold it as `char name[MaxLen + 1]`.
// SetData reads up to the first NUL, at most MaxLen characters.
//
// In UTF-8 mode (SetUtf8) the text is UTF-8 and takes any character typed (a key's Unicode
// character, or the character of its CP437 byte); MaxLen then counts bytes, so the data record
// keeps its size, and a character that would not fit whole is refused. Positions stay byte
// offsets but always fall between characters; the text is drawn by display columns.
#include <cstddef>
#include <string>
#include <string_view>

#include "tv/View.h"

namespace tv {

class InputLine : public View {
 public:
  InputLine(const Rect& bounds, int maxLen);

  void Draw() override;
  void HandleEvent(Event& event) override;
  void SetState(std::uint16_t flag, bool enable) override;
  [[nodiscard]] Palette GetPalette() const override;

  [[nodiscard]] std::size_t DataSize() override;
  void GetData(void* rec) override;
  void SetData(const void* rec) override;

  [[nodiscard]] const std::string& Text() const { return data_; }
  // Switches UTF-8 mode on or off (off by default); set it before the text.
  void SetUtf8(bool enable) { utf8_ = enable; }
  [[nodiscard]] bool Utf8() const { return utf8_; }
  // Replaces the text (cut to MaxLen characters) and selects all of it.
  void SetText(std::string_view text);
  // Selects the whole text (the cursor goes to its end), or nothing (the cursor stays).
  void SelectAll(bool enable);

  [[nodiscard]] int MaxLen() const { return maxLen_; }
  [[nodiscard]] int CurPos() const { return curPos_; }
  // The first character shown.
  [[nodiscard]] int FirstPos() const { return firstPos_; }
  // The selection is [SelStart, SelEnd); empty when they are equal.
  [[nodiscard]] int SelStart() const { return selStart_; }
  [[nodiscard]] int SelEnd() const { return selEnd_; }
  [[nodiscard]] bool Overwrite() const { return GetState(sfCursorIns); }

 private:
  [[nodiscard]] int TextWidth() const;
  [[nodiscard]] int Len() const { return static_cast<int>(data_.size()); }
  [[nodiscard]] bool CanScroll(int delta) const;
  // The positions of the character after and before Pos.
  [[nodiscard]] int NextPos(int pos) const;
  [[nodiscard]] int PrevPos(int pos) const;
  // The display columns of the text from From to To.
  [[nodiscard]] int Columns(int from, int to) const;
  // The position Column display columns after FirstPos (the end of the text at most).
  [[nodiscard]] int PosAtColumn(int column) const;
  // Cuts Data_ to MaxLen bytes, between characters in UTF-8 mode.
  void CutToMaxLen();
  // Puts the typed character of Key at the cursor; false when the key types none.
  bool TypeChar(const KeyDownEvent& key);
  // The text position under the screen point Where.
  [[nodiscard]] int MousePos(Point where) const;
  void DeleteSelection();
  void SetSelection(int a, int b);
  // Keeps the cursor in view.
  void AdjustFirstPos();
  bool HandleKey(const KeyDownEvent& key);
  void HandleMouse(Event& event);

  std::string data_;
  int maxLen_;
  int curPos_ = 0;
  int firstPos_ = 0;
  int selStart_ = 0;
  int selEnd_ = 0;
  bool utf8_ = false;
};

}  // namespace tv
