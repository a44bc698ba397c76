#!/usr/bin/env bash
# The real program driven through the X server as a person would: xdotool finds its window and
# gives it the input focus, clicks the main menu's credits button at its centre, types the
# developer code and takes a screenshot with Control+Shift+S. Every wait is on a line of the
# game's log or on the window; nothing waits by the clock.
#
#   os-input.sh AUTOPLAY PROGRAM ROOT PROFILE_WALK
set -euo pipefail
autoplay=$1 program=$2 root=$3 walk=$4
source "$(dirname "${BASH_SOURCE[0]}")/game-run.sh" os-input
start_game "$autoplay" "$program" "$root" "$walk"

wait_log "Scene entered: GMainMenuScene"
kill -0 "$game" 2>/dev/null || fail "the game has ended"

window=$(game_window) || fail "xdotool found no window of the game"
xdotool windowfocus --sync "$window" || fail "the window did not take the input focus"

# The credits button's centre, in the window's pixels (the 1024 x 768 design at scale 1).
xdotool mousemove --window "$window" --sync 512 550 || fail "the pointer did not move"
xdotool click --window "$window" 1
wait_log "Node was pressed: CreditsButton"

xdotool type --window "$window" --delay 20 plumvast
xdotool key --window "$window" ctrl+shift+s
wait_log "Screenshot saved"
shot=$(find "$data/user" -name 'screenshot*.jpg' -size +0 | head -n 1)
[[ -n "$shot" ]] || fail "no screenshot file in the user data folder"
# The shot is the frame on screen: the window's size, and a picture rather than a black or
# empty buffer.
python=/usr/bin/python3
[[ -x "$python" ]] || python=python3
"$python" - "$shot" <<'PY' || fail "the screenshot does not show the screen"
import sys
from PIL import Image
shot = Image.open(sys.argv[1]).convert("RGB")
colours = shot.getcolors(shot.width * shot.height)
dark = sum(n for n, c in colours if max(c) < 24) / (shot.width * shot.height)
print(f"os-input: screenshot {shot.width}x{shot.height}, {len(colours)} colours, {dark:.0%} dark")
sys.exit(0 if shot.size == (1024, 768) and len(colours) > 500 and dark < 0.5 else 1)
PY
echo "os-input: the click reached CreditsButton; the screenshot is $(basename "$shot")"

stop_game
