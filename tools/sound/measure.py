#!/usr/bin/env python3
"""Measures the game's sound through a real sound server, as a player hears it.

    tools/sound/measure.py [--server pulseaudio|pipewire] [--busy N ...] [--rounds N] [--taps N]
                           [--music SECONDS] [--battle SECONDS] [--stops N [--stop-seconds S]]
                           [--tell-dropouts] [--server-rt] [--display N]
                           GAME [GAME ...]

It starts the server on a private runtime folder with a null sink, and a virtual display (number N,
or the first free), and records the sink's monitor. Each GAME (a built kingfall, or
PATH,NAME=VALUE,... to give it environment variables too, such as SDL's hints, and
AUDIO_THREAD=rr20 or nice0 to set SDL's sound thread so once the game has opened the device) runs
in turn, alternating, with N busy loops on the processors meanwhile:
- music: so many seconds of the menu's music, in which any run of silence is a dropout;
- battle: level 1 entered from the menu, and so many seconds of it recorded, the lever pulled every
  5 s, in which any run of silence in the music is a dropout; with --stops, the server is stopped
  (SIGSTOP) for 2.5 s (or S) that many times, 3 s apart, from 5 s in, and for each stop the time
  from its SIGCONT to the sound's return (the first sample after which 0.2 s play with no dropout)
  is told;
- taps: the help page opened and closed by clicks, each of which plays the tap's sound, timed from
  the button's release to the first sample at the monitor (with the music turned off first).
It prints the medians and maxima of each game at each load, the load average over the last minute,
and any line of the game's that says the device was lost or does not answer; each battle's count of
dropouts (with --tell-dropouts, when each arrived); and how the servers' threads and each game's
SDL sound thread were scheduled. --server-rt gives the server's threads SCHED_RR at 20, as
RealtimeKit grants on a desktop. Run it as a plain user, as a player plays, beside RealtimeKit
where a desktop would have it (tools/sound/realtimekit.sh), or as root to set the threads so; with
pulseaudio, pulseaudio-utils, pipewire, pipewire-pulse, wireplumber, dbus, xvfb and xdotool
installed.
"""

