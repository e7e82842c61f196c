#!/usr/bin/env python3
"""Plays the game as a player would through a real sound server, restarted half-way, and says
whether each change was heard as it should be.

    tools/sound/trial.py [--server pulseaudio|pipewire] [--display N] [--busy N] GAME

With a virtual display and a private runtime folder, as tools/sound/measure.py has them, and N busy
loops beside, one game: level 1 entered from the menu, left for the menu by the pause panel, the
music switched off and on, the sound muted and unmuted; then the server ended (SIGTERM) and started
again at once, and all of it once more. For each step, the loudest sample from 1 s to 2 s after it
(0 where the sound stays stopped), and after an unmute or the server's start how long until sound
is heard again, with the game's lines of the device. Run it as root, with what measure.py needs.
"""

import os
import signal
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import measure  # noqa: E402
import peaks  # noqa: E402
import recover  # noqa: E402


def loudest_later(env):
    """The loudest sample from 1 s to 2 s from now."""
    monitor = measure.Monitor(env)
    try:
        time.sleep(1)
        monitor.record()
        time.sleep(1)
        samples = peaks.samples_of(monitor.recorded())
        return max((abs(value) for value in samples), default=0)
    finally:
        monitor.stop()


def steps(game, env, report):
    click = lambda at: measure.click(game.env, game.window, at)  # noqa: E731
    for at in [measure.PLAY_BUTTON, measure.ROUND_ONE_BUTTON]:
        click(at)
        time.sleep(1.5)
    click(measure.LEVEL_ONE_BUTTON)
    report("level 1 entered", loudest_after=loudest_later(env))
    time.sleep(3)
    for _ in range(2):  # its notice's two pages
        click(measure.OK_BUTTON)
        time.sleep(1.5)
    click(peaks.PAUSE)
    time.sleep(1.5)
    click(peaks.TO_MENU)
    report("back to the menu", loudest_after=loudest_later(env))
    time.sleep(1)
    click(measure.MUSIC_BUTTON)
    report("music off", loudest_after=loudest_later(env))
    click(measure.MUSIC_BUTTON)
    report("music on", loudest_after=loudest_later(env))
    click(recover.SOUND_BUTTON)
    report("muted", loudest_after=loudest_later(env), streams=recover.streams(env))
    click(recover.SOUND_BUTTON)
    report("unmuted", back=recover.heard_again(env, 5), loudest_after=loudest_later(env))


def main():
    options = recover.parse_options()

    runtime, env, log = measure.private_runtime()
    server = recover.Server(options.server, env, log)
    display, game, loops = None, None, []
    told = 0

    def report(case, **found):
        nonlocal told
        lines = [line for line in game.lines() if "sound device" in line or "Silence" in line]
        print(f"{options.server} busy={options.busy}: {case}: "
              + " ".join(f"{key}={value}" for key, value in found.items())
              + "".join(f" | {line}" for line in lines[told:]), flush=True)
        told = len(lines)

    try:
        server.start()
        display = measure.start_display(env, options.display)
        loops = measure.busy_loops(options.busy)
        game = measure.Game(options.game, env, log)
        steps(game, env, report)
        server.stop(signal.SIGTERM)
        server.start()
        report("server restarted", back=recover.heard_again(env, 10),
               loudest_after=loudest_later(env))
        steps(game, env, report)
    finally:
        measure.tear_down(None, display, server.processes, log, runtime, game, loops)


if __name__ == "__main__":
    sys.exit(main())
