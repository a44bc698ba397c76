"""The sound pack: "sounds/SoundPack.xml" with every cue of sounds.toml, each cue one Ogg Vorbis
file synthesised here (44.1 kHz; effects mono under sounds/sfx/, music stereo under
sounds/music/ and streamed).
"""
import os
import tomllib

import numpy as np

from . import loudness, music, sfx, soundcheck
from . import synth as s
from .common import ASSETS, PACKAGE, REPO, Output, asset, element
from .registry import Module

DESCRIPTION = "tools/assets/sounds.toml"
PACK = "sounds/SoundPack.xml"

GROUP_INTERFACE, GROUP_MUSIC, GROUP_WORLD = 0, 1, 2
STREAM_ALWAYS = 1

NEVER_LOOP = ("Bus", "Helicopter", "Destroying", "Rain")


class Cue:
    def __init__(self, name, group, loop, streamed, file, params, kind):
        self.name = name
        self.group = group
        self.loop = loop
        self.streamed = streamed
        self.file = file  # relative to the pack
        self.params = params
        self.kind = kind  # "effect" or "music"
        # The kind of sound whose levels it keeps (sounds.toml's [kinds]).
        self.levels = "music" if kind == "music" else params.get("kind", "")


def description():
    with open(os.path.join(PACKAGE, "sounds.toml"), "rb") as source:
        return tomllib.load(source)


def cues():
    desc = description()
    made = []
    for name, params in desc.get("effects", {}).items():
        made.append(Cue(name, int(params.get("group", GROUP_INTERFACE)), bool(params.get("loop")),
                        False, "sfx/%s.ogg" % name, params, "effect"))
    for name, params in desc.get("music", {}).items():
        made.append(Cue(name, GROUP_MUSIC, True, True, "music/%s.ogg" % name, params, "music"))
    names = [c.name for c in made]
    if len(names) != len(set(names)):
        raise ValueError("a cue is described twice")
    for cue in made:
        if cue.loop and cue.name in NEVER_LOOP:
            raise ValueError(cue.name + " must not loop")
        if cue.levels not in desc["kinds"]:
            raise ValueError("%s: kind %r is none of %s"
                             % (cue.name, cue.levels, ", ".join(sorted(desc["kinds"]))))
    return made


# Where a music loop's first play may start, to begin at rest: this near its first beat.
MUSIC_START_WITHIN = 0.5
# Rest points of a loop tried in turn until its decoded sound starts, ends and joins cleanly.
LOOP_CUTS = 16
# How far under its kind's ceiling a sound's true peak is first limited: what the encoder may add.
ENCODER_HEADROOM_DB = 0.5


def loudness_db(signal, rules, loop, mix):
    """The figure a kind's target is for, as the output plays the sound (LUFS)."""
    frames = signal.reshape(len(signal), -1)
    meter = loudness.Meter(frames, s.RATE, loop, soundcheck.heard_gain_db(frames.shape[1], mix))
    return soundcheck.reading(meter, rules["measure"])


def level(signal, rules, loop, music, ceiling_db, mix):
    """The signal brought to its kind's loudness with its true peaks limited under the ceiling
    (a music limiter rides the gain over 20 ms ramps, an effect's shaves transients within a
    millisecond), scaled again while the limiting (or the gate of an integrated loudness) moves
    the loudness."""
    ramp, hold = (0.02, 0.03) if music else (0.001, 0.003)
    measured = loudness_db(signal, rules, loop, mix)
    for _ in range(12):
        signal = signal * s.db(rules["target_lufs"] - measured)
        peaks = loudness.peak_levels(signal, loop)
        if peaks.max() > s.db(ceiling_db):
            signal = s.limit(signal, ceiling_db, ramp=ramp, hold=hold, loop=loop, level=peaks)
        measured = loudness_db(signal, rules, loop, mix)
        if abs(measured - rules["target_lufs"]) < 0.05:
            break
    return signal


