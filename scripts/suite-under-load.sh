#!/usr/bin/env bash
# Whether the suite holds on a busy machine: a fresh clone is built, then its whole suite runs
# several times in a row while a second clone builds again and again without the compiler
# cache, nice'd, on every core. Prints each run's status, time, failed tests and slowest cases
# (a QtTest data row or function, or a whole program that has none); the runs' logs, each line
# with the time it came, stay in OUTDIR.
# Usage: bash scripts/suite-under-load.sh [--runs N] OUTDIR [COMMIT]   (default: 3 runs, HEAD)
set -uo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
runs=3
if [ "${1:-}" = --runs ]; then
  runs=$2
  shift 2
fi
out=${1:?usage: suite-under-load.sh [--runs N] OUTDIR [COMMIT]}
rev=$(git -C "$repo" rev-parse "${2:-HEAD}") || exit 2
mkdir -p "$out"
out=$(cd "$out" && pwd)
cores=$(nproc)
work=$(mktemp -d "${TMPDIR:-/tmp}/sonavex-under-load.XXXXXX")
loader=
cleanup() {
  [ -n "$loader" ] && kill -- -"$loader" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
trap "exit 143" TERM INT

for tree in fresh load; do
  git clone --quiet --no-hardlinks "$repo" "$work/$tree/src"
  git -C "$work/$tree/src" checkout --quiet "$rev"
  # CI keeps a copy of shared/ beside the clone; tests may read it.
  [ -d "$repo/../shared" ] && ln -s "$repo/../shared" "$work/$tree/shared"
  cmake -S "$work/$tree/src" -B "$work/$tree/src/build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DSONAVEX_BUILD_TESTS=ON >"$out/configure-$tree.log" 2>&1 || { echo "configure failed"; exit 1; }
done
start=$SECONDS
ninja -C "$work/fresh/src/build" >"$out/build.log" 2>&1 || { echo "build failed: $out/build.log"; exit 1; }
echo "build: $((SECONDS - start)) s"

# The load: a process group of its own, so that it goes whole at the end.
setsid bash -c 'while :; do
    ninja -C "$1" -t clean >/dev/null 2>&1
    CCACHE_DISABLE=1 nice -n 19 ninja -C "$1" -j"$2" >/dev/null 2>&1
  done' load "$work/load/src/build" "$cores" &
loader=$!

# Each line of the verbose log with the time it came, so that a case's time is the gap since
# its program's previous line.
stamp() { perl -MTime::HiRes=time -ne 'BEGIN { $| = 1 } printf "%.3f %s", time, $_'; }
slowest_cases() {
  perl -ne '
    if (/^(\d+\.\d+) (\d+): (.*)$/) {
      my ($t, $n, $line) = ($1, $2, $3);
      $since{$n} //= $t;
      if ($line =~ /^(?:PASS|FAIL!|XFAIL|XPASS|SKIP|BPASS|BFAIL|BXPASS|BXFAIL)\s*:\s*(\S+::[^(]*\(.*?\))/) {
        push @cases, [$t - $since{$n}, $1];
        $since{$n} = $t;
        $hasCases{$n} = 1;
      }
    } elsif (/Test +#(\d+): (\S+) .* ([0-9.]+) sec$/) {
      $program{$1} = [$3, "$2 (whole program)"];
    }
    END {
      push @cases, map { $program{$_} } grep { !$hasCases{$_} } keys %program;
      printf "  %8.1f s  %s\n", @$_ for grep { defined } (sort { $b->[0] <=> $a->[0] } @cases)[0 .. 9];
    }' "$1"
}

status=0
for i in $(seq 1 "$runs"); do
  start=$SECONDS
  (cd "$work/fresh/src/build" && SONAVEX_TEST_LIVE_OUTPUT=1 ctest -V --output-on-failure --parallel "$cores" --timeout 600) 2>&1 |
    stamp >"$out/run$i.log"
  rc=${PIPESTATUS[0]}
  [ "$rc" -eq 0 ] || status=1
  echo "run $i: status $rc in $((SECONDS - start)) s, load $(cut -d' ' -f1-3 /proc/loadavg)"
  grep -E 'tests passed|\*\*\*(Failed|Timeout|Exception)|Not Run' "$out/run$i.log" | tail -8
  echo "slowest cases:"
  slowest_cases "$out/run$i.log"
done
exit "$status"
