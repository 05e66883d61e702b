#!/usr/bin/env bash
# Shoots the quick start's five step pictures from the recorder (tst_QuickStartPictures) and puts
# them into the sources: the pictures with the rectangles of their controls into
# resources/quickstart/, the pictures with their tips drawn over them into docs/.
# Run it after a change to how the capture page or the History page look.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${SONAVEX_BUILD_DIR:-build}
if [ ! -f "$build/build.ninja" ]; then
  bash scripts/configure.sh "$build" >/dev/null
fi
cmake --build "$build" --target tst_QuickStartPictures
shots="$build/tests/shots/quickstart"
rm -rf "$shots"
ctest --test-dir "$build" -R '^tst_QuickStartPictures$' --output-on-failure
if [ ! -f "$shots/quickstart-5.png" ]; then
  echo "No pictures were made (the test skips while another program holds the capture ports 13035 to 13038)." >&2
  exit 1
fi
for step in 1 2 3 4 5; do
  cp "$shots/eg_bg$step.png" "$shots/eg_bg$step.json" resources/quickstart/
  cp "$shots/quickstart-$step.png" docs/
done
echo "Pictures in resources/quickstart/ and docs/; rebuild to ship them."
