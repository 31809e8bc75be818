# At 40x12 the About box opens at the desktop's top-left with its title on the screen, and the
# File menu stays between the menu bar and the status line, scrolling to its last entry.
. "$(dirname "$0")/lib.sh"
BIN=$1
MENU="  File  Edit  Window  Help"
STATUS=" Exit  F3 Open  Alt+F3 Close"

TT_CONTEXT="start"
tt_start 40 12 xterm-256color "$BIN/Velomar"
tt_wait_text "$STATUS"

TT_CONTEXT="About box"
tt_keys M-h
tt_wait_text "About..."
tt_keys a
tt_wait_text "About Velomar"
tt_expect "About box top-left corner" "╔" "$(tt_cell 0 1)"
tt_row 1 | grep -q "About Velomar" || tt_fail "the title is not on the desktop's first row"
tt_keys Enter
tt_wait_gone "About Velomar"

TT_CONTEXT="File menu"
tt_keys F10
tt_wait_text "Open"
tt_expect "menu bar" "$MENU" "$(tt_row 0 | sed 's/ *$//')"
tt_expect "status line" "$STATUS" "$(tt_row 11 | sed 's/ *$//')"
tt_expect "box top" "┌" "$(tt_cell 1 1)"
tt_expect "box bottom on the desktop's last row" "└" "$(tt_cell 1 10)"
tt_keys Up
tt_wait_text "DOS shell"
tt_row 9 | grep -q "Exit *Alt+X" || tt_fail "Exit is not on the box's last row"
tt_expect "menu bar with Exit highlighted" "$MENU" "$(tt_row 0 | sed 's/ *$//')"
tt_expect "status line with Exit highlighted" "$STATUS" "$(tt_row 11 | sed 's/ *$//')"
tt_keys Escape Escape
tt_wait_gone "DOS shell"

TT_CONTEXT="exit"
tt_keys M-x
tt_wait_exit
tt_expect "exit status" 0 "$TT_RC"
echo "ok: small screen"
