#!/usr/bin/env bash
# Installs the game that was built in $1, and plays it on the present display with its console on
# a socket, as a desktop's journal gives one, and its folder at a path that holds the byte 0x1e,
# where a file stands in the folder's place so that nothing can be saved: the lines that say so
# reach the socket whole, path and all.
set -euo pipefail
build=$1
source "$(dirname "$0")/common.sh"
install_game "$work/prefix"
data=$work/p$'\x1e'ter
mkdir "$data"
echo "a file, where a folder should be" >"$data/kingfall"
cd /

SDL_AUDIODRIVER=dummy XDG_DATA_HOME=$data python3 - "$work/prefix/bin/kingfall" "$data" <<'EOF'
import select, signal, socket, subprocess, sys, time

game, data = sys.argv[1], sys.argv[2].encode()
ours, theirs = socket.socketpair(socket.AF_UNIX, socket.SOCK_STREAM)
played = subprocess.Popen([game], stdout=theirs, stderr=theirs)
theirs.close()
expected = [
    b"Cannot save " + data + b"/kingfall/progress.json: cannot make the folder " + data
    + b"/kingfall: Not a directory",
    b"kingfall: Your progress cannot be saved: cannot make the folder " + data
    + b"/kingfall: Not a directory. The game goes on trying as you play.",
]
said = b""
# Within a minute, however loaded the machine.
deadline = time.monotonic() + 60
while not all(line in said.split(b"\n") for line in expected) and time.monotonic() < deadline:
    if played.poll() is not None:
        break
    if select.select([ours], [], [], 0.5)[0]:
        said += ours.recv(65536)
played.send_signal(signal.SIGTERM)
status = played.wait(timeout=60)
for line in expected:
    if line not in said.split(b"\n"):
        sys.exit(f"FAILED: {line!r} did not come whole; the console got {said!r}")
if status != -signal.SIGTERM:
    sys.exit(f"FAILED: SIGTERM gave status {status}")
EOF

install_list_kept
