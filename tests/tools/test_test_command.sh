# The test command's steps: a build directory whose cache has the tests off (as run.sh leaves
# build/) gets them on again, and a run that finds no tests fails instead of passing.
# Takes the source directory.
set -euo pipefail
VELOMAR_SOURCE_DIR=$1
. "$VELOMAR_SOURCE_DIR/tools/test-steps.sh"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

cmake -S "$VELOMAR_SOURCE_DIR" -B "$scratch/off" -DVELOMAR_TESTS=OFF -DVELOMAR_TERMINAL_TESTS=OFF \
  >/dev/null
if run_tests "$scratch/off" >/dev/null 2>&1; then fail "a run without tests passed"; fi
echo "ok: a run without tests fails"

configure_tests "$scratch/off" -DVELOMAR_TERMINAL_TESTS=OFF
grep -q '^VELOMAR_TESTS:BOOL=ON' "$scratch/off/CMakeCache.txt" || fail "tests still off in the cache"
[ -f "$scratch/off/CTestTestfile.cmake" ] || fail "no tests registered"
grep -q 'subdirs("tests")' "$scratch/off/CTestTestfile.cmake" || fail "the tests folder is not registered"
echo "ok: the tests are turned on whatever the cache holds"
