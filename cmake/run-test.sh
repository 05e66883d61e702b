#!/bin/sh
# Runs one test program. A run that passed but skipped some of its cases (no sound server, no
# display …) reports itself skipped with 77; a failure stays a failure whatever else it printed.
log=$(mktemp) || exit 1
"$@" >"$log" 2>&1
rc=$?
cat "$log"
if [ "$rc" -eq 0 ] && grep -q '^SKIP   : ' "$log"; then
  rc=77
fi
rm -f "$log"
exit "$rc"
