"""Loudness and true peak as a meter reads them (ITU-R BS.1770): the K-weighting (a high shelf
of +4 dB above about 1.7 kHz, then a high-pass at about 38 Hz), the mean square of the weighted
channels summed, in LUFS; the momentary loudness over 400 ms, the short-term over 3 s, the
integrated loudness over gated blocks of 400 ms, and the true peak of the signal between its
samples, found on a four times oversampled copy.

Frames are float arrays (n x channels, or n for one channel) in -1..1. A loop is measured as it
plays, over and over: its windows and filters run on round its seam; a sound played once is
measured over silence before and after it.
"""
import math

import numpy as np

# The meter's weighting: the shelf and the high-pass as analogue prototypes (gain, quality, corner),
# turned into biquads for any sampling rate by the bilinear transform.
SHELF_GAIN_DB = 3.99984385397
SHELF_Q = 0.7071752369554193
SHELF_HZ = 1681.974450955533
SHELF_EDGE = 0.4996667741545416  # the shelf's gain at its corner: its full gain to this power
HIGHPASS_Q = 0.5003270373253953
HIGHPASS_HZ = 38.13547087613982

OFFSET_DB = -0.691          # the meter's offset: a 997 Hz sine at 0 dBFS in one channel is -3.01
MOMENTARY_S = 0.4
SHORT_TERM_S = 3.0
# The gating blocks: the meter's grid moves on 100 ms a block; taken here every 10 ms, the
# grid at every phase, so that where a sound starts on it does not change its loudness.
BLOCK_STEP_S = 0.01
ABSOLUTE_GATE_LUFS = -70.0
RELATIVE_GATE_LU = -10.0
# What a filter's response to a sound played once may ring on for after its end.
TAIL_S = 0.2

OVERSAMPLING = 4
# The interpolator of the true peak: a windowed sinc of this many input samples a side.
INTERPOLATION_SPAN = 12
INTERPOLATION_BETA = 8.0


def k_weighting(rate):
    """The two biquads ((b0, b1, b2), (1, a1, a2)) of the weighting at the rate."""
    k = math.tan(math.pi * SHELF_HZ / rate)
    vh = 10.0 ** (SHELF_GAIN_DB / 20.0)
    vb = vh ** SHELF_EDGE
    a0 = 1.0 + k / SHELF_Q + k * k
    shelf = ((vh + vb * k / SHELF_Q + k * k) / a0, 2.0 * (k * k - vh) / a0,
             (vh - vb * k / SHELF_Q + k * k) / a0), \
        (1.0, 2.0 * (k * k - 1.0) / a0, (1.0 - k / SHELF_Q + k * k) / a0)
    k = math.tan(math.pi * HIGHPASS_HZ / rate)
    a0 = 1.0 + k / HIGHPASS_Q + k * k
    highpass = (1.0, -2.0, 1.0), \
        (1.0, 2.0 * (k * k - 1.0) / a0, (1.0 - k / HIGHPASS_Q + k * k) / a0)
    return [shelf, highpass]


def _frames(frames):
    data = np.asarray(frames, dtype=np.float64)
    return data.reshape(len(data), -1)


def _response(size, rate):
    """The weighting's complex response at the bins of a real FFT of `size` samples."""
    z = np.exp(-2j * np.pi * np.fft.rfftfreq(size))
    response = np.ones(len(z), dtype=np.complex128)
    for b, a in k_weighting(rate):
        response *= (b[0] + b[1] * z + b[2] * z * z) / (a[0] + a[1] * z + a[2] * z * z)
    return response


def fast_size(count):
    """The least length from `count` on whose only prime factors are 2, 3 and 5 (quick to
    transform)."""
    best = 1 << max(0, int(count - 1).bit_length())
    fives = 1
    while fives < best:
        threes = fives
        while threes < best:
            size = threes
            while size < count:
                size *= 2
            best = min(best, size)
            threes *= 3
        fives *= 5
    return best


def weighted_power(frames, rate, loop=False):
    """The K-weighted power of each frame, summed over the channels (front channels weigh 1). A
    loop is filtered as it plays round (TAIL_S of its end before its start, whose ring runs on
    into it); a sound played once from silence, followed by TAIL_S of silence into which its
    filtered ring runs on (and which the result keeps)."""
    data = _frames(frames)
    tail = int(round(TAIL_S * rate))
    if loop:
        lead = np.resize(data[::-1], (tail, data.shape[1]))[::-1]
        data = np.concatenate([lead, data])
    else:
        lead = np.zeros((0, data.shape[1]))
        data = np.concatenate([data, np.zeros((tail, data.shape[1]))])
    # the weighting's ring runs on into the silence after the end, never round to the start
    size = fast_size(len(data) + tail)
    weighted = np.fft.irfft(np.fft.rfft(data, size, axis=0) * _response(size, rate)[:, None],
                            size, axis=0)[len(lead):len(data)]
    return np.square(weighted).sum(axis=1)


def lufs(mean_square):
    """The loudness of a weighted mean square (or an array of them)."""
    return OFFSET_DB + 10.0 * np.log10(np.maximum(mean_square, 1e-20))


def window_means(power, length, loop=False, step=1):
    """The mean of every window of `length` samples, every `step` samples: round the seam for a
    loop, over silence before and after a sound played once (its windows start where it starts to
    count and end where it has left them all)."""
    if loop:
        padded = np.concatenate([power, np.resize(power, length - 1)]) if length > 1 else power
        starts = np.arange(0, len(power), step)
    else:
        padded = np.concatenate([np.zeros(length - 1), power, np.zeros(length - 1)])
        starts = np.arange(0, len(power) + length - 1, step)
    total = np.concatenate([[0.0], np.cumsum(padded)])
    return (total[starts + length] - total[starts]) / length


