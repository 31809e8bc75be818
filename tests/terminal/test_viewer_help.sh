# Help requests print the help text byte for byte, start no full screen and end with 0.
. "$(dirname "$0")/lib.sh"
BIN=$1
expected=$TT_ROOT/expected
actual=$TT_ROOT/actual
{
  printf '\r'
  printf '%s\r\n' "Velomar 1.0" "Zorvath Documentation Viewer/Printer" \
    "Copyright (c) 1996 Zorvath Software Ltd.  All rights reserved." \
    "Written by the Zorvath documentation tools team." \
    "Usage:  Velomar </b=path> </l=port> </p=path> </h> </?>" "" \
    "  /b=path      Path is the valid DOS path to a book file." \
    "               Starts Velomar with the specified book opened." "" \
    "  /l=port      Port is the port to which output is sent." \
    "               Version 1.0 supports printing to LPT1, LPT2, and LPT3." "" \
    "  /p=path      Path is the valid DOS path to a book file to print." \
    "               The /p parameter is the same as the /b parameter," \
    "               except the book is also printed in its entirety." "" \
    "  /h or /?     Show this help screen."
} >"$expected"

for arg in /h '/?' /H -h HELP --help 'a?b'; do
  TT_CONTEXT="Velomar $arg"
  rc=0
  "$BIN/Velomar" "$arg" >"$actual" </dev/null || rc=$?
  tt_expect "exit status" 0 "$rc"
  cmp "$expected" "$actual" || tt_fail "help text differs"
done
echo "ok: help text"

# In a terminal too: nothing of the full screen is shown.
TT_CONTEXT="Velomar /h in a terminal"
tt_start 80 25 tmux-256color "$BIN/Velomar" /h
tt_wait_exit
tt_expect "exit status" 0 "$TT_RC"
tt_check_sane
tt_wait_text "Usage:  Velomar </b=path> </l=port> </p=path> </h> </?>"
echo "ok: help in a terminal"

# Without a terminal it can drive, the viewer cannot make its application object.
TT_CONTEXT="no usable terminal"
rc=0
env TERM=no-such-terminal "$BIN/Velomar" >"$actual" </dev/null 2>/dev/null || rc=$?
tt_expect "exit status" 1 "$rc"
printf 'Error initializing critical program data.\r\n' >"$expected"
cmp "$expected" "$actual" || tt_fail "start-up failure text differs"
echo "ok: start-up failure"

# No terminal on standard input (as when started from a service or with input from /dev/null):
# the same failure, at once, instead of waiting for input that never comes.
for how in setsid plain; do
  TT_CONTEXT="no terminal on standard input ($how)"
  if [ "$how" = setsid ]; then
    tt_start 80 25 tmux-256color /usr/bin/setsid -w /bin/sh -c 'exec "$0" </dev/null' "$BIN/Velomar"
  else
    tt_start 80 25 tmux-256color /bin/sh -c 'exec "$0" </dev/null' "$BIN/Velomar"
  fi
  tt_wait_exit
  tt_expect "exit status" 1 "$TT_RC"
  tt_check_sane
  tt_wait_text "Error initializing critical program data."
  echo "ok: no terminal on standard input ($how)"
done
