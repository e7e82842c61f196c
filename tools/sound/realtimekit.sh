#!/bin/sh
# Starts what a desktop runs so that its programs that play sound can have real-time priorities
# without being root: the system's message bus, polkit and RealtimeKit, on a machine that has no
# init to start them (a container, say).
#
#     sudo tools/sound/realtimekit.sh start|stop
#
# A desktop's polkit lets the processes of the active session have RealtimeKit's priorities; a
# machine with no login session has none, so a rule of this script's grants them to every local
# user's processes instead while it runs. Then tools/sound/measure.py, run as a plain user, has
# the sound servers and the games ask RealtimeKit as they would on a desktop, and shows what they
# were given. Needs dbus, polkitd and rtkit.
set -eu

rule=/etc/polkit-1/rules.d/49-sound-measuring.rules
pids=/run/sound-measuring.pids

case "${1:-}" in
start)
  if [ -e "$pids" ]; then
    echo "Already started; stop it first." >&2
    exit 1
  fi
  mkdir -p /run/dbus /etc/polkit-1/rules.d
  cat >"$rule" <<'EOF'
polkit.addRule(function (action, subject) {
  if (action.id.indexOf("org.freedesktop.RealtimeKit1.") === 0) return polkit.Result.YES;
});
EOF
  : >"$pids"
  if [ ! -S /run/dbus/system_bus_socket ]; then
    dbus-daemon --system --fork --print-pid >>"$pids"
  fi
  /usr/lib/polkit-1/polkitd --no-debug >/dev/null 2>&1 &
  echo $! >>"$pids"
  # RealtimeKit finds polkit on the bus; wait until polkit has its name there.
  tries=0
  until dbus-send --system --print-reply --dest=org.freedesktop.DBus / \
    org.freedesktop.DBus.NameHasOwner string:org.freedesktop.PolicyKit1 2>/dev/null |
    grep -q 'boolean true'; do
    tries=$((tries + 1))
    [ "$tries" -lt 100 ] || { echo "polkit did not start." >&2; exit 1; }
    sleep 0.1
  done
  /usr/libexec/rtkit-daemon --stderr >/dev/null 2>&1 &
  echo $! >>"$pids"
  tries=0
  until dbus-send --system --print-reply --dest=org.freedesktop.RealtimeKit1 \
    /org/freedesktop/RealtimeKit1 org.freedesktop.DBus.Properties.Get \
    string:org.freedesktop.RealtimeKit1 string:MaxRealtimePriority >/dev/null 2>&1; do
    tries=$((tries + 1))
    [ "$tries" -lt 100 ] || { echo "RealtimeKit did not start." >&2; exit 1; }
    sleep 0.1
  done
  echo "RealtimeKit runs."
  ;;
stop)
  if [ -e "$pids" ]; then
    # The last started first, the bus last.
    for pid in $(tac "$pids"); do kill "$pid" 2>/dev/null || true; done
    rm -f "$pids"
  fi
  rm -f "$rule"
  ;;
*)
  echo "usage: $0 start|stop" >&2
  exit 2
  ;;
esac
