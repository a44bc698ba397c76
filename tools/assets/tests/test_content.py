"""The committed content as a whole: the consistency check passes (and finds the faults it is
for), the sound pack holds every cue with its group, loop and level, the preloader's tables and
collections are there with the roots their readers expect, the dictionary has the shared keys."""
import os
import tempfile
import unittest
import xml.etree.ElementTree as ET

import numpy as np

from assets import lint, loudness, sounds, tutorialsteps
from assets.common import ASSETS, BOM, REPO
from assets.scene import Key, KeyFrame, Node, Prop, scene_file, transitions
from assets.synth import RATE, decode_ogg


def asset_path(path):
    return os.path.join(REPO, ASSETS, path)


def read_xml(path):
    with open(asset_path(path), "rb") as source:
        data = source.read()
    assert data.startswith(BOM), path
    return ET.fromstring(data)


# A small contract of the code, as print_content_contract prints it: the classes the fault
# tests' scenes use with their kinds, one build menu.
FIXTURE_CONTRACT = {
    "nodeClasses": [{"name": name, "game": False, "kinds": kinds} for name, kinds in (
        ("BaseNode", []), ("ControlNode", ["control"]), ("SceneNode", ["control", "scene"]),
        ("ButtonNode", ["control", "button"]), ("SpriteNode", ["sprite"]),
        ("TextNode", ["text"]))],
    "buildMenus": {"joys": [{"type": "Cafe",
                             "lockPicture": "scenes/images/GameMenu/Buttons/CafeButtonLock.png"}]},
    # The main menu with a panel it slides out for, one it is covered by without a transition,
    # and one opened over the first of them; the play screen with its tutorial.
    "sceneStack": {"panels": [
        {"below": "scenes/MainMenuScene.oscn", "panel": "scenes/SelectPlayerScene.oscn",
         "leave": "NavFrom", "backTo": "NavBackToSlide", "inSight": True},
        {"below": "scenes/MainMenuScene.oscn", "panel": "scenes/OptionsScene.oscn",
         "leave": "NavFromSlide", "backTo": "NavBackToSlide", "inSight": True},
        {"below": "scenes/MainMenuScene.oscn", "panel": "scenes/QuitConfirmationScene.oscn",
         "leave": "NoTransTo", "backTo": "NoTransTo", "inSight": True},
        {"below": "scenes/SelectPlayerScene.oscn", "panel": "scenes/OptionsScene.oscn",
         "leave": "NavFrom", "backTo": None, "inSight": True},
        {"below": "scenes/Comics", "panel": "scenes/LoadingLevelScene.oscn",
         "leave": "NavFromComics3", "backTo": "NavBackTo", "inSight": False}],
        "defaultReturn": "NavBackTo", "tutorialScene": "scenes/GamePlayScene.oscn",
        "tutorialDepth": 2000}}


