# The terminal is left as it was found, after a normal end and after each fatal signal:
# the same modes (stty -a), no alternate screen, no mouse reports, keypad mode off, cursor shown.
. "$(dirname "$0")/lib.sh"
BIN=$1

for term in tmux-256color xterm-256color screen-256color; do
  TT_CONTEXT="$term, normal end"
  tt_start 80 25 "$term" "$BIN/tv_probe"
  tt_wait_text "tv_probe 80x25"
  tt_keys Q
  tt_wait_exit
  tt_expect "exit status" 0 "$TT_RC"
  tt_check_sane
  # The program's own output comes after the restored screen.
  tt_wait_text "tv_probe: bye"
  tt_expect "full screen gone" "" "$(tt_screen | grep -F 'tv_probe 80x25')"
  echo "ok: normal end under $term"
done

TT_CONTEXT="standard output redirected"
out=$TT_ROOT/probe.out
tt_start 80 25 tmux-256color /bin/sh -c 'exec "$0" >"$1"' "$BIN/tv_probe" "$out"
tt_wait_text "tv_probe 80x25"
tt_hex 1b 5b 4d 20 2a 25
tt_wait_text "#0001 down 9,4 b01"
tt_keys Q
tt_wait_exit
tt_expect "exit status" 0 "$TT_RC"
tt_check_sane
tt_expect "output in the file" "tv_probe: bye" "$(cat "$out")"
rm -f "$out"
echo "ok: standard output redirected"

for sig in TERM INT HUP QUIT SEGV ABRT; do
  TT_CONTEXT="SIG$sig"
  tt_start 80 25 tmux-256color "$BIN/tv_probe"
  tt_wait_text "tv_probe 80x25"
  # Mid-drag: mouse, keypad and alternate screen all to be undone.
  tt_hex 1b 5b 4d 20 2a 25
  tt_wait_text "#0001 down 9,4 b01"
  tt_signal "$sig"
  tt_wait_exit
  tt_expect "exit status" $((128 + $(kill -l "$sig"))) "$TT_RC"
  tt_check_sane
  echo "ok: SIG$sig"
done
