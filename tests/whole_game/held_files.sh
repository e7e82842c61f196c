#!/usr/bin/env bash
# Installs the game that was built in $1, and plays it on the present display with some of its files
# on a file system that holds every call, as a network home does while its server is away: its
# console, its progress, or the whole install and home. While it is held, three taps on the sound
# button each show within 1.5 s, and the game's main thread never waits on it for half a second;
# once it answers again, the tap is saved, and a close request ends the game within 10 s, status 0.
# With its pictures and sounds held as it starts, it waits for them without a window, as a signal
# ends it (see install_held_at_the_start). The file system is held_files.py's, which needs /dev/fuse; elsewhere this says why it skips, with
# status 77.
#   held_files.sh BUILD PART...
# Each PART is one of those at the end, which ctest runs side by side.
set -euo pipefail
build=$(cd "$1" && pwd)
shift
here=$(cd "$(dirname "$0")" && pwd)
source "$here/common.sh"
held=$work/held
flag=$work/flag
mirror=
# The flag goes before anything is ended, since a call that waits keeps the file system, and the
# game, from ending.
trap 'rm -f "$flag"; leave_clean' EXIT
tidy_up() {
  if [[ -n $mirror ]]; then
    fusermount -u "$held" 2>/dev/null || umount -l "$held" 2>/dev/null || true
    kill "$mirror" 2>/dev/null || true
    wait "$mirror" 2>/dev/null || true
  fi
}

[[ -e /dev/fuse ]] || skip "there is no /dev/fuse"
command -v fusermount >/dev/null || skip "there is no fusermount"
/usr/bin/python3 -c 'import fusepy' 2>/dev/null || skip "there is no python3-fusepy"
mkdir "$work/source" "$held"
"$here/held_files.py" "$work/source" "$held" "$flag" 2>"$work/held.log" &
mirror=$!
for tries in $(seq 100); do
  mountpoint -q "$held" && break
  kill -0 $mirror 2>/dev/null || skip "no FUSE file system can be mounted here: $(cat "$work/held.log")"
  ((tries < 100)) || skip "the FUSE file system was not mounted within 10 s"
  sleep 0.1
done

export SDL_AUDIODRIVER=dummy
cd /

hold() {
  touch "$flag"
  held_since=${EPOCHREALTIME/./}
}

# Lets the file system answer once it has been held for at least 7 s.
let_go() {
  local left=$((7000000 - (${EPOCHREALTIME/./} - held_since)))
  ((left <= 0)) || sleep "$((left / 1000000)).$(printf '%06d' $((left % 1000000)))"
  rm "$flag"
}

# The picture of the button that is tapped, in the part $button_at (left, top, width, height) of
# the game's window $window, where it is tapped at $tap_at: in the 1140 x 640 that the window opens
# in. At first the menu's sound button.
button_at=(1066 570 40 40)
tap_at=(1086 590)
button_picture() { "$build/window-pixels" "$window" "${button_at[@]}" 2>/dev/null; }

# Taps the button, and fails unless it shows the tap within 1.5 s.
tap_shown() {
  local before tapped
  before=$(button_picture) || fail "the game's window could not be read"
  xdotool mousemove --window "$window" "${tap_at[@]}" click 1
  tapped=${EPOCHREALTIME/./}
  until [[ $(button_picture) != "$before" ]]; do
    kill -0 "$pid" 2>/dev/null || fail "the game ended before it showed the tap"
    ((${EPOCHREALTIME/./} - tapped < 1500000)) ||
      fail "the sound button did not show a tap within 1.5 s while $1 was held"
    sleep 0.05
  done
}

# Three taps, which leave the sound off.
three_taps_shown() {
  local tap
  for tap in 1 2 3; do
    tap_shown "$1"
    sleep 0.3
  done
}

# The waits of the game's main thread, whose id is the process's, as the file system told them.
main_thread_waits() { grep -E "^held .* by thread $pid for " "$work/held.log" || true; }

# Fails if the main thread waited on the file system for half a second or more.
main_thread_never_held() {
  local longest
  longest=$(main_thread_waits | awk '{ if ($(NF - 1) > most) most = $(NF - 1) } END { print most + 0 }')
  awk -v longest="$longest" 'BEGIN { exit !(longest < 0.5) }' ||
    fail "the game's main thread waited $longest s on the held file system while $1 was held: $(main_thread_waits | head -5)"
}

