"""The sound pack's levels and loops: the loudness meter, the limiter, the levelling, the cut of a
loop at rest, the loops the recipes make, and the sound check, which refuses broken copies of the
committed sounds."""
import copy
import math
import os
import tempfile
import unittest

import numpy as np

from assets import loudness, sfx, soundcheck, sounds, synth
from assets.common import ASSETS, REPO

KINDS = sounds.description()["kinds"]
MIX = sounds.description()["mix"]
CUES = {cue.name: cue for cue in sounds.cues()}
FOLDER = os.path.join(REPO, ASSETS, os.path.dirname(sounds.PACK))
RATE = synth.RATE


def committed(name):
    return soundcheck.decode_frames(os.path.join(FOLDER, CUES[name].file))


def measure(name, frames):
    """The check's measure of frames as the cue's encoded sound."""
    cue = CUES[name]
    data = synth.ogg_bytes(frames[:, 0] if frames.shape[1] == 1 else frames, "test")
    return soundcheck.measure_bytes(cue, data, KINDS[cue.levels], MIX)


def problems(name, frames):
    return soundcheck.problems_of([measure(name, frames)])


def tone(seconds, level_db=0.0, freq=997.0, phase=0.0):
    t = np.arange(int(round(seconds * RATE))) / RATE
    return synth.db(level_db) * np.sin(2 * np.pi * freq * t + phase)


class LoudnessTest(unittest.TestCase):
    def test_the_weighting_at_48_khz_is_the_meters(self):
        (shelf_b, shelf_a), (high_b, high_a) = loudness.k_weighting(48000)
        np.testing.assert_allclose(shelf_b, (1.53512485958697, -2.69169618940638,
                                             1.19839281085285), atol=1e-8)
        np.testing.assert_allclose(shelf_a, (1.0, -1.69065929318241, 0.73248077421585),
                                   atol=1e-8)
        np.testing.assert_allclose(high_b, (1.0, -2.0, 1.0))
        np.testing.assert_allclose(high_a, (1.0, -1.99004745483398, 0.99007225036621),
                                   atol=1e-8)

    def test_a_997_hz_tone_reads_its_level_in_each_measure(self):
        one = loudness.Meter(tone(5.0), RATE)
        for reading in (one.max_momentary(), one.max_short_term(), one.integrated()):
            self.assertAlmostEqual(reading, -3.01, delta=0.02)
        # both channels add up; a loop reads the same round its seam
        both = loudness.Meter(np.stack([tone(5.0, -20.0)] * 2, axis=1), RATE, loop=True)
        self.assertAlmostEqual(both.integrated(), -20.0, delta=0.02)
        # a gain in dB plays the sound that much louder
        self.assertAlmostEqual(loudness.Meter(tone(5.0), RATE, gain_db=-6.0).integrated(),
                               -9.01, delta=0.02)
        # the weighting: above its shelf a tone reads 3 to 4 dB louder, far below it much
        # quieter
        high = loudness.Meter(tone(5.0, freq=8000.0), RATE).integrated()
        low = loudness.Meter(tone(5.0, freq=20.0), RATE).integrated()
        self.assertTrue(-3.01 + 3.0 < high < -3.01 + 4.1, high)
        self.assertLess(low, -3.01 - 10.0)

    def test_a_short_sound_is_read_over_the_window_it_sounds_in(self):
        burst = np.concatenate([tone(0.1), np.zeros(RATE)])
        meter = loudness.Meter(burst, RATE)
        self.assertAlmostEqual(meter.max_momentary(), -3.01 + 10 * math.log10(0.1 / 0.4),
                               delta=0.05)
        self.assertAlmostEqual(meter.max_short_term(), -3.01 + 10 * math.log10(0.1 / 3.0),
                               delta=0.05)

    def test_the_integrated_loudness_leaves_out_the_quiet_blocks(self):
        loud, quiet = tone(5.0, -20.0), tone(5.0, -40.0)
        # 20 LU under the rest: under the relative gate (taken together they read -26)
        self.assertAlmostEqual(loudness.Meter(np.concatenate([loud, quiet]), RATE).integrated(),
                               -23.01, delta=0.25)
        # 8 LU under it: counted
        near = np.concatenate([loud, tone(5.0, -28.0)])
        expected = -23.01 + 10 * math.log10((1.0 + synth.db(-8.0) ** 2) / 2.0)
        self.assertAlmostEqual(loudness.Meter(near, RATE).integrated(), expected, delta=0.1)
        # under the absolute gate: nothing
        self.assertEqual(loudness.Meter(tone(2.0, -80.0), RATE).integrated(), float("-inf"))

    def test_the_true_peak_is_found_between_the_samples(self):
        # a quarter of the rate, 45 degrees off its samples: they reach 0.707, the wave 1.0
        wave = tone(1.0, freq=RATE / 4, phase=math.pi / 4)
        self.assertAlmostEqual(float(np.abs(wave).max()), math.sqrt(0.5), places=3)
        self.assertAlmostEqual(loudness.true_peak(wave, loop=True), 1.0, delta=0.012)
        self.assertGreaterEqual(loudness.true_peak(wave), 1.0 - 0.012)
        # never below the largest sample, in any channel
        frames = np.stack([0.1 * wave, np.linspace(-0.9, 0.2, len(wave))], axis=1)
        self.assertGreaterEqual(loudness.true_peak(frames), 0.9)
        # what the limiter holds: at each frame the peak on the way to the next one too
        levels = loudness.peak_levels(wave, loop=True)
        self.assertEqual(levels.shape, (len(wave),))
        self.assertTrue(np.all(levels >= np.abs(wave)))
        self.assertAlmostEqual(float(levels.max()), 1.0, delta=0.012)


