"""The sound check: every sound of the pack measured as the game plays it (decoded from its Ogg
Vorbis file, a mono effect as the output spreads it over its two channels) and held to the rules
of its kind (sounds.toml's [kinds]) and of the mix ([mix]):

- true peak: the largest value of the signal between its samples too (loudness.true_peak), at
  or below the kind's ceiling; and the ceilings themselves: the music's and an effect's (as the
  output plays it) together stay at or below the mix's true peak;
- loudness (loudness.py, as a meter reads it, in LUFS as heard at volume 100): the loudest
  400 ms (momentary) of an effect, or the integrated loudness of music and beds, within
  TOLERANCE_LU of the kind's target;
- heard over the music: a kind with `near_music` reaches within that many LU of the loudest
  music's integrated loudness;
- heard over another kind (heard_over): no sound more than HEARD_OVER_LU below the loudest of
  the other kind;
- leading silence: a sound that plays once is heard within MAX_LEAD_MS of its start;
- loops start and end within REST of zero and join without a seam: the step from the last sample
  to the first, and the bend there (second difference), no larger than the largest inside;
- no two cues are the same sound: their level-matched difference (what is left of one after the
  other, scaled to fit it best, is taken away) is not SAME_SOUND_DB or more below the sound. A
  sound encoded a second time from the same samples differs from the first by the codec's noise
  (-60 dB), one decoded and encoded again by -12 to -38 dB at the pack's quality; two sounds
  made apart share far less (the nearest in the pack differ by -2 dB);
- no cue holds another: at no lag does a sound differ from the stretch of a longer one (or one
  as long) that it lies over by SAME_SOUND_DB or more, level matched (held_db). So a copy
  delayed by a few milliseconds, or a sound placed inside a loop or a longer effect, is found
  wherever it lies; the stretches of a loop run round its seam.

    tools/make_assets.py --sounds        # the table of the committed sounds and their problems
"""
import concurrent.futures
import math
import multiprocessing
import os
import tempfile

import numpy as np

from . import loudness
from .synth import RATE, decode_ogg

SILENCE_DB = 40.0       # what counts as silence before a sound starts: this far below its peak
MAX_LEAD_MS = 20.0      # the leading silence a sound that plays once may have
REST = 0.01             # how near zero a loop starts and ends
TOLERANCE_LU = 1.0      # how far from its kind's target a sound's loudness may be
HEARD_OVER_LU = 3.0     # how far a sound may fall below the loudest of the kind it is heard over
SAME_SOUND_DB = -6.0    # a level-matched difference below this: the same sound
MUSIC = "music"         # the kind whose loudness the others are heard over


def decibels(value):
    return 20.0 * math.log10(max(float(value), 1e-9))


def heard_gain_db(channels, mix):
    """How much louder the output plays a sound than its file holds in one channel: a mono
    sound reaches both channels at the mix's mono gain (their powers add up), stereo plays as it
    is."""
    if channels == 1:
        return 10.0 * math.log10(2.0) + mix["mono_db"]
    return 0.0


# What a kind's loudness is read as: the loudest 400 ms, the loudest 3 s (a loop of up to 3 s
# as a whole, round its seam), or the gated loudness of the whole.
MEASURES = ("momentary", "short-term", "integrated")


def reading(meter, measure):
    if measure == "momentary":
        return meter.max_momentary()
    if measure == "short-term":
        return meter.max_short_term()
    if measure == "integrated":
        return meter.integrated()
    raise ValueError("no loudness measure %r (%s)" % (measure, ", ".join(MEASURES)))


def seam(frames):
    """How rough a loop's join is: the step and the bend (second difference) across the seam,
    each against the largest one inside the file; the worse of the two ratios."""
    steps = np.abs(np.diff(frames, axis=0)).max(axis=0)
    bends = np.abs(frames[2:] - 2 * frames[1:-1] + frames[:-2]).max(axis=0)
    a, b, c, d = frames[-2], frames[-1], frames[0], frames[1]
    step = np.abs(c - b)
    bend = np.maximum(np.abs(c - 2 * b + a), np.abs(d - 2 * c + b))
    return float(max((step / np.maximum(steps, 1e-9)).max(),
                     (bend / np.maximum(bends, 1e-9)).max()))