class Meter:
    """The loudness of one sound: its weighted power found once, read as momentary, short-term
    and integrated loudness. `gain_db` plays the sound that much louder (such as a mono sound as
    the output spreads it over two channels)."""

    def __init__(self, frames, rate, loop=False, gain_db=0.0):
        self.rate = rate
        self.loop = loop
        self.length = len(frames)
        self.power = weighted_power(frames, rate, loop) * 10.0 ** (gain_db / 10.0)

    def windows(self, seconds, step_s=0.01):
        """The loudness (LUFS) of every window of that span, every `step_s`."""
        return lufs(window_means(self.power, int(round(seconds * self.rate)), self.loop,
                                 max(1, int(round(step_s * self.rate)))))

    def max_momentary(self):
        """The loudest 400 ms (LUFS)."""
        return float(self.windows(MOMENTARY_S).max())

    def max_short_term(self):
        """The loudest 3 s (LUFS)."""
        return float(self.windows(SHORT_TERM_S).max())

    def integrated(self):
        """The gated loudness of the whole (LUFS): blocks of 400 ms every BLOCK_STEP_S, those
        under -70 LUFS left out, then those more than 10 LU under the loudness of the rest. A
        sound played once is taken from its start to its end (one block over silence when it is
        shorter); none above the gate gives -inf."""
        length = int(round(MOMENTARY_S * self.rate))
        step = int(round(BLOCK_STEP_S * self.rate))
        if self.loop:
            blocks = window_means(self.power, length, True, step)
        else:
            power = self.power[:self.length]
            if len(power) <= length:
                blocks = np.array([power.sum() / length])
            else:
                total = np.concatenate([[0.0], np.cumsum(power)])
                starts = np.arange(0, len(power) - length + 1, step)
                blocks = (total[starts + length] - total[starts]) / length
        kept = blocks[lufs(blocks) > ABSOLUTE_GATE_LUFS]
        if not len(kept):
            return float("-inf")
        gate = lufs(kept.mean()) + RELATIVE_GATE_LU
        kept = kept[lufs(kept) > gate]
        return float(lufs(kept.mean()))


def _interpolator():
    """The oversampling filter's phases: for q = 1 .. OVERSAMPLING - 1 the first lag m0 and the
    coefficients c, so that the point q / OVERSAMPLING of the way from sample n to sample n + 1
    is the sum of c[j] x[n - m0 - j]."""
    span = INTERPOLATION_SPAN
    taps = np.arange(-span * OVERSAMPLING, span * OVERSAMPLING + 1)
    kernel = np.sinc(taps / OVERSAMPLING) * np.kaiser(len(taps), INTERPOLATION_BETA)
    phases = []
    for q in range(1, OVERSAMPLING):
        chosen = (taps - q) % OVERSAMPLING == 0
        lags = (taps[chosen] - q) // OVERSAMPLING
        coefficients = kernel[chosen]
        phases.append((int(lags[0]), coefficients / coefficients.sum()))
    return phases


PHASES = _interpolator()


def _padded(data, loop):
    """The frames with what plays before and after them for the interpolator: a loop's other
    end, or silence."""
    pad = INTERPOLATION_SPAN + 1
    if loop:
        return np.concatenate([np.resize(data[::-1], (pad, data.shape[1]))[::-1], data,
                               np.resize(data, (pad, data.shape[1]))])
    silence = np.zeros((pad, data.shape[1]))
    return np.concatenate([silence, data, silence])


def _phase_points(padded, channel, first_lag, coefficients, count):
    """One phase of the interpolator over a channel: the points after each of `count` frames."""
    pad = INTERPOLATION_SPAN + 1
    full = np.convolve(padded[:, channel].astype(np.float32), coefficients.astype(np.float32))
    # frame n is padded[n + pad]; the point after it is full[n + pad - first_lag]
    return full[pad - first_lag:pad - first_lag + count]


def peak_levels(frames, loop=False):
    """For each frame the largest magnitude over its channels, at the sample and on the way to
    the next one (what a true-peak limiter holds under its ceiling): a loop round its seam, a
    sound played once on to the silence after it."""
    data = _frames(frames)
    padded = _padded(data, loop)
    level = np.abs(data).max(axis=1)
    for first_lag, coefficients in PHASES:
        for channel in range(data.shape[1]):
            points = _phase_points(padded, channel, first_lag, coefficients, len(data))
            level = np.maximum(level, np.abs(points))
    return level


def true_peak(frames, loop=False):
    """The largest magnitude of the signal between its samples as well (four times oversampled),
    over every channel; a loop round its seam, a sound played once from and to silence."""
    data = _frames(frames)
    if not len(data):
        return 0.0
    padded, count = _padded(data, loop), len(data)
    if not loop:
        # a sound played once: on its way in from the silence before it as well
        padded, count = np.concatenate([np.zeros((1, data.shape[1])), padded]), count + 1
    peak = float(np.abs(data).max())
    for first_lag, coefficients in PHASES:
        for channel in range(data.shape[1]):
            points = _phase_points(padded, channel, first_lag, coefficients, count)
            peak = max(peak, float(np.abs(points).max()))
    return peak


def decibels(value):
    return 20.0 * math.log10(max(float(value), 1e-12))
