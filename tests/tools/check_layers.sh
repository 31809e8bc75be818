# The layers hold at link level: no test program of the containers or the book, and nothing
# they link, pulls in the screen (the tv or terminal libraries, ncurses). Checked on the link
# lines CMake wrote, on the shared libraries each program loads, and on the symbols it holds.
# Takes the build directory, then "library:dependencies" for each library to check.
set -euo pipefail
build=$1
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
screen_libs='lib(tv|terminal|viewer)\.a|ncurses|tinfo|curses'
# The functions defined in the framework and terminal libraries.
text_symbols() { nm --defined-only "$@" 2>/dev/null | awk '$2 == "T" { print $3 }' | sort -u; }
for lib in "$build/src/tv/libtv.a" "$build/src/terminal/libterminal.a"; do
  [ -f "$lib" ] || fail "no library $lib"
done
screen_symbols=$(text_symbols "$build/src/tv/libtv.a" "$build/src/terminal/libterminal.a")
[ -n "$screen_symbols" ] || fail "no symbols read from the framework libraries"
# The link line of program $1: the Makefile generator keeps it in link.txt, Ninja in its
# build file.
link_line() {
  local txt="$build/tests/CMakeFiles/$1.dir/link.txt"
  if [ -f "$txt" ]; then
    cat "$txt"
  elif [ -f "$build/build.ninja" ]; then
    ninja -C "$build" -t commands "bin/$1" | tail -n 1
  fi
}
found=0
for dir in "$build"/tests/CMakeFiles/containers_*.dir "$build"/tests/CMakeFiles/book_*.dir; do
  [ -d "$dir" ] || continue
  name=$(basename "$dir" .dir)
  link=$(link_line "$name")
  [ -n "$link" ] || continue
  found=$((found + 1))
  if grep -Eo "$screen_libs" <<<"$link" | head -1 | grep -q .; then
    fail "$name links $(grep -Eo "$screen_libs" <<<"$link" | sort -u | tr '\n' ' ')"
  fi
  bin="$build/bin/$name"
  [ -x "$bin" ] || fail "$name is not built"
  if ldd "$bin" | grep -Eq 'ncurses|tinfo'; then fail "$name loads $(ldd "$bin" | grep -E 'ncurses|tinfo')"; fi
  shared=$(comm -12 <(text_symbols "$bin") - <<<"$screen_symbols")
  [ -z "$shared" ] || fail "$name holds framework code: $(head -3 <<<"$shared" | c++filt | tr '\n' ' ')"
done
[ "$found" -gt 0 ] || fail "no container or book test programs found under $build"
# The libraries themselves: what they name on their own link lines (the rest of the arguments,
# "library: dependencies").
for arg in "${@:2}"; do
  if echo "${arg#*:}" | grep -Eq '(^|;)(tv|terminal|viewer)(;|$)|curses'; then
    fail "the ${arg%%:*} library links ${arg#*:}"
  fi
done
echo "ok: $found container and book programs link no screen code"
