#!/usr/bin/env python3
"""Records the game's loudest moments and its changes of music through a real sound server.

    tools/sound/peaks.py [--server pulseaudio|pipewire] [--rate HZ] [--save FOLDER] [--shots FOLDER]
                         [--display N] (--volleys N | --changes [--levels A,B]) GAME [GAME ...]

As measure.py does (whose server, display and recording it uses), with the null sink at HZ (48000
by default, where the server converts the game's 44.1 kHz), and each GAME given a record in which
every level is open:
- volleys: level 20 entered from the menu, and N shots fired 8 s apart, the whole recorded: the
  samples at full scale, the peak, and the loudness (RMS) of the shots' moments;
- changes: the menu's music for 5 s, then level A, the menu, level B and the menu (20 and 16 by
  default), 8 s each (9 s where the level opens with a notice, whose two pages are closed by their
  OK), entered by the buttons as a player does and left by the pause panel: at each
  change of scene, within a second of it, the largest step between two samples, the longest
  silence and how long the music takes to fall 30 dB, beside the largest step of the menu's music.
With --save, each recording is kept there as raw 16-bit stereo at HZ, for sox; with --shots, the
screen is kept there as a PNG in each level, on its pause panel and back in the menu, to show that
each scene was reached.
"""

import argparse
import json
import math
import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import measure  # noqa: E402

PLAY = (570, 234)
ROUNDS = {1: (343, 158), 2: (797, 158), 3: (343, 410), 4: (797, 410)}
SLOTS = {slot: (247 + (slot - 1) * 161.5, 336) for slot in range(1, 6)}
OK = (570, 512)  # a notice's, on each of the two pages that open a round's first level
FIRE = (478, 447)  # round 4's button
PAUSE = (945, 63)
TO_MENU = (503, 415)  # the castle on the pause panel
SHOTS = None  # the folder of --shots
SHOT_NAME = ""  # the build's, before each picture's name


def unlocked_record(home):
    folder = os.path.join(home, ".local", "share", "kingfall")
    os.makedirs(folder)
    locks = [f"level_{n}_lock" for n in (2, 3, 4, 5, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18,
                                          19, 20)] + ["level_6a_lock", "level_7a_lock"]
    with open(os.path.join(folder, "progress.json"), "w") as record:
        json.dump({lock: 1 for lock in locks}, record)


def start_game(program, env):
    home = tempfile.mkdtemp()
    unlocked_record(home)
    game_env = dict(env, HOME=home)
    output = open(os.path.join(home, "output"), "w+")
    process = subprocess.Popen([program], env=game_env, stdout=output, stderr=output)
    for _ in range(60):  # a display that has only just started may not answer at first
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^Kingfall$"],
                               env=game_env, capture_output=True, text=True)
        if found.stdout.split():
            break
        time.sleep(1)
    if not found.stdout.split():
        print("No window:", end_game(process, home, everything=True), file=sys.stderr)
        raise RuntimeError("no window")
    window = found.stdout.split()[0]
    time.sleep(8)  # the splash, up to the menu
    return process, home, game_env, window


def end_game(process, home, everything=False):
    process.terminate()
    try:
        process.wait(10)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()
    with open(os.path.join(home, "output")) as output:
        said = [line.rstrip() for line in output if everything or "sound" in line.lower()]
    shutil.rmtree(home, ignore_errors=True)
    return said


def tap(env, window, at, wait):
    measure.click(env, window, (round(at[0]), round(at[1])))
    time.sleep(wait)


def shoot(env, name):
    if SHOTS:
        subprocess.run(["import", "-window", "root",
                        os.path.join(SHOTS, f"{SHOT_NAME}{name}.png")], env=env, check=True)


def enter(env, window, round_, slot):
    """Enters a level from the menu, and returns when its button was tapped."""
    for at, wait in [(PLAY, 1.5), (ROUNDS[round_], 1.5)]:
        tap(env, window, at, wait)
    tapped = time.monotonic()
    tap(env, window, SLOTS[slot], 1)
    return tapped


def samples_of(data):
    return memoryview(data[:len(data) - len(data) % 4]).cast("h")


def frame_of(arrivals, at, rate):
    """The frame of the recording that sounded at time `at`."""
    for arrived, frames in arrivals:
        if arrived >= at:
            return max(0, frames - int((arrived - at) * rate))
    return arrivals[-1][1] if arrivals else 0


def largest_step(samples, start, end):
    step = 0
    for channel in (0, 1):
        previous = None
        for index in range(2 * start + channel, min(2 * end, len(samples)), 2):
            value = samples[index]
            if previous is not None:
                step = max(step, abs(value - previous))
            previous = value
    return step


