#!/usr/bin/env bash
# Installs the Debian package the way a user does and proves it: the program
# answers, runs as an unprivileged user against the namespace lab with its
# files in that user's folders (and an installed program writes nothing
# beside itself even as root), the manual page and the menu entry are found,
# and removing it leaves nothing of it in /usr. Everything this test installed
# is removed when it ends, whatever happens.
#
#   installed-package-test.sh DEB DEVSIM
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
deb=$1
devsim=$(realpath "$2")
version=$(dpkg-deb -f "$deb" Version)

fail() { echo "installed-package-test: $*" >&2; exit 1; }

[ "$(id -u)" -eq 0 ] || fail "needs root (apt-get install)"
if dpkg-query -W -f='${Status}' devmgr 2>/dev/null | grep -q "install ok installed"; then
  fail "a devmgr package is installed already; this test would replace it (apt-get remove devmgr first)"
fi
[ -z "$(find /usr -name '*devmgr*' -print -quit)" ] || fail "/usr holds devmgr files of another origin: $(find /usr -name '*devmgr*' | head -3)"

work=$(mktemp -d /tmp/devmgr-package-XXXXXX)
chmod 755 "$work"
installed_before="$work/installed-before"
dpkg-query -W -f='${Package}:${Architecture}\n' | sort >"$installed_before"

cleanup() {
  set +e
  if dpkg-query -W -f='${Status}' devmgr 2>/dev/null | grep -q "install ok"; then
    apt-get remove -y -qq devmgr >/dev/null 2>&1
  fi
  # what apt pulled in for the package, and nothing else
  local added
  added=$(comm -13 "$installed_before" <(dpkg-query -W -f='${Package}:${Architecture}\n' | sort))
  [ -n "$added" ] && apt-get purge -y -qq $added >/dev/null 2>&1
  rm -rf "$work"
}
trap cleanup EXIT

# the window's Chinese texts need a font that has them
dpkg-deb -f "$deb" Depends | grep -q 'fonts-wqy-microhei' || fail "the package does not depend on a font with Chinese glyphs"

cp "$deb" "$work/"
chmod 644 "$work/$(basename "$deb")"
echo "== apt-get install ./$(basename "$deb")"
# a minimal image may exclude manual pages and documents from every package
DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
  -o DPkg::Options::=--path-include=/usr/share/man/man1/devmgr.1.gz \
  -o DPkg::Options::=--path-include='/usr/share/doc/devmgr/*' \
  "$work/$(basename "$deb")" >"$work/apt.log" 2>&1 || { cat "$work/apt.log"; fail "apt-get install failed"; }
dpkg -L devmgr >"$work/files"

echo "== devmgr --version"
[ "$(command -v devmgr)" = /usr/bin/devmgr ] || fail "devmgr is not /usr/bin/devmgr: $(command -v devmgr)"
answer=$(devmgr --version)
expected="^devmgr ${version//./\\.}( \\(git [0-9a-f]{12}(-dirty)?\\))?\$"
[[ "$answer" =~ $expected ]] || fail "devmgr --version printed '$answer'"
echo "$answer"

echo "== the window and the decoder, started and loaded on demand"
[ -x /usr/lib/devmgr/devmgr-window ] || fail "no /usr/lib/devmgr/devmgr-window"
[ -f /usr/lib/devmgr/modules/devmgr-decoder.so ] || fail "no /usr/lib/devmgr/modules/devmgr-decoder.so"
# devmgr without a command starts the window program, which finds no display here
answer=$(cd "$work" && env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM devmgr 2>&1) && fail "devmgr without a display succeeded"
[[ "$answer" == *"no display"* ]] || fail "devmgr without a command did not start its window: $answer"
# the decoder is there: a refused stream is its reason, not a missing module
answer=$(cd "$work" && devmgr snapshot 127.0.0.1 "$work/none.png" --stream-url 'rtsp://{ip}:1/ch{channel}' --log-file "$work/snapshot.log" 2>&1) \
  && fail "a snapshot of nothing succeeded"
[[ "$answer" == *"connection refused"* ]] || fail "devmgr snapshot found no decoder: $answer"
echo "window and decoder found"

echo "== bash completion"
completion=/usr/share/bash-completion/completions/devmgr
[ -f "$completion" ] || fail "no $completion"
words=$(bash -c 'source "$0"; COMP_WORDS=(devmgr se); COMP_CWORD=1; _devmgr; echo "${COMPREPLY[*]}"' "$completion")
[[ "$words" == *search* && "$words" == *send* ]] || fail "completion of 'devmgr se' gave '$words'"
echo "devmgr se<TAB>: $words"

echo "== man -w devmgr"
page=$(man -w devmgr) || fail "man -w devmgr finds no page"
[ "$page" = /usr/share/man/man1/devmgr.1.gz ] || fail "man -w devmgr found $page"
echo "$page"

