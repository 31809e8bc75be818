#!/usr/bin/env bash
# Builds everything and runs every test: the unit and terminal tests of the Release build in
# build/, the unit tests again under AddressSanitizer and UndefinedBehaviorSanitizer in
# build-asan/, and, where clang is present, a short bounded run of each fuzz target.
# Exits non-zero when anything fails.
set -euo pipefail
cd "$(dirname "$0")"
tools/install-deps.sh build-essential cmake libncurses-dev libgtest-dev tmux lhasa jlha-utils \
  lintian man-db dpkg-dev file
jobs="$(nproc)"

echo "== Release build and tests"
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j"$jobs"
ctest --test-dir build --output-on-failure -j"$jobs"

echo "== Sanitizer build and unit tests"
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DVELOMAR_SANITIZE=ON \
  -DVELOMAR_TERMINAL_TESTS=OFF >/dev/null
cmake --build build-asan -j"$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-asan --output-on-failure -j"$jobs"

if command -v clang++ >/dev/null; then
  echo "== Fuzz targets (short bounded runs)"
  CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=Debug -DVELOMAR_FUZZ=ON \
    -DVELOMAR_TERMINAL_TESTS=OFF >/dev/null
  cmake --build build-fuzz -j"$jobs" --target fuzz_settings fuzz_chapter fuzz_resource
  ctest --test-dir build-fuzz --output-on-failure -R '^fuzz\.'
fi
echo "== Debian package"
tests/packaging/check_package.sh build

echo "== All tests passed"
