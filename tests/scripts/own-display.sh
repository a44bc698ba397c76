#!/usr/bin/env bash
# Runs a command on a virtual X display of its own: an X server started for it (on a display
# number the server picks itself, so that tests started together never share one) and stopped
# after it. The tests that open windows run so, side by side, without taking each other's focus.
#
#   own-display.sh COMMAND [ARGUMENTS...]
set -uo pipefail
fifo=$(mktemp -u)
mkfifo "$fifo"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$fifo" >/dev/null 2>&1 &
server=$!
number=""
read -r -t 30 number <"$fifo"
rm -f "$fifo"
if [[ -z "$number" ]]; then
  echo "own-display: the X server did not start" >&2
  kill "$server" 2>/dev/null
  exit 1
fi
stop_server() {
  kill "$server" 2>/dev/null
  wait "$server" 2>/dev/null
}
trap stop_server EXIT
trap 'exit 143' TERM INT
export DISPLAY=":$number"
"$@"
