#!/usr/bin/env bash
# Installs the game that was built in $1, and plays it on the present display with its progress on
# a disk that freezes in the midst of a save, as a file system frozen for a snapshot does: the
# kernel holds the save's thread until the disk thaws. A TERM then leaves nothing of the game on the
# screen or on its folder, and a new start plays; and so does a close of its window. The file system is a loop device's, which only
# root can make; elsewhere this says why it skips, with status 77.
#   frozen_disk.sh BUILD PART...
# Each PART is one of those at the end, which ctest runs side by side, each on a disk of its own.
set -euo pipefail
build=$1
shift
source "$(dirname "$0")/common.sh"
mounted=
tidy_up() {
  if [[ -n $mounted ]]; then
    fsfreeze -u "$mounted" 2>/dev/null || true
    wait 2>/dev/null || true
    umount "$mounted" || true
  fi
}

((EUID == 0)) || skip "only root can freeze a file system"
for tool in losetup mkfs.ext4 fsfreeze; do
  command -v $tool >/dev/null || skip "there is no $tool"
done
truncate -s 32M "$work/disk.img"
mkfs.ext4 -q "$work/disk.img" || skip "mkfs.ext4 failed"
mkdir "$work/disk"
mount -o loop "$work/disk.img" "$work/disk" 2>/dev/null || skip "no loop device can be mounted here"
mounted=$work/disk
fsfreeze -f "$mounted" 2>/dev/null || skip "the file system cannot be frozen here"
fsfreeze -u "$mounted"

install_game "$work/prefix"
game=$work/prefix/bin/kingfall
save=$work/disk/kingfall/progress.json
export XDG_DATA_HOME=$work/disk SDL_AUDIODRIVER=dummy
cd /

