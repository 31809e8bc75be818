# Keys reach the program as the classic key codes, under each terminal type.
. "$(dirname "$0")/lib.sh"
BIN=$1

# tmux key name, then the key code and shift state the probe must show.
KEYS=(
  F1 "3B00 0000" F2 "3C00 0000" F5 "3F00 0000" F9 "4300 0000" F10 "4400 0000"
  F11 "8500 0000" F12 "8600 0000"
  S-F1 "5400 0002" S-F6 "5900 0002" S-F10 "5D00 0002" S-F12 "8800 0002"
  C-F1 "5E00 0004" C-F3 "6000 0004" C-F5 "6200 0004" C-F10 "6700 0004" C-F12 "8A00 0004"
  M-F1 "6800 0008" M-F3 "6A00 0008" M-F4 "6B00 0008" M-F10 "7100 0008" M-F12 "8C00 0008"
  Escape "011B 0000" Tab "0F09 0000" BTab "0F00 0002" Enter "1C0D 0000" BSpace "0E08 0000"
  DC "5300 0000" IC "5200 0000" Home "4700 0000" End "4F00 0000"
  Up "4800 0000" Down "5000 0000" Left "4B00 0000" Right "4D00 0000"
  PPage "4900 0000" NPage "5100 0000"
  C-PPage "8400 0004" C-NPage "7600 0004" C-Up "8D00 0004" C-Down "9100 0004"
  C-Left "7300 0004" C-Right "7400 0004" C-Home "7700 0004" C-End "7500 0004"
  C-DC "0600 0004" S-DC "0700 0002"
  C-a "1E01 0004" C-c "2E03 0004" C-q "1011 0004" C-s "1F13 0004" C-z "2C1A 0004"
  C-x "2D18 0004"
  M-a "1E00 0008" M-x "2D00 0008" M-X "2D00 000A" M-1 "7800 0008" M-0 "8100 0008"
  a "1E61 0000" Z "2C5A 0000" 5 "0635 0000" Space "3920 0000" "~" "297E 0000"
)
# Typed UTF-8 text and the code page 437 character it becomes.
TEXT=(é "0082 0000" ü "0081 0000" ░ "00B0 0000")

for term in tmux-256color xterm-256color screen-256color; do
  tt_start 80 25 "$term" "$BIN/tv_probe"
  tt_wait_text "tv_probe 80x25"
  n=0
  for ((i = 0; i < ${#KEYS[@]}; i += 2)); do
    n=$((n + 1))
    TT_CONTEXT="$term, key ${KEYS[i]}"
    tt_keys "${KEYS[i]}"
    tt_wait_text "$(printf '#%04d key %s' $n "${KEYS[i + 1]}")" 5
  done
  for ((i = 0; i < ${#TEXT[@]}; i += 2)); do
    n=$((n + 1))
    TT_CONTEXT="$term, text ${TEXT[i]}"
    tt_text "${TEXT[i]}"
    tt_wait_text "$(printf '#%04d key %s' $n "${TEXT[i + 1]}")" 5
  done
  # Keys that arrive in one read are all delivered, in order.
  TT_CONTEXT="$term, burst"
  tt_keys M-a F5 C-PPage x Home
  for want in "1E00 0008" "3F00 0000" "8400 0004" "2D78 0000" "4700 0000"; do
    n=$((n + 1))
    tt_wait_text "$(printf '#%04d key %s' $n "$want")" 5
  done

  TT_CONTEXT="$term, exit"
  tt_keys Q
  tt_wait_exit
  tt_expect "exit status under $term" 0 "$TT_RC"
  tt_check_sane
  echo "ok: keys under $term"
done