class Measure:
    """One sound's figures (frames: n x channels); rules: the levels of its kind, or None; mix:
    sounds.toml's [mix]."""

    def __init__(self, cue, frames, rules, mix):
        self.name = cue.name
        self.kind = cue.levels
        self.rules = rules
        self.loop = cue.loop
        self.channels = frames.shape[1]
        self.seconds = len(frames) / RATE
        self.frames = frames.astype(np.float32)
        level = np.abs(frames).max(axis=1)
        self.true_peak_db = decibels(loudness.true_peak(frames, self.loop))
        meter = loudness.Meter(frames, RATE, self.loop, heard_gain_db(self.channels, mix))
        self.readings = {measure: reading(meter, measure) for measure in MEASURES}
        self.momentary = self.readings["momentary"]
        self.integrated = self.readings["integrated"]
        heard = np.nonzero(level > level.max() * 10.0 ** (-SILENCE_DB / 20.0))[0]
        self.lead_ms = (heard[0] if len(heard) else len(level)) * 1000.0 / RATE
        self.first = float(np.abs(frames[0]).max())
        self.last = float(np.abs(frames[-1]).max())
        self.seam = seam(frames) if self.loop else None

    def loudness(self):
        """The figure the kind's target is for (LUFS as heard)."""
        return self.readings[self.rules["measure"] if self.rules else "momentary"]

    def loop_kept(self):
        """A loop that starts and ends at rest and joins without a seam."""
        return self.first <= REST and self.last <= REST and self.seam <= 1.0


def decode_frames(path):
    samples, channels = decode_ogg(path)
    return samples.reshape(-1, channels)


def measure_bytes(cue, data, rules, mix):
    """The measure of a cue's encoded sound."""
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "sound.ogg")
        with open(path, "wb") as out:
            out.write(data)
        return Measure(cue, decode_frames(path), rules, mix)


def _measure_file(folder, cue, rules, mix):
    return Measure(cue, decode_frames(os.path.join(folder, cue.file)), rules, mix)


def jobs_allowed():
    """As many processes as OSKEL_JOBS allows (the machine's processors by default)."""
    return int(os.environ.get("OSKEL_JOBS") or os.cpu_count() or 1)


def measure_folder(folder, all_cues, kinds, mix):
    """The measures of the cues' sounds in a folder laid out as assets/sounds/, taken side by
    side by as many processes as OSKEL_JOBS allows (the machine's processors by default)."""
    jobs = min(len(all_cues), jobs_allowed())
    arguments = [(folder, cue, kinds.get(cue.levels), mix) for cue in all_cues]
    if jobs <= 1:
        return [_measure_file(*a) for a in arguments]
    with concurrent.futures.ProcessPoolExecutor(max_workers=jobs) as pool:
        return list(pool.map(_measure_file, *zip(*arguments)))


def music_loudness(measures):
    """The loudest music's measure, or None when no music is among them."""
    music = [m for m in measures if m.kind == MUSIC]
    return max(music, key=lambda m: m.integrated) if music else None


def difference_db(a, b):
    """The level-matched difference of two sounds of the same channels (frames, n x channels):
    what is left of one when the other, scaled to fit it best, is taken from it, against the
    sound (dB; the shorter sound is followed by silence). Symmetric: 10 log10(1 - r^2), r the
    sounds' correlation."""
    a, b = np.asarray(a, dtype=np.float64).ravel(), np.asarray(b, dtype=np.float64).ravel()
    n = min(len(a), len(b))
    energy = float(np.dot(a, a)) * float(np.dot(b, b))
    if energy <= 0.0:
        return 0.0
    shared = float(np.dot(a[:n], b[:n]))
    return 10.0 * math.log10(max(1.0 - shared * shared / energy, 1e-12))


# Correlations longer than this (a long loop or bed, music against music) are searched on the
# means of every few samples first (the fewest, a power of two up to HELD_MAX_STEP, that bring
# the correlation to this size); a place found there nearer than HELD_SCREEN_DB to the same
# sound is then measured sample by sample round it. Sounds held in one another share their low
# and middle frequencies too.
HELD_FULL_SIZE = 1 << 17
HELD_MAX_STEP = 8
HELD_SCREEN_DB = 3.0
HELD_CANDIDATES = 4


