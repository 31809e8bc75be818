# The compiler keeps the layers: a file of a library that includes a header above its layer, or
# beside it, fails to compile with a message that states the rule, and a file that includes a
# layer below its own compiles. Each case is compiled with the include directories of the
# library it stands in (CMake passes them) and the out-of-reach stubs.
#
# Takes the compiler and the stub directory, then one argument per case:
# "library header refused|compiles include-dir...".
set -euo pipefail
cxx=$1
stubs=$2
shift 2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail=0
for case in "$@"; do
  read -r lib header expect dirs <<<"$case"
  flags=(-std=c++20 -fsyntax-only "-idirafter$stubs")
  for dir in $dirs; do flags+=("-I$dir"); done
  printf '#include "%s"\n' "$header" >"$scratch/probe.cpp"
  if "$cxx" "${flags[@]}" "$scratch/probe.cpp" >"$scratch/log" 2>&1; then
    result=compiles
  else
    result=refused
  fi
  if [ "$result" != "$expect" ]; then
    echo "FAIL: $lib including $header $result, expected $expect: $(head -3 "$scratch/log")" >&2
    fail=1
  elif [ "$result" = refused ] && ! grep -q "is out of this library's layers: .*views -> book" "$scratch/log"; then
    echo "FAIL: $lib including $header is refused without the layer rule: $(head -3 "$scratch/log")" >&2
    fail=1
  else
    echo "ok: $lib including $header $result"
  fi
done
exit "$fail"