class LintTest(unittest.TestCase):
    def test_the_committed_content_passes(self):
        # The test command gives the code's contract (printed by its build) where it has one.
        self.assertEqual(lint.lint_all(os.environ.get("BRASQUEL_CONTENT_CONTRACT")), [])

    def test_faults_are_found(self):
        root = Node("SceneNode", "Broken")
        root.add(Node("ControlNode", "BackButton", TemplateName="ButtonGreenLarge"))
        root.add(Node("ButtonNode", "Other", TemplateName="NoSuchTemplate",
                      Position=Prop("vector2d", (1, 2)), Text="%NoSuchKey%"))
        root.add(Node("NoSuchClass", "Odd"))
        layer = root.add(Node("BaseNode", "Layer"))
        layer.add(Node("ButtonNode", "Hidden", TemplateName="ButtonGreenLarge"))
        sprite = root.add(Node("SpriteNode", "Picture", AtlasTexture="images/UI/Missing.png"))
        sprite.state("Blink").animate(KeyFrame(["TintColor"], [Key(0, [0]), Key(0, [0], goto=0)]))
        with tempfile.NamedTemporaryFile(suffix=".oscn", dir=asset_path("scenes"),
                                         delete=False) as out:
            out.write(scene_file(root))
        try:
            problems, without = [], []
            content = lint.Content(problems, lint.Contract(FIXTURE_CONTRACT))
            lint.lint_scene(out.name, content, problems, content.templates[lint.MENU_TEMPLATES])
            plain = lint.Content(without)
            lint.lint_scene(out.name, plain, without, plain.templates[lint.MENU_TEMPLATES])
        finally:
            os.remove(out.name)
        # Without the code's contract the checks of its classes are left out, the others stay.
        self.assertEqual(sorted(without), sorted(p for p in problems if "class" not in p and
                                                 "button" not in p and "reach" not in p))
        text = "\n".join(problems)
        self.assertIn("a BackButton must be a button", text)
        self.assertIn("template NoSuchTemplate is not in the collection", text)
        self.assertIn("Position is a vector3d, not a vector2d", text)
        self.assertIn("%NoSuchKey% has no dictionary entry", text)
        self.assertIn("unknown node class NoSuchClass", text)
        self.assertIn("picture images/UI/Missing.png", text)
        self.assertIn("loops without time passing", text)
        self.assertIn("Hidden is out of the pointer's reach below Layer, which is no control", text)
        self.assertNotIn("Other is out of the pointer's reach", text)

    def test_transitions_bring_a_scene_back_whole(self):
        """A scene left one way and brought back another: the menu faded out for the player
        selection came back by a slide that only moves it, and stayed invisible."""
        from assets.transitionlint import lint_scene_file

        def problems_of(make):
            root = Node("SceneNode", "Menu")
            make(root.add(Node("ControlNode", "Scene", Position=(0, 0, 1000))))
            found = []
            lint_scene_file("scenes/MainMenuScene.oscn", ET.fromstring(scene_file(root)),
                            lint.Contract(FIXTURE_CONTRACT).scene_stack, found)
            return found

        def apart(node):  # the two families side by side, as the menu had them
            transitions.fade(node)
            transitions.slide(node, (0, 0, 1000))

        def doubled(node):  # a hold added beside a fade instead of in its place
            transitions.standard(node, (0, 0, 1000))
            node.state("NavFrom").animate(KeyFrame(["TintColor"], [Key(0, [0xFFFFFFFF])]))

        self.assertEqual(problems_of(lambda node: transitions.standard(node, (0, 0, 1000))), [])
        self.assertEqual(problems_of(apart), [
            "scenes/MainMenuScene.oscn: Scene left by NavFrom comes back by NavBackToSlide with "
            "TintColor 00ffffff, not ffffffff",
            "scenes/MainMenuScene.oscn: Scene left by NavFrom comes back with NoTransTo, which "
            "it has not, with TintColor 00ffffff, not ffffffff",
            "scenes/MainMenuScene.oscn: Scene left by NavFromSlide comes back by NavBackTo with "
            "Position (-1024, 0, 1000), not (0, 0, 1000)",
            "scenes/MainMenuScene.oscn: Scene left by NavFromSlide comes back with NoTransTo, "
            "which it has not, with Position (-1024, 0, 1000), not (0, 0, 1000)"])
        self.assertIn("scenes/MainMenuScene.oscn: Scene NavFrom: two key-frame animations move "
                      "TintColor", problems_of(doubled))

    def test_the_scene_stack_gives_leaves_returns_and_the_panels_in_sight(self):
        stack = lint.Contract(FIXTURE_CONTRACT).scene_stack
        self.assertEqual(stack.leaves(), ("NavFrom", "NavFromSlide", "NoTransTo", "NavFromComics3"))
        self.assertEqual(stack.returns("scenes/MainMenuScene.oscn"),
                         ("NavBackTo", "NavBackToSlide", "NoTransTo"))
        self.assertEqual(stack.returns("scenes/ComicsScene2.oscn"), ("NavBackTo",))
        self.assertEqual(stack.returns("scenes/OptionsScene.oscn"), ("NavBackTo",))
        files = {"scenes/MainMenuScene.oscn", "scenes/ComicsScene1.oscn",
                 "scenes/SelectPlayerScene.oscn"}
        # a panel over a panel lies over the scene under both; a scene out of sight has none
        self.assertEqual(stack.in_sight(files), [
            ("scenes/MainMenuScene.oscn", "scenes/SelectPlayerScene.oscn"),
            ("scenes/MainMenuScene.oscn", "scenes/OptionsScene.oscn"),
            ("scenes/MainMenuScene.oscn", "scenes/QuitConfirmationScene.oscn"),
            ("scenes/SelectPlayerScene.oscn", "scenes/OptionsScene.oscn")])
        # a contract without the stack leaves its checks out
        self.assertIsNone(lint.Contract({k: v for k, v in FIXTURE_CONTRACT.items()
                                         if k != "sceneStack"}).scene_stack)

    def test_a_panel_opened_over_a_screen_must_lie_above_all_it_draws(self):
        # The results panel at the depth the panels had: under the play screen's hint line and
        # pop-ups, and no higher than its tutorial's arrows.
        results = []
        for depth in (2000, 2400):
            root = Node("SceneNode", "Panel", class_override="GLevelCompletedScene",
                        Position=(0, 0, depth))
            body = root.add(Node("ControlNode", "Scene", Position=(0, 0, 0)))
            body.add(Node("SpriteNode", "Dim", Position=(0, 0, -4)))
            body.add(Node("TextNode", "Title", Position=(0, 0, 2)))
            with tempfile.NamedTemporaryFile(suffix=".oscn", dir=asset_path("scenes"),
                                             delete=False) as out:
                out.write(scene_file(root))
            try:
                problems = []
                name = "scenes/" + os.path.basename(out.name)
                stack = {"panels": [{"below": "scenes/GamePlayScene.oscn", "panel": name,
                                     "leave": "NavFrom", "backTo": "NavBackTo",
                                     "inSight": True}],
                         "defaultReturn": "NavBackTo",
                         "tutorialScene": "scenes/GamePlayScene.oscn", "tutorialDepth": 2000}
                contract = lint.Contract(dict(FIXTURE_CONTRACT, sceneStack=stack))
                lint.lint_opened_over(lint.Content([], contract), problems)
            finally:
                os.remove(out.name)
            results.append("\n".join(problems))
        self.assertIn("drawn from depth 1996, not above scenes/GamePlayScene.oscn, which draws up to",
                      results[0])
        self.assertEqual(results[1], "")

    def test_a_panel_keeps_the_scene_below_in_sight_unless_it_covers_the_screen(self):
        """The scene-stack flag against the panel's file: only a panel that covers the whole
        screen with an opaque picture hides the scene below; a picture one pixel short of the
        screen or not quite opaque leaves it in sight. Each panel is given once with each flag:
        the wrong one is the problem."""
        cases = (("Covers", (0, 0, 0), 0xFFFFFFFF, True),
                 ("OnePixelShort", (1, 0, 0), 0xFFFFFFFF, False),
                 ("Translucent", (0, 0, 0), 0xFEFFFFFF, False),
                 ("Dimmed", (0, 0, 0), 0x99202030, False))
        files, rows = {}, []
        try:
            for name, position, tint, _ in cases:
                root = Node("SceneNode", name, Position=(0, 0, 3000))
                body = root.add(Node("ControlNode", "Scene", Position=(0, 0, 0)))
                body.add(Node("SpriteNode", "Picture", Position=position, TintColor=tint,
                              AtlasTexture="images/Map/Land.png"))
                with tempfile.NamedTemporaryFile(suffix=".oscn", dir=asset_path("scenes"),
                                                 delete=False) as out:
                    out.write(scene_file(root))
                files[name] = "scenes/" + os.path.basename(out.name)
                for in_sight in (True, False):
                    rows.append({"below": "scenes/ComicsScene", "panel": files[name],
                                 "leave": "NavFrom", "backTo": "NavBackTo", "inSight": in_sight})
            stack = dict(FIXTURE_CONTRACT["sceneStack"], panels=rows)
            problems = []
            content = lint.Content(problems, lint.Contract(dict(FIXTURE_CONTRACT,
                                                                sceneStack=stack)))
            self.assertEqual(problems, [])
            lint.lint_panels_in_sight(content, problems)
        finally:
            for path in files.values():
                os.remove(asset_path(path))
        self.assertEqual(problems, [
            "%s over scenes/ComicsScene: the scene stack has the scene below %s, but the panel "
            "%s it" % (files[name], "in sight" if hides else "out of sight",
                       "covers the screen and hides" if hides else
                       "leaves part of the screen clear and shows")
            for name, _, _, hides in cases])
        # the committed panels of the small contract, the loading screen over the comics among them
        problems = []
        lint.lint_panels_in_sight(lint.Content(problems, lint.Contract(FIXTURE_CONTRACT)),
                                  problems)
        self.assertEqual(problems, [])

    def test_the_tutorial_lints_build_lists_agree_with_the_codes(self):
        problems = []
        lint.lint_contract_copies(lint.Content(problems, lint.Contract(FIXTURE_CONTRACT)), problems)
        self.assertEqual(problems, [
            "the tutorial generators' JoysBuildList is ('Cafe', 'CityMall', 'AquaPark', 'Statue', "
            "'Garden', 'Memorial'), the code's build menu ('Cafe',)"])
        menus = {name: [{"type": t, "lockPicture": ""} for t in types] for name, types in (
            ("hotels", tutorialsteps.BUILD_LISTS["HotelsBuildList"]),
            ("factories", tutorialsteps.BUILD_LISTS["FactoriesBuildList"]),
            ("joys", tutorialsteps.BUILD_LISTS["JoysBuildList"]))}
        problems = []
        lint.lint_contract_copies(
            lint.Content(problems, lint.Contract(dict(FIXTURE_CONTRACT, buildMenus=menus))),
            problems)
        self.assertEqual(problems, [])
        lint.lint_contract_copies(lint.Content(problems), problems)
        self.assertEqual(problems, [])

    def test_the_catalogue_writers_building_kinds_are_the_codes(self):
        """The catalogue writer's copy of the building kinds against the contract's: a kind
        missing, added, renumbered or out of order is a problem naming it."""
        code = {"Lodging": 0, "Amenity": 1, "AquaPark": 2}
        contract = dict(FIXTURE_CONTRACT, buildingKinds=code)

        def problems_with(copied, data=contract):
            problems = []
            lint.lint_building_kinds(lint.Content(problems, lint.Contract(data)), problems, copied)
            return problems

        self.assertEqual(problems_with(dict(code)), [])
        cases = [
            ({"Lodging": 0, "Amenity": 1}, "AquaPark is missing"),
            (dict(code, Pyramid=3), "Pyramid is no kind of the code"),
            ({"Lodging": 0, "Amenity": 1, "AquaPark": 7}, "AquaPark is 7, the code's 2"),
            ({"Lodging": 0, "AquaPark": 2, "Amenity": 1}, "the kinds' order"),
        ]
        for copied, difference in cases:
            with self.subTest(difference):
                problems = problems_with(copied)
                self.assertEqual(len(problems), 1, problems)
                self.assertIn("tools/assets/buildingkinds.json is not the code's building kinds ("
                              + difference, problems[0])
        # Without the code's kinds (or its contract) nothing is checked.
        self.assertEqual(problems_with({}, FIXTURE_CONTRACT), [])
        problems = []
        lint.lint_building_kinds(lint.Content(problems), problems, {})
        self.assertEqual(problems, [])

    def test_the_scene_writers_property_tables_are_the_codes(self):
        """The writer's copy of the engine's property tables against the contract's: the game's
        classes are not copied; a class or row missing, added or changed is a problem naming it."""
        name = {"name": "Name", "type": "string", "file": "Name"}
        picture = {"name": "AtlasTexture", "type": "atlasTexture", "file": "AtlasTexture"}
        engine = {"BaseNode": [name], "SpriteNode": [name, picture]}
        contract = dict(FIXTURE_CONTRACT,
                        nodeClasses=FIXTURE_CONTRACT["nodeClasses"] + [
                            {"name": "GRectangleNode", "game": True, "kinds": []}],
                        nodeProperties=dict(engine, GRectangleNode=[name]))

        def problems_with(copied, code=contract):
            problems = []
            lint.lint_node_properties(lint.Content(problems, lint.Contract(code)), problems, copied)
            return problems

        self.assertEqual(problems_with(engine), [])
        cases = [
            ({"BaseNode": [name]}, "SpriteNode is missing"),
            (dict(engine, GRectangleNode=[name]), "GRectangleNode is no engine class of the code"),
            ({"BaseNode": [name], "SpriteNode": [name]}, "SpriteNode differs at AtlasTexture"),
            ({"BaseNode": [name], "SpriteNode": [name, dict(picture, type="string")]},
             "SpriteNode differs at AtlasTexture"),
            ({"BaseNode": [name], "SpriteNode": [name, dict(picture, file="ParticleTexture")]},
             "SpriteNode differs at AtlasTexture"),
            ({"BaseNode": [name], "SpriteNode": [picture, name]}, "SpriteNode differs at the rows' order"),
        ]
        for copied, difference in cases:
            with self.subTest(difference):
                problems = problems_with(copied)
                self.assertEqual(len(problems), 1, problems)
                self.assertIn("tools/assets/nodeproperties.json is not the code's property tables ("
                              + difference, problems[0])
        # Without the code's tables (or its contract) nothing is checked.
        self.assertEqual(problems_with({}, FIXTURE_CONTRACT), [])
        problems = []
        lint.lint_node_properties(lint.Content(problems), problems, {})
        self.assertEqual(problems, [])

    def test_a_contract_that_does_not_read_is_a_problem(self):
        for text in ("{", '{"nodeClasses": []}', "[]"):
            with self.subTest(text), tempfile.NamedTemporaryFile("w", suffix=".json") as out:
                out.write(text)
                out.flush()
                problems = []
                self.assertIsNone(lint.Contract.load(out.name, problems))
                self.assertEqual(len(problems), 1)
                self.assertIn("does not read", problems[0])
        problems = []
        self.assertIsNone(lint.Contract.load("/nonexistent/contract.json", problems))
        self.assertEqual(len(problems), 1)


