#!/usr/bin/env bash
# Times the viewer's start-up to its first full frame (on a pseudo-terminal, ended with Alt+X
# as soon as the status line is drawn) and the help request, with hyperfine.
# Usage: bench/startup.sh   (builds build-bench/ first)
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh hyperfine cmake libncurses-dev libutf8proc-dev libbenchmark-dev
cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DVELOMAR_BENCH=ON -DVELOMAR_TESTS=OFF >/dev/null
cmake --build build-bench -j"$(nproc)" --target Velomar first_frame
bin=build-bench/bin
hyperfine --warmup 5 --runs 50 -N \
  "$bin/first_frame ' Menu' $bin/Velomar" \
  "$bin/Velomar /h"
