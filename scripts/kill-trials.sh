#!/bin/sh
# Kill trials of the real program: SIGKILL at random moments of a capture, of a save, of a merged
# save and of a close with Save, COUNT times each, the program driven through its window on a
# virtual X display by the end-to-end test's trial case. A save's kill is confirmed to come while
# the save is under way. Prints what the kills cost: XML files xmllint refuses, history records and
# presets lost, partial files under a final name, leftovers after the next start (of saves and of
# the program's own files), with a running count after each round. Exits nonzero when any count
# is not 0.
#
# Usage: scripts/kill-trials.sh [BUILD_DIR] [COUNT]   (build/ and 50 when not given)
# Build first: ninja -C BUILD_DIR Sonavex aurivox-server capture_idle_program tst_ProgramCapture
# SONAVEX_KILL_SEED repeats the random moments of an earlier run.
set -eu

build=${1:-build}
count=${2:-50}
test_program="$build/tests/tst_ProgramCapture"
if [ ! -x "$test_program" ] || [ ! -x "$build/bundle/bin/Sonavex" ]; then
  echo "kill-trials: build Sonavex and tst_ProgramCapture in $build first" >&2
  exit 2
fi
for tool in xvfb-run xdotool import xmllint ffprobe; do
  command -v "$tool" >/dev/null || { echo "kill-trials: $tool is needed" >&2; exit 2; }
done

home=$(mktemp -d)
log="$home/trials.log"
trap 'rm -rf "$home"' EXIT INT TERM
build=$(cd "$build" && pwd)

# A trial takes well under a minute; the whole run must not meet QtTest's per-case limit.
status=0
env SONAVEX_KILL_TRIALS="$count" QTEST_FUNCTION_TIMEOUT=$((count * 4 * 180000 + 600000)) \
  SONAVEX_BUNDLE_DIR="$build/bundle" QT_QPA_PLATFORM=xcb \
  HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_CACHE_HOME="$home/.cache" XDG_DATA_HOME="$home/.local/share" \
  xvfb-run -a -s "-screen 0 1280x1024x24" "$test_program" captureAndSave killTrials >"$log" 2>&1 || status=$?

grep -E 'kill trials:|^FAIL|Loc:' "$log" | sed 's/^QINFO *: tst_ProgramCapture::killTrials() //'
if [ "$status" -ne 0 ] || ! grep -q 'kill trials: [0-9]* kills' "$log"; then
  echo "kill-trials: the run failed (exit $status); its last lines:" >&2
  tail -n 20 "$log" >&2
  exit 1
fi
