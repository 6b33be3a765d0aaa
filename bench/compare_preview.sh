#!/usr/bin/env bash
# The preview of a large document against decoding it alone: interleaved whole
# processes timed by /usr/bin/time, medians of wall time and peak resident size,
# and their ratios. Needs the release build. Runs one big process at a time.
#
#   bench/compare_preview.sh [SIDE | DOCUMENT] [RUNS]     (default 30000 and 3)
# SIDE writes a square document first; DOCUMENT is a square document written earlier
# by preview_bench --write-document.
set -euo pipefail
cd "$(dirname "$0")/.."
arg=${1:-30000}
runs=${2:-3}
bench=build/release/bench/preview_bench
[ -x "$bench" ] || { echo "build the release preset first: $bench is missing" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
if [ -f "$arg" ]; then
  doc=$arg
  side=$("$bench" decode "$doc" | cut -d' ' -f1)
else
  doc=$work/doc.psd
  side=$arg
  "$bench" --write-document="$doc" "$side"
fi
echo "document ${side} x ${side}, $(du -h "$doc" | cut -f1) on disk; 24-bit picture $(awk -v s="$side" 'BEGIN { printf "%.2f GB", 3 * s * s / 1e9 }')"

# The order alternates: the first process of a pair pays for the pages the one
# before it left behind.
for ((i = 1; i <= runs; i++)); do
  order="decode preview"
  ((i % 2)) || order="preview decode"
  for mode in $order; do
    /usr/bin/time -o "$work/$mode.$i" -f "%e %M" "$bench" "$mode" "$doc" >/dev/null
    echo "run $i $mode: $(cat "$work/$mode.$i") (s, kB)   load $(cut -d' ' -f1-3 /proc/loadavg)"
  done
done

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
for mode in decode preview; do
  eval "${mode}_time=\$(cat \"\$work\"/$mode.* | cut -d' ' -f1 | median)"
  eval "${mode}_peak=\$(cat \"\$work\"/$mode.* | cut -d' ' -f2 | median)"
done
awk -v dt="$decode_time" -v pt="$preview_time" -v dp="$decode_peak" -v pp="$preview_peak" -v s="$side" 'BEGIN {
  pic = 3 * s * s
  printf "decode   median %6.2f s  peak %6.2f GB  (%.2f x the 24-bit picture)\n", dt, dp * 1024 / 1e9, dp * 1024 / pic
  printf "preview  median %6.2f s  peak %6.2f GB  (%.2f x the 24-bit picture)\n", pt, pp * 1024 / 1e9, pp * 1024 / pic
  printf "preview / decode: time %.3f, peak %.3f\n", pt / dt, pp / dp
}'
