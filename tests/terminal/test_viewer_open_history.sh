# The Open Book dialog shows what it holds, in a real terminal (the locale pinned to C.UTF-8
# by lib.sh):
# - the book of "/b=" is in the history drop-down, as if it had been chosen;
# - each entry shows the book's name before its folder, so two books of one long folder
#   differ, the folder's tail after "…";
# - a file named with letters beyond ASCII is listed as those letters (üMLAUT.BK) and opens;
# - "Cannot open book" puts a long name on a row of its own, cut with "…".
. "$(dirname "$0")/lib.sh"
BIN=$1
VELOMAR=$(cd "$BIN" && pwd)/Velomar
export LANG=C.UTF-8 LC_ALL=

WORK=$TT_ROOT/work
BOOKS=$WORK/srv/library/documentation/books
mkdir -p "$BOOKS"
for name in guide other; do
  printf '[Book]\r\n[%s basics]\r\nFILE=%s.txt\r\nShow=TRUE\r\n' "$name" "$name" >"$BOOKS/$name.bk"
  printf '%s text\r' "$name" >"$BOOKS/$name.txt"
done
printf '[Book]\r\n[Umlaut basics]\r\nFILE=u.txt\r\nShow=TRUE\r\n' >"$BOOKS/ümlaut.BK"
printf 'Umlaut text\r' >"$BOOKS/u.txt"

cd "$WORK" || tt_fail "no work directory"
TT_CONTEXT="/b= book"
# No "h" in the argument: that would ask for the help text.
tt_start 80 25 tmux-256color "$VELOMAR" "/b=srv/library/documentation/books/guide.bk"
tt_wait_text "  File  Index  Edit  Window  Help"
tt_keys F3
tt_wait_text " Open Book "
tt_keys Down
tt_wait_text "guide.bk  …"
tt_keys Escape
tt_wait_gone "guide.bk  …"

TT_CONTEXT="a second book of the folder"
tt_text "other.bk"
tt_keys Enter
tt_wait_gone " Open Book "
tt_keys M-i
tt_wait_text "other basics"
tt_keys Escape
tt_wait_gone "other basics"
tt_keys F3
tt_wait_text " Open Book "
tt_keys Down
tt_wait_text "other.bk  …"
tt_wait_text "guide.bk  …"
tt_screen | grep -qF "…ocumentation\\books" || tt_fail "the entries do not end with the folder's tail"
tt_keys Escape
tt_wait_gone "guide.bk  …"

TT_CONTEXT="a name beyond ASCII"
tt_wait_text "üMLAUT.BK"
tt_screen | grep -qF "├╝" && tt_fail "the name is shown as the bytes of its UTF-8"
tt_text "ümlaut.bk"
tt_keys Enter
tt_wait_gone " Open Book "
tt_keys M-i
tt_wait_text "Umlaut basics"
tt_keys Escape
tt_wait_gone "Umlaut basics"

TT_CONTEXT="a long name that cannot be opened"
tt_keys F3
tt_wait_text " Open Book "
tt_text "THE_COMPLETE_GUIDE_TO_THE_PELLION_LIBRARY_OF_BOOKS.BK"
tt_keys Enter
tt_wait_text "Cannot open book"
tt_wait_text "'THE_COMPLETE_GUIDE_TO_THE_PELLI…'."
tt_keys Enter
tt_wait_gone "Cannot open book"

tt_keys M-x
tt_wait_exit
tt_expect "exit status" 0 "$TT_RC"
echo "ok: the Open Book dialog shows what it holds"
