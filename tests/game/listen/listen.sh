#!/usr/bin/env bash
# The listening walk: the game, driven by listen.walk at its own speed, is recorded through
# openal-soft's WAV writer (a configuration file of this run names it, with the output limiter
# off and 32-bit float samples, so that nothing clamps or hides what the mix does), and
# listen.py tells the recording's sounds apart and checks them. The writer records in real time:
# the recording is held to 75 s.
#
#   listen.sh AUTOPLAY ROOT
set -euo pipefail
autoplay=$1 root=$2
max_seconds=75

# The run's folder stays when something fails, with the recording and the walk's log.
out=$(mktemp -d)
keep_on_failure() {
  local status=$?
  if [[ $status -eq 0 ]]; then rm -rf "$out"; else echo "listen: the run is in $out" >&2; fi
}
trap keep_on_failure EXIT
cat >"$out/alsoft.conf" <<CONF
[general]
drivers = wave
channels = stereo
sample-type = float32
frequency = 44100
output-limiter = false
dither = false
[wave]
file = $out/game.wav
CONF

if ! ALSOFT_CONF="$out/alsoft.conf" ALSOFT_DRIVERS=wave \
    "$autoplay" --root "$root" "$root/tests/game/listen/listen.walk" >"$out/walk.log" 2>&1; then
  cat "$out/walk.log" >&2
  echo "listen: the walk failed" >&2
  exit 1
fi
grep -E '^Walk ' "$out/walk.log" || true
/usr/bin/python3 "$root/tests/game/listen/listen.py" --max-seconds "$max_seconds" "$out/game.wav" \
  "$root/assets"
