# The window commands after a message box: with two chapter windows open, a search that finds
# nothing ("" not found.) and its box closed with Enter, the Window menu's entries and the
# status line's Alt+F3 Close are still enabled, F6 brings the other window to the front,
# Ctrl+F5 moves it and Alt+F3 closes the windows one after the other.
. "$(dirname "$0")/lib.sh"
BIN=$1

work=$TT_ROOT/work
mkdir "$work"
for n in 1 2; do printf 'Text of chapter %s\r\n' "$n" >"$work/CH$n.TXT"; done
printf '[Book]\r\n[Chapter 1]\r\nFILE=CH1.TXT\r\nShow=TRUE\r\n[Chapter 2]\r\nFILE=CH2.TXT\r\nShow=TRUE\r\n' \
  >"$work/GUIDE.BK"

export LC_ALL=C.UTF-8
red=$'\e[31m'
black=$'\e[30m'

# Fails unless the coloured screen shows TEXT with its first letter as a highlighted hot key,
# which only an enabled entry has.
expect_enabled() {
  local first=${1:0:1} rest=${1:1}
  tt_screen_colors | grep -qF -- "$red$first$black$rest" || tt_fail "'$1' is not enabled"
}

# The column of the top-left corner of the active (double-framed) window.
active_left() {
  local row
  row=$(tt_screen | grep -m1 '╔')
  row=${row%%╔*}
  echo "${#row}"
}

TT_CONTEXT="two windows"
tt_start 80 25 tmux-256color "$BIN/Velomar" "/b=$work/GUIDE.BK"
tt_wait_text "  File  Index  Edit  Window  Help"
tt_keys M-i
tt_wait_text "Chapter 2"
tt_keys Enter
tt_wait_text "═ Chapter 1 ═"
tt_keys M-i
tt_wait_text "Chapter 2"
tt_keys Down Enter
tt_wait_text "═ Chapter 2 ═"

TT_CONTEXT="not found"
tt_keys M-n
tt_wait_text '"" not found.'
tt_keys Enter
tt_wait_gone '"" not found.'
tt_screen_colors | grep -qF -- "${red}Alt+F3${black} Close" || tt_fail "Alt+F3 Close is greyed"

TT_CONTEXT="Window menu"
tt_keys M-w
tt_wait_text "Size/Move"
for entry in "Size/Move" "Next" "Previous" "Close       Alt+F3"; do expect_enabled "$entry"; done
tt_keys Escape
tt_wait_gone "Size/Move"

TT_CONTEXT="F6"
tt_keys F6
tt_wait_text "═ Chapter 1 ═"

TT_CONTEXT="Ctrl+F5"
before=$(active_left)
tt_keys C-F5
tt_keys Right Right Enter
moved_by() { [ "$(active_left)" = $((before + $1)) ]; }
tt_until moved_by 2 || tt_fail "the window did not move"

TT_CONTEXT="Alt+F3"
tt_keys M-F3
tt_wait_gone "Chapter 1"
tt_wait_text "═ Chapter 2 ═"
tt_keys M-F3
tt_wait_gone "Chapter 2 ═"
tt_keys M-x
tt_wait_exit
tt_expect "exit status" 0 "$TT_RC"
