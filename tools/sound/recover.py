#!/usr/bin/env python3
"""Tries the game's sound through what a player's sound server does to it, and says what held.

    tools/sound/recover.py [--server pulseaudio|pipewire] [--display N] [--busy N] GAME

With a virtual display and a private runtime folder, as tools/sound/measure.py has them, one game
goes through these in turn, in its main menu with the music playing:
- started with no server, which starts 4 s later;
- null sinks added and removed beside the game's, ten times;
- the sound switched off, which closes the game's stream, and on again;
- the server killed (SIGKILL) and started again 1 s later;
- the server ended (SIGTERM) and started again at once, 11 s later, and then twice more, 3 s after
  the sound came back each time, as a server that fails.
For each, it tells the game's lines about the device, whether the game's stream is there, how long
the music took to be heard again, any dropout in the music, and any sample at full scale, with N
busy loops beside. Run it as root, with what measure.py needs.
"""

import argparse
import os
import signal
import subprocess
import sys
import time

import measure

SOUND_BUTTON = (1086, 590)  # the menu's, which sets the master volume to 0 or back to 1


def streams(env):
    found = subprocess.run(["pactl", "list", "short", "sink-inputs"], env=env,
                           capture_output=True, text=True)
    return len(found.stdout.splitlines()) if found.returncode == 0 else None


def heard_again(env, within):
    """How long from now until the music is heard, by a recording of the monitor."""
    monitor = measure.Monitor(env)
    began = time.monotonic()
    try:
        monitor.watch(began)
        while time.monotonic() < began + within:
            if monitor.heard() is not None:
                return monitor.heard() - began
            time.sleep(0.01)
        return None
    finally:
        monitor.stop()


def record(env, seconds, during=None):
    """Dropouts, in milliseconds, and samples at full scale, in so many seconds of the music."""
    monitor = measure.Monitor(env)
    try:
        time.sleep(0.5)
        monitor.record()
        ends = time.monotonic() + seconds
        if during:
            during()
        time.sleep(max(0.0, ends - time.monotonic()))
        data = monitor.recorded()
    finally:
        monitor.stop()
    runs, heard = measure.silent_runs(data)
    return ([round(frames / measure.RATE * 1000, 1) for _, frames in runs], measure.full_scale(data),
            heard / measure.RATE)


class Server:
    def __init__(self, kind, env, log):
        self.kind, self.env, self.log = kind, env, log
        self.processes = []
        self.bus = True

    def start(self):
        measure.start_server(self.kind, self.env, self.log, self.processes, bus=self.bus)
        self.bus = False

    def stop(self, how):
        for process in [process for process in self.processes
                        if process.args[0] != "dbus-daemon"]:
            process.send_signal(how)
            process.wait()
            self.processes.remove(process)


def parse_options():
    """The server, the display's number, the busy loops and the game, as trial.py takes them too."""
    parser = argparse.ArgumentParser()
    parser.add_argument("--server", default="pulseaudio", choices=["pulseaudio", "pipewire"])
    parser.add_argument("--display", type=int, help="the virtual display's number")
    parser.add_argument("--busy", type=int, default=0, help="busy loops beside")
    parser.add_argument("game")
    return parser.parse_args()


def main():
    options = parse_options()

    runtime, env, log = measure.private_runtime()
    server = Server(options.server, env, log)
    display, game = None, None
    loops = measure.busy_loops(options.busy)
    told = 0

    def report(case, **found):
        nonlocal told
        lines = [line for line in game.lines() if "sound device" in line or "Silence" in line]
        print(f"{options.server}: {case}: " + " ".join(f"{key}={value}" for key, value in found.items())
              + "".join(f" | {line}" for line in lines[told:]), flush=True)
        told = len(lines)

    try:
        display = measure.start_display(env, options.display)
        game = measure.Game(options.game, env, log)
        time.sleep(4)
        server.start()
        report("started late", back=heard_again(env, 10), streams=streams(env))

        def sinks():
            for sink in range(10):
                module = subprocess.run(["pactl", "load-module", "module-null-sink",
                                         f"sink_name=extra{sink}"], env=env, capture_output=True,
                                        text=True, check=True).stdout.strip()
                time.sleep(0.3)
                subprocess.run(["pactl", "unload-module", module], env=env, check=True)
                time.sleep(0.3)
        gaps, full, heard = record(env, 8, sinks)
        report("null sinks coming and going", dropouts=gaps, full_scale=full, heard=f"{heard:.1f}s")

        measure.click(game.env, game.window, SOUND_BUTTON)
        time.sleep(1.5)
        muted = streams(env)
        measure.click(game.env, game.window, SOUND_BUTTON)
        report("sound off and on", streams_while_off=muted, back=heard_again(env, 5),
               streams=streams(env))

        # Each a new outage, but for the last two, which come soon after the one before and so
        # are a failing server's, tried again after 2 s and then 4 s, and told of only once.
        for case, how, wait, held in [("killed", signal.SIGKILL, 1, 11),
                                      ("restarted", signal.SIGTERM, 0, 3),
                                      ("restarted again soon", signal.SIGTERM, 0, 3),
                                      ("and again", signal.SIGTERM, 0, 11)]:
            server.stop(how)
            time.sleep(wait)
            server.start()
            back = heard_again(env, 10)
            gaps, full, heard = record(env, 2)
            report(case, back=back, streams=streams(env), dropouts_after=gaps, full_scale=full)
            time.sleep(max(0, held - 2.5))
        report("held since")
    finally:
        measure.tear_down(None, display, server.processes, log, runtime, game, loops)


if __name__ == "__main__":
    sys.exit(main())
