#!/usr/bin/env python3
"""Measures the game's sound through a real sound server, as a player hears it.

    tools/sound/measure.py [--server pulseaudio|pipewire] [--busy N ...] [--taps N]
                           [--music SECONDS] GAME [GAME ...]

It starts the server on a private runtime folder with a null sink, and a virtual display, and
records the sink's monitor. Each GAME (a built kingfall) runs in turn, alternating, with N busy
loops on the processors meanwhile:
- taps: the help page opened and closed by clicks, each of which plays the tap's sound, timed from
  the button's release to the first sample at the monitor (with the music turned off first);
- music: so many seconds of the menu's music, in which any run of silence is a dropout.
It prints the medians and maxima of each game at each load. Run it as root, with pulseaudio,
pulseaudio-utils, pipewire, pipewire-pulse, wireplumber, dbus, xvfb and xdotool installed.
"""

import argparse
import os
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import threading
import time

RATE = 44100
FRAME = 4  # bytes, two channels of 16 bits
# In pixels of the 1140x640 window: twice the content's units.
HELP_BUTTON = (570, 494)
CLOSE_BUTTON = (60, 54)
MUSIC_BUTTON = (982, 590)
# Runs of silence in the music longer than this are dropouts; its file has none longer than a frame.
DROPOUT_FRAMES = 32


class Monitor:
    """Records the sink's monitor, and notes when each piece arrives."""

    def __init__(self, env):
        self.process = subprocess.Popen(
            ["parec", "--device=out.monitor", "--raw", "--format=s16le", f"--rate={RATE}",
             "--channels=2", "--latency-msec=2"],
            stdout=subprocess.PIPE, env=env)
        self.lock = threading.Lock()
        self.frames = 0
        self.watch_from = None  # a time: report the first sound after it
        self.first_sound = None
        self.recording = None  # a bytearray while music is being recorded
        threading.Thread(target=self._read, daemon=True).start()

    def _read(self):
        pipe = self.process.stdout.fileno()
        while True:
            data = os.read(pipe, 1024)
            arrived = time.monotonic()
            if not data:
                return
            with self.lock:
                if self.recording is not None:
                    self.recording.extend(data)
                if self.watch_from is not None and self.first_sound is None:
                    for offset in range(0, len(data) - FRAME + 1, FRAME):
                        if data[offset:offset + FRAME] != b"\0\0\0\0":
                            later = (len(data) - offset) // FRAME
                            sounded = arrived - later / RATE
                            if sounded >= self.watch_from:
                                self.first_sound = sounded
                            break

    def watch(self, since):
        with self.lock:
            self.watch_from = since
            self.first_sound = None

    def heard(self):
        with self.lock:
            return self.first_sound

    def record(self):
        with self.lock:
            self.recording = bytearray()

    def recorded(self):
        with self.lock:
            data, self.recording = self.recording, None
            return bytes(data)

    def stop(self):
        self.process.kill()
        self.process.wait()


def start_server(kind, env, log, processes):
    if kind == "pulseaudio":
        processes.append(subprocess.Popen(
            ["pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--disallow-exit",
             "-L", "module-native-protocol-unix",
             "-L", f"module-null-sink sink_name=out rate={RATE}", "-L", "module-always-sink"],
            env=env, stdout=log, stderr=log))
    else:
        # WirePlumber, which links the streams to the sinks, talks on a session bus.
        env["DBUS_SESSION_BUS_ADDRESS"] = "unix:path=" + os.path.join(env["XDG_RUNTIME_DIR"], "bus")
        processes.append(subprocess.Popen(
            ["dbus-daemon", "--session", "--nofork", "--nopidfile",
             "--address=" + env["DBUS_SESSION_BUS_ADDRESS"]], env=env, stdout=log, stderr=log))
        time.sleep(0.5)
        for program in ["pipewire", "wireplumber", "pipewire-pulse"]:
            processes.append(subprocess.Popen([program], env=env, stdout=log, stderr=log))
            time.sleep(0.5)
    for _ in range(100):
        if subprocess.run(["pactl", "info"], env=env, capture_output=True).returncode == 0:
            break
        time.sleep(0.1)
    if kind == "pipewire":
        subprocess.run(["pactl", "load-module", "module-null-sink", "sink_name=out",
                        f"rate={RATE}"], env=env, check=True, capture_output=True)
        subprocess.run(["pactl", "set-default-sink", "out"], env=env, check=True)
    return processes


def start_display(env):
    read, write = os.pipe()
    server = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "1280x720x24",
                               "-nolisten", "tcp", "-noreset"], pass_fds=[write],
                              stderr=subprocess.DEVNULL)
    os.close(write)
    number = os.read(read, 64).decode().strip()
    os.close(read)
    env["DISPLAY"] = ":" + number
    return server


