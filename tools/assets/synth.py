"""A small synthesiser: sources, filters and envelopes that chain into recipes.

Times are in seconds, pitches in hertz and levels in decibels. A *curve* is a number, or a
dictionary from times to values that are joined by straight lines.
"""

import math
import operator
import random
import subprocess
from array import array
from itertools import accumulate, repeat

RATE = 44100


def count(seconds):
    return round(seconds * RATE)


def amplitude(decibels):
    return 10 ** (decibels / 20)


def trace(curve, length):
    """The value of a curve at each of `length` samples."""
    if not isinstance(curve, dict):
        return [curve] * length
    points = sorted(curve.items())
    values = [points[0][1]] * count(points[0][0])
    for (_, start), (time, end) in zip(points, points[1:]):
        steps = count(time) - len(values)
        values += [start + (end - start) * step / steps for step in range(steps)]
    return values[:length] + [points[-1][1]] * (length - len(values))


def scaled(curve, change):
    """The curve with `change` applied to each of its values."""
    if isinstance(curve, dict):
        return {time: change(value) for time, value in curve.items()}
    return change(curve)


class Sound:
    """One channel of samples between -1 and 1. Every method returns a new sound."""

    def __init__(self, samples, start=0):
        self.samples = samples if isinstance(samples, array) else array("f", samples)
        self.start = start  # where `mix` puts the first sample

    def _with(self, samples):
        return Sound(samples, self.start)

    def at(self, time):
        return Sound(self.samples, self.start + count(time))

    def times(self, factor):
        return self._with(map(operator.mul, self.samples, repeat(factor)))

    def level(self, decibels):
        """Brings the peak to this level, so that layers can be balanced whatever their filters."""
        return self.times(amplitude(decibels) / max(map(abs, self.samples)))

    def shaped(self, curve):
        gains = trace(curve, len(self.samples))
        return self._with(map(operator.mul, self.samples, gains))

    def dying(self, attack=0.0005):
        """Strikes, then dies away by 50 dB over the sound's length."""
        length = len(self.samples)
        fall = math.log(amplitude(-50)) / length
        faded = self._with([s * math.exp(fall * i) for i, s in enumerate(self.samples)])
        return faded.shaped({0: 0, attack: 1, 0.9 * length / RATE: 1, length / RATE: 0})

    def fluttering(self, rate, depth, seed=0):
        """Makes the level waver at random, as of flames or rolling thunder."""
        sway = drift(len(self.samples) / RATE, rate, seed)
        return self.shaped(scaled(sway, lambda value: 1 + depth * value))

    def driven(self, decibels):
        """Saturates, which adds the overtones through which a small speaker suggests bass."""
        return self._with([math.tanh(sample) for sample in self.level(decibels).samples])

    def lowpass(self, cutoff, q=0.707):
        return self._filtered(cutoff, q, 0, 0, 1)

    def bandpass(self, centre, q=1):
        return self._filtered(centre, q, 0, 1 / q, 0)

    def highpass(self, cutoff, q=0.707):
        return self._filtered(cutoff, q, 1, -1 / q, -1)

    def _filtered(self, frequency, q, dry, band_share, low_share):
        """A state-variable filter, which stays stable while its frequency sweeps."""
        slopes = scaled(frequency, lambda hertz: math.tan(math.pi * hertz / RATE))
        damping = 1 / q
        first = second = 0.0
        result = array("f")
        for sample, slope in zip(self.samples, trace(slopes, len(self.samples))):
            band = (first + slope * (sample - second)) / (1 + slope * (slope + damping))
            low = second + slope * band
            first, second = 2 * band - first, 2 * low - second
            result.append(dry * sample + band_share * band + low_share * low)
        return self._with(result)

    def echoing(self, *echoes):
        """Adds dull copies, each given as (delay, level), as from hills far away."""
        dull = self.lowpass(1100)
        return mix(self, *(dull.times(amplitude(level)).at(delay) for delay, level in echoes))

    def reverberant(self, level, size=60):
        """Adds a hall; its size goes from 0 to 100."""
        raw = ["--type", "f32", "--rate", str(RATE), "--channels", "1", "-"]
        hall = ["pad", "0", "2", "reverb", "--wet-only", str(size), "60", str(size), "0", "12"]
        headroom = 4 * max(map(abs, self.samples))
        wet = array("f", sox([*raw, *raw, *hall], self.times(1 / headroom).samples))
        return mix(self, self._with(wet).times(headroom * amplitude(level)))


def sox(arguments, samples):
    """Feeds the samples to SoX, which is told to give the same result every time."""
    command = ["sox", "-R", "--no-dither", *arguments]
    data = array("f", samples).tobytes()
    result = subprocess.run(command, input=data, capture_output=True, check=False)
    if result.returncode != 0:
        raise RuntimeError(result.stderr.decode().strip())
    return result.stdout


def mix(*layers):
    total = array("f", [0]) * max(layer.start + len(layer.samples) for layer in layers)
    for layer in layers:
        span = slice(layer.start, layer.start + len(layer.samples))
        total[span] = array("f", map(operator.add, total[span], layer.samples))
    return Sound(total)


def drift(seconds, rate, seed=0):
    """A curve that wanders between -1 and 1, turning `rate` times a second."""
    dice = random.Random(seed)
    return {step / rate: dice.uniform(-1, 1) for step in range(int(seconds * rate) + 2)}


def vibrato(seconds, depth, rate=5.5, onset=0.3):
    """A curve that swings ever wider until `onset`, for use as a `bend`."""
    times = (step / (8 * rate) for step in range(int(seconds * 8 * rate) + 2))
    return {t: depth * min(1, t / onset) * math.sin(math.tau * rate * t) for t in times}


def _steps(seconds, pitch, bend):
    """The part of a cycle that each sample advances. `bend` is a curve of fractions of the pitch."""
    length = count(seconds)
    return [p * (1 + b) / RATE for p, b in zip(trace(pitch, length), trace(bend, length))]


def sine(seconds, pitch, bend=0):
    return Sound([math.sin(math.tau * phase) for phase in accumulate(_steps(seconds, pitch, bend))])


def saw(seconds, pitch, bend=0):
    """A sawtooth whose jump is rounded off against aliasing."""
    phase = 0.5
    samples = []
    for step in _steps(seconds, pitch, bend):
        phase = (phase + step) % 1
        sample = 2 * phase - 1
        if phase < step:
            sample += (1 - phase / step) ** 2
        elif phase > 1 - step:
            sample -= (1 + (phase - 1) / step) ** 2
        samples.append(sample)
    return Sound(samples)


def noise(seconds, seed=0):
    dice = random.Random(seed)
    return Sound([2 * dice.random() - 1 for _ in range(count(seconds))])


def struck(seconds, pitch, modes):
    """A ringing body. Each mode is (multiple of the pitch, level, share of the ringing time)."""
    audible = (mode for mode in modes if pitch * mode[0] < 0.4 * RATE)
    return mix(*(sine(seconds * life, pitch * n).dying().level(level) for n, level, life in audible))


def scattered(seconds, number, grain, fade=-18, seed=0):
    """A shower of `grain(dice)` that thins out and fades."""
    dice = random.Random(seed)
    moments = (((index + dice.random()) / number) ** 1.6 for index in range(number))
    return mix(*(grain(dice).level(fade * m - dice.uniform(0, 7)).at(seconds * m) for m in moments))