echo "== desktop entry and icons"
entry=/usr/share/applications/devmgr.desktop
messages=$(desktop-file-validate "$entry" 2>&1) || true
[ -z "$messages" ] || fail "desktop-file-validate $entry: $messages"
[ -s /usr/share/icons/hicolor/scalable/apps/devmgr.svg ] || fail "no scalable icon"
file -b /usr/share/icons/hicolor/48x48/apps/devmgr.png 2>/dev/null | grep -q "PNG image data, 48 x 48" \
  || python3 - /usr/share/icons/hicolor/48x48/apps/devmgr.png <<'PY' || fail "no 48x48 PNG icon"
import struct, sys
head = open(sys.argv[1], "rb").read(24)
assert head[:8] == b"\x89PNG\r\n\x1a\n" and struct.unpack(">II", head[16:24]) == (48, 48), head
PY
[ -s /usr/share/doc/devmgr/automation-protocol.md ] || fail "no automation protocol document"
# the menu starts the program with this command line
exec_line=$(sed -n 's/^Exec=//p' "$entry")
echo "menu: $exec_line"

echo "== as nobody, and as root, in the namespace lab"
if ! "$root/tools/lab/lab" check; then
  echo "skipped the lab part: network namespaces cannot be made here"
else
  user_home="$work/nobody"
  mkdir -p "$user_home/cwd" "$user_home/menu-cwd" "$user_home/out"
  chown -R nobody:nogroup "$user_home"
  mkdir -p "$work/root/cwd" "$work/root/out"
  usr_before="$work/usr-before"
  find /usr/bin | sort >"$usr_before"
  cat >"$work/inside.sh" <<EOF
set -eu
as_nobody() {
  runuser -u nobody -- env -i PATH=/usr/bin:/bin HOME="$user_home" LANG=C.UTF-8 \
    XDG_DATA_HOME="$user_home/data" XDG_STATE_HOME="$user_home/state" "\$@"
}
# from a terminal: the log in the current directory
as_nobody sh -c 'cd "$user_home/cwd" && exec devmgr search --json' >"$work/search.json"
as_nobody sh -c 'cd "$user_home/cwd" && exec devmgr records 192.0.2.12 60005 --mac 00A1B2C3D4E6 --out "$user_home/out/records"' >"$work/records.txt"
# as the menu starts it: the log in the state folder
as_nobody sh -c 'cd "$user_home/menu-cwd" && exec $exec_line search' >/dev/null
# root may write to /usr/bin, yet an installed program keeps its files with the user
(cd "$work/root/cwd" && env HOME="$work/root" XDG_DATA_HOME="$work/root/data" \
  devmgr records 192.0.2.12 60005 --mac 00A1B2C3D4E6 --personnel --out "$work/root/out/persons") >/dev/null
EOF
  DEVSIM="$devsim" LAB_TIMEOUT=90 "$root/tools/lab/lab" run "$root/tools/lab/demo-lab.json" -- bash "$work/inside.sh" \
    || fail "the installed devmgr failed in the lab"

  python3 - "$work/search.json" "$root/tools/lab/demo-lab.json" <<'PY'
import json, sys
rows = json.load(open(sys.argv[1]))
lab = json.load(open(sys.argv[2]))
found = sorted(r[12].upper() for r in rows)
expected = sorted(d["record"]["mac"].upper() for d in lab["devices"])
assert found == expected, (found, expected)
print("nobody's search found", ", ".join(found))
PY
  data="$user_home/data/devmgr"
  for f in "$data/Timer.ini" "$data/00A1B2C3D4E6/attendinfo" "$data/00A1B2C3D4E6/userinfo"; do
    [ -s "$f" ] || fail "the records download wrote no $f"
    [ "$(stat -c %U "$f")" = nobody ] || fail "$f is not nobody's"
  done
  written=$(head -1 "$work/records.txt")
  [[ "$written" == "$user_home/out/records_"*.xls ]] && [ -s "$written" ] || fail "records printed '$written'"
  [ -z "$(ls -A "$user_home/cwd")" ] || fail "a run from a terminal wrote into its current directory: $(ls -A "$user_home/cwd")"
  [ -f "$user_home/state/devmgr/Log.txt" ] || fail "the runs left no log in \$XDG_STATE_HOME/devmgr"
  [ -z "$(ls -A "$user_home/menu-cwd")" ] || fail "a run as the menu starts it wrote into its current directory: $(ls -A "$user_home/menu-cwd")"
  [ -s "$work/root/data/devmgr/00A1B2C3D4E6/userinfo" ] || fail "root's run kept no personnel file in its \$XDG_DATA_HOME"
  find /usr/bin | sort | diff "$usr_before" - || fail "running the installed devmgr changed /usr/bin"
  echo "nobody's files: $(cd "$user_home" && find data state cwd -type f | sort | tr '\n' ' ')"
fi

echo "== apt-get remove devmgr"
DEBIAN_FRONTEND=noninteractive apt-get remove -y -qq devmgr >"$work/apt.log" 2>&1 || { cat "$work/apt.log"; fail "apt-get remove failed"; }
left=$(while read -r f; do [ -e "$f" ] && [ ! -d "$f" ] && echo "$f"; done <"$work/files"; find /usr -name '*devmgr*')
[ -z "$left" ] || fail "left in /usr after apt-get remove: $left"
echo "nothing of devmgr left in /usr"
