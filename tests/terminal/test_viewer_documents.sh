# Documents in a real terminal: the machine's coreutils manual opens as a book whose Index is
# its Top menu; a chapter window is titled with its node, Tab selects the header's Next link,
# Enter opens that node's window, Alt+Left goes back; a search finds the text as shown. Then a
# Markdown folder: a heading in bold, a link to the other file followed to its heading. The
# manual part is skipped where the machine has no coreutils.info.gz.
. "$(dirname "$0")/lib.sh"
BIN=$1
manual=/usr/share/info/coreutils.info.gz
export LC_ALL=C.UTF-8

# The title on the front window's frame: the one drawn with double lines.
front_title() { tt_screen | grep -oE '═ [^═]+ ═' | head -1 | sed -E 's/^═ //; s/ ═$//'; }
front_is() { [ "$(front_title)" = "$1" ]; }
wait_front() { tt_until front_is "$1" || tt_fail "front window is '$(front_title)', not '$1'"; }

if [ -f "$manual" ]; then
  TT_CONTEXT="coreutils manual"
  tt_start 100 30 tmux-256color "$BIN/Velomar" "/b=$manual"
  tt_wait_text "  File  Index  Edit  Window  Help"
  tt_keys M-i
  tt_wait_text "│ Introduction "
  tt_wait_text "│ Common options "
  tt_keys Enter
  wait_front "Introduction"
  tt_wait_text "File: coreutils.info,  Node: Introduction,  Next: Common options"
  if tt_screen | grep -qF $'\x1f'; then tt_fail "a separator byte is shown"; fi
  tt_keys Tab Enter
  wait_front "Common options"
  tt_keys M-Left
  wait_front "Introduction"
  tt_keys M-s
  tt_wait_text "Search"
  tt_text "a work in progress"
  tt_keys Enter
  tt_wait_text "This manual is a work in progress"
  tt_keys M-x
  tt_wait_exit
  echo "ok: the coreutils manual opens, its links followed and gone back from"
else
  echo "skip: no $manual"
fi

work=$TT_ROOT/work
mkdir -p "$work/docs"
{
  printf '# Guide\n\nRead **this** and then [the other file](other.md#last-part).\n\n'
  printf '| name | value |\n|------|------:|\n| one | 1 |\n| three | 333 |\n'
} >"$work/docs/README.md"
{
  printf '# Other\n\n'
  for i in $(seq 1 60); do printf 'Filler paragraph %s.\n\n' "$i"; done
  printf '## Last part\n\nThe end of it.\n'
} >"$work/docs/other.md"
TT_CONTEXT="Markdown folder"
tt_start 80 25 tmux-256color "$BIN/Velomar" "/b=$work/docs"
tt_wait_text "  File  Index  Edit  Window  Help"
tt_keys M-i
tt_wait_text "│ README "
tt_keys Enter
wait_front "README"
tt_wait_text "Read this and then the other file."
tt_wait_text "three │   333"
# The strong word in bold: a bold attribute just before it.
tt_screen_colors | grep -F "Read" | grep -qE $'\e\\[([0-9]+;)*1(;[0-9]+)*m(\e\\[[0-9;]*m)*this' ||
  tt_fail "the strong word is not bold: $(tt_screen_colors | grep -F Read | cat -v)"
tt_keys Tab Enter
wait_front "other"
tt_wait_text "Last part"
tt_wait_text "The end of it."
tt_keys M-Left
wait_front "README"
tt_keys M-x
tt_wait_exit
echo "ok: a Markdown folder is drawn as documents whose links open the other file"