def _as_frames(signal):
    signal = np.asarray(signal, dtype=np.float64)
    return signal.reshape(len(signal), -1)


def _coarse(frames, step):
    usable = len(frames) - len(frames) % step
    return frames[:usable].reshape(-1, step, frames.shape[1]).mean(axis=1)


def _share_at(outer, inner, loop, lag):
    """The share of the inner sound's energy that the stretch of the outer one under it at the
    lag explains (r squared, their correlation there)."""
    places = np.arange(lag, lag + len(inner))
    if loop:
        part = outer[places % len(outer)]
    else:
        inside = (places >= 0) & (places < len(outer))
        part = np.zeros_like(inner)
        part[inside] = outer[places[inside]]
    energy = float((part * part).sum()) * float((inner * inner).sum())
    return float((part * inner).sum()) ** 2 / energy if energy > 0.0 else 0.0


class Correlator:
    """The level-matched difference of a sound against the stretch of another it lies over, at
    every lag by Fourier transforms, each sound's spectrum made once at each size it is taken
    at (so that a pack's pairs cost one inverse transform each)."""

    def __init__(self):
        self.spectra = {}
        self.powers = {}

    def _spectrum(self, key, frames, size, tiled):
        made = self.spectra.get((key, size, tiled, len(frames)))
        if made is None:
            signal = frames[np.arange(size) % len(frames)] if tiled else frames
            made = np.fft.rfft(signal, size, axis=0)
            self.spectra[(key, size, tiled, len(frames))] = made
        return made

    def _power(self, key, frames):
        """The running sum of a sound's energy, from 0 before its first sample."""
        made = self.powers.get((key, len(frames)))
        if made is None:
            made = np.concatenate([[0.0], np.cumsum((frames * frames).sum(axis=1))])
            self.powers[(key, len(frames))] = made
        return made

    def _shares(self, keys, outer, inner, loop):
        """The lags (where the inner sound starts in the outer one) and the share of the inner
        sound's energy the stretch there explains. A loop's stretches run round its seam (lags 0
        up to its length); a sound played once is silent around it, so the inner sound may
        start before it or reach past its end."""
        n, m = len(inner), len(outer)
        size = 1 << (m + n - 2).bit_length()  # at least m + n - 1: no lag wraps round
        product = self._spectrum(keys[0], outer, size, loop) * \
            np.conj(self._spectrum(keys[1], inner, size, False))
        shared = np.fft.irfft(product, size, axis=0).sum(axis=1)
        power = self._power(keys[0], outer)
        if loop:
            lags = np.arange(m)
            dots = shared[:m]
            # whole turns of the loop, then the rest of the stretch
            turns, rest = divmod(n, m)
            ends = lags + rest
            energy = turns * power[-1] + np.where(
                ends <= m, power[np.minimum(ends, m)] - power[lags],
                power[-1] - power[lags] + power[ends - m])
        else:
            lags = np.arange(-(n - 1), m)
            dots = np.concatenate([shared[size - (n - 1):], shared[:m]])
            energy = power[np.clip(lags + n, 0, m)] - power[np.clip(lags, 0, m)]
        own = float((inner * inner).sum())
        shares = np.zeros(len(lags))
        # Stretches all but silent (a rounding error's energy) explain nothing.
        heard = energy > power[-1] * 1e-9
        if own > 0.0:
            shares[heard] = dots[heard] ** 2 / (energy[heard] * own)
        return lags, np.minimum(shares, 1.0)

    def held(self, outer, inner, loop=False, keys=None):
        """(the level-matched difference in dB, the lag in samples) of the inner sound against
        the stretch of the outer one (a loop when `loop`) at the lag where it lies most nearly;
        frames n x channels, both with the same channels. `keys` name the two sounds for the
        spectra kept (none: kept for this call only)."""
        outer, inner = _as_frames(outer), _as_frames(inner)
        keys = keys or (id(outer), id(inner))
        size = 1 << (len(outer) + len(inner) - 2).bit_length()
        step = 1
        while size // step > HELD_FULL_SIZE and step < HELD_MAX_STEP:
            step *= 2
        if step == 1:
            lags, shares = self._shares(keys, outer, inner, loop)
            best = int(np.argmax(shares))
            return _difference(shares[best]), int(lags[best])
        # Long sounds: the places found on the coarse copies, measured sample by sample.
        coarse_keys = (("coarse", step, keys[0]), ("coarse", step, keys[1]))
        lags, shares = self._shares(coarse_keys, _coarse(outer, step), _coarse(inner, step),
                                    loop)
        places = np.argsort(shares)[::-1][:HELD_CANDIDATES]
        found = None
        for place in places:
            if _difference(shares[place]) > SAME_SOUND_DB + HELD_SCREEN_DB:
                break
            for lag in range(int(lags[place]) * step - step, int(lags[place]) * step + step + 1):
                difference = _difference(_share_at(outer, inner, loop, lag))
                if found is None or difference < found[0]:
                    found = (difference, lag)
        # Nowhere near: the coarse copies' figure stands for it.
        return found or (_difference(shares[places[0]]), int(lags[places[0]]) * step)


