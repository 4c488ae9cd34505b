#!/usr/bin/env bash
# A subnet behind a router: the default search finds only the device beside the
# tool; a sweep of the routed subnet finds its devices too (unicast crosses the
# router, broadcast and multicast do not). Skipped (exit 77) where namespaces
# cannot be made.
set -euo pipefail
src=$1 bin=$2
if ! "$src/tools/lab/lab" check; then
  echo "skipped: network namespaces cannot be made here"
  exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# the user's settings file stays out of it
export XDG_CONFIG_HOME=$work/config
DEVSIM="$bin/devsim" LAB_TIMEOUT=60 "$src/tools/lab/lab" run "$src/tools/lab/routed-lab.json" -- \
  sh -c '"$0" search --json --log-file "$1/log" >"$1/plain" &&
         "$0" search --json --log-file "$1/log" --scan 198.51.100.0/24 >"$1/swept"' "$bin/devmgr" "$work"
python3 - "$work/plain" "$work/swept" <<'PY'
import json, sys
plain = {r[12]: r for r in json.load(open(sys.argv[1]))}
swept = {r[12]: r for r in json.load(open(sys.argv[2]))}
assert sorted(plain) == ["02AA00000041"], plain
assert sorted(swept) == ["02AA00000041", "02AA00000042", "02AA00000043"], swept
assert swept["02AA00000042"][9] == "198.51.100.42" and swept["02AA00000042"][3] == "42", swept
assert swept["02AA00000043"][16] == "V5.2", swept
print("without --scan:", ", ".join(sorted(plain)), "| with --scan 198.51.100.0/24:", ", ".join(sorted(swept)))
PY