# Once the file system answers, the tap is saved in $save, and a close request ends the game within
# 10 s with status 0.
saved_and_closed() {
  sleep 0.5  # for the calls that were held to be answered, and told
  main_thread_never_held "$1"
  await_saved_sound 0 15 "once $1 answered"
  "$build/close-window" "$window"
  local asked=${EPOCHREALTIME/./}
  until ended $pid; do
    ((${EPOCHREALTIME/./} - asked < 10000000)) ||
      fail "the game had not ended 10 s after a close request, once $1 answered"
    sleep 0.1
  done
  local status=0
  wait $pid || status=$?
  ((status == 0)) || fail "the game gave exit status $status after $1 was held"
  main_thread_never_held "$1"
}

# The menu, once the game $pid has opened it, as it says on standard output in $1.
await_menu_said() {
  local tries
  for tries in $(seq 300); do
    grep -qsx '[01]' "$1" && window=$(game_window) && break
    kill -0 "$pid" 2>/dev/null || fail "the game ended by itself: $(cat "$work/error" 2>/dev/null)"
    ((tries < 300)) || fail "the game showed no menu within 30 s"
    sleep 0.1
  done
  await_still_menu
}

# The console is a file on the held file system, as a display manager keeps it in the home, held
# as the game plays.
console_held_in_play() {
  install_game "$work/prefix"
  export XDG_DATA_HOME=$work/data
  save=$XDG_DATA_HOME/kingfall/progress.json
  "$work/prefix/bin/kingfall" >"$held/console" 2>&1 &
  pid=$!
  await_menu
  hold
  three_taps_shown "the console"
  let_go
  saved_and_closed "the console"
}

# Likewise, but held before the game starts, so that every line that it writes waits.
console_held_from_the_start() {
  install_game "$work/prefix"
  export XDG_DATA_HOME=$work/data
  save=$XDG_DATA_HOME/kingfall/progress.json
  # Opened before the hold, since the opening would wait too and the game would not even start;
  # and by a shell of the game's own, since every process that closes the file waits for it.
  mkfifo "$work/go"
  (
    exec >"$held/console" 2>&1
    read -r _ <"$work/go"
    exec "$work/prefix/bin/kingfall" </dev/null
  ) &
  pid=$!
  sleep 1
  hold
  echo go >"$work/go"
  await_window
  await_still_menu_after_splash
  three_taps_shown "the console"
  let_go
  saved_and_closed "the console"
}

# The menu comes after the splash, which shows no sound button; with the console held, nothing says
# when, so the sound button's corner is awaited until it changes from the splash's and holds still.
await_still_menu_after_splash() {
  local splash tries
  # A window that has only just been made may not be on the screen to be read yet.
  for tries in $(seq 300); do
    splash=$(sound_button) && break
    ((tries < 300)) || fail "the game's window could not be read within 30 s"
    sleep 0.1
  done
  for tries in $(seq 300); do
    [[ $(sound_button) != "$splash" ]] && break
    kill -0 "$pid" 2>/dev/null || fail "the game ended by itself"
    ((tries < 300)) || fail "the game's menu did not come within 30 s"
    sleep 0.1
  done
  await_still_menu
}

# The progress is on the held file system, held from before the start: the window opens and the
# menu answers while the folder cannot even be looked at.
saves_held() {
  install_game "$work/prefix"
  export XDG_DATA_HOME=$held
  save=$held/kingfall/progress.json
  hold
  "$work/prefix/bin/kingfall" >"$work/output" 2>"$work/error" &
  pid=$!
  await_menu_said "$work/output"
  three_taps_shown "the saves"
  let_go
  saved_and_closed "the saves"
}

# The whole install and the home are on the held file system, held in a battle, whose own sound
# button is tapped meanwhile.
install_and_home_held() {
  # Into the folder that the file system mirrors, which is far quicker than through it.
  install_game "$work/source/prefix"
  # The game's home only: the test's own tools find the display's key in theirs.
  local home=$held/home
  mkdir -p "$home"
  save=$home/.local/share/kingfall/progress.json
  HOME=$home XDG_DATA_HOME= XDG_CONFIG_HOME= XDG_CACHE_HOME= "$held/prefix/bin/kingfall" \
    >"$work/output" 2>"$work/error" &
  pid=$!
  await_menu
  into_a_battle
  hold
  three_taps_shown "the install and home"
  let_go
  saved_and_closed "the install and home"
}

