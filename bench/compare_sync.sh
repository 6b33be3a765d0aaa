#!/usr/bin/env bash
# What syncing costs a job: ROWS rows (default 500) of a 33 x 17 document, each
# written under its own name, as one process (bench/convert_row --job), with the
# system's sync calls as they are and with them made no-ops (LD_PRELOAD of a shim
# built here). Two folders: an empty one (every file is new) and one already
# holding the job's files (every file replaces an earlier one). Runs with and
# without syncing are interleaved; each figure is the median of RUNS runs
# (default 11). The folders lie under TMPDIR (default /tmp): point it at the disk
# whose syncs you mean to measure. CONVERT_ROW names another build of
# convert_row, say one of an earlier commit. Needs the release build
# (cmake --preset release && cmake --build --preset release) and a C compiler.
#
#   bench/compare_sync.sh [ROWS]
set -euo pipefail
cd "$(dirname "$0")/.."
row=${CONVERT_ROW:-$PWD/build/release/bench/convert_row}
[ -x "$row" ] || { echo "build the release preset first: $row is missing" >&2; exit 1; }
command -v cc >/dev/null || { echo "cc is missing" >&2; exit 1; }
rows=${1:-500}
runs=${RUNS:-11}
work=$(mktemp -d "${TMPDIR:-/tmp}/compare_sync.XXXXXX")
trap 'rm -rf "$work"' EXIT

cat >"$work/nosync.c" <<'EOF'
int fsync(int fd) { (void)fd; return 0; }
int fdatasync(int fd) { (void)fd; return 0; }
int syncfs(int fd) { (void)fd; return 0; }
void sync(void) {}
EOF
cc -shared -fPIC -O2 -o "$work/nosync.so" "$work/nosync.c"
"$row" --make-document rgb 8 33 17 "$work/doc.psd"

# Runs the job once into folder $2, with LD_PRELOAD=$3 (may be empty); appends
# the seconds to the file $1.
timed() {
  local out=$1 folder=$2 preload=$3 start end
  start=$EPOCHREALTIME
  LD_PRELOAD=$preload "$row" --job "$rows" "$work/doc.psd" "$folder"
  end=$EPOCHREALTIME
  awk -v a="$start" -v b="$end" 'BEGIN { printf "%.4f\n", b - a }' >>"$out"
}
median() { sort -n "$1" | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

echo "Vantrell job of $rows rows of 33x17, folders under ${TMPDIR:-/tmp} ($(df -T "$work" | awk 'NR == 2 { print $2 }')), median of $runs runs"
echo "uptime before: $(uptime)"
mkdir -p "$work/full"
timed "$work/warm-up" "$work/full" ""
# The two kinds alternate which goes first, and the disk is flushed before each
# run, so that neither inherits the other's writing.
for folder in new full; do
  for ((r = 0; r < runs; ++r)); do
    order=("" "$work/nosync.so")
    ((r % 2)) && order=("$work/nosync.so" "")
    for preload in "${order[@]}"; do
      tag=${preload:+nosync}
      tag=${tag:-sync}
      if [ "$folder" = new ]; then
        rm -rf "$work/new"
        mkdir "$work/new"
      fi
      sync
      timed "$work/$folder.$tag" "$work/$folder" "$preload"
    done
  done
done
echo "uptime after:  $(uptime)"
[ "$(find "$work/new" -name '*.jpg' | wc -l)" = "$rows" ] || { echo "the job wrote too few files" >&2; exit 1; }
printf '%-20s %10s %10s %8s\n' folder synced no-sync ratio
for folder in new full; do
  label=$([ "$folder" = new ] && echo "empty (new files)" || echo "full (replacing)")
  s=$(median "$work/$folder.sync")
  n=$(median "$work/$folder.nosync")
  awk -v l="$label" -v s="$s" -v n="$n" 'BEGIN { printf "%-20s %10.3f %10.3f %8.2f\n", l, s, n, s / n }'
done
