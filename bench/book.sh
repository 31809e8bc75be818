#!/usr/bin/env bash
# The book benchmark: the viewer started with /b= on a book of 100 MB of text in 20 chapters (CR LF
# lines of 60 to 2000 characters with commas and tabs) at width 70, timed from its start to the
# Index in the menu bar (and Alt+X), against `fold -s -w 70` over the same files, in one
# hyperfine run; then the same with 400 MB, to show that time and memory grow in proportion.
#
#   bench/book.sh [BUILD_DIR] [WORK_DIR]
#
# BUILD_DIR (default build-bench) is configured with -DVELOMAR_BENCH=ON if needed; the books are
# generated once into WORK_DIR (default /tmp/velomar-bench-book, and its subdirectory 400/).
# Passes when, at both sizes, the viewer's median is at most 0.30 times fold's and its peak
# resident memory at most 1.20 times the text. Then bench/shapes.sh times the load of every
# other shape of book (from one chapter to 16,379) on all processors and pinned to one and two.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath -m "${1:-$root/build-bench}")
work=${2:-/tmp/velomar-bench-book}

"$root/tools/install-deps.sh" cmake libbenchmark-dev libncurses-dev libutf8proc-dev hyperfine time \
  python3
cmake -S "$root" -B "$build" -DVELOMAR_BENCH=ON -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target bookgen first_frame Velomar -j"$(nproc)" >/dev/null
bin=$build/bin

results=()
for megabytes in 100 400; do
  dir=$work
  runs=15
  if [[ $megabytes != 100 ]]; then
    dir=$work/$megabytes
    runs=5
  fi
  if [[ ! -f $dir/BENCH.BK ]]; then
    mkdir -p "$dir"
    "$bin/bookgen" "$dir" "$megabytes" 20
  fi
  text_bytes=$(cat "$dir"/CHAP*.TXT | wc -c)
  (
    cd "$dir"
    hyperfine --warmup 2 --runs "$runs" --export-json "$dir/hyperfine.json" \
      "$bin/first_frame ndex $bin/Velomar /b=BENCH.BK" \
      "fold -s -w 70 CHAP*.TXT" >&2
    # The peak of the viewer, the largest process under first_frame.
    rss_kb=$(/usr/bin/time -f %M "$bin/first_frame" ndex "$bin/Velomar" /b=BENCH.BK 2>&1 >/dev/null |
      tail -1)
    echo "$megabytes $dir/hyperfine.json $rss_kb $text_bytes"
  ) >"$work/book-$megabytes.txt"
  results+=("$(cat "$work/book-$megabytes.txt")")
done

status=0
python3 - "${results[@]}" <<'PY' || status=1
import json, sys
rows = []
ok = True
for arg in sys.argv[1:]:
    mb, path, rss_kb, text = arg.split()
    viewer, fold = json.load(open(path))["results"]
    rss, text = int(rss_kb) * 1024, int(text)
    # The median, so that a few runs slowed down by other work on the machine do not decide.
    time_ratio = viewer["median"] / fold["median"]
    rss_ratio = rss / text
    rows.append((viewer["median"], rss))
    print(f"{mb} MB: start to Index median {viewer['median'] * 1000:.1f} ms, "
          f"fold -s -w 70 median {fold['median'] * 1000:.1f} ms: time ratio {time_ratio:.2f} "
          f"(limit 0.30)")
    print(f"{mb} MB: peak RSS {rss / 1e6:.1f} MB for {text / 1e6:.1f} MB of text: "
          f"ratio {rss_ratio:.3f} (limit 1.20)")
    ok = ok and time_ratio <= 0.30 and rss_ratio <= 1.20
(t1, m1), (t4, m4) = rows
print(f"growth for 4 times the text: time x{t4 / t1:.2f}, peak memory x{m4 / m1:.2f}")
sys.exit(0 if ok else 1)
PY

# Every other shape of book, timed the same way (bench/shapes.sh).
"$root/bench/shapes.sh" dos "$build" "$work" || status=1
exit $status
