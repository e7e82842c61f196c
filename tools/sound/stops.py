#!/usr/bin/env python3
"""Holds the sound server up while the game stops or starts something, and times a mute's fade.

    tools/sound/stops.py [--server pulseaudio|pipewire] [--rate HZ] [--display N] [--rounds N]
                         [--hold SECONDS] [--lead SECONDS] [--busy N] GAME [GAME ...]

As measure.py does (whose server, display, recording and game it uses), with the null sink at HZ
(48000 by default), each GAME in turn, for N rounds (3 by default), with N busy loops beside:
- level 1: the menu's Play and round one's page tapped, and then the server stopped (SIGSTOP) for
  0.6 s (or --hold), level 1's button tapped 0.1 s into the stop (or --lead; less than 0, so long
  before it);
- music off and on: in the menu, the music button tapped so in such a stop, and 3 s later again,
  in another;
- mute: in the menu of another game, the sound button tapped with the server running, and again
  3 s later.
For each stop, the time from its SIGCONT to the first sample after which 0.2 s play with no
dropout ("back"; "never" within 5 s), and the loudest sample from 1 s to 5 s after it in level 1,
and from 1 s to 3 s after it once the music is off (0 where what stopped stays stopped). For each
mute, the level of the last 3 ms before the silence against that of the 50 ms before them, in dB
(where a cut gives about 0 and the fade of music off 20 or more), and the game's lines of the
device. Run it as root, with what measure.py needs.
"""

import argparse
import os
import signal
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import measure  # noqa: E402
import peaks  # noqa: E402

SOUND_BUTTON = (1086, 590)  # the menu's, which sets the master volume to 0 or back to 1
BACK_WITHIN = 5  # seconds


def held_while(server, tap, hold, lead):
    """Taps and stops the server `lead` seconds apart (the tap first where it is negative), and
    continues the server `hold` after it stopped; the time of the SIGCONT."""
    if lead < 0:
        tap()
        time.sleep(-lead)
    for process in server:
        process.send_signal(signal.SIGSTOP)
    if lead >= 0:
        time.sleep(lead)
        tap()
    time.sleep(max(0, hold - max(lead, 0)))
    for process in server:
        process.send_signal(signal.SIGCONT)
    return time.monotonic()


def back(data, arrivals, continued):
    found = measure.sound_returns(data, arrivals, continued)
    return "never" if found is None or found > BACK_WITHIN else f"{found:.2f}s"


def loudest(samples, arrivals, start, end, rate):
    first = peaks.frame_of(arrivals, start, rate)
    last = peaks.frame_of(arrivals, end, rate)
    return max((abs(value) for value in samples[2 * first:2 * last]), default=0)


def fade_tail(samples, arrivals, tapped, rate):
    """The level of the last 3 ms before the first 10 ms of silence after `tapped`, in dB against
    the 50 ms before them; None where the sound never falls silent."""
    start = peaks.frame_of(arrivals, tapped, rate)
    frames = len(samples) // 2
    quiet = rate // 100
    run = 0
    for frame in range(start, frames):
        if samples[2 * frame] == 0 and samples[2 * frame + 1] == 0:
            run += 1
            if run == quiet:
                silence = frame - quiet + 1
                last = rate * 3 // 1000
                before = rate * 50 // 1000
                tail = peaks.rms(samples, silence - last, silence)
                music = peaks.rms(samples, silence - last - before, silence - last)
                return peaks.db(tail) - peaks.db(music)
        else:
            run = 0
    return None


def tap(game, at):
    return lambda: measure.click(game.env, game.window, at)


def one_round(program, env, log, monitor, server, hold, lead, rate):
    game = measure.Game(program, env, log)
    told, said = [], []
    try:
        monitor.record()
        for at in [measure.PLAY_BUTTON, measure.ROUND_ONE_BUTTON]:
            measure.click(game.env, game.window, at)
            time.sleep(1.5)
        level_one = held_while(server, tap(game, measure.LEVEL_ONE_BUTTON), hold, lead)
        time.sleep(6)
        arrivals, data = monitor.arrived(), monitor.recorded()
        after = loudest(peaks.samples_of(data), arrivals, level_one + 1, level_one + 5, rate)
        told.append(f"level 1: back {back(data, arrivals, level_one)}, loudest after {after}")
        said += game.end()

        game = measure.Game(program, env, log)
        monitor.record()
        time.sleep(1)
        off = held_while(server, tap(game, measure.MUSIC_BUTTON), hold, lead)
        time.sleep(3)
        on = held_while(server, tap(game, measure.MUSIC_BUTTON), hold, lead)
        time.sleep(6)
        arrivals, data = monitor.arrived(), monitor.recorded()
        samples = peaks.samples_of(data)
        after = loudest(samples, arrivals, off + 1, off + 3, rate)
        told.append(f"music off: loudest after {after}")
        told.append(f"music on: back {back(data, arrivals, on)}")
        said += game.end()

        # A game of its own, whose music plays whatever the stops left.
        game = measure.Game(program, env, log)
        monitor.record()
        time.sleep(1)
        muted = measure.click(game.env, game.window, SOUND_BUTTON)
        time.sleep(3)
        unmuted = measure.click(game.env, game.window, SOUND_BUTTON)
        time.sleep(3)
        arrivals, data = monitor.arrived(), monitor.recorded()
        tail = fade_tail(peaks.samples_of(data), arrivals, muted, rate)
        told.append("mute: last 3 ms " + ("never silent" if tail is None else f"{tail:.1f} dB"))
        told.append(f"unmute: back {back(data, arrivals, unmuted)}")
    finally:
        said += game.end()
    return told, said


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--server", default="pulseaudio", choices=["pulseaudio", "pipewire"])
    parser.add_argument("--rate", type=int, default=48000)
    parser.add_argument("--display", type=int, help="the virtual display's number")
    parser.add_argument("--rounds", type=int, default=3)
    parser.add_argument("--hold", type=float, default=0.6, help="seconds of each stop")
    parser.add_argument("--lead", type=float, default=0.1,
                        help="seconds from the stop to the tap; less than 0, the tap comes first")
    parser.add_argument("--busy", type=int, default=0, help="busy loops beside")
    parser.add_argument("games", nargs="+")
    options = parser.parse_args()
    measure.RATE = options.rate

    runtime, env, log = measure.private_runtime()
    server, display, monitor, loops = [], None, None, []
    try:
        server = measure.start_server(options.server, env, log, server)
        # What answers the game: all but the bus, which the stops leave alone.
        sound_server = [process for process in server if process.args[0] != "dbus-daemon"]
        display = measure.start_display(env, options.display)
        monitor = measure.Monitor(env)
        loops = measure.busy_loops(options.busy)
        for number in range(options.rounds):
            for program in options.games:
                told, said = one_round(program, env, log, monitor, sound_server, options.hold,
                                       options.lead, options.rate)
                print(f"{options.server} busy={options.busy} round {number + 1}, {program}: "
                      + "; ".join(told) + "".join(f" | {line}" for line in sorted(set(said))),
                      flush=True)
    finally:
        measure.tear_down(monitor, display, server, log, runtime, loops=loops)


if __name__ == "__main__":
    sys.exit(main())
