#pragma once
// The columns a terminal gives a character. Terminals on this system measure characters with
// the C library's wcwidth (tmux among them), so the columns are taken from it, under the
// C.UTF-8 locale whatever the program's own locale is; where that locale is missing, from
// utf8proc. Text laid out by these columns lines up with what the terminal shows: a width
// table that disagrees with the terminal's shifts the rest of the row there.
namespace text {

// 0, 1 or 2; -1 for a character the terminal does not show (a control character, or one
// it does not know, which it drops).
[[nodiscard]] int CharColumns(char32_t c);

}  // namespace text
