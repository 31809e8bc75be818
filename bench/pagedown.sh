#!/usr/bin/env bash
# Times Page Down and Page Up in the viewer on a 200 x 60 pseudo-terminal, in a chapter of
# 1,000,000 lines, near its top and near its end (bench/tools/page_latency.cpp). A page must
# cost the same at both ends, and a few milliseconds at most.
#
#   bench/pagedown.sh [RUNS] [WORK_DIR]   (builds build-bench/ first; RUNS defaults to 200)
#
# The book is generated once into WORK_DIR (default /tmp/velomar-bench-page): 1,000,000 lines of
# 198 characters, each starting with its number.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-200}
work=${2:-/tmp/velomar-bench-page}
cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DVELOMAR_BENCH=ON -DVELOMAR_TESTS=OFF >/dev/null
cmake --build build-bench -j"$(nproc)" --target Velomar page_latency >/dev/null
bin=$PWD/build-bench/bin

if [[ ! -f $work/PAGE.BK ]]; then
  mkdir -p "$work"
  awk 'BEGIN {
    fill = sprintf("%190s", ""); gsub(/ /, "x", fill)
    for (i = 0; i < 1000000; i++) printf "%07d %s\r\n", i, fill
  }' >"$work/LONG.TXT"
  printf '[Book]\r\nTitle=Paging\r\nMargins=FALSE\r\n[Long chapter]\r\nFILE=LONG.TXT\r\nShow=TRUE\r\n' \
    >"$work/PAGE.BK"
fi

"$bin/page_latency" "$runs" "$bin/Velomar" "/b=$work/PAGE.BK"
