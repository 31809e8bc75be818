# The build works with the Ninja generator: a tree configured with it loads in ninja, whose
# rules must not clash (a build output named like one of CMake's own targets, "install" for
# one, would). Takes the source directory.
set -euo pipefail
src=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
command -v ninja >/dev/null || fail "ninja is not installed"
cmake -G Ninja -S "$src" -B "$scratch" -DVELOMAR_TESTS=ON -DVELOMAR_TERMINAL_TESTS=OFF \
  >"$scratch/configure.log" 2>&1 || fail "configure failed: $(cat "$scratch/configure.log")"
ninja -C "$scratch" -n >"$scratch/plan.log" 2>&1 || fail "ninja refuses the build: $(tail -3 "$scratch/plan.log")"
echo "ok: ninja accepts the build"
