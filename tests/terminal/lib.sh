# Helpers for the terminal tests: a program in a tmux pane of its own, driven by keys and read
# back from the screen. Source this file; each test script gets the bin directory as $1.
#
#   tt_start COLS ROWS TERM PROGRAM [ARGS...]  start PROGRAM in a fresh COLS x ROWS pane
#                                             (LANG is $TT_LANG, C.UTF-8 unless set)
#   tt_keys KEY...          tmux key names (M-x, F10, S-F6, C-PPage, BTab, BSpace, Escape, ...)
#   tt_text TEXT            TEXT typed literally (UTF-8 as UTF-8)
#   tt_hex XX...            raw bytes, in hex
#   tt_screen               the pane as text; tt_screen_colors with colour escapes
#   tt_row N                row N (from 0) of the pane
#   tt_cell X Y             the character in column X, row Y (from 0)
#   tt_until [-t S] COMMAND [ARGS...]
#                           run COMMAND until it succeeds; false when S seconds (default 10)
#                           pass first. Every wait is made of it; a test's own wait reads
#                           tt_until COMMAND || tt_fail "what did not happen"
#   tt_wait_text TEXT [S]   wait up to S seconds (default 10) until TEXT is on the screen
#   tt_wait_gone TEXT [S]   wait until TEXT is no longer on the screen
#   tt_flag NAME            a tmux pane format value: alternate_on, mouse_button_flag, ...
#   tt_wait_flag NAME VALUE [S]
#   tt_resize COLS ROWS     resize the window
#   tt_pid                  the program's process id
#   tt_ended PID            true when process PID no longer runs
#   tt_signal SIG           send SIG (TERM, INT, ...) to the program
#   tt_wait_exit [S]        wait until the program has ended; its exit status is in TT_RC
#   tt_check_sane           after the exit: terminal modes (stty -a) as before the start,
#                           alternate screen, mouse reports and keypad mode off, cursor shown
#   tt_stop                 end the session (also done when the script exits)
#   TT_ROOT                 a private directory for whatever the test makes: the tmux
#                           server's socket, the session's files, the test's own files. It
#                           and everything in it is removed when the script exits (so a
#                           script sets no EXIT trap of its own, which would replace that).
#   tt_on_exit COMMAND      run COMMAND (shell text) when the script exits, before TT_ROOT
#                           is removed: for what a test starts that outlives its session
#   tt_fail MESSAGE         report MESSAGE with the screen and end the test with failure
#   tt_expect WHAT EXPECTED ACTUAL   fail unless EXPECTED = ACTUAL
#   TT_CONTEXT              set it to say in failure messages what the test was doing
# Every wait polls the screen every 50 ms; nothing sleeps for a fixed time.

# The test's own text tools (wc -m, sed, bash substrings) count characters in UTF-8 whatever
# locale the caller has; the program gets the locale tt_start gives it.
export LC_ALL=C.UTF-8

TT_ROOT=$(mktemp -d "${TMPDIR:-/tmp}/tt.XXXXXX")
TT_DIR=""
TT_SOCKET="$TT_ROOT/tmux.socket"
TT_RC=""
TT_STARTED=0
TT_ON_EXIT=()

