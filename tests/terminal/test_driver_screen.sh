# What the driver shows: every code page 437 glyph (control bytes as their symbols), line
# drawing, the 16 colours, the bottom-right cell, the cursor; it follows resizes, and it leaves
# full screen for a child program and comes back with the screen repainted.
. "$(dirname "$0")/lib.sh"
BIN=$1

GLYPHS=(
  "00:  ☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼"
  "20:  !\"#\$%&'()*+,-./0123456789:;<=>?"
  "40: @ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_"
  "60: \`abcdefghijklmnopqrstuvwxyz{|}~⌂"
  "80: ÇüéâäàåçêëèïîìÄÅÉæÆôöòûùÿÖÜ¢£¥₧ƒ"
  "A0: áíóúñÑªº¿⌐¬½¼¡«»░▒▓│┤╡╢╖╕╣║╗╝╜╛┐"
  "C0: └┴┬├─┼╞╟╚╔╩╦╠═╬╧╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀"
  "E0: αßΓπΣσµτΦΘΩδ∞φε∩≡±≥≤⌠⌡÷≈°∙·√ⁿ²■"$'\xc2\xa0' # byte FF: no-break space
)

tt_start 80 25 tmux-256color "$BIN/tv_probe"
tt_wait_text "tv_probe 80x25 unicode=1 colors=16"

TT_CONTEXT="glyphs"
for r in 0 1 2 3 4 5 6 7; do
  tt_expect "glyph row $r" "${GLYPHS[r]}" "$(tt_row $((2 + r)) | sed 's/ *$//')"
done
tt_expect "line drawing" "┌─┬┐ ╔═╦╗ └┴┘ ╚╩╝ ░▒▓█▄▌▐▀" "$(tt_row 11 | sed 's/ *$//')"
tt_expect "bottom-right cell" "*" "$(tt_cell 79 24)"

TT_CONTEXT="colours"
colours=$(tt_screen_colors | sed -n 13p)
# PC colour 1 is blue (curses 4), 4 red (curses 1); 8-15 are the bright ones.
for want in $'\e[34m1' $'\e[31m4' $'\e[33m6' $'\e[90m8' $'\e[94m9' $'\e[91mC' $'\e[93mE' \
  $'\e[97mF' $'\e[44m#' $'\e[41m#' $'\e[104m#'; do
  case $colours in
    *"$want"*) ;;
    *) tt_fail "colour escape ${want#?} missing in: $(printf %q "$colours")" ;;
  esac
done

TT_CONTEXT="cursor"
tt_expect "cursor position" "2,13 1" "$(tt_flag cursor_x),$(tt_flag cursor_y) $(tt_flag cursor_flag)"
tt_keys H
tt_wait_text "#0001 key 2348"
tt_wait_flag cursor_flag 0
tt_keys V
tt_wait_text "#0002 key 2F56"
tt_wait_flag cursor_flag 1

TT_CONTEXT="resize"
n=2
for size in 100x30 132x43 200x60 40x12 80x25; do
  n=$((n + 1))
  tt_resize "${size%x*}" "${size#*x}"
  tt_wait_text "tv_probe $size"
  tt_expect "bottom-right cell at $size" "*" "$(tt_cell $((${size%x*} - 1)) $((${size#*x} - 1)))"
done
tt_wait_text "$(printf '#%04d resize 80x25' $n)"
tt_expect "glyphs after resizing" "${GLYPHS[6]}" "$(tt_row 8)"

TT_CONTEXT="child program"
tt_keys '!'
tt_wait_text "CHILD-RUNNING"
tt_wait_flag alternate_on 0
tt_expect "drag reports while the child runs" 0 "$(tt_flag mouse_button_flag)"
tt_expect "keypad mode while the child runs" 0 "$(tt_flag keypad_cursor_flag)"
tt_keys Enter
tt_wait_flag alternate_on 1
tt_wait_text "tv_probe 80x25"
tt_wait_text "${GLYPHS[5]}"
tt_wait_flag mouse_button_flag 1
tt_expect "keypad mode after the child" 1 "$(tt_flag keypad_cursor_flag)"
tt_expect "no trace of the child" "" "$(tt_screen | grep CHILD-RUNNING)"
# Input works as before.
tt_keys C-PPage
n=$((n + 2))
tt_wait_text "$(printf '#%04d key 8400 0004' $n)"
tt_hex 1b 5b 4d 20 2a 25
n=$((n + 1))
tt_wait_text "$(printf '#%04d down 9,4 b01' $n)"

TT_CONTEXT="exit"
tt_keys Q
tt_wait_exit
tt_expect "exit status" 0 "$TT_RC"
tt_check_sane
tt_wait_text "tv_probe: bye"
echo "ok: screen"
