#!/bin/sh
# Installs the virtual audio device "Aurivox": copies its package into the audio plug-in folder,
# puts the capture server inside it and (re)starts the server, whose id and start time it keeps in
# the folder's .aurivox-server.pid: the recorder counts the device as present while that process
# runs.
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

# The start time of process $1 (clock ticks since boot); nothing when it does not run or has
# ended. The fields after the command name's last ')' begin with the state; the start time is
# the 20th of them.
start_time() {
    stat=$(cat "/proc/$1/stat" 2>/dev/null) || return 0
    set -- ${stat##*) }
    if [ $# -ge 20 ] && [ "$1" != Z ] && [ "$1" != X ]; then
        shift 19
        echo "$1"
    fi
}

# Anything else than a file at $1 is kept aside as it is, beside it, and the place made free: a
# folder there would take the new file in, a FIFO would hold the script, a link would send it
# elsewhere, and no server would ever be seen.
make_free() {
    if [ -L "$1" ] || { [ -e "$1" ] && [ ! -f "$1" ]; }; then
        aside=$1.bak
        n=1
        while [ -e "$aside" ] || [ -L "$aside" ]; do
            aside=$1.bak.$n
            n=$((n + 1))
        done
        mv "$1" "$aside"
    fi
}
make_free "$pidfile"
make_free "$pidfile.new"

# Stop the server started by an earlier installation, and only that process: the pid file holds
# its id and start time. An older file holds the id alone; then the process's name vouches.
if [ -f "$pidfile" ]; then
    pid=; recorded=
    read -r pid recorded <"$pidfile" || true
    case $pid in ''|*[!0-9]*) pid=0 ;; esac
    running=$(start_time "$pid")
    if [ -n "$running" ]; then
        if [ "$recorded" = "$running" ] \
            || { [ -z "$recorded" ] && [ "$(cat "/proc/$pid/comm" 2>/dev/null)" = aurivox-server ]; }; then
            kill "$pid" 2>/dev/null || true
            tries=0
            while [ "$(start_time "$pid")" = "$running" ] && [ $tries -lt 50 ]; do
                sleep 0.1
                tries=$((tries + 1))
            done
        fi
    fi
    rm -f "$pidfile"
fi

rm -rf "$target"
mv "$staging" "$target"

setsid "$target/Contents/MacOS/aurivox-server" </dev/null >/dev/null 2>&1 &
started=$!
# Written whole under another name first: the recorder reads the file at any time. A server
# that has already ended gets the start time 0, which no process has.
started_at=$(start_time "$started")
echo "$started ${started_at:-0}" >"$pidfile.new"
mv "$pidfile.new" "$pidfile"
