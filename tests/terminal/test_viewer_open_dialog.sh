# The Open Book dialog in a real terminal: F3 lists the books of the current directory, a typed
# directory is listed, a book picked from the list with the keyboard opens (its Index menu
# appears and a chapter opens), and a typed path opens another one in its place.
. "$(dirname "$0")/lib.sh"
BIN=$1
VELOMAR=$(cd "$BIN" && pwd)/Velomar

WORK=$TT_ROOT/work
mkdir "$WORK"
mkdir -p "$WORK/books"
printf '[Book]\r\nTitle=Guide\r\n[Guide basics]\r\nFILE=G1.TXT\r\nShow=TRUE\r\n' >"$WORK/guide.bk"
printf 'Guide text\r' >"$WORK/g1.txt"
printf '[Book]\r\nTitle=Manual\r\n[Manual basics]\r\nFILE=M1.TXT\r\nShow=TRUE\r\n' \
  >"$WORK/books/manual.bk"
printf 'Manual text\r' >"$WORK/books/m1.txt"
printf 'not a book' >"$WORK/readme.txt"

cd "$WORK" || tt_fail "no work directory"
TT_CONTEXT="start"
tt_start 80 25 tmux-256color "$VELOMAR"
tt_wait_text "F3 Open"

TT_CONTEXT="F3"
tt_keys F3
tt_wait_text " Open Book "
tt_wait_text "GUIDE.BK"
tt_wait_text "BOOKS\\"
tt_screen | grep -qF "README.TXT" && tt_fail "a file that is no book is listed"
tt_screen | grep -qF "*.BK" || tt_fail "the name line does not start with *.BK"

TT_CONTEXT="directory"
tt_text "books"
tt_keys Enter
tt_wait_text "MANUAL.BK"
tt_wait_gone "GUIDE.BK"

TT_CONTEXT="pick"
tt_keys Tab Enter
tt_wait_gone " Open Book "
tt_wait_text "  File  Index  Edit  Window  Help"
tt_keys M-i
tt_wait_text "Manual basics"
tt_keys Enter
tt_wait_text "Manual text"

TT_CONTEXT="typed path"
tt_keys F3
tt_wait_text " Open Book "
tt_text "$WORK/guide.bk"
tt_keys Enter
tt_wait_gone " Open Book "
tt_wait_gone "Manual text"
tt_keys M-i
tt_wait_text "Guide basics"
tt_screen | grep -qF "Manual basics" && tt_fail "the first book's Index stayed"
tt_keys Enter
tt_wait_text "Guide text"

tt_keys M-x
tt_wait_exit
tt_expect "exit status" 0 "$TT_RC"
echo "ok: books chosen in the Open Book dialog open"
