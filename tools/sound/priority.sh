#!/bin/sh
# Tells how a game's SDL sound thread is scheduled once it plays, as a desktop's player would have
# it: run as a plain user, with a session bus of its own (SDL asks RealtimeKit only where it has
# one), on the virtual display DISPLAY_NUMBER, its sound into SDL's disk driver.
#
#     tools/sound/priority.sh GAME DISPLAY_NUMBER
#
# With tools/sound/realtimekit.sh started (or `start high`, where RealtimeKit grants a high
# priority but no real time), or stopped, for a desktop that has none. Needs dbus and xvfb.
set -eu

game=$1
display=$2
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
dbus-daemon --session --fork --address="unix:path=$home/bus" --print-pid >"$home/bus.pid"
Xvfb ":$display" -screen 0 1280x720x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
sleep 1
HOME=$home DISPLAY=":$display" DBUS_SESSION_BUS_ADDRESS="unix:path=$home/bus" \
  SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/dev/null "$game" >"$home/output" 2>&1 &
played=$!
sleep 8  # the splash, with its sound
for thread in /proc/$played/task/*; do
  name=$(cat "$thread/comm")
  case $name in
  SDLAudio*)
    # The nice level and the policy, the 19th and 41st fields of stat(5).
    awk -v name="$name" '{ policy = $41 == 2 ? "SCHED_RR " $40 : $41 == 1 ? "SCHED_FIFO " $40 : "SCHED_OTHER"
                           print name ": " policy ", nice " $19 }' "$thread/stat"
    ;;
  esac
done
kill "$played" "$xvfb"
kill "$(cat "$home/bus.pid")"
wait "$played" "$xvfb" 2>/dev/null || true
