# Reading the bundled manual in a real terminal: started with /b= as run.sh does, a chapter
# opened from the Index menu, scrolled with PgDn, the mouse wheel and the scroll bar's arrow,
# then closed with Alt+F3.
. "$(dirname "$0")/lib.sh"
BIN=$1
BOOK="$BIN/../examples/manual/MANUAL.BK"
[ -f "$BOOK" ] || tt_fail "no bundled book at $BOOK"

# X10 mouse reports (tmux-256color): kind press|release|wheeldown, column and row from 0.
mouse() {
  local kind=$1 x=$2 y=$3 code
  case $kind in
    press) code=0 ;;
    release) code=3 ;;
    wheeldown) code=65 ;;
  esac
  tt_hex 1b 5b 4d "$(printf '%x' $((32 + code)))" "$(printf '%x' $((33 + x)))" \
    "$(printf '%x' $((33 + y)))"
}

export LC_ALL=C.UTF-8

# Row N of the window without its last column (the scroll bar, whose thumb moves).
text_row() {
  local s
  s=$(tt_row "$1")
  echo "${s%?}"
}

# Waits until the text of row N reads TEXT.
row_is() { [ "$(text_row "$1")" = "$2" ]; }
wait_row() {
  tt_until row_is "$1" "$2" || tt_fail "row $1 never became '$2'"
}

TT_CONTEXT="open"
tt_start 80 25 tmux-256color "$BIN/Velomar" "/b=$BOOK"
tt_wait_text "  File  Index  Edit  Window  Help"

TT_CONTEXT="index"
tt_keys M-i
tt_wait_text "Getting started"
tt_keys g
tt_wait_text "═ Getting started ═"
tt_wait_text "GETTING STARTED"
first=$(text_row 2)

TT_CONTEXT="PgDn"
# A page is the 21 rows of the window's inside less one: the last row comes to the top.
last=$(text_row 22)
tt_keys NPage
wait_row 2 "$last"
tt_screen | grep -qF "GETTING STARTED" && tt_fail "PgDn left the first line on the screen"

TT_CONTEXT="wheel"
# One notch moves three lines: row 5 comes up to row 2.
row5=$(text_row 5)
mouse wheeldown 40 10
wait_row 2 "$row5"

TT_CONTEXT="arrow"
row3=$(text_row 3)
mouse press 79 22   # the down arrow of the vertical scroll bar
mouse release 79 22
wait_row 2 "$row3"

TT_CONTEXT="Ctrl+PgUp"
tt_keys C-PPage
wait_row 2 "$first"

TT_CONTEXT="close"
tt_keys M-F3
tt_wait_gone "═ Getting started ═"
tt_screen | grep -qF "GETTING STARTED" && tt_fail "the window's text stayed"
tt_keys M-x
tt_wait_exit
tt_expect "exit status" 0 "$TT_RC"
echo "ok: the bundled manual opens, scrolls and closes"
