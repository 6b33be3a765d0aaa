#!/usr/bin/env bash
# Decodes the benchmark's 6000 x 4000 documents once each with our reader and with
# ImageMagick's convert (one thread), printing wall and CPU seconds, MB of 24-bit
# bitmap per CPU second and peak memory (/usr/bin/time -v). Run after a release build:
#   bash bench/compare_psd_decode.sh [build/release]
set -euo pipefail
build=${1:-build/release}
bench="$build/bench/psd_decode_bench"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
"$bench" --write-documents="$dir"
bitmap_mb=72  # 6000 x 4000 x 3 bytes, in 10^6 bytes

measure() {  # label, command...
  local label=$1
  shift
  local log="$dir/time.log"
  /usr/bin/time -v "$@" >/dev/null 2>"$log"
  local wall user sys rss
  wall=$(awk -F': ' '/Elapsed \(wall clock\)/ {n = split($2, t, ":"); s = 0; for (i = 1; i <= n; i++) s = s * 60 + t[i]; print s}' "$log")
  user=$(awk -F': ' '/User time/ {print $2}' "$log")
  sys=$(awk -F': ' '/System time/ {print $2}' "$log")
  rss=$(awk -F': ' '/Maximum resident/ {print $2}' "$log")
  awk -v l="$label" -v w="$wall" -v u="$user" -v s="$sys" -v r="$rss" -v b="$bitmap_mb" \
    'BEGIN {c = u + s; printf "%-34s wall %6.3f s  cpu %6.3f s  %7.1f MB/s  peak %6.1f MB (%.2fx picture)\n", l, w, c, b / c, r / 1000, r / 1000 / b}'
}

for doc in rgb8_packbits rgb8_raw rgb16_packbits; do
  measure "vantrell   $doc" "$bench" --decode="$dir/$doc.psd"
  measure "convert    $doc" env MAGICK_THREAD_LIMIT=1 convert "$dir/$doc.psd[0]" null:
done
