#!/bin/sh
# Installs the virtual audio device "Aurivox": copies its package into the audio plug-in folder,
# puts the capture server inside it and (re)starts the server.
# Usage: sh install.sh <package> [<plug-in folder>]
set -eu

package=${1:?usage: install.sh <package> [<plug-in folder>]}
folder=${2:-${XDG_DATA_HOME:-$HOME/.local/share}/Audio/Plug-Ins/HAL}
[ -d "$package" ] || { echo "install.sh: no package at $package" >&2; exit 3; }

name=$(basename "$package")
# The package sits in Resources/driver/ of the program; the server in its bin/.
server=$(cd -P "$(dirname "$package")/../.." && pwd -P)/bin/aurivox-server
[ -x "$server" ] || { echo "install.sh: no capture server at $server" >&2; exit 2; }

target=$folder/$name
staging=$folder/.$name.new
pidfile=$folder/.aurivox-server.pid

mkdir -p "$folder"
rm -rf "$staging"
cp -R "$package" "$staging"
mkdir -p "$staging/Contents/MacOS"
cp "$server" "$staging/Contents/MacOS/aurivox-server"

# Stop the server started by an earlier installation, and only that process.
if [ -f "$pidfile" ]; then
    pid=$(cat "$pidfile")
    if [ -r "/proc/$pid/comm" ] && [ "$(cat "/proc/$pid/comm")" = aurivox-server ]; then
        kill "$pid" 2>/dev/null || true
        tries=0
        while [ -d "/proc/$pid" ] && [ $tries -lt 50 ]; do
            sleep 0.1
            tries=$((tries + 1))
        done
    fi
    rm -f "$pidfile"
fi

rm -rf "$target"
mv "$staging" "$target"

setsid "$target/Contents/MacOS/aurivox-server" </dev/null >/dev/null 2>&1 &
echo $! >"$pidfile"
