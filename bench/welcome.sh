#!/usr/bin/env bash
# Times the installer from its start on a pseudo-terminal to its welcome dialog (the goal is
# 20 ms at most). It runs in a folder holding only INSTALL.EXE and an INSTALL.LZH, which is all
# the screens before the options dialog need; each run ends with Esc in the welcome dialog.
# Usage: bench/welcome.sh [RUNS]   (builds build-bench/ first)
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-50}
tools/install-deps.sh cmake libncurses-dev libutf8proc-dev libbenchmark-dev
cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DVELOMAR_BENCH=ON -DVELOMAR_TESTS=OFF >/dev/null
cmake --build build-bench -j"$(nproc)" --target install_exe welcome_time
work=$(mktemp -d "${TMPDIR:-/tmp}/welcome-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
cp build-bench/src/installer/INSTALL.EXE "$work/"
: >"$work/INSTALL.LZH"
tool=$PWD/build-bench/bin/welcome_time
cd "$work"
echo "installer start to welcome dialog (goal: at most 20 ms):"
"$tool" "$runs" "Welcome" ./INSTALL.EXE
