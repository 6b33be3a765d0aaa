#!/usr/bin/env bash
# One row of the job as a whole process (bench/convert_row) side by side with
# ImageMagick's convert on one thread and with cjpeg encoding the same pixels
# from a PPM (the floor of a row without resizing: the encoder alone), for 8- and
# 16-bit RGB and CMYK PackBits documents, without resizing and to 1024 x 768, on
# every resampler tier the processor has (VANTRELL_SIMD), on all processors, on
# two (taskset -c 0,1) and on one (taskset -c 0). Runs are interleaved; each
# figure is the median of RUNS runs (default 5), timed by /usr/bin/time with the
# peak resident size. Needs the release build (cmake --preset release &&
# cmake --build --preset release) and /usr/bin/convert, cjpeg and taskset.
#
#   bench/compare_row.sh [WIDTH HEIGHT]      (default 6000 4000)
set -euo pipefail
cd "$(dirname "$0")/.."
row=build/release/bench/convert_row
[ -x "$row" ] || { echo "build the release preset first: $row is missing" >&2; exit 1; }
magick=/usr/bin/convert
"$magick" -version | grep -q ImageMagick || { echo "$magick is not ImageMagick" >&2; exit 1; }
command -v cjpeg >/dev/null || { echo "cjpeg is missing (libjpeg-turbo-progs)" >&2; exit 1; }
width=${1:-6000}
height=${2:-4000}
runs=${RUNS:-5}
quality=90
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
picture_mb=$(awk -v w="$width" -v h="$height" 'BEGIN { print 3 * w * h / 1e6 }')

tiers=(portable)
grep -qw avx2 /proc/cpuinfo && grep -qw fma /proc/cpuinfo && tiers=(avx2 "${tiers[@]}")
grep -qw avx512vbmi /proc/cpuinfo && tiers=(avx512 "${tiers[@]}")

# Runs the command once; appends "seconds peak_kB" to the file named by $1.
timed() {
  local out=$1; shift
  /usr/bin/time -o "$work/time" -f "%e %M" "$@" >/dev/null 2>"$work/err" || { cat "$work/err" >&2; exit 1; }
  tail -1 "$work/time" >> "$out"
}
median() { sort -n -k"$2" "$1" | awk -v k="$2" '{ v[NR] = $k } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

echo "Vantrell row, $magick (MAGICK_THREAD_LIMIT=1) and cjpeg, ${width}x${height}, quality $quality, median of $runs runs"
echo "24-bit picture: $picture_mb MB; processors: $(nproc); tiers here: ${tiers[*]}"
printf '%-8s %-9s %-5s %-8s %8s %8s %6s %8s %8s %8s\n' document resize cpus tier seconds peak_MB xpict x_cjpeg x_cj_job x_magick

for doc in rgb8 rgb16 cmyk8 cmyk16; do
  model=${doc%%[0-9]*}
  depth=${doc#"$model"}
  psd="$work/$doc.psd"
  "$row" --make-document "$model" "$depth" "$width" "$height" "$psd"
  "$row" --ppm "$psd" "$work/$doc.ppm"
  for resize in none 1024x768; do
    rm -f "$work"/t.*
    names=()
    cmds=()
    for cpus in all 0,1 0; do
      for tier in "${tiers[@]}"; do
        # Without resizing the resampler does not run: one tier says it all.
        [ "$resize" = none ] && [ "$tier" != "${tiers[0]}" ] && continue
        pin=()
        [ "$cpus" != all ] && pin=(taskset -c "$cpus")
        names+=("v $cpus $tier")
        cmds+=("env VANTRELL_SIMD=$tier ${pin[*]} $row $psd $work/out $resize $quality")
      done
    done
    filter=()
    [ "$resize" != none ] && filter=(-filter Mitchell -resize "$resize")
    names+=(magick)
    cmds+=("env MAGICK_THREAD_LIMIT=1 $magick $psd[0] ${filter[*]} -quality $quality -sampling-factor 2x2,1x1,1x1 -define jpeg:dct-method=float -define jpeg:optimize-coding=false $work/magick.jpg")
    if [ "$resize" = none ]; then
      # What a process of the program costs before it converts anything.
      names+=("start-up all -")
      cmds+=("$row --start-up")
      names+=(cjpeg)
      cmds+=("cjpeg -quality $quality -dct float -outfile $work/cjpeg.jpg $work/$doc.ppm")
    fi
    mkdir -p "$work/out"
    load_before=$(cut -d' ' -f1-3 /proc/loadavg)
    for ((r = 0; r < runs; ++r)); do
      for i in "${!cmds[@]}"; do
        # shellcheck disable=SC2086  # the commands are word lists
        timed "$work/t.$i" ${cmds[$i]}
      done
    done
    load_after=$(cut -d' ' -f1-3 /proc/loadavg)
    magick_i=$((${#cmds[@]} - 1))
    [ "$resize" = none ] && magick_i=$((${#cmds[@]} - 3))
    magick_s=$(median "$work/t.$magick_i" 1)
    cjpeg_s=""
    start_s=""
    if [ "$resize" = none ]; then
      cjpeg_s=$(median "$work/t.$((${#cmds[@]} - 1))" 1)
      start_s=$(median "$work/t.$((${#cmds[@]} - 2))" 1)
    fi
    for i in "${!cmds[@]}"; do
      s=$(median "$work/t.$i" 1)
      kb=$(median "$work/t.$i" 2)
      read -r who cpus tier _ <<<"${names[$i]} - - -"
      [ "$who" = v ] && who=vantrell
      [ "$who" = magick ] || [ "$who" = cjpeg ] && { cpus=1; tier=-; }
      awk -v d="$doc" -v rs="$resize" -v c="$cpus" -v t="$tier" -v s="$s" -v kb="$kb" -v p="$picture_mb" \
          -v cj="$cjpeg_s" -v st="$start_s" -v m="$magick_s" -v who="$who" 'BEGIN {
        mb = kb * 1024 / 1e6
        xc = (cj == "") ? "-" : sprintf("%.2f", s / cj)
        # Inside a job the process is already running: the row without the start-up.
        xj = (cj == "" || who != "vantrell") ? "-" : sprintf("%.2f", (s - st) / cj)
        label = (who == "vantrell") ? d : who
        if (who == "start-up") t = "-"
        printf "%-8s %-9s %-5s %-8s %8.3f %8.1f %6.2f %8s %8s %8.2f\n", label, rs, c, t, s, mb, mb / p, xc, xj, s / m
      }'
    done
    echo "   load average before $load_before, after $load_after"
  done
done
