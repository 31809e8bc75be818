#!/usr/bin/env bash
# The search benchmark: Search Next over the whole 100 MB book of bench/book.sh for a word that
# is not in it, against `LC_ALL=C grep -F -i -c WORD` over the same wrapped lines in one file
# (bench_search runs both, repetitions interleaved).
#
#   bench/search.sh [BUILD_DIR] [WORK_DIR] [WORD]
#
# BUILD_DIR (default build-bench) is configured with -DVELOMAR_BENCH=ON if needed; the book is
# generated once into WORK_DIR (default /tmp/velomar-bench-book). Passes when the median search
# takes at most half as long as the median grep.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath -m "${1:-$root/build-bench}")
work=${2:-/tmp/velomar-bench-book}
word=${3:-Velomarius}

"$root/tools/install-deps.sh" cmake libncurses-dev libutf8proc-dev libbenchmark-dev grep python3
cmake -S "$root" -B "$build" -DVELOMAR_BENCH=ON -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target bookgen bench_search -j"$(nproc)" >/dev/null
bin=$build/bin

if [[ ! -f $work/BENCH.BK ]]; then
  mkdir -p "$work"
  "$bin/bookgen" "$work" 100 20
fi

"$bin/bench_search" --benchmark_repetitions=15 --benchmark_enable_random_interleaving=true \
  --benchmark_report_aggregates_only=true --benchmark_out="$work/search.json" \
  --benchmark_out_format=json "$work/BENCH.BK" "$word"

python3 - "$work/search.json" "$(wc -c <"$work/LINES.TXT")" <<'PY'
import json, sys
rows = json.load(open(sys.argv[1]))["benchmarks"]
median = {r["run_name"].split("/")[0]: r["real_time"] for r in rows if r.get("aggregate_name") == "median"}
search, grep = median["SearchNext"], median["grep"]
size = int(sys.argv[2])
for name, t in (("Search Next", search), ("grep -F -i -c", grep)):
    print(f"{name}: median {t:.1f} ms ({size / 1e6 / (t / 1000):.0f} MB/s over {size / 1e6:.1f} MB)")
print(f"time ratio {search / grep:.2f} (limit 0.50)")
sys.exit(0 if search <= 0.5 * grep else 1)
PY
