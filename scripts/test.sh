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
phase configure bash scripts/configure.sh "$build" >/dev/null
phase build cmake --build "$build" --parallel "$jobs"
cd "$build"
mkdir -p Testing
status=0
phase test ctest --output-on-failure --parallel "$jobs" --timeout 600 | tee Testing/ctest-output.log ||
  status=$?

# Every test that skipped cases, and why, from each test's whole output in ctest's log; then the
# run's count again, so that it stays the last line. Never changes the run's status.
report_skips() {
  echo
  echo "Cases skipped, by test:"
  awk '
    /^[0-9]+\/[0-9]+ Test: / { test = $0; sub(/^[0-9]+\/[0-9]+ Test: /, "", test); next }
    /^SKIP   : / { line = $0; sub(/^SKIP   : /, "", line); print "  " test ": " line; found = 1 }
    END { if (!found) print "  none" }
  ' Testing/Temporary/LastTest.log
  grep -E '^[0-9]+% tests passed' Testing/ctest-output.log | tail -1
}
report_skips || true
exit "$status"
