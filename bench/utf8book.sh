#!/usr/bin/env bash
# The UTF-8 book benchmark, in two parts:
#
# 1. Opening a UTF-8 book (Text=UTF-8) of 100 MB in 20 chapters, LF lines with a fifth of the
#    letters not ASCII (accents, wide CJK characters, combining marks), wrapped at 70 columns,
#    against `fold -s -w 70` over the same files. Passes when load + wrap takes at most 0.5
#    times as long as fold (median of 30 runs each) and the peak resident memory stays at most
#    1.3 times the text.
# 2. The plain ASCII book of bench/book.sh opened as UTF-8 text against the same book as DOS
#    text: reported side by side (the UTF-8 reader's ASCII path should keep up with the DOS one),
#    the two timed in both orders. Its text has a tab in about one gap between words in sixteen,
#    which DOS text turns into one space and UTF-8 text into the spaces up to the next tab stop;
#    so the pair is timed again on the same chapters with spaces for their tabs.
#
# 3. bench/shapes.sh: every other shape of UTF-8 book (one chapter to 16,379, and a folder of
#    5,000 text files) on all processors and pinned to one and two, against fold.
#
#   bench/utf8book.sh [BUILD_DIR] [WORK_DIR]
#
# BUILD_DIR (default build-bench) is configured with -DVELOMAR_BENCH=ON if needed; the books are
# generated once into WORK_DIR (default /tmp/velomar-bench-utf8).
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-bench}
work=${2:-/tmp/velomar-bench-utf8}

"$root/tools/install-deps.sh" cmake libbenchmark-dev libncurses-dev libutf8proc-dev hyperfine time \
  coreutils python3

cmake -S "$root" -B "$build" -DVELOMAR_BENCH=ON -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target bookgen bookload -j"$(nproc)" >/dev/null
bin=$build/bin

if [[ ! -f $work/utf8/BENCH.BK ]]; then
  mkdir -p "$work/utf8" "$work/ascii"
  "$bin/bookgen" "$work/utf8" 100 20 utf8
  "$bin/bookgen" "$work/ascii" 100 20
  # The same ASCII chapters, announced as UTF-8.
  sed 's/^MarginRight=75\r$/MarginRight=75\r\nText=UTF-8\r/' "$work/ascii/BENCH.BK" >"$work/ascii/UTF8.BK"
fi
if [[ ! -f $work/spaces/UTF8.BK ]]; then
  # The ASCII book again, with spaces for its tabs.
  mkdir -p "$work/spaces"
  for chapter in "$work"/ascii/CHAP*.TXT; do tr '\t' ' ' <"$chapter" >"$work/spaces/${chapter##*/}"; done
  cp "$work/ascii/BENCH.BK" "$work/ascii/UTF8.BK" "$work/spaces/"
fi
text_bytes=$(cat "$work"/utf8/CHAP*.TXT | wc -c)

cd "$work/utf8"
"$bin/bookload" BENCH.BK
hyperfine --warmup 3 --runs 30 --export-json "$work/utf8.json" \
  "$bin/bookload BENCH.BK" \
  "fold -s -w 70 CHAP*.TXT"
rss_kb=$(/usr/bin/time -f %M "$bin/bookload" BENCH.BK 2>&1 >/dev/null | tail -1)

# Times an ASCII book (the folder NAME in the work folder) as DOS text against the same book as
# UTF-8 text, in both orders, so that a machine that drifts between the first command's runs and
# the second's favours neither.
time_pair() {
  cd "$work/$1"
  "$bin/bookload" BENCH.BK
  "$bin/bookload" UTF8.BK
  hyperfine --warmup 3 --runs 15 --export-json "$work/$1.json" \
    "$bin/bookload BENCH.BK" \
    "$bin/bookload UTF8.BK"
  hyperfine --warmup 3 --runs 15 --export-json "$work/$1-swapped.json" \
    "$bin/bookload UTF8.BK" \
    "$bin/bookload BENCH.BK"
}
time_pair ascii
time_pair spaces

status=0
python3 - "$work" "$rss_kb" "$text_bytes" <<'PY' || status=1
import json, statistics, sys
work = sys.argv[1]
results = lambda name: json.load(open(f"{work}/{name}.json"))["results"]
load, fold = results("utf8")
rss = int(sys.argv[2]) * 1024
text = int(sys.argv[3])
# The median, so that a few runs slowed down by other work on the machine do not decide.
time_ratio = load["median"] / fold["median"]
rss_ratio = rss / text
def show(name, r):
    print(f"{name}: median {r['median'] * 1000:.1f} ms, mean {r['mean'] * 1000:.1f} ms, "
          f"min {r['min'] * 1000:.1f} ms")
show("UTF-8 load + wrap", load)
show("fold -s -w 70", fold)
print(f"time ratio {time_ratio:.2f} (limit 0.50)")
print(f"peak RSS {rss / 1e6:.1f} MB for {text / 1e6:.1f} MB of text: ratio {rss_ratio:.2f} (limit 1.30)")
# An ASCII pair: the runs of both orders together, and the processor time of the load's own
# code in all its threads (the kernel's work aside).
for book, name in (("ascii", "ASCII book"), ("spaces", "ASCII book with spaces for tabs")):
    dos, utf8 = results(book)
    utf8_swapped, dos_swapped = results(book + "-swapped")
    for r, other in ((dos, dos_swapped), (utf8, utf8_swapped)):
        r["user_both"] = (r["user"] + other["user"]) / 2 * 1000
        r["times"] = r["times"] + other["times"]
        r["median"] = statistics.median(r["times"])
        r["mean"] = statistics.mean(r["times"])
        r["min"] = min(r["times"])
    show(f"{name} as DOS text", dos)
    show(f"{name} as UTF-8 text", utf8)
    print(f"{name}, UTF-8 against DOS: {utf8['median'] / dos['median']:.2f}; user time "
          f"{utf8['user_both']:.1f} ms as UTF-8 against {dos['user_both']:.1f} ms as DOS text")
sys.exit(0 if time_ratio <= 0.5 and rss_ratio <= 1.3 else 1)
PY

# Every other shape of book, timed the same way (bench/shapes.sh).
"$root/bench/shapes.sh" utf8 "$build" "$work" || status=1
exit $status
