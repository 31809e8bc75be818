# A book of 210 chapters: its Index lists them all, and the last one, reached with Up from the
# first entry, opens its own window (no entry sends another command).
. "$(dirname "$0")/lib.sh"
BIN=$1

work=$TT_ROOT/work
mkdir "$work"
{
  printf '[Book]\r\n'
  for ((n = 1; n <= 210; n++)); do
    printf 'Text of chapter %s\r\n' "$n" >"$work/CH$n.TXT"
    printf '[Chapter %s]\r\nFILE=CH%s.TXT\r\nShow=TRUE\r\n' "$n" "$n"
  done
} >"$work/BIG.BK"

export LC_ALL=C.UTF-8
TT_CONTEXT="open"
tt_start 80 25 tmux-256color "$BIN/Velomar" "/b=$work/BIG.BK"
tt_wait_text "  File  Index  Edit  Window  Help"

TT_CONTEXT="last chapter"
tt_keys M-i
tt_wait_text "Chapter 2 "
tt_keys Up
tt_wait_text "Chapter 210"
tt_keys Enter
tt_wait_text "═ Chapter 210 ═"
tt_wait_text "Text of chapter 210"
tt_screen | grep -qF "About" && tt_fail "the entry opened the About box"
tt_keys M-x
tt_wait_exit
tt_expect "exit status" 0 "$TT_RC"
