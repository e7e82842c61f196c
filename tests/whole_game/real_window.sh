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

# Ways to start the game in the background: as from a terminal, or as careless launchers do, with
# its streams closed, with nobody left to read what it writes, or with a reader that stopped
# reading when the pipe was full. This script is that reader, and never reads; when it ends, a
# game stuck on the pipe is let go.
to_console() { exec "$game" >"$work/console"; }
streams_closed() { exec "$game" <&- >&- 2>&-; }
reader_gone() { exec "$game" > >(true); }
mkfifo "$work/full"
exec 7<>"$work/full"
timeout 1 cat /dev/zero >&7 || true
output_full() { exec "$game" >"$work/full" 2>&1 7>&-; }

# Its exit status, once it has ended; and a failure if it does not end in 30 seconds.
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

# The menu's first entry writes the save file, which tells us that it is up.
mute_then() {
  rm -f "$save"
  "$1" &
  pid=$!
  shift
  for tries in $(seq 300); do
    [[ -f $save ]] && break
    kill -0 $pid || fail "the game ended by itself"
    ((tries < 300)) || fail "the game never saved"
    sleep 0.1
  done
  window=$(xdotool search --name '^Kingfall$')
  xdotool mousemove --window "$window" 1086 590 click 1
  # Long enough for the click to count, and sooner than the record would save itself.
  sleep 0.6
  "$@"
  status_at_end $pid || fail "$1 gave exit status $?"
  grep -q '"volume": 0' "$save" || fail "the change was not saved on $1"
}

# The box's title is in UTF-8, which a search by name does not find.
message_box() {
  for candidate in $(xdotool search --onlyvisible --maxdepth 1 "" 2>/dev/null); do
    if [[ $candidate != "$window" && $(xdotool getwindowname "$candidate") == Kingfall ]]; then
      echo "$candidate"
      return
    fi
  done
  return 1
}

# A second copy on the same folder says so, in a box and on the console, and leaves at once; the
# first plays on.
second_copy() {
  "$game" >/dev/null 2>"$work/second" &
  local second=$! box=
  until box=$(message_box); do
    kill -0 $second 2>/dev/null || fail "the second copy showed no box"
    sleep 0.1
  done
  "$build/close-window" "$box"
  if status_at_end $second; then fail "the second copy ran"; fi
  grep -q "^kingfall: Kingfall is already running" "$work/second" ||
    fail "the second copy said: $(cat "$work/second")"
  close_window
}

close_window() { "$build/close-window" "$window"; }
terminate() { kill -TERM $pid; }

refuses() {
  local expected=$1
  shift
  if timeout 60 "$@" 2>"$work/error"; then fail "it ran without: $expected"; fi
  grep -q "^kingfall: .*$expected" "$work/error" || fail "it said: $(cat "$work/error")"
}

# Where there is a display, a failure that ends the game is shown in a box as well, since whoever
# started it from the desktop's menus sees no console. This closes the box that the game $1 shows,
# and checks that it then ends, having said $2 on standard error.
closes_box_of() {
  local refusing=$1 expected=$2 box=
  for tries in $(seq 300); do
    box=$(message_box) && break
    kill -0 "$refusing" 2>/dev/null || fail "it showed no box for: $expected"
    ((tries < 300)) || fail "no box came for: $expected"
    sleep 0.1
  done
  "$build/close-window" "$box"
  if status_at_end "$refusing"; then fail "it ran without: $expected"; fi
  grep -q "^kingfall: .*$expected" "$work/error" || fail "it said: $(cat "$work/error")"
}

refuses_in_a_box() {
  local expected=$1 window=
  shift
  "$@" >/dev/null 2>"$work/error" &
  closes_box_of $! "$expected"
}

SDL_AUDIODRIVER=dummy mute_then to_console close_window
SDL_AUDIODRIVER=none mute_then to_console terminate
grep -q "No sound device" "$work/console" || fail "no word of the missing sound device"
# Without a sound device it writes a line at once, into whatever its output is.
SDL_AUDIODRIVER=none mute_then streams_closed terminate
SDL_AUDIODRIVER=none mute_then reader_gone close_window
# Its first line comes at the sound's start without a device, and at the menu's with one.
SDL_AUDIODRIVER=none mute_then output_full close_window
SDL_AUDIODRIVER=dummy mute_then output_full close_window
SDL_AUDIODRIVER=dummy mute_then to_console second_copy

refuses "No display" env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$game"
cat >"$work/no-fonts.conf" <<END
<?xml version="1.0"?>
<fontconfig><cachedir>$work/font-cache</cachedir></fontconfig>
END
refuses_in_a_box "Missing font" env FONTCONFIG_FILE="$work/no-fonts.conf" "$game"
# A picture that goes while the game runs ends it where it is first wanted, once the window is open.
"$game" >/dev/null 2>"$work/error" &
pid=$!
until window=$(xdotool search --name '^Kingfall$'); do
  kill -0 $pid || fail "the game ended by itself"
  sleep 0.1
done
rm "$work"/prefix/share/games/kingfall/images/NEW_TITLE*
closes_box_of $pid "NEW_TITLE.png"
rm "$work"/prefix/share/games/kingfall/images/splashscreen*
refuses_in_a_box "splashscreen.png" "$game"
