"""The pictures of the panels over the menus and the play screen: the objectives and results
(stars, clock, trophy, the panels' ribbon, under scenes/images/ObjMenu/), the options' and the
players' symbols (scenes/images/Options/, scenes/images/Players/), and the in-game menu, the
quit question, the help pages and the credits (scenes/images/GameMenu/).
"""
import math

import cairo
import numpy as np

from .kit import Canvas, Category, Palette, Picture, Style, compose, rgb, shade, soft_shadow

OBJ = "scenes/images/ObjMenu/"
OPTIONS = "scenes/images/Options/"
PLAYERS = "scenes/images/Players/"
GAME = "scenes/images/GameMenu/"
FOLDERS = [OBJ, OPTIONS, PLAYERS, GAME]

SYMBOL = 56
RIBBON = (420, 72)
HELP_PAGE = (300, 190)
HELP_PAGES = ("Build", "Earn", "Deliveries", "Stars", "Features", "Requests", "Sale", "Ruins",
              "Weather", "Shop")

SILVER = rgb("#C9D3DC")
BLUE = rgb("#3F7FD0")


def _shadowed(canvas):
    image = canvas.image()
    return compose(soft_shadow(image, offset=Style.SHADOW_OFFSET), image)


def star(colour, size=SYMBOL):
    canvas = Canvas(size, size)
    c = size / 2.0 - 2
    outer, inner = size * 0.44, size * 0.19
    points = []
    for k in range(10):
        r = outer if k % 2 == 0 else inner
        a = -math.pi / 2 + k * math.pi / 5
        points.append((c + r * math.cos(a), c + 1 + r * math.sin(a)))
    canvas.polygon(points)
    canvas.lit_fill(colour, (0, 0, size, size))
    canvas.outline()
    canvas.circle(c - size * 0.1, c - size * 0.08, size * 0.06)
    canvas.fill(Palette.WHITE, alpha=0.6, preserve=False)
    return _shadowed(canvas)


def clock(size=SYMBOL):
    canvas = Canvas(size, size)
    c = size / 2.0 - 2
    r = size * 0.42
    canvas.circle(c, c, r)
    canvas.lit_fill(Palette.PANEL, (c - r, c - r, 2 * r, 2 * r))
    canvas.outline()
    canvas.circle(c, c, r - 5)
    canvas.outline(1.0, shade(Palette.PANEL_EDGE, -0.2))
    for k in range(12):
        a = k * math.pi / 6
        canvas.stroke_line([(c + (r - 9) * math.cos(a), c + (r - 9) * math.sin(a)),
                            (c + (r - 6) * math.cos(a), c + (r - 6) * math.sin(a))], 2.0)
    canvas.stroke_line([(c, c), (c, c - r * 0.6)], 3.0)
    canvas.stroke_line([(c, c), (c + r * 0.45, c + r * 0.1)], 3.0, Palette.DANGER)
    canvas.circle(c, c, 3)
    canvas.fill(Palette.OUTLINE, preserve=False)
    return _shadowed(canvas)


def trophy(size=96):
    canvas = Canvas(size, size)
    gold = Palette.GOLD
    cx = size / 2.0 - 2
    # handles
    for side in (-1, 1):
        canvas.ctx.new_path()
        canvas.ctx.arc(cx + side * 24, 34, 11, 0, 2 * math.pi)
        canvas.ctx.set_line_width(9)
        canvas.ctx.set_source_rgb(*Palette.OUTLINE)
        canvas.ctx.stroke()
        canvas.ctx.new_path()
        canvas.ctx.arc(cx + side * 24, 34, 11, 0, 2 * math.pi)
        canvas.ctx.set_line_width(5)
        canvas.ctx.set_source_rgb(*shade(gold, -0.1))
        canvas.ctx.stroke()
    # cup
    canvas.ctx.new_path()
    canvas.ctx.move_to(cx - 26, 14)
    canvas.ctx.line_to(cx + 26, 14)
    canvas.ctx.curve_to(cx + 26, 52, cx + 10, 60, cx, 60)
    canvas.ctx.curve_to(cx - 10, 60, cx - 26, 52, cx - 26, 14)
    canvas.ctx.close_path()
    canvas.lit_fill(gold, (cx - 26, 14, 52, 46))
    canvas.outline()
    canvas.rounded_rect(cx - 5, 58, 10, 14, 2)
    canvas.lit_fill(shade(gold, -0.1), (cx - 5, 58, 10, 14))
    canvas.outline(1.5)
    canvas.rounded_rect(cx - 20, 72, 40, 12, 4)
    canvas.lit_fill(rgb("#8B5A2B"), (cx - 20, 72, 40, 12))
    canvas.outline(1.5)
    canvas.highlight_band(cx - 20, 18, 14, 26, 6, alpha=0.45)
    return _shadowed(canvas)


