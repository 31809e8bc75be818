# The installer under a file-size limit (ulimit -f): a write beyond the limit is a write error,
# reported as such, never the end of the installer with the terminal left raw.
# - vendinfo.diz larger than the limit: its write-error box, no part-written copy, and the
#   installation goes on to its end.
# - the archiver's files larger than the limit: "Error creating output file.".
. "$(dirname "$0")/lib.sh"
BIN=$(cd "$1" && pwd)
DIST=$BIN/../dist
[ -f "$DIST/INSTALL.EXE" ] || tt_fail "no $DIST/INSTALL.EXE"
WORK=$TT_ROOT

# Starts the installer in the copy of the distribution under a limit of 1 KiB per file and
# leads it to the installation with the default options.
install_under_limit() {
  cd "$WORK/dist" || exit 1
  tt_start 80 25 tmux-256color /bin/bash -c 'ulimit -f 1 && exec "$@"' sh \
    "$(command -v env)" VELOMAR_DRIVE_C="$WORK" ./INSTALL.EXE
  tt_wait_text "Welcome to the Pellion installation program."
  tt_keys Enter
  tt_wait_text "C:\\ZORVATH\\PELLION"
  tt_keys Enter
}

TT_CONTEXT="vendinfo.diz beyond the limit"
rm -rf "$WORK/dist" "$WORK/ZORVATH"
cp -r "$DIST" "$WORK/dist"
head -c 4096 /dev/zero | tr '\0' 'v' >"$WORK/dist/vendinfo.diz"
printf '%s\r\n' "PELLION 1.0,0" "" "0,Vendor information" "TYPE LIBRARY" "DIR \\" \
  "ARC INSTALL.LZH" "EXT VENDINFO.DIZ" "" >"$WORK/dist/install.inf"
install_under_limit
tt_wait_text "Error writing 'vendinfo.diz' file."
tt_keys Enter
tt_wait_text "The installation was successfull!"
tt_keys n
tt_wait_exit
tt_expect "exit status" 0 "$TT_RC"
tt_check_sane
[ ! -e "$WORK/ZORVATH/PELLION/vendinfo.diz" ] || tt_fail "a part-written vendinfo.diz is left"
echo "ok: vendinfo.diz beyond the limit is a write error"

TT_CONTEXT="archived files beyond the limit"
rm -rf "$WORK/dist" "$WORK/ZORVATH"
cp -r "$DIST" "$WORK/dist"
install_under_limit
tt_wait_text "Error creating output file."
tt_keys Enter
tt_wait_exit
tt_expect "exit status" 0 "$TT_RC"
tt_check_sane
echo "ok: archived files beyond the limit are a write error"
