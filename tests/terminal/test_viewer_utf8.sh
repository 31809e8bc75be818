# UTF-8 text in a real terminal: a book with Text=UTF-8 shows its chapters as characters in
# their columns (wide ones over two, marks over their base, control characters and invalid
# bytes as symbols), with UTF-8 chapter names, and finds a word whatever the case of its
# accented letters; the same book without the key shows the bytes as code page 437. A folder
# and a Markdown file open as books of their own. A search text takes characters beyond code
# page 437.
. "$(dirname "$0")/lib.sh"
BIN=$1

work=$TT_ROOT/work
mkdir "$work"

printf 'Héllo wörld — “quotes” ✓\nSecond line\n\n  indented line\n' >"$work/hello.txt"
# More lines than the window is high, so that a search hit can come to the top.
seq 1 30 >>"$work/hello.txt"
# Ten columns wide: six wide characters wrap after five.
printf '日本語日本語\n1234567|\n日本語a|\ncafe\xcc\x81 \x01 \xff end\nΩMEGA\n' >"$work/wide.txt"
book() {
  printf '[Book]\r\n%s\r\nMargins=TRUE\r\nMarginLeft=0\r\nMarginRight=10\r\n' "$1"
  printf '[Héllo wörld]\r\nFILE=hello.txt\r\nShow=TRUE\r\n'
  printf '[Wide 日本]\r\nFILE=wide.txt\r\nShow=TRUE\r\n'
}
book "Text=UTF-8" >"$work/UTF8.BK"
book "" >"$work/DOS.BK"
mkdir "$work/docs"
printf 'first file\n' >"$work/docs/a.md"
printf 'second file\n' >"$work/docs/b.TXT"
printf 'a chapter too\n' >"$work/docs/c.rst"
printf '\211PNG\r\n\032\n\0\0\0\rIHDR' >"$work/docs/d.png"
printf '# Notes\n\nRead ümlauts.\n' >"$work/notes.md"