class SoundPackTest(unittest.TestCase):
    def setUp(self):
        self.cues = {c.get("Name"): c for c in read_xml(sounds.PACK).iter("SoundCue")}

    def test_groups_loops_and_streaming(self):
        music = {"MenuMusic", "ComicsMusic", "MiniGamesMusic"} | \
            {"GameMusicSetting%d" % i for i in range(1, 5)}
        for name, cue in self.cues.items():
            loop = cue.get("Loop") == "true"
            if name in music:
                self.assertEqual((cue.get("GroupID"), loop, cue.get("StreamingType")),
                                 ("1", True, "1"), name)
            else:
                self.assertIn(cue.get("GroupID"), ("0", "2"), name)
                self.assertIsNone(cue.get("StreamingType"), name)
        for name in sounds.NEVER_LOOP:
            self.assertNotEqual(self.cues[name].get("Loop"), "true", name)
        self.assertEqual(self.cues["MainMenuAmbient"].get("GroupID"), "2")
        self.assertEqual(self.cues["MainMenuAmbient"].get("Loop"), "true")
        self.assertEqual(self.cues["ButtonClick"].get("GroupID"), "0")

    def test_files_formats_and_levels(self):
        description = sounds.description()
        for cue in sounds.cues():
            samples, channels = decode_ogg(asset_path("sounds/" + cue.file))
            frames = len(samples) // channels
            peak = 20 * np.log10(np.max(np.abs(samples)))
            if cue.kind == "music":
                self.assertEqual(channels, 2, cue.name)
                p = description["music"][cue.name]
                bar = 4 * 60.0 / p["bpm"] * RATE
                self.assertAlmostEqual(frames / bar, p["bars"], delta=1.0 / bar, msg=cue.name)
                self.assertTrue(8 <= p["bars"] <= 16 and 100 <= p["bpm"] <= 120, cue.name)
                level = loudness.Meter(samples.reshape(-1, 2), RATE, loop=True).integrated()
                self.assertAlmostEqual(level, description["kinds"]["music"]["target_lufs"],
                                       delta=1.5, msg=cue.name)
            else:
                self.assertEqual(channels, 1, cue.name)
            # under the ceiling of its kind, which leaves the mix its headroom
            self.assertLessEqual(peak, description["kinds"][cue.levels]["ceiling_db"], cue.name)
            if cue.name in ("ButtonClick", "ButtonOver"):
                self.assertLess(frames / RATE, 0.08, cue.name)
        click = decode_ogg(asset_path("sounds/sfx/ButtonClick.ogg"))[0]
        over = decode_ogg(asset_path("sounds/sfx/ButtonOver.ogg"))[0]
        self.assertLess(np.max(np.abs(over)), np.max(np.abs(click)))


