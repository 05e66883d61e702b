#!/usr/bin/env bash
# scripts/check-link-graph.py on two small archives, a and b: what each case declares, which
# symbols each one uses, and what the check must answer.
set -euo pipefail
source_dir=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

# archive NAME [CALLED]: lib NAME.a defines NAME_fn, which calls CALLED_fn when given.
archive() {
  if [ -n "${2:-}" ]; then
    printf 'int %s_fn(void);\nint %s_fn(void) { return %s_fn(); }\n' "$2" "$1" "$2" >"$1.c"
  else
    printf 'int %s_fn(void) { return 1; }\n' "$1" >"$1.c"
  fi
  cc -c "$1.c" -o "$1.o"
  rm -f "lib$1.a"
  ar rcs "lib$1.a" "$1.o"
}

failures=0
# case NAME "A-CALLS B-CALLS" "A-FOLDER A-LINKS" "B-FOLDER B-LINKS" STATUS TEXT
check() {
  local name=$1 calls=$2 a=$3 b=$4 want_status=$5 want_text=$6
  read -r a_calls b_calls <<<"$calls"
  archive a "${a_calls#-}"
  archive b "${b_calls#-}"
  read -r a_folder a_links <<<"$a"
  read -r b_folder b_links <<<"$b"
  printf 'a\t%s\t%s\t%s\nb\t%s\t%s\t%s\n' "$a_folder" "$work/liba.a" "${a_links#-}" \
    "$b_folder" "$work/libb.a" "${b_links#-}" >graph.txt
  [ "$name" = missing ] && rm libb.a
  local status=0
  local out
  out=$(python3 "$source_dir/scripts/check-link-graph.py" graph.txt) || status=$?
  if [ "$status" != "$want_status" ] || ! grep -qF -- "$want_text" <<<"$out"; then
    echo "FAIL $name: status $status, wanted $want_status with \"$want_text\"; output:"
    echo "$out"
    failures=$((failures + 1))
  else
    echo "PASS $name"
  fi
}

check clean            "b -"  "0 b" "0 -"  0 "2 libraries, no cycle"
check hidden-back-link "b a"  "0 b" "0 -"  1 "use each other's symbols in a cycle"
check undeclared-use   "b -"  "0 -" "0 -"  1 "a uses b_fn of b without linking it"
check declared-cycle   "b -"  "0 b" "0 a"  1 "declared links form a cycle: a -> b -> a"
check later-folder     "b -"  "0 b" "1 -"  1 "a links b, whose folder is listed after its own"
check missing          "b -"  "0 b" "0 -"  77 "not built: $work/libb.a"

[ "$failures" = 0 ]
