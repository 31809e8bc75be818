#!/usr/bin/env bash
# The load at every shape of book: the same 100 MB of text in one chapter, 20, 200, 1,000, 5,000
# and 16,379 chapters, one chapter of 400 MB, and (UTF-8 only) a folder of 5,000 text files
# opened as a book. Each shape is timed on all processors and pinned to one and to two
# (`taskset`); every hyperfine run times `bookload` (the book opened and every chapter wrapped,
# as the viewer does) and the viewer started with /b= up to its Index, against `fold -s -w 70`
# over the same files pinned the same way. Called by book.sh (DOS text) and utf8book.sh (UTF-8
# text).
#
#   bench/shapes.sh dos|utf8 BUILD_DIR WORK_DIR
#
# The books are generated once into WORK_DIR/shapes-MODE/. SHAPES (a list of shape names: 1x400,
# 1, 20, 200, 1000, 5000, 16379, folder) and RUNS (default 10) narrow a run. Passes when, for
# every shape and processor set, bookload's median is at most LIMIT (0.30 for DOS, 0.40 for
# UTF-8) times fold's; when two processors and all of them are never slower than one (within 5 %,
# what two runs of the same command differ by on this machine); and when the peak resident
# memory of bookload on all processors is at most 1.20 times the text. PIN_ONE and PIN_TWO
# (default 0 and 0-1) name the processors of the pinned runs, so that two benchmarks run at once
# need not share them.
set -euo pipefail

mode=$1
build=$(realpath -m "$2")
work=$3/shapes-$mode
bin=$build/bin
runs=${RUNS:-10}
limit=0.30
[[ $mode == utf8 ]] && limit=0.40
shapes=${SHAPES:-"1x400 1 20 200 1000 5000 16379"}
[[ $mode == utf8 && -z ${SHAPES:-} ]] && shapes="$shapes folder"

mkdir -p "$work"
rows=()
for shape in $shapes; do
  dir=$work/$shape
  megabytes=100
  chapters=$shape
  kind=$([[ $mode == utf8 ]] && echo utf8 || echo dos)
  case $shape in
    1x400) megabytes=400 chapters=1 ;;
    folder) chapters=5000 kind=folder ;;
  esac
  if [[ ! -f $dir/.made ]]; then
    rm -rf "$dir"
    mkdir -p "$dir"
    "$bin/bookgen" "$dir" "$megabytes" "$chapters" "$([[ $kind == dos ]] && echo "" || echo $kind)"
    touch "$dir/.made"
  fi
  if [[ $kind == folder ]]; then
    book=. files='chap*.txt'
  else
    book=BENCH.BK files='CHAP*.TXT'
  fi
  text_bytes=$(cd "$dir" && cat $files | wc -c)
  shape_runs=$runs
  [[ $shape == 1x400 ]] && shape_runs=$(((runs + 1) / 2))
  for cpus in all 0 0-1; do
    pin=""
    [[ $cpus == 0 ]] && pin="taskset -c ${PIN_ONE:-0} "
    [[ $cpus == 0-1 ]] && pin="taskset -c ${PIN_TWO:-0-1} "
    json=$dir/hyperfine-$cpus.json
    (
      cd "$dir"
      hyperfine --warmup 2 --runs "$shape_runs" --export-json "$json" \
        "${pin}$bin/bookload $book" \
        "${pin}$bin/first_frame ndex $bin/Velomar /b=$book" \
        "${pin}fold -s -w 70 $files" >/dev/null
    )
    rss_kb=0
    if [[ $cpus == all ]]; then
      rss_kb=$(cd "$dir" && /usr/bin/time -f %M "$bin/bookload" $book 2>&1 >/dev/null | tail -1)
    fi
    rows+=("$shape $cpus $json $rss_kb $text_bytes")
  done
done

python3 - "$limit" "${rows[@]}" <<'PY'
import json, sys
limit = float(sys.argv[1])
ok = True
by_shape = {}
print(f"{'shape':>7} {'cpus':>4} {'bookload':>9} {'viewer':>9} {'fold':>9} {'load/fold':>9} "
      f"{'viewer/fold':>11} {'peak/text':>9}")
for arg in sys.argv[2:]:
    shape, cpus, path, rss_kb, text = arg.split()
    load, viewer, fold = json.load(open(path))["results"]
    ratio = load["median"] / fold["median"]
    vratio = viewer["median"] / fold["median"]
    peak = int(rss_kb) * 1024 / int(text) if int(rss_kb) else None
    by_shape.setdefault(shape, {})[cpus] = load["median"]
    ok = ok and ratio <= limit and (peak is None or peak <= 1.20)
    print(f"{shape:>7} {cpus:>4} {load['median'] * 1000:7.1f}ms {viewer['median'] * 1000:7.1f}ms "
          f"{fold['median'] * 1000:7.1f}ms {ratio:9.2f} {vratio:11.2f} "
          f"{'' if peak is None else f'{peak:9.3f}'}")
for shape, t in by_shape.items():
    if "0" in t:
        for more in ("0-1", "all"):
            if more in t and t[more] > t["0"] * 1.05:
                print(f"{shape}: {more} processors slower than one "
                      f"({t[more] * 1000:.1f} ms against {t['0'] * 1000:.1f} ms)")
                ok = False
print(f"limits: load/fold {limit:.2f}, peak/text 1.20, more processors never slower than one")
sys.exit(0 if ok else 1)
PY
