#!/usr/bin/env bash
# Measures what CI pays for this repository: a fresh clone, .ci/run on two cores, no
# compiler cache. Prints the configure, build and test times, the ten slowest compile steps
# and the ten slowest tests.
# --cache: with the compiler cache instead (a warm cache gives what a second clone pays), and
# ccache's statistics of that build.
# --cores N: on the first N cores instead of two.
# --cpus LIST: on the listed cores (taskset's form, e.g. 4,5), so that two commits can be
# measured side by side under the same load.
# Usage: bash scripts/ci-budget.sh [--cache] [--cores N | --cpus LIST] [COMMIT]   (default: HEAD of this checkout)
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
cache=0
cores=0,1
while [ $# -gt 0 ]; do
  case $1 in
    --cache) cache=1; shift ;;
    --cores) cores=0-$(($2 - 1)); shift 2 ;;
    --cpus) cores=$2; shift 2 ;;
    *) break ;;
  esac
done
rev=${1:-HEAD}
work=$(mktemp -d "${TMPDIR:-/tmp}/sonavex-ci-budget.XXXXXX")
trap 'rm -rf "$work"' EXIT

git clone --quiet --no-hardlinks "$repo" "$work/src"
git -C "$work/src" checkout --quiet "$(git -C "$repo" rev-parse "$rev")"
# CI keeps a copy of shared/ beside the clone; tests may read it.
[ -d "$repo/../shared" ] && ln -s "$repo/../shared" "$work/shared"

start=$SECONDS
status=0
if [ "$cache" -eq 1 ]; then
  ccache -z >/dev/null
  cache_env=()
  cache_word=on
else
  cache_env=(CCACHE_DISABLE=1)
  cache_word=off
fi
env "${cache_env[@]}" SONAVEX_TIMES="$work/times" CI=true \
  taskset -c "$cores" bash "$work/src/.ci/run" >"$work/log" 2>&1 </dev/null || status=$?
total=$((SECONDS - start))
# Kept past the clone's removal: a failed run's log is what explains it.
log=${TMPDIR:-/tmp}/sonavex-ci-budget-$(git -C "$work/src" rev-parse --short HEAD).log
cp "$work/log" "$log"
# The reports below stop reading early; that is not a failure of the run.
set +o pipefail

echo "cores: $(taskset -c "$cores" nproc), compiler cache: $cache_word, commit: $(git -C "$work/src" rev-parse --short HEAD)"
while read -r name secs; do
  printf '%-10s %4d min %02d s\n' "$name" $((secs / 60)) $((secs % 60))
done <"$work/times"
printf '%-10s %4d min %02d s\n' total $((total / 60)) $((total % 60))
echo "slowest compile steps:"
awk -F'\t' 'NR > 1 && $4 ~ /\.o$/ { printf "%d %s\n", $2 - $1, $4 }' "$work/src/build/.ninja_log" |
  sort -rn | head -10 | awk '{ printf "  %8.1f s  %s\n", $1 / 1000, $2 }'
echo "slowest tests:"
grep -E '^ *[0-9]+/[0-9]+ Test +#' "$work/log" |
  sed -E 's/.*Test +#[0-9]+: ([^ ]+) .* ([0-9.]+) sec$/\2 \1/' | sort -rn | head -10 |
  awk '{ printf "  %8.1f s  %s\n", $1, $2 }'
tail -3 "$work/log"
if [ "$cache" -eq 1 ]; then
  ccache -s
fi
if [ "$status" -ne 0 ]; then
  echo ".ci/run failed with status $status (whole log: $log); its end follows" >&2
  grep -E '^ *[0-9]+ - .*\((Failed|Timeout|SEGFAULT|Subprocess aborted|Not Run)\)' "$log" >&2 || true
  tail -50 "$log" >&2
fi
exit "$status"
