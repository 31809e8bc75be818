# Where the terminal can do less, the driver shows less but drops nothing: without a UTF-8
# locale the glyphs become line-drawing (ACS) and ASCII characters; with 8 colours the bright
# foregrounds become bold.
. "$(dirname "$0")/lib.sh"
BIN=$1

TT_CONTEXT="no UTF-8 locale"
TT_LANG=C tt_start 80 25 tmux-256color "$BIN/tv_probe"
tt_wait_text "tv_probe 80x25 unicode=0 colors=16"
# In the plain capture, line-drawing cells show as the letters of the VT100 character set.
tt_expect "bytes 00-1F" "00:  oO*\`**~#o#mfdd*+,|!PS_|-.+,L--." "$(tt_row 2 | sed 's/ *$//')"
tt_expect "bytes 80-9F" "80: CueaaaaceeeiiiAAEaAooouuyOUc}YPf" "$(tt_row 6)"
tt_expect "bytes A0-BF" "A0: aiounNao?--%%!<>aaaxuuukkuxkjjjk" "$(tt_row 7)"
tt_expect "bytes C0-DF" "C0: mvwtqnttmlvwtqnvvwwmmllnnjl00000" "$(tt_row 8)"
# The capture with escapes shows that they go out in the line-drawing set (SO ... SI).
tt_expect "line drawing" $'\x0elqwk\x0f \x0elqwk\x0f \x0emvj\x0f \x0emvj\x0f \x0eaaa00000\x0f' \
  "$(tt_screen_colors | sed -n 12p)"
tt_keys Q
tt_wait_exit
tt_expect "exit status" 0 "$TT_RC"
tt_check_sane
echo "ok: no UTF-8 locale"

TT_CONTEXT="8 colours"
tt_start 80 25 screen "$BIN/tv_probe"
tt_wait_text "tv_probe 80x25 unicode=1 colors=8"
tt_expect "glyphs" "C0: └┴┬├─┼╞╟╚╔╩╦╠═╬╧╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀" "$(tt_row 8)"
colours=$(tt_screen_colors | sed -n 13p)
case $colours in
  *$'\e[9'[0-7]m* | *$'\e[10'[0-7]m*) tt_fail "bright colour escapes under 8 colours: $(printf %q "$colours")" ;;
esac
case $colours in
  *$'\e[34m1'*$'\e[1m'*$'\e[34m9'*) ;;
  *) tt_fail "bright blue is not bold blue: $(printf %q "$colours")" ;;
esac
tt_keys Q
tt_wait_exit
tt_expect "exit status" 0 "$TT_RC"
tt_check_sane
echo "ok: 8 colours"
