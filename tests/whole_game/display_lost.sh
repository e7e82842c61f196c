#!/usr/bin/env bash
# Installs the game that was built in $1, and takes its display away as it plays: the display's
# server ends, or kills the game's window. Each time the game saves what it had, says so, and ends.
# It starts display servers of its own, which it ends.
set -euo pipefail
build=$1
work=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null || true; rm -rf "$work"' EXIT
cmake --install "$build" --prefix "$work/prefix" >/dev/null
game=$work/prefix/bin/kingfall
save=$work/data/kingfall/progress.json
export XDG_DATA_HOME=$work/data SDL_AUDIODRIVER=dummy
unset WAYLAND_DISPLAY
cd /

fail() {
  echo "FAILED: $1"
  exit 1
}

# A display of its own, whose server is $server.
start_display() {
  rm -f "$work/number"
  mkfifo "$work/number"
  Xvfb -displayfd 3 -screen 0 1280x720x24 -nolisten tcp -noreset 3>"$work/number" \
    2>"$work/server-log" &
  server=$!
  local number
  read -r number <"$work/number" || fail "the X server did not start: $(cat "$work/server-log")"
  export DISPLAY=:$number
}

status_at_end() {
  for _ in $(seq 300); do
    kill -0 "$1" 2>/dev/null || {
      wait "$1"
      return
    }
    sleep 0.1
  done
  fail "it did not end"
}

# Starts the game, waits for its menu, and turns the music off, which is saved a second later.
play_and_mute() {
  rm -f "$save"
  "$game" >/dev/null 2>"$work/error" &
  pid=$!
  for tries in $(seq 300); do
    [[ -f $save ]] && break
    kill -0 $pid || fail "the game ended by itself"
    ((tries < 300)) || fail "the game never saved"
    sleep 0.1
  done
  window=$(xdotool search --name '^Kingfall$')
  xdotool mousemove --window "$window" 1086 590 click 1
}

# The box's title is in UTF-8, which a search by name does not find.
message_box() {
  for candidate in $(xdotool search --onlyvisible --maxdepth 2 "" 2>/dev/null); do
    if [[ $candidate != "$window" && $(xdotool getwindowname "$candidate") == Kingfall ]]; then
      echo "$candidate"
      return
    fi
  done
  return 1
}

# Saving fails as it plays, since a file stands where its folder should be, and the game says so in
# a box; then the folder may be written again, but the game holds still under its box.
play_under_box() {
  rm -f "$save"
  "$game" >/dev/null 2>"$work/error" &
  pid=$!
  until [[ -f $save ]] && window=$(xdotool search --name '^Kingfall$'); do
    kill -0 $pid || fail "the game ended by itself"
    sleep 0.1
  done
  rm -r "${save%/*}"
  echo "a file, where a folder should be" >"${save%/*}"
  xdotool mousemove --window "$window" 1086 590 click 1
  for tries in $(seq 300); do
    message_box >/dev/null && break
    kill -0 $pid || fail "the game ended before its box came"
    ((tries < 300)) || fail "no box came as saves failed"
    sleep 0.1
  done
  rm "${save%/*}"
}

end_server() {
  kill "$server"
  wait "$server" || true
}
kill_window() { xkill -id "$window" >/dev/null; }

# Sooner than the record would save by itself.
lost_by() {
  local how=$1 playing=${2:-play_and_mute} status=0
  "$playing"
  [[ $playing == play_under_box ]] || sleep 0.3
  "$how"
  status_at_end $pid || status=$?
  ((status == 1)) || fail "$how gave exit status $status"
  grep -q '"volume": 0' "$save" || fail "the change was not saved on $how"
  grep -q "^kingfall: The display has gone, so the game saves what you played and ends.$" \
    "$work/error" || fail "on $how it said: $(cat "$work/error")"
}

start_display
lost_by kill_window
lost_by kill_window play_under_box
lost_by end_server
start_display
lost_by end_server play_under_box
start_display
# And under a window manager.
openbox >/dev/null 2>&1 &
for tries in $(seq 300); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  ((tries < 300)) || fail "the window manager did not start"
  sleep 0.1
done
lost_by kill_window
lost_by end_server

# A desktop that logs out sends TERM, and ends its display a moment later: the game saves all the
# same, and ends by the signal, so that whoever sent it sees that it did as it was told.
lost_after_term() {
  local how=$1 status=0
  play_and_mute
  sleep 0.3
  kill -TERM $pid
  sleep 0.01
  # The game may have ended already, and its window with it.
  "$how" 2>/dev/null || true
  status_at_end $pid || status=$?
  ((status == 128 + 15)) || fail "TERM and then $how gave exit status $status"
  grep -q '"volume": 0' "$save" || fail "the change was not saved on TERM and then $how"
}

for _ in 1 2 3; do
  start_display
  lost_after_term kill_window
  lost_after_term end_server
done
