#!/usr/bin/env bash
# Installs the game that was built in $1, and takes its display away as it plays: the display's
# server ends, or kills the game's window. Each time the game saves what it had, says so, and ends.
# It starts display servers of its own, which it ends.
#   display_lost.sh BUILD PART...
# Each PART is one of those at the end, which ctest runs side by side.
set -euo pipefail
build=$1
shift
source "$(dirname "$0")/common.sh"
install_game "$work/prefix"
game=$work/prefix/bin/kingfall
save=$work/data/kingfall/progress.json
export XDG_DATA_HOME=$work/data SDL_AUDIODRIVER=dummy
unset WAYLAND_DISPLAY
cd /

# Starts the game, waits for its menu, and turns the sound off, which is saved a second later.
play_and_mute() {
  rm -f "$save"
  "$game" >/dev/null 2>"$work/error" &
  pid=$!
  await_menu
  mute
}

# Saving fails as it plays, since a file stands where its folder should be, and the game says so in
# a box; then the folder may be written again, but the game holds still under its box.
play_under_box() {
  rm -f "$save"
  "$game" >/dev/null 2>"$work/error" &
  pid=$!
  await_menu
  saves_fail_under_box
  rm "${save%/*}"
}

end_server() {
  kill "$server"
  wait "$server" || true
}
kill_window() { xkill -id "$window" >/dev/null; }

# The display goes by $1 as the game plays, by $2 or play_and_mute: once the tap is taken, and
# sooner than the record would save by itself.
lost_by() {
  local how=$1 playing=${2:-play_and_mute} status=0
  "$playing"
  "$how"
  status_at_end $pid || status=$?
  ((status == 1)) || fail "$how gave exit status $status"
  grep -q '"volume": 0' "$save" || fail "the change was not saved on $how"
  grep -q "^kingfall: The display has gone, so the game saves what you played and ends.$" \
    "$work/error" || fail "on $how it said: $(cat "$work/error")"
}

window_killed() {
  start_display
  lost_by kill_window
  lost_by kill_window play_under_box
}

server_ended() {
  start_display
  lost_by end_server
  start_display
  lost_by end_server play_under_box
}

under_a_window_manager() {
  start_display
  start_window_manager
  lost_by kill_window
  lost_by end_server
}

# A desktop that logs out sends TERM, and ends its display a moment later: the game saves all the
# same, and ends by the signal, so that whoever sent it sees that it did as it was told.
lost_after_term() {
  local how=$1 status=0
  play_and_mute
  kill -TERM $pid
  sleep 0.01
  # The game may have ended already, and its window with it.
  "$how" 2>/dev/null || true
  status_at_end $pid || status=$?
  ((status == 128 + 15)) || fail "TERM and then $how gave exit status $status"
  grep -q '"volume": 0' "$save" || fail "the change was not saved on TERM and then $how"
}

after_term() {
  for _ in 1 2 3; do
    start_display
    lost_after_term "$1"
  done
}

# Whoever sends a signal will not wait for a display that does not answer, nor does the game for
# long: whatever it is held in, it ends by the signal a few seconds after it, saying so. The shell
# starts what it runs in the background ignoring INT, which a game started from a terminal takes.
# The line ends in `said`: whether anything played could be lost.
ends_by_within() {
  local signal=$1 what=$2 said=$3 signalled status=0
  kill -"$signal" $pid
  signalled=${EPOCHREALTIME/./}
  until ended $pid; do
    ((${EPOCHREALTIME/./} - signalled < 6000000)) ||
      fail "the game still ran 6 s after SIG$signal, $what"
    sleep 0.1
  done
  if [[ -n ${server:-} ]]; then kill -CONT "$server" 2>/dev/null || true; fi
  wait $pid || status=$?
  ((status == 128 + $(kill -l "$signal"))) || fail "SIG$signal, $what, gave exit status $status"
  grep -qx "kingfall: The game had not ended 3 seconds after SIG$signal, .*: $said" "$work/error" ||
    fail "on SIG$signal, $what, it said: $(cat "$work/error")"
}

