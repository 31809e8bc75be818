#!/usr/bin/env bash
# Builds everything and runs every test: the unit and terminal tests of the Release build in
# build/, the unit tests again under AddressSanitizer and UndefinedBehaviorSanitizer in
# build-asan/, and a short bounded run of each fuzz target (built with clang) with the checked
# heap's own test. Every stage turns the tests on explicitly, and a stage that finds no tests
# fails. Exits non-zero when anything fails.
set -euo pipefail
cd "$(dirname "$0")"
tools/install-deps.sh build-essential cmake ninja-build libncurses-dev libutf8proc-dev libgtest-dev \
  zlib1g-dev liblzma-dev libbz2-dev libmd4c-dev \
  tmux strace pkg-config clang libclang-rt-dev \
  liblhasa-dev lhasa \
  lintian man-db dpkg-dev file
. tools/test-steps.sh
jobs="$(nproc)"

echo "== Release build and tests"
configure_tests build -DCMAKE_BUILD_TYPE=Release -DVELOMAR_TERMINAL_TESTS=ON \
  -DVELOMAR_SANITIZE=OFF -DVELOMAR_FUZZ=OFF
cmake --build build -j"$jobs"
# Without any locale: every test pins what it needs itself, so the result is the same in any
# locale the machine has (the sanitizer stage below runs in the caller's).
(
  unset LANG LANGUAGE LC_ALL LC_CTYPE
  run_tests build -j"$jobs"
)

# The plain paths that stand in for the vector loops, built as for a processor without them,
# with the tests of the libraries that have such loops.
echo "== Portable build (no vector paths): book, views and viewer tests"
configure_tests build-portable -DCMAKE_BUILD_TYPE=Release -DVELOMAR_PORTABLE=ON \
  -DVELOMAR_TERMINAL_TESTS=OFF -DVELOMAR_SANITIZE=OFF -DVELOMAR_FUZZ=OFF
cmake --build build-portable -j"$jobs" --target book_tests views_tests viewer_tests
run_tests build-portable -j"$jobs"

# The two checking trees keep line tables only (-g1): their reports still name file and line,
# and they build in a sixth less time than with full debug information. The sanitizer tree
# compiles each test file on its own (no unity batches), so a missing include shows.
echo "== Sanitizer build and unit tests"
configure_tests build-asan -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-g1 -DVELOMAR_SANITIZE=ON \
  -DVELOMAR_TERMINAL_TESTS=OFF -DVELOMAR_FUZZ=OFF -DVELOMAR_UNITY_TESTS=OFF
cmake --build build-asan -j"$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
  run_tests build-asan -j"$jobs"

echo "== Fuzz targets (short bounded runs) and the checked heap"
CXX=clang++ configure_tests build-fuzz -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-g1 -DVELOMAR_FUZZ=ON \
  -DVELOMAR_SANITIZE=OFF -DVELOMAR_TERMINAL_TESTS=OFF
cmake --build build-fuzz -j"$jobs" --target fuzz_settings fuzz_chapter fuzz_utf8_chapter \
  fuzz_resource fuzz_dialogs fuzz_script fuzz_document dos_tests
run_tests build-fuzz -j"$jobs" -R '^(fuzz\.|HeapChecked)'

echo "== Debian package"
tests/packaging/check_package.sh build

echo "== All tests passed"
