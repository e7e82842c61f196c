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

for part in "$@"; do
  case $part in
    Window) window_killed ;;
    Server) server_ended ;;
    WindowManager) under_a_window_manager ;;
    WindowKilledAfterTerm) after_term kill_window ;;
    ServerEndedAfterTerm) after_term end_server ;;
    *) fail "there is no part $part" ;;
  esac
done

install_list_kept
