# The installer shares no code with the viewer: neither its link line nor its symbols hold the
# viewer, its views, the book or the container library. Takes the build directory.
set -euo pipefail
build=$1
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
# The link line: the Makefile generator keeps it in link.txt, Ninja in its build file.
link="$build/src/installer/CMakeFiles/install_program.dir/link.txt"
if [ ! -f "$link" ] && [ -f "$build/build.ninja" ]; then
  link=$(mktemp)
  trap 'rm -f "$link"' EXIT
  ninja -C "$build" -t commands bin/install_program | tail -n 1 >"$link"
fi
[ -s "$link" ] || fail "no link line for install_program in $build"
viewer_libs='lib(viewer|views|book|containers)\.a'
if grep -Eq "$viewer_libs" "$link"; then
  fail "install links $(grep -Eo "$viewer_libs" "$link" | sort -u | tr '\n' ' ')"
fi
bin="$build/bin/install_program"
[ -x "$bin" ] || fail "install_program is not built"
symbols=$(nm -C --defined-only "$bin")
for class in ViewerApp BookFile ChapterSection LargeStringCollection IndexedContainer SettingsFile; do
  if grep -q "$class::" <<<"$symbols"; then fail "install holds $class"; fi
done
echo "ok: install links none of the viewer's code"
