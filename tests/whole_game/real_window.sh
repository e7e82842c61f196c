#!/usr/bin/env bash
# Installs the game that was built in $1, and plays it in a real window on the present display.
set -euo pipefail
build=$1
work=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null || true; rm -rf "$work"' EXIT
cmake --install "$build" --prefix "$work/prefix" >/dev/null
game=$work/prefix/bin/kingfall
save=$work/data/kingfall/progress.json
export XDG_DATA_HOME=$work/data
cd /

fail() {
  echo "FAILED: $1"
  exit 1
}

# The menu's first entry writes the save file, which tells us that it is up.
mute_then() {
  rm -f "$save"
  "$game" >"$work/console" &
  pid=$!
  until [[ -f $save ]]; do
    kill -0 $pid || fail "the game ended by itself"
    sleep 0.1
  done
  window=$(xdotool search --name '^Kingfall$')
  xdotool mousemove --window "$window" 1086 590 click 1
  # Long enough for the click to count, and sooner than the record would save itself.
  sleep 0.6
  "$@"
  wait $pid || fail "$1 gave exit status $?"
  grep -q '"volume": 0' "$save" || fail "the change was not saved on $1"
}

close_window() { "$build/close-window" "$window"; }
terminate() { kill -TERM $pid; }

refuses() {
  local expected=$1
  shift
  if timeout 60 "$@" 2>"$work/error"; then fail "it ran without: $expected"; fi
  grep -q "^kingfall: .*$expected" "$work/error" || fail "it said: $(cat "$work/error")"
}

SDL_AUDIODRIVER=dummy mute_then close_window
SDL_AUDIODRIVER=none mute_then terminate
grep -q "No sound device" "$work/console" || fail "no word of the missing sound device"

refuses "No display" env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$game"
rm "$work"/prefix/share/kingfall/assets/images/splashscreen*
refuses "splashscreen.png" "$game"