def source(cue):
    """The cue's samples as composed or synthesised, before levelling."""
    p = cue.params
    if cue.kind == "music":
        return music.compose(cue.name, p["key"], p["bpm"], p["bars"], p["chords"], p["style"])
    return sfx.RECIPES[p["recipe"]](cue.name, p)


def encode(cue, kinds, mix, serial_name):
    """The cue's Ogg Vorbis bytes, made until the decoded sound keeps the sound check's rules of
    its kind: the encoder may lift the peaks (the level is taken down by what it added) and
    disturb a loop's ends (the loop is cut at its next rest point). A sound that plays once has
    its edges faded."""
    rules = kinds[cue.levels]
    ceiling = rules["ceiling_db"] - ENCODER_HEADROOM_DB
    signal = source(cue)
    if cue.loop:
        near, within = (0, MUSIC_START_WITHIN) if cue.kind == "music" else (None, None)
        cuts = None
    problems = []
    levelled, levelled_at = None, None
    for _ in range(LOOP_CUTS + 4):
        if levelled_at != ceiling:
            levelled = level(signal, rules, cue.loop, cue.kind == "music", ceiling, mix)
            levelled_at = ceiling
        if cue.loop:
            if cuts is None:
                cuts = s.rest_points(levelled, LOOP_CUTS, near, within)
            if not cuts:
                break
            made = np.roll(levelled, -cuts[0], axis=0)
        else:
            made = s.fade_edges(levelled, fade_in=0.001, fade_out=0.01)
        data = s.ogg_bytes(made, serial_name)
        measure = soundcheck.measure_bytes(cue, data, rules, mix)
        problems = soundcheck.problems_of([measure])
        if not problems:
            return data
        if measure.true_peak_db > rules["ceiling_db"]:
            ceiling -= measure.true_peak_db - rules["ceiling_db"] + 0.1
        elif cue.loop and not measure.loop_kept():
            cuts.pop(0)
        else:
            break
    raise ValueError("%s: no encoding keeps its kind's rules: %s" % (cue.name, "; ".join(problems)))


def pack_text(all_cues):
    lines = ["<SoundPack>"]
    for cue in all_cues:
        attributes = [("Name", cue.name), ("GroupID", cue.group), ("Vol", "1.0")]
        if cue.loop:
            attributes.append(("Loop", "true"))
        if cue.streamed:
            attributes.append(("StreamingType", STREAM_ALWAYS))
        lines.append("\t" + element("SoundCue", attributes, empty=False))
        lines.append("\t\t" + element("Sound", [("Filename", cue.file)]))
        lines.append("\t</SoundCue>")
    lines.append("</SoundPack>")
    return "\n".join(lines) + "\n"


def check_folder(folder=None):
    """Measures the pack's sounds in the folder (by default the committed ones) by the sound
    check's rules of their kinds, prints the table and the problems, and returns the problems."""
    folder = folder or os.path.join(REPO, ASSETS, os.path.dirname(PACK))
    desc = description()
    measures = soundcheck.measure_folder(folder, cues(), desc["kinds"], desc["mix"])
    print(soundcheck.table(measures))
    problems = soundcheck.mix_problems(desc["kinds"], desc["mix"]) + \
        soundcheck.problems_of(measures, soundcheck.jobs_allowed())
    print("sounds: %d measured, %d problems" % (len(measures), len(problems)))
    return problems


def build():
    desc = description()
    kinds, mix = desc["kinds"], desc["mix"]
    problems = soundcheck.mix_problems(kinds, mix)
    if problems:
        raise ValueError("; ".join(problems))
    out = Output()
    all_cues = cues()
    folder = os.path.dirname(PACK)
    for cue in all_cues:
        path = asset("%s/%s" % (folder, cue.file))
        out.add(path, encode(cue, kinds, mix, path))
    out.add_xml(asset(PACK), pack_text(all_cues))
    return out


MODULE = Module("sounds", build, __file__, inputs=[DESCRIPTION],
                outputs=[asset("sounds/*")])
