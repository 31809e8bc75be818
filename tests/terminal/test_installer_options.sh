# The installer's options pass in a real terminal, on a real directory tree: drive C: is a
# temporary folder that holds the distribution, a file and an empty directory of the user's. Typed letters show
# as capitals and the destination follows the base directory; a file in the way and a doubled
# backslash are refused with their message, each time the dialog comes back as typed and
# nothing stays made; then the user's own paths are made, the user's empty directory is kept,
# and the item of a missing archive is shown unchecked and not installed.
. "$(dirname "$0")/lib.sh"
BIN=$1
DIST=$BIN/../dist
[ -f "$DIST/INSTALL.EXE" ] || tt_fail "no $DIST/INSTALL.EXE"

WORK=$TT_ROOT/work
mkdir "$WORK"
cp -r "$DIST" "$WORK/dist"
rm "$WORK/dist/INSTTPP.LZH"
mkdir -p "$WORK/USER/EMPTY"
printf 'x' >"$WORK/FILE"
cd "$WORK/dist" || exit 1
# Everything on C: but the distribution.
tree() { (cd "$WORK" && find . -path ./dist -prune -o -print | sort | tr '\n' ' '); }
before=$(tree)

# The text shown in the input line on row Y of the options dialog (30 cells from column 37).
field() {
  LC_ALL=C.UTF-8 bash -c 'printf %s "${1:37:30}"' _ "$(tt_row $((8 + $1)))" | sed 's/ *$//'
}

TT_CONTEXT="options dialog"
tt_start 80 25 xterm-256color "$(command -v env)" VELOMAR_DRIVE_C="$WORK" ./INSTALL.EXE
tt_wait_text "Proceed with installation"
tt_keys Enter
tt_wait_text "Installation options"
tt_expect "base directory" "C:\\ZORVATH" "$(field 2)"
tt_expect "destination path" "C:\\ZORVATH\\PELLION" "$(field 3)"
tt_screen | grep -qF "Path for files that are common to all Zorvath products" || tt_fail "no hint"
tt_screen | grep -qF "[ ] DPMI" || tt_fail "DPMI is not clear without its archive"
tt_screen | grep -qF "[X] WINDOWS " || tt_fail "WINDOWS is not set"

TT_CONTEXT="a file in the way"
tt_text 'c:\file\x'
tt_wait_text 'C:\FILE\X\PELLION'
tt_expect "base directory as typed" "C:\\FILE\\X" "$(field 2)"
tt_keys Enter
tt_wait_text "The destination path is invalid."
tt_keys Enter
tt_wait_gone "The destination path is invalid."
tt_wait_text "Installation options"
tt_expect "base directory again" "C:\\FILE\\X" "$(field 2)"
tt_expect "destination path again" "C:\\FILE\\X\\PELLION" "$(field 3)"
tt_expect "tree after the refusal" "$before" "$(tree)"

TT_CONTEXT="a doubled backslash"
tt_text 'c:\user\empty\zv\'
tt_wait_text 'C:\USER\EMPTY\ZV\\PELLION'
tt_keys Enter
tt_wait_text "The destination path is invalid."
tt_keys Enter
tt_wait_gone "The destination path is invalid."
tt_wait_text "Installation options"
tt_expect "base directory with its backslash" "C:\\USER\\EMPTY\\ZV\\" "$(field 2)"
tt_expect "tree after the undo" "$before" "$(tree)"

TT_CONTEXT="valid paths"
tt_keys Tab
tt_wait_text "Path where all files of the Pellion will be installed"
tt_text 'c:\user\empty\zv\pellion\lib'
tt_wait_text 'C:\USER\EMPTY\ZV\PELLION\LIB'
tt_keys Enter
tt_wait_gone "Installation options"
# The installation runs for the options chosen; No to the README question ends it.
tt_wait_text "Do you want to view the README" 60
tt_keys n
tt_wait_exit
tt_expect "exit status" 0 "$TT_RC"
tt_check_sane
[ -d "$WORK/USER/EMPTY/ZV/PELLION/LIB" ] || tt_fail "destination not made: $(tree)"
[ -f "$WORK/FILE" ] || tt_fail "the user's file is gone"
# The directories of the run: no DPMI, whose archive is missing and so was not chosen.
dirs() { (cd "$WORK" && find . -path ./dist -prune -o -type d -print | sort | tr '\n' ' '); }
tt_expect "directories after the run" \
  ". ./USER ./USER/EMPTY ./USER/EMPTY/ZV ./USER/EMPTY/ZV/BIN ./USER/EMPTY/ZV/PELLION ./USER/EMPTY/ZV/PELLION/LIB ./USER/EMPTY/ZV/PELLION/LIB/TP6 ./USER/EMPTY/ZV/PELLION/LIB/TP7 ./USER/EMPTY/ZV/PELLION/LIB/WIN " \
  "$(dirs)"
echo "ok: options pass"
