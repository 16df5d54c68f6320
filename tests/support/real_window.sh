#!/usr/bin/env bash
# real_window.sh COMMAND...: runs the command on a virtual display of its own, the size of the
# shared one, and closes the display after it. Xvfb takes the first free display number itself
# and tells it once it is ready, so that tests started at the same moment never take the same one.
set -euo pipefail
told=$(mktemp)
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$told" >/dev/null 2>&1 &
server=$!
trap 'kill "$server" 2>/dev/null || true; wait "$server" 2>/dev/null || true; rm -f "$told"' EXIT
# The number comes with its newline when the display takes connections (20 s at most).
for _ in $(seq 200); do
  [[ $(wc -l < "$told") -ge 1 ]] && break
  kill -0 "$server" 2>/dev/null || { echo "real_window.sh: Xvfb did not start" >&2; exit 1; }
  sleep 0.1
done
number=$(head -n 1 "$told")
[[ -n $number ]] || { echo "real_window.sh: no display from Xvfb in 20 s" >&2; exit 1; }
DISPLAY=:$number "$@"
