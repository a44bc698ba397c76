#!/usr/bin/python3
"""What the listening walk recorded, told apart sound by sound and checked.

    listen.py [--max-seconds N] RECORDING.wav ASSETS_FOLDER

The recording is the game's whole output as openal-soft's WAV writer took it (32-bit float,
stereo, 44.1 kHz, no limiter): every sound is in it exactly as the mixer put it, a cue's samples
times its gain. A sound of the pack is found by matching its decoded samples against the
recording (cross-correlation); its gain is the least-squares factor at the best match. The walk
goes: the main menu, a level with its objectives' window and a construction started and
finished, the in-game menu's options with the music's slider at 50 and back at 100 and the
window given the focus it has (as a change of the display gives it), and the level resumed, the main menu again, then the options with the music's
slider and then the sound's at 0 and both back at 100, and the quit question's Yes while the
menu's music plays. Checked:

- the main menu's ambience plays after the level as it did before it (its gain within 1 dB),
  and at the gain the sound check takes for a mono sound in each channel (sounds.toml's mix);
- "MainMenuCarOut" starts at most once as the menu opens (two cars driving off together would
  start it twice at the same sample: twice the gain);
- the feedback stands out of the music: the finished building's cue, as played (its gain, in
  both channels), reaches within 3 LU of the level music's integrated loudness at its gain, and
  a button's click within 6 LU of the menu music's (BS.1770 loudness, tools/assets/loudness.py);
- at both volumes 100 the output's true peak stays at or below -1 dBTP, the level's
  construction included;
- the options over the level keep the level's music: with the music's slider at 50 it plays on
  at half its gain, with the slider back at 100 and the level resumed at its gain, and neither
  the menu's music nor its ambience is heard in the level; there, and through the focus the
  window gains, it follows on from stretch to stretch, never found at another place (a stretch
  heard twice or left out);
- with the music's slider at 0 the music is gone while the ambience plays; with both at 0 the
  output is digital silence;
- the game ends at rest: the music plays to the quit, and the recording's last 50 ms are silent.

Prints the figures; exits 1 when a check fails (or the recording is longer than --max-seconds),
2 when the recording cannot be read.
"""
import math
import os
import struct
import sys

import numpy as np

# The sounds of the pack are decoded and measured as the sound check does.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..",
                                "tools"))
from assets import loudness  # noqa: E402
from assets.sounds import description  # noqa: E402
from assets.soundcheck import decode_frames as decode  # noqa: E402

RATE = 44100
WINDOW = RATE // 2          # the stretch a loop's gain is measured over
PEAK_LIMIT_DB = -1.0        # the true peak at both volumes 100
SAME_GAIN_DB = 1.0
MONO_GAIN_DB = 0.1          # how near the sound check's mono gain a cue's gain is
# A cue against the music it plays over: its loudest 400 ms within this many LU of the music's
# integrated loudness.
REWARD, REWARD_WITHIN_LU = "BuildingDone", 3.0
CLICK, CLICK_WITHIN_LU = "ButtonClick", 6.0
# The end: the last stretch of the recording, silent when the output ends at rest; the music
# heard at its gain this near the end before it; and the millisecond before the silence at most
# FADED_DB (the output faded out there, where a cut stops it at the music's level).
END_S = 0.05
SILENT_DB = -60.0
MUSIC_BEFORE_END_S = 1.5
FADED_DB = -30.0
# A match counts when the sound explains this share of the recording's energy there (the music,
# which shares its drums with the other tracks, a larger one).
HEARD_SHARE = 0.5
MUSIC_SHARE = 0.7
FURTHER_SHARE = 0.05
# The cues a construction starts, and the share each explains where they play together.
CONSTRUCTION = ("Bus", "Helicopter")
TOGETHER_SHARE = 0.2
# The stretch after the first sound (the menu's entry) in which the spread cars sound.
MENU_START_S = 3.0
# The music's slider at 50 in the options over the level, which the walk holds for 2 s, and the
# level resumed for 2 s after it: each heard for at least this long.
HALF_VOLUME = 0.5
HALVED_S = 1.5
RESUMED_S = 2.0