def click(env, window, at, release_time=None):
    x, y = at
    subprocess.run(["xdotool", "mousemove", "--window", window, str(x), str(y), "mousedown", "1"],
                   env=env, check=True)
    time.sleep(0.05)
    subprocess.run(["xdotool", "mouseup", "1"], env=env, check=True)
    return time.monotonic()


class Game:
    def __init__(self, program, env, log):
        self.home = tempfile.mkdtemp()
        self.env = dict(env, HOME=self.home)
        self.process = subprocess.Popen([program], env=self.env, stdout=log, stderr=log)
        try:
            found = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--name",
                                    "^Kingfall$"], env=self.env, capture_output=True,
                                   text=True, timeout=60)
            self.window = found.stdout.split()[0]
        except (subprocess.TimeoutExpired, IndexError):
            self.end()
            raise
        time.sleep(8)  # the splash, up to the menu

    def end(self):
        self.process.terminate()
        try:
            self.process.wait(10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        shutil.rmtree(self.home, ignore_errors=True)


def tap_latencies(game, monitor, taps):
    click(game.env, game.window, MUSIC_BUTTON)  # off
    time.sleep(2)
    latencies = []
    for tap in range(taps):
        button = HELP_BUTTON if tap % 2 == 0 else CLOSE_BUTTON
        monitor.watch(float("inf"))
        released = click(game.env, game.window, button)
        monitor.watch(released)
        time.sleep(0.6)
        sounded = monitor.heard()
        latencies.append(None if sounded is None else (sounded - released) * 1000)
        time.sleep(0.3)
    return latencies


def dropouts(game, monitor, seconds):
    monitor.record()
    time.sleep(seconds)
    data = monitor.recorded()
    frames = [data[i:i + FRAME] for i in range(0, len(data) - FRAME + 1, FRAME)]
    start = next((i for i, frame in enumerate(frames) if frame != b"\0\0\0\0"), len(frames))
    gaps, run = [], 0
    for frame in frames[start:]:
        if frame == b"\0\0\0\0":
            run += 1
            continue
        if run >= DROPOUT_FRAMES:
            gaps.append(run)
        run = 0
    return gaps, (len(frames) - start) / RATE


def busy_loops(count):
    return [subprocess.Popen(["nice", "-n0", "sh", "-c", "while :; do :; done"])
            for _ in range(count)]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--server", default="pulseaudio", choices=["pulseaudio", "pipewire"])
    parser.add_argument("--busy", type=int, nargs="+", default=[0, 15, 30])
    parser.add_argument("--taps", type=int, default=30, help="for each game at each load")
    parser.add_argument("--rounds", type=int, default=3, help="turns of each game at each load")
    parser.add_argument("--music", type=float, default=0, help="seconds of music to check")
    parser.add_argument("games", nargs="+")
    options = parser.parse_args()

    runtime = tempfile.mkdtemp()
    os.chmod(runtime, 0o700)
    env = {key: value for key, value in os.environ.items()
           if key not in ("SDL_AUDIODRIVER", "PULSE_SERVER", "WAYLAND_DISPLAY")}
    env["XDG_RUNTIME_DIR"] = runtime
    env["HOME"] = runtime
    log = open(os.path.join(runtime, "log"), "w")
    server, display, monitor = [], None, None
    try:
        server = start_server(options.server, env, log, server)
        display = start_display(env)
        monitor = Monitor(env)
        for busy in options.busy:
            loops = busy_loops(busy)
            results = {game: [] for game in options.games}
            gaps = {game: [] for game in options.games}
            heard = {game: 0.0 for game in options.games}
            try:
                for _ in range(options.rounds):
                    for program in options.games:
                        game = Game(program, env, log)
                        try:
                            if options.music:
                                found, seconds = dropouts(game, monitor, options.music)
                                gaps[program] += found
                                heard[program] += seconds
                            if options.taps:
                                results[program] += tap_latencies(
                                    game, monitor, options.taps // options.rounds)
                        finally:
                            game.end()
            finally:
                for loop in loops:
                    loop.kill()
                    loop.wait()
            load = open("/proc/loadavg").read().split()[0]
            for program in options.games:
                line = f"{options.server} busy={busy} load={load} {program}:"
                found = [value for value in results[program] if value is not None]
                if results[program]:
                    line += (f" taps={len(found)}/{len(results[program])}"
                             f" median={statistics.median(found):.1f}ms max={max(found):.1f}ms"
                             if found else " no tap heard")
                if options.music:
                    line += (f" music={heard[program]:.1f}s dropouts={len(gaps[program])}"
                             f" silent={sum(gaps[program]) / RATE * 1000:.1f}ms")
                print(line, flush=True)
    finally:
        if monitor:
            monitor.stop()
        if display:
            display.kill()
        for process in reversed(server):
            process.send_signal(signal.SIGTERM)
            process.wait()
        log.close()
        shutil.rmtree(runtime, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
