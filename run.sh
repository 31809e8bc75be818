#!/usr/bin/env bash
# Builds the viewer (Release, into build/) and starts it on the bundled book.
# Extra arguments are passed to the viewer.
set -euo pipefail
cd "$(dirname "$0")"
tools/install-deps.sh build-essential cmake libncurses-dev libutf8proc-dev liblhasa-dev pkg-config \
  zlib1g-dev liblzma-dev libbz2-dev libmd4c-dev
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DVELOMAR_TESTS=OFF >/dev/null
cmake --build build -j"$(nproc)" --target Velomar manual
book=""
if [ -f build/examples/manual/MANUAL.BK ]; then
  book="/b=$(pwd)/build/examples/manual/MANUAL.BK"
fi
exec build/bin/Velomar ${book:+"$book"} "$@"