def read_recording(path):
    """The frames (n x channels) of a WAV file of 32-bit floats or 16-bit integers; a file whose
    sizes were never written (the writer did not close it) is read to its end."""
    with open(path, "rb") as source:
        data = source.read()
    if len(data) < 12 or data[:4] != b"RIFF" or data[8:12] != b"WAVE":
        raise ValueError("not a WAV file")
    pos, fmt = 12, None
    while pos + 8 <= len(data):
        chunk, size = data[pos:pos + 4], struct.unpack("<I", data[pos + 4:pos + 8])[0]
        body = data[pos + 8:pos + 8 + size]
        if chunk == b"fmt ":
            if len(body) < 16:
                raise ValueError("a short format chunk")
            tag, channels, rate, _, _, bits = struct.unpack("<HHIIHH", body[:16])
            if tag == 0xFFFE and len(body) >= 26:
                tag = struct.unpack("<H", body[24:26])[0]
            fmt = (tag, channels, rate, bits)
        elif chunk == b"data":
            if fmt is None:
                raise ValueError("data before the format")
            tag, channels, rate, bits = fmt
            if rate != RATE or channels != 2:
                raise ValueError("%d Hz, %d channels: the walk records stereo at %d Hz"
                                 % (rate, channels, RATE))
            body = data[pos + 8:] if size == 0 or pos + 8 + size > len(data) else body
            width = bits // 8
            body = body[:len(body) - len(body) % (channels * width)]
            if tag == 3 and bits == 32:
                frames = np.frombuffer(body, "<f4").astype(np.float64)
            elif tag == 1 and bits == 16:
                frames = np.frombuffer(body, "<i2") / 32768.0
            else:
                raise ValueError("sample format %d with %d bits" % (tag, bits))
            return frames.reshape(-1, channels)
        pos += 8 + size + (size & 1)
    raise ValueError("no data chunk")


def decibels(value):
    return 20.0 * math.log10(max(value, 1e-12))


# The coarse search of a loop's place runs on every STEP-th sample's mean; the best place found
# there is then looked for sample by sample.
STEP = 8
# A loop that follows on from its last stretch at a gain this near the last one is still heard,
# however loud a cue over it (the cue takes the larger share of the stretch's energy).
STEADY_GAIN_DB = 0.5


def coarse(samples):
    usable = len(samples) - len(samples) % STEP
    return samples[:usable].reshape(-1, STEP).mean(axis=1)