# The save comes a second after a change, and a thread of the game's then waits in the kernel for
# the disk to thaw.
await_save_held() {
  local tries
  for tries in $(seq 100); do
    grep -qs '^State:[[:space:]]*D' /proc/$pid/task/*/status && return
    kill -0 $pid || fail "the game ended by itself on a frozen disk"
    ((tries < 100)) || fail "no save waited for the frozen disk within 10 s of a change"
    sleep 0.1
  done
}

# The console is a file on the same disk, as a display manager keeps it in the home folder: the
# game's lines wait for the disk there, and the game must not wait for them.
console=$work/disk/xsession-errors

# Whether the folder's lock is free, as another copy would find it.
lock_free() {
  timeout 2 python3 -c '
import fcntl, os, sys
folder = os.open(sys.argv[1], os.O_RDONLY | os.O_DIRECTORY)
fcntl.flock(folder, fcntl.LOCK_EX | fcntl.LOCK_NB)' "${save%/*}" 2>/dev/null
}

# Starts the game with its console on the disk, and waits for its window and its first save.
play_on_the_disk() {
  rm -f "$save"
  "$game" >/dev/null 2>"$console" &
  pid=$!
  await_menu
}

# Taps the sound button with the disk frozen, and waits until the save that the tap makes is held.
tap_on_a_frozen_disk() {
  fsfreeze -f "$mounted"
  mute
  await_save_held
}

# A TERM after a tap, with the disk frozen under the record; then a next copy.
term_then_next_copy() {
  "$game" >/dev/null 2>"$work/error" &
  pid=$!
  await_menu
  tap_on_a_frozen_disk
  kill -TERM $pid
  for tries in $(seq 100); do
    ended $pid && ! xdotool search --name '^Kingfall$' >/dev/null && break
    ((tries < 100)) || fail "the game or its window stayed 10 s after SIGTERM on a frozen disk"
    sleep 0.1
  done
  grep -q "^kingfall: The game had not ended 3 seconds after SIGTERM" "$work/error" ||
    fail "it said: $(cat "$work/error")"
  next_copy_plays $((128 + 15)) "SIGTERM on a frozen disk"
}

# The next copy plays, and finds the disk as it is; once the disk thaws, the first copy has ended
# with status $1, as it did on $2.
next_copy_plays() {
  "$game" >/dev/null 2>"$work/second" &
  second=$!
  for tries in $(seq 300); do
    xdotool search --name '^Kingfall$' >/dev/null && break
    kill -0 $second || fail "the next copy did not play: $(cat "$work/second")"
    ((tries < 300)) || fail "the next copy showed no window within 30 s"
    sleep 0.1
  done

  fsfreeze -u "$mounted"
  status=0
  wait $pid || status=$?
  ((status == $1)) || fail "$2 gave exit status $status"
  "$build/close-window" "$(game_window)"
  wait $second || fail "the next copy gave exit status $?"
  python3 -c 'import json, sys; json.load(open(sys.argv[1]))' "$save" ||
    fail "the record is no longer whole: $(cat "$save")"
}

# A close after a tap, with the disk frozen under the record: the player who closed the window sees
# nothing of the game, and is told so on the console; the game lets go of its folder soon after, and
# gives up the save, as after a signal.
close_then_next_copy() {
  "$game" >/dev/null 2>"$work/error" &
  pid=$!
  await_menu
  tap_on_a_frozen_disk
  "$build/close-window" "$window"
  closed=${EPOCHREALTIME/./}
  until ended $pid && lock_free && ! xdotool search --name '^Kingfall$' >/dev/null; do
    ((${EPOCHREALTIME/./} - closed < 6000000)) ||
      fail "the game, its window or the folder's lock stayed 6 s after a close on a frozen disk"
    sleep 0.1
  done
  grep -q "^kingfall: The game had not ended 3 seconds after its window was closed, and leaves \
without waiting further: what it had not yet saved is lost.$" "$work/error" ||
    fail "it said: $(cat "$work/error")"
  next_copy_plays 1 "a close on a frozen disk"
}

# A TERM after a tap, with the disk frozen under the record and the console.
term_with_console_frozen() {
  play_on_the_disk
  tap_on_a_frozen_disk
  kill -TERM $pid
  signalled=${EPOCHREALTIME/./}
  until ! xdotool search --name '^Kingfall$' >/dev/null && lock_free; do
    ((${EPOCHREALTIME/./} - signalled < 6000000)) ||
      fail "the window or the folder's lock stayed 6 s after SIGTERM, the console frozen"
    sleep 0.1
  done
  fsfreeze -u "$mounted"
  status=0
  wait $pid || status=$?
  ((status == 128 + 15)) || fail "SIGTERM with the console frozen gave exit status $status"
  python3 -c 'import json, sys; json.load(open(sys.argv[1]))' "$save" ||
    fail "the record is no longer whole: $(cat "$save")"
}

# With no signal, the game plays on, and says in a box that it cannot save.
stall_box_killed() {
  play_on_the_disk
  fsfreeze -f "$mounted"
  mute
  await_box 13 "the disk frozen under the save and the console"
  # Killed meanwhile, the game takes its box with it, though its save's thread is held by the disk
  # and keeps every descriptor of the game's open.
  kill -KILL $pid
  await_no_box 5 "a SIGKILL under the stall's box"
  fsfreeze -u "$mounted"
  status=0
  wait $pid || status=$?
  ((status == 128 + 9)) || fail "SIGKILL under the stall's box gave exit status $status"
}

# A box that says the game cannot save, the disk frozen, and the game's window killed: the game
# ends, and its box with it, though a thread of the game's is held by the disk.
window_killed_under_box() {
  play_on_the_disk
  saves_fail_under_box
  rm "${save%/*}"
  fsfreeze -f "$mounted"
  xkill -id "$window" >/dev/null
  await_no_box 5 "killing the game's window"
  # Its process is gone too, or ended and left for the game to collect.
  if ps --ppid $pid -o stat=,args= | grep -v '^Z' | grep -q -- --message-box; then
    fail "the box's process outlived the game's window"
  fi
  fsfreeze -u "$mounted"
  status=0
  wait $pid || status=$?
  ((status == 1)) || fail "the display's loss on a frozen disk gave exit status $status"
}

for part in "$@"; do
  case $part in
    NextCopy) term_then_next_copy ;;
    CloseNextCopy) close_then_next_copy ;;
    ConsoleFrozen) term_with_console_frozen ;;
    StallBoxKilled) stall_box_killed ;;
    WindowKilledUnderBox) window_killed_under_box ;;
    *) fail "there is no part $part" ;;
  esac
done
install_list_kept
