# File > DOS shell with a shell that does not exist: an error box names it, and after OK the
# viewer is usable as before.
. "$(dirname "$0")/lib.sh"
BIN=$1
STATUS=" Exit  F3 Open  Alt+F3 Close  Ctrl+F3 Close Book  F10 Menu  Alt+Left Back"

TT_CONTEXT="start"
tt_start 80 25 xterm-256color /usr/bin/env SHELL=/nonexistent "$BIN/Velomar"
tt_wait_text "$STATUS"

TT_CONTEXT="shell fails"
tt_keys M-f
tt_wait_text "DOS shell"
tt_keys d
tt_wait_text "Unable to start the command shell"
tt_wait_text "/nonexistent"
tt_expect "full screen again" 1 "$(tt_flag alternate_on)"
tt_keys Enter
tt_wait_gone "Unable to start"

TT_CONTEXT="usable"
tt_keys M-h
tt_wait_text "About..."
tt_keys Escape
tt_wait_gone "About..."
tt_keys M-x
tt_wait_exit
tt_expect "exit status" 0 "$TT_RC"
tt_check_sane
echo "ok: shell that cannot start"
