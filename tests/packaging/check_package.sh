#!/usr/bin/env bash
# Builds the Debian package from a configured and built tree and checks it: its file list and
# permissions, the viewer run from the unpacked package, an install and removal in a scratch
# dpkg root, lintian, and the manual pages.
# Usage: tests/packaging/check_package.sh BUILD_DIR
set -euo pipefail
src="$(cd "$(dirname "$0")/../.." && pwd)"
build="$(cd "${1:?usage: $0 BUILD_DIR}" && pwd)"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
fail() { echo "package check: $*" >&2; exit 1; }

rm -f "$build"/velomar_*.deb
(cd "$build" && cpack -G DEB >"$tmp/cpack.log" 2>&1) || { cat "$tmp/cpack.log"; fail "cpack failed"; }
debs=("$build"/velomar_1.0_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "no single velomar_1.0_*.deb in $build"
deb="${debs[0]}"

# The control fields that matter to users and to apt.
for field in Package:velomar Version:1.0; do
  [ "$(dpkg-deb -f "$deb" "${field%%:*}")" = "${field#*:}" ] || fail "field ${field%%:*} wrong"
done
dpkg-deb -f "$deb" Depends | grep -q libncursesw6 || fail "Depends lacks libncursesw6"
# lha.exe reads the archives with the library: the archiver program is not needed.
dpkg-deb -f "$deb" Depends | grep -q liblhasa0 || fail "Depends lacks liblhasa0"
# utf8proc is Debian's shared library, not a copy inside the programs.
dpkg-deb -f "$deb" Depends | grep -q libutf8proc || fail "Depends lacks libutf8proc"
[ -z "$(dpkg-deb -f "$deb" Recommends)" ] || fail "Recommends should be empty"
[ -n "$(dpkg-deb -f "$deb" Maintainer)" ] || fail "no Maintainer"

# File list: "mode owner path [-> target]", one line per entry, without the leading "./".
dpkg-deb -c "$deb" | awk '{ p = $6; sub(/^\.\//, "", p); sub(/\/$/, "", p);
  line = $1 " " $2 " " p; if ($7 == "->") line = line " -> " $8; print line }' >"$tmp/list"
paths() { cut -d' ' -f3 "$tmp/list"; }
has() { grep -qx -- "$1" "$tmp/list" || fail "missing or wrong: $1"; }

has "lrwxrwxrwx root/root usr/bin/velomar -> Velomar"
has "lrwxrwxrwx root/root usr/share/man/man1/Velomar.1.gz -> velomar.1.gz"
for f in usr/bin/Velomar usr/bin/velomar-dist usr/share/velomar/dist/lha.exe; do has "-rwxr-xr-x root/root $f"; done
for f in usr/share/man/man1/velomar.1.gz usr/share/man/man1/velomar-dist.1.gz \
  usr/share/man/man5/velomar-book.5.gz \
  usr/share/doc/velomar/copyright usr/share/doc/velomar/changelog.gz; do
  has "-rw-r--r-- root/root $f"
done
# The manual book and the sample distribution go in whole, as the build assembled them.
(cd "$build/examples/manual" && find . -type f) | sed 's|^\./|usr/share/velomar/manual/|' >"$tmp/want"
(cd "$build/dist" && find . -type f) | sed 's|^\./|usr/share/velomar/dist/|' >>"$tmp/want"
grep -qx usr/share/velomar/manual/chapters/calendar.txt "$tmp/want" || fail "calendar chapter not built"
while read -r f; do paths | grep -qx -- "$f" || fail "not packaged: $f"; done <"$tmp/want"

paths | grep -v '^usr\(/\|$\)' && fail "files outside /usr"
[ "$(paths | sed -n 's|^usr/bin/||p' | sort | tr '\n' ' ')" = "Velomar velomar velomar-dist " ] ||
  fail "usr/bin holds more than Velomar, velomar and velomar-dist"
awk '$2 != "root/root"' "$tmp/list" | grep . && fail "entries not owned by root"
awk '$1 ~ /^d/ && $1 != "drwxr-xr-x"' "$tmp/list" | grep . && fail "directory modes"
awk '$1 ~ /^-/ && $1 != "-rw-r--r--" && !($1 == "-rwxr-xr-x" &&
  $3 ~ /^usr\/(bin\/|share\/velomar\/dist\/.*\.[eE][xX][eE]$)/)' "$tmp/list" | grep . &&
  fail "file modes: only the programs may be executable"

# The unpacked package runs.
dpkg-deb -x "$deb" "$tmp/x"
out="$("$tmp/x/usr/bin/velomar" /h)" || fail "velomar /h failed"
grep -q "Velomar 1.0" <<<"$out" || fail "velomar /h printed no help"
[ -z "$(find "$tmp/x/usr/bin" -name 'install*')" ] || fail "the installer program packaged in bin/"

# Install and remove in a scratch dpkg root: nothing but the package database is left behind.
root="$tmp/root"
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates" "$root/var/log"
touch "$root/var/lib/dpkg/status"
dpkg="dpkg --root=$root --log=$root/var/log/dpkg.log --force-not-root --force-depends"
(cd "$root" && find . | sort) >"$tmp/before"
$dpkg -i "$deb" >"$tmp/dpkg.log" 2>&1 || { cat "$tmp/dpkg.log"; fail "dpkg -i failed"; }
(cd "$root" && find . | sort) | comm -13 "$tmp/before" - | grep -v '^\./usr\(/\|$\)' |
  grep -v '^\./var/lib/dpkg/' | grep -v '^\./var/log/dpkg.log$' && fail "install wrote outside /usr"
[ -x "$root/usr/bin/Velomar" ] || fail "not installed"
$dpkg --purge velomar >>"$tmp/dpkg.log" 2>&1 || { cat "$tmp/dpkg.log"; fail "dpkg --purge failed"; }
[ -z "$(find "$root/usr" -mindepth 1 2>/dev/null)" ] || fail "files left after removal"

# lintian: no error. Its warnings are shown; those kept on purpose are overridden in the package.
rc=0
lintian --fail-on error "$deb" >"$tmp/lintian.log" 2>&1 || rc=$?
grep -v 'running with root privileges' "$tmp/lintian.log" || true
[ "$rc" -eq 0 ] || fail "lintian reports errors"

for page in "$src/man/velomar.1" "$src/man/velomar-book.5" "$src/man/velomar-dist.1"; do
  warnings="$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)"
  [ -z "$warnings" ] || { echo "$warnings"; fail "man --warnings: $page"; }
done
echo "package check: $(basename "$deb") is sound"
