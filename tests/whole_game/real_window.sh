#!/usr/bin/env bash
# Installs the game that was built in $1, and plays it in a real window on the present display:
#   real_window.sh BUILD PART...
# Each PART is one of those at the end, which ctest runs side by side, each on a display of its own.
set -euo pipefail
build=$1
shift
source "$(dirname "$0")/common.sh"
install_game "$work/prefix"
game=$work/prefix/bin/kingfall
save=$work/data/kingfall/progress.json
export XDG_DATA_HOME=$work/data
cd /

# Ways to start the game in the background: as from a terminal, or as careless launchers do, with
# its streams closed, with nobody left to read what it writes, or with a reader that stopped
# reading when the pipe was full. This script is that reader, and never reads; when it ends, a
# game stuck on the pipe is let go.
to_console() { exec "$game" >"$work/console"; }
# The shell starts what it runs in the background ignoring INT, which a game started from a
# terminal would not be.
interruptible_to_console() { exec env --default-signal=INT "$game" >"$work/console"; }
streams_closed() { exec "$game" <&- >&- 2>&-; }
reader_gone() { exec "$game" > >(true); }
# The pipe is filled to the brim by writes that give up, rather than wait, once it is full.
fill_pipe() {
  mkfifo "$work/full"
  exec 7<>"$work/full"
  python3 -c '
import os
os.set_blocking(7, False)
try:
    while True:
        os.write(7, bytes(65536))
except BlockingIOError:
    pass
os.set_blocking(7, True)'
}
output_full() { exec "$game" >"$work/full" 2>&1 7>&-; }
# Or a socket that is full and that nobody reads, as a desktop's journal can be, with the sound
# driver that SDL picks itself: without a sound card, the sound library writes lines of its own.
stream_full() { exec env -u SDL_AUDIODRIVER "$build/full-socket" stream "$game"; }
datagram_full() { exec env -u SDL_AUDIODRIVER "$build/full-socket" datagram "$game"; }

# A signal ends the game by that signal once it has saved, as the shell sees it: $ends_with.
mute_then() {
  local status=0
  rm -f "$save"
  "$1" &
  pid=$!
  shift
  await_menu
  mute
  "$@"
  status_at_end $pid || status=$?
  ((status == ${ends_with:-0})) || fail "$1 gave exit status $status"
  grep -q '"volume": 0' "$save" || fail "the change was not saved on $1"
}