# The text of row N from column X, 40 characters without trailing blanks.
text_row() {
  local s
  s=$(tt_row "$1")
  s=${s:$2:40}
  echo "${s%"${s##*[! ]}"}"
}

export LC_ALL=C.UTF-8
TT_CONTEXT="utf-8 book"
tt_start 80 25 tmux-256color "$BIN/Velomar" "/b=$work/UTF8.BK"
tt_wait_text "  File  Index  Edit  Window  Help"
tt_keys M-i
tt_wait_text "Héllo wörld"
tt_wait_text "Wide 日本"
tt_keys Enter
tt_wait_text "═ Héllo wörld ═"
# The chapter is wrapped at 10 columns, by the rules of DOS text, and keeps its characters.
tt_expect "row 2" "Héllo" "$(text_row 2 1)"
tt_expect "row 3" "wörld —" "$(text_row 3 1)"
tt_expect "row 4" "“quotes”" "$(text_row 4 1)"
tt_expect "row 5" "✓" "$(text_row 5 1)"
tt_expect "row 6" "Second" "$(text_row 6 1)"
tt_expect "row 7" "line" "$(text_row 7 1)"
tt_expect "row 8" "" "$(text_row 8 1)"
tt_expect "row 10" "indented" "$(text_row 10 1)"
echo "ok: a UTF-8 chapter shows its characters, one line per LF"

TT_CONTEXT="wide characters"
tt_keys M-i
tt_wait_text "Wide 日本"
tt_keys Down Enter
tt_wait_text "═ Wide 日本 ═"
tt_expect "row 3" "日本語日本" "$(text_row 3 2)"
tt_expect "row 4" "語" "$(text_row 4 2)"
tt_expect "row 5" "1234567|" "$(text_row 5 2)"
tt_expect "row 6" "日本語a|" "$(text_row 6 2)"
# A wide character takes two columns: the bar after three of them stands where the bar of
# six narrow ones does, and the window's right edge is in place behind both.
narrow=$(tt_row 5)
wide=$(tt_row 6)
tt_expect "characters of the wide row" "$((${#narrow} - 3))" "${#wide}"
tt_expect "right edge" "${narrow: -1}" "${wide: -1}"
tt_expect "row 7" "$(printf 'cafe\xcc\x81 ␁ �')" "$(text_row 7 2)"
echo "ok: wide characters take two columns, marks none, controls and bad bytes show as symbols"

TT_CONTEXT="search"
tt_keys M-s
tt_wait_text "Text to find"
tt_text "WÖRLD"
tt_keys Enter
tt_wait_text "═ Héllo wörld ═"
tt_expect "hit at the top" "wörld —" "$(text_row 2 1)"
echo "ok: a search for WÖRLD finds wörld"
# A character that code page 437 lacks, typed as UTF-8, finds its capital.
tt_keys M-s
tt_wait_text "Text to find"
tt_text "ω"
tt_wait_text " ω "
tt_keys Enter
# The hit brings the other chapter's window to the front.
tt_wait_text "═ Wide 日本 ═"
tt_wait_text "─ Héllo wörld ─"
tt_wait_text "ΩMEGA"
echo "ok: ω typed into the search finds ΩMEGA"
tt_keys M-x
tt_wait_exit
tt_expect "exit status" 0 "$TT_RC"

TT_CONTEXT="no unicode"
# Where the terminal cannot show a character it is a "?": here a locale without UTF-8.
TT_LANG=C tt_start 80 25 vt100 "$BIN/Velomar" "/b=$work/UTF8.BK"
tt_wait_text "  File  Index  Edit  Window  Help"
tt_keys M-i
tt_wait_text "Wide ? "
tt_keys Down Enter
tt_wait_text " Wide ? ? "
tt_expect "row 2" "? ? ? ? ?" "$(text_row 2 1)"
tt_expect "row 5" "? ? ? a|" "$(text_row 5 1)"
echo "ok: a terminal without Unicode shows ? for each character it cannot show"
tt_keys M-x
tt_wait_exit

TT_CONTEXT="without the key"
tt_start 80 25 tmux-256color "$BIN/Velomar" "/b=$work/DOS.BK"
tt_wait_text "  File  Index  Edit  Window  Help"
tt_keys M-i
tt_wait_text "H├⌐llo w├╢rld"
tt_keys Enter
tt_wait_text "═ H├⌐llo w├╢rld ═"
# Code page 437 bytes, LF dropped, ten bytes to a line.
tt_expect "row 2" "H├⌐llo" "$(text_row 2 1)"
tt_expect "row 3" "w├╢rld" "$(text_row 3 1)"
echo "ok: the same book without the key shows the bytes as code page 437"
# DOS text cannot hold ω: it is not found, and the box shows it as "?".
tt_keys M-s
tt_wait_text "Text to find"
tt_text "ω"
tt_keys Enter
tt_wait_text '"?" not found.'
tt_keys Enter
tt_wait_gone "not found"
tt_keys M-x
tt_wait_exit

TT_CONTEXT="folder"
tt_start 80 25 tmux-256color "$BIN/Velomar" "/b=$work/docs"
tt_wait_text "  File  Index  Edit  Window  Help"
tt_keys M-i
tt_wait_text "│ a "
tt_wait_text "│ b "
tt_wait_text "│ c.rst "
tt_screen | grep -qF "d.png" && tt_fail "an image became a chapter"
tt_keys Down Enter
tt_wait_text "═ b ═"
tt_expect "row 2" "second file" "$(text_row 2 1)"
echo "ok: /b= with a folder opens its text documents as chapters"
tt_keys M-x
tt_wait_exit
[ -z "$(ls "$work/docs" | grep -v '^[abcd]\.')" ] || tt_fail "files were written: $(ls "$work/docs")"

TT_CONTEXT="markdown file"
tt_start 80 25 tmux-256color "$BIN/Velomar" "/b=$work/notes.md"
tt_wait_text "  File  Index  Edit  Window  Help"
tt_keys M-i
tt_wait_text "│ notes "
tt_keys Enter
tt_wait_text "═ notes ═"
# Markdown is drawn as a document: the heading without its markup.
tt_expect "row 2" "Notes" "$(text_row 2 1)"
tt_expect "row 3" "═════" "$(text_row 3 1)"
tt_expect "row 5" "Read ümlauts." "$(text_row 5 1)"
echo "ok: /b= with a Markdown file opens it as a one-chapter book"
tt_keys M-x
tt_wait_exit
tt_expect "exit status" 0 "$TT_RC"
