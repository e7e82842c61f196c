"""Synthesises the sounds that assets/sounds/catalogue.py lists. assets/README.md describes them."""

import argparse
import functools
import math
import operator
import sys
from array import array
from itertools import accumulate, chain, repeat
from pathlib import Path

import incremental
import synth

SOUNDS = Path(__file__).resolve().parents[2] / "assets" / "sounds"
KNEE = synth.amplitude(-8)
CEILING = synth.amplitude(-3)  # leaves room for sounds that overlap
SILENCE = synth.amplitude(-62)
LOUDNESS_WINDOW = synth.count(0.2)


def loudness(channels):
    """The level of the loudest fifth of a second, with the deep bass discounted as the ear does."""
    loudest = 0
    for channel in channels:
        heard = channel.highpass(100, q=0.5).samples
        power = chain(repeat(0, LOUDNESS_WINDOW), map(operator.mul, heard, heard))
        energy = array("d", accumulate(power))
        loudest = max(loudest, max(map(operator.sub, energy[LOUDNESS_WINDOW:], energy)))
    return 10 * math.log10(loudest / LOUDNESS_WINDOW)


def limited(sample):
    """Bends what lies above the knee so that it never reaches the ceiling."""
    excess, room = abs(sample) - KNEE, CEILING - KNEE
    return sample if excess <= 0 else math.copysign(KNEE + room * math.tanh(excess / room), sample)


def trimmed(sound):
    """The sound without its inaudible end."""
    length = max(index for index, sample in enumerate(sound.samples) if abs(sample) > SILENCE)
    end = length / synth.RATE
    return synth.Sound(sound.samples[:length]).shaped({0.9 * end: 1, end: 0})


def render(recipe, level, target):
    made = recipe()
    is_effect = isinstance(made, synth.Sound)  # otherwise the channels of a loop, whose ends must stay
    channels = [made.highpass(30)] if is_effect else made
    gain = synth.amplitude(level - loudness(channels))
    channels = [channel.times(gain) for channel in channels]
    if is_effect:
        channels = [trimmed(channel) for channel in channels]

    samples = map(limited, chain.from_iterable(zip(*(channel.samples for channel in channels))))
    source = ["--type", "f32", "--rate", str(synth.RATE), "--channels", str(len(channels)), "-"]
    encoding = ["--compression", "192.2"] if target.suffix == ".mp3" else ["--bits", "16"]
    synth.sox([*source, *encoding, "--comment", "", target], samples)


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("output", type=Path)
    arguments = parser.parse_args()

    sys.path.insert(0, str(SOUNDS))
    from catalogue import CATALOGUE

    # The recipes share their parts, so a change to any source makes all sounds again.
    sources = [Path(__file__), Path(synth.__file__), *sorted(SOUNDS.glob("*.py"))]
    text = "".join(source.read_text() for source in sources)
    jobs = [
        incremental.Job(f"sounds/{name}", text, functools.partial(render, recipe, level))
        for name, recipe, level in CATALOGUE
    ]
    return 0 if incremental.build(jobs, arguments.output, "sounds", complete=True) else 1


if __name__ == "__main__":
    sys.exit(main())
