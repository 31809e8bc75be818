#!/usr/bin/env bash
# The UTF-8 search benchmark: Search Next over the whole 100 MB UTF-8 book of bench/utf8book.sh
# (a fifth of its letters not ASCII) for a word that is not in it, an ASCII word and one that is
# not, against `LC_ALL=C.UTF-8 grep -F -i -c WORD` over the same wrapped lines in one file and
# against Search Next for the same bytes over the same chapter files read as DOS text
# (bench_search runs the three, repetitions interleaved). Each word is timed on all processors
# and pinned to one and to two (taskset).
#
#   bench/utf8search.sh [BUILD_DIR] [WORK_DIR]
#
# BUILD_DIR (default build-bench) is configured with -DVELOMAR_BENCH=ON if needed; the book is
# generated once into WORK_DIR (default /tmp/velomar-bench-utf8search). Passes when every median
# search takes at most half as long as the median grep and at most twice as long as the median
# DOS search.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath -m "${1:-$root/build-bench}")
work=$(realpath -m "${2:-/tmp/velomar-bench-utf8search}")

"$root/tools/install-deps.sh" cmake libncurses-dev libutf8proc-dev libbenchmark-dev grep python3 \
  util-linux
cmake -S "$root" -B "$build" -DVELOMAR_BENCH=ON -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target bookgen bench_search -j"$(nproc)" >/dev/null
bin=$build/bin

if [[ ! -f $work/DOS.BK ]]; then
  mkdir -p "$work"
  "$bin/bookgen" "$work" 100 20 utf8
  # The same chapter files read as DOS text.
  grep -v '^Text=UTF-8' "$work/BENCH.BK" >"$work/DOS.BK"
fi

status=0
for cpus in all 0 0,1; do
  pin=()
  [[ $cpus == all ]] || pin=(taskset -c "$cpus")
  for word in Velomarius Straßenbahnführer; do
    json="$work/search-$cpus-$word.json"
    "${pin[@]}" "$bin/bench_search" --benchmark_repetitions=15 \
      --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true \
      --benchmark_out="$json" --benchmark_out_format=json \
      "$work/BENCH.BK" "$word" "$work/DOS.BK" >/dev/null 2>"$work/bench_search.log" ||
      { cat "$work/bench_search.log" >&2; exit 1; }
    python3 - "$json" "$cpus" "$word" <<'PY' || status=1
import json, sys
rows = json.load(open(sys.argv[1]))["benchmarks"]
median = {r["run_name"].split("/")[0]: r["real_time"] for r in rows if r.get("aggregate_name") == "median"}
search, dos, grep = median["SearchNext"], median["DosSearchNext"], median["grep"]
ok = search <= 0.5 * grep and search <= 2 * dos
print(f"processors {sys.argv[2]:>4}, {sys.argv[3]:<18} Search Next {search:6.1f} ms, "
      f"grep {grep:6.1f} ms ({search / grep:.2f}, limit 0.50), DOS search {dos:6.1f} ms "
      f"({search / dos:.2f}, limit 2.00){'' if ok else '  FAIL'}")
sys.exit(0 if ok else 1)
PY
  done
done
exit $status