def ribbon(size=RIBBON, colour=Palette.SECONDARY["normal"]):
    """The banner a panel's title sits on."""
    w, h = size
    canvas = Canvas(w, h)
    fold = 26
    for side in (-1, 1):
        x = 4 if side < 0 else w - 4 - fold * 1.6
        canvas.polygon([(x, 18), (x + fold * 1.6, 18), (x + fold * 1.6, h - 10), (x, h - 10),
                        (x + (fold * 0.6 if side < 0 else fold), (h + 8) / 2.0)]
                       if side < 0 else
                       [(x, 18), (x + fold * 1.6, 18), (x + fold * 1.0, (h + 8) / 2.0),
                        (x + fold * 1.6, h - 10), (x, h - 10)])
        canvas.lit_fill(shade(colour, -0.2), (x, 18, fold * 1.6, h - 28))
        canvas.outline(1.5)
    canvas.rounded_rect(fold, 6, w - 2 * fold - 4, h - 22, 10)
    canvas.lit_fill(colour, (fold, 6, w - 2 * fold, h - 22))
    canvas.outline()
    canvas.highlight_band(fold + 4, 9, w - 2 * fold - 12, 14, 8, alpha=0.3)
    return _shadowed(canvas)


def speaker(size=SYMBOL):
    canvas = Canvas(size, size)
    canvas.polygon([(8, 20), (18, 20), (30, 9), (30, 45), (18, 34), (8, 34)])
    canvas.lit_fill(BLUE, (8, 9, 22, 36))
    canvas.outline()
    for r in (10, 17):
        canvas.ctx.new_path()
        canvas.ctx.arc(30, 27, r, -0.8, 0.8)
        canvas.ctx.set_line_width(3.5)
        canvas.ctx.set_line_cap(1)
        canvas.ctx.set_source_rgb(*Palette.OUTLINE)
        canvas.ctx.stroke()
    return _shadowed(canvas)


def note(size=SYMBOL):
    canvas = Canvas(size, size)
    for x in (12, 34):
        canvas.circle(x + 5, 41, 7)
        canvas.lit_fill(Palette.ROOFS[3], (x - 2, 34, 14, 14))
        canvas.outline()
    canvas.polygon([(21, 10), (46, 5), (46, 40), (42, 40), (42, 13), (25, 17), (25, 42), (21, 42)])
    canvas.fill(Palette.OUTLINE, preserve=False)
    return _shadowed(canvas)


def screen(size=SYMBOL):
    canvas = Canvas(size, size)
    canvas.rounded_rect(5, 8, 44, 30, 4)
    canvas.fill(Palette.OUTLINE, preserve=False)
    canvas.rounded_rect(9, 12, 36, 22, 2)
    canvas.lit_fill(Palette.SKY_TOP, (9, 12, 36, 22), preserve=False)
    canvas.rounded_rect(9, 27, 36, 7, 1)
    canvas.fill(Palette.GRASS, preserve=False)
    canvas.rounded_rect(21, 38, 12, 6, 1)
    canvas.fill(Palette.OUTLINE, preserve=False)
    canvas.rounded_rect(14, 43, 26, 5, 2)
    canvas.fill(Palette.OUTLINE, preserve=False)
    return _shadowed(canvas)


def pointer(size=SYMBOL):
    canvas = Canvas(size, size)
    canvas.polygon([(14, 6), (14, 44), (23, 35), (30, 49), (36, 46), (29, 32), (41, 32)])
    canvas.lit_fill(Palette.WHITE, (14, 6, 28, 44))
    canvas.outline()
    return _shadowed(canvas)


