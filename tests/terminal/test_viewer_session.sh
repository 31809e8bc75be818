# A whole session in a real terminal: the menu bar and status line, the File menu, the About
# box from the Help menu, and Alt+X with the goodbye text after the restored screen.
. "$(dirname "$0")/lib.sh"
BIN=$1
MENU="  File  Edit  Window  Help"
STATUS=" Exit  F3 Open  Alt+F3 Close  Ctrl+F3 Close Book  F10 Menu  Alt+Left Back"

for term in tmux-256color xterm-256color screen-256color; do
  TT_CONTEXT="$term"
  tt_start 80 25 "$term" "$BIN/Velomar"
  tt_wait_text "$STATUS"
  tt_expect "menu bar" "$MENU" "$(tt_row 0 | sed 's/ *$//')"
  tt_expect "status line" "$STATUS" "$(tt_row 24 | sed 's/ *$//')"

  tt_keys F10 Down
  tt_wait_text "Printer setup..."
  for entry in "Open          F3" "Close    Ctrl+F3" "Print      Alt+P" "Print all" \
    "Print range" "DOS shell" "Exit       Alt+X"; do
    tt_screen | grep -qF "$entry" || tt_fail "File menu lacks '$entry'"
  done
  # The print entries are greyed: drawn in another colour than the enabled Open entry.
  open_sgr=$(tt_screen_colors | grep -F "Open" | head -1 | grep -o $'\e\\[[0-9;]*m[^\e]*Open' | head -1)
  print_sgr=$(tt_screen_colors | grep -F "Print range" | head -1 | grep -o $'\e\\[[0-9;]*m[^\e]*Print range' | head -1)
  [ -n "$print_sgr" ] && [ "${open_sgr%%m*}" != "${print_sgr%%m*}" ] ||
    tt_fail "print entries are not greyed ($open_sgr / $print_sgr)"
  tt_keys Escape Escape
  tt_wait_gone "Printer setup..."

  tt_keys M-h
  tt_wait_text "About..."
  tt_keys Enter
  tt_wait_text "About Velomar"
  tt_wait_text "Velomar Documentation Viewer/Editor"
  tt_keys Enter
  tt_wait_gone "About Velomar"

  tt_keys M-x
  tt_wait_exit
  tt_expect "exit status" 0 "$TT_RC"
  tt_check_sane
  tt_wait_text "Thank you for using Velomar from Zorvath!  We can be reached at:"
  tt_screen | grep -qF "$STATUS" && tt_fail "the full screen was not taken away"
  echo "ok: session under $term"
done

TT_CONTEXT="SIGTERM"
tt_start 80 25 tmux-256color "$BIN/Velomar"
tt_wait_text "$STATUS"
tt_keys F10
tt_signal TERM
tt_wait_exit
tt_expect "exit status" 143 "$TT_RC"
tt_check_sane
echo "ok: SIGTERM leaves the terminal sane"
