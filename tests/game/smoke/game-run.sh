# Shared by the smoke runs that drive the real program through the X server (sourced): the
# program started in a data folder of its own on a profile written by the walks' profile writer,
# its log read as it grows, the game's window found, and the end. Every wait is on a line of the
# game's log or on the window; nothing waits by the clock.
#
#   source game-run.sh NAME
#   start_game AUTOPLAY PROGRAM ROOT PROFILE_WALK
#
# NAME begins the run's messages. After start_game: $data (the data folder, with the game's log
# in $data/game.log) and $game (its process); fail, wait_log, game_window, stop_game.

run_name=$1
limit=120  # seconds any one wait may take before the run fails

data=$(mktemp -d)
game=""
tailer=""
cleanup() {
  [[ -n "$tailer" ]] && kill "$tailer" 2>/dev/null || true
  if [[ -n "$game" ]] && kill -0 "$game" 2>/dev/null; then
    kill "$game" 2>/dev/null || true
    wait "$game" 2>/dev/null || true
  fi
  rm -rf "$data"
}
trap cleanup EXIT
fail() {
  echo "$run_name: $*" >&2
  echo "--- the game's log:" >&2
  cat "$data/game.log" >&2 || true
  exit 1
}

# The profile file, written by the walks' profile writer; then the program, in the root folder.
start_game() {
  local autoplay=$1 program=$2 root=$3 walk=$4
  "$autoplay" --profile-only --data "$data" "$walk" || fail "the profile was not written"
  export XDG_DATA_HOME="$data/user" OSKEL_COMMON_DATA_DIR="$data/common"
  : >"$data/game.log"
  (cd "$root" && exec "$program") >"$data/game.log" 2>&1 &
  game=$!
}

# Reads the log from its start (or from the line after the last one found) until a line holds
# the text, and keeps that line in $log_line; fails after the time limit or when the game has
# ended.
read_lines=0
log_line=""
wait_log() {
  local text=$1 line n=0
  exec {feed}< <(exec timeout "$limit" tail -n "+$((read_lines + 1))" -F "$data/game.log" \
                    2>/dev/null)
  tailer=$!
  while IFS= read -r -u "$feed" line; do
    n=$((n + 1))
    if [[ "$line" == *"$text"* ]]; then
      read_lines=$((read_lines + n))
      log_line=$line
      kill "$tailer" 2>/dev/null || true
      exec {feed}<&-
      tailer=""
      return 0
    fi
  done
  exec {feed}<&-
  tailer=""
  fail "no log line \"$text\" within $limit s"
}

# The game's shown window (the OpenGL renderer makes a new one on each reset of the device); the
# status is not 0 when the game has ended or shows none within the time limit.
game_window() {
  kill -0 "$game" 2>/dev/null || return 1
  timeout "$limit" xdotool search --sync --onlyvisible --pid "$game" | head -n 1
}

# Ends the game as the system would (SIGTERM).
stop_game() {
  kill "$game"
  wait "$game" 2>/dev/null || true
  game=""
}
