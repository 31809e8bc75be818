# Start-up under a real memory limit (ulimit -v), stepped by 50 KiB from where the viewer
# cannot even load to where it starts: under every limit it either says the start-up failure
# text and ends with 1, or starts whole (menu bar and status line complete) and Alt+X ends it.
. "$(dirname "$0")/lib.sh"
BIN=$1
MENU="  File  Edit  Window  Help"
STATUS=" Exit  F3 Open  Alt+F3 Close  Ctrl+F3 Close Book  F10 Menu"
FAILURE="Error initializing critical program data."

# The outcome under Limit KiB, in OUTCOME: "failed" or "started"; anything else fails the test.
start_under() {
  local limit=$1
  TT_CONTEXT="ulimit -v $limit"
  tt_start 80 25 tmux-256color /bin/bash -c "ulimit -v $limit && exec \"\$0\"" "$BIN/Velomar"
  local deadline=$(($(_tt_now_ms) + 10000)) screen
  while :; do
    if [ -s "$TT_DIR/rc" ]; then
      TT_RC=$(cat "$TT_DIR/rc")
      [ "$TT_RC" = 1 ] || tt_fail "ended with $TT_RC"
      tt_wait_text "$FAILURE"
      tt_check_sane
      OUTCOME=failed
      return
    fi
    screen=$(tt_screen)
    if grep -qF -- "$STATUS" <<<"$screen" && grep -qF -- "$MENU" <<<"$screen"; then
      tt_expect "menu bar" "$MENU" "$(tt_row 0 | sed 's/ *$//')"
      tt_keys M-x
      tt_wait_exit
      tt_expect "exit status" 0 "$TT_RC"
      tt_check_sane
      OUTCOME=started
      return
    fi
    [ "$(_tt_now_ms)" -lt "$deadline" ] || tt_fail "neither started nor failed"
    sleep 0.05
  done
}

# Until it has started three times: the limits just above the first start are the likeliest to
# run short while the program is being made.
limit=7000
failed=0
started=0
while [ "$started" -lt 3 ]; do
  start_under "$limit"
  if [ "$OUTCOME" = failed ]; then
    failed=$((failed + 1))
  else
    started=$((started + 1))
  fi
  limit=$((limit + 50))
  [ "$limit" -lt 40000 ] || tt_fail "does not start under 40000 KiB"
done
echo "ok: $failed limits gave the start-up failure, then it started whole (up to $limit KiB)"
