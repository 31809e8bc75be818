# When its terminal goes away the viewer ends, instead of spinning on reads that fail at once
# or waiting without a terminal:
# - with the hang-up signal blocked, at its next read;
# - while a DOS-shell child that ignores the hang-up holds the terminal (the system sends the
#   hang-up to the child's job only): the viewer ends, and the child gets SIGHUP.
. "$(dirname "$0")/lib.sh"
BIN=$1
WORK=$TT_ROOT
# The DOS-shell child below ignores the hang-up: it is ended when the test ends.
tt_on_exit '[ -s "$WORK/child" ] && kill -9 "$(cat "$WORK/child")" 2>/dev/null'

# Closes the terminal and waits for process $1 to end.
expect_end_on_hangup() {
  local pid=$1
  [ -n "$pid" ] && kill -0 "$pid" || tt_fail "viewer not running"
  _tt_tmux kill-server 2>/dev/null
  TT_STARTED=0
  tt_until tt_ended "$pid" && return 0
  kill -9 "$pid"
  echo "FAIL${TT_CONTEXT:+ [$TT_CONTEXT]}: the viewer kept running after its terminal closed" >&2
  exit 1
}

TT_CONTEXT="terminal closed, hang-up signal blocked"
tt_start 80 25 tmux-256color /usr/bin/perl -e '
  use POSIX;
  sigprocmask(SIG_BLOCK, POSIX::SigSet->new(SIGHUP));
  open(my $f, ">", $ARGV[0]) or die; print $f "$$\n"; close $f;
  exec $ARGV[1];' "$WORK/viewer" "$BIN/Velomar"
tt_wait_text "F10 Menu"
expect_end_on_hangup "$(cat "$WORK/viewer")"
echo "ok: the viewer ends when its terminal closes"

TT_CONTEXT="terminal closed while a DOS-shell child that ignores the hang-up runs"
cat >"$WORK/shell" <<SHELL
#!/bin/sh
trap 'echo hup >>"$WORK/hup"' HUP
echo \$\$ >"$WORK/child"
echo child-ready
while :; do sleep 0.05; done
SHELL
chmod +x "$WORK/shell"
tt_start 80 25 tmux-256color /usr/bin/env SHELL="$WORK/shell" "$BIN/Velomar"
tt_wait_text "F10 Menu"
tt_keys M-f
tt_wait_text "DOS shell"
tt_keys d
tt_wait_text "child-ready"
child=$(cat "$WORK/child")
expect_end_on_hangup "$(tt_pid)"
tt_until -t 5 test -s "$WORK/hup" || tt_fail "the child got no hang-up"
kill -0 "$child" 2>/dev/null || tt_fail "the child was expected to live on: it ignores the hang-up"
echo "ok: the viewer ends when its terminal closes during the DOS shell"