def player(size=SYMBOL, shirt=Palette.PRIMARY["normal"]):
    canvas = Canvas(size, size)
    c = size / 2.0 - 2
    canvas.rounded_rect(c - 16, 30, 32, 20, 10)
    canvas.lit_fill(shirt, (c - 16, 30, 32, 20))
    canvas.outline()
    canvas.circle(c, 20, 11)
    canvas.lit_fill(rgb("#F2C7A5"), (c - 11, 9, 22, 22))
    canvas.outline()
    canvas.ctx.new_path()
    canvas.ctx.arc(c, 20, 11, 3.4, 6.0)
    canvas.ctx.close_path()
    canvas.fill(rgb("#6B4226"), preserve=True)
    canvas.outline(1.5)
    return _shadowed(canvas)


def pause(size=64):
    canvas = Canvas(size, size)
    c = size / 2.0 - 2
    canvas.circle(c, c, 26)
    canvas.lit_fill(Palette.SECONDARY["normal"], (c - 26, c - 26, 52, 52))
    canvas.outline()
    for x in (c - 10, c + 3):
        canvas.rounded_rect(x, c - 13, 8, 26, 2)
        canvas.lit_fill(Palette.WHITE, (x, c - 13, 8, 26))
        canvas.outline(1.5)
    return _shadowed(canvas)


def door(size=64):
    canvas = Canvas(size, size)
    canvas.rounded_rect(14, 6, 34, 52, 4, (True, True, False, False))
    canvas.lit_fill(rgb("#8B5A2B"), (14, 6, 34, 52))
    canvas.outline()
    for y in (12, 33):
        canvas.rounded_rect(19, y, 24, 17, 2)
        canvas.fill(shade(rgb("#8B5A2B"), -0.15), preserve=True)
        canvas.outline(1.0)
    canvas.circle(41, 33, 2.5)
    canvas.fill(Palette.GOLD, preserve=True)
    canvas.outline(1.0)
    return _shadowed(canvas)


def heart(size=64):
    canvas = Canvas(size, size)
    ctx = canvas.ctx
    ctx.new_path()
    ctx.move_to(30, 52)
    ctx.curve_to(4, 34, 6, 10, 20, 10)
    ctx.curve_to(26, 10, 30, 15, 30, 19)
    ctx.curve_to(30, 15, 34, 10, 40, 10)
    ctx.curve_to(54, 10, 56, 34, 30, 52)
    ctx.close_path()
    canvas.lit_fill(Palette.DANGER, (6, 10, 48, 42))
    canvas.outline()
    canvas.circle(20, 20, 4)
    canvas.fill(Palette.WHITE, alpha=0.55, preserve=False)
    return _shadowed(canvas)


def _page_frame(canvas, w, h):
    canvas.rounded_rect(2, 2, w - 4, h - 4, 10)
    canvas.lit_fill(Palette.SKY_HORIZON, (0, 0, w, h), preserve=True)
    canvas.outline()


