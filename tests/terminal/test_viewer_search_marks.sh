# What a search marks in a real terminal, read back with the colours: the hit in the selected
# text's colours (blue on grey), the other occurrences on screen in black on cyan, Search Next
# moving the hit, a hit beyond the right edge scrolled into view, the marks gone after a text
# that is not found; on a monochrome terminal the hit in reverse video.
. "$(dirname "$0")/lib.sh"
BIN=$1

work=$TT_ROOT/work
mkdir "$work"

printf 'first needle, then Needle\r\nNEEDLE again\r\nplain\r\n' >"$work/CH1.TXT"
printf '%s%s\r\n' "$(printf '%100s' '' | tr ' ' .)" "needle far right" >"$work/CH2.TXT"
printf '[Book]\r\n[One]\r\nFILE=CH1.TXT\r\nShow=TRUE\r\n[Two]\r\nFILE=CH2.TXT\r\nShow=TRUE\r\n' \
  >"$work/GUIDE.BK"

HIT=$'\e[34m\e[47m'
OTHER=$'\e[30m\e[46m'
TEXT=$'\e[93m\e[44m'

# Row N of the screen with its colour escapes.
colour_row() { tt_screen_colors | sed -n "$(($1 + 1))p"; }

# Waits until row N with its colours matches the glob PATTERN.
# shellcheck disable=SC2053
colours_match() { [[ $(colour_row "$1") == $2 ]]; }
wait_colours() {
  tt_until colours_match "$1" "$2" ||
    tt_fail "row $1 never matched: $(printf %q "$(colour_row "$1")")"
}

search() {
  tt_keys M-s
  tt_wait_text "Text to find"
  tt_text "$1"
  tt_keys Enter
}

export LC_ALL=C.UTF-8
TT_CONTEXT="colours"
tt_start 80 25 tmux-256color "$BIN/Velomar" "/b=$work/GUIDE.BK"
tt_wait_text "  File  Index  Edit  Window  Help"
search needle
tt_wait_text "═ One ═"
wait_colours 2 "*first ${HIT}needle${TEXT}, then ${OTHER}Needle${TEXT}*"
wait_colours 3 "*${OTHER}NEEDLE${TEXT} again*"
echo "ok: the hit and the other occurrences in their colours"

TT_CONTEXT="search next"
tt_keys M-n
wait_colours 3 "*${HIT}NEEDLE${TEXT} again*"
wait_colours 2 "*first ${OTHER}needle${TEXT}, then ${OTHER}Needle${TEXT}*"
echo "ok: Search Next moves the hit"

TT_CONTEXT="beyond the right edge"
tt_keys M-n
tt_wait_text "═ Two ═"
wait_colours 3 "*${HIT}needle${TEXT} far right*"
echo "ok: a hit beyond the right edge is scrolled into view"

TT_CONTEXT="new text"
search missing
tt_wait_text '"missing" not found.'
tt_keys Enter
tt_wait_gone "not found."
wait_colours 3 "*needle far right*"
case $(tt_screen_colors) in
  *"$HIT"* | *"$OTHER"*) tt_fail "marks left after a new text: $(printf %q "$(colour_row 3)")" ;;
esac
echo "ok: a new text takes the marks away"
tt_keys M-x
tt_wait_exit
tt_expect "exit status" 0 "$TT_RC"

TT_CONTEXT="monochrome"
tt_start 80 25 vt100 "$BIN/Velomar" "/b=$work/GUIDE.BK"
tt_wait_text "File  Index  Edit  Window  Help"
search needle
tt_wait_text "One"
# The hit reversed, the bold text around it not; the other occurrence plain.
wait_colours 2 "*first "$'\e[0;7m'"*needle"$'\e[0;1m'"*, then "$'\e[0m'"*Needle"$'\e[1m'"*"
echo "ok: monochrome shows the hit in reverse video"
tt_keys M-x
tt_wait_exit
tt_expect "exit status" 0 "$TT_RC"
