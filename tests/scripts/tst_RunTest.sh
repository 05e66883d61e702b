#!/usr/bin/env bash
# cmake/run-test.sh with SONAVEX_TEST_PRIVATE_NETWORK=1, in a network of this script's own where
# the capture channel's first port is held: the test it runs still has the port, over loopback;
# whatever the test leaves running ends with it, also when it crashes; its status comes through.
set -euo pipefail
source_dir=$1
ip=$(PATH=$PATH:/usr/sbin:/sbin command -v ip || true)
own=(--net --fork --kill-child)
[ "$(id -u)" -eq 0 ] || own=(--map-root-user "${own[@]}")
if [ -z "${SONAVEX_RUN_TEST_OWN_NETWORK:-}" ]; then
  if [ -z "$ip" ] || ! unshare "${own[@]}" "$ip" link set lo up >/dev/null 2>&1; then
    echo "SKIP   : tst_RunTest no network namespace can be made here"
    exit 77
  fi
  exec unshare "${own[@]}" env SONAVEX_RUN_TEST_OWN_NETWORK=1 bash "$0" "$@"
fi
"$ip" link set lo up
work=$(mktemp -d)
holder=
trap '[ -z "$holder" ] || kill "$holder"; rm -rf "$work"' EXIT

/usr/bin/python3 -c '
import socket, sys, time
s = socket.socket(); s.bind(("127.0.0.1", 13035)); s.listen()
open(sys.argv[1], "w").close()
time.sleep(600)' "$work/holding" &
holder=$!
while [ ! -e "$work/holding" ]; do
  kill -0 "$holder" || { echo "the port holder did not start"; exit 1; }
  sleep 0.05
done

failures=0
# check DESCRIPTION WANTED-STATUS [PRIVATE] -- COMMAND...: run-test.sh's status for COMMAND.
check() {
  local description=$1 want=$2 private=
  shift 2
  if [ "$1" = private ]; then private=1; shift; fi
  shift
  local status=0
  SONAVEX_TEST_PRIVATE_NETWORK=$private sh "$source_dir/cmake/run-test.sh" "$@" >"$work/out" 2>&1 || status=$?
  if [ "$status" -ne "$want" ]; then
    echo "FAIL: $description: status $status, expected $want"
    sed 's/^/  /' "$work/out"
    failures=$((failures + 1))
  fi
}
# Listens on the port and reaches itself there.
serve='
import socket
s = socket.socket(); s.bind(("127.0.0.1", 13035)); s.listen()
c = socket.create_connection(("127.0.0.1", 13035)); c.sendall(b"x")
assert s.accept()[0].recv(1) == b"x"'

check "port held, shared network" 1 -- /usr/bin/python3 -c "$serve"
check "port held, network of its own" 0 private -- /usr/bin/python3 -c "$serve"

# A process left behind, found by an argument no other process has.
token=$((RANDOM % 1000 + 3600)).$$
check "leaves a process" 0 private -- sh -c "sleep $token & exit 0"
check "crashes and leaves a process" 139 private -- sh -c "sleep $token & kill -SEGV \$\$"
sleep 0.5
if pgrep -f "^sleep $token\$" >/dev/null; then
  echo "FAIL: a process of the test outlived it"
  kill $(pgrep -f "^sleep $token\$") 2>/dev/null || true
  failures=$((failures + 1))
fi

# The cases an entry runs, named exactly, as a function's rows, or as the beginning of a row's
# name: a program that lists its cases as QtTest does, and prints those it is given.
cat >"$work/cases" <<'PROGRAM'
#!/bin/sh
if [ "$1" = -datatags ]; then
  printf '%s\n' "tst_P initTestCase" "tst_P plain" "tst_P rows MP3 first, a" "tst_P rows MP3 second, b" \
    "tst_P rows OGG first, a" "tst_P more M4A, c"
  exit 0
fi
printf '%s|' "$@"
PROGRAM
chmod +x "$work/cases"
# selects DESCRIPTION WANTED [LEAVE-OUT] -- CASES...: what run-test.sh has the program run.
selects() {
  local description=$1 want=$2 leave= got
  shift 2
  if [ "$1" != -- ]; then leave=$1; shift; fi
  shift
  got=$(SONAVEX_TEST_LEAVE_OUT=$leave sh "$source_dir/cmake/run-test.sh" "$work/cases" "$@" 2>&1) || true
  if [ "$got" != "$want" ]; then
    echo "FAIL: $description: ran \"$got\", expected \"$want\""
    failures=$((failures + 1))
  fi
}
selects "named exactly" "plain|rows:OGG first, a|" -- plain "rows:OGG first, a"
selects "rows by the beginning of their names" "rows:MP3 first, a|rows:MP3 second, b|more:M4A, c|" -- "rows:MP3 *" more
selects "all but what other entries run" "initTestCase|rows:OGG first, a|" "rows:MP3 *|more|plain" --
selects "a beginning no case has" "no case of $work/cases is named by this entry" -- "rows:WMA*"

if [ "$failures" -gt 0 ]; then
  echo "0 passed, $failures failed"
  exit 1
fi
echo "1 passed, 0 failed"
