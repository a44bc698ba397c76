"""Texts that must say what the rules do: what the money achievements count, what the results'
figures are, that their fixed lines praise no result the map does not reward, and that the
mini-games' leave button says it leads to the map; that no text promises a deadline a level does
not have."""
import unittest

from assets import texts


class RuleTextsTest(unittest.TestCase):
    def setUp(self):
        self.texts = texts.load_texts()

    def test_the_money_achievements_say_when_money_counts(self):
        # Money counts when a day ends or an income comes in (and after a sale), not the money a
        # level starts with.
        for n in (8, 9, 10):
            for key in ("Achievements_%dDescBefore" % n, "Achievements_%dDescAfter" % n):
                text = self.texts[key].lower()
                self.assertIn("day", text, key)
                self.assertIn("income", text, key)

    def test_the_results_figures_are_gains_over_the_best(self):
        # Completion score, bonus and score are what the game added to the player's best.
        for key in ("LevelCompleted_ComplScoreTxt", "LevelCompleted_ComplScoreBeforeTxt",
                    "LevelCompleted_BonusScoreTxt", "LevelCompleted_ScoreTxt"):
            self.assertIn("+#p", self.texts[key], key)
        # A replay's completion row (+0): the level's completion counted at an earlier finish.
        before = self.texts["LevelCompleted_ComplScoreBeforeTxt"].lower()
        self.assertIn("complet", before)
        self.assertIn("before", before)
        # The last row is the gain over the best, not the best itself.
        score = self.texts["LevelCompleted_ScoreTxt"].lower()
        self.assertIn("best", score)
        self.assertFalse(score.startswith("best"), score)
        # The bonus is all the gain beyond the completion score: after the expert time too (a
        # replay's whole gain), so it names no single source.
        self.assertNotIn("expert", self.texts["LevelCompleted_BonusScoreTxt"].lower())

    def test_the_results_fixed_lines_praise_nothing(self):
        # The same panel follows an auction with no pick at all.
        for key in ("MiniCompleted_Title", "LevelCompleted_Done"):
            text = self.texts[key].lower()
            for word in ("well", "great", "bravo", "congratulations", "!"):
                self.assertNotIn(word, text, key)

    def test_the_completion_hints_hold_at_any_share_of_the_goal(self):
        # A goal's hint shows whenever it is the one goal left open, however far from it the
        # level stands (the money hint at a third of the target): no hint says how near it is.
        keys = [key for key in self.texts if key.startswith("GamePlay_CompleteHint")]
        self.assertGreaterEqual(len(keys), 4)
        for key in keys:
            words = self.texts[key].lower().replace(".", " ").replace(":", " ").split()
            for word in ("almost", "nearly", "close", "just", "soon", "little"):
                self.assertNotIn(word, words, key)

    def test_the_mini_games_leave_button_says_where_it_leads(self):
        # It leaves the game at once, for the map, with no result.
        self.assertIn("map", self.texts["MiniGame_Menu"].lower())

    def test_no_text_promises_a_deadline(self):
        # A level cannot be lost: the clock counts up and meeting the goals within the expert
        # time earns the bonus. No text says that time runs out or is left for the goals.
        for key, text in self.texts.items():
            if key.startswith("MiniGame_"):
                continue  # the auction does end with its clock
            lower = text.lower()
            for phrase in ("time runs out", "time is left", "time left", "before the time",
                           "out of time"):
                self.assertNotIn(phrase, lower, key)
        self.assertIn("expert time", self.texts["Help_Page4Text"].lower())
        # Levels 1 to 3 show no expert time (their goals panel hides it): the first level's
        # tutorial speaks of the bonus for being quick, not of a time it never shows.
        for key in ("Tut_L1_Goals", "Tut_L1_TipClock"):
            self.assertNotIn("expert time", self.texts[key].lower(), key)
            self.assertIn("bonus", self.texts[key].lower(), key)
            self.assertIn("quick", self.texts[key].lower(), key)


if __name__ == "__main__":
    unittest.main()
