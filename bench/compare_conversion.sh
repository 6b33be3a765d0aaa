#!/usr/bin/env bash
# One row of the conversion job against ImageMagick's convert on one thread, on
# the same 6000 x 4000 8-bit RGB PackBits document: without resizing, and to
# 1024 x 768 with the Mitchell filter. Needs the release build (cmake --preset
# release && cmake --build --preset release).
set -euo pipefail
cd "$(dirname "$0")/.."
bench=build/release/bench/conversion_bench
[ -x "$bench" ] || { echo "build the release preset first: $bench is missing" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$bench" --write-document="$work/doc.psd"

echo "== Vantrell, one row of the job"
"$bench" --benchmark_counters_tabular=true

# Best of three wall-clock runs, with the peak resident size of that run.
measure() {
  local label=$1; shift
  local best="" line
  for _ in 1 2 3; do
    /usr/bin/time -o "$work/time" -f "%e %M" "$@" >/dev/null 2>&1
    line=$(tail -1 "$work/time")
    if [ -z "$best" ] || awk -v a="${line%% *}" -v b="${best%% *}" 'BEGIN { exit !(a < b) }'; then best=$line; fi
  done
  printf '%-28s %6s s   peak %7.1f MB\n' "$label" "${best%% *}" "$(awk -v k="${best##* }" 'BEGIN { print k * 1024 / 1e6 }')"
}

echo "== ImageMagick convert, MAGICK_THREAD_LIMIT=1 (best of 3)"
export MAGICK_THREAD_LIMIT=1
measure "convert, no resize" convert "$work/doc.psd[0]" -quality 90 -sampling-factor 2x2,1x1,1x1 \
  -define jpeg:dct-method=float -define jpeg:optimize-coding=false "$work/out.jpg"
measure "convert, to 1024x768" convert "$work/doc.psd[0]" -filter Mitchell -resize 1024x768 -quality 90 \
  -sampling-factor 2x2,1x1,1x1 -define jpeg:dct-method=float -define jpeg:optimize-coding=false "$work/out.jpg"
