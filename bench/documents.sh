#!/usr/bin/env bash
# The document benchmarks, each on all processors and pinned to one and to two (taskset):
#   - an info manual opens to its Index: the viewer started with /b= on the machine's
#     coreutils.info.gz, timed by hyperfine from its start to "Index" in the menu bar (and
#     Alt+X); goal: median at most 50 ms;
#   - a 10 MB Markdown file is laid out as a document (bench/tools/mdlayout: read, parsed and
#     laid out at width 78, as the viewer opens it) against the cmark program turning the same
#     file into HTML, in the same hyperfine run; goal: median at most 1.5 times cmark's;
#   - following a link: bench_links, Enter on a link of the manual's Top node and Alt+Left
#     back, each handled and painted; goal: at most 5 ms each, so 10 ms an iteration.
#
#   bench/documents.sh [BUILD_DIR] [WORK_DIR]
#
# BUILD_DIR (default build-bench) is configured with -DVELOMAR_BENCH=ON if needed; the
# Markdown file is generated once into WORK_DIR (default /tmp/velomar-bench-documents). The
# info benchmarks are skipped (and say so) when the machine has no coreutils.info.gz.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath -m "${1:-$root/build-bench}")
work=${2:-/tmp/velomar-bench-documents}
manual=/usr/share/info/coreutils.info.gz

"$root/tools/install-deps.sh" cmake libbenchmark-dev libncurses-dev libutf8proc-dev hyperfine \
  python3 cmark libmd4c-dev
cmake -S "$root" -B "$build" -DVELOMAR_BENCH=ON -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target first_frame Velomar mdlayout bench_links -j"$(nproc)" >/dev/null
bin=$build/bin
mkdir -p "$work"
markdown=$work/ten.md
[[ -f $markdown ]] || python3 "$root/bench/tools/mdgen.py" "$markdown" 10

# The processor sets: all of them, one, two.
pins=("" "0" "0,1")
ok=1
for pin in "${pins[@]}"; do
  run=()
  label="all processors"
  if [[ -n $pin ]]; then
    run=(taskset -c "$pin")
    label="processors $pin"
  fi
  json=$work/hyperfine-${pin:-all}.json
  commands=("${run[*]} $bin/mdlayout $markdown 78" "${run[*]} cmark $markdown")
  [[ -f $manual ]] && commands+=("${run[*]} $bin/first_frame ndex $bin/Velomar /b=$manual")
  hyperfine -N --warmup 3 --runs 15 --export-json "$json" "${commands[@]}" >&2
  links=$work/links-${pin:-all}.json
  if [[ -f $manual ]]; then
    "${run[@]}" "$bin/bench_links" --benchmark_format=json --benchmark_out="$links" >/dev/null
  else
    echo '{"benchmarks": []}' >"$links"
  fi
  python3 - "$label" "$json" "$links" <<'PY' || ok=0
import json, sys
label, path, links = sys.argv[1:]
results = json.load(open(path))["results"]
layout, cmark = results[0]["median"], results[1]["median"]
ok = True
ratio = layout / cmark
print(f"{label}: 10 MB Markdown laid out {layout * 1000:.0f} ms, cmark to HTML "
      f"{cmark * 1000:.0f} ms: ratio {ratio:.2f} (limit 1.50)")
ok = ok and ratio <= 1.5
if len(results) > 2:
    index = results[2]["median"]
    print(f"{label}: coreutils.info.gz to its Index {index * 1000:.1f} ms (limit 50)")
    ok = ok and index <= 0.050
else:
    print(f"{label}: no coreutils.info.gz, its benchmarks skipped")
for b in json.load(open(links))["benchmarks"]:
    each = b["real_time"] / 2  # an iteration follows a link and goes back
    print(f"{label}: {b['name']}: a link followed in {each:.2f} ms (limit 5)")
    ok = ok and each <= 5.0
sys.exit(0 if ok else 1)
PY
done
[[ $ok == 1 ]]
