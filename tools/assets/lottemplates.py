"""The kit of the level world's templates: the lots' own templates and the helpers the other
level templates build with (lotcollection.py gathers them all into
"levels/common/TemplateCollection.oscn").

One template per building type, named by the type's Name, is the look of a lot of that type:
- "Image", the building's picture (hit by its visible pixels), which answers every state a lot
  enters on itself: the scenery ("Setting1" to "Setting4", the fourth under snow), "Done",
  "Owned" and "NotOwned", the features ("Feature1", "Feature2" and their "Stop"), "Press",
  "Focus", "KillFocus", the four hover states and "MoneyBurst";
- "Selector", the focus ring ("Focus" shows it, "KillFocus" hides it);
- for lodgings (Type 0) "StarIcons" with two star sprites, and "SmileIcon";
- "WorkersText";
- for the aqua park, "Ruin" over it;
- for an empty place ("BuildingPlace"), "PlaceGrid", a selection grid over its marked-out plot
  that shows the area a building will take while the place is pointed at or selected (the hover
  states and "Focus"; "KillFocus" and "NormalKillHover" hide it);
- per active feature of the type, "Feature1Effect" (and "Feature2Effect"): a spawner of rising
  pictures that runs while the feature does (effects.py).
The parts a lot makes from the collection: "SmileIcon" (a text with its smile sprite first),
"ServeArea" (a nine-grid panel, "Blue" and "Green"), "ForSaleNode" (the tag, "PriceText",
"Progress" and its backing "Bg"), "PhoneIcon" ("Active", with a "Progress" clock),
"WorkersText", "Feature1Icon" and "Feature2Icon" (two sprites of 28 x 26 together: "Active",
"Recharging", "Ready"), "MoneyBurst", "RepairIcon" and "DirtyIcon" ("Active"). A clock is a face
(child 0), a GEllipseSectorNode with the state "Alert" (child 1) and a hand (child 2); it answers
"Normal".

Positions are relative to the lot (its footprint is 135 x 60); pictures come from the building
art (art/buildings.py) packed into the Buildings atlas, fonts from scenes/fonts.
"""
from . import effects, processtemplates
from .art import buildings as art
from .scene import Key, KeyFrame, Node, Prop, SetProps, SetStates, hex_color

# The collection's file: the names of pictures and fonts in it are relative to its folder.
PATH = "levels/common/TemplateCollection.oscn"
FONTS = "../../scenes/fonts/"

SETTINGS = 4
WINTER_SETTING = 4
HOVER_STATES = ("NormalHover", "NormalKillHover", "FocusHover", "FocusKillHover")
LOT_STATES = (["Setting%d" % i for i in range(1, SETTINGS + 1)] +
              ["Done", "Owned", "NotOwned", "Feature1", "Feature2", "Feature1Stop",
               "Feature2Stop", "Press", "Focus", "KillFocus"] + list(HOVER_STATES) + ["MoneyBurst"])
PART_NAMES = ("SmileIcon", "ServeArea", "ForSaleNode", "PhoneIcon", "WorkersText", "Feature1Icon",
              "Feature2Icon", "MoneyBurst", "RepairIcon", "DirtyIcon")

WHITE = 0xFFFFFFFF
NOT_OWNED_TINT = 0xFFC4C4C4
HOVER_SCALE = 1.04
PRESS_MS = 120
FEATURE_TINT = 0xFFFFF2D0
CLEAR = 0x00FFFFFF
# The states that colour the building (in "Look"), and those that take the colour away.
LOOKS = (("NotOwned", NOT_OWNED_TINT), ("Feature1", FEATURE_TINT), ("Feature2", FEATURE_TINT))
LOOK_HIDDEN = ("Owned", "Feature1Stop", "Feature2Stop")
CLOCK_GREEN = 0xFF00FF00

# Homes of the parts relative to the lot.
IMAGE_PIVOT = (75, 130)
SELECTOR_AT = (-7, -5)
# The stars, the smile's face and its bonus in a row along the lot's front: room for a bonus of
# three digits ("+105%") on the lot.
STARS_AT = (8, 44)
STAR_STEP = 18
SMILE_AT = (66, 36)
SMILE_TEXT = (64, 22)
WORKERS_AT = (84, 12)
# The lot's own figures (the bonus, the builders at work) stand on the building's picture and the
# scenery: white in a face with a dark outline of its own, legible on any ground.
OUTLINED = "button_24"
FEATURE_AT = ((24, -52), (84, -52))
PHONE_AT = (52, -66)
PROBLEM_AT = (52, -60)
# The price tag stands on the lot's plot: above the stars and the smile along the lot's front (an
# owned hotel for sale shows all three) and below the card the play screen hangs over a hovered
# lot (its frame ends 4 above the lot) and a money letter.
TAG_AT = (30, 2)
BURST_AT = (46, -40)
# The empty place's plot as its picture marks it out (art/buildings.py), in cells of a
# building's grid.
PLOT_AT = (15, 16, 0.05)
PLOT_SIZE = (105, 32)
PLOT_CELL = (15, 16)
PLOT_FILL = hex_color("#FFE58A", 90)
PLOT_LINES = hex_color("#F39A2B", 210)


