# The terminal tests leave nothing behind: run with a temporary directory of their own, each of
# the two below (one of them closes its tmux server itself) must leave it empty, tmux sockets
# included, and leave no process running that uses it. Takes the source directory and the bin
# directory.
set -euo pipefail
src=$1
bin=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
# Every test keeps its files in the directory lib.sh removes: one that makes its own temporary
# files, or sets its own exit trap (which would replace the one that cleans up), leaves them.
for script in "$src"/tests/terminal/test_*.sh; do
  if grep -nE '(^|[^_a-zA-Z])mktemp([^_a-zA-Z]|$)' "$script" | grep -v 'TT_ROOT' >"$scratch/found" ||
    grep -nE '(^|[;&|[:space:]])trap[[:space:]].*[[:space:]](EXIT|0)[[:space:]]*$' "$script" >"$scratch/found"; then
    fail "$(basename "$script") makes its own temporary files or exit trap (use \$TT_ROOT and tt_on_exit): $(cat "$scratch/found")"
  fi
done
for test in test_viewer_help test_viewer_hangup; do
  rm -rf "$scratch/tmp" "$scratch/tmux"
  mkdir "$scratch/tmp" "$scratch/tmux"
  TMPDIR=$scratch/tmp TMUX_TMPDIR=$scratch/tmux bash "$src/tests/terminal/$test.sh" "$bin" \
    >"$scratch/log" 2>&1 || fail "$test failed: $(cat "$scratch/log")"
  left=$(find "$scratch/tmp" "$scratch/tmux" -mindepth 1)
  [ -z "$left" ] || fail "$test left behind: $left"
  if pgrep -f -- "$scratch/" >/dev/null; then fail "$test left running: $(pgrep -af -- "$scratch/")"; fi
  echo "ok: $test leaves nothing behind"
done
