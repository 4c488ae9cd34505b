#!/usr/bin/env bash
# The bash completion the package installs, against the built devmgr: commands,
# each command's own options, the common ones, and files.
#
#   completion-test.sh DEVMGR COMPLETION
set -euo pipefail
devmgr=$1
source "$2"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
touch "$work/package_A" "$work/people.xls"

fail=0
# complete WORD... : what TAB offers after the words, the last being the one typed
complete_words() {
  COMP_WORDS=("$devmgr" "$@")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMPREPLY=()
  _devmgr
  printf '%s\n' "${COMPREPLY[@]}" | sort | tr '\n' ' '
}
expect() {
  local want=$1; shift
  local got
  got=$(complete_words "$@")
  if [ "$got" != "$want" ]; then
    echo "devmgr $* <TAB>: expected '$want', got '$got'" >&2
    fail=1
  fi
}
expect "search send " se
expect "help " hel
expect "--json --json=objects " search --js
expect "--kind " export 127.0.0.1 60005 out --ki
expect "--mac " records --ma
expect "--personnel " records 127.0.0.1 60005 --pe
expect "--log-file " query --log
expect "--timeout-scale --timing-scale " --ti
expect "search " help sea
expect "$work/package_A " upgrade --app "$work/pack"
expect "$work/people.xls " --log-file "$work/peo"
exit $fail