def picture(name):
    """A building picture's name as written in the collection (relative to levels/common/)."""
    return "Buildings/" + name


def font(name):
    return FONTS + name + ".ofnt"


def text_node(name, position, bounds, size=18.0, halign=1, valign=2, color=WHITE,
              face="body_18", **props):
    node = Node("TextNode", name, Position=position, Bounds=bounds, Font=font(face),
                FontSize=float(size), TextHAlign=halign, TextVAlign=valign, CanBeHit=False,
                **props)
    if color != WHITE:
        node.set("TintColor", color)
    return node


def pulse(node, state, scale=1.12, period=600, loop=True):
    keys = [Key(0, [(1.0, 1.0, 1.0)]), Key(period // 2, [(scale, scale, 1.0)], glide=True),
            Key(period // 2, [(1.0, 1.0, 1.0)], glide=True, goto=0 if loop else None)]
    node.state(state).animate(KeyFrame(["Scale"], keys))


def framed(node_type, name, type_name, z=0.0, **props):
    """A node standing where the building's picture stands: its pivot (the bottom middle of the
    slab) on the lot, so that it grows and shakes as the picture does."""
    pivot = IMAGE_PIVOT
    return Node(node_type, name, Position=(art.LOT_OFFSET[0] + pivot[0],
                                            art.LOT_OFFSET[1] + pivot[1], z),
                PivotPoint=pivot, Bounds=(art.SIZE[0], art.SIZE[1], 0), **props)


def add_motion(node):
    """The picture's answers to the pointer: grown while hovered, a dip when pressed."""
    plain = (1.0, 1.0, 1.0)
    grown = (HOVER_SCALE, HOVER_SCALE, 1.0)
    for state, scale in (("NormalHover", grown), ("FocusHover", grown),
                         ("NormalKillHover", plain), ("FocusKillHover", plain)):
        node.state(state).at_start(SetProps(Scale=scale))
    node.state("Press").animate(KeyFrame(["Scale"], [
        Key(0, [(0.97, 0.97, 1.0)]), Key(PRESS_MS, [plain], glide=True)]))


def image_node(type_name):
    """The building's picture. Its states switch values at once (a level holds many lots: their
    templates stay small). It never changes its colour: the lot's highlight gives it an additive
    tint of its own (see look_node)."""
    node = framed("SpriteNode", "Image", type_name,
                  AtlasTexture=picture(type_name + "_Summer.png"))
    # The summer picture is the default: only the winter setting changes it; states that
    # change nothing on the picture are answered without animations.
    for setting in range(1, SETTINGS + 1):
        state = node.state("Setting%d" % setting)
        if setting == WINTER_SETTING:
            state.at_start(SetProps(AtlasTexture=picture("%s_Winter.png" % type_name)))
    for state in ("Done", "Focus", "KillFocus", "MoneyBurst") + LOOK_HIDDEN + \
            tuple(name for name, _ in LOOKS):
        node.state(state)
    add_motion(node)
    return node


def look_node(type_name):
    """The colour a lot's state gives its building (not owned, a feature running; the work adds
    dust and weathering): the building's picture again, over "Image", in a node that is no
    picture of the lot itself. A lot's highlight gives every picture among its direct children
    additive blending and a tint of its own (black once it ends), so a colour given to "Image"
    was added to it: the happy hour's warm tint turned the cafe white. The look's picture lies in
    "Look", whose tint colours it as a tint should; clear, the building shows as it is. It stays
    shown (only clear), so that its answers to the lot's states run and end as the picture's."""
    look = framed("BaseNode", "Look", type_name, z=0.01, TintColor=CLEAR, CanBeHit=False)
    shown = look.add(Node("SpriteNode", "Picture", AtlasTexture=picture(type_name + "_Summer.png"),
                          Bounds=(art.SIZE[0], art.SIZE[1], 0), CanBeHit=False))
    winter = "Setting%d" % WINTER_SETTING
    shown.state(winter).at_start(SetProps(AtlasTexture=picture("%s_Winter.png" % type_name)))
    look.state(winter).at_start(SetStates([(winter, ["Picture"])]))
    for state, tint in LOOKS:
        look.state(state).at_start(SetProps(TintColor=tint))
    for state in LOOK_HIDDEN:
        look.state(state).at_start(SetProps(TintColor=CLEAR))
    add_motion(look)
    return look


def selector_node():
    node = Node("SpriteNode", "Selector", AtlasTexture=picture("Selector.png"),
                Position=(SELECTOR_AT[0], SELECTOR_AT[1], 0), Bounds=(150, 70, 0), Visible=False,
                CanBeHit=False)
    node.state("Focus").at_start(SetProps(Visible=True))
    node.state("KillFocus").at_start(SetProps(Visible=False))
    return node


def smile_node():
    node = text_node("SmileIcon", (SMILE_AT[0], SMILE_AT[1], 1), (SMILE_TEXT[0], SMILE_TEXT[1], 0),
                     size=14.0, face=OUTLINED)
    node.add(Node("SpriteNode", "Face", AtlasTexture="Smiles/Blue.png", Position=(-22, 1, 0),
                  Bounds=(20, 20, 0), CanBeHit=False))
    return node


def workers_node():
    return text_node("WorkersText", (WORKERS_AT[0], WORKERS_AT[1], 1), (44, 22, 0), size=16.0,
                     face=OUTLINED)


def place_grid():
    """The plot of an empty place divided into cells, shown while the player points at the place
    or has it selected."""
    w, h = PLOT_SIZE
    node = Node("GSelectGridNode", "PlaceGrid", Position=PLOT_AT, Bounds=(w, h, 0),
                FillColor=Prop("color", PLOT_FILL), GridColor=Prop("color", PLOT_LINES),
                CellSize=Prop("vector2d", PLOT_CELL), Visible=False, CanBeHit=False)
    for state in ("Focus", "NormalHover", "FocusHover", "FocusKillHover"):
        node.state(state).at_start(SetProps(Visible=True))
    for state in ("KillFocus", "NormalKillHover"):
        node.state(state).at_start(SetProps(Visible=False))
    return node


def type_template(t):
    name = t["Name"]
    root = Node("BaseNode", name)
    root.add(selector_node())
    root.add(image_node(name))
    root.add(look_node(name))
    if t.get("place"):
        root.add(place_grid())
    if name == "AquaPark":
        # In a node of its own, as the look: its fade must not meet the highlight's tint.
        ruin = root.add(Node("BaseNode", "Ruin", Position=(art.LOT_OFFSET[0], art.LOT_OFFSET[1], 0),
                             Bounds=(art.SIZE[0], art.SIZE[1], 0), CanBeHit=False))
        ruin.add(Node("SpriteNode", "Picture", AtlasTexture=picture("AquaPark_Ruin.png"),
                      Bounds=(art.SIZE[0], art.SIZE[1], 0), CanBeHit=False))
    if t["Type"] == "Lodging":
        stars = root.add(Node("BaseNode", "StarIcons", Position=(STARS_AT[0], STARS_AT[1], 0.5),
                              Bounds=(2 * STAR_STEP, 16, 0), CanBeHit=False))
        for i in range(2):
            stars.add(Node("SpriteNode", "Star%d" % (i + 1), AtlasTexture="Stars/EmptyStar.png",
                           Position=(i * STAR_STEP, 0, 0), Bounds=(16, 16, 0), CanBeHit=False))
        root.add(smile_node())
    root.add(workers_node())
    for spawner in effects.feature_spawners(name, len(t.get("features", []))):
        root.add(spawner)
    processtemplates.add_lot_states(root, name)
    return root


def clock(name, position):
    """A countdown clock: face, sector, hand."""
    node = Node("BaseNode", name, Position=position, Bounds=(art.CLOCK, art.CLOCK, 0),
                CanBeHit=False)
    node.state("Normal").at_start(SetProps(Visible=True))
    node.add(Node("SpriteNode", "Face", AtlasTexture=picture("ClockFace.png"),
                  Bounds=(art.CLOCK, art.CLOCK, 0), CanBeHit=False))
    sector = node.add(Node("GEllipseSectorNode", "Sector", Position=(4, 4, 0.01),
                           Bounds=(art.CLOCK - 8, art.CLOCK - 8, 0),
                           FillColor=Prop("color", CLOCK_GREEN), Angle2=Prop("int", 0),
                           CanBeHit=False))
    sector.state("Alert").animate(KeyFrame(["TintColor"], [
        Key(0, [WHITE]), Key(200, [0xFFFFB0B0], glide=True), Key(200, [WHITE], glide=True,
                                                                 goto=0)]))
    sector.state("Normal").at_start(SetProps(TintColor=WHITE))
    half = art.CLOCK / 2.0
    node.add(Node("SpriteNode", "Hand", AtlasTexture=picture("ClockHand.png"),
                  Position=(half, half, 0.02), PivotPoint=(half, half),
                  Bounds=(art.CLOCK, art.CLOCK, 0), CanBeHit=False))
    return node


def bob(node, state, height=4, period=700):
    x, y, z = node.get("Position")
    keys = [Key(0, [(x, y, z)]), Key(period // 2, [(x, y - height, z)], glide=True),
            Key(period // 2, [(x, y, z)], glide=True, goto=0)]
    node.state(state).animate(KeyFrame(["Position"], keys))


def part_templates():
    parts = []
    smile = smile_node()
    parts.append(smile)

    area = Node("NineGridSpriteNode", "ServeArea", AtlasTexture=picture(art.SERVE_AREA),
                TopLeftDelta=(art.SERVE_GRID, art.SERVE_GRID),
                BottomRightDelta=(art.SERVE_GRID, art.SERVE_GRID), Bounds=(120, 80, 0),
                CanBeHit=False)
    area.state("Blue").at_start(SetProps(TintColor=hex_color("#3F7FD0", 170)))
    area.state("Green").at_start(SetProps(TintColor=hex_color("#43B047", 170)))
    parts.append(area)

    tw, th = art.PRICE_TAG
    tag = Node("BaseNode", "ForSaleNode", Position=(TAG_AT[0], TAG_AT[1], 1), Bounds=(tw, th, 0),
               CanBeHit=False)
    tag.add(Node("SpriteNode", "Tag", AtlasTexture=picture("PriceTag.png"), Bounds=(tw, th, 0),
                 CanBeHit=False))
    # the price between the clock and the tag's right edge
    tag.add(text_node("PriceText", (14, 2, 0.01), (tw - 20, th - 4, 0), size=16.0, halign=2,
                      color=hex_color("#3A2A1E")))
    tag.add(Node("SpriteNode", "Bg", AtlasTexture=picture("ClockBack.png"), Position=(-22, -3, 0),
                 Bounds=(art.CLOCK + 6, art.CLOCK + 6, 0), CanBeHit=False))
    tag.add(clock("Progress", (-19, 0, 0.01)))
    parts.append(tag)

    phone = Node("BaseNode", "PhoneIcon", Position=(PHONE_AT[0], PHONE_AT[1], 1), Bounds=(32, 32, 0),
                 PivotPoint=(16, 16), CanBeHit=False)
    phone.add(Node("SpriteNode", "Phone", AtlasTexture=picture("PhoneIcon.png"),
                   Bounds=(32, 32, 0), CanBeHit=False))
    phone.add(clock("Progress", (30, 2, 0.01)))
    pulse(phone, "Active", scale=1.12, period=700)
    parts.append(phone)

    parts.append(workers_node())

    for index, name in enumerate(("Feature1Icon", "Feature2Icon")):
        x, y = FEATURE_AT[index]
        w, h = art.FEATURE_ICON
        icon = Node("BaseNode", name, Position=(x, y, 1), Bounds=(w, h, 0), CanBeHit=False)
        icon.add(Node("SpriteNode", "Empty", AtlasTexture=picture("FeatureEmpty.png"),
                      Bounds=(w, h, 0), CanBeHit=False))
        icon.add(Node("SpriteNode", "Full", AtlasTexture=picture("FeatureFull.png"),
                      Bounds=(w, h, 0), CanBeHit=False))
        icon.state("Active").animate(KeyFrame(["TintColor"], [
            Key(0, [WHITE]), Key(300, [0xFFFFF0A0], glide=True),
            Key(300, [WHITE], glide=True, goto=0)]))
        icon.state("Recharging").at_start(SetProps(TintColor=0xFFD8D8D8))
        icon.state("Ready").at_start(SetProps(TintColor=WHITE))
        parts.append(icon)

    burst = Node("BaseNode", "MoneyBurst", Position=(BURST_AT[0], BURST_AT[1], 2),
                 Bounds=(44, 40, 0), CanBeHit=False)
    coins = burst.add(Node("SpriteNode", "Coins", AtlasTexture=picture("Coins.png"),
                           Bounds=(44, 40, 0), CanBeHit=False))
    coins.state("MoneyBurst").animate(KeyFrame(["Position", "TintColor"], [
        Key(0, [(0, 10, 0), WHITE]), Key(600, [(0, -30, 0), 0x00FFFFFF], glide=True)]))
    burst.state("MoneyBurst").at_start(SetProps(Visible=True))
    parts.append(burst)

    for name, file in (("RepairIcon", "RepairIcon.png"), ("DirtyIcon", "DirtyIcon.png")):
        icon = Node("BaseNode", name, Position=(PROBLEM_AT[0], PROBLEM_AT[1], 1),
                    Bounds=(32, 32, 0), CanBeHit=False)
        icon.add(Node("SpriteNode", "Icon", AtlasTexture=picture(file), Bounds=(32, 32, 0),
                      CanBeHit=False))
        bob(icon, "Active")
        parts.append(icon)
    return parts
