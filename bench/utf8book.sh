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
#    the two timed in both orders.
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
text_bytes=$(cat "$work"/utf8/CHAP*.TXT | wc -c)

cd "$work/utf8"
"$bin/bookload" BENCH.BK
hyperfine --warmup 3 --runs 30 --export-json "$work/utf8.json" \
  "$bin/bookload BENCH.BK" \
  "fold -s -w 70 CHAP*.TXT"
rss_kb=$(/usr/bin/time -f %M "$bin/bookload" BENCH.BK 2>&1 >/dev/null | tail -1)

cd "$work/ascii"
"$bin/bookload" BENCH.BK
"$bin/bookload" UTF8.BK
# Both orders, so that a machine that drifts between the first command's runs and the
# second's favours neither.
hyperfine --warmup 3 --runs 15 --export-json "$work/ascii.json" \
  "$bin/bookload BENCH.BK" \
  "$bin/bookload UTF8.BK"
hyperfine --warmup 3 --runs 15 --export-json "$work/ascii-swapped.json" \
  "$bin/bookload UTF8.BK" \
  "$bin/bookload BENCH.BK"

python3 - "$work/utf8.json" "$work/ascii.json" "$work/ascii-swapped.json" "$rss_kb" "$text_bytes" <<'PY'
import json, statistics, sys
load, fold = json.load(open(sys.argv[1]))["results"]
dos, ascii_utf8 = json.load(open(sys.argv[2]))["results"]
ascii_utf8_swapped, dos_swapped = json.load(open(sys.argv[3]))["results"]
# The runs of both orders together.
for r, other in ((dos, dos_swapped), (ascii_utf8, ascii_utf8_swapped)):
    r["times"] = r["times"] + other["times"]
    r["median"] = statistics.median(r["times"])
    r["mean"] = statistics.mean(r["times"])
    r["min"] = min(r["times"])
rss = int(sys.argv[4]) * 1024
text = int(sys.argv[5])
# The median, so that a few runs slowed down by other work on the machine do not decide.
time_ratio = load["median"] / fold["median"]
rss_ratio = rss / text
for name, r in (("UTF-8 load + wrap", load), ("fold -s -w 70", fold),
                ("ASCII as DOS text", dos), ("ASCII as UTF-8 text", ascii_utf8)):
    print(f"{name}: median {r['median'] * 1000:.1f} ms, mean {r['mean'] * 1000:.1f} ms, "
          f"min {r['min'] * 1000:.1f} ms")
print(f"time ratio {time_ratio:.2f} (limit 0.50)")
print(f"peak RSS {rss / 1e6:.1f} MB for {text / 1e6:.1f} MB of text: ratio {rss_ratio:.2f} (limit 1.30)")
print(f"ASCII book, UTF-8 against DOS: {ascii_utf8['median'] / dos['median']:.2f}")
# The processor time of the load's own code, in all its threads (the kernel's work aside).
user = lambda r, o: (r["user"] + o["user"]) / 2 * 1000
print(f"ASCII book, user time: {user(ascii_utf8, ascii_utf8_swapped):.1f} ms as UTF-8 against "
      f"{user(dos, dos_swapped):.1f} ms as DOS text")
sys.exit(0 if time_ratio <= 0.5 and rss_ratio <= 1.3 else 1)
PY
