#!/usr/bin/env bash
# Installs the game that was built in $1, and plays it on the present display with its progress on
# a disk that freezes in the midst of a save, as a file system frozen for a snapshot does: the
# kernel holds the save's thread until the disk thaws. A TERM then leaves nothing of the game on the
# screen or on its folder, and a new start plays. The file system is a loop device's, which only
# root can make; elsewhere this says why it skips, with status 77.
set -euo pipefail
build=$1
work=$(mktemp -d)
mounted=
cleanup() {
  kill $(jobs -p) 2>/dev/null || true
  if [[ -n $mounted ]]; then
    fsfreeze -u "$mounted" 2>/dev/null || true
    wait 2>/dev/null || true
    umount "$mounted" || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT
skip() {
  echo "Skipped: $1"
  exit 77
}
fail() {
  echo "FAILED: $1"
  exit 1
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

cmake --install "$build" --prefix "$work/prefix" >/dev/null
game=$work/prefix/bin/kingfall
save=$work/disk/kingfall/progress.json
export XDG_DATA_HOME=$work/disk SDL_AUDIODRIVER=dummy
cd /

# Ended, though nobody may have collected its status yet.
ended() {
  local state
  state=$(ps -o stat= -p "$1") || return 0
  [[ $state == Z* ]]
}

"$game" >/dev/null 2>"$work/error" &
pid=$!
until [[ -f $save ]] && window=$(xdotool search --name '^Kingfall$'); do
  kill -0 $pid || fail "the game ended by itself"
  sleep 0.1
done
fsfreeze -f "$mounted"
xdotool mousemove --window "$window" 1086 590 click 1
# The save comes a second after the change, and waits for the disk.
sleep 2
kill -TERM $pid
for tries in $(seq 100); do
  ended $pid && ! xdotool search --name '^Kingfall$' >/dev/null && break
  ((tries < 100)) || fail "the game or its window stayed 10 s after SIGTERM on a frozen disk"
  sleep 0.1
done
grep -q "^kingfall: The game had not ended 3 seconds after SIGTERM" "$work/error" ||
  fail "it said: $(cat "$work/error")"

# The next copy plays, and finds the disk as it is.
"$game" >/dev/null 2>"$work/second" &
second=$!
until xdotool search --name '^Kingfall$' >/dev/null; do
  kill -0 $second || fail "the next copy did not play: $(cat "$work/second")"
  sleep 0.1
done

fsfreeze -u "$mounted"
status=0
wait $pid || status=$?
((status == 128 + 15)) || fail "SIGTERM on a frozen disk gave exit status $status"
"$build/close-window" "$(xdotool search --name '^Kingfall$')"
wait $second || fail "the next copy gave exit status $?"
python3 -c 'import json, sys; json.load(open(sys.argv[1]))' "$save" ||
  fail "the record is no longer whole: $(cat "$save")"
