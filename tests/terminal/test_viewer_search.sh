# Searching a book in a real terminal: Alt+S, a word and Enter open the chapter's window at the
# hit, Alt+N moves on to the next hit in a later chapter, and a word that is not in the book
# gives the "not found" box.
. "$(dirname "$0")/lib.sh"
BIN=$1

work=$TT_ROOT/work
mkdir "$work"

# Chapter N: 60 lines "chapter N line K", with TEXT as line HIT.
chapter() {
  local n=$1 hit=$2 text=$3 k
  for ((k = 0; k < 60; k++)); do
    if [ "$k" = "$hit" ]; then printf '%s\r\n' "$text"; else printf 'chapter %s line %s\r\n' "$n" "$k"; fi
  done >"$work/CH$n.TXT"
}
chapter 1 -1 ""
chapter 2 30 "The first NEEDLE of the book"
chapter 3 5 "A second Needle"
printf '[Book]\r\n[Chapter 1]\r\nFILE=CH1.TXT\r\nShow=TRUE\r\n[Chapter 2]\r\nFILE=CH2.TXT\r\nShow=TRUE\r\n[Chapter 3]\r\nFILE=CH3.TXT\r\n' \
  >"$work/GUIDE.BK"

# The text of row N from column X, 60 columns without trailing blanks.
text_row() {
  local s
  s=$(tt_row "$1")
  s=${s:$2:60}
  echo "${s%"${s##*[! ]}"}"
}

# Waits until row N of a window whose inside starts in column X reads TEXT.
row_is() { [ "$(text_row "$1" "$2")" = "$3" ]; }
wait_row() {
  tt_until row_is "$1" "$2" "$3" || tt_fail "row $1 never became '$3'"
}

export LC_ALL=C.UTF-8
TT_CONTEXT="open"
tt_start 80 25 tmux-256color "$BIN/Velomar" "/b=$work/GUIDE.BK"
tt_wait_text "  File  Index  Edit  Window  Help"

TT_CONTEXT="search"
tt_keys M-s
tt_wait_text "Text to find"
tt_text "needle"
tt_keys Enter
tt_wait_text "═ Chapter 2 ═"
wait_row 2 1 "The first NEEDLE of the book"
wait_row 3 1 "chapter 2 line 31"
echo "ok: Alt+S opens the chapter at the hit"

TT_CONTEXT="search next"
# Chapter 3 is not in the Index menu; the search opens it all the same, one step right and
# down from the first window.
tt_keys M-n
tt_wait_text "═ Chapter 3 ═"
wait_row 3 2 "A second Needle"
echo "ok: Alt+N moves on to the next hit"

TT_CONTEXT="not found"
# The dialog offers the last text, selected: typing replaces it.
tt_keys M-s
tt_wait_text "Text to find"
tt_text "missing"
tt_keys Enter
tt_wait_text '"missing" not found.'
tt_keys Enter
tt_wait_gone "not found."
echo "ok: a missing word gives the not-found box"

tt_keys M-x
tt_wait_exit
tt_expect "exit status" 0 "$TT_RC"
