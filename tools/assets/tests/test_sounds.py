"""The sound pack's levels and loops: the limiter, the cut of a loop at rest, the loops the recipes
make, and the sound check, which refuses broken copies of the committed sounds."""
import os
import tempfile
import unittest

import numpy as np

from assets import sfx, soundcheck, sounds, synth
from assets.common import ASSETS, REPO

KINDS = sounds.description()["kinds"]
CUES = {cue.name: cue for cue in sounds.cues()}
FOLDER = os.path.join(REPO, ASSETS, os.path.dirname(sounds.PACK))


def committed(name):
    return soundcheck.decode_frames(os.path.join(FOLDER, CUES[name].file))


def measure(name, frames):
    """The check's measure of frames as the cue's encoded sound."""
    cue = CUES[name]
    data = synth.ogg_bytes(frames[:, 0] if frames.shape[1] == 1 else frames, "test")
    return soundcheck.measure_bytes(cue, data, KINDS[cue.levels])


def problems(name, frames):
    return soundcheck.problems_of([measure(name, frames)])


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


class SoundCheckTest(unittest.TestCase):
    def test_each_cue_has_a_kind_with_levels(self):
        for cue in CUES.values():
            self.assertIn(cue.levels, KINDS, cue.name)

    def test_a_clipped_copy_is_refused(self):
        clipped = np.clip(committed("ButtonClick") * 8.0, -1.0, 1.0)
        found = problems("ButtonClick", clipped)
        self.assertTrue(any("peaks at" in p for p in found), found)

    def test_a_loop_with_a_step_at_its_seam_is_refused(self):
        loop = committed("HotelSelected")
        self.assertEqual(problems("HotelSelected", loop), [])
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

    def test_cues_with_the_same_sound_and_a_drowned_cue_are_refused(self):
        with tempfile.TemporaryDirectory() as folder:
            cues = [CUES["Income"], CUES["Sold"], CUES["GameCar"]]
            for cue, source in zip(cues, ["Income", "Income", "GameCar"]):
                os.makedirs(os.path.dirname(os.path.join(folder, cue.file)), exist_ok=True)
                with open(os.path.join(FOLDER, CUES[source].file), "rb") as data, \
                        open(os.path.join(folder, cue.file), "wb") as out:
                    out.write(data.read())
            measures = soundcheck.measure_folder(folder, cues, KINDS)
            self.assertIn("Sold: decodes to the same sound as Income",
                          soundcheck.problems_of(measures))
            measures[0].short_db = measures[2].short_db - 3.5
            self.assertTrue(any(p.startswith("Income:") and "drowned by GameCar" in p
                                for p in soundcheck.problems_of(measures)))

    def test_the_truck_stations_work_has_its_own_sound(self):
        a = sfx.RECIPES["machine"]("FeatureFactory", CUES["FeatureFactory"].params)
        b = sfx.RECIPES["machine"]("FactorySelected", CUES["FactorySelected"].params)
        self.assertEqual(len(a), len(b))
        self.assertLess(abs(np.corrcoef(a, b)[0, 1]), 0.9)


if __name__ == "__main__":
    unittest.main()
