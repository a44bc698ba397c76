"""The sound check: every sound of the pack measured as the game plays it (decoded from its Ogg
Vorbis file) and held to the rules of its kind (sounds.toml's [kinds]):

- peak: the largest sample, at or below the kind's ceiling (so the mix keeps its headroom and no
  file is clipped);
- loudness: the loudest 50 ms (RMS over the channels), or the RMS of the whole sound where the
  kind measures so, within TOLERANCE_DB of the kind's target;
- leading silence: a sound that plays once is heard within MAX_LEAD_MS of its start;
- loops start and end within REST of zero and join without a seam: the step from the last sample
  to the first, and the bend there (second difference), no larger than the largest inside;
- a kind that must be heard over another (heard_over) has no sound more than HEARD_OVER_DB below
  the loudest of the other kind;
- no two cues decode to the same sound.

    tools/make_assets.py --sounds        # the table of the committed sounds and their problems
"""
import hashlib
import math
import os
import tempfile

import numpy as np

from .synth import RATE, decode_ogg, short_term_db

SILENCE_DB = 40.0       # what counts as silence before a sound starts: this far below its peak
MAX_LEAD_MS = 20.0      # the leading silence a sound that plays once may have
REST = 0.01             # how near zero a loop starts and ends
TOLERANCE_DB = 1.0      # how far from its kind's target a sound's loudness may be
HEARD_OVER_DB = 3.0     # how far a sound may fall below the loudest of the kind it is heard over


def decibels(value):
    return 20.0 * math.log10(max(float(value), 1e-9))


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
    """One sound's figures (frames: n x channels); rules: the levels of its kind, or None."""

    def __init__(self, cue, frames, rules):
        self.name = cue.name
        self.kind = cue.levels
        self.rules = rules
        self.loop = cue.loop
        self.channels = frames.shape[1]
        self.seconds = len(frames) / RATE
        level = np.abs(frames).max(axis=1)
        self.peak_db = decibels(level.max())
        self.rms_db = decibels(math.sqrt(float(np.square(frames).mean())))
        self.short_db = short_term_db(frames, self.loop)
        heard = np.nonzero(level > level.max() * 10.0 ** (-SILENCE_DB / 20.0))[0]
        self.lead_ms = (heard[0] if len(heard) else len(level)) * 1000.0 / RATE
        self.first = float(np.abs(frames[0]).max())
        self.last = float(np.abs(frames[-1]).max())
        self.seam = seam(frames) if self.loop else None
        pcm = np.round(frames * 32768.0).astype("<i4")
        self.digest = hashlib.sha1(pcm.tobytes() + bytes([self.channels])).hexdigest()

    def loudness_db(self):
        """The figure the kind's target is for."""
        return self.rms_db if self.rules and self.rules.get("measure") == "rms" else self.short_db

    def loop_kept(self):
        """A loop that starts and ends at rest and joins without a seam."""
        return self.first <= REST and self.last <= REST and self.seam <= 1.0


def decode_frames(path):
    samples, channels = decode_ogg(path)
    return samples.reshape(-1, channels)


def measure_bytes(cue, data, rules):
    """The measure of a cue's encoded sound."""
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "sound.ogg")
        with open(path, "wb") as out:
            out.write(data)
        return Measure(cue, decode_frames(path), rules)


def measure_folder(folder, all_cues, kinds):
    """The measures of the cues' sounds in a folder laid out as assets/sounds/."""
    return [Measure(cue, decode_frames(os.path.join(folder, cue.file)), kinds.get(cue.levels))
            for cue in all_cues]


def problems_of(measures):
    """What breaks the rules, one line each."""
    problems = []
    for m in measures:
        if m.rules is None:
            problems.append("%s: kind %r has no levels" % (m.name, m.kind))
            continue
        if m.peak_db > m.rules["ceiling_db"]:
            problems.append("%s: peaks at %.2f dBFS, above the ceiling of its kind (%s), %.1f"
                            % (m.name, m.peak_db, m.kind, m.rules["ceiling_db"]))
        target = m.rules["target_db"]
        if abs(m.loudness_db() - target) > TOLERANCE_DB:
            problems.append("%s: loudness %.2f dB, its kind (%s) wants %.1f +- %.1f"
                            % (m.name, m.loudness_db(), m.kind, target, TOLERANCE_DB))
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
            loudest = max(others, key=lambda o: o.short_db)
            if m.short_db < loudest.short_db - HEARD_OVER_DB:
                problems.append("%s: %.2f dB, drowned by %s (%.2f dB)"
                                % (m.name, m.short_db, loudest.name, loudest.short_db))
    first_of = {}
    for m in measures:
        if m.digest in first_of:
            problems.append("%s: decodes to the same sound as %s" % (m.name, first_of[m.digest]))
        else:
            first_of[m.digest] = m.name
    return problems


def table(measures):
    """One line a sound: kind, channels, length, peak, loudness against the target, leading
    silence (sounds played once), first and last sample and seam (loops)."""
    lines = ["%-20s %-8s %2s %6s %7s %7s %7s %6s %6s %6s %5s"
             % ("cue", "kind", "ch", "s", "peak", "loud", "target", "lead", "first", "last",
                "seam")]
    for m in measures:
        target = "%.1f" % m.rules["target_db"] if m.rules else "-"
        if m.loop:
            lead, first, last, joint = "-", "%.3f" % m.first, "%.3f" % m.last, "%.2f" % m.seam
        else:
            lead, first, last, joint = "%.1f" % m.lead_ms, "-", "-", "-"
        lines.append("%-20s %-8s %2d %6.2f %7.2f %7.2f %7s %6s %6s %6s %5s"
                     % (m.name, m.kind, m.channels, m.seconds, m.peak_db, m.loudness_db(),
                        target, lead, first, last, joint))
    return "\n".join(lines)
