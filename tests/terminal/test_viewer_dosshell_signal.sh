# SIGTERM while the DOS shell's child runs: the viewer takes the terminal back from the
# child's job, ends it, and ends itself with the signal (exit status 143), leaving the terminal
# as it found it.
. "$(dirname "$0")/lib.sh"
BIN=$1
STATUS=" Exit  F3 Open  Alt+F3 Close  Ctrl+F3 Close Book  F10 Menu  Alt+Left Back"

for shell in /bin/sh /bin/bash; do
  [ -x "$shell" ] || continue
  TT_CONTEXT="$shell: start"
  tt_start 80 25 tmux-256color /usr/bin/env SHELL="$shell" "$BIN/Velomar"
  tt_wait_text "$STATUS"
  tt_keys M-f
  tt_wait_text "DOS shell"
  tt_keys d
  tt_wait_text "Type exit to return..."

  TT_CONTEXT="$shell: in the shell"
  tt_text "echo \$\$ >$TT_DIR/child; echo shell-ran"
  tt_keys Enter
  tt_wait_text "shell-ran"
  child=$(cat "$TT_DIR/child")

  TT_CONTEXT="$shell: SIGTERM"
  tt_signal TERM
  tt_wait_exit
  tt_expect "exit status" 143 "$TT_RC"
  tt_until tt_ended "$child" || tt_fail "the shell's child still runs"
  tt_check_sane
  echo "ok: SIGTERM during the DOS shell ($shell)"
done
