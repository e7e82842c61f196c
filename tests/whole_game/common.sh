# The steps that the whole-game tests share, sourced by each of them after it has set `build` to
# the build folder under test. It makes the test's work folder, $work, and at the exit ends what the
# test started in the background, runs the test's own `tidy_up` where it has one, and removes $work.

work=$(mktemp -d)
leave_clean() {
  kill $(jobs -p) 2>/dev/null || true
  if declare -F tidy_up >/dev/null; then tidy_up; fi
  rm -rf "$work"
}
trap leave_clean EXIT

fail() {
  echo "FAILED: $1"
  exit 1
}

# For ctest, which counts status 77 as skipped; scripts/test shows the reason.
skip() {
  echo "Skipped: $1"
  exit 77
}

# The version that the build under test names itself.
built_version() { sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt"; }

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

# For a wait that looks ten times a second, counted from waited=0: false once it has taken 30 s.
still_waiting() { ((++waited < 300)); }

# Ended, though nobody may have collected its status yet.
ended() {
  local state
  state=$(ps -o stat= -p "$1") || return 0
  [[ $state == Z* ]]
}

# A display of its own, whose server is $server: for a test that takes the display away.
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/x-server.sh"
start_display() { start_x_server 1280x720 "$work" || fail "the X server did not start"; }

# Starts openbox on the present display with any arguments given, as $manager, and waits until it
# has taken the screen on and said which part of it windows may use.
start_window_manager() {
  openbox "$@" >/dev/null 2>&1 &
  manager=$!
  local tries
  for tries in $(seq 300); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' &&
      xprop -root _NET_WORKAREA 2>/dev/null | grep -q '=' && return
    ((tries < 300)) || fail "the window manager did not start"
    sleep 0.1
  done
}

is_dialog() { xprop -id "$1" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q _NET_WM_WINDOW_TYPE_DIALOG; }

# The game's own window: of those named after the game, the one that is not a box.
game_window() {
  local candidate
  for candidate in $(xdotool search --name '^Kingfall$' 2>/dev/null); do
    is_dialog "$candidate" || {
      echo "$candidate"
      return
    }
  done
  return 1
}

# The box is the dialog named after the game, whose window may have the number that the game's had
# once that is gone. Its title is in UTF-8, which a search by name does not find, and a window
# manager puts each window in a frame of its own.
message_box() {
  local candidate
  for candidate in $(xdotool search --onlyvisible --maxdepth 2 "" 2>/dev/null); do
    if [[ $(xdotool getwindowname "$candidate" 2>/dev/null) == Kingfall ]] && is_dialog "$candidate"
    then
      echo "$candidate"
      return
    fi
  done
  return 1
}

# The sound button's picture, in the menu of the game's window $window, which may be smaller than
# the 1140 x 640 that the menu is laid out in.
sound_button() {
  local WIDTH HEIGHT
  eval "$(xdotool getwindowgeometry --shell "$window" 2>/dev/null | grep -E '^(WIDTH|HEIGHT)=[0-9]+$')"
  [[ -n $WIDTH && -n $HEIGHT ]] || return 1
  "$build/window-pixels" "$window" $((1066 * WIDTH / 1140)) $((570 * HEIGHT / 640)) \
    $((40 * WIDTH / 1140)) $((40 * HEIGHT / 640)) 2>/dev/null
}

# The menu in the game's window $window takes taps once it has come in wholly and holds still.
# Where the sound button's own picture has been learned (see learn_sound_button), the menu has come
# in once the button shows it: a game that the machine starves may show one frame of the menu's
# coming in for a while, which two equal looks would take for a still menu. Elsewhere, two looks a
# tenth of a second apart that are equal are taken for it.
await_still_menu() {
  local tries seen= now
  for tries in $(seq 300); do
    now=$(sound_button) && if [[ -n ${sound_on_button-} ]]; then
      [[ $now == "$sound_on_button" ]] && return
    else
      [[ $now == "$seen" ]] && return
    fi
    seen=$now
    kill -0 "$pid" 2>/dev/null || fail "the game ended by itself"
    ((tries < 300)) || fail "the game's menu did not hold still within 30 s"
    sleep 0.1
  done
}

# The sound button's picture once it has looked the same for a second.
steady_sound_button() {
  local tries seen= now still=0
  for tries in $(seq 300); do
    now=$(sound_button) || now=
    if [[ -n $now && $now == "$seen" ]]; then
      ((++still < 10)) || {
        echo "$now"
        return
      }
    else
      still=0
    fi
    seen=$now
    sleep 0.1
  done
  return 1
}

# Learns, in the menu of a fresh game $pid whose window is $window and record $save, the sound
# button's own pictures: $sound_off_button once a tap has muted the sound, and $sound_on_button
# once another has turned it on again. The record tells that each tap was taken, so what the
# button shows then is its picture in the still menu.
learn_sound_button() {
  unset sound_on_button sound_off_button
  local volume picture
  await_still_menu
  for volume in 0 1; do
    xdotool mousemove --window "$window" 1086 590 click 1
    await_saved_sound $volume 60 "of the tap"
    picture=$(steady_sound_button) || fail "the sound button did not hold still within 30 s"
    if ((volume == 0)); then
      sound_off_button=$picture
    else
      sound_on_button=$picture
    fi
  done
  [[ $sound_on_button != "$sound_off_button" ]] || fail "the sound button looks the same either way"
}

# Waits, for at most $2 seconds, for the game $pid to save the sound at $1 in $save; $3 says when,
# for the failure.
await_saved_sound() {
  local limit=$(($2 * 10)) tries
  for tries in $(seq $limit); do
    grep -qs "\"volume\": $1" "$save" && return
    kill -0 "$pid" 2>/dev/null || fail "the game ended before it saved the sound at $1 $3"
    ((tries < limit)) || fail "the game did not save the sound at $1 within $2 s $3"
    sleep 0.1
  done
}

# The menu's first entry writes the save file, $save, which tells us that the game $pid is up; then
# its window is $window, and the menu is awaited.
await_menu() {
  local tries
  for tries in $(seq 300); do
    [[ -f $save ]] && window=$(game_window) && break
    kill -0 "$pid" 2>/dev/null || fail "the game ended by itself"
    ((tries < 300)) || fail "the game never saved, or showed no window"
    sleep 0.1
  done
  await_still_menu
}

# Taps the sound button in the menu, and waits until the game shows that it took the tap: the
# button shows the sound off, in its own picture where that has been learned (see
# learn_sound_button), and elsewhere in any other than it had. That comes sooner than the save that
# the change makes a second later.
mute() {
  local before tries now
  before=$(sound_button) || fail "the game's window could not be read"
  xdotool mousemove --window "$window" 1086 590 click 1
  # A loaded machine may be slow to run the game, but never this slow.
  for tries in $(seq 600); do
    now=$(sound_button) || now=$before
    if [[ -n ${sound_off_button-} ]]; then
      [[ $now == "$sound_off_button" ]] && return 0
    else
      [[ $now == "$before" ]] || return 0
    fi
    kill -0 "$pid" 2>/dev/null || fail "the game ended before it took the tap"
    if ((tries == 600)); then
      local saved="the record does not show it"
      grep -qs '"volume": 0' "$save" && saved="the record shows it"
      fail "the sound button did not change within 30 s of the tap, and $saved"
    fi
    sleep 0.05
  done
}

# Waits for the game $pid to show its window, which is then $window.
await_window() {
  local tries
  for tries in $(seq 300); do
    window=$(game_window) && return
    kill -0 "$pid" 2>/dev/null || fail "the game ended by itself"
    ((tries < 300)) || fail "the game showed no window within 30 s"
    sleep 0.1
  done
}

# Waits, for at most $1 seconds, for a box to show over the game $pid, which is then $box; $2 says
# what the box was awaited for.
await_box() {
  local limit=$(($1 * 10)) tries
  for tries in $(seq $limit); do
    box=$(message_box) && return
    kill -0 "$pid" 2>/dev/null || fail "the game ended before the box came: $2"
    ((tries < limit)) || fail "no box came within $1 s: $2"
    sleep 0.1
  done
}

# Waits, for at most $1 seconds, until no box shows; $2 is what should have taken it away.
await_no_box() {
  local limit=$(($1 * 10)) tries
  for tries in $(seq $limit); do
    message_box >/dev/null || return 0
    ((tries < limit)) || fail "$2 left the box on the screen for $1 s"
    sleep 0.1
  done
}

# Saving fails as the game $pid plays, since a file takes its folder's place: the sound button is
# tapped, its change cannot be saved, and after the third try the game says so in a box, $box.
saves_fail_under_box() {
  rm -r "${save%/*}"
  echo "a file, where a folder should be" >"${save%/*}"
  mute
  await_box 30 "saves failed"
}

# `cmake --install` writes the list of what it installed into the build folder that it installs
# from, and a player's build folder holds the list by which the player removes their own install.
# So the tests install what the build under test made from a build folder of their own, and check
# that the player's list is as it was.

# A build folder's list as it is, or "none".
manifest_of() { { cksum <"$1/install_manifest.txt"; } 2>/dev/null || echo none; }
players_list=$(manifest_of "$build")
install_list_kept() {
  [[ $(manifest_of "$build") == "$players_list" ]] || fail "the install list in $build was written over"
}

# Configures, in $1, the install rules of the source that built $build, laid out as $build is, with
# any further settings that follow, and gives it the program and the pictures and sounds that
# $build made.
install_rules_apart() {
  local apart=$1 setting
  shift
  local settings=()
  for setting in Kingfall_SOURCE_DIR CMAKE_INSTALL_BINDIR CMAKE_INSTALL_DATADIR; do
    settings+=("$(sed -n "s/^$setting:[A-Z]*=//p" "$build/CMakeCache.txt")")
  done
  cmake -S "${settings[0]}" -B "$apart" -G Ninja -DKINGFALL_CHECKS=OFF \
    -DCMAKE_INSTALL_BINDIR="${settings[1]}" -DCMAKE_INSTALL_DATADIR="${settings[2]}" "$@" >/dev/null
  cp -al "$build/kingfall" "$build/assets" "$apart/" 2>/dev/null ||
    cp -a "$build/kingfall" "$build/assets" "$apart/"
}

# Installs the game that $build made in the prefix $1, from install rules apart in
# $work/install-rules, made at the first install.
install_game() {
  [[ -f $work/install-rules/CMakeCache.txt ]] || install_rules_apart "$work/install-rules"
  cmake --install "$work/install-rules" --prefix "$1" >/dev/null
}
