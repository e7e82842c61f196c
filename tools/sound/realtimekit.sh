#!/bin/sh
# Starts what a desktop runs so that its programs that play sound can have real-time priorities
# without being root: the system's message bus, polkit and RealtimeKit, on a machine that has no
# init to start them (a container, say).
#
#     sudo tools/sound/realtimekit.sh start [high]|stop
#
# A desktop's polkit lets the processes of the active session have RealtimeKit's priorities; a
# machine with no login session has none, so a rule of this script's grants them to every local
# user's processes instead while it runs (with `high`, only a high priority, never real time, as a
# desktop that refuses it). Then tools/sound/measure.py, run as a plain user, has
# the sound servers and the games ask RealtimeKit as they would on a desktop, and shows what they
# were given. Needs dbus, polkitd and rtkit.
set -eu

rule=/etc/polkit-1/rules.d/49-sound-measuring.rules
pids=/run/sound-measuring.pids

# Whether NAME has an owner on the system's bus, which answers.
on_the_bus() {
  dbus-send --system --print-reply --dest=org.freedesktop.DBus / \
    org.freedesktop.DBus.NameHasOwner "string:$1" 2>/dev/null | grep -q 'boolean true'
}

# wait_for WHAT NAME: waits up to 10 s for NAME to be on the bus, or says that WHAT did not start
# and fails.
wait_for() {
  tries=0
  until on_the_bus "$2"; do
    tries=$((tries + 1))
    [ "$tries" -lt 100 ] || { echo "$1 did not start; run $0 stop." >&2; exit 1; }
    sleep 0.1
  done
}

# Starts a daemon in the background, noted in the list, with a shell of its own that waits for it
# when it ends. Nothing else would: where no init reaps them, RealtimeKit's own processes that had
# ended would count against the few that it lets its user have, and the next would fail to start.
run() {
  ("$@" >/dev/null 2>&1 &
    echo $! >>"$pids"
    wait) &
  # Its number in the list before the next is started, to keep their order.
  until [ "$(wc -l <"$pids")" -gt "$started" ]; do sleep 0.01; done
  started=$((started + 1))
}
started=0

case "${1:-}" in
start)
  if [ -e "$pids" ]; then
    echo "Already started; stop it first." >&2
    exit 1
  fi
  mkdir -p /run/dbus /etc/polkit-1/rules.d
  if [ "${2:-}" = high ]; then
    # As a desktop whose policy refuses real time: only a high priority is granted.
    cat >"$rule" <<'EOF'
polkit.addRule(function (action, subject) {
  if (action.id === "org.freedesktop.RealtimeKit1.acquire-high-priority") return polkit.Result.YES;
  if (action.id === "org.freedesktop.RealtimeKit1.acquire-real-time") return polkit.Result.NO;
});
EOF
  else
    cat >"$rule" <<'EOF'
polkit.addRule(function (action, subject) {
  if (action.id.indexOf("org.freedesktop.RealtimeKit1.") === 0) return polkit.Result.YES;
});
EOF
  fi
  : >"$pids"
  if ! on_the_bus org.freedesktop.DBus; then
    # What a bus that was ended left behind keeps a new one from starting.
    rm -f /run/dbus/pid /run/dbus/system_bus_socket
    run dbus-daemon --system --nofork
    wait_for "The system's bus" org.freedesktop.DBus
  fi
  run /usr/lib/polkit-1/polkitd --no-debug
  # RealtimeKit asks polkit on the bus, so polkit comes first.
  wait_for polkit org.freedesktop.PolicyKit1
  run /usr/libexec/rtkit-daemon
  wait_for RealtimeKit org.freedesktop.RealtimeKit1
  echo "RealtimeKit runs."
  ;;
stop)
  if [ -e "$pids" ]; then
    # The last started first, the bus last.
    for pid in $(tac "$pids"); do
      kill "$pid" 2>/dev/null || true
      # Until it has ended, so that a start can follow.
      tries=0
      while [ "$tries" -lt 50 ] && [ -e "/proc/$pid" ]; do
        tries=$((tries + 1))
        sleep 0.1
      done
    done
    rm -f "$pids"
  fi
  rm -f "$rule"
  ;;
*)
  echo "usage: $0 start [high]|stop" >&2
  exit 2
  ;;
esac
