#!/usr/bin/env bash
# devmgr search with its default endpoints (255.255.255.255 and 239.255.255.250)
# finds a broadcast device and an HDS device living on hosts of their own.
set -euo pipefail
src=$1 bin=$2
if ! "$src/tools/lab/lab" check; then
  echo "skipped: network namespaces cannot be made here"
  exit 77
fi
out=$(mktemp) log=$(mktemp) config=$(mktemp -d)
trap 'rm -rf "$out" "$log" "$config"' EXIT
# the user's settings file stays out of it
export XDG_CONFIG_HOME=$config
DEVSIM="$bin/devsim" LAB_TIMEOUT=60 "$src/tools/lab/lab" run "$src/tests/lab/lab-test.json" -- \
  "$bin/devmgr" search --json --log-file "$log" >"$out"
python3 - "$out" <<'PY'
import json, sys
rows = json.load(open(sys.argv[1]))
by_mac = {r[12]: r for r in rows}
assert len(rows) == 2, rows
b = by_mac["02AA00000031"]
assert b[9] == "192.0.2.31" and b[3] == "31" and b[16] == "3.1.2-3.9.8761", b
h = by_mac["02AA00000032"]
assert h[9] == "192.0.2.32" and h[16] == "V5.2" and h[17] == "0", h
print("found", ", ".join(sorted(by_mac)))
PY
