#!/usr/bin/env bash
# scripts/run.sh with stand-ins for the package tools, CMake, the sound server check and the
# recorder, which log their calls: a later start with a built tree neither installs packages nor
# configures again; a missing package or a missing tree still gets its step.
set -euo pipefail
source_dir=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
stubs="$work/bin"
log="$work/calls"
mkdir -p "$stubs"
: >"$log"

stub() {
  printf '#!/usr/bin/env bash\n%s\n' "$2" >"$stubs/$1"
  chmod +x "$stubs/$1"
}
# Reports every package installed but those listed in $MISSING_PACKAGE.
stub dpkg-query 'echo "dpkg-query" >>"$CALLS"
for p in "$@"; do
  case "$p" in -*) continue ;; esac
  [ "$p" = "${MISSING_PACKAGE:-}" ] && continue
  echo "installed $p"
done'
stub apt-get 'echo "apt-get $*" >>"$CALLS"'
stub sudo '"$@"'
stub locale 'echo de_DE.utf8'
stub locale-gen 'echo "locale-gen" >>"$CALLS"'
stub pactl 'exit 0'
# Configuring makes the tree; building logs only.
stub cmake 'if [ "$1" = "--build" ]; then echo "cmake --build" >>"$CALLS"; exit 0; fi
echo "cmake configure $*" >>"$CALLS"
while [ $# -gt 0 ]; do
  if [ "$1" = "-B" ]; then mkdir -p "$2/bundle/bin"; : >"$2/build.ninja"
    printf "#!/bin/sh\necho recorder >>\"\$CALLS\"\n" >"$2/bundle/bin/Sonavex"; chmod +x "$2/bundle/bin/Sonavex"; fi
  shift
done'

build="$work/build"
start() {
  : >"$log"
  CALLS="$log" PATH="$stubs:$PATH" SONAVEX_BUILD_DIR="$build" MISSING_PACKAGE="${1:-}" \
    bash "$source_dir/scripts/run.sh" >/dev/null
}
failures=0
expect() { # description, pattern, wanted count
  local got
  got=$(grep -c -- "$2" "$log" || true)
  if [ "$got" -ne "$3" ]; then
    echo "FAIL: $1: '$2' ran $got times, expected $3"
    sed 's/^/  /' "$log"
    failures=$((failures + 1))
  fi
}

start
expect "first start" "cmake configure" 1
expect "first start" "^apt-get" 0
expect "first start" "^recorder" 1

start
expect "second start" "cmake configure" 0
expect "second start" "^apt-get" 0
expect "second start" "^dpkg-query" 1
expect "second start" "^cmake --build" 1
expect "second start" "^recorder" 1

# The stand-ins are heard: a missing package is installed, a removed tree configured again.
start pulseaudio
expect "missing package" "^apt-get install.* pulseaudio" 1
rm -rf "$build"
start
expect "removed tree" "cmake configure" 1

if [ "$failures" -gt 0 ]; then
  echo "0 passed, $failures failed"
  exit 1
fi
echo "1 passed, 0 failed"
