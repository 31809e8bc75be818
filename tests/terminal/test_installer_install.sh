# The whole installation in a real terminal, from a copy of the sample distribution whose
# drive C: is a folder of its own: welcome, options with the defaults, the progress dialog
# with the real archiver, the README question.
# - Answered No: the installer ends at once, and every file of the archives is on the disk
#   where the script puts it, byte for byte, with vendinfo.diz beside the product.
# - Answered Yes: readme.exe shows the README with the full screen left.
# - Without lha.exe: "Dos error #2" waits for Enter on the text screen, then the full screen
#   comes back with the error box, and the installer ends without the question.
. "$(dirname "$0")/lib.sh"
BIN=$1
DIST=$BIN/../dist
STAGE=$BIN/../examples/dist/stage
[ -f "$DIST/INSTALL.EXE" ] || tt_fail "no $DIST/INSTALL.EXE"
grep -q "made by velomar-dist" "$DIST/install.inf" || tt_fail "$DIST was not made by velomar-dist"

WORK=$TT_ROOT/work
mkdir "$WORK"

# A fresh copy of the distribution, the installer started in it and led to the installation
# with the default options. C: is the work folder, so the defaults C:\ZORVATH and
# C:\ZORVATH\PELLION lie inside it.
install_with_defaults() {
  rm -rf "$WORK/dist" "$WORK/ZORVATH"
  cp -r "$DIST" "$WORK/dist"
  cd "$WORK/dist" || exit 1
  "$@"
  tt_start 80 25 tmux-256color "$(command -v env)" VELOMAR_DRIVE_C="$WORK" ./INSTALL.EXE
  tt_wait_text "Welcome to the Pellion installation program."
  tt_keys Enter
  tt_wait_text "Installation options"
  tt_wait_text "C:\\ZORVATH\\PELLION"
  tt_keys Enter
}

# The installed file of archive $1 called $2 (any letter case) below $3, byte for byte.
expect_installed() {
  local found
  found=$(find "$WORK/$3" -maxdepth 1 -type f -iname "$2" | head -n 1)
  [ -n "$found" ] || tt_fail "$2 of $1 not in $3"
  cmp -s "$found" "$STAGE/$1/$2" || tt_fail "$found differs from $STAGE/$1/$2"
}

TT_CONTEXT="full installation, README No"
install_with_defaults
tt_wait_text "The installation was successfull!" 60
tt_wait_text "Do you want to view the README"
tt_keys n
tt_wait_exit
tt_expect "exit status" 0 "$TT_RC"
tt_check_sane
for pair in INSTTP6:ZORVATH/PELLION/TP6 INSTTPU:ZORVATH/PELLION/TP7 \
  INSTTPP:ZORVATH/PELLION/DPMI INSTTPW:ZORVATH/PELLION/WIN INSTTPH:ZORVATH/BIN \
  INSTHLP:ZORVATH/BIN INSTALL:ZORVATH/PELLION; do
  archive=${pair%%:*}
  for file in "$STAGE/$archive"/*; do
    expect_installed "$archive" "$(basename "$file")" "${pair#*:}"
  done
done
cmp -s "$WORK/ZORVATH/PELLION/vendinfo.diz" "$DIST/vendinfo.diz" || tt_fail "vendinfo.diz not copied"
staged=$(find "$STAGE" -type f | wc -l)
installed=$(find "$WORK/ZORVATH" -type f | wc -l)
tt_expect "files installed (the archives' and vendinfo.diz)" $((staged + 1)) "$installed"
echo "ok: full installation, README not shown"

TT_CONTEXT="README Yes"
install_with_defaults
tt_wait_text "Do you want to view the README" 60
tt_keys y
tt_wait_flag alternate_on 0
tt_wait_text "PELLION 1.0"
tt_wait_text "-- More --"
tt_keys Space
tt_wait_text "-- End of README: press any key --"
tt_keys Space
tt_wait_exit
tt_expect "exit status" 0 "$TT_RC"
tt_check_sane
echo "ok: README shown"

TT_CONTEXT="no lha.exe"
install_with_defaults rm lha.exe
tt_wait_text "Dos error #2" 30
tt_wait_flag alternate_on 0
tt_keys Enter
tt_wait_flag alternate_on 1
tt_wait_text "Error creating output file." 30
tt_wait_gone "Dos error #2"
tt_keys Enter
tt_wait_exit
tt_expect "exit status" 0 "$TT_RC"
tt_check_sane
tt_screen | grep -qF "Do you want to view the README" && tt_fail "README question after a failure"
echo "ok: missing archiver"
