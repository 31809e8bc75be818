# The viewer under a job-control shell: a stop, by the suspend key (Ctrl+Z) or by SIGTSTP,
# gives the terminal back as an exit does (normal screen, no mouse reports, keypad mode off,
# cursor shown), so the shell works as usual; "fg" takes the terminal again and redraws the
# whole screen. Without a job-control shell nothing could continue it: Ctrl+Z is then a key
# like any other, and the viewer goes on.
. "$(dirname "$0")/lib.sh"
BIN=$(cd "$1" && pwd)
STATUS=" Exit  F3 Open  Alt+F3 Close  Ctrl+F3 Close Book  F10 Menu  Alt+Left Back"

TT_CONTEXT="start from an interactive shell"
tt_start 80 25 tmux-256color /usr/bin/env PS1='tt$ ' /bin/bash --norc --noprofile -i
tt_wait_text 'tt$'
tt_text "$BIN/Velomar"
tt_keys Enter
tt_wait_text "$STATUS"
shell=$(tt_pid)
viewer=$(pgrep -P "$shell" -x Velomar)
[ -n "$viewer" ] || tt_fail "no viewer below the shell"

expect_given_back() {
  tt_wait_text "Stopped"
  tt_wait_flag alternate_on 0
  tt_expect "mouse reports" 0 "$(tt_flag mouse_any_flag)"
  tt_expect "keypad mode" 0 "$(tt_flag keypad_flag)"
  tt_expect "cursor shown" 1 "$(tt_flag cursor_flag)"
  [ "$(ps -o stat= -p "$viewer" | cut -c1)" = T ] || tt_fail "the viewer is not stopped"
  tt_text "clear; echo shell-works"
  tt_keys Enter
  tt_wait_text "shell-works"
}

expect_taken_again() {
  tt_text "fg"
  tt_keys Enter
  tt_wait_flag alternate_on 1
  tt_wait_text "$STATUS"
  tt_expect "menu bar redrawn" "  File  Edit  Window  Help" "$(tt_row 0 | sed 's/ *$//')"
  tt_expect "mouse reports" 1 "$(tt_flag mouse_any_flag)"
  # The viewer reads keys again: F3 opens the Open Book dialog, Esc closes it.
  tt_keys F3
  tt_wait_text " Open Book "
  tt_keys Escape
  tt_wait_gone " Open Book "
}

TT_CONTEXT="Ctrl+Z"
tt_keys C-z
expect_given_back
expect_taken_again

TT_CONTEXT="SIGTSTP"
kill -TSTP "$viewer"
expect_given_back
expect_taken_again

TT_CONTEXT="exit after the stops"
tt_keys M-x
tt_wait_text "Thank you for using Velomar"
tt_text "exit"
tt_keys Enter
tt_wait_exit
tt_check_sane
echo "ok: stopped by Ctrl+Z and by SIGTSTP, the terminal given back and taken again"

TT_CONTEXT="Ctrl+Z without a job-control shell"
tt_start 80 25 tmux-256color "$BIN/Velomar"
tt_wait_text "$STATUS"
tt_keys C-z
tt_keys F3
tt_wait_text " Open Book "
[ "$(ps -o stat= -p "$(tt_pid)" | cut -c1)" != T ] || tt_fail "stopped with nobody to continue it"
tt_keys Escape
tt_wait_gone " Open Book "
tt_keys M-x
tt_wait_exit
tt_expect "exit status" 0 "$TT_RC"
tt_check_sane
echo "ok: without a job-control shell Ctrl+Z leaves the viewer running"
