# When its terminal goes away the viewer ends, even when no hang-up signal reaches it (here the
# signal is blocked), instead of spinning on reads that fail at once.
. "$(dirname "$0")/lib.sh"
BIN=$1
pidfile=$TT_ROOT/viewer.pid
TT_CONTEXT="terminal closed, hang-up signal blocked"
tt_start 80 25 tmux-256color /usr/bin/perl -e '
  use POSIX;
  sigprocmask(SIG_BLOCK, POSIX::SigSet->new(SIGHUP));
  open(my $f, ">", $ARGV[0]) or die; print $f "$$\n"; close $f;
  exec $ARGV[1];' "$pidfile" "$BIN/Velomar"
tt_wait_text "F10 Menu"
pid=$(cat "$pidfile")
[ -n "$pid" ] && kill -0 "$pid" || tt_fail "viewer not running"
_tt_tmux kill-server 2>/dev/null
TT_STARTED=0
for _ in $(seq 1 200); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.05
done
if kill -0 "$pid" 2>/dev/null; then
  kill -9 "$pid"
  echo "FAIL: the viewer kept running after its terminal closed" >&2
  exit 1
fi
echo "ok: the viewer ends when its terminal closes"