def _difference(share):
    return 10.0 * math.log10(max(1.0 - min(float(share), 1.0), 1e-12))


def held_db(outer, inner, loop=False):
    """How nearly a sound lies inside another, as Correlator.held."""
    return Correlator().held(outer, inner, loop)


# The measures a pool's processes look through (they inherit them as they start).
_LOOKED_THROUGH = []


def _held_in_outers(part, parts):
    """(outer, inner, lag, difference) for every sound held by the outers of this part (every
    parts-th from the part-th, longest first, so that the parts take alike), each looked for
    inside the sounds at least as long."""
    measures = _LOOKED_THROUGH
    correlator = Correlator()
    found = []
    longest_first = sorted(range(len(measures)), key=lambda k: -len(measures[k].frames))
    for i in longest_first[part::parts]:
        outer = measures[i]
        for j, inner in enumerate(measures):
            if j == i or inner.channels != outer.channels or \
                    len(inner.frames) > len(outer.frames):
                continue
            difference, lag = correlator.held(outer.frames, inner.frames, outer.loop,
                                              keys=(outer.name, inner.name))
            found.append((i, j, lag, difference))
    return found


def holdings(measures, jobs=1):
    """The pairs of sounds (of the same channels) of which one holds the other: (the longer,
    the one it holds, where in seconds, the difference in dB), each pair once, in the measures'
    order. A sound is looked for inside the sounds at least as long, by `jobs` processes."""
    global _LOOKED_THROUGH
    _LOOKED_THROUGH = list(measures)
    try:
        jobs = max(1, min(jobs, len(measures)))
        if jobs == 1:
            results = [_held_in_outers(0, 1)]
        else:
            context = multiprocessing.get_context("fork")
            with concurrent.futures.ProcessPoolExecutor(max_workers=jobs,
                                                        mp_context=context) as pool:
                results = list(pool.map(_held_in_outers, range(jobs), [jobs] * jobs))
    finally:
        _LOOKED_THROUGH = []
    best = {}
    for i, j, lag, difference in (row for result in results for row in result):
        pair = (min(i, j), max(i, j))
        if pair not in best or difference < best[pair][3]:
            best[pair] = (measures[i], measures[j], lag / RATE, difference)
    return [best[pair] for pair in sorted(best) if best[pair][3] < SAME_SOUND_DB]


def mix_problems(kinds, mix):
    """The ceilings of the kinds against the mix: the music's and each effect kind's (as the
    output plays a mono effect) together at or below the mix's true peak."""
    problems = []
    music = kinds.get(MUSIC)
    if not music:
        return ["[kinds]: no %s kind" % MUSIC]
    limit = 10.0 ** (mix["true_peak_db"] / 20.0)
    for name, rules in kinds.items():
        if name == MUSIC:
            continue
        heard = rules["ceiling_db"] + mix["mono_db"]
        together = 10.0 ** (music["ceiling_db"] / 20.0) + 10.0 ** (heard / 20.0)
        if together > limit:
            problems.append("[kinds]: %s peaks at %.1f dBTP over the music's %.1f: together %.2f "
                            "dBTP, above the mix's %.1f" % (name, heard, music["ceiling_db"],
                                                           decibels(together), mix["true_peak_db"]))
    return problems


