#!/usr/bin/env bash
# The resampler, the plain extended-precision reference and ImageMagick's Mitchell
# resize (one thread) on the same pictures, in megapixels of output per second of
# processor time: 6000 x 4000 to 1024 x 683 and 1024 x 768 to 2048 x 1536.
# Processor time rather than wall time, so that a busy machine skews less.
# ImageMagick's time is that of the resize alone: reading its pixel cache and
# writing nowhere is measured separately and subtracted. Best of several runs.
# The resampler runs once per tier of its fast passes that this processor has
# (VANTRELL_SIMD=avx512, avx2, portable; a tier above the processor's runs as
# the processor's own).
set -euo pipefail
cd "$(dirname "$0")/.."
export QT_QPA_PLATFORM=offscreen
cmake --preset release >/dev/null
cmake --build --preset release --target resample_bench >/dev/null
convert=/usr/bin/convert
"$convert" -version 2>/dev/null | grep -q ImageMagick || { echo "ImageMagick is not installed as $convert" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export MAGICK_THREAD_LIMIT=1
"$convert" -size 6000x4000 xc:gray -seed 7 +noise Random -depth 8 "$work/large.ppm"
"$convert" -size 1024x768 xc:gray -seed 8 +noise Random -depth 8 "$work/small.ppm"
"$convert" "$work/large.ppm" "$work/large.mpc"
"$convert" "$work/small.ppm" "$work/small.mpc"

export VANTRELL_BENCH_LARGE="$work/large.ppm" VANTRELL_BENCH_SMALL="$work/small.ppm"
./build/release/bench/resample_bench --benchmark_filter=Reference --benchmark_format=json --benchmark_min_time=2 \
  >"$work/bench-reference.json"
for tier in avx512 avx2 portable; do
  VANTRELL_SIMD=$tier ./build/release/bench/resample_bench --benchmark_filter=Production --benchmark_format=json \
    --benchmark_min_time=2 >"$work/bench-$tier.json"
done

python3 - "$work" "$convert" <<'PY'
import json, resource, subprocess, sys

work, convert = sys.argv[1], sys.argv[2]

def child_cpu(args):
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    subprocess.run(args, check=True)
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    return (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)

def magick(picture, size, runs=5):
    base = min(child_cpu([convert, f"{work}/{picture}.mpc", "null:"]) for _ in range(runs))
    full = min(child_cpu([convert, f"{work}/{picture}.mpc", "-filter", "Mitchell", "-resize", size + "!", "null:"])
               for _ in range(runs))
    return full - base

cases = [("reduce_6000x4000_to_1024x683", "large", "1024x683", 1024 * 683),
         ("enlarge_1024x768_to_2048x1536", "small", "2048x1536", 2048 * 1536)]
magick_rates = {name: pixels / 1e6 / magick(picture, size) for name, picture, size, pixels in cases}

def results(run):
    return {b["name"]: b for b in json.load(open(f"{work}/bench-{run}.json"))["benchmarks"]}

references = results("reference")
print(f"{'case':32} {'tier':>9} {'resampler':>10} {'reference':>10} {'ImageMagick':>12} {'x reference':>12} {'x ImageMagick':>14}")
for tier in ["avx512", "avx2", "portable"]:
    production = results(tier)
    for name, _, _, _ in cases:
        ours = production[f"Production/{name}"]["MPix/s"]
        reference = references[f"Reference/{name}"]["MPix/s"]
        im = magick_rates[name]
        ran = production[f"Production/{name}"].get("label", tier)
        print(f"{name:32} {ran:>9} {ours:10.1f} {reference:10.2f} {im:12.2f} {ours / reference:12.1f} {ours / im:14.1f}")
print("(megapixels of output per second of processor time, one thread)")
PY
