# Books in a directory whose path is longer than a DOS path may be: started there with
# /b=GUIDE.BK, the book opens; the Open Book dialog lists the books there and opens another
# one chosen from its list.
. "$(dirname "$0")/lib.sh"
BIN=$1

work=$TT_ROOT/work
mkdir "$work"
deep="$work"
while [ "${#deep}" -lt 100 ]; do deep="$deep/deeper_directory"; done
mkdir -p "$deep"
book() {
  printf 'Text of %s\r\n' "$2" >"$deep/$2.TXT"
  printf '[Book]\r\n[%s]\r\nFILE=%s.TXT\r\nShow=TRUE\r\n' "$2" "$2" >"$deep/$1"
}
book GUIDE.BK Guide
book OTHER.BK Other
[ "${#deep}" -ge 100 ] || tt_fail "the directory's path is too short"

export LC_ALL=C.UTF-8
TT_CONTEXT="/b="
cd "$deep" || tt_fail "no directory $deep"
tt_start 80 25 tmux-256color "$BIN/Velomar" "/b=GUIDE.BK"
tt_wait_text "  File  Index  Edit  Window  Help"
tt_keys M-i
tt_wait_text "Guide"
tt_keys Enter
tt_wait_text "Text of Guide"

TT_CONTEXT="dialog"
tt_keys F3
tt_wait_text "OTHER.BK"
tt_keys Tab
tt_keys Down
tt_wait_text "OTHER.BK  "
tt_keys Enter
tt_wait_gone "Open Book"
tt_screen | grep -qF "The path is too long." && tt_fail "the dialog refused the path"
tt_keys M-i
tt_wait_text "Other"
tt_keys Enter
tt_wait_text "Text of Other"
tt_keys M-x
tt_wait_exit
tt_expect "exit status" 0 "$TT_RC"
