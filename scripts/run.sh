#!/usr/bin/env bash
# Installs what is missing, builds the recorder (the program and its capture server, not the tests)
# and starts it. With a sound server on the desktop the recorder records live; without one a
# demonstration session plays two short tunes of a demo player through the capture server.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
build=${SONAVEX_BUILD_DIR:-build}
# A configured tree re-runs CMake by itself when a build file changed: configure only a new one,
# as test.sh does, so that a later test.sh builds on what this built.
if [ ! -f "$build/build.ninja" ]; then
  bash scripts/configure.sh "$build" >/dev/null
fi
# The program brings its resources and the capture server with it.
cmake --build "$build" --parallel "$(nproc)" --target Sonavex
bundle="$build/bundle"
program="$bundle/bin/Sonavex"

if pactl info >/dev/null 2>&1; then
  exec "$program" "$@"
fi

# No sound server: the demonstration player is an application bundle of its own, and the capture
# server plays its session to the recorder each time capturing starts.
demo="$build/demo"
player="$demo/Demo Player.app"
mkdir -p "$player/Contents/MacOS"
cat >"$player/Contents/Info.plist" <<'PLIST'
<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0"><dict>
<key>CFBundleIdentifier</key><string>com.example.DemoPlayer</string>
<key>CFBundleName</key><string>Demo Player</string>
<key>CFBundleExecutable</key><string>demo-player</string>
<key>CFBundleShortVersionString</key><string>1.0</string>
</dict></plist>
PLIST
printf '#!/bin/sh\nexit 0\n' >"$player/Contents/MacOS/demo-player"
chmod +x "$player/Contents/MacOS/demo-player"
cat >"$demo/session.json" <<'JSON'
{"realtime": true, "steps": [
  {"do": "wait", "seconds": 2},
  {"do": "segment", "id": 1, "bundle": "com.example.DemoPlayer", "process": 4242, "format": 3, "rate": 48000, "channels": 2, "layout": 3},
  {"do": "samples", "id": 1, "tone": 440, "seconds": 6, "amplitude": 0.4, "frames": 1024},
  {"do": "end", "id": 1},
  {"do": "segment", "id": 2, "bundle": "com.example.DemoPlayer", "process": 4242, "format": 3, "rate": 48000, "channels": 2, "layout": 3},
  {"do": "samples", "id": 2, "tone": 660, "seconds": 5, "amplitude": 0.4, "frames": 1024},
  {"do": "end", "id": 2}
]}
JSON
echo "No sound server answers: this is a demonstration session. In the recorder, add the application"
echo "\"$player\" as capture target, press Start and wait for its two tunes."
# The demonstration's server stands in for the device's: the package is installed as usual (the
# live server it starts ends at once without a sound server), and the demonstration's server is
# recorded as the one the installation started, so the recorder finds its device and installs
# nothing.
plugins=${XDG_DATA_HOME:-$HOME/.local/share}/Audio/Plug-Ins/HAL
sh "$bundle/Resources/driver/install.sh" "$bundle/Resources/driver/Aurivox.driver" "$plugins"
"$bundle/bin/aurivox-server" --script "$demo/session.json" --realtime &
server=$!
trap 'kill "$server" 2>/dev/null || true' EXIT
echo "$server $(cut -d' ' -f22 "/proc/$server/stat")" >"$plugins/.aurivox-server.pid"
"$program" "$@"
