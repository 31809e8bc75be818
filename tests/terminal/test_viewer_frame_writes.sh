# A key that scrolls the chapter window by a line reaches the terminal as one write holding
# only what changed, not the whole screen in pieces. The viewer runs under strace, which logs
# its reads of keys and its writes to the terminal; a frame is the writes after a key.
. "$(dirname "$0")/lib.sh"
BIN=$1
export LC_ALL=C.UTF-8

command -v strace >/dev/null || tt_fail "strace is not installed"
if ! strace -o /dev/null true 2>/dev/null; then
  echo "SKIP: strace cannot trace here (ptrace not permitted)"
  exit 77
fi

printf '[Book]\r\nTitle=Frames\r\nMargins=FALSE\r\n[Numbers]\r\nFILE=NUMBERS.TXT\r\nShow=TRUE\r\n' \
  >"$TT_ROOT/FRAMES.BK"
awk 'BEGIN { for (i = 0; i < 100; i++) printf "%07d of the numbered lines\r\n", i }' \
  >"$TT_ROOT/NUMBERS.TXT"
TRACE=$TT_ROOT/trace

TT_CONTEXT="open"
tt_start 80 25 tmux-256color "$(command -v strace)" -o "$TRACE" -e trace=read,write \
  "$BIN/Velomar" "/b=$TT_ROOT/FRAMES.BK"
tt_wait_text "  File  Index  Edit  Window  Help"
tt_keys M-i
tt_wait_text "Numbers"
tt_keys Enter
tt_wait_text "═ Numbers ═"
tt_wait_text "0000020 of the numbered lines"

# Whether line Number is at the top of the text (row 2).
at_line() { tt_row 2 | grep -qF "║$1 of"; }

# Each key, and the line it leaves at the top of the text (row 2).
SCROLLS=(
  Down 0000001
  Down 0000002
  Up 0000001
)
for ((i = 0; i < ${#SCROLLS[@]}; i += 2)); do
  TT_CONTEXT="${SCROLLS[i]} to ${SCROLLS[i + 1]}"
  tt_keys "${SCROLLS[i]}"
  tt_until at_line "${SCROLLS[i + 1]}" || tt_fail "the window did not scroll"
done
tt_keys M-x
tt_wait_exit
tt_expect "exit status" 0 "$TT_RC"

# One line per frame: its number of writes and bytes. A frame is what the program writes to the
# terminal between one key (read from standard input) and the next.
frames=$(awk '
  /^read\(0, / && $NF > 0 { if (writes) print writes, bytes; writes = 0; bytes = 0 }
  /^write\(1, / { writes++; bytes += $NF }
  END { if (writes) print writes, bytes }' "$TRACE")
# The last frames are those of the scroll keys, then the exit's.
count=$((${#SCROLLS[@]} / 2))
scrolls=$(echo "$frames" | tail -n $((count + 1)) | head -n "$count")
TT_CONTEXT="frames"
[ "$(echo "$scrolls" | wc -l)" = "$count" ] || tt_fail "frames found: $frames"
n=0
while read -r writes bytes; do
  key=${SCROLLS[n]}
  n=$((n + 2))
  tt_expect "writes of the frame after $key" 1 "$writes"
  # The new row, the scroll bar and the scroll itself: a few hundred bytes, where the whole
  # screen of 2,000 cells takes several thousand.
  [ "$bytes" -lt 800 ] || tt_fail "the frame after $key sent $bytes bytes"
done <<<"$scrolls"
