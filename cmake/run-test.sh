#!/bin/sh
# Runs one test program. A run that passed but skipped some of its cases (no sound server, no
# display …) reports itself skipped with 77; a failure stays a failure whatever else it printed.
# SONAVEX_TEST_LEAVE_OUT: cases ("function", "function:data tag" or the beginning of one followed by
# "*", "|" apart) that other entries run; this one then runs every case of the program but those.
log=$(mktemp) || exit 1
# cmake/on-display.sh makes this file when the virtual display it was to run on never came up.
SONAVEX_TEST_NO_DISPLAY=$log.no-display
export SONAVEX_TEST_NO_DISPLAY
# Whether case $1 ("function" or "function:data tag") is named in file $2, one a line: a function
# stands for all its rows, and a line ending in "*" for every case that begins with the rest.
named_in() {
  while IFS= read -r named; do
    case $named in
    *"*") case $1 in "${named%"*"}"*) return 0 ;; esac ;;
    *) if [ "$1" = "$named" ] || [ "${1%%:*}" = "$named" ]; then return 0; fi ;;
    esac
  done <"$2"
  return 1
}
# The cases of program $1 that file $2 names ("named") or does not ("others"), one a line.
cases_of() {
  "$1" -datatags >"$log" 2>/dev/null || return 1
  while read -r class function tag; do
    [ -n "$function" ] || continue
    case_name=$function${tag:+:$tag}
    if named_in "$case_name" "$2"; then
      [ "$3" = others ] || printf '%s\n' "$case_name"
    else
      [ "$3" = named ] || printf '%s\n' "$case_name"
    fi
  done <"$log"
}
# A program with the cases it is to run: those that other entries leave to it, or those its
# own entry names where a name ends in "*".
which=
if [ -n "${SONAVEX_TEST_LEAVE_OUT:-}" ] && [ "$#" -eq 1 ]; then
  which=others
  names=$(mktemp) || exit 1
  printf '%s\n' "$SONAVEX_TEST_LEAVE_OUT" | tr '|' '\n' >"$names"
elif [ "$#" -gt 1 ]; then
  for case_name in "$@"; do
    case $case_name in *"*") which=named ;; esac
  done
  if [ -n "$which" ]; then
    names=$(mktemp) || exit 1
    program=$1
    shift
    printf '%s\n' "$@" >"$names"
    set -- "$program"
  fi
fi
if [ -n "$which" ]; then
  program=$1
  cases=$(mktemp) || exit 1
  if ! cases_of "$program" "$names" "$which" >"$cases"; then
    cat "$log"
    echo "could not list the cases of $program" >&2
    rm -f "$log" "$cases" "$names"
    exit 1
  fi
  set --
  while IFS= read -r case_name; do
    set -- "$@" "$case_name"
  done <"$cases"
  rm -f "$cases" "$names"
  if [ "$#" -eq 0 ]; then
    if [ "$which" = others ]; then
      echo "every case of $program runs in another entry"
      rm -f "$log"
      exit 0
    fi
    echo "no case of $program is named by this entry"
    rm -f "$log"
    exit 1
  fi
  set -- "$program" "$@"
fi
# SONAVEX_TEST_PRIVATE_NETWORK=1: the test uses the capture channel's fixed ports. Where the
# system lets us, it then runs in network and process namespaces of its own: the ports are its
# alone whatever else holds them on the machine, and every process it starts (capture servers,
# sound servers, displays) is killed when it ends, even when it crashed. Its first process, a
# shell, reaps what the test leaves behind; SONAVEX_PRIVATE_NETWORK tells the test where it is.
if [ "${SONAVEX_TEST_PRIVATE_NETWORK:-}" = 1 ]; then
  namespaces="--net --pid --fork --kill-child --mount-proc"
  as_user=""
  if [ "$(id -u)" -ne 0 ]; then
    # Another user makes them in a user namespace of its own, and is itself again inside.
    namespaces="--map-root-user $namespaces"
    as_user="unshare --map-user=$(id -u) --map-group=$(id -g) --"
  fi
  # Not on every user's path.
  ip=$(PATH=$PATH:/usr/sbin:/sbin command -v ip)
  # shellcheck disable=SC2086
  if [ -n "$ip" ] && unshare $namespaces "$ip" link set lo up >/dev/null 2>&1; then
    # shellcheck disable=SC2086
    set -- unshare $namespaces sh -c \
      '"$0" link set lo up || exit 1; export SONAVEX_PRIVATE_NETWORK=1; '"$as_user"' "$@"; exit $?' "$ip" "$@"
  else
    echo "no private network namespace here: the test shares the machine's ports"
  fi
fi
if [ "${SONAVEX_TEST_LIVE_OUTPUT:-}" = 1 ]; then
  # The output as it comes, for a caller that times each case by its lines. The file is
  # followed rather than piped: a server the test leaves running may hold a pipe open.
  "$@" >"$log" 2>&1 &
  pid=$!
  perl -MTime::HiRes=sleep -e '
    my ($pid, $file) = @ARGV;
    open my $in, "<", $file or exit 1;
    $| = 1;
    my $rest = "";
    while (1) {
      # Read to the end only after looking: what the program wrote before it ended is shown.
      my $ended = !(open(my $stat, "<", "/proc/$pid/stat") && <$stat> !~ /^\d+ \(.*\) [ZX] /);
      local $/;
      my $more = <$in>;
      $rest .= $more if defined $more;
      print $1 while $rest =~ s/\A([^\n]*\n)//;
      last if $ended;
      seek $in, 0, 1;
      sleep 0.1;
    }
    print "$rest\n" if length $rest;' "$pid" "$log"
  wait "$pid"
  rc=$?
else
  "$@" >"$log" 2>&1
  rc=$?
  cat "$log"
fi
if [ "$rc" -eq 0 ] && grep -q '^SKIP   : ' "$log"; then
  rc=77
fi
if [ -e "$SONAVEX_TEST_NO_DISPLAY" ]; then
  rc=77
fi
rm -f "$log" "$SONAVEX_TEST_NO_DISPLAY"
exit "$rc"
