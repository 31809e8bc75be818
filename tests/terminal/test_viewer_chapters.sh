# Two chapters of the bundled manual in a real terminal: cascaded windows with their titles,
# Ctrl+PgDn to the end of the long calendar chapter, and a scroll-bar arrow held down that
# scrolls on until it is let go.
. "$(dirname "$0")/lib.sh"
BIN=$1
BOOK="$BIN/../examples/manual/MANUAL.BK"
[ -f "$BOOK" ] || tt_fail "no bundled book at $BOOK"
export LC_ALL=C.UTF-8

# X10 mouse reports (tmux-256color): kind press|release, column and row from 0.
mouse() {
  local code=0
  [ "$1" = release ] && code=3
  tt_hex 1b 5b 4d "$(printf '%x' $((32 + code)))" "$(printf '%x' $((33 + $2)))" \
    "$(printf '%x' $((33 + $3)))"
}

# The row (from 0) where TEXT first stands, or nothing.
row_of() {
  tt_screen | grep -nF -- "$1" | head -1 | cut -d: -f1 | awk '{ print $1 - 1 }'
}

TT_CONTEXT="open"
tt_start 80 25 tmux-256color "$BIN/Velomar" "/b=$BOOK"
tt_wait_text "  File  Index  Edit  Window  Help"

TT_CONTEXT="two chapters"
tt_keys M-i
tt_wait_text "Getting started"
tt_keys g
tt_wait_text "═ Getting started ═"
tt_keys M-i
tt_wait_text "Calendar 1900-2009"
tt_keys c
tt_wait_text "═ Calendar 1900-2009 ═"
# The first window fills the desktop from row 1; the second starts one step right and down.
# The first keeps its title on the row above the second, now framed as a window behind.
tt_row 1 | grep -qF "Getting started" || tt_fail "the first window's title is hidden"
tt_expect "first window's corner" "┌" "$(tt_cell 0 1)"
tt_expect "second window's corner" "╔" "$(tt_cell 1 2)"
tt_row 2 | grep -qF "═ Calendar 1900-2009 ═" || tt_fail "the second window's title is not on row 2"
# Both reach down to the desktop's last row, 23.
tt_expect "first window's bottom corner" "└" "$(tt_cell 0 23)"
tt_expect "second window's bottom corner" "╚" "$(tt_cell 1 23)"

TT_CONTEXT="Ctrl+PgDn"
# The inside of the second window is rows 3 to 22: the last line comes to the bottom.
tt_keys C-NPage
tt_wait_text "End of the calendar."
tt_row 22 | grep -qF "End of the calendar." || tt_fail "the last line is not at the bottom"
tt_row 3 | grep -qF "CALENDAR 1900-2009" && tt_fail "the chapter's first line stayed"

TT_CONTEXT="held arrow"
tt_keys C-PPage
tt_wait_text "CALENDAR 1900-2009"
start=$(row_of "1900-01-01")
[ -n "$start" ] || tt_fail "no first day on the first page"
# Pressed on the down arrow of the scroll bar (column 79, row 22) and not let go: the view
# goes on scrolling, far more than the one line of the press.
mouse press 79 22
scrolled_on() {
  now=$(row_of "1900-01-01")
  [ -z "$now" ] || [ "$now" -le $((start - 5)) ]
}
tt_until scrolled_on || tt_fail "the held arrow did not scroll on (first day at row $now, was $start)"
mouse release 79 22

TT_CONTEXT="exit"
tt_keys M-x
tt_wait_exit
tt_expect "exit status" 0 "$TT_RC"
echo "ok: two cascaded chapter windows, Ctrl+PgDn and a held scroll-bar arrow"
