#!/usr/bin/env bash
# Installs what is missing, builds the recorder and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
build=${SONAVEX_BUILD_DIR:-build}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --parallel "$(nproc)"
program="$build/bundle/bin/Sonavex"
if [ ! -x "$program" ]; then
  echo "This build has no recorder program to start (see \"What it does not do\" in README.md)." >&2
  exit 2
fi
exec "$program" "$@"
