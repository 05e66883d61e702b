#!/bin/sh
# Runs a test program on the X display xvfb-run gave it, or reports it skipped where that display
# is not there: when every server it tried failed to start, xvfb-run runs the program all the same
# (and then ends with a failure of its own, so the skip is also told to run-test.sh by a file).
number=${DISPLAY#*:}
number=${number%%.*}
if ! perl -MSocket -e '
    socket(my $s, PF_UNIX, SOCK_STREAM, 0) or exit 1;
    connect($s, pack_sockaddr_un("/tmp/.X11-unix/X$ARGV[0]")) or exit 1;' "$number"; then
  echo "SKIP   : $1: no X server could start on display ${DISPLAY:-(none)}"
  [ -n "${SONAVEX_TEST_NO_DISPLAY:-}" ] && : >"$SONAVEX_TEST_NO_DISPLAY"
  exit 0
fi
exec "$@"
