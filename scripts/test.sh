#!/usr/bin/env bash
# Sets up, builds with AddressSanitizer and UndefinedBehaviorSanitizer and runs every
# test; then runs the reader's, the resampler's and the row's tests again, built for
# release, on older processors emulated by qemu-user (the emulated preset).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
preset=debug-asan
[ "${CI:-}" = "true" ] && preset=ci
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset"
ctest --preset "$preset" -j"$(nproc)"
cmake --preset emulated >/dev/null
cmake --build --preset emulated
ctest --preset emulated -j"$(nproc)"
