#!/usr/bin/env bash
# The demo lab where no namespaces can be made: its devices move to loopback
# with their host part kept, are found by the search and answer commands there.
set -euo pipefail
src=$1 bin=$2
out=$(mktemp) log=$(mktemp) config=$(mktemp -d)
trap 'rm -rf "$out" "$log" "$config"' EXIT
# the user's settings file stays out of it
export XDG_CONFIG_HOME=$config
# with-lab appends the options that point the search at the simulator: "$@" of the inner shell
WITH_LAB_LOOPBACK=1 DEVSIM="$bin/devsim" LAB_TIMEOUT=60 "$src/tools/lab/with-lab" "$src/tools/lab/demo-lab.json" -- \
  sh -c 'log=$1; shift; "$0" search --json --log-file "$log" "$@" && "$0" query 127.0.2.11 80 getnetparam --log-file "$log"' \
  "$bin/devmgr" "$log" >"$out"
python3 - "$out" <<'PY'
import json, sys
lines = open(sys.argv[1]).read().splitlines()
rows = json.loads(lines[0])
assert sorted(r[9] for r in rows) == ["127.0.2.11", "127.0.2.12", "127.0.2.13", "127.0.2.20"], rows
reply = json.loads(lines[1])
assert reply["ipaddress"] == "127.0.2.11" and reply["MasterIp"] == "192.0.2.100", reply
print("found", len(rows), "devices; the camera answers on", reply["ipaddress"])
PY
