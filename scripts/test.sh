#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test.
# SONAVEX_TIMES=FILE appends each phase's wall time in seconds to FILE ("configure 12").
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
build=${SONAVEX_BUILD_DIR:-build}
jobs=$(nproc)
times=${SONAVEX_TIMES:-/dev/null}
phase() {
  local name=$1 start=$SECONDS
  shift
  local status=0
  "$@" || status=$?
  echo "$name $((SECONDS - start))" >>"$times"
  return "$status"
}
# Release: the tests need no debug information, and it doubles the size of every object.
phase configure cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DSONAVEX_BUILD_TESTS=ON >/dev/null
phase build cmake --build "$build" --parallel "$jobs"
cd "$build"
phase test ctest --output-on-failure --parallel "$jobs" --timeout 600
