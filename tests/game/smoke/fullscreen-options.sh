#!/usr/bin/env bash
# Full screen switched on and off again on the options screen of the real program, as a person
# does it through the X server (xdotool), on the renderer given: from the start in a window, On,
# Off and On again. After each switch the game's X window, as the X server has it (the test
# display runs no window manager), covers the screen from its corner at the desktop's size in
# full screen, and has the game's window size centred on the screen in a window. Every press
# goes to the drawn centre of a button (the 1024 x 768 design stretched over the screen or the
# window where they should be) and must reach that button: the options button of the menu, the
# full-screen button for each switch, and Back at the end. (Each switch loads the pictures again,
# seconds under the sanitizers, and the game's first frames in full screen cost twice those in a
# window: the device's own test, DeviceFullScreenCycle, runs the whole cycle from a start in
# full screen, Off, On, Off, On, on every driver.)
#
#   fullscreen-options.sh AUTOPLAY PROGRAM ROOT GEOMETRY d3d8|d3d9|opengl
#
# GEOMETRY is x_window_geometry (tests/game/smoke/XWindowGeometry.cpp).
set -euo pipefail
autoplay=$1 program=$2 root=$3 geometry=$4 video=$5
source "$(dirname "${BASH_SOURCE[0]}")/game-run.sh" "fullscreen-options ($video)"

# A returning player, so that the menu opens without asking for a name.
cat >"$data/profile.walk" <<EOF
player Ann
set Ann int MaxUnlockedLevelIndex 0
set Ann bool ShowTutorialOn false
video $video
display windowed
quit 0
EOF
# xdotool moves the pointer and clicks at once. SDL takes a click that it handles within a few
# milliseconds of the window's gaining the focus for the click that gave the focus, and drops
# it; with no window manager the focus follows the pointer, so the first click into a window the
# OpenGL renderer has just made would be lost. A person's hand is never that quick.
export SDL_MOUSE_FOCUS_CLICKTHROUGH=1
start_game "$autoplay" "$program" "$root" "$data/profile.walk"

design_width=1024 design_height=768
screen=$("$geometry" root) || fail "no X screen"
[[ "$screen" =~ ^([0-9]+)x([0-9]+)\+0\+0$ ]] || fail "the X screen is \"$screen\""
screen_width=${BASH_REMATCH[1]} screen_height=${BASH_REMATCH[2]}

# Where the mode puts the window: x, y, width and height (the game's window is the design's size).
mode=""
place_of() {
  if [[ $1 == fullscreen ]]; then
    echo "0 0 $screen_width $screen_height"
  else
    echo "$(((screen_width - design_width) / 2)) $(((screen_height - design_height) / 2))" \
      "$design_width $design_height"
  fi
}

# The X window where the mode puts it: asked of the X server until it holds (a moment after the
# reset at most). A window elsewhere is noted, and the run goes on to the press that shows what
# it costs the player.
faults=()
check_window() {
  local x y w h window real="" n
  read -r x y w h < <(place_of "$mode")
  local wanted="${w}x${h}+${x}+${y}"
  for ((n = 0; n < 100; n++)); do
    window=$(game_window) || fail "xdotool found no window of the game"
    real=$("$geometry" "$window" 2>/dev/null) || real="gone"
    [[ "$real" == "$wanted" ]] && break
    sleep 0.1
  done
  echo "fullscreen-options ($video): $mode: the X window is $real"
  if [[ "$real" != "$wanted" ]]; then
    faults+=("$mode: the X window is $real, not $wanted")
    echo "fullscreen-options ($video): ${faults[-1]}" >&2
  fi
}

# A press at the drawn centre of a button given in design units; the next node pressed must be
# that button. The run ends here with what was noted on the way.
press() {
  local design_x=$1 design_y=$2 name=$3 x y w h
  read -r x y w h < <(place_of "$mode")
  local at_x=$((x + design_x * w / design_width)) at_y=$((y + design_y * h / design_height))
  xdotool mousemove "$at_x" "$at_y" click 1
  wait_log "Node was pressed: "
  [[ "$log_line" == *"Node was pressed: $name" ]] ||
    faults+=("$mode: the press at $at_x,$at_y (the centre of $name) reached ${log_line##*: }")
  ((${#faults[@]} == 0)) || fail "$(printf '%s; ' "${faults[@]}")"
}

# The buttons' centres in the design: the menu's options button, the options screen's full-screen
# switch and its Back button.
options=(512 414) switch=(652 442) back=(716 632)

wait_log "Scene entered: GMainMenuScene"
mode=windowed
check_window
press "${options[@]}" OptionsButton
wait_log "Scene entered: GOptionsScene"
for next in fullscreen windowed fullscreen; do
  press "${switch[@]}" FullscreenButton
  if [[ $next == fullscreen ]]; then
    wait_log "Display changed: full screen ${screen_width}x${screen_height}"
  else
    wait_log "Display changed: window ${design_width}x${design_height}"
  fi
  mode=$next
  check_window
done
press "${back[@]}" BackButton
wait_log "Scene entered: GMainMenuScene"
echo "fullscreen-options ($video): every press reached its button"
stop_game
