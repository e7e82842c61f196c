#!/usr/bin/env bash
# Runs the game that was built in $1 on the present display under limits on open files that are too
# low for it, as `ulimit -n` sets them: it does not start, and says why and which limit to raise, on
# standard error and, where the box can still be shown, in a box. Under the usual limit it starts.
set -euo pipefail
build=$1
source "$(dirname "$0")/common.sh"
game=$build/kingfall
# The sanitizers' own checks need descriptors too, and fail first where the game has almost none.
if grep -q -- '-fsanitize' "$build/CMakeCache.txt"; then
  skip "the sanitizers' own checks need descriptors of their own"
fi
export XDG_DATA_HOME=$work/data SDL_AUDIODRIVER=dummy
cd /

for limit in 8 10 13 24; do
  (ulimit -n $limit && exec "$game") >/dev/null 2>"$work/error" &
  pid=$!
  # It ends by itself where no box can be shown; else the box is closed, as a player would.
  waited=0
  until ended $pid; do
    if box=$(message_box); then
      "$build/close-window" "$box"
      break
    fi
    still_waiting || fail "under ulimit -n $limit it neither ended nor showed a box"
    sleep 0.1
  done
  if status_at_end $pid; then fail "under ulimit -n $limit it ran: $(cat "$work/error")"; fi
  grep -q "^kingfall: .*Too many open files.*ulimit -n" "$work/error" ||
    fail "under ulimit -n $limit it said: $(cat "$work/error")"
done

"$game" >/dev/null 2>"$work/error" &
pid=$!
await_window
"$build/close-window" "$window"
status_at_end $pid || fail "under the usual limit it ended with $?: $(cat "$work/error")"
