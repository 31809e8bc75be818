# Mouse clicks, drags, releases, wheel turns and double clicks reach the program. The driver
# asks for the SGR encoding under every terminal type, so clicks beyond column 223 arrive
# (the older encoding cannot give them); an old-style report is still decoded.
. "$(dirname "$0")/lib.sh"
BIN=$1

# The bytes of one mouse report (kind press|release|drag|wheelup|wheeldown, button 0-2,
# column, row from 0): SGR text, or hex for the X10 encoding.
report() {
  local kind=$1 button=$2 x=$3 y=$4 code final=M
  case $kind in
    press | release) code=$button ;;
    drag) code=$((32 + button)) ;;
    wheelup) code=64 ;;
    wheeldown) code=65 ;;
  esac
  if [ "$SGR" = 1 ]; then
    [ "$kind" = release ] && final=m
    printf '\033[<%d;%d;%d%s' "$code" $((x + 1)) $((y + 1)) "$final"
  else
    [ "$kind" = release ] && code=3
    printf '1b 5b 4d %x %x %x ' $((32 + code)) $((33 + x)) $((33 + y))
  fi
}

# Sends mouse reports, each given as "kind button x y", in one write.
mouse() {
  local all="" r
  for r in "$@"; do
    # shellcheck disable=SC2086
    all+=$(report $r)
  done
  if [ "$SGR" = 1 ]; then
    tt_text "$all"
  else
    # shellcheck disable=SC2086
    tt_hex $all
  fi
}

for term in tmux-256color xterm-256color screen-256color; do
  SGR=1
  tt_start 80 25 "$term" "$BIN/tv_probe"
  tt_wait_text "tv_probe 80x25"
  TT_CONTEXT="$term, modes"
  tt_expect "mouse reports" 1 "$(tt_flag mouse_any_flag)"
  tt_expect "drag reports (1002)" 1 "$(tt_flag mouse_button_flag)"
  tt_expect "SGR encoding" 1 "$(tt_flag mouse_sgr_flag)"

  TT_CONTEXT="$term, click and drag"
  mouse "press 0 10 5"
  tt_wait_text "#0001 down 10,5 b01"
  mouse "drag 0 12 6"
  tt_wait_text "#0002 move 12,6 b01"
  mouse "drag 0 13 6"
  tt_wait_text "#0003 move 13,6 b01"
  mouse "release 0 13 6"
  tt_wait_text "#0004 up 13,6 b00"

  TT_CONTEXT="$term, wheel"
  mouse "wheelup 0 3 4"
  tt_wait_text "#0005 wheel 3,4 up"
  mouse "wheeldown 0 3 4"
  tt_wait_text "#0006 wheel 3,4 down"

  TT_CONTEXT="$term, right button"
  mouse "press 2 1 1"
  tt_wait_text "#0007 down 1,1 b02"
  mouse "release 2 1 1"
  tt_wait_text "#0008 up 1,1 b00"

  TT_CONTEXT="$term, double click"
  mouse "press 0 20 8" "release 0 20 8" "press 0 20 8" "release 0 20 8"
  tt_wait_text "#0012 up 20,8 b00"
  tt_wait_text "#0009 down 20,8 b01"
  tt_wait_text "#0011 down 20,8 b01 dbl"

  # Reports that arrive in one read are all delivered, in order.
  TT_CONTEXT="$term, burst"
  mouse "wheeldown 0 5 5" "press 0 30 10" "drag 0 31 10" "drag 0 32 11" "release 0 32 11"
  tt_wait_text "#0017 up 32,11 b00"
  tt_wait_text "#0013 wheel 5,5 down"
  tt_wait_text "#0014 down 30,10 b01"
  tt_wait_text "#0015 move 31,10 b01"
  tt_wait_text "#0016 move 32,11 b01"

  TT_CONTEXT="$term, bottom right corner"
  mouse "press 0 79 24"
  tt_wait_text "#0018 down 79,24 b01"
  mouse "release 0 79 24"

  TT_CONTEXT="$term, old-style report"
  SGR=0
  mouse "press 0 40 12"
  tt_wait_text "#0020 down 40,12 b01"
  mouse "release 0 40 12"
  tt_wait_text "#0021 up 40,12 b00"
  SGR=1

  TT_CONTEXT="$term, exit"
  tt_keys Q
  tt_wait_exit
  tt_expect "exit status" 0 "$TT_RC"
  tt_check_sane
  echo "ok: mouse under $term"
done

# A pane wider than 223 columns: a click far to the right arrives where it was made.
for term in tmux-256color screen-256color; do
  SGR=1
  TT_CONTEXT="$term, 300 columns"
  tt_start 300 30 "$term" "$BIN/tv_probe"
  tt_wait_text "tv_probe 300x30"
  mouse "press 0 250 20" "release 0 250 20"
  tt_wait_text "#0002 up 250,20 b00"
  tt_wait_text "#0001 down 250,20 b01"
  tt_keys Q
  tt_wait_exit
  tt_expect "exit status" 0 "$TT_RC"
  tt_check_sane
  echo "ok: wide pane under $term"
done
