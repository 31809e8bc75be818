# A fatal signal to the installer while the archiver runs: the installer ends the archiver's
# job and waits for it before it gives the terminal back and ends with the signal; nothing it
# started goes on running. The archiver here is a slow stand-in that notes its process and
# how it ended. The same when the terminal closes; after SIGKILL the system ends the archiver.
. "$(dirname "$0")/lib.sh"
BIN=$(cd "$1" && pwd)
DIST=$BIN/../dist
[ -f "$DIST/INSTALL.EXE" ] || tt_fail "no $DIST/INSTALL.EXE"
WORK=$TT_ROOT
tt_on_exit '[ -s "$WORK/archiver" ] && kill -9 "$(cat "$WORK/archiver")" 2>/dev/null'

# A fresh copy of the distribution with the stand-in archiver, led to the installation with
# the default options until the archiver runs. $1 is the archiver's answer to SIGTERM: a
# shell trap action ('' ignores it).
start_extraction() {
  rm -rf "$WORK/dist" "$WORK/ZORVATH" "$WORK/archiver" "$WORK/ended"
  cp -r "$DIST" "$WORK/dist"
  cat >"$WORK/dist/lha.exe" <<ARCHIVER
#!/bin/sh
trap $1 TERM
echo \$\$ >"$WORK/archiver.new" && mv "$WORK/archiver.new" "$WORK/archiver"
while :; do sleep 0.05; done
ARCHIVER
  chmod +x "$WORK/dist/lha.exe"
  cd "$WORK/dist" || exit 1
  tt_start 80 25 tmux-256color "$(command -v env)" VELOMAR_DRIVE_C="$WORK" ./INSTALL.EXE
  tt_wait_text "Welcome to the Pellion installation program."
  tt_keys Enter
  tt_wait_text "C:\\ZORVATH\\PELLION"
  tt_keys Enter
  tt_until test -s "$WORK/archiver" || tt_fail "the archiver did not start"
  ARCHIVER=$(cat "$WORK/archiver")
}

# Neither the archiver nor anything of its job (its sleep) runs; what was killed with the job
# may take a moment to be reaped by the system.
expect_archiver_gone() {
  kill -0 "$ARCHIVER" 2>/dev/null && tt_fail "the archiver still runs after the installer ended"
  local pid
  for pid in $(pgrep -g "$ARCHIVER"); do
    case $(ps -o stat= -p "$pid") in
      Z* | "") ;;
      *) tt_fail "the archiver's job still runs after the installer ended" ;;
    esac
  done
}

for sig in TERM HUP INT; do
  TT_CONTEXT="SIG$sig during an extraction"
  start_extraction "'echo ended >\"$WORK/ended\"; exit 1'"
  tt_signal "$sig"
  tt_wait_exit
  tt_expect "exit status" $((128 + $(kill -l "$sig"))) "$TT_RC"
  # Waited for: the archiver's own clean-up was over before the installer ended.
  tt_expect "the archiver's end" ended "$(cat "$WORK/ended" 2>/dev/null)"
  expect_archiver_gone
  tt_check_sane
  echo "ok: SIG$sig ends the archiver first"
done

TT_CONTEXT="an archiver that ignores SIGTERM"
start_extraction "''"
tt_signal TERM
tt_wait_exit
tt_expect "exit status" 143 "$TT_RC"
expect_archiver_gone
tt_check_sane
echo "ok: an archiver that ignores SIGTERM is killed"

TT_CONTEXT="the terminal closes during an extraction"
start_extraction "'echo ended >\"$WORK/ended\"; exit 1'"
installer=$(tt_pid)
_tt_tmux kill-server 2>/dev/null
TT_STARTED=0
tt_until tt_ended "$installer" || tt_fail "the installer still runs"
tt_expect "the archiver's end" ended "$(cat "$WORK/ended" 2>/dev/null)"
expect_archiver_gone
echo "ok: a closed terminal ends the archiver first"

# SIGKILL leaves the installer no handler: the system ends the archiver with it, also one
# that ignores SIGTERM, within a second.
TT_CONTEXT="SIGKILL during an extraction"
start_extraction "''"
tt_signal KILL
tt_wait_exit
archiver_ended() { ! kill -0 "$ARCHIVER" 2>/dev/null || [ "$(ps -o stat= -p "$ARCHIVER")" = Z ]; }
tt_until -t 1 archiver_ended ||
  tt_fail "the archiver still runs a second after the installer was killed"
echo "ok: SIGKILL of the installer ends the archiver"