def _house(canvas, x, base, w, h, roof):
    canvas.rounded_rect(x, base - h, w, h, 3)
    canvas.lit_fill(rgb("#FFF4DC"), (x, base - h, w, h))
    canvas.outline(1.5)
    canvas.polygon([(x - 5, base - h + 2), (x + w / 2.0, base - h - 22), (x + w + 5, base - h + 2)])
    canvas.lit_fill(roof, (x - 5, base - h - 22, w + 10, 24))
    canvas.outline(1.5)
    for k in range(max(1, int(w // 18))):
        canvas.rounded_rect(x + 6 + k * 18, base - h + 10, 9, 11, 2)
        canvas.fill(Palette.SKY_TOP, preserve=True)
        canvas.outline(1.0)


def _coin(canvas, x, y, r=12):
    canvas.circle(x, y, r)
    canvas.lit_fill(Palette.GOLD, (x - r, y - r, 2 * r, 2 * r))
    canvas.outline(1.5)
    canvas.stroke_line([(x, y - r * 0.5), (x, y + r * 0.5)], 2.5, shade(Palette.GOLD, -0.35))


def _help_build(canvas, w, ground):
    _house(canvas, 40, ground + 4, 70, 60, Palette.ROOFS[0])
    canvas.rounded_rect(150, ground - 6, 110, 14, 4)
    canvas.lit_fill(Palette.SAND, (150, ground - 6, 110, 14))
    canvas.outline(1.5)
    for k, tall in enumerate((40, 60, 80)):
        canvas.rounded_rect(160 + k * 30, ground - tall, 20, tall - 4, 2)
        canvas.lit_fill(rgb("#B9BDC4"), (160 + k * 30, ground - tall, 20, tall))
        canvas.outline(1.2)
    canvas.stroke_line([(150, 40), (270, 40)], 4, Palette.WARNING)
    canvas.stroke_line([(255, 40), (255, ground - 84)], 2, Palette.OUTLINE)


def _help_earn(canvas, w, ground):
    _house(canvas, 30, ground + 4, 80, 70, Palette.ROOFS[1])
    for k in range(5):
        _coin(canvas, 160 + (k % 3) * 36, 60 + (k // 3) * 36 + (k % 2) * 8)
    canvas.stroke_line([(120, 90), (146, 70)], 4, Palette.PRIMARY["normal"])


def _person(canvas, x, base, shirt=Palette.WARNING):
    canvas.circle(x, base - 42, 8)
    canvas.fill(rgb("#F2C7A5"), preserve=True)
    canvas.outline(1.2)
    canvas.rounded_rect(x - 8, base - 34, 16, 26, 5)
    canvas.lit_fill(shirt, (x - 8, base - 34, 16, 26))
    canvas.outline(1.2)


def _help_deliveries(canvas, w, ground):
    canvas.rounded_rect(30, ground - 46, 110, 40, 6)
    canvas.lit_fill(Palette.SECONDARY["normal"], (30, ground - 46, 110, 40))
    canvas.outline()
    canvas.rounded_rect(140, ground - 34, 40, 28, 5)
    canvas.lit_fill(BLUE, (140, ground - 34, 40, 28))
    canvas.outline()
    for x in (56, 150):
        canvas.circle(x, ground - 4, 9)
        canvas.fill(Palette.OUTLINE, preserve=False)
    for k in range(3):
        _person(canvas, 200 + k * 26, ground - 4)


def _help_stars(canvas, w, ground):
    for k in range(3):
        s = star(Palette.GOLD if k < 2 else SILVER, 64)
        canvas.surface.flush()
        _paste(canvas, s, 40 + k * 80, 40 - (12 if k == 1 else 0))


def _sparkle(canvas, x, y, r, colour=Palette.GOLD):
    points = []
    for k in range(8):
        a = math.pi * k / 4.0
        d = r if k % 2 == 0 else r * 0.38
        points.append((x + d * math.sin(a), y - d * math.cos(a)))
    canvas.polygon(points)
    canvas.fill(colour, preserve=True)
    canvas.outline(1.2)


def _help_features(canvas, w, ground):
    """A cafe under its awning in its happy hour: sparkles and coins over it."""
    _house(canvas, 40, ground + 4, 90, 56, Palette.ROOFS[5])
    for k in range(5):
        canvas.rounded_rect(36 + k * 20, ground - 56, 20, 12, 3, (False, False, True, True))
        canvas.fill(Palette.DANGER if k % 2 == 0 else Palette.WHITE, preserve=True)
        canvas.outline(1.0)
    for x, y, r in ((170, 50, 16), (220, 86, 11), (260, 40, 13)):
        _sparkle(canvas, x, y, r)
    for k in range(3):
        _coin(canvas, 170 + k * 34, 120 - k * 6, 10)


def _envelope(canvas, x, y, w, h):
    canvas.rounded_rect(x, y, w, h, 4)
    canvas.lit_fill(rgb("#FFF4DC"), (x, y, w, h))
    canvas.outline(1.5)
    canvas.stroke_line([(x + 2, y + 2), (x + w / 2.0, y + h * 0.55), (x + w - 2, y + 2)], 1.5)
    canvas.circle(x + w / 2.0, y + h * 0.55, 6)
    canvas.fill(Palette.DANGER, preserve=True)
    canvas.outline(1.0)


def _help_requests(canvas, w, ground):
    """A money letter over a hotel, and a telephone ringing with an offer."""
    _house(canvas, 30, ground + 4, 80, 64, Palette.ROOFS[3])
    _envelope(canvas, 50, 26, 52, 36)
    _coin(canvas, 112, 34, 10)
    canvas.rounded_rect(176, 74, 70, 40, 8)
    canvas.lit_fill(Palette.PRIMARY["normal"], (176, 74, 70, 40))
    canvas.outline()
    canvas.rounded_rect(170, 60, 82, 18, 9)
    canvas.lit_fill(shade(Palette.PRIMARY["normal"], -0.2), (170, 60, 82, 18))
    canvas.outline(1.5)
    for k in range(3):
        canvas.stroke_line([(262 + k * 6, 56 - k * 8), (270 + k * 6, 50 - k * 8)], 2.5)


def _tag(canvas, x, y, w, h):
    canvas.polygon([(x, y + h / 2.0), (x + 14, y), (x + w, y), (x + w, y + h), (x + 14, y + h)])
    canvas.lit_fill(Palette.GOLD, (x, y, w, h))
    canvas.outline(1.5)
    canvas.circle(x + 14, y + h / 2.0, 4)
    canvas.fill(Palette.OUTLINE, preserve=False)


def _help_sale(canvas, w, ground):
    """A place with its price tag, and a hand of coins going the other way."""
    _house(canvas, 36, ground + 4, 84, 64, Palette.ROOFS[2])
    _tag(canvas, 130, 50, 80, 34)
    canvas.stroke_line([(150, 120), (250, 120)], 4, Palette.PRIMARY["normal"])
    canvas.stroke_line([(236, 110), (250, 120), (236, 130)], 4, Palette.PRIMARY["normal"])
    for k in range(2):
        _coin(canvas, 232 + k * 26, 60, 11)


def _help_ruins(canvas, w, ground):
    """Broken walls and rubble, and the tools that put them right."""
    canvas.polygon([(30, ground), (30, ground - 60), (52, ground - 70), (62, ground - 40),
                    (84, ground - 52), (96, ground)])
    canvas.lit_fill(rgb("#B9AFA0"), (30, ground - 70, 66, 70))
    canvas.outline(1.5)
    for x, y, r in ((112, ground - 6, 10), (136, ground - 4, 7), (124, ground - 16, 6)):
        canvas.circle(x, y, r)
        canvas.lit_fill(rgb("#9A8F80"), (x - r, y - r, 2 * r, 2 * r))
        canvas.outline(1.2)
    # a hammer
    canvas.stroke_line([(200, 110), (250, 50)], 7, Palette.OUTLINE)
    canvas.stroke_line([(200, 110), (250, 50)], 4, rgb("#A8773A"))
    canvas.polygon([(232, 40), (262, 64), (270, 54), (240, 30)])
    canvas.lit_fill(SILVER, (232, 30, 38, 34))
    canvas.outline(1.5)
    _sparkle(canvas, 176, 48, 12, Palette.WHITE)


def _cloud(canvas, x, y, colour):
    """Three puffs with one outline round them: each puff is stroked, then all are filled over
    the strokes' inner halves."""
    puffs = ((x, y, 20), (x + 24, y - 10, 24), (x + 50, y, 20))
    ctx = canvas.ctx
    ctx.set_line_width(Style.OUTLINE * 2)
    ctx.set_source_rgb(*Palette.OUTLINE[:3])
    for cx, cy, r in puffs:
        ctx.new_path()
        ctx.arc(cx, cy, r, 0, 2 * math.pi)
        ctx.stroke()
    for cx, cy, r in puffs:
        canvas.circle(cx, cy, r)
        canvas.fill(colour, preserve=False)


def _help_weather(canvas, w, ground):
    """Rain over one town, snow over another."""
    _cloud(canvas, 40, 50, rgb("#B9C4CE"))
    for k in range(5):
        x = 38 + k * 14
        canvas.stroke_line([(x, 80), (x - 5, 96)], 3, BLUE)
    _cloud(canvas, 180, 44, Palette.SNOW)
    for k in range(4):
        _sparkle(canvas, 184 + k * 18, 86 + (k % 2) * 14, 6, Palette.WHITE)
    _house(canvas, 60, ground + 4, 56, 36, Palette.ROOFS[1])
    _house(canvas, 190, ground + 4, 56, 36, Palette.SNOW_SHADE)


def _help_shop(canvas, w, ground):
    """An upgrade card bought in the shop, and the levels after it where it works."""
    canvas.rounded_rect(30, 26, 90, 110, 8)
    canvas.lit_fill(Palette.PANEL, (30, 26, 90, 110))
    canvas.outline()
    s = star(Palette.GOLD, 48)
    canvas.surface.flush()
    _paste(canvas, s, 51, 40)
    canvas.rounded_rect(44, 100, 62, 22, 6)
    canvas.lit_fill(Palette.PRIMARY["normal"], (44, 100, 62, 22))
    canvas.outline(1.5)
    for k in range(3):
        x = 150 + k * 44
        canvas.rounded_rect(x, 70, 34, 34, 6)
        canvas.lit_fill(Palette.SECONDARY["normal"] if k else SILVER, (x, 70, 34, 34))
        canvas.outline(1.5)
    canvas.stroke_line([(130, 87), (146, 87)], 3, Palette.PRIMARY["normal"])


HELP_DRAWINGS = {"Build": _help_build, "Earn": _help_earn, "Deliveries": _help_deliveries,
                 "Stars": _help_stars, "Features": _help_features, "Requests": _help_requests,
                 "Sale": _help_sale, "Ruins": _help_ruins, "Weather": _help_weather,
                 "Shop": _help_shop}


def help_page(topic, size=HELP_PAGE):
    """The picture of a help page on a strip of grass: building on a lot, earning, deliveries and
    workers, stars, features, requests and letters, selling and buying, ruins, weather, the
    shop."""
    w, h = size
    canvas = Canvas(w, h)
    _page_frame(canvas, w, h)
    ground = h - 40
    canvas.rounded_rect(6, ground, w - 12, 34, 8, (False, False, True, True))
    canvas.fill(Palette.GRASS, preserve=False)
    HELP_DRAWINGS[topic](canvas, w, ground)
    return canvas.image()


def _paste(canvas, image, x, y):
    """Draws a straight-alpha Pillow image onto the canvas."""
    arr = np.asarray(image.convert("RGBA")).astype(np.float64)
    a = arr[..., 3:4] / 255.0
    bgra = np.concatenate([arr[..., 2:3] * a, arr[..., 1:2] * a, arr[..., 0:1] * a,
                           arr[..., 3:4]], axis=2).round().astype(np.uint8)
    h, w = bgra.shape[:2]
    stride = cairo.ImageSurface.format_stride_for_width(cairo.FORMAT_ARGB32, w)
    data = bytearray(stride * h)
    for row in range(h):
        data[row * stride:row * stride + w * 4] = bgra[row].tobytes()
    surface = cairo.ImageSurface.create_for_data(data, cairo.FORMAT_ARGB32, w, h, stride)
    canvas.ctx.set_source_surface(surface, x, y)
    canvas.ctx.paint()


def draw():
    pictures = [
        Picture(OBJ + "GStar.png", star(Palette.GOLD)),
        Picture(OBJ + "SStar.png", star(SILVER)),
        Picture(OBJ + "Clock.png", clock()),
        Picture(OBJ + "Trophy.png", trophy()),
        Picture(OBJ + "Ribbon.png", ribbon(), trim=False),
        Picture(OPTIONS + "Speaker.png", speaker()),
        Picture(OPTIONS + "Note.png", note()),
        Picture(OPTIONS + "Screen.png", screen()),
        Picture(OPTIONS + "Pointer.png", pointer()),
        Picture(PLAYERS + "Player.png", player()),
        Picture(GAME + "Pause.png", pause()),
        Picture(GAME + "Door.png", door()),
        Picture(GAME + "Heart.png", heart()),
        Picture(GAME + "Ribbon.png", ribbon(colour=Palette.PRIMARY["normal"]), trim=False),
    ]
    for page in HELP_PAGES:
        pictures.append(Picture(GAME + "Help%s.png" % page, help_page(page), trim=False))
    return pictures


CATEGORY = Category("shellart", FOLDERS, draw, __file__)
