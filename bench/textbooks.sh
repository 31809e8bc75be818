#!/usr/bin/env bash
# Text without a book file: the speed of folder books and compressed chapters, each against its
# yardstick in the same run, on all processors and pinned to one and to two (taskset):
#
# 1. A gzip chapter (a 40 MB text of long paragraphs, about 20 MB compressed) opened as
#    /b=FILE.gz opens it, against `zcat FILE.gz | fold -s -w 78`. Goal: at most 1.2 times.
# 2. A folder of 5,000 small text files (1 to 3 KB each) opened as /b=FOLDER opens it, against
#    `cat * | fold -s -w 78` in the folder. Goal: at most 0.30 times.
# 3. A folder of 10,000 such files: opened in well under a second (goal: 0.5 s).
# 4. A 120 MB chapter loaded at 78 columns and wrapped again at 100, 77 and 60, as a chapter
#    window does when its width changes (the place of its middle line found before and after),
#    against loading it at first. Goal: the wrap takes no longer than the load did, on all
#    processors and pinned to one and to two.
#
# PIN_ONE and PIN_TWO (default 0 and 0,1) name the processors of the pinned runs.
#
# Medians of hyperfine runs (1-3); the times textload reports itself, the median of 7 runs (4).
#
#   bench/textbooks.sh [BUILD_DIR] [WORK_DIR]
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath -m "${1:-$root/build-bench}")
work=${2:-/tmp/velomar-bench-text}

"$root/tools/install-deps.sh" cmake libbenchmark-dev libncurses-dev libutf8proc-dev zlib1g-dev \
  liblzma-dev libbz2-dev hyperfine coreutils gzip python3
cmake -S "$root" -B "$build" -DVELOMAR_BENCH=ON -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target textload -j"$(nproc)" >/dev/null
load=$build/bin/textload

if [[ ! -f $work/ready ]]; then
  mkdir -p "$work/five" "$work/ten"
  python3 - "$work" <<'PY'
import random, sys
work = sys.argv[1]
random.seed(26)
words = [''.join(random.choice('abcdefghijklmnopqrstuvwxyz') for _ in range(random.randint(2, 9)))
         for _ in range(5000)]
paragraphs = []
for _ in range(60000):
    paragraphs.append(' '.join(random.choice(words) for _ in range(random.randint(20, 200))))
    paragraphs.append('')
open(f'{work}/long.txt', 'w').write('\n'.join(paragraphs) + '\n')
for i in range(10000):
    n = random.randint(1000, 3000)
    lines, line = [], []
    size = 0
    while size < n:
        w = random.choice(words)
        line.append(w)
        size += len(w) + 1
        if random.random() < 0.08:
            lines.append(' '.join(line))
            line = []
    lines.append(' '.join(line))
    text = '\n'.join(lines) + '\n'
    open(f'{work}/ten/doc{i:05d}', 'w').write(text)
    if i < 5000:
        open(f'{work}/five/doc{i:05d}', 'w').write(text)
PY
  gzip -kf "$work/long.txt"
  cat "$work/long.txt" "$work/long.txt" "$work/long.txt" >"$work/huge.txt"
  touch "$work/ready"
fi

# Runs a pair with hyperfine on CPUS ("" for all): the load first, the yardstick second.
pair() {
  local name=$1 cpus=$2 dir=$3 ours=$4 yardstick=$5 pin=""
  [[ $cpus == 0 ]] && pin="taskset -c ${PIN_ONE:-0} "
  [[ $cpus == 0,1 ]] && pin="taskset -c ${PIN_TWO:-0,1} "
  (cd "$dir" && hyperfine --warmup 2 --runs 15 --export-json "$work/$name.json" \
    "$pin$ours" "${pin}sh -c '$yardstick'" >/dev/null)
}
for cpus in "" 0 0,1; do
  tag=${cpus:-all}
  tag=${tag/,/+}
  pair "gzip-$tag" "$cpus" "$work" "$load long.txt.gz" "zcat long.txt.gz | fold -s -w 78 >/dev/null"
  pair "five-$tag" "$cpus" "$work/five" "$load $work/five" "cat * | fold -s -w 78 >/dev/null"
  pair "ten-$tag" "$cpus" "$work/ten" "$load $work/ten" "true"
done
for cpus in "" 0 0,1; do
  tag=${cpus:-all}
  tag=${tag/,/+}
  pin=()
  [[ $cpus == 0 ]] && pin=(taskset -c "${PIN_ONE:-0}")
  [[ $cpus == 0,1 ]] && pin=(taskset -c "${PIN_TWO:-0,1}")
  for w in 100 77 60; do
    for _ in 1 2 3 4 5 6 7; do "${pin[@]}" "$load" -r "$w" "$work/huge.txt"; done |
      grep '^load' >"$work/rewrap-$w-$tag.txt"
  done
done

python3 - "$work" <<'PY'
import json, re, statistics, sys
work = sys.argv[1]
ok = True
def median(name, i):
    return json.load(open(f'{work}/{name}.json'))['results'][i]['median']
for tag in ('all', '0', '0+1'):
    where = {'all': 'all processors', '0': 'one processor', '0+1': 'two processors'}[tag]
    for name, what, limit in (('gzip', 'gzip chapter / zcat | fold -s -w 78', 1.2),
                              ('five', '5,000 files / cat * | fold -s -w 78', 0.30)):
        ours, yard = median(f'{name}-{tag}', 0), median(f'{name}-{tag}', 1)
        ratio = ours / yard
        ok = ok and ratio <= limit
        print(f'{where}: {what}: {ours * 1000:.1f} ms / {yard * 1000:.1f} ms = {ratio:.2f} '
              f'(limit {limit:.2f})')
    ten = median(f'ten-{tag}', 0)
    ok = ok and ten <= 0.5
    print(f'{where}: 10,000 files open in {ten * 1000:.0f} ms (limit 500 ms)')
for tag in ('all', '0', '0+1'):
    where = {'all': 'all processors', '0': 'one processor', '0+1': 'two processors'}[tag]
    for width in (100, 77, 60):
        loads, wraps = [], []
        for line in open(f'{work}/rewrap-{width}-{tag}.txt'):
            m = re.match(r'load ([\d.]+) ms, wrap again ([\d.]+) ms', line)
            loads.append(float(m.group(1)))
            wraps.append(float(m.group(2)))
        load, wrap = statistics.median(loads), statistics.median(wraps)
        ok = ok and wrap <= load
        print(f'{where}: 120 MB chapter: loaded at 78 columns in {load:.0f} ms, wrapped again at '
              f'{width} in {wrap:.0f} ms ({wrap / load:.2f} of the load; limit 1.00)')
print('PASS' if ok else 'FAIL')
sys.exit(0 if ok else 1)
PY
