# Text without a book file wraps to its window: a text file whose paragraphs are single long
# lines shows every word in an 80-column window and again once the window is 60 columns wide
# (Ctrl+F5) and once the terminal is narrower, with the line that was at the top still at the
# top; a search hit stays marked on its moved line, and Search Next goes on after it. The real
# documentation folder of tmux opens as a book where the machine has one.
. "$(dirname "$0")/lib.sh"
BIN=$1

work=$TT_ROOT/work
mkdir "$work"
# Ten paragraphs, each one line of 37 words: "pN-w0" ... "pN-w36".
for p in 0 1 2 3 4 5 6 7 8 9; do
  line=""
  for w in $(seq 0 36); do line+="p$p-w$w "; done
  printf '%s\n\n' "${line% }"
done >"$work/long.txt"

# Every word of paragraph P stands whole on the screen, inside the window's frame.
words_shown() {
  local p=$1 words
  words=$(tt_screen | sed 's/[║│▒▲▼■]/ /g' | tr ' ' '\n')
  for w in $(seq 0 36); do
    grep -qx "p$p-w$w" <<<"$words" || tt_fail "word p$p-w$w not on the screen"
  done
}

# The first word on row 2, the chapter window's top text row.
top_word() { tt_row 2 | sed -E 's/^[║│] *//; s/ .*//'; }

export LC_ALL=C.UTF-8
TT_CONTEXT="80 columns"
tt_start 80 40 tmux-256color "$BIN/Velomar" "/b=$work/long.txt"
tt_wait_text "  File  Index  Edit  Window  Help"
tt_keys M-i
tt_wait_text "│ long "
tt_keys Enter
tt_wait_text "═ long ═"
tt_expect "top" "p0-w0" "$(top_word)"
words_shown 0
words_shown 1
echo "ok: an 80-column window shows every word of a long-line paragraph"

TT_CONTEXT="top line kept"
# A search for "w20" and Search Next bring paragraph 1's word 20 to the top: the line holding
# it is then the top line.
tt_keys M-s
tt_wait_text "Text to find"
tt_text "w20"
tt_keys Enter
tt_wait_gone "Text to find"
tt_keys M-n
tt_wait_gone "p0-w36"
first=$(top_word)
case $first in p1-w*) ;; *) tt_fail "the hit's line is not at the top ($first)" ;; esac
# Ctrl+F5 and twenty steps left: the window is 60 columns wide, 58 of them text.
tt_keys C-F5
for _ in $(seq 20); do tt_keys S-Left; done
tt_keys Enter
tt_wait_text "║p3-w33 p3-w34 p3-w35 p3-w36 "
words_shown 2
# The word that began the top line is on the top line still.
top_words=$(tt_row 2 | sed 's/[║│▒▲▼■]/ /g' | tr ' ' '\n')
grep -qx "$first" <<<"$top_words" || tt_fail "$first is no longer on the top line"
echo "ok: a 60-column window shows every word again, the top line's text still at the top"
# Search Next goes on after the hit, to the next paragraph's word.
tt_keys M-n
tt_wait_gone "p1-w36"
first=$(top_word)
case $first in p2-w*) ;; *) tt_fail "Search Next did not go on to p2-w20 ($first)" ;; esac
echo "ok: Search Next goes on after the moved hit"

TT_CONTEXT="terminal resize"
# Zoomed, the window fills the terminal and is wrapped again at its width.
tt_keys F5
tt_wait_gone "░"
first=$(top_word)
tt_resize 50 40
tt_wait_text "║p3-w27 p3-w28 p3-w29 p3-w30 p3-w31 p3-w32 "
words_shown 3
top_words=$(tt_row 2 | sed 's/[║│▒▲▼■]/ /g' | tr ' ' '\n')
grep -qx "$first" <<<"$top_words" || tt_fail "$first is no longer on the top line"
echo "ok: a narrower terminal wraps the zoomed window again"
tt_keys M-x
tt_wait_exit
tt_expect "exit status" 0 "$TT_RC"

TT_CONTEXT="open dialog"
# The Open Book dialog takes any text file too: here a compressed one without a text name.
printf 'News of version 2\n\nMore news\n' | gzip -c >"$work/NEWS.gz"
tt_start 80 25 tmux-256color "$BIN/Velomar"
tt_wait_text "  File  Edit  Window  Help"
tt_keys F3
tt_wait_text "Open Book"
tt_keys C-y
tt_text "$work/NEWS.gz"
tt_keys Enter
tt_wait_text "  File  Index  Edit  Window  Help"
tt_keys M-i
tt_wait_text "│ NEWS "
tt_keys Enter
tt_wait_text "═ NEWS ═"
tt_expect "row 2" "News of version 2" "$(tt_row 2 | sed -E 's/^║//; s/ *[▲ ]$//; s/ *$//')"
tt_keys M-x
tt_wait_exit
echo "ok: the Open Book dialog opens a compressed text file as a book"

TT_CONTEXT="decompression bomb"
# 400 MB of text in about 2 MB of gzip, opened with 300 MB of address space: the chapter holds
# what fitted, and the one out-of-memory box says so.
yes "$(printf 'a%.0s' {1..63})" | head -c $((400 * 16384 * 64)) | gzip -1 >"$work/bomb.gz"
tt_start 80 25 tmux-256color /bin/bash -c "ulimit -v 300000; exec $(printf %q "$BIN/Velomar") /b=$(printf %q "$work/bomb.gz")"
tt_wait_text "Out of memory." 60
tt_keys Enter
tt_wait_gone "Out of memory."
tt_keys M-i
tt_wait_text "│ bomb "
tt_keys Enter
tt_wait_text "═ bomb ═"
tt_row 2 | grep -qF "$(printf 'a%.0s' $(seq 63))" || tt_fail "the chapter does not show the text that fitted"
tt_keys M-x
tt_wait_exit
tt_expect "exit status" 0 "$TT_RC"
echo "ok: a decompression bomb is cut where memory ends, with the out-of-memory box"

TT_CONTEXT="tmux documentation"
doc=/usr/share/doc/tmux
if [ ! -d "$doc" ] || [ ! -r "$doc/copyright" ]; then
  echo "skip: this machine has no $doc"
  exit 0
fi
tt_start 80 40 tmux-256color "$BIN/Velomar" "/b=$doc"
tt_wait_text "  File  Index  Edit  Window  Help"
tt_keys M-i
tt_wait_text "copyright"
# The README, where there is one, comes first; every chapter is named without ".gz".
if [ -e "$doc/README" ]; then
  tt_row 2 | grep -qF "│ README " || tt_fail "README is not the first entry"
fi
tt_screen | grep -qF ".gz " && tt_fail "a chapter keeps its .gz extension"
if [ -e "$doc/changelog.gz" ]; then
  tt_screen | grep -qF "│ changelog " || tt_fail "no changelog chapter"
fi
tt_keys Escape
tt_keys M-s
tt_wait_text "Text to find"
tt_text "tmux"
tt_keys Enter
tt_wait_gone "Text to find"
tt_screen | grep -qi "tmux" || tt_fail "no chapter shows tmux"
echo "ok: $doc opens as a book of its text documents"
tt_keys M-x
tt_wait_exit
tt_expect "exit status" 0 "$TT_RC"