# The install's data is on the held file system, held from before the start: the game, installed on
# a disk that answers, finds its pictures and sounds through a link to it. While it is held, the
# game shows no window, and SIGTERM ends it within 3 s; once it answers, the menu shows, and a close
# request ends the game with status 0. Neither time does the main thread wait on it.
install_held_at_the_start() {
  install_game "$work/prefix"
  local data=$work/prefix/share/games/kingfall
  [[ -d $data ]] || fail "the install has no $data"
  mv "$data" "$work/source/data"
  ln -s "$held/data" "$data"
  export XDG_DATA_HOME=$work/data
  save=$XDG_DATA_HOME/kingfall/progress.json
  local run
  for run in signal close; do
    hold
    "$work/prefix/bin/kingfall" >"$work/output" 2>"$work/error" &
    pid=$!
    sleep 2
    ! game_window >/dev/null || fail "the game showed a window while its install was held"
    kill -0 "$pid" 2>/dev/null || fail "the game ended by itself: $(cat "$work/error")"
    if [[ $run == signal ]]; then
      kill -TERM "$pid"
      local sent=${EPOCHREALTIME/./}
      until ended "$pid"; do
        ((${EPOCHREALTIME/./} - sent < 3000000)) ||
          fail "the game had not ended 3 s after SIGTERM while its install was held"
        sleep 0.05
      done
      let_go
      local status=0
      status_at_end "$pid" || status=$?
      ((status == 128 + 15)) || fail "the game gave exit status $status, not SIGTERM's, when told to end"
      sleep 0.5  # for the calls that were held to be told
      main_thread_never_held "the install"
    else
      let_go
      await_menu
      sleep 0.5
      main_thread_never_held "the install"
      "$build/close-window" "$window"
      local status=0
      status_at_end "$pid" || status=$?
      ((status == 0)) || fail "the game gave exit status $status after its install was held"
    fi
  done
  picture_held_at_the_start
}

# One picture is a link to the held file system, where nothing stands: the check of the pictures
# waits on it, and the window opens meanwhile; once it answers, the game says that the picture is
# missing, in a box, and leaves with status 1 once the box is closed.
picture_held_at_the_start() {
  local picture=images4/ball@4x.png
  local data=$work/prefix/share/games/kingfall
  rm "$data"
  mv "$work/source/data" "$data"
  [[ -f $data/$picture ]] || fail "the install has no $picture"
  rm "$data/$picture"
  ln -s "$held/gone.png" "$data/$picture"
  hold
  "$work/prefix/bin/kingfall" >"$work/output" 2>"$work/error" &
  pid=$!
  await_window
  let_go
  await_box 30 "the missing picture"
  grep -q "1 picture is missing or unreadable in .*$picture" "$work/error" ||
    fail "the missing picture went unnamed: $(cat "$work/error")"
  "$build/close-window" "$box"
  local status=0
  status_at_end "$pid" || status=$?
  ((status == 1)) || fail "the game gave exit status $status for a missing picture"
  main_thread_never_held "the picture"
}

# Play, the first round and its first level, in the 1140 x 640 that the window opens in; then the
# battle, once its sound button holds still.
into_a_battle() {
  xdotool mousemove --window "$window" 570 277 click 1
  sleep 1
  xdotool mousemove --window "$window" 342 157 click 1
  sleep 1
  xdotool mousemove --window "$window" 247 335 click 1
  # Its sound button is at its top right, its middle clear of the clouds that drift behind it.
  button_at=(1061 53 20 20)
  tap_at=(1071 63)
  local tries seen= now
  sleep 2
  for tries in $(seq 100); do
    now=$(button_picture) && [[ $now == "$seen" ]] && return
    seen=$now
    ((tries < 100)) || fail "the battle's sound button did not hold still within 10 s"
    sleep 0.1
  done
}

for part in "$@"; do
  case $part in
    ConsoleHeldInPlay) console_held_in_play ;;
    ConsoleHeldFromTheStart) console_held_from_the_start ;;
    SavesHeld) saves_held ;;
    InstallAndHomeHeld) install_and_home_held ;;
    InstallHeldAtTheStart) install_held_at_the_start ;;
    *) fail "there is no part $part" ;;
  esac
done
install_list_kept
