# Target directories as long and as foreign as the system allows, in a real terminal with the
# real archiver (the locale pinned to C.UTF-8 by lib.sh):
# - a destination of 118 characters installs, and installs again on a second run;
# - a base directory typed as C:\ÜBER names the existing folder ÜBER (UTF-8 on the disk):
#   the product goes below it, and no folder of code page 437 bytes is made beside it.
. "$(dirname "$0")/lib.sh"
BIN=$1
DIST=$BIN/../dist
[ -f "$DIST/INSTALL.EXE" ] || tt_fail "no $DIST/INSTALL.EXE"
export LANG=C.UTF-8 LC_ALL=

WORK=$TT_ROOT/work
mkdir "$WORK"
cp -r "$DIST" "$WORK/dist"

# The installer started in the distribution and led to the options; $1 is typed into the
# base directory (replacing its text) unless empty, $2 into the destination path.
install_with() {
  cd "$WORK/dist" || exit 1
  tt_start 160 25 tmux-256color "$(command -v env)" VELOMAR_DRIVE_C="$WORK" ./INSTALL.EXE
  tt_wait_text "Welcome to the Pellion installation program."
  tt_keys Enter
  tt_wait_text "C:\\ZORVATH\\PELLION"
  if [ -n "$1" ]; then
    tt_text "$1"
    tt_wait_text "$1\\PELLION"
  fi
  if [ -n "$2" ]; then
    tt_keys Tab C-y
    tt_text "$2"
  fi
  tt_keys Enter
  tt_wait_text "The installation was successfull!" 60
  tt_keys n
  tt_wait_exit
  tt_expect "exit status" 0 "$TT_RC"
}

level=$(printf 'L%.0s' $(seq 51))
long="C:\\$level\\$level\\PELLION\\LIB"
[ ${#long} = 118 ] || tt_fail "the long destination has ${#long} characters"
for run in 1 2; do
  TT_CONTEXT="a destination of 118 characters, run $run"
  install_with "" "$long"
  [ -f "$WORK/$level/$level/PELLION/LIB/vendinfo.diz" ] || tt_fail "nothing installed below the long destination"
done
echo "ok: a destination of 118 characters installs twice in a row"

TT_CONTEXT="a base directory typed as C:\\ÜBER"
mkdir "$WORK/ÜBER"
install_with "C:\\ÜBER" ""
[ -f "$WORK/ÜBER/PELLION/vendinfo.diz" ] || tt_fail "the product is not below ÜBER"
ls "$WORK" | grep -q $'\x9a' && tt_fail "a folder of code page 437 bytes was made"
echo "ok: C:\\ÜBER names the folder ÜBER"