class TablesTest(unittest.TestCase):
    def test_what_the_preloader_reads_is_there(self):
        roots = {
            "sounds/SoundPack.xml": "SoundPack",
            "scenes/ParticleCollection.xml": "ParticleCollection",
            "levels/common/ParticleCollection.xml": "ParticleCollection",
            "levels/common/BuildingsConfiguration.xml": "BuildingsConfiguration",
            "levels/common/UpgradesConfiguration.xml": "UpgradesConfiguration",
            "levels/common/LevelScores.xml": "LevelScores",
            "scenes/ComicsConfiguration.xml": "ComicsConfiguration",
            "scenes/TemplateCollection.oscn": "SceneNode",
            "levels/common/TemplateCollection.oscn": "SceneNode",
        }
        for name in ("Buildings", "Env1", "Env2", "Minigame1", "Minigame2", "Minigame3",
                     "Minigame4", "MainMenu", "GameMenu", "ObjMenu", "ShopMenu", "MapMenu"):
            roots["atlases/%s.xml" % name] = "AtlasTextureCollection"
        for path, root in roots.items():
            self.assertEqual(read_xml(path).tag, root, path)
        for path in ("scenes/TemplateCollection.oscn", "levels/common/TemplateCollection.oscn"):
            self.assertEqual(read_xml(path).get("Type"), "TemplateCollectionNode")

    def test_the_skin_lies_in_the_main_menu_atlas_under_its_full_names(self):
        regions = [t.get("n") for t in read_xml("atlases/MainMenu.xml").iter("t")]
        self.assertIn("scenes/images/UI/ButtonGreen.png", regions)
        self.assertTrue(all(r.startswith("scenes/images/") for r in regions))

    def test_the_dictionary_holds_the_shared_keys(self):
        texts = {s.get("n"): s.text for s in read_xml("strings/Dictionary.xml").iter("s")}
        self.assertEqual(texts["TitleName"], "Brasquel")
        self.assertEqual(texts["MoneyDollar"].count("#p"), 1)
        for key in ("Yes", "No", "Ok", "Cancel", "Back"):
            self.assertTrue(texts[key], key)
        self.assertEqual(list(texts), sorted(texts))

    def test_the_start_up_files_keep_their_content(self):
        logos = read_xml("logos/Logos.xml")
        self.assertEqual([(l.get("Image"), l.get("Time"), l.get("Skippable"))
                          for l in logos.iter("Logo")],
                         [("logos/images/Quorvane.png", "3000", "true"),
                          ("logos/images/Oskel.png", "2000", "true")])
        scene = read_xml("scenes/LogosScene.oscn")
        self.assertEqual(scene.get("ClassOverride"), "GLogosScene")
        from PIL import Image
        cursor = Image.open(asset_path("scenes/images/Cursor.png")).convert("RGBA")
        self.assertEqual(cursor.size, (32, 32))
        self.assertEqual(cursor.getpixel((2, 2))[3], 255)  # the tip, at the hot spot
        self.assertEqual(cursor.getpixel((1, 1))[3], 0)
        with Image.open(asset_path("icon.png")) as icon:
            self.assertEqual(icon.size, (64, 64))


if __name__ == "__main__":
    unittest.main()
