#!/usr/bin/env bash
# Fails when a file below src/hosts includes a Qt header, or when a protocol or
# format folder reaches into the dialog layer beyond the message-box hook.
set -u
src=$1
status=0
qt=$(grep -rnE '#include\s*[<"](Q[A-Za-z]+|Qt[A-Za-z]*/)' "$src" --include='*.h' --include='*.cpp' | grep -v "^$src/hosts/" || true)
if [ -n "$qt" ]; then
  echo "Qt headers below hosts/:"; echo "$qt"; status=1
fi
for dir in discovery command export media; do
  [ -d "$src/$dir" ] || continue
  ui=$(grep -rn '#include "platform/ui/' "$src/$dir" | grep -v 'platform/ui/MessageHook.h' || true)
  if [ -n "$ui" ]; then
    echo "$dir reaches into platform/ui:"; echo "$ui"; status=1
  fi
done
for dir in platform discovery command export media app settings upgrade attendance records video; do
  [ -d "$src/$dir" ] || continue
  up=$(grep -rn '#include "hosts/' "$src/$dir" || true)
  if [ -n "$up" ]; then
    echo "$dir includes a host:"; echo "$up"; status=1
  fi
done
[ $status -eq 0 ] && echo "layers ok"
exit $status
