# The steps of the test command, sourced by test.sh (and by the test that checks them).
#
#   configure_tests DIR ARGS...  configure DIR with the tests on, whatever DIR's cache holds
#                                (run.sh, for one, caches them off in build/)
#   run_tests DIR ARGS...        run the tests of DIR; fails when DIR has no tests at all, so an
#                                empty run is never reported as a pass

configure_tests() {
  local dir=$1
  shift
  cmake -S "$VELOMAR_SOURCE_DIR" -B "$dir" -DVELOMAR_TESTS=ON "$@" >/dev/null
}

run_tests() {
  local dir=$1
  shift
  ctest --test-dir "$dir" --output-on-failure --no-tests=error "$@"
}

VELOMAR_SOURCE_DIR=${VELOMAR_SOURCE_DIR:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}
