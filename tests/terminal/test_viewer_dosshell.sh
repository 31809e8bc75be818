# File > DOS shell: the full screen is left, the user's shell runs in a sane terminal, and
# "exit" brings the viewer back, redrawn (at the size the terminal has by then), with mouse
# and keys working; Alt+X then ends it as usual.
. "$(dirname "$0")/lib.sh"
BIN=$1
MENU="  File  Edit  Window  Help"
STATUS=" Exit  F3 Open  Alt+F3 Close  Ctrl+F3 Close Book  F10 Menu  Alt+Left Back"

TT_CONTEXT="start"
tt_start 80 25 tmux-256color /usr/bin/env SHELL=/bin/sh "$BIN/Velomar"
tt_wait_text "$STATUS"

TT_CONTEXT="in the shell"
tt_keys M-f
tt_wait_text "DOS shell"
tt_keys d
tt_wait_text "Type exit to return..."
tt_wait_flag alternate_on 0
tt_expect "mouse reports in the shell" "0 0" "$(tt_flag mouse_any_flag) $(tt_flag mouse_button_flag)"
# The shell gets the terminal modes the viewer found, and it echoes what is typed.
tt_text "stty -a >$TT_DIR/stty.shell; echo shell-ran"
tt_keys Enter
tt_wait_text "shell-ran"
diff "$TT_DIR/stty.before" "$TT_DIR/stty.shell" >&2 || tt_fail "terminal modes in the shell differ"
# The terminal changes size while the shell runs.
tt_resize 100 30
tt_text "exit"
tt_keys Enter

TT_CONTEXT="back from the shell"
tt_wait_text "$STATUS"
tt_wait_flag alternate_on 1
tt_wait_gone "shell-ran"
tt_expect "menu bar" "$MENU" "$(tt_row 0 | sed 's/ *$//')"
tt_expect "status line on the new bottom row" "$STATUS" "$(tt_row 29 | sed 's/ *$//')"
tt_expect "desktop to the new corner" "░" "$(tt_cell 99 28)"
tt_expect "drag reports again" 1 "$(tt_flag mouse_button_flag)"
# A click on "File" opens its box: the mouse works again.
tt_hex 1b 5b 4d 20 24 21 1b 5b 4d 23 24 21
tt_wait_text "Printer setup..."
tt_keys Escape Escape
tt_wait_gone "Printer setup..."

TT_CONTEXT="exit"
# Back to the first size, so that the modes after the end match those before the start.
tt_resize 80 25
status_on_row() { [ "$(tt_row "$1" | sed 's/ *$//')" = "$STATUS" ]; }
tt_until status_on_row 24 || tt_fail "not redrawn at 80x25"
tt_keys M-x
tt_wait_exit
tt_expect "exit status" 0 "$TT_RC"
tt_check_sane
tt_wait_text "Thank you for using Velomar from Zorvath!  We can be reached at:"
echo "ok: DOS shell round trip"
