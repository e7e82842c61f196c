#!/usr/bin/env python3
"""Tells how loud the loudest moments of recordings are, as a broadcast meter would.

    tools/sound/loudness.py [--rate HZ] [--top N] RECORDING [RECORDING ...]

Each RECORDING is raw 16-bit stereo at HZ (48000 by default), as peaks.py --save keeps it. For
each: the N loudest short-term loudnesses (K-weighted, over 400 ms), each the loudest within 2 s
around it, in LUFS; and the loudest mean square over a quarter second, in dBFS, as peaks.py
gives for each shot.
"""

import argparse
import math


def k_weighting(rate):
    """The two filters of the K-weighting at `rate`: a shelf that lifts the highs by 4 dB, and a
    high pass at 38 Hz, each as (b0, b1, b2, a1, a2)."""
    gain, q, centre = 3.99984385397, 0.7071752369554193, 1681.9744509555319
    a = 10 ** (gain / 40)
    w = 2 * math.pi * centre / rate
    alpha, cos = math.sin(w) / (2 * q), math.cos(w)
    root = 2 * math.sqrt(a) * alpha
    a0 = (a + 1) - (a - 1) * cos + root
    shelf = (a * ((a + 1) + (a - 1) * cos + root) / a0, -2 * a * ((a - 1) + (a + 1) * cos) / a0,
             a * ((a + 1) + (a - 1) * cos - root) / a0, 2 * ((a - 1) - (a + 1) * cos) / a0,
             ((a + 1) - (a - 1) * cos - root) / a0)
    q, centre = 0.5003270373253953, 38.13547087613982
    w = 2 * math.pi * centre / rate
    alpha, cos = math.sin(w) / (2 * q), math.cos(w)
    a0 = 1 + alpha
    high_pass = ((1 + cos) / 2 / a0, -(1 + cos) / a0, (1 + cos) / 2 / a0, -2 * cos / a0,
                 (1 - alpha) / a0)
    return [shelf, high_pass]


def filtered(values, filters):
    for b0, b1, b2, a1, a2 in filters:
        out, z1, z2 = [], 0.0, 0.0
        for x in values:
            y = b0 * x + z1
            z1 = b1 * x - a1 * y + z2
            z2 = b2 * x - a2 * y
            out.append(y)
        values = out
    return values


def running(energy):
    sums = [0.0]
    for value in energy:
        sums.append(sums[-1] + value)
    return sums


def loudest(sums, width, step):
    """Each window's mean, by its first frame, every `step` frames."""
    return {first: (sums[first + width] - sums[first]) / width
            for first in range(0, len(sums) - width, step)}


def measure(data, rate, top):
    samples = memoryview(data[:len(data) - len(data) % 4]).cast("h")
    channels = [[value / 32768 for value in samples[channel::2]] for channel in (0, 1)]
    weighted = [filtered(channel, k_weighting(rate)) for channel in channels]
    plain = running([left * left + right * right for left, right in zip(*channels)])
    k = running([left * left + right * right for left, right in zip(*weighted)])
    step = rate // 100
    short = loudest(k, int(0.4 * rate), step)
    quarter = loudest(plain, rate // 4, step)
    chosen = []
    for first, value in sorted(short.items(), key=lambda item: -item[1]):
        if len(chosen) == top:
            break
        if value > 0 and all(abs(first - other) > 2 * rate for other, _ in chosen):
            chosen.append((first, value))
    mean_square = max(quarter.values(), default=0) / 2
    return ([(first / rate, -0.691 + 10 * math.log10(value)) for first, value in chosen],
            10 * math.log10(mean_square) if mean_square > 0 else -math.inf)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--rate", type=int, default=48000)
    parser.add_argument("--top", type=int, default=3)
    parser.add_argument("recordings", nargs="+")
    options = parser.parse_args()
    for path in options.recordings:
        with open(path, "rb") as recording:
            moments, quarter = measure(recording.read(), options.rate, options.top)
        print(f"{path}: short-term loudness " +
              ", ".join(f"{value:.2f} LUFS at {at:.1f} s" for at, value in moments) +
              f"; loudest quarter second, RMS {quarter:.2f} dBFS")


if __name__ == "__main__":
    main()
