#!/usr/bin/env bash
# Times paging and a held key in the viewer on a 200 x 60 pseudo-terminal
# (bench/tools/page_latency.cpp):
# - Page Down and Page Up in a chapter of 1,000,000 lines, near its top and near its end: a page
#   must cost the same at both ends, and a few milliseconds at most;
# - 1,000 Down keys sent at once in a chapter of 20,000 lines, until line 1,000 is at the top,
#   against `less` on the same text in the same run (rounds taken by turns). Passes when the
#   viewer's median is at most 1.5 times that of less;
# - single Down keys in the same chapter, each sent once the frame of the one before has come:
#   the time to the frame against less, and how many writes the viewer's frames take (counted
#   with strace when it is there: each must be one).
#
#   bench/pagedown.sh [RUNS] [WORK_DIR]   (builds build-bench/ first; RUNS defaults to 200)
#
# The books are generated once into WORK_DIR (default /tmp/velomar-bench-page): lines of 198
# characters, each starting with its number.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-200}
work=${2:-/tmp/velomar-bench-page}
tools/install-deps.sh cmake libncurses-dev libutf8proc-dev libbenchmark-dev less python3 strace
cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DVELOMAR_BENCH=ON -DVELOMAR_TESTS=OFF >/dev/null
cmake --build build-bench -j"$(nproc)" --target Velomar page_latency >/dev/null
bin=$PWD/build-bench/bin

# Lines numbered from 0, 198 characters each, CR LF.
numbered() {
  awk -v n="$1" 'BEGIN {
    fill = sprintf("%190s", ""); gsub(/ /, "x", fill)
    for (i = 0; i < n; i++) printf "%07d %s\r\n", i, fill
  }'
}
book() {
  printf '[Book]\r\nTitle=Paging\r\nMargins=FALSE\r\n[Long chapter]\r\nFILE=%s\r\nShow=TRUE\r\n' "$1"
}
mkdir -p "$work"
[[ -f $work/PAGE.BK ]] || { numbered 1000000 >"$work/LONG.TXT" && book LONG.TXT >"$work/PAGE.BK"; }
[[ -f $work/HELD.BK ]] || { numbered 20000 >"$work/HELD.TXT" && book HELD.TXT >"$work/HELD.BK"; }

"$bin/page_latency" "$runs" "$bin/Velomar" "/b=$work/PAGE.BK"

# The held key: each round starts the program, opens the text and times 10 bursts from the top.
viewer=() pager=()
for round in 1 2 3; do
  viewer+=("$("$bin/page_latency" held 10 1000 '\eOB' ndex '\ei\r' '\e[5;5~' '\ex' \
    "$bin/Velomar" "/b=$work/HELD.BK" | tail -1 | cut -d' ' -f2)")
  pager+=("$(cd "$work" && "$bin/page_latency" held 10 1000 '\eOB' 0000000 '' g q \
    "$(command -v less)" HELD.TXT | tail -1 | cut -d' ' -f2)")
done
held_ok=0
python3 - "${viewer[*]}" "${pager[*]}" <<'PY' || held_ok=1
import statistics, sys
viewer = statistics.median(map(float, sys.argv[1].split()))
pager = statistics.median(map(float, sys.argv[2].split()))
print(f"1000 Down keys at once: viewer median {viewer:.1f} ms, less median {pager:.1f} ms: "
      f"ratio {viewer / pager:.2f} (limit 1.50)")
sys.exit(0 if viewer <= 1.5 * pager else 1)
PY

# Single Down keys, one frame each.
keys=100
line_viewer=$("$bin/page_latency" line $keys '\eOB' ndex '\ei\r' '\ex' "$bin/Velomar" \
  "/b=$work/HELD.BK")
line_pager=$(cd "$work" && "$bin/page_latency" line $keys '\eOB' 0000000 '' q \
  "$(command -v less)" HELD.TXT)
echo "one Down key at a time: viewer median $(echo "$line_viewer" | tail -1 | cut -d' ' -f2) ms," \
  "less median $(echo "$line_pager" | tail -1 | cut -d' ' -f2) ms"
echo "viewer: $(echo "$line_viewer" | head -1)"
line_ok=0
if strace -o /dev/null true 2>/dev/null; then
  # A frame is what the viewer writes to the terminal between one key and the next; the last
  # frames are those of the keys, then the exit's.
  "$bin/page_latency" line $keys '\eOB' ndex '\ei\r' '\ex' "$(command -v strace)" \
    -o "$work/line.trace" -e trace=read,write "$bin/Velomar" "/b=$work/HELD.BK" >/dev/null
  awk -v keys=$keys '
    /^read\(0, / && $NF > 0 { if (w) frame[n++] = w; w = 0 }
    /^write\(1, / { w++ }
    END {
      if (w) frame[n++] = w
      for (i = n - 1 - keys; i < n - 1; i++) { count[frame[i]]++; if (frame[i] != 1) bad = 1 }
      for (c in count) printf "viewer, one Down key: %d frames of %d write(s)\n", count[c], c
      exit bad
    }' "$work/line.trace" || line_ok=1
fi
exit $((held_ok || line_ok))
