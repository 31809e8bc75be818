# Both programs under real memory limits (ulimit -v), every 64 KiB from below where the system
# can load them to where they run, and on until each has run whole under three limits: under
# every limit a program either gives its failure text and ends with exit code 1, or runs
# whole; never an abort, never a quiet end, never a raw terminal. Where the system's loader
# cannot map the program's libraries nothing of the program runs (exit 127 from the loader, or
# a segmentation fault inside the loader itself: see loader_failed).
# The installer, once started, is led through an installation with the default paths: low
# memory must never show as an invalid path.
. "$(dirname "$0")/lib.sh"
BIN=$(cd "$1" && pwd)
DIST=$BIN/../dist
[ -f "$DIST/INSTALL.EXE" ] || tt_fail "no $DIST/INSTALL.EXE"
WORK=$TT_ROOT

VIEWER_MENU="  File  Edit  Window  Help"
VIEWER_STATUS=" Exit  F3 Open  Alt+F3 Close  Ctrl+F3 Close Book  F10 Menu  Alt+Left Back"
VIEWER_FAILURE="Error initializing critical program data."
INSTALLER_FAILURE="Not enough memory to proceed with installation."

# Starts "$@" under Limit KiB; OUTCOME becomes "unloaded" when the loader refused it, "failed"
# after the failure text and exit code 1, and stays empty while the program runs.
start_under() {
  local limit=$1
  shift
  OUTCOME=""
  STARTS=$((STARTS + 1))
  LOADER_LOG=$TT_ROOT/loader-$STARTS
  tt_start 80 25 tmux-256color /bin/bash -c \
    "ulimit -v $limit && export LD_DEBUG=statistics LD_DEBUG_OUTPUT=\"\$0\" && exec \"\$@\"" \
    "$LOADER_LOG" "$@"
}
STARTS=0

# True when the program's process died inside the system's loader, before any of its own code
# ran. The loader reports its statistics (LD_DEBUG=statistics, to LOADER_LOG.PID) once it has
# mapped and relocated every library, right before it starts the program; under some limits
# it cannot map them and crashes instead of ending with 127.
loader_failed() {
  ! grep -qs "total startup time" "$LOADER_LOG.$(cat "$TT_DIR/pid")"
}

# Looks whether the program has ended; when it has, checks how (with Failure its failure
# text) and sets OUTCOME. Exit code 0 counts only once the last step is done.
ended() {
  [ -s "$TT_DIR/rc" ] || return 1
  # The pane notes the terminal's modes after writing the exit status: wait for its signal
  # that it has, before they are compared.
  tt_wait_exit
  case "$TT_RC" in
    0)
      [ "$step" = done ] || tt_fail "ended quietly${step:+ at the $step step}"
      OUTCOME=whole
      ;;
    127) OUTCOME=unloaded ;;
    139) loader_failed && OUTCOME=unloaded || tt_fail "ended with $TT_RC${step:+ at the $step step}" ;;
    1)
      tt_wait_text "$1"
      OUTCOME=failed
      ;;
    *) tt_fail "ended with $TT_RC${step:+ at the $step step}" ;;
  esac
  tt_check_sane
  return 0
}

# One look at the viewer: true once it has ended (OUTCOME says how), or once it runs whole,
# which is then checked and ended with Alt+X.
viewer_round() {
  ended "$VIEWER_FAILURE" && return 0
  local screen
  screen=$(tt_screen)
  if grep -qF -- "$VIEWER_STATUS" <<<"$screen" && grep -qF -- "$VIEWER_MENU" <<<"$screen"; then
    tt_expect "menu bar" "$VIEWER_MENU" "$(tt_row 0 | sed 's/ *$//')"
    tt_keys M-x
    tt_wait_exit
    tt_expect "exit status" 0 "$TT_RC"
    tt_check_sane
    OUTCOME=whole
    return 0
  fi
  return 1
}

viewer_under() {
  TT_CONTEXT="Velomar, ulimit -v $1"
  start_under "$1" "$BIN/Velomar"
  local step=""
  tt_until viewer_round || tt_fail "neither started nor failed"
}

# One look at the installer: true once it has ended; else answers the question of the current
# step when it is on the screen, and moves on to the next step.
installer_round() {
  ended "$INSTALLER_FAILURE" && return 0
  local screen
  screen=$(tt_screen)
  if grep -qF "invalid" <<<"$screen"; then
    tt_fail "a valid path refused"
  fi
  case $step in
    welcome)
      if grep -qF "Welcome to the Pellion installation program." <<<"$screen"; then
        tt_keys Enter
        step=options
      fi
      ;;
    options)
      if grep -qF "C:\\ZORVATH\\PELLION" <<<"$screen"; then
        tt_keys Enter
        step=run
      fi
      ;;
    run)
      # The archiver runs under the same limit and may fail: that is an error box.
      if grep -qF "Do you want to view the README" <<<"$screen"; then
        tt_keys n
        step=done
      elif grep -qF "Error creating output file." <<<"$screen"; then
        tt_keys Enter
        step=done
      fi
      ;;
  esac
  return 1
}

# The installer in a fresh copy of the distribution whose drive C: is the work folder. Every
# step may end in the failure text; an end with exit code 0 counts only after the last
# question was answered.
installer_under() {
  TT_CONTEXT="install, ulimit -v $1"
  rm -rf "$WORK/dist" "$WORK/ZORVATH"
  cp -r "$DIST" "$WORK/dist"
  cd "$WORK/dist" || exit 1
  start_under "$1" "$(command -v env)" VELOMAR_DRIVE_C="$WORK" ./INSTALL.EXE
  local step=welcome
  tt_until -t 60 installer_round || tt_fail "stuck at the $step step"
  [ "$OUTCOME" != unloaded ] || [ "$step" = welcome ] || tt_fail "exit 127 after it ran"
}

for program in viewer installer; do
  limit=6000
  whole=0
  failed=0
  while [ "$limit" -le 8000 ] || [ "$whole" -lt 3 ]; do
    "${program}_under" "$limit"
    case $OUTCOME in
      whole) whole=$((whole + 1)) ;;
      failed) failed=$((failed + 1)) ;;
    esac
    limit=$((limit + 64))
    [ "$limit" -lt 40000 ] || tt_fail "$program does not run under 40000 KiB"
  done
  [ "$failed" -gt 0 ] || tt_fail "$program: no limit gave the failure text"
  echo "ok: $program: $failed limits gave the failure text, $whole ran whole (up to $limit KiB)"
done