class Loop:
    """A looping sound of the pack (one channel), found in stretches of the recording: where in
    the loop a stretch lies, and at which gain."""

    def __init__(self, samples):
        self.samples = samples
        self.size = len(samples)
        self.coarse_spectrum = np.fft.rfft(coarse(samples))
        self.expected = None  # where the next stretch should lie, from the last one found
        self.gain = 0.0       # the gain it was found at there

    def part(self, lag, length):
        return np.take(self.samples, np.arange(lag, lag + length) % self.size)

    def fit(self, stretch, lag):
        """The gain at a place and the share of the stretch's energy it explains."""
        part = self.part(lag, len(stretch))
        energy = float(np.dot(part, part))
        total = float(np.dot(stretch, stretch))
        if energy <= 0 or total <= 0:
            return 0.0, 0.0, stretch
        gain = float(np.dot(stretch, part)) / energy
        rest = stretch - gain * part
        return gain, 1.0 - float(np.dot(rest, rest)) / total, rest

    def search(self, stretch):
        """The place of the loop that best matches the stretch."""
        short = coarse(stretch)
        size = len(self.coarse_spectrum) * 2 - 2 + (self.size // STEP) % 2
        product = np.fft.irfft(np.conj(np.fft.rfft(short, size)) * self.coarse_spectrum, size)
        rough = int(np.argmax(product)) * STEP
        best = max(range(rough - STEP, rough + STEP + 1),
                   key=lambda lag: float(np.dot(stretch, self.part(lag % self.size, len(stretch)))))
        return best % self.size

    def match(self, stretch):
        """(gain, share, the stretch with the loop taken out, whether it follows on) at the best
        place: the place that follows on from the last stretch when it still explains the
        stretch (or, under a loud cue, keeps the last stretch's gain), else one searched for."""
        if self.expected is not None:
            gain, share, rest = self.fit(stretch, self.expected)
            if gain > 0 and (share >= HEARD_SHARE or abs(decibels(gain) - decibels(self.gain))
                             <= STEADY_GAIN_DB):
                self.expected = (self.expected + len(stretch)) % self.size
                self.gain = gain
                return gain, share, rest, True
        lag = self.search(stretch)
        gain, share, rest = self.fit(stretch, lag)
        heard = share >= HEARD_SHARE and gain > 0
        self.expected = (lag + len(stretch)) % self.size if heard else None
        self.gain = gain if heard else 0.0
        return gain, share, rest, False


def starts(channel, sound, begin, end, first_share=None):
    """Where the one-shot sound starts in the channel between two frames, with its gain. The best
    match is found, then the next one in what the matches so far leave, their gains fitted
    together (plays a few milliseconds apart share much of their sound: the mixer starts a sound
    asked for during a mix one period later), as long as each match explains enough of the
    stretch: the first HEARD_SHARE of it (or first_share), each further one FURTHER_SHARE more.
    Two plays that start at the same sample are one match of twice the gain."""
    n = len(sound)
    piece = np.asarray(channel[begin:end + n], dtype=np.float64)
    if len(piece) < n:
        return []
    size = 1 << int(math.ceil(math.log2(len(piece) + n)))
    sound_spectrum = np.conj(np.fft.rfft(sound, size))

    def fit(lags):
        """The gains of plays at the lags fitted together, and the share of the stretch they
        cover that they explain."""
        low, high = min(lags), max(lags) + n
        columns = np.zeros((high - low, len(lags)))
        for i, lag in enumerate(lags):
            columns[lag - low:lag - low + n, i] = sound
        there = piece[low:high]
        gains = np.linalg.lstsq(columns, there, rcond=None)[0]
        left = there - columns @ gains
        total = float(np.dot(there, there))
        return gains, (1.0 - float(np.dot(left, left)) / total) if total > 0 else 0.0, columns

    lags, gains, share, rest = [], [], 0.0, piece
    for _ in range(16):
        product = np.fft.irfft(np.fft.rfft(rest, size) * sound_spectrum, size)
        lag = int(np.argmax(product[:len(piece) - n + 1]))
        if lag in lags or product[lag] <= 0:
            break
        new_gains, new_share, columns = fit(lags + [lag])
        wanted = share + FURTHER_SHARE if lags else first_share or HEARD_SHARE
        if new_share < wanted or min(new_gains) <= 0:
            break
        lags.append(lag)
        gains, share = new_gains, new_share
        rest = np.array(piece)
        low = min(lags)
        rest[low:low + len(columns)] -= columns @ gains
    return sorted((begin + lag, float(gain)) for lag, gain in zip(lags, gains))


def windows(frames):
    return range(0, len(frames) - WINDOW + 1, WINDOW)


class Listening:
    def __init__(self, recording, assets):
        self.rec = recording
        sounds = os.path.join(assets, "sounds")
        self.menu_music = decode(os.path.join(sounds, "music/MenuMusic.ogg"))
        self.level_music = decode(os.path.join(sounds, "music/GameMusicSetting1.ogg"))
        self.ambience = decode(os.path.join(sounds, "sfx/MainMenuAmbient.ogg"))[:, 0]
        self.car_out = decode(os.path.join(sounds, "sfx/MainMenuCarOut.ogg"))[:, 0]
        self.sounds = sounds
        # The left channel with the loops found taken out: what the other cues play.
        self.rest = np.array(recording[:, 0])
        self.failures = []
        self.figures = []

    def say(self, text):
        self.figures.append(text)
        print(text)

    def expect(self, condition, text):
        if not condition:
            self.failures.append(text)
            print("FAILED: " + text)

    def stretches(self):
        """Per half second: the gain of the music heard (the menu's or the level's, whichever
        follows on from the last stretch or explains this one) and whether it follows on from the
        place the last stretch left it at, the gain of the ambience (in what the music leaves)
        and the peak."""
        rows = []
        musics = {"menu": Loop(self.menu_music[:, 0]), "level": Loop(self.level_music[:, 0])}
        ambience = Loop(self.ambience)
        for at in windows(self.rec):
            left = self.rec[at:at + WINDOW, 0]
            row = {"at": at, "menu": 0.0, "level": 0.0, "ambience": 0.0, "followed": False,
                   "peak": float(np.abs(self.rec[at:at + WINDOW]).max())}
            rest = left
            fits = {name: loop.match(left) for name, loop in musics.items()}
            name, (gain, share, left_over, followed) = max(
                fits.items(), key=lambda item: (item[1][3], item[1][1]))
            if gain > 0 and (followed or share >= MUSIC_SHARE):
                row[name] = gain
                row["followed"] = followed
                rest = left_over
            gain, share, left_over, followed = ambience.match(rest)
            if gain > 0 and (followed or share >= HEARD_SHARE):
                row["ambience"] = gain
                rest = left_over
            self.rest[at:at + WINDOW] = rest
            rows.append(row)
        return rows

    def one_shot(self, name):
        return decode(os.path.join(self.sounds, "sfx/%s.ogg" % name))[:, 0]

    def run(self):
        rows = self.stretches()
        seconds = lambda at: at / RATE  # noqa: E731
        for r in rows:
            print("%6.1f s  menu music %.3f  level music %.3f  ambience %.3f  peak %7.2f dBFS"
                  % (seconds(r["at"]), r["menu"], r["level"], r["ambience"], decibels(r["peak"])))
        heard = np.nonzero(np.abs(self.rec).max(axis=1) > 0)[0]
        level_rows = [i for i, r in enumerate(rows) if r["level"] > 0]
        self.expect(len(heard) and level_rows, "the menu or the level's music is never heard")
        if not len(heard) or not level_rows:
            return
        # The level from the menu's music fading out (the loading screen, the objectives) to the
        # level's music fading out.
        menu_before = [i for i in range(level_rows[0]) if rows[i]["menu"] > 0]
        level_start = rows[menu_before[-1] + 1]["at"] if menu_before else rows[level_rows[0]]["at"]
        level_end = rows[level_rows[-1]]["at"] + WINDOW

        # The menu's ambience before the level and after it.
        before = [r["ambience"] for r in rows[:level_rows[0]] if r["ambience"] > 0]
        after = [r["ambience"] for r in rows[level_rows[-1] + 1:] if r["ambience"] > 0]
        self.expect(before, "the menu's ambience is not heard before the level")
        self.expect(after, "the menu's ambience is not heard after the level")
        if not before:
            return
        single = float(np.median(before))  # a cue of the street's group at full volume
        mono_db = description()["mix"]["mono_db"]
        self.say("ambience gain before the level: %.4f (%.2f dB; the sound check takes %.2f dB)"
                 % (single, decibels(single), mono_db))
        self.expect(abs(decibels(single) - mono_db) <= MONO_GAIN_DB,
                    "a mono cue plays at %.2f dB in each channel, the sound check takes %.2f dB"
                    % (decibels(single), mono_db))
        if after:
            gain = float(np.median(after))
            change = decibels(gain) - decibels(single)
            self.say("ambience gain after the level: %.4f (%+.2f dB)" % (gain, change))
            self.expect(abs(change) <= SAME_GAIN_DB,
                        "the ambience after the level is %+.2f dB off its gain before" % change)

        # The menu opens with the first sound: the cars spread along the street then.
        menu_start = int(heard[0])
        found = starts(self.rest, self.one_shot("MainMenuCarOut"), menu_start,
                       min(len(self.rec) - 1, menu_start + int(MENU_START_S * RATE)))
        count = sum(int(round(gain / single)) for _, gain in found)
        self.say("MainMenuCarOut at the menu's start: %d (%s)" % (count, ", ".join(
            "%.2f s at %.2f times a cue's gain" % (seconds(at), gain / single)
            for at, gain in found) or "none"))
        self.expect(count <= 1, "MainMenuCarOut starts %d times as the menu opens" % count)

        # The construction in the level, and the peak while both volumes are at 100 (up to the
        # music's slider going to 0).
        # The workers' bus and the helicopter start together: each is found by its gain, that
        # of a cue at full volume, where it explains a smaller share, and taken out before the
        # next is looked for.
        works = {}
        rest = np.array(self.rest)
        for name in CONSTRUCTION:
            sound = self.one_shot(name)
            found = [(at, gain) for at, gain in starts(rest, sound, level_start, level_end,
                                                       first_share=TOGETHER_SHARE)
                     if abs(decibels(gain) - decibels(single)) <= SAME_GAIN_DB]
            for at, gain in found:
                rest[at:at + len(sound)] -= gain * sound[:len(rest) - at]
            works[name] = [at for at, _ in found]
        self.say("the construction: %s" % ", ".join(
            "%s %s" % (name, ", ".join("at %.2f s" % seconds(at) for at in found) or "not heard")
            for name, found in works.items()))
        self.expect(all(works.values()), "the construction is not heard in the level")

        # The feedback against the music it plays over: the finished building in the level, a
        # button's click in the menu before it.
        level_gain = float(np.median([rows[i]["level"] for i in level_rows]))
        menu_gain = float(np.median([r["menu"] for r in rows[:level_rows[0]] if r["menu"] > 0.9]
                                    or [0.0]))
        self.against_music(REWARD, level_start, level_end, self.level_music, level_gain, single,
                           REWARD_WITHIN_LU)
        self.against_music(CLICK, menu_start, level_start, self.menu_music, menu_gain, single,
                           CLICK_WITHIN_LU)

        self.options_over_level(rows, level_rows, level_gain)

        # The sliders at 0 in the menu after the level: first the music's (the ambience plays on
        # alone), then the sound's (digital silence); then both back at 100.
        after_level = level_rows[-1] + 1
        quiet = [i for i in range(after_level, len(rows)) if rows[i]["peak"] == 0.0]
        self.expect(quiet, "the output is not digital silence with both sliders at 0")
        if not quiet:
            return
        full = max(i for i in range(quiet[0]) if rows[i]["menu"] > 0.9 or rows[i]["level"] > 0.9)
        alone = [r for r in rows[full + 1:quiet[0]] if r["menu"] == 0 and r["ambience"] > 0]
        back = [i for i in range(quiet[-1] + 1, len(rows)) if rows[i]["menu"] > 0.9]
        self.say("music slider at 0: %.1f s of the ambience alone; both at 0: %.1f s of digital "
                 "silence; both at 100 again: %.1f s of the menu's music"
                 % (len(alone) * WINDOW / RATE, len(quiet) * WINDOW / RATE,
                    len(back) * WINDOW / RATE))
        self.expect(alone, "the music is still heard with its slider at 0")
        self.expect(back, "the music is not heard again with its slider back at 100")

        # The true peak while both volumes are at 100: up to the music's slider going to 0, and
        # from its return.
        parts = [self.rec[:rows[full]["at"] + WINDOW]]
        if back:
            parts.append(self.rec[rows[back[0]]["at"]:])
        peak = max(loudness.true_peak(part) for part in parts)
        level_peak = loudness.true_peak(self.rec[level_start:level_end])
        self.say("true peak at 100/100: %.2f dBTP (the level with its construction: %.2f dBTP)"
                 % (decibels(peak), decibels(level_peak)))
        self.expect(decibels(peak) <= PEAK_LIMIT_DB, "the output's true peak is %.2f dBTP, above "
                    "%.1f" % (decibels(peak), PEAK_LIMIT_DB))

        # The end: the quit question's Yes while the menu's music plays; the output comes to
        # rest before the device closes (a cut would click).
        if back:
            last = rows[back[-1]]["at"] + WINDOW
            level = np.abs(self.rec).max(axis=1)
            heard = np.nonzero(level > 10.0 ** (SILENT_DB / 20.0))[0]
            silence = len(level) - 1 - heard[-1]
            edge = decibels(level[max(0, heard[-1] + 1 - RATE // 1000):heard[-1] + 1].max())
            self.say("the end: the menu's music at its gain until %.2f s before it, then %.0f ms "
                     "of silence (under %.0f dBFS); the millisecond before it peaks at %.1f dBFS"
                     % (seconds(len(self.rec) - last), silence * 1000.0 / RATE, SILENT_DB, edge))
            self.expect(seconds(len(self.rec) - last) <= MUSIC_BEFORE_END_S,
                        "the music does not play up to the end")
            self.expect(silence >= END_S * RATE, "the output does not end at rest: its last "
                        "%.0f ms are not silent" % (END_S * 1000))
            self.expect(edge <= FADED_DB, "the output is cut off: %.1f dBFS in the millisecond "
                        "before its silence" % edge)

    def options_over_level(self, rows, level_rows, level_gain):
        """The music's slider at 50 in the options over the level, then back at 100 and the focus
        gained again, and the level resumed: the level's music plays on at half its gain (the longest
        run of such stretches), then at its gain, and no stretch of the level from there has the
        menu's music or its ambience (without that run: none of the level's); each stretch of the
        level's music there follows on from the one before."""
        def near(gain, wanted):
            return gain > 0 and abs(decibels(gain) - decibels(wanted)) <= SAME_GAIN_DB

        half = level_gain * HALF_VOLUME
        run, longest = [], []
        for i in level_rows:
            if near(rows[i]["level"], half):
                run = run + [i] if run and run[-1] == i - 1 else [i]
            else:
                run = []
            if len(run) > len(longest):
                longest = run
        halved = len(longest) * WINDOW / RATE
        after = [i for i in level_rows if longest and i > longest[-1] and
                 near(rows[i]["level"], level_gain)]
        resumed = len(after) * WINDOW / RATE
        # Up to the level's last stretch at its gain: the main menu's entry starts its music
        # and ambience as the level's fades out.
        span = range(longest[0], after[-1]) if after else range(level_rows[0], level_rows[-1] + 1)
        menus = [i for i in span if rows[i]["menu"] > 0 or rows[i]["ambience"] > 0]
        self.say("the options over the level: %.1f s of the level's music at half its gain "
                 "(%.2f dB), then %.1f s at its gain; %d stretches of the menu's music or "
                 "ambience there" % (halved, decibels(HALF_VOLUME), resumed, len(menus)))
        self.expect(halved >= HALVED_S, "the level's music is not heard at half its gain with "
                    "the music's slider at 50 over the level (%.1f s)" % halved)
        self.expect(resumed >= RESUMED_S, "the level's music is not heard after the options over "
                    "the level (%.1f s)" % resumed)
        self.expect(not menus, "the menu's music or ambience is heard in the level at %s" %
                    ", ".join("%.1f s" % (rows[i]["at"] / RATE) for i in menus[:5]))
        # The focus the window gains after a change of the display never moves the music: each
        # stretch lies where the last one left it.
        jumps = [i for i in span
                 if i > span[0] and not (rows[i]["level"] > 0 and rows[i]["followed"])]
        self.say("the level's music through the options: %d stretches not where the one before "
                 "left it" % len(jumps))
        self.expect(not jumps, "the level's music jumps in the options over the level at %s" %
                    ", ".join("%.1f s" % (rows[i]["at"] / RATE) for i in jumps[:5]))

    def against_music(self, name, begin, end, music, music_gain, single, within):
        """A cue played between two frames at a cue's full gain, its loudest 400 ms as played (in
        both channels) against the music's integrated loudness at its gain."""
        sound = self.one_shot(name)
        found = [(at, gain) for at, gain in starts(self.rest, sound, begin, end,
                                                   first_share=TOGETHER_SHARE)
                 if abs(decibels(gain) - decibels(single)) <= SAME_GAIN_DB]
        self.expect(found and music_gain > 0, "%s is not heard over the music" % name)
        if not found or music_gain <= 0:
            return
        at, gain = found[0]
        cue = loudness.Meter(np.stack([gain * sound] * 2, axis=1), RATE).max_momentary()
        tune = loudness.Meter(music * music_gain, RATE, loop=True).integrated()
        self.say("%s at %.2f s: %.2f LUFS momentary against the music's %.2f LUFS: %+.2f LU"
                 % (name, at / RATE, cue, tune, cue - tune))
        self.expect(abs(cue - tune) <= within, "%s is %+.2f LU against the music, not within %.0f"
                    % (name, cue - tune, within))


def main(argv):
    args = list(argv[1:])
    max_seconds = None
    if len(args) == 4 and args[0] == "--max-seconds":
        max_seconds = float(args[1])
        args = args[2:]
    if len(args) != 2:
        print(__doc__)
        return 2
    try:
        recording = read_recording(args[0])
    except (OSError, ValueError) as error:
        print("listen: %s: %s" % (args[0], error))
        return 2
    length = len(recording) / RATE
    print("listen: %.1f s recorded" % length)
    listening = Listening(recording, args[1])
    listening.run()
    if max_seconds is not None:
        listening.expect(length <= max_seconds, "%.1f s recorded, more than the %.0f s allowed"
                         % (length, max_seconds))
    if listening.failures:
        print("listen: %d checks failed" % len(listening.failures))
        return 1
    print("listen: passed")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
