#!/usr/bin/env bash
# Installs the game that was built in $1, and closes many fresh games, each with one close request
# as a window manager's close button sends it, each after a tap on the sound button; half of them
# just after a box over the game was closed. Every one ends, with status 0 and the change saved.
# The games play side by side, each on a display of its own under a window manager, and for part of
# the run busy loops keep every core of the machine at work.
#   close_requests.sh BUILD [LANES [GAMES]]
# LANES displays play GAMES games each, one after the other, by default 20 and 10.
set -euo pipefail
build=$(cd "$1" && pwd)
lanes=${2:-20}
games=${3:-10}
here=$(cd "$(dirname "$0")" && pwd)
source "$here/common.sh"
tidy_up() { wait 2>/dev/null || true; }
install_game "$work/prefix"
# Each lane runs in a shell of its own, on its own display.
export -f fail is_dialog start_window_manager sound_button await_still_menu mute status_at_end \
  steady_sound_button learn_sound_button
export build game=$work/prefix/bin/kingfall close_window=$build/close-window
cd /

# One lane, on the display that it was given: a window manager, then $games fresh games. Each game
# writes a line to $lane/games: how many seconds after its close request it ended, or what failed.
lane() {
  local lane=$1 games=$2
  export XDG_DATA_HOME=$lane/data
  local save=$XDG_DATA_HOME/kingfall/progress.json
  # The game's window and the box over it are both named after the game.
  windows_of_the_game() {
    local candidate
    for candidate in $(xdotool search --onlyvisible --name '^Kingfall$' 2>/dev/null); do
      local kind=game
      is_dialog "$candidate" && kind=box
      [[ $kind != "$1" ]] || echo "$candidate"
    done
  }
  viewable() { xwininfo -id "$1" 2>/dev/null | grep -q 'Map State: IsViewable'; }

  start_window_manager

  local number pid window box started ended status
  # Half of the lanes play with a sound device, and half without one, where the sound thread tries
  # to open one every two seconds as the game plays.
  local sound=(SDL_AUDIODRIVER=dummy)
  ((${lane##*lane} % 2)) || sound=(-u SDL_AUDIODRIVER)
  # A first game, which is not counted, learns the sound button's own pictures in this lane's
  # window, by which each game after it shows that its menu has come in and that it took the tap.
  rm -rf "$XDG_DATA_HOME"
  env "${sound[@]}" "$game" >/dev/null 2>"$lane/error" &
  pid=$!
  for tries in $(seq 600); do
    window=$(windows_of_the_game game)
    [[ -n $window && -f $save ]] && break
    kill -0 $pid 2>/dev/null || fail "the first game ended by itself: $(cat "$lane/error")"
    ((tries < 600)) || fail "the first game showed no window, or never saved"
    sleep 0.1
  done
  learn_sound_button
  "$close_window" "$window"
  status=0
  status_at_end $pid || status=$?
  ((status == 0)) || fail "the first game gave exit status $status"
  for number in $(seq "$games"); do
    rm -rf "$XDG_DATA_HOME"
    # Every other game opens a box at once, telling that the record could not be read; the box is
    # closed, and the game then plays on afresh.
    local with_box=$((number % 2 == 0)) settings=()
    if ((with_box)); then
      mkdir -p "${save%/*}"
      echo "not a record" >"$save"
    fi
    # And some have SDL's setting in their environment by which SDL never makes a quit of a close.
    ((number % 5 == 4)) && settings=(SDL_QUIT_ON_LAST_WINDOW_CLOSE=0)
    env "${sound[@]}" "${settings[@]}" "$game" >/dev/null 2>"$lane/error" &
    pid=$!
    window=
    for tries in $(seq 600); do
      window=$(windows_of_the_game game)
      [[ -n $window ]] && break
      kill -0 $pid 2>/dev/null || fail "game $number ended by itself: $(cat "$lane/error")"
      ((tries < 600)) || fail "game $number showed no window"
      sleep 0.1
    done
    if ((with_box)); then
      for tries in $(seq 600); do
        box=$(windows_of_the_game box)
        [[ -n $box ]] && break
        ((tries < 600)) || fail "game $number showed no box for its damaged record"
        sleep 0.1
      done
      "$close_window" "$box"
      for tries in $(seq 300); do
        viewable "$box" || break
        ((tries < 300)) || fail "the box of game $number stayed on the screen"
        sleep 0.1
      done
      # The game holds still until it has seen its box's process end, as a player would see it
      # come back to life, and then takes touches again.
      for tries in $(seq 300); do
        pgrep -P $pid >/dev/null || break
        ((tries < 300)) || fail "game $number never saw its box end"
        sleep 0.1
      done
    fi
    # The menu saves as it first shows, and so is up.
    for tries in $(seq 600); do
      [[ -f $save ]] && ! grep -q "not a record" "$save" && break
      ((tries < 600)) || fail "game $number never saved"
      sleep 0.1
    done
    await_still_menu
    mute
    "$close_window" "$window"
    started=$(date +%s.%N)
    # A game that has not ended after this long has let the request go unanswered: a loaded machine
    # may be slow to end one, but never this slow.
    for tries in $(seq 300); do
      kill -0 $pid 2>/dev/null || break
      sleep 0.1
    done
    ended=$(date +%s.%N)
    if kill -0 $pid 2>/dev/null; then
      local how=
      ((with_box)) && how+=", after a box,"
      ((${#settings[@]})) && how+=" with ${settings[*]},"
      "$close_window" "$window"
      sleep 5
      if kill -0 $pid 2>/dev/null; then
        how+=" nor at a second request,"
      else
        how+=" but ended at a second request,"
      fi
      echo "game $number of ${lane##*/}$how played on" >>"$lane/games"
      kill -KILL $pid
      wait $pid 2>/dev/null || true
      continue
    fi
    status=0
    wait $pid || status=$?
    ((status == 0)) || fail "game $number gave exit status $status"
    grep -q '"volume": 0' "$save" || fail "game $number did not save the change"
    printf "ended %.2f\n" "$(echo "$ended - $started" | bc)" >>"$lane/games"
  done
}
export -f lane

# Busy loops, one for each core, for the first minute of the run, at the lowest priority: whatever
# else runs keeps its share, and the games get what is left of a machine that is never idle.
busy_for() {
  for _ in $(seq "$(nproc)"); do
    timeout "$1" nice -n 19 bash -c 'while :; do :; done' &
  done
}

begun=$(date +%s)
busy_for 60
for number in $(seq "$lanes"); do
  mkdir "$work/lane$number"
  "$here/../../scripts/with-display" 1280x720 \
    bash -c 'lane "$@"' lane "$work/lane$number" "$games" >"$work/lane$number/said" 2>&1 &
  lane_pids+=($!)
done
failed=0
for number in $(seq "$lanes"); do
  wait "${lane_pids[number - 1]}" || {
    failed=1
    echo "Lane $number: $(cat "$work/lane$number/said")"
  }
done
cat "$work"/lane*/games >"$work/games"
played=$(grep -c '^ended' "$work/games" || true)
within_3=$(awk '$1 == "ended" && $2 <= 3' "$work/games" | wc -l)
echo "$played of $((lanes * games)) games ended at their close request, $within_3 of them within 3 s;" \
  "the slowest after $(sed -n 's/^ended //p' "$work/games" | sort -g | tail -1) s; all in $(($(date +%s) - begun)) s"
grep 'played on' "$work/games" && failed=1
((played == lanes * games)) || failed=1
((!failed)) || exit 1
install_list_kept
