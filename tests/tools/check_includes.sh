# The layers hold at include level. Every folder of src/ includes only its own headers and
# those of the folders below it:
#
#   programs (viewer, installer, lha) -> views -> book -> document -> containers -> objects -> dos
#   tv -> terminal, objects            terminal -> dos
#   document, book, tv and what stands on them -> text (Unicode text) -> dos
#   vendor (the distribution maker) -> lha (its archive writer), tv, objects, dos
#
# and the installer includes nothing of the viewer's (views, book, containers). Each library's
# direct link dependencies are exactly the folders it includes. No two file pairs (Name.h and
# Name.cpp) include each other, directly or round a longer loop; only a view tree's base and its
# container (tv/View and tv/Group) may know each other.
#
# Takes the source directory, then "library:link,libraries" for each library to compare.
set -euo pipefail
src=$1/src
shift
fail=0
report() {
  echo "FAIL: $*" >&2
  fail=1
}

# The folders each folder may include, itself included.
declare -A allowed=(
  [dos]="dos"
  [text]="text dos"
  [objects]="objects dos"
  [terminal]="terminal dos"
  [tv]="tv terminal text objects dos"
  [containers]="containers objects dos"
  [document]="document containers text objects dos"
  [book]="book document containers text objects dos"
  [views]="views book document containers text objects dos tv terminal"
  [viewer]="viewer views book document containers text objects dos tv terminal"
  [installer]="installer tv terminal text objects dos"
  [lha]="lha dos"
  [vendor]="vendor lha tv terminal text objects dos"
)

# Pairs that may include each other, as "a b" with a before b.
allowed_pairs=("tv/Group tv/View")

# Every project include of every file, as "folder/Name folder/Included" (the file pair of the
# includer, the file pair of the included header).
edges=$(cd "$src" && grep -HoE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^"]+"' */*.h */*.cpp |
  sed -E 's#^([a-z]+)/([A-Za-z0-9_]+)\.(h|cpp):[^"]*"([^"]+)"$#\1/\2 \4#' |
  awk '{ inc = $2; sub(/\.h$/, "", inc); if (inc !~ /\//) inc = substr($1, 1, index($1, "/")) inc;
         if ($1 != inc) print $1, inc }' | sort -u)
[ -n "$edges" ] || report "no includes found under $src"

# Upward includes, and headers that do not exist.
while read -r from to; do
  [ -n "$from" ] || continue
  dir=${from%%/*}
  target=${to%%/*}
  [ -f "$src/$to.h" ] || report "$from includes $to.h, which is not in src/"
  if [ -z "${allowed[$dir]+set}" ]; then
    report "src/$dir is a folder the layer order does not know"
  elif [[ " ${allowed[$dir]} " != *" $target "* ]]; then
    report "$from includes $to.h: $dir may include only ${allowed[$dir]}"
  fi
done <<<"$edges"

# The link dependencies each library names against the folders it includes.
for arg in "$@"; do
  lib=${arg%%:*}
  folders=$(tr ' ' '|' <<<"${!allowed[*]}")
  linked=$(tr ',' '\n' <<<"${arg#*:}" | awk -v f="^($folders)\$" '$0 ~ f' | sort -u | tr '\n' ' ')
  included=$(awk -v d="$lib" '{ split($1, a, "/"); split($2, b, "/");
                                if (a[1] == d && b[1] != d) print b[1] }' <<<"$edges" |
    sort -u | tr '\n' ' ')
  [ "$linked" = "$included" ] || report "$lib links [ $linked] but includes [ $included]"
done

# Include cycles between file pairs: a depth-first search that reports each loop it closes.
cycles=$(printf '%s\n' "${allowed_pairs[@]}" | awk '
  NR == FNR { skip[$1 " " $2] = 1; skip[$2 " " $1] = 1; next }
  !(($1 " " $2) in skip) { out[$1] = out[$1] " " $2; node[$1] = 1; node[$2] = 1 }
  function visit(n,    i, k, next_) {
    state[n] = 1
    path[++depth] = n
    k = split(out[n], next_, " ")
    for (i = 1; i <= k; ++i) {
      if (state[next_[i]] == 1) print_loop(next_[i])
      else if (state[next_[i]] == 0) visit(next_[i])
    }
    --depth
    state[n] = 2
  }
  function print_loop(start,    i, s) {
    for (i = depth; path[i] != start; --i) s = " -> " path[i] s
    print start s " -> " start
  }
  END { for (n in node) if (state[n] == 0) visit(n) }
' - <(echo "$edges"))
if [ -n "$cycles" ]; then
  while read -r loop; do report "include cycle: $loop"; done <<<"$cycles"
fi

[ "$fail" -eq 0 ] || exit 1
echo "ok: $(wc -l <<<"$edges") includes follow the layers, with no cycle between file pairs"
