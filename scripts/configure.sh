#!/usr/bin/env bash
# Configures the build folder given (default build) with the options that run.sh and test.sh share:
# the same options make the same compiler command lines, so each reuses what the other built,
# in the folder and in the compiler cache. Further arguments go to CMake.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
shift || true
exec cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DSONAVEX_BUILD_TESTS=ON "$@"