# A display of the range that takes the game's connection and never answers it, as a server that
# hangs does. It takes its number as a server does, by its lock file, which names this script, and
# listens on both of the names that Xlib tries: the abstract one first, which only a server that
# ignored the lock could hold too, and the socket's file.
stand_in=
tidy_up() {
  if [[ -n $stand_in ]]; then rm -f "/tmp/.X11-unix/X$stand_in" "/tmp/.X$stand_in-lock"; fi
}
listen_and_never_answer() {
  exec python3 -c '
import os, select, socket, sys
path, ready, accepted = sys.argv[1:]
abstract = socket.socket(socket.AF_UNIX)
try:
    abstract.bind("\0" + path)
except OSError:
    sys.exit(1)
try:
    os.unlink(path)
except FileNotFoundError:
    pass
named = socket.socket(socket.AF_UNIX)
named.bind(path)
held = []
for listening in (abstract, named):
    listening.listen(8)
open(ready, "w").close()
while True:
    for listening in select.select([abstract, named], [], [])[0]:
        held.append(listening.accept()[0])
        with open(accepted, "a") as log:
            log.write("a connection\n")
' "$@"
}
start_display_that_never_answers() {
  local range=${KINGFALL_DISPLAYS:-100-299} number tried listener
  [[ $range =~ ^([0-9]+)-([0-9]+)$ ]] || fail "KINGFALL_DISPLAYS is \"$range\""
  local first=${BASH_REMATCH[1]} count=$((BASH_REMATCH[2] - BASH_REMATCH[1] + 1))
  local offset=$((RANDOM * 32768 + RANDOM))
  mkdir -p /tmp/.X11-unix
  for ((tried = 0; tried < count; tried++)); do
    number=$((first + (offset + tried) % count))
    (set -o noclobber && printf '%10d\n' $$ >"/tmp/.X$number-lock") 2>/dev/null || continue
    stand_in=$number
    rm -f "$work/listening"
    listen_and_never_answer "/tmp/.X11-unix/X$number" "$work/listening" "$work/accepted" &
    listener=$!
    until [[ -f $work/listening ]] || ! kill -0 $listener 2>/dev/null; do sleep 0.05; done
    if [[ -f $work/listening ]]; then
      export DISPLAY=:$number
      return
    fi
    rm -f "/tmp/.X$number-lock"
    stand_in=
  done
  fail "no display of :${range/-/ to :} was free"
}

# Before the window: the game waits for the display to answer its connection.
signalled_before_the_window() {
  start_display_that_never_answers
  for signal in TERM INT HUP; do
    rm -f "$work/accepted"
    env --default-signal=INT "$game" >/dev/null 2>"$work/error" &
    pid=$!
    for tries in $(seq 300); do
      [[ -f $work/accepted ]] && break
      kill -0 $pid || fail "the game ended by itself: $(cat "$work/error")"
      ((tries < 300)) || fail "the game did not connect to its display within 30 s: $(cat "$work/error")"
      sleep 0.1
    done
    ends_by_within $signal "with a display that never answered" "it had not begun to play."
  done
}

# After it: the display's server is stopped as the menu shows, and the game's calls to it wait.
signalled_with_the_display_stopped() {
  for signal in TERM INT HUP; do
    start_display
    rm -f "$save"
    env --default-signal=INT "$game" >/dev/null 2>"$work/error" &
    pid=$!
    await_menu
    kill -STOP "$server"
    ends_by_within $signal "with its display stopped" "what it had not yet saved is lost."
    end_server
  done
}

for part in "$@"; do
  case $part in
    Window) window_killed ;;
    Server) server_ended ;;
    WindowManager) under_a_window_manager ;;
    WindowKilledAfterTerm) after_term kill_window ;;
    ServerEndedAfterTerm) after_term end_server ;;
    NeverAnswers) signalled_before_the_window ;;
    Stopped) signalled_with_the_display_stopped ;;
    *) fail "there is no part $part" ;;
  esac
done

install_list_kept