_tt_now_ms() {
  local t=${EPOCHREALTIME//[^0-9]/}
  echo $((t / 1000))
}

_tt_tmux() {
  LANG=C.UTF-8 tmux -S "$TT_SOCKET" "$@"
}

tt_stop() {
  if [ "$TT_STARTED" = 1 ]; then
    _tt_tmux kill-server 2>/dev/null
    TT_STARTED=0
  fi
  if [ -n "$TT_DIR" ]; then
    rm -rf "$TT_DIR"
    TT_DIR=""
  fi
}
tt_on_exit() { TT_ON_EXIT+=("$1"); }
_tt_exit() {
  tt_stop
  local command
  for command in "${TT_ON_EXIT[@]}"; do eval "$command" || true; done
  rm -rf "$TT_ROOT"
}
trap _tt_exit EXIT

tt_fail() {
  echo "FAIL${TT_CONTEXT:+ [$TT_CONTEXT]}: $*" >&2
  if [ "$TT_STARTED" = 1 ]; then
    echo "--- screen ---" >&2
    tt_screen >&2
    echo "--------------" >&2
  fi
  exit 1
}

tt_expect() {
  [ "$2" = "$3" ] || tt_fail "$1: expected '$2', got '$3'"
}

tt_start() {
  local cols=$1 rows=$2 term=$3
  shift 3
  command -v tmux >/dev/null || tt_fail "tmux is not installed"
  [ -x "$1" ] || tt_fail "no program $1"
  tt_stop
  TT_DIR=$(mktemp -d "$TT_ROOT/session.XXXXXX")
  # A server of its own for every session: a server just told to end may still hold the
  # previous socket for a moment, and a new session there would meet it going away.
  TT_SOCKET="$TT_DIR/tmux.socket"
  TT_RC=""
  local cmd
  cmd=$(printf '%q ' "$@")
  # The pane runs this script: modes before, the program (exec'd, so the noted pid is its
  # own), exit status and modes after; then it stays open for the checks until tt_stop.
  cat >"$TT_DIR/run.sh" <<SCRIPT
ulimit -c 0
stty -a >"$TT_DIR/stty.before" 2>&1
sh -c 'echo \$\$ >"$TT_DIR/pid"; exec "\$@"' sh $cmd
echo \$? >"$TT_DIR/rc"
stty -a >"$TT_DIR/stty.after" 2>&1
tmux -S "$TT_SOCKET" wait-for -S tt_done
tmux -S "$TT_SOCKET" wait-for tt_finish
SCRIPT
  _tt_tmux -f /dev/null new-session -d -s t -x "$cols" -y "$rows" \
    "env TERM=$term LANG=${TT_LANG:-C.UTF-8} LC_ALL= bash $TT_DIR/run.sh" ||
    tt_fail "tmux did not start"
  TT_STARTED=1
  tt_until test -s "$TT_DIR/pid" || tt_fail "program did not start"
}

tt_keys() { _tt_tmux send-keys -t t "$@"; }
tt_text() { _tt_tmux send-keys -t t -l "$1"; }
tt_hex() { _tt_tmux send-keys -t t -H "$@"; }
tt_screen() { _tt_tmux capture-pane -p -t t; }
tt_screen_colors() { _tt_tmux capture-pane -p -e -t t; }
tt_row() { tt_screen | sed -n "$(($1 + 1))p"; }
tt_cell() {
  LC_ALL=C.UTF-8 bash -c 'printf %s "${1:$2:1}"' _ "$(tt_row "$2")" "$1"
}
tt_flag() { _tt_tmux display -p -t t "#{$1}"; }
tt_resize() { _tt_tmux resize-window -t t -x "$1" -y "$2"; }
tt_pid() { cat "$TT_DIR/pid"; }
tt_signal() { kill -s "$1" "$(tt_pid)"; }
tt_ended() { ! kill -0 "$1" 2>/dev/null; }

# Its own names start with _tt_, so that COMMAND sees the caller's variables (dynamic scope).
tt_until() {
  local _tt_seconds=10
  if [ "$1" = -t ]; then
    _tt_seconds=$2
    shift 2
  fi
  local _tt_deadline=$(($(_tt_now_ms) + _tt_seconds * 1000))
  until "$@"; do
    [ "$(_tt_now_ms)" -lt "$_tt_deadline" ] || return 1
    sleep 0.05
  done
}

_tt_on_screen() { tt_screen | grep -qF -- "$1"; }
_tt_off_screen() { ! _tt_on_screen "$1"; }
_tt_flag_is() { [ "$(tt_flag "$1")" = "$2" ]; }

tt_wait_text() {
  tt_until -t "${2:-10}" _tt_on_screen "$1" || tt_fail "timed out waiting for '$1'"
}

tt_wait_gone() {
  tt_until -t "${2:-10}" _tt_off_screen "$1" || tt_fail "timed out waiting for '$1' to go"
}

tt_wait_flag() {
  tt_until -t "${3:-10}" _tt_flag_is "$1" "$2" ||
    tt_fail "timed out waiting for $1 = $2 (is $(tt_flag "$1"))"
}

tt_wait_exit() {
  timeout "${1:-10}" env LANG=C.UTF-8 tmux -S "$TT_SOCKET" wait-for tt_done ||
    tt_fail "program did not end"
  TT_RC=$(cat "$TT_DIR/rc")
}

tt_check_sane() {
  [ -n "$TT_RC" ] || tt_fail "tt_check_sane before tt_wait_exit"
  if ! diff "$TT_DIR/stty.before" "$TT_DIR/stty.after" >&2; then
    tt_fail "terminal modes differ after the exit"
  fi
  local flags
  flags=$(_tt_tmux display -p -t t \
    '#{alternate_on} #{mouse_any_flag} #{mouse_button_flag} #{keypad_cursor_flag} #{keypad_flag} #{cursor_flag}')
  tt_expect "alternate mouse mouse-button keypad-cursor keypad cursor flags" "0 0 0 0 0 1" "$flags"
}
