#!/usr/bin/env bash
# The book benchmark: opening a book of 100 MB of text in 20 chapters (CR LF lines of 60 to 2000
# characters with commas and tabs) at width 70, against `fold -s -w 70` over the same files.
#
#   bench/book.sh [BUILD_DIR] [WORK_DIR]
#
# BUILD_DIR (default build-bench) is configured with -DVELOMAR_BENCH=ON if needed; the book is
# generated once into WORK_DIR (default /tmp/velomar-bench-book). Passes when load + wrap takes
# at most 0.6 times as long as fold (median of 30 runs each) and the peak resident memory stays
# below 1.45 times the text.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-bench}
work=${2:-/tmp/velomar-bench-book}

for tool in hyperfine fold python3 /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "missing: $tool (apt-get install -y hyperfine time)"; exit 2; }
done

cmake -S "$root" -B "$build" -DVELOMAR_BENCH=ON -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target bookgen bookload -j"$(nproc)" >/dev/null
bin=$build/bin

if [[ ! -f $work/BENCH.BK ]]; then
  mkdir -p "$work"
  "$bin/bookgen" "$work" 100 20
fi
text_bytes=$(cat "$work"/CHAP*.TXT | wc -c)

cd "$work"
"$bin/bookload" BENCH.BK
hyperfine --warmup 3 --runs 30 --export-json "$work/hyperfine.json" \
  "$bin/bookload BENCH.BK" \
  "fold -s -w 70 CHAP*.TXT"

rss_kb=$(/usr/bin/time -f %M "$bin/bookload" BENCH.BK 2>&1 >/dev/null | tail -1)

python3 - "$work/hyperfine.json" "$rss_kb" "$text_bytes" <<'PY'
import json, sys
results = json.load(open(sys.argv[1]))["results"]
load, fold = results
rss = int(sys.argv[2]) * 1024
text = int(sys.argv[3])
# The median, so that a few runs slowed down by other work on the machine do not decide.
time_ratio = load["median"] / fold["median"]
rss_ratio = rss / text
for name, r in (("load + wrap", load), ("fold -s -w 70", fold)):
    print(f"{name}: median {r['median'] * 1000:.1f} ms, mean {r['mean'] * 1000:.1f} ms, "
          f"min {r['min'] * 1000:.1f} ms")
print(f"time ratio {time_ratio:.2f} (limit 0.60)")
print(f"peak RSS {rss / 1e6:.1f} MB for {text / 1e6:.1f} MB of text: ratio {rss_ratio:.2f} (limit 1.45)")
sys.exit(0 if time_ratio <= 0.6 and rss_ratio < 1.45 else 1)
PY
