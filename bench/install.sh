#!/usr/bin/env bash
# The installation benchmark: a distribution of 50 MB (30 text files in 3 archives of 10, packed
# with the project's own writer as velomar-dist packs the sample archives) installed the way the installer does it, one
# `lha.exe e /s1 /n2 /m1 ARCHIVE DIR NAME` call per file from the distribution directory, against
# `lhasa` extracting each archive once into the same directory.
#
#   bench/install.sh [BUILD_DIR] [WORK_DIR]
#
# BUILD_DIR (default build-bench) is configured with -DVELOMAR_BENCH=ON if needed; the files and
# archives are made once into WORK_DIR (default /tmp/velomar-bench-install). Passes when the
# median of the lha.exe calls takes at most 1.2 times the median of the lhasa runs.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-bench}
work=${2:-/tmp/velomar-bench-install}

"$root/tools/install-deps.sh" cmake pkg-config libncurses-dev libutf8proc-dev liblhasa-dev \
  libbenchmark-dev lhasa hyperfine python3
cmake -S "$root" -B "$build" -DVELOMAR_BENCH=ON -DVELOMAR_TESTS=OFF -DCMAKE_BUILD_TYPE=Release \
  >/dev/null
cmake --build "$build" --target lha_program lzhpack -j"$(nproc)" >/dev/null
lha=$build/bin/lha.exe
pack=$build/bin/lzhpack
stage=$work/stage
dist=$work/dist
dest=$work/dest

# Archive A (1 to 3) holds FILE(A*10-9).TXT to FILE(A*10).TXT.
names() { for ((n = $1 * 10 - 9; n <= $1 * 10; n++)); do printf 'FILE%02d.TXT\n' "$n"; done; }

if [[ ! -f $dist/BENCH3.LZH ]]; then
  rm -rf "$stage" "$dist"
  mkdir -p "$stage" "$dist"
  # Text of made-up words in CR LF lines, 50 MB over 30 files, the same on every run.
  python3 - "$stage" <<'PY'
import random, sys
random.seed(16)
letters = "abcdefghijklmnopqrstuvwxyz"
words = ["".join(random.choices(letters, k=random.randint(2, 10))) for _ in range(5000)]
size = 50 * 1000 * 1000 // 30
for n in range(1, 31):
    lines, length = [], 0
    while length < size:
        line = " ".join(random.choices(words, k=12)) + "\r\n"
        lines.append(line)
        length += len(line)
    with open(f"{sys.argv[1]}/FILE{n:02d}.TXT", "w", newline="") as out:
        out.write("".join(lines)[:size])
PY
  for a in 1 2 3; do
    mapfile -t files < <(names "$a")
    (cd "$stage" && "$pack" "$dist/BENCH$a.LZH" "${files[@]}")
  done
fi

# The two installations as scripts, DIR in the DOS form the installer gives.
dos_dest="C:${dest//\//\\}\\"
{
  echo "set -e"
  for a in 1 2 3; do
    for name in $(names "$a"); do echo "'$lha' e /s1 /n2 /m1 BENCH$a.LZH '$dos_dest' $name"; done
  done
} >"$work/by-file.sh"
{
  echo "set -e"
  for a in 1 2 3; do echo "lhasa eiqfw='$dest' BENCH$a.LZH"; done
} >"$work/by-archive.sh"

cd "$dist"
# Both must install the same files.
for script in by-file by-archive; do
  rm -rf "$dest" && mkdir -p "$dest" && bash "$work/$script.sh"
  for a in 1 2 3; do
    for name in $(names "$a"); do
      cmp -s "$stage/$name" "$dest/${name,,}" || { echo "$script: $name differs"; exit 1; }
    done
  done
done

hyperfine --warmup 2 --runs 15 --prepare "rm -rf '$dest' && mkdir -p '$dest'" \
  --export-json "$work/hyperfine.json" \
  -n "lha.exe, one call per file" "bash $work/by-file.sh" \
  -n "lhasa, once per archive" "bash $work/by-archive.sh"

python3 - "$work/hyperfine.json" <<'PY'
import json, sys
by_file, by_archive = json.load(open(sys.argv[1]))["results"]
# The median, so that a few runs slowed down by other work on the machine do not decide.
ratio = by_file["median"] / by_archive["median"]
for r in (by_file, by_archive):
    print(f"{r['command']}: median {r['median'] * 1000:.0f} ms, min {r['min'] * 1000:.0f} ms")
print(f"ratio {ratio:.2f} (limit 1.20)")
sys.exit(0 if ratio <= 1.2 else 1)
PY