def longest_silence(samples, start, end):
    longest = run = 0
    for frame in range(start, min(end, len(samples) // 2)):
        if samples[2 * frame] == 0 and samples[2 * frame + 1] == 0:
            run += 1
            longest = max(longest, run)
        else:
            run = 0
    return longest


def fall(samples, start, end, rate):
    """How long the level takes, after `start`, to fall from within 6 dB of the music's level before
    it to 30 dB under that, in windows of a millisecond; None if it never does."""
    width = rate // 1000
    before = sorted(rms(samples, first, first + width)
                    for first in range(max(0, start - rate // 5), start, width))
    level = db(before[len(before) // 2]) if before else -math.inf
    levels = [db(rms(samples, first, first + width)) for first in range(start, end, width)]
    low = next((index for index, value in enumerate(levels) if value < level - 30), None)
    if low is None:
        return None
    high = next((index for index in range(low, -1, -1) if levels[index] >= level - 6), None)
    return None if high is None else low - high


def rms(samples, start, end):
    part = samples[2 * start:2 * end]
    return math.sqrt(sum(value * value for value in part) / max(1, len(part))) / 32768


def db(value):
    return 20 * math.log10(value) if value > 0 else -math.inf


def volleys(program, env, monitor, shots, rate):
    process, home, game_env, window = start_game(program, env)
    try:
        enter(game_env, window, 4, 5)
        time.sleep(4)  # the level's opening
        monitor.record()
        fired = []
        for _ in range(shots):
            fired.append(time.monotonic())
            tap(game_env, window, FIRE, 8)
        arrivals = monitor.arrived()
        data = monitor.recorded()
    finally:
        said = end_game(process, home)
    samples = samples_of(data)
    full = sum(1 for value in samples if value >= 32767 or value <= -32768)
    peak = max((abs(value) for value in samples), default=0) / 32768
    # Each shot's loudest second: its report, the flight and the landing.
    loud = []
    for at in fired:
        start = frame_of(arrivals, at, rate)
        windows = [rms(samples, first, first + rate // 4)
                   for first in range(start, start + 6 * rate, rate // 4)]
        loud.append(max(windows, default=0))
    return data, (f"full scale: {full} samples; peak {peak:.4f} ({db(peak):.2f} dBFS); loudest "
                  f"quarter second of each shot, RMS: "
                  + ", ".join(f"{db(value):.2f}" for value in loud) + " dBFS"), said


def changes(program, env, monitor, rate, levels):
    process, home, game_env, window = start_game(program, env)
    try:
        monitor.record()
        time.sleep(5)
        changed = []
        for level in levels:
            changed.append(enter(game_env, window, (level - 1) // 5 + 1, (level - 1) % 5 + 1))
            if level % 5 == 1:  # its notice holds the pause button back until both pages are read
                time.sleep(6)
                tap(game_env, window, OK, 1.5)
                tap(game_env, window, OK, 1.5)
            else:
                time.sleep(8)
            shoot(game_env, f"level-{level}")
            tap(game_env, window, PAUSE, 1.5)
            shoot(game_env, f"level-{level}-paused")
            changed.append(time.monotonic())
            tap(game_env, window, TO_MENU, 6.5)
            shoot(game_env, f"menu-after-{level}")
        arrivals = monitor.arrived()
        data = monitor.recorded()
    finally:
        said = end_game(process, home)
    samples = samples_of(data)
    menu_end = frame_of(arrivals, changed[0] - 3.5, rate)
    own = largest_step(samples, rate // 2, menu_end)
    told = [f"the menu's music: largest step {own}"]
    names = [f"to level {levels[0]}", "to the menu", f"to level {levels[1]}", "to the menu"]
    for name, at in zip(names, changed):
        start = frame_of(arrivals, at, rate)
        end = start + rate
        falls = fall(samples, start, end, rate)
        told.append(f"{name}: largest step {largest_step(samples, start, end)}, longest "
                    f"silence {longest_silence(samples, start, end) / rate * 1000:.1f} ms, fall "
                    + ("none" if falls is None else f"{falls} ms"))
    return data, "; ".join(told), said


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--server", default="pulseaudio", choices=["pulseaudio", "pipewire"])
    parser.add_argument("--rate", type=int, default=48000)
    parser.add_argument("--save")
    parser.add_argument("--shots")
    parser.add_argument("--volleys", type=int, default=0)
    parser.add_argument("--changes", action="store_true")
    parser.add_argument("--levels", default="20,16", help="the two levels that --changes enters")
    parser.add_argument("--display", type=int, help="the virtual display's number")
    parser.add_argument("games", nargs="+")
    options = parser.parse_args()
    measure.RATE = options.rate
    global SHOTS, SHOT_NAME
    SHOTS = options.shots

    runtime, env, log = measure.private_runtime()
    server, display, monitor = [], None, None
    try:
        server = measure.start_server(options.server, env, log, server)
        display = measure.start_display(env, options.display)
        monitor = measure.Monitor(env)
        for number, program in enumerate(options.games):
            SHOT_NAME = f"{number}-"
            if options.volleys:
                data, line, said = volleys(program, env, monitor, options.volleys, options.rate)
            else:
                levels = [int(level) for level in options.levels.split(",")]
                data, line, said = changes(program, env, monitor, options.rate, levels)
            print(f"{options.server} at {options.rate} Hz, {program}: {line}", flush=True)
            for told in said:
                print("  the game said:", told, flush=True)
            if options.save:
                what = "volleys" if options.volleys else "changes"
                build = os.path.abspath(program).split(os.sep)[-4]
                name = f"{options.server}-{options.rate}-{what}-{number}-{build}.raw"
                with open(os.path.join(options.save, name), "wb") as kept:
                    kept.write(data)
    finally:
        measure.tear_down(monitor, display, server, log, runtime)


if __name__ == "__main__":
    sys.exit(main())
