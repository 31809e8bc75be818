# Characters built from several code points in a real terminal: each cluster of a UTF-8 book
# (an emoji with a skin tone, an emoji sequence with joiners, a letter with two marks,
# decomposed Vietnamese, Hangul jamo, a letter with more marks than a terminal cell holds) is
# drawn whole in chapter text, in the Index and in the window title, in the columns the
# program counted: once each cluster is replaced by as many letters as the columns it was
# given, every row of the screen is 80 characters. A C1 control and a bad byte show as two
# different symbols.
. "$(dirname "$0")/lib.sh"
BIN=$1

work=$TT_ROOT/work
mkdir "$work"

# The locale first: the shell turns the \u escapes below into UTF-8 only in a UTF-8 locale.
export LC_ALL=C.UTF-8
thumbs=$'\U0001F44D\U0001F3FD'
family=$'\U0001F468\u200D\U0001F469\u200D\U0001F467'
marks=$'a\u0308\u0323'
viet=$'Vie\u0323\u0302t'
jamo=$'\u1100\u1161\u11A8'
many=$'a\u0300\u0301\u0302\u0303\u0304\u0305'
# Each cluster with the letters of the columns it takes.
clusters=("$thumbs" "$family" "$marks" "$viet" "$jamo" "$many")
letters=(ABCD AB A Viet AB A)

{
  for c in "${clusters[@]}"; do printf 'x%s|\n' "$c"; done
  printf '\xc2\x85|\xff|\n'
} >"$work/text.txt"
{
  printf '[Book]\r\nText=UTF-8\r\nMargins=FALSE\r\n'
  printf '[T %s %s %s]\r\nFILE=text.txt\r\nShow=TRUE\r\n' "$thumbs" "$family" "$marks"
  printf '[V %s %s %s]\r\nFILE=text.txt\r\nShow=TRUE\r\n' "$viet" "$jamo" "$many"
} >"$work/C.BK"

# Row N with every cluster replaced by its letters.
plain_row() {
  local s i
  s=$(tt_row "$1")
  for i in "${!clusters[@]}"; do s=${s//"${clusters[$i]}"/"${letters[$i]}"}; done
  echo "$s"
}
# Fails unless row N holds TEXT and, the clusters replaced, is as wide as the screen.
expect_row() {
  case "$(tt_row "$1")" in
  *"$2"*) ;;
  *) tt_fail "row $1 does not hold '$2'" ;;
  esac
  local plain
  plain=$(plain_row "$1")
  tt_expect "characters of row $1 with its clusters replaced" 80 "${#plain}"
}

TT_CONTEXT="index"
tt_start 80 25 tmux-256color "$BIN/Velomar" "/b=$work/C.BK"
tt_wait_text "  File  Index  Edit  Window  Help"
tt_keys M-i
tt_wait_text "T $thumbs $family $marks"
tt_wait_text "V $viet $jamo $many"
expect_row 2 "T $thumbs $family $marks"
expect_row 3 "V $viet $jamo $many"
echo "ok: Index entries show their clusters whole in their columns"

TT_CONTEXT="chapter"
tt_keys Down Enter
tt_wait_text "V $viet $jamo $many ═"
expect_row 1 " V $viet $jamo $many "
for i in "${!clusters[@]}"; do expect_row $((2 + i)) "x${clusters[$i]}|"; done
echo "ok: the title and the chapter text show their clusters whole in their columns"
expect_row 8 $'\u2426|\uFFFD|'
echo "ok: a C1 control and a bad byte show as two different symbols"

TT_CONTEXT="redraw"
# The Index box over the window and away again: the rows under it come back whole.
tt_keys M-i
tt_wait_text "T $thumbs $family $marks"
tt_keys Escape Escape
tt_wait_gone "T $thumbs $family $marks"
for i in "${!clusters[@]}"; do expect_row $((2 + i)) "x${clusters[$i]}|"; done
echo "ok: rows drawn again after a menu keep their clusters whole"
tt_keys M-x
tt_wait_exit
tt_expect "exit status" 0 "$TT_RC"