def problems_of(measures, jobs=1):
    """What breaks the rules, one line each (the sounds held in one another looked for by
    `jobs` processes)."""
    problems = []
    music = music_loudness(measures)
    for m in measures:
        if m.rules is None:
            problems.append("%s: kind %r has no levels" % (m.name, m.kind))
            continue
        if m.true_peak_db > m.rules["ceiling_db"]:
            problems.append("%s: true peak %.2f dBTP, above the ceiling of its kind (%s), %.1f"
                            % (m.name, m.true_peak_db, m.kind, m.rules["ceiling_db"]))
        target = m.rules["target_lufs"]
        if abs(m.loudness() - target) > TOLERANCE_LU:
            problems.append("%s: loudness %.2f LUFS (%s), its kind (%s) wants %.1f +- %.1f"
                            % (m.name, m.loudness(), m.rules["measure"], m.kind, target,
                               TOLERANCE_LU))
        near = m.rules.get("near_music")
        if near is not None and music is not None and \
                abs(m.loudness() - music.integrated) > near:
            problems.append("%s: %+.2f LU against the music (%s, %.2f LUFS), its kind (%s) must "
                            "be heard within %.1f LU of it"
                            % (m.name, m.loudness() - music.integrated, music.name,
                               music.integrated, m.kind, near))
        if m.loop:
            if m.first > REST or m.last > REST:
                problems.append("%s: a loop starting at %.3f and ending at %.3f, not at rest"
                                % (m.name, m.first, m.last))
            if m.seam > 1.0:
                problems.append("%s: its loop's seam is %.2f times the roughest join inside"
                                % (m.name, m.seam))
        elif m.lead_ms > MAX_LEAD_MS:
            problems.append("%s: %.1f ms of silence before it is heard" % (m.name, m.lead_ms))
    for m in measures:
        over = m.rules.get("heard_over") if m.rules else None
        others = [o for o in measures if o.kind == over]
        if others:
            loudest = max(others, key=lambda o: o.loudness())
            if m.loudness() < loudest.loudness() - HEARD_OVER_LU:
                problems.append("%s: %.2f LUFS, drowned by %s (%.2f LUFS)"
                                % (m.name, m.loudness(), loudest.name, loudest.loudness()))
    same = set()
    for i, m in enumerate(measures):
        for earlier in measures[:i]:
            if earlier.channels != m.channels:
                continue
            difference = difference_db(earlier.frames, m.frames)
            if difference < SAME_SOUND_DB:
                problems.append("%s: the same sound as %s (they differ by %.1f dB, level "
                                "matched)" % (m.name, earlier.name, difference))
                same.add((earlier.name, m.name))
                break
    for outer, inner, at, difference in holdings(measures, jobs):
        if (outer.name, inner.name) in same or (inner.name, outer.name) in same:
            continue
        problems.append("%s: holds %s at %.3f s (the stretch there differs from it by %.1f dB, "
                        "level matched)" % (outer.name, inner.name, at, difference))
    return problems


def table(measures):
    """One line a sound: kind, channels, length, true peak, loudness against the target, the
    loudest 400 ms against the music's integrated loudness, leading silence (sounds played
    once), first and last sample and seam (loops)."""
    music = music_loudness(measures)
    lines = []
    if music is not None:
        lines.append("music: %.2f LUFS integrated (the loudest, %s). Loudness in LUFS as heard "
                     "at volume 100 (loud: by the kind's measure), peak in dBTP, vs music: the "
                     "loudest 400 ms against the music in LU" % (music.integrated, music.name))
    lines.append("%-20s %-8s %2s %6s %7s %7s %7s %8s %6s %6s %6s %5s"
                 % ("cue", "kind", "ch", "s", "peak", "loud", "target", "vs music", "lead",
                    "first", "last", "seam"))
    for m in measures:
        target = "%.1f" % m.rules["target_lufs"] if m.rules else "-"
        against = "%+.2f" % (m.momentary - music.integrated) if music is not None else "-"
        if m.loop:
            lead, first, last, joint = "-", "%.3f" % m.first, "%.3f" % m.last, "%.2f" % m.seam
        else:
            lead, first, last, joint = "%.1f" % m.lead_ms, "-", "-", "-"
        lines.append("%-20s %-8s %2d %6.2f %7.2f %7.2f %7s %8s %6s %6s %6s %5s"
                     % (m.name, m.kind, m.channels, m.seconds, m.true_peak_db, m.loudness(),
                        target, against, lead, first, last, joint))
    return "\n".join(lines)
