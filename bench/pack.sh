#!/usr/bin/env bash
# The packing benchmark: our -lh5- writer (lzhpack, the code velomar-dist packs with) against
# jlha's `a` on the same files, for size and for time.
#
#   bench/pack.sh [BUILD_DIR] [WORK_DIR]
#
# Two shapes: the sample product (the staged files of each archive of the sample
# distribution) and a mixed corpus of about 50 MB made once into WORK_DIR (default
# /tmp/velomar-bench-pack): a third text of made-up words in CR LF lines, a third source code
# (the project's sources, then the C++ library headers), a third programs and libraries. Each
# is timed on all processors and pinned to one and to two (taskset), the two packers in the
# same run. Passes when every archive of ours is at most 1.02 times the size of jlha's and our
# median time is at most jlha's in every run.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-bench}
work=${2:-/tmp/velomar-bench-pack}

"$root/tools/install-deps.sh" cmake pkg-config libncurses-dev libutf8proc-dev liblhasa-dev \
  libbenchmark-dev jlha-utils hyperfine python3
cmake -S "$root" -B "$build" -DVELOMAR_BENCH=ON -DVELOMAR_TESTS=OFF -DCMAKE_BUILD_TYPE=Release \
  >/dev/null
cmake --build "$build" --target lzhpack dist -j"$(nproc)" >/dev/null
pack=$build/bin/lzhpack
sample=$build/examples/dist/stage
corpus=$work/corpus
mkdir -p "$work"

if [[ ! -f $corpus/.done ]]; then
  rm -rf "$corpus"
  mkdir -p "$corpus"
  python3 - "$corpus" "$root" "$build" <<'PY'
import glob, os, random, sys
out, root, build = sys.argv[1:4]
third = 50 * 1000 * 1000 // 3
# Text: made-up words in lines, as in the installation benchmark, ten files.
random.seed(29)
letters = "abcdefghijklmnopqrstuvwxyz"
words = ["".join(random.choices(letters, k=random.randint(2, 10))) for _ in range(5000)]
for n in range(10):
    lines, length = [], 0
    while length < third // 10:
        line = " ".join(random.choices(words, k=12)) + "\r\n"
        lines.append(line)
        length += len(line)
    open(f"{out}/TEXT{n:02d}.TXT", "w", newline="").write("".join(lines))
# Sources and programs: real files, concatenated into pieces of about 1.6 MB each.
def pieces(paths, prefix, ext):
    data, n = b"", 0
    for p in paths:
        if not os.path.isfile(p) or os.path.islink(p):
            continue
        data += open(p, "rb").read()
        while len(data) >= third // 10 and n < 10:
            open(f"{out}/{prefix}{n:02d}.{ext}", "wb").write(data[: third // 10])
            data, n = data[third // 10 :], n + 1
        if n == 10:
            return
sources = sorted(glob.glob(f"{root}/src/*/*.[ch]*")) + sorted(glob.glob(f"{root}/tests/*/*.[ch]*"))
sources += sorted(glob.glob("/usr/include/c++/*/**/*", recursive=True))
pieces(sources, "SRC", "CPP")
programs = sorted(glob.glob(f"{build}/bin/*")) + sorted(glob.glob("/usr/bin/*"))
pieces(programs, "BIN", "EXE")
PY
  touch "$corpus/.done"
fi

# Our archive and jlha's of each shape, and their sizes.
status=0
declare -A files
files[sample]=$(cd "$sample" && find . -type f | sort | sed 's|^\./||' | tr '\n' ' ')
files[corpus]=$(cd "$corpus" && find . -type f ! -name .done | sort | sed 's|^\./||' | tr '\n' ' ')
for shape in sample corpus; do
  dir=$sample
  [ "$shape" = corpus ] && dir=$corpus
  ours=0 theirs=0
  # Each folder of the sample is one archive; the corpus is one archive.
  if [ "$shape" = sample ]; then groups=$(cd "$sample" && ls); else groups=.; fi
  for g in $groups; do
    rm -f "$work/ours.lzh" "$work/jlha.lzh"
    mapfile -t list < <(cd "$dir/$g" && find . -maxdepth 1 -type f ! -name .done | sort | sed 's|^\./||')
    (cd "$dir/$g" && "$pack" "$work/ours.lzh" "${list[@]}")
    (cd "$dir/$g" && jlha a "$work/jlha.lzh" "${list[@]}" >/dev/null)
    a=$(stat -c %s "$work/ours.lzh") b=$(stat -c %s "$work/jlha.lzh")
    ours=$((ours + a)) theirs=$((theirs + b))
    python3 -c "import sys; r=$a/$b; print(f'$shape ${g}: ours $a bytes, jlha $b bytes, ratio {r:.4f}'); sys.exit(0 if r <= 1.02 else 1)" ||
      status=1
  done
  python3 -c "print(f'$shape total: ours $ours bytes, jlha $theirs bytes, ratio {$ours/$theirs:.4f}')"
done

# Time: the whole sample (every archive) and the corpus, each packer in the same run.
{
  echo "set -e"
  for g in $(cd "$sample" && ls); do
    echo "cd '$sample/$g' && rm -f '$work/s-$g.lzh' && \$PACK '$work/s-$g.lzh' * >/dev/null"
  done
} >"$work/sample.sh"
echo "set -e; cd '$corpus' && rm -f '$work/c.lzh' && \$PACK '$work/c.lzh' ${files[corpus]} >/dev/null" >"$work/corpus.sh"
for shape in sample corpus; do
  for cpus in all 0 0,1; do
    pin=""
    [ "$cpus" != all ] && pin="taskset -c $cpus"
    runs=10
    [ "$shape" = corpus ] && runs=5
    hyperfine --warmup 1 --runs "$runs" --export-json "$work/t.json" \
      -n "ours" "PACK='$pack' $pin bash $work/$shape.sh" \
      -n "jlha" "PACK='jlha a' $pin bash $work/$shape.sh" >/dev/null
    python3 - "$work/t.json" "$shape" "$cpus" <<'PY' || status=1
import json, sys
ours, jlha = json.load(open(sys.argv[1]))["results"]
print(f"{sys.argv[2]} on cpus {sys.argv[3]}: ours median {ours['median']*1000:.0f} ms, "
      f"jlha median {jlha['median']*1000:.0f} ms, ratio {ours['median']/jlha['median']:.2f}")
sys.exit(0 if ours["median"] <= jlha["median"] else 1)
PY
  done
done
exit $status