class LimiterTest(unittest.TestCase):
    def test_peaks_go_to_the_ceiling_and_the_rest_is_left(self):
        t = np.arange(synth.seconds(1.0))
        quiet = 0.1 * np.sin(2 * np.pi * 220 * t / synth.RATE)
        loud = quiet.copy()
        loud[22000:22100] *= 9.0  # a burst to 0.9
        out = synth.limit(loud, -6.0, ramp=0.002, hold=0.003)
        self.assertLessEqual(np.abs(out).max(), synth.db(-6.0) + 1e-9)
        # away from the burst, beyond the ramps and the hold, nothing changes
        np.testing.assert_allclose(out[:21000], loud[:21000])
        np.testing.assert_allclose(out[23500:], loud[23500:])

    def test_a_loop_is_limited_round_its_seam(self):
        loop = np.full(synth.seconds(0.5), 0.2)
        loop[:30] = 0.9  # a peak right at the start: its ramp begins before the seam
        out = synth.limit(loop, -6.0, loop=True)
        self.assertLessEqual(np.abs(out).max(), synth.db(-6.0) + 1e-9)
        self.assertLess(out[-1], 0.2 * 0.99)
        self.assertAlmostEqual(out[len(out) // 2], 0.2)


class LoopCutTest(unittest.TestCase):
    def test_the_best_cut_starts_and_ends_at_rest_and_cuts_lie_apart(self):
        t = np.arange(synth.seconds(0.2))
        loop = np.stack([np.sin(2 * np.pi * 50 * t / synth.RATE + 0.3),
                         np.cos(2 * np.pi * 35 * t / synth.RATE)], axis=1)
        cuts = synth.rest_points(loop, 5)
        self.assertEqual(len(cuts), 5)
        turned = np.roll(loop, -cuts[0], axis=0)
        self.assertLess(np.abs(turned[0]).max(), 0.1)
        self.assertLess(np.abs(turned[-1]).max(), 0.1)
        apart = synth.seconds(0.001)
        for a in cuts:
            for b in cuts:
                if a != b:
                    self.assertGreaterEqual(min(abs(a - b), len(loop) - abs(a - b)), apart)
        # near a point: only there
        near = synth.rest_points(loop, 1, near=100, within=0.001)[0]
        self.assertLessEqual(min(abs(near - 100), len(loop) - abs(near - 100)),
                             synth.seconds(0.001))

    def test_the_recipes_loops_join_seamlessly_wherever_they_are_cut(self):
        for name, cue in CUES.items():
            if cue.loop and cue.kind == "effect":
                loop = sfx.RECIPES[cue.params["recipe"]](name, cue.params)
                for cut in (0, synth.rest_points(loop, 1)[0], len(loop) // 3):
                    turned = np.roll(loop, -cut).reshape(-1, 1)
                    self.assertLessEqual(soundcheck.seam(turned), 1.0, "%s cut at %d" % (name, cut))


class LevelTest(unittest.TestCase):
    def test_cues_of_a_kind_end_equally_loud_however_short(self):
        """A 60 ms click and a chime ringing for 600 ms, levelled as cues: their loudest 400 ms
        (as the output plays them) both at the kind's target, their true peaks under its
        ceiling (the loudest 50 ms would leave the click 8 LU under the chime)."""
        rules = KINDS["cue"]
        for name, made in (("click", sfx.click("Test", {})),
                           ("chime", sfx.chime("Test", {"notes": ["C5", "G5"], "ring": 0.6}))):
            levelled = sounds.level(made, rules, False, False, rules["ceiling_db"], MIX)
            meter = loudness.Meter(levelled, RATE, gain_db=soundcheck.heard_gain_db(1, MIX))
            self.assertAlmostEqual(meter.max_momentary(), rules["target_lufs"], delta=0.1, msg=name)
            self.assertLessEqual(loudness.true_peak(levelled), synth.db(rules["ceiling_db"]) + 1e-6,
                                 name)

    def test_the_mix_of_the_kinds_stays_under_its_true_peak(self):
        self.assertEqual(soundcheck.mix_problems(KINDS, MIX), [])
        louder = copy.deepcopy(KINDS)
        louder["click"]["ceiling_db"] = -1.0
        found = soundcheck.mix_problems(louder, MIX)
        self.assertEqual(len(found), 1, found)
        self.assertTrue(found[0].startswith("[kinds]: click peaks at -5.5 dBTP"), found)
        self.assertIn(soundcheck.MUSIC, KINDS)
        self.assertEqual(soundcheck.mix_problems({"cue": KINDS["cue"]}, MIX),
                         ["[kinds]: no music kind"])


class SoundCheckTest(unittest.TestCase):
    def test_each_cue_has_a_kind_with_levels(self):
        for cue in CUES.values():
            self.assertIn(cue.levels, KINDS, cue.name)
            self.assertIn(KINDS[cue.levels]["measure"], soundcheck.MEASURES, cue.name)

    def test_a_clipped_copy_is_refused(self):
        clipped = np.clip(committed("ButtonClick") * 8.0, -1.0, 1.0)
        found = problems("ButtonClick", clipped)
        self.assertTrue(any("true peak" in p for p in found), found)

    def test_a_loop_with_a_step_at_its_seam_is_refused(self):
        loop = committed("HotelSelected")
        cue = CUES["HotelSelected"]
        self.assertEqual(soundcheck.problems_of([soundcheck.Measure(cue, loop, KINDS["work"],
                                                                    MIX)]), [])
        cut = loop[:-synth.seconds(0.3)]  # the join now steps from one place to another
        found = problems("HotelSelected", cut)
        self.assertTrue(any("seam" in p for p in found), found)
        # and one that starts on a sample far from zero
        turned = np.roll(loop, -np.argmax(np.abs(loop[:, 0])), axis=0)
        found = problems("HotelSelected", turned)
        self.assertTrue(any("not at rest" in p for p in found), found)

    def test_a_late_start_and_a_wrong_loudness_are_refused(self):
        click = committed("ButtonClick")
        late = np.concatenate([np.zeros((synth.seconds(0.05), 1)), click])
        self.assertTrue(any("silence" in p for p in problems("ButtonClick", late)))
        quiet = click * synth.db(-6.0)
        self.assertTrue(any("loudness" in p for p in problems("ButtonClick", quiet)))

    def test_feedback_too_quiet_under_the_music_is_refused(self):
        """Over the music: a reward 6 LU too quiet and a click 4 LU too quiet are heard too far
        under it; as made, both are within their kinds' reach."""
        music = soundcheck.Measure(CUES["GameMusicSetting1"], committed("GameMusicSetting1"),
                                   KINDS["music"], MIX)

        def against_music(name, gain_db):
            cue = measure(name, committed(name) * synth.db(gain_db))
            return [p for p in soundcheck.problems_of([music, cue]) if p.startswith(name)]

        self.assertEqual(against_music("Income", 0.0), [])
        self.assertEqual(against_music("ButtonClick", 0.0), [])
        found = against_music("Income", -6.0)
        self.assertTrue(any("loudness" in p for p in found), found)
        self.assertTrue(any("against the music" in p and "within 3.0 LU" in p for p in found),
                        found)
        found = against_music("ButtonClick", -4.0)
        self.assertTrue(any("against the music" in p and "within 6.0 LU" in p for p in found),
                        found)
        # without the music among the sounds measured, only the kind's target holds
        self.assertFalse(any("against the music" in p
                             for p in problems("Income", committed("Income") * synth.db(-6.0))))

    def test_cues_with_the_same_sound_and_a_drowned_cue_are_refused(self):
        with tempfile.TemporaryDirectory() as folder:
            cues = [CUES["Income"], CUES["Sold"], CUES["GameCar"]]
            for cue, source in zip(cues, ["Income", "Income", "GameCar"]):
                os.makedirs(os.path.dirname(os.path.join(folder, cue.file)), exist_ok=True)
                with open(os.path.join(FOLDER, CUES[source].file), "rb") as data, \
                        open(os.path.join(folder, cue.file), "wb") as out:
                    out.write(data.read())
            measures = soundcheck.measure_folder(folder, cues, KINDS, MIX)
            self.assertTrue(any(p.startswith("Sold: the same sound as Income")
                                for p in soundcheck.problems_of(measures)))
            measures[0].readings["momentary"] = measures[2].loudness() - 3.5
            self.assertTrue(any(p.startswith("Income:") and "drowned by GameCar" in p
                                for p in soundcheck.problems_of(measures)))

    def test_a_sound_encoded_again_is_the_same_sound(self):
        """A cue made from another cue's samples (its recipe and seed, encoded a second time
        into another file: they differ by the codec's noise), or decoded and encoded again at
        another level, is the same sound; sounds made apart are not."""
        cafe = committed("CafeSelected")
        params = CUES["CafeSelected"].params
        twice = sounds.Cue("CafeSelected", 2, True, False, CUES["FeatureCommercial"].file,
                           params, "effect")
        again = soundcheck.decode_frames(self.written(
            sounds.encode(twice, KINDS, MIX, "assets/sounds/sfx/FeatureCommercial.ogg")))
        self.assertLess(soundcheck.difference_db(cafe, again), soundcheck.SAME_SOUND_DB)
        recoded = soundcheck.decode_frames(self.written(
            synth.ogg_bytes(cafe[:, 0] * synth.db(-2.0), "again")))
        self.assertLess(soundcheck.difference_db(cafe, recoded), soundcheck.SAME_SOUND_DB)
        for copy_ in (again, recoded):
            found = soundcheck.problems_of([
                soundcheck.Measure(CUES["CafeSelected"], cafe, KINDS["work"], MIX),
                soundcheck.Measure(CUES["FeatureCommercial"], copy_, KINDS["work"], MIX)])
            self.assertTrue(any(p.startswith("FeatureCommercial: the same sound as CafeSelected")
                                for p in found), found)
        # the committed pack's nearest sounds stay apart
        own = committed("FeatureCommercial")
        self.assertGreater(soundcheck.difference_db(cafe, own), -1.0)
        self.assertGreater(soundcheck.difference_db(committed("Building"),
                                                    committed("Upgrading")), -3.0)
        # the difference does not depend on the order or the level
        self.assertAlmostEqual(soundcheck.difference_db(recoded, cafe),
                               soundcheck.difference_db(cafe * 3.0, recoded), places=6)

    def test_a_sound_held_in_another_is_found_at_any_lag(self):
        """A copy delayed by 10 ms, a sound placed inside a longer one and one across a loop's
        seam are found where they lie, though compared at their starts they differ; a sound
        drowned under a louder one is not held by it."""
        sold = committed("Sold")
        murmur = committed("HotelSelected")
        at = synth.seconds(0.5)

        def placed(gain_db, start):
            out = np.array(murmur)
            out[start:start + len(sold)] += synth.db(gain_db) * sold
            return out

        # its start 40 ms before the end: its bells ring from the loop's start
        seam_at = len(murmur) - synth.seconds(0.04)
        across = np.roll(placed(0.0, at), seam_at - at, axis=0)
        cases = [
            ("a copy 10 ms late", "Income", np.concatenate([np.zeros((441, 1)), sold]), 0.010),
            ("inside a loop", "HotelSelected", placed(0.0, at), 0.5),
            ("across a loop's seam", "HotelSelected", across, seam_at / RATE),
            ("drowned 20 dB under a loop", "HotelSelected", placed(-20.0, at), None),
        ]
        held = measure("Sold", sold)
        for label, name, frames, where in cases:
            with self.subTest(label):
                self.assertGreater(soundcheck.difference_db(frames, sold), soundcheck.SAME_SOUND_DB)
                found = [p for p in soundcheck.problems_of([held, measure(name, frames)])
                         if p.startswith("%s: holds Sold at " % name)]
                if where is None:
                    self.assertEqual(found, [])
                    continue
                self.assertEqual(len(found), 1, found)
                self.assertAlmostEqual(float(found[0].split(" at ")[1].split(" s")[0]), where,
                                       delta=0.002)

    def test_where_and_how_near_a_sound_lies_inside_another(self):
        """Lags before a sound's start and past its end, round a loop's seam and over whole turns
        of a loop shorter than the sound looked for; the long sounds' search on coarse copies
        finds the same place, to the sample."""
        noise = np.random.default_rng(7).uniform(-1, 1, (synth.seconds(1.0), 2))
        part = noise[12345:12345 + 3000]
        loop = noise[:1000]
        # (label, outer, inner, a loop, the lag, the share of the inner sound outside the outer)
        cases = [
            ("inside", noise, part, False, 12345, 0.0),
            ("at its start, at another level", noise, noise[:2000] * 0.5, False, 0, 0.0),
            ("sticking out before it", noise[500:], noise[:2000], False, -500, 0.25),
            ("sticking out past its end", noise[:-700], noise[-2000:], False,
             len(noise) - 2000, 0.35),
            ("round a loop's seam", noise, np.concatenate([noise[-400:], noise[:600]]), True,
             len(noise) - 400, 0.0),
            ("over turns of a loop", loop, np.tile(loop, (3, 1))[250:2650], True, 250, 0.0),
        ]
        for label, outer, inner, looped, lag, outside in cases:
            with self.subTest(label):
                difference, found = soundcheck.held_db(outer, inner, looped)
                self.assertEqual(found, lag)
                # what lies outside a sound played once is what it leaves unexplained
                if outside:
                    self.assertAlmostEqual(difference, 10.0 * math.log10(outside), delta=0.5)
                else:
                    self.assertLess(difference, -30.0)
        # two sounds made apart share nothing at any lag
        other = np.random.default_rng(8).uniform(-1, 1, (3000, 2))
        self.assertGreater(soundcheck.held_db(noise, other)[0], -1.0)
        # the coarse search of long sounds
        coarse_size = soundcheck.HELD_FULL_SIZE
        try:
            soundcheck.HELD_FULL_SIZE = 1 << 12
            self.assertEqual(soundcheck.held_db(noise, part)[1], 12345)
            self.assertLess(soundcheck.held_db(noise, part)[0], -30.0)
            self.assertGreater(soundcheck.held_db(noise, other)[0], soundcheck.SAME_SOUND_DB)
        finally:
            soundcheck.HELD_FULL_SIZE = coarse_size

    def test_the_cafe_and_the_timer_have_sounds_of_their_own(self):
        """The café's loop holds no register; the lot's countdown bell is no chime's last note."""
        for outer, inner in (("CafeSelected", "Sold"), ("ObjFound", "TimedActionEnd"),
                             ("TutorialWindow", "TimedActionEnd")):
            with self.subTest(outer=outer, inner=inner):
                difference, _ = soundcheck.held_db(committed(outer), committed(inner),
                                                   CUES[outer].loop)
                self.assertGreater(difference, -3.0)

    def written(self, data):
        """The path of a scratch file holding the bytes."""
        folder = tempfile.TemporaryDirectory()
        self.addCleanup(folder.cleanup)
        path = os.path.join(folder.name, "sound.ogg")
        with open(path, "wb") as out:
            out.write(data)
        return path

    def test_the_truck_stations_work_has_its_own_sound(self):
        a = sfx.RECIPES["machine"]("FeatureFactory", CUES["FeatureFactory"].params)
        b = sfx.RECIPES["machine"]("FactorySelected", CUES["FactorySelected"].params)
        self.assertEqual(len(a), len(b))
        self.assertLess(abs(np.corrcoef(a, b)[0, 1]), 0.9)


if __name__ == "__main__":
    unittest.main()