import argparse
import math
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
        self.arrivals = []  # (time, frames recorded by then), while recording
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
                    self.arrivals.append((arrived, len(self.recording) // FRAME))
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
            self.arrivals = []

    def recorded(self):
        with self.lock:
            data, self.recording = self.recording, None
            return bytes(data)

    def arrived(self):
        with self.lock:
            return list(self.arrivals)

    def stop(self):
        self.process.kill()
        self.process.wait()


def start_server(kind, env, log, processes, bus=True):
    if kind == "pulseaudio":
        processes.append(subprocess.Popen(
            ["pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--disallow-exit",
             "-L", "module-native-protocol-unix",
             "-L", f"module-null-sink sink_name=out rate={RATE}", "-L", "module-always-sink"],
            env=env, stdout=log, stderr=log))
    else:
        # WirePlumber, which links the streams to the sinks, talks on a session bus.
        env["DBUS_SESSION_BUS_ADDRESS"] = "unix:path=" + os.path.join(env["XDG_RUNTIME_DIR"], "bus")
        if bus:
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


def start_display(env, number=None):
    """A virtual display: number `number`, or else the first that is free."""
    read, write = os.pipe()
    chosen = [] if number is None else [f":{number}"]
    server = subprocess.Popen(["Xvfb", *chosen, "-displayfd", str(write), "-screen", "0",
                               "1280x720x24", "-nolisten", "tcp", "-noreset"], pass_fds=[write],
                              stderr=subprocess.DEVNULL)
    os.close(write)
    number = os.read(read, 64).decode().strip()
    os.close(read)
    env["DISPLAY"] = ":" + number
    return server


def tear_down(monitor, display, server, log, runtime, game=None, loops=()):
    """Ends what a run started, whichever of it did start: the busy loops, the game, the recording,
    the display, the servers' processes (the last started first), and the private runtime folder
    with its log."""
    for loop in loops:
        loop.kill()
        loop.wait()
    if game:
        game.end()
    if monitor:
        monitor.stop()
    if display:
        display.kill()
    for process in reversed(server):
        process.send_signal(signal.SIGTERM)
        process.wait()
    log.close()
    shutil.rmtree(runtime, ignore_errors=True)


def threads(pid, names):
    """The ids of the threads of process `pid` whose names start with one of `names`."""
    for thread in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{thread}/comm") as name:
                if name.read().startswith(names):
                    yield thread
        except FileNotFoundError:  # a thread that has ended since
            continue


def scheduling(pid, names):
    """How the threads of process `pid` whose names start with one of `names` are scheduled, as
    "RR 20", "FIFO 88" or "nice -15", each once."""
    found = set()
    for thread in threads(pid, names):
        try:
            with open(f"/proc/{pid}/task/{thread}/stat") as stat:
                fields = stat.read().rsplit(")", 1)[1].split()
        except FileNotFoundError:
            continue
        # Counted from the process's state, the third field of stat(5).
        nice, priority, policy = int(fields[16]), int(fields[37]), int(fields[38])
        found.add({1: f"FIFO {priority}", 2: f"RR {priority}"}.get(policy, f"nice {nice}"))
    return sorted(found)


def click(env, window, at, release_time=None):
    x, y = at
    subprocess.run(["xdotool", "mousemove", "--window", window, str(x), str(y), "mousedown", "1"],
                   env=env, check=True)
    time.sleep(0.05)
    subprocess.run(["xdotool", "mouseup", "1"], env=env, check=True)
    return time.monotonic()


class Game:
    def __init__(self, described, env, log):
        program, *settings = described.split(",")
        self.home = tempfile.mkdtemp()
        self.env = dict(env, HOME=self.home)
        self.env.update(setting.split("=", 1) for setting in settings)
        # Not the game's: how SDL's sound thread is to run, as a player's desktop would have it.
        audio_thread = self.env.pop("AUDIO_THREAD", None)
        self.output = open(os.path.join(self.home, "output"), "w+")
        self.process = subprocess.Popen([program], env=self.env, stdout=self.output,
                                        stderr=self.output)
        try:
            found = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--name",
                                    "^Kingfall$"], env=self.env, capture_output=True,
                                   text=True, timeout=60)
            self.window = found.stdout.split()[0]
        except (subprocess.TimeoutExpired, IndexError):
            print("No window:", self.end(everything=True), file=sys.stderr)
            raise
        time.sleep(8)  # the splash, up to the menu
        if audio_thread:
            self.set_audio_thread(audio_thread)
        self.audio_thread = scheduling(self.process.pid, ("SDLAudio",))

    def set_audio_thread(self, how):
        """SCHED_RR at 20 ("rr20"), as RealtimeKit grants to SDL's sound thread where the game
        asks for a real-time one, or the game's own nice level ("nice0"), as a player's thread has
        where no RealtimeKit runs."""
        for thread in threads(self.process.pid, ("SDLAudio",)):
            if how == "rr20":
                subprocess.run(["chrt", "-r", "-p", "20", thread], check=True)
            else:
                subprocess.run(["chrt", "-o", "-p", "0", thread], check=True)
                subprocess.run(["renice", "-n", how.removeprefix("nice"), "-p", thread],
                               check=True, capture_output=True)

    def lines(self):
        """What the game has written so far."""
        with open(os.path.join(self.home, "output")) as output:
            return [line.rstrip("\n") for line in output]

    def end(self, everything=False):
        self.process.terminate()
        try:
            self.process.wait(10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        self.output.seek(0)
        said = [line.rstrip("\n") for line in self.output
                if everything or "sound device" in line or "Silence" in line or "FIRED" in line]
        self.output.close()
        shutil.rmtree(self.home, ignore_errors=True)
        return said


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


def silent_runs(data):
    """The runs of silence of at least DROPOUT_FRAMES after the first sound, as (start, frames),
    and the number of frames from the first sound on."""
    frames = [data[i:i + FRAME] for i in range(0, len(data) - FRAME + 1, FRAME)]
    start = next((i for i, frame in enumerate(frames) if frame != b"\0\0\0\0"), len(frames))
    runs, run = [], 0
    for index in range(start, len(frames)):
        if frames[index] == b"\0\0\0\0":
            run += 1
            continue
        if run >= DROPOUT_FRAMES:
            runs.append((index - run, run))
        run = 0
    return runs, len(frames) - start


def dropouts(game, monitor, seconds):
    monitor.record()
    time.sleep(seconds)
    runs, heard = silent_runs(monitor.recorded())
    return [frames for _, frames in runs], heard / RATE


# In content units, which the window doubles.
PLAY_BUTTON = (570, 234)
ROUND_ONE_BUTTON = (343, 158)
LEVEL_ONE_BUTTON = (247, 336)
OK_BUTTON = (570, 512)
LEVER = (600, 600)  # where it turns
LEVER_HANDLE = (600, 511)


def pull_lever(env, window):
    x, y = LEVER_HANDLE
    subprocess.run(["xdotool", "mousemove", "--window", window, str(x), str(y), "mousedown", "1"],
                   env=env, check=True)
    for degrees in range(7, 71, 7):
        angle = math.radians(-degrees)
        dx, dy = x - LEVER[0], y - LEVER[1]
        at = (LEVER[0] + dx * math.cos(angle) - dy * math.sin(angle),
              LEVER[1] + dx * math.sin(angle) + dy * math.cos(angle))
        time.sleep(1 / 30)
        subprocess.run(["xdotool", "mousemove", "--window", window, str(round(at[0])),
                        str(round(at[1]))], env=env, check=True)
    time.sleep(1 / 30)
    subprocess.run(["xdotool", "mouseup", "1"], env=env, check=True)


def enter_level_one(game):
    for at, wait in [(PLAY_BUTTON, 1.5), (ROUND_ONE_BUTTON, 1.5), (LEVEL_ONE_BUTTON, 6),
                     (OK_BUTTON, 1.5), (OK_BUTTON, 2)]:
        click(game.env, game.window, at)
        time.sleep(wait)


def sound_returns(data, arrivals, continued):
    """The time from `continued` to the first sample that arrived after it from which 0.2 s play
    with no dropout."""
    first = next((frames for at, frames in arrivals if at >= continued), None)
    if first is None:
        return None
    runs, _ = silent_runs(data)
    frames = len(data) // FRAME
    position = first
    while position < frames:
        if data[position * FRAME:(position + 1) * FRAME] == b"\0\0\0\0":
            position += 1
            continue
        gap = next((run for run in runs if position <= run[0] < position + RATE // 5), None)
        if gap is None:
            break
        position = gap[0] + gap[1]
    if position >= frames:
        return None
    arrived = next((at for at, count in arrivals if count > position), None)
    return None if arrived is None else arrived - continued


def battle(game, monitor, seconds, stops, server, stop_seconds, tell=False):
    enter_level_one(game)
    monitor.record()
    began = time.monotonic()
    continued = []
    shots = [began + 1 + 5 * shot for shot in range(int(seconds // 5))]
    halts = [began + 5 + (stop_seconds + 3) * stop for stop in range(stops)]
    while time.monotonic() < began + seconds:
        now = time.monotonic()
        if shots and now >= shots[0]:
            shots.pop(0)
            pull_lever(game.env, game.window)
        elif halts and now >= halts[0]:
            halts.pop(0)
            for process in server:
                process.send_signal(signal.SIGSTOP)
            time.sleep(stop_seconds)
            for process in server:
                process.send_signal(signal.SIGCONT)
            continued.append(time.monotonic())
        else:
            time.sleep(0.01)
    time.sleep(0.5)
    arrivals = monitor.arrived()
    data = monitor.recorded()
    runs, heard = silent_runs(data)
    returns = [sound_returns(data, arrivals, at) for at in continued]
    if tell:
        # When each piece of silence arrived, from the battle's start, beside the server's stops.
        told = [(stop - began, "continued") for stop in continued]
        for start, frames in runs:
            arrived = next((at for at, count in arrivals if count > start), math.inf)
            told.append((arrived - began, f"{frames / RATE * 1000:.1f}ms"))
        print("dropouts:", ", ".join(f"{at:.2f}s {what}" for at, what in sorted(told))
              if runs else "none", file=sys.stderr)
    full = full_scale(data)
    if full:
        print(f"{full} samples at full scale in a battle of {game.process.args[0]}",
              file=sys.stderr)
    return [frames for _, frames in runs], heard / RATE, returns


def full_scale(data):
    samples = memoryview(data[:len(data) - len(data) % 2]).cast("h")
    return sum(1 for sample in samples if sample >= 32767 or sample <= -32768)


def busy_loops(count):
    return [subprocess.Popen(["nice", "-n0", "sh", "-c", "while :; do :; done"])
            for _ in range(count)]


def private_runtime():
    """A runtime folder of its own, so that the sound server and the games meet nobody else's, the
    environment that leads to it, and a log there for the servers' words."""
    runtime = tempfile.mkdtemp()
    os.chmod(runtime, 0o700)
    env = {key: value for key, value in os.environ.items()
           if key not in ("SDL_AUDIODRIVER", "PULSE_SERVER", "WAYLAND_DISPLAY")}
    env["XDG_RUNTIME_DIR"] = runtime
    env["HOME"] = runtime
    return runtime, env, open(os.path.join(runtime, "log"), "w")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--server", default="pulseaudio", choices=["pulseaudio", "pipewire"])
    parser.add_argument("--busy", type=int, nargs="+", default=[0, 15, 30])
    parser.add_argument("--taps", type=int, default=30, help="for each game at each load")
    parser.add_argument("--rounds", type=int, default=3, help="turns of each game at each load")
    parser.add_argument("--music", type=float, default=0, help="seconds of music to check")
    parser.add_argument("--battle", type=float, default=0, help="seconds of battle to check")
    parser.add_argument("--stops", type=int, default=0, help="of the server, in each battle")
    parser.add_argument("--stop-seconds", type=float, default=2.5, help="the length of each stop")
    parser.add_argument("--tell-dropouts", action="store_true",
                        help="say when each dropout of a battle arrived")
    parser.add_argument("--server-rt", action="store_true", help="the server at SCHED_RR 20")
    parser.add_argument("--display", type=int, help="the virtual display's number")
    parser.add_argument("games", nargs="+")
    options = parser.parse_args()

    runtime, env, log = private_runtime()
    server, display, monitor = [], None, None
    try:
        server = start_server(options.server, env, log, server)
        # What answers the game: all but the bus, which the stops leave alone.
        sound_server = [process for process in server if process.args[0] != "dbus-daemon"]
        if options.server_rt:
            for process in sound_server:
                for thread in os.listdir(f"/proc/{process.pid}/task"):
                    subprocess.run(["chrt", "-r", "-p", "20", thread], check=True)
        # As the servers run, and as the first battle finds them: their threads take real-time
        # priorities as streams come.
        def tell_servers():
            for process in sound_server:
                print(f"{os.path.basename(process.args[0])}'s threads:",
                      ", ".join(scheduling(process.pid, ("",))), flush=True)
        tell_servers()
        display = start_display(env, options.display)
        monitor = Monitor(env)
        for busy in options.busy:
            loops = busy_loops(busy)
            results = {game: [] for game in options.games}
            gaps = {game: [] for game in options.games}
            heard = {game: 0.0 for game in options.games}
            per_battle = {game: [] for game in options.games}
            returns = {game: [] for game in options.games}
            said = {game: [] for game in options.games}
            threads = {game: set() for game in options.games}
            loads = []
            try:
                for _ in range(options.rounds):
                    for program in options.games:
                        # The taps turn the music off, which the game keeps: a game of their own.
                        for part in ["sound", "taps"]:
                            if part == "taps" and not options.taps:
                                continue
                            if part == "sound" and not (options.music or options.battle):
                                continue
                            game = Game(program, env, log)
                            threads[program].update(game.audio_thread)
                            try:
                                if part == "taps":
                                    results[program] += tap_latencies(
                                        game, monitor, options.taps // options.rounds)
                                    continue
                                if options.music:
                                    found, seconds = dropouts(game, monitor, options.music)
                                else:
                                    found, seconds, back = battle(game, monitor, options.battle,
                                                                  options.stops, sound_server,
                                                                  options.stop_seconds,
                                                                  options.tell_dropouts)
                                    returns[program] += back
                                gaps[program] += found
                                heard[program] += seconds
                                per_battle[program].append(len(found))
                                loads.append(open("/proc/loadavg").read().split()[0])
                            finally:
                                said[program] += game.end()
            finally:
                for loop in loops:
                    loop.kill()
                    loop.wait()
            load = f"{min(loads, key=float)}-{max(loads, key=float)}" if loads else "?"
            for program in options.games:
                line = f"{options.server} busy={busy} load={load} {program}:"
                found = [value for value in results[program] if value is not None]
                if results[program]:
                    line += (f" taps={len(found)}/{len(results[program])}"
                             f" median={statistics.median(found):.1f}ms max={max(found):.1f}ms"
                             if found else " no tap heard")
                if options.music or options.battle:
                    line += (f" heard={heard[program]:.1f}s dropouts={len(gaps[program])}"
                             f" in {sum(1 for count in per_battle[program] if count)}"
                             f"/{options.rounds} runs"
                             f" ({'/'.join(str(count) for count in per_battle[program])})"
                             f" silent={sum(gaps[program]) / RATE * 1000:.1f}ms"
                             f" longest={max(gaps[program], default=0) / RATE * 1000:.1f}ms")
                if returns[program]:
                    line += " back=" + "/".join("never" if value is None else f"{value:.2f}s"
                                                for value in returns[program])
                if options.battle:
                    line += f" shots={sum('FIRED' in told for told in said[program])}"
                line += f" audio thread: {', '.join(sorted(threads[program])) or 'none'};"
                told = [told for told in said[program] if "sound device" in told]
                line += f" console: {len(told)} lines of the device"
                line += "".join(f" | {told}" for told in sorted(set(told)))
                print(line, flush=True)
            tell_servers()
    finally:
        tear_down(monitor, display, server, log, runtime)


if __name__ == "__main__":
    sys.exit(main())
