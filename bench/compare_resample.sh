#!/usr/bin/env bash
# The resampler, the plain extended-precision reference and ImageMagick's Mitchell
# resize (one thread) on the same pictures, in megapixels of output per second of
# processor time: 6000 x 4000 to 1024 x 683 and 1024 x 768 to 2048 x 1536.
# Processor time rather than wall time, so that a busy machine skews less.
# ImageMagick's time is that of the resize alone: reading its pixel cache and
# writing nowhere is measured separately and subtracted. Best of several runs.
set -euo pipefail
cd "$(dirname "$0")/.."
export QT_QPA_PLATFORM=offscreen
cmake --preset release >/dev/null
cmake --build --preset release --target resample_bench >/dev/null
command -v convert >/dev/null || { echo "ImageMagick's convert is not installed" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export MAGICK_THREAD_LIMIT=1
convert -size 6000x4000 xc:gray -seed 7 +noise Random -depth 8 "$work/large.ppm"
convert -size 1024x768 xc:gray -seed 8 +noise Random -depth 8 "$work/small.ppm"
convert "$work/large.ppm" "$work/large.mpc"
convert "$work/small.ppm" "$work/small.mpc"

VANTRELL_BENCH_LARGE="$work/large.ppm" VANTRELL_BENCH_SMALL="$work/small.ppm" \
  ./build/release/bench/resample_bench --benchmark_format=json --benchmark_min_time=2 >"$work/bench.json"

python3 - "$work" <<'PY'
import json, resource, subprocess, sys

work = sys.argv[1]

def child_cpu(args):
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    subprocess.run(args, check=True)
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    return (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)

def magick(picture, size, runs=5):
    base = min(child_cpu(["convert", f"{work}/{picture}.mpc", "null:"]) for _ in range(runs))
    full = min(child_cpu(["convert", f"{work}/{picture}.mpc", "-filter", "Mitchell", "-resize", size + "!", "null:"])
               for _ in range(runs))
    return full - base

rates = {}
for b in json.load(open(f"{work}/bench.json"))["benchmarks"]:
    rates[b["name"]] = b["MPix/s"]

cases = [("reduce_6000x4000_to_1024x683", "large", "1024x683", 1024 * 683),
         ("enlarge_1024x768_to_2048x1536", "small", "2048x1536", 2048 * 1536)]
print(f"{'case':32} {'resampler':>11} {'reference':>11} {'ImageMagick':>12} {'x reference':>12} {'x ImageMagick':>14}")
for name, picture, size, pixels in cases:
    ours = rates[f"Production/{name}"]
    reference = rates[f"Reference/{name}"]
    im = pixels / 1e6 / magick(picture, size)
    print(f"{name:32} {ours:11.1f} {reference:11.2f} {im:12.2f} {ours / reference:12.1f} {ours / im:14.1f}")
print("(megapixels of output per second of processor time, one thread)")
PY