# A second copy on the same folder says so, in a box and on the console, and leaves at once; the
# first plays on.
second_copy() {
  "$game" >/dev/null 2>"$work/second" &
  local second=$! box=
  waited=0
  until box=$(message_box); do
    kill -0 $second 2>/dev/null || fail "the second copy showed no box"
    still_waiting || fail "the second copy showed no box within 30 s"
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

# Every process that $1 started, and theirs.
descendants() {
  local child
  for child in $(pgrep -P "$1"); do
    echo "$child"
    descendants "$child"
  done
}

# A signal that ends the game while a box shows ends it within a few seconds, box and all.
signal_takes_down_box() {
  local signal=$1 game=$2 box= started process
  waited=0
  until box=$(message_box); do
    kill -0 "$game" 2>/dev/null || fail "it showed no box"
    still_waiting || fail "it showed no box within 30 s"
    sleep 0.1
  done
  started=$(descendants "$game")
  kill -"$signal" "$game"
  for tries in $(seq 50); do
    local left=
    for process in $game $started; do ended "$process" || left+=" $process"; done
    message_box >/dev/null && left+=" and its box on screen"
    [[ -z $left ]] && break
    ((tries < 50)) || fail "SIG$signal left$left"
    sleep 0.1
  done
  { wait "$game"; } 2>/dev/null || true
}

# The shell starts what it runs in the background ignoring INT, which a game started from a
# terminal would not be.
interruptible() { exec env --default-signal=INT "$@"; }

# A second copy on the same folder leaves at the signal too, and the first plays on.
second_copy_signalled() {
  for signal in TERM INT HUP; do
    interruptible "$game" >/dev/null 2>&1 &
    signal_takes_down_box $signal $!
  done
  close_window
}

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

consoles() {
  SDL_AUDIODRIVER=dummy mute_then to_console close_window
  ends_with=143 SDL_AUDIODRIVER=none mute_then to_console terminate
  grep -q "No sound device" "$work/console" || fail "no word of the missing sound device"
  # Without a sound device it writes a line at once, into whatever its output is.
  ends_with=143 SDL_AUDIODRIVER=none mute_then streams_closed terminate
  interrupt() { kill -INT $pid; }
  ends_with=130 SDL_AUDIODRIVER=none mute_then interruptible_to_console interrupt
  SDL_AUDIODRIVER=none mute_then reader_gone close_window
}

full_consoles() {
  fill_pipe
  # Its first line comes at the sound's start without a device, and at the menu's with one.
  SDL_AUDIODRIVER=none mute_then output_full close_window
  SDL_AUDIODRIVER=dummy mute_then output_full close_window
  mute_then stream_full close_window
  mute_then datagram_full close_window
}

second_copies() {
  SDL_AUDIODRIVER=dummy mute_then to_console second_copy
  SDL_AUDIODRIVER=dummy mute_then to_console second_copy_signalled
}

# A picture that goes during play ends the game, once all is saved, with a box; a signal then ends it
# at once, box and all.
pictures_going() {
  local pictures=$work/prefix/share/games/kingfall/images
  mkdir "$work/kept"
  for signal in TERM INT HUP; do
    rm -f "$save"
    SDL_AUDIODRIVER=dummy interruptible "$game" >/dev/null 2>&1 &
    pid=$!
    await_menu
    mute
    mv "$pictures"/selection_bg2* "$work/kept/"
    # Help, whose page wants the picture.
    xdotool mousemove --window "$window" 570 480 click 1
    signal_takes_down_box $signal $pid
    mv "$work"/kept/* "$pictures/"
    grep -q '"volume": 0' "$save" || fail "the change was not saved before the box"
  done
}

viewable() { xwininfo -id "$window" 2>/dev/null | grep -q 'Map State: IsViewable'; }

# Closing the window while the disk has stalled takes the window off the screen at once, and the
# game ends once its last save is through, which it waits 3 seconds for. Preloaded, stall-disk holds each of its fsyncs while the
# stall lasts; the stall starts before the change, so that whichever save writes the change is held.
closing_on_a_stalled_disk() {
  rm -f "$save"
  STALL_WHILE=$work/stall LD_PRELOAD=$build/stall-disk.so \
    ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0 \
    SDL_AUDIODRIVER=dummy "$game" >/dev/null &
  pid=$!
  await_menu
  touch "$work/stall"
  mute
  close_window
  for tries in $(seq 100); do
    viewable || break
    ((tries < 100)) || fail "the window stayed on the screen while the game waited for its save"
    sleep 0.1
  done
  for tries in $(seq 100); do
    [[ -f $work/stall.held ]] && break
    ((tries < 100)) || fail "no save was held"
    sleep 0.1
  done
  kill -0 $pid || fail "the game ended while its save was held"
  rm "$work/stall"
  status_at_end $pid || fail "closing on a stalled disk gave exit status $?"
  grep -q '"volume": 0' "$save" || fail "the change was not saved on a stalled disk"
}

# A signal is another matter: whoever sent it will not wait for the disk, so neither does the game
# for long. It leaves a few seconds after it, saying so, and the record it had is still whole.
signalled_on_a_stalled_disk() {
  rm -f "$save" "$work/stall.held"
  STALL_WHILE=$work/stall LD_PRELOAD=$build/stall-disk.so \
    ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0 \
    SDL_AUDIODRIVER=dummy "$game" >/dev/null 2>"$work/error" &
  pid=$!
  await_menu
  local before
  before=$(cat "$save")
  touch "$work/stall"
  xdotool mousemove --window "$window" 1086 590 click 1
  for tries in $(seq 100); do
    [[ -f $work/stall.held ]] && break
    ((tries < 100)) || fail "no save was held"
    sleep 0.1
  done
  kill -TERM $pid
  for tries in $(seq 50); do
    ended $pid && break
    ((tries < 50)) || fail "SIGTERM on a stalled disk left the game running"
    sleep 0.1
  done
  rm "$work/stall"
  local status=0
  status_at_end $pid || status=$?
  ((status == 128 + 15)) || fail "SIGTERM on a stalled disk gave exit status $status"
  grep -q "^kingfall: The game had not ended 3 seconds after SIGTERM" "$work/error" ||
    fail "it said: $(cat "$work/error")"
  [[ $(cat "$save") == "$before" ]] || fail "the record was not left as it was"
}

# Closes the box that comes next, once the game has said $1 on standard error.
closes_box_saying() {
  local box=
  for tries in $(seq 300); do
    box=$(message_box) && break
    ((tries < 300)) || fail "no box came for: $1"
    sleep 0.1
  done
  grep -q "^kingfall: $1" "$work/error" || fail "it said: $(cat "$work/error")"
  "$build/close-window" "$box"
  # Gone before the next box is looked for, which might otherwise find this one again.
  for tries in $(seq 300); do
    xwininfo -id "$box" 2>/dev/null | grep -q 'IsViewable' || break
    ((tries < 300)) || fail "the box for $1 stayed on the screen"
    sleep 0.1
  done
}

# A copy whose folder was deleted as it ran saves nothing over the record that another copy, let in
# meanwhile, left in its place. It tells its player in a box as it finds that record, and again on
# closing that what they played since is lost.
folder_deleted() {
  rm -f "$save"
  SDL_AUDIODRIVER=dummy "$game" >/dev/null 2>"$work/error" &
  pid=$!
  await_menu
  rm -r "$work/data/kingfall"
  SDL_AUDIODRIVER=dummy "$game" >/dev/null 2>&1 &
  other=$!
  waited=0
  until [[ -f $save ]] && others=$(xdotool search --name '^Kingfall$' | grep -vx "$window"); do
    kill -0 $other || fail "the other copy was kept out"
    still_waiting || fail "the other copy showed no window within 30 s"
    sleep 0.1
  done
  "$build/close-window" "$others"
  status_at_end $other || fail "the other copy gave exit status $?"
  cp "$save" "$work/others"
  xdotool mousemove --window "$window" 1086 590 click 1
  closes_box_saying "Your progress cannot be saved: .*another copy"
  close_window
  closes_box_saying "What you played since the last save is lost"
  status_at_end $pid || fail "it gave exit status $?"
  cmp -s "$save" "$work/others" || fail "the other copy's record was saved over"
}


# Saving fails during play, here in a folder whose place a file has taken, and after the third try
# the game says so in a box over its window, which a taskbar names after the game.
box_in_play() {
  rm -f "$save"
  SDL_AUDIODRIVER=dummy interruptible "$game" >/dev/null 2>"$work/error" &
  pid=$!
  await_menu
  saves_fail_under_box
  xprop -id "$box" WM_CLASS | grep -q '"org.kingfall.Kingfall"' ||
    fail "the box has no class: $(xprop -id "$box" WM_CLASS)"
  xprop -id "$box" WM_TRANSIENT_FOR | grep -q "$(printf '0x%x' "$window")" ||
    fail "the box is not over the game's window"
}

box_gone() { await_no_box 5 "$1"; }

press_ok() {
  eval "$(xdotool getwindowgeometry --shell "$1")"
  xdotool mousemove --window "$1" $((WIDTH / 2)) $((HEIGHT - 26)) click 1
}
press_escape() {
  xdotool windowfocus "$1"
  for tries in $(seq 100); do
    [[ $(xdotool getwindowfocus) == "$1" ]] && break
    ((tries < 100)) || fail "the box never had the focus"
    sleep 0.05
  done
  xdotool key Escape
}
ask_to_close() { "$build/close-window" "$1"; }
close_by_manager() { "$build/close-window" --by-manager "$1"; }

# However the box is closed, the game plays on, and saves once it can.
box_closed_by() {
  box_in_play
  "$1" "$box"
  box_gone "$1"
  kill -0 $pid || fail "closing the box by $1 ended the game"
  rm "${save%/*}"
  await_saved_sound 0 10 "after its box was closed by $1"
  close_window
  status_at_end $pid || fail "the game gave exit status $? after its box was closed by $1"
}

# Closing the game's window under a box quits as any quit does, box and all.
window_closed_under_box() {
  box_in_play
  rm "${save%/*}"
  close_window
  status_at_end $pid || fail "closing the window under a box gave exit status $?"
  box_gone "closing the window"
  grep -q '"volume": 0' "$save" || fail "the change was not saved on closing the window under a box"
}

# Nothing of a game that is killed outlives it, and the next one plays.
killed_under_box() {
  box_in_play
  local started process
  started=$(descendants $pid)
  kill -KILL $pid
  # The box learns of the game's end when its pipe closes; a loaded machine may take a while to
  # run it, so what counts is that it goes, not how soon.
  for tries in $(seq 300); do
    local left=
    for process in $started; do ended "$process" || left+=" $process"; done
    [[ -z $left ]] && break
    ((tries < 300)) || fail "process$left outlived the game by 30 s"
    sleep 0.1
  done
  box_gone "killing the game"
  rm "${save%/*}"
  mute_then to_console close_window
}

# A signal ends the game under a box within seconds; what it had to say of the lost change it says
# on the console only, since nobody may be there to close another box.
signalled_under_box() {
  for signal in TERM INT HUP; do
    box_in_play
    signal_takes_down_box $signal $pid
    grep -q "^kingfall: What you played since the last save is lost" "$work/error" ||
      fail "SIG$signal under a box said: $(cat "$work/error")"
    rm "${save%/*}"
  done
}

hang_up() { kill -HUP $pid; }
# A hang-up saves as any quit, and ends the game with the status that it has before the window.
hanging_up() {
  local status=0
  rm -f "$save"
  SDL_AUDIODRIVER=dummy "$game" >/dev/null &
  pid=$!
  await_menu
  mute
  hang_up
  status_at_end $pid || status=$?
  ((status == 129)) || fail "a hang-up gave exit status $status"
  grep -q '"volume": 0' "$save" || fail "the change was not saved on a hang-up"
  # A game started deaf to hang-ups stays so once its window is open.
  rm "$save"
  SDL_AUDIODRIVER=dummy env --ignore-signal=HUP "$game" >/dev/null &
  pid=$!
  await_menu
  hang_up
  sleep 1
  kill -0 $pid || fail "a game started ignoring hang-ups ended at one"
  close_window
  status_at_end $pid || fail "closing the window gave exit status $?"
}

# A window manager takes a window on as it is asked to map it, and knows it by the class that it
# has then; so the box has the game's class from the first, for a taskbar to group it with the
# game. map-watch stands in for the manager, and notes each window's class as it asks: the game's,
# a box over it as saves fail, and the boxes of ten second copies.
class_at_map() {
  "$build/map-watch" >"$work/maps" &
  local watch=$! copy second box=
  waited=0
  until grep -qs '^ready$' "$work/maps"; do
    kill -0 $watch 2>/dev/null || fail "map-watch could not stand in for a window manager"
    still_waiting || fail "map-watch was not ready within 30 s"
    sleep 0.1
  done
  box_in_play
  press_ok "$box"
  box_gone press_ok
  rm "${save%/*}"
  # Saved, and so locked again, before a second copy could take the folder made in its place.
  await_saved_sound 0 10 "under map-watch"
  for copy in $(seq 10); do
    "$game" >/dev/null 2>&1 &
    second=$!
    waited=0
    until box=$(message_box); do
      kill -0 $second 2>/dev/null || fail "the second copy showed no box"
      still_waiting || fail "the second copy showed no box within 30 s"
      sleep 0.1
    done
    "$build/close-window" "$box"
    if status_at_end $second; then fail "the second copy ran"; fi
  done
  close_window
  status_at_end $pid || fail "the game gave exit status $? under map-watch"
  kill $watch
  wait $watch 2>/dev/null || true
  local maps
  maps=$(grep -c '^0x' "$work/maps")
  ((maps >= 12)) || fail "map-watch saw $maps windows mapped, not the game's and 11 boxes"
  ! grep '^0x' "$work/maps" | grep -v ' org.kingfall.Kingfall$' ||
    fail "of $maps windows, some had no class as they were mapped"
}

# A progress file that makes no sense is kept aside, and the player is told so in a box over the
# window as it opens, since all they had seems gone; the game then plays afresh.
damaged_record() {
  mkdir -p "${save%/*}"
  echo "not a record" >"$save"
  SDL_AUDIODRIVER=dummy "$game" >"$work/output" 2>"$work/error" &
  pid=$!
  await_window
  closes_box_saying "Your progress could not be read (not a JSON object). It is kept as $save.damaged-1,"
  for tries in $(seq 300); do
    [[ -f $save ]] && break
    ((tries < 300)) || fail "the game saved nothing after the box of the damaged record"
    sleep 0.1
  done
  [[ $(cat "$save.damaged-1") == "not a record" ]] || fail "the damaged record was not kept"
  close_window
  status_at_end $pid || fail "the game gave exit status $? after a damaged record"
  # Told once on the console, as in the box, and not again in other words.
  (($(cat "$work/output" "$work/error" | grep -c 'damaged-1') == 1)) ||
    fail "the console told of the damaged record other than once: $(cat "$work/output" "$work/error")"
  rm "$save.damaged-1"
}

# And it comes once the window shows the game's picture, rather than over a window still black,
# which would hold still under it.
damaged_record_over_the_picture() {
  mkdir -p "${save%/*}"
  echo "not a record" >"$save"
  SDL_AUDIODRIVER=dummy "$game" >/dev/null 2>&1 &
  pid=$!
  local box= light
  await_box 30 "the damaged record"
  window=$(game_window)
  light=$("$build/window-light" "$window" "$box")
  ((light >= 40)) || fail "the box of the damaged record stood over a window of light $light"
  "$build/close-window" "$box"
  close_window
  status_at_end $pid || fail "the game gave exit status $? after a damaged record"
  # Told once on the console, as in the box, and not again in other words.
  (($(cat "$work/output" "$work/error" | grep -c 'damaged-1') == 1)) ||
    fail "the console told of the damaged record other than once: $(cat "$work/output" "$work/error")"
  rm "$save.damaged-1"
}

boxes_closed_by() { for closing in "$@"; do box_closed_by "$closing"; done; }

# And again under a window manager, which gives the focus to the box.
under_a_window_manager() {
  start_window_manager
  "$@"
  kill $manager
  wait $manager || true
}

refusals() {
  refuses "No display" env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$game"
  cat >"$work/no-fonts.conf" <<END
<?xml version="1.0"?>
<fontconfig><cachedir>$work/font-cache</cachedir></fontconfig>
END
  refuses_in_a_box "Missing font" env FONTCONFIG_FILE="$work/no-fonts.conf" "$game"
  # A picture that goes while the game runs ends it where it is first wanted, once the window is open.
  "$game" >/dev/null 2>"$work/error" &
  pid=$!
  await_window
  rm "$work"/prefix/share/games/kingfall/images/NEW_TITLE*
  closes_box_of $pid "NEW_TITLE.png"
  rm "$work"/prefix/share/games/kingfall/images/splashscreen*
  refuses_in_a_box "splashscreen.png" "$game"
  # On a slow disk the check of the pictures outlasts the wait that the window makes for it, and the
  # first frame wants the same missing picture: the player is told once, though the check too ends
  # while the box is up, and the game ends when that box is closed.
  LD_PRELOAD=$build/slow-pictures.so \
    ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0 \
    "$game" >/dev/null 2>"$work/error" &
  pid=$!
  await_box 30 "splashscreen.png on a slow disk"
  sleep 3
  (($(grep -c "^kingfall: " "$work/error") == 1)) || fail "it told twice: $(cat "$work/error")"
  "$build/close-window" "$box"
  if status_at_end $pid; then fail "it ran without splashscreen.png on a slow disk"; fi
}

for part in "$@"; do
  case $part in
    Consoles) consoles ;;
    FullConsoles) full_consoles ;;
    SecondCopies) second_copies ;;
    PicturesGoing) pictures_going ;;
    StalledDisk) closing_on_a_stalled_disk; signalled_on_a_stalled_disk ;;
    FolderDeleted) folder_deleted ;;
    ClassAtMap) class_at_map ;;
    DamagedRecord) damaged_record; damaged_record_over_the_picture ;;
    BoxClosed) boxes_closed_by press_ok press_escape ask_to_close ;;
    GameEndsUnderBox) window_closed_under_box; killed_under_box ;;
    SignalledUnderBox) signalled_under_box ;;
    HangingUp) hanging_up ;;
    BoxClosedUnderAWindowManager)
      under_a_window_manager boxes_closed_by press_ok press_escape close_by_manager
      ;;
    KilledUnderAWindowManager) under_a_window_manager killed_under_box ;;
    Refusals) refusals ;;
    *) fail "there is no part $part" ;;
  esac
done
install_list_kept
