"""The suite's look: every kind of skin element, drawn from code.

Sizes are in pixels of the final image; callers pass the low-resolution size times k (1 or 2).
Light elements follow the title bar's gradient, dark ones the soft-key bar's, and accents come
from the colour scheme.
"""

import numpy as np

from .draw import (Canvas, blur, circle, contrast, darken, lighten, mix, polygon, polyline,
                   radial, readable, ring, rrect, shadow, shift, text, vgrad)

SCHEMES = [
    ("green", (119, 175, 57)),
    ("blue", (34, 96, 139)),
    ("orange", (142, 94, 31)),
    ("pink", (142, 31, 88)),
    ("purple", (106, 34, 139)),
    ("red", (160, 13, 13)),
]

LIGHT = [(0.0, (237, 245, 248)), (0.33, (212, 218, 220)), (0.34, (182, 186, 188)), (1.0, (150, 152, 152))]
DARK = [(0.0, (96, 96, 98)), (0.48, (62, 62, 64)), (0.5, (40, 40, 42)), (1.0, (22, 22, 24))]
ANSWER_GREEN = (60, 170, 60)
IGNORE_RED = (190, 40, 34)
WHITE = (255, 255, 255)
BLACK = (0, 0, 0)
# Text on a selection must reach WCAG's 4.5:1 against the fill beneath it. The fills aim at TEXT_RATIO
# and the generator refuses less than CHECKED_RATIO, so that the display's 16-bit colours and the glyphs'
# smoothed edges still keep 4.5:1.
TEXT_RATIO = 5.5
CHECKED_RATIO = 5.0


def ones(w, h):
    return np.ones((h, w), np.float32)


def accent_stops(accent):
    return [(0.0, lighten(accent, 0.45)), (0.48, lighten(accent, 0.12)), (0.5, accent), (1.0, darken(accent, 0.3))]


def deep_stops(accent, ratio=TEXT_RATIO):
    """The accent's gradient, each stop deepened as far as white text on it needs."""
    return [(p, readable(c, WHITE, ratio)) for p, c in accent_stops(accent)]


def check_text(canvas, text_colour, y0, y1, what, beneath=((0, 0, 0), (255, 255, 255))):
    """Fails the generator when text of a colour would not reach CHECKED_RATIO on the centre column
    (which the nine-grid stretches across) between two rows, over each of the screens beneath."""
    x = (canvas.w - 1) // 2
    for y in range(y0, y1):
        px = canvas.px[y, x]
        for screen in beneath:
            colour = tuple(int(round((px[i] + screen[i] / 255.0 * (1.0 - px[3])) * 255)) for i in range(3))
            if contrast(colour, text_colour) < CHECKED_RATIO:
                raise ValueError("%s: text %s on %s at row %d reaches %.2f:1 only" %
                                 (what, text_colour, colour, y, contrast(colour, text_colour)))


# ---------------------------------------------------------------- frames, panels, bars

def chrome_skin(k):
    """The full-screen skin: an opaque grey frame with a soft dark inner shadow, transparent centre."""
    s = 20 * k
    c = Canvas(s, s)
    band = 4 * k
    outer = ones(s, s)
    hole = rrect(s, s, band, band, s - band, s - band, 3 * k)
    frame = np.clip(outer - hole, 0, 1)
    c.fill(frame, vgrad(s, s, [(0, (78, 78, 80)), (1, (58, 58, 60))]))
    c.fill(ring(s, s, band - k, band - k, s - band + k, s - band + k, 4 * k, k) * (1 - hole), (110, 110, 112), 0.7)
    # The shade must end before the centre line: the centre pixel fills the whole screen.
    inner = np.clip((blur(frame, 2.2 * k) * 1.5 - 0.04) / 0.96, 0, 1) * hole
    c.fill(inner, (0, 0, 0), 0.85)
    return c


MENU_BODY = (24, 24, 26)


def menu_frame():
    """Popup-menu frame (20 x 20 at every resolution): a translucent rim over the screen beneath and an
    opaque inside, which the nine-grid stretches behind the rows, so that nothing beneath shows through
    their text."""
    s = 20
    c = Canvas(s, s)
    body = rrect(s, s, 0.5, 0.5, s - 0.5, s - 0.5, 6)
    c.fill(body, MENU_BODY, 0.86)
    c.fill(rrect(s, s, 5.5, 5.5, s - 5.5, s - 5.5, 2), MENU_BODY)
    c.fill(ring(s, s, 0.5, 0.5, s - 0.5, s - 0.5, 6, 1.0), (170, 170, 172), 0.9)
    c.fill(ring(s, s, 1.5, 1.5, s - 1.5, s - 1.5, 5, 1.0), (0, 0, 0), 0.5)
    return c


def dark_panel(size, r, opacity=0.72):
    c = Canvas(size, size)
    body = rrect(size, size, 0, 0, size, size, r)
    c.fill(body, vgrad(size, size, [(0, (70, 70, 72)), (0.5, (34, 34, 36)), (1, (20, 20, 22))]), opacity)
    top = np.clip(body - shift(body, 0, 1), 0, 1)
    c.fill(ring(size, size, 0, 0, size, size, r, 1.0), (0, 0, 0), 0.6)
    c.fill(top, (190, 190, 192), 0.55)
    return c


def light_panel(size, r):
    c = Canvas(size, size)
    body = rrect(size, size, 0, 0, size, size, r)
    c.fill(body, vgrad(size, size, LIGHT))
    c.fill(ring(size, size, 0, 0, size, size, r, 1.0), (70, 70, 72), 0.8)
    c.fill(ring(size, size, 1, 1, size - 1, size - 1, r - 1, 1.0), (255, 255, 255), 0.45)
    return c


def glossy(size_w, size_h, r, stops, border=(0, 0, 0), border_opacity=0.8, gloss=0.35):
    c = Canvas(size_w, size_h)
    body = rrect(size_w, size_h, 0, 0, size_w, size_h, r)
    c.fill(body, vgrad(size_w, size_h, stops))
    # The sheen stops above the middle row: a nine-grid stretches that row (and the middle column) over
    # the whole inside, so it must be plain body colour, not the sheen's soft edge.
    sheen = rrect(size_w, size_h, 1.5, 1.5, size_w - 1.5, float((size_h - 1) // 2), max(0, r - 1.5))
    c.fill(sheen * body, vgrad(size_w, size_h, [(0, (255, 255, 255)), (1, (255, 255, 255))]),
           gloss * 0.6)
    c.fill(ring(size_w, size_h, 0, 0, size_w, size_h, r, 1.0), border, border_opacity)
    return c


def button_face(k, kind):
    """Nine-grid button face, 27 x 27 (55 x 55): kinds dark, green, red, pressed."""
    s = 27 if k == 1 else 55
    r = 6 * k
    if kind == "dark":
        return glossy(s, s, r, DARK, border=(140, 140, 142), border_opacity=0.55)
    if kind == "pressed":
        return glossy(s, s, r, [(0, (20, 20, 22)), (0.5, (42, 42, 44)), (1, (78, 78, 80))],
                      border=(170, 170, 172), border_opacity=0.7, gloss=0.0)
    # A focused button (and the selected post-call row) carries white text: the sheen lightens its
    # upper half, so the body under it goes deeper still.
    base = ANSWER_GREEN if kind == "green" else IGNORE_RED
    c = glossy(s, s, r, deep_stops(base, TEXT_RATIO + 1.5), border=darken(base, 0.55), border_opacity=0.9,
               gloss=0.15)
    check_text(c, WHITE, 2 * k, s - 2 * k, "button face " + kind)
    return c


def selection_bar(accent):
    """The list's selection bar (20 x 20 at every resolution). A selected row's text is white and the
    current choice's text is the accent itself, so the body is the accent darkened almost to black, where
    both read, and the selection shows by a bright accent rim outside the text."""
    s = 20
    c = Canvas(s, s)
    body = rrect(s, s, 0, 0, s, s, 5)
    c.fill(body, vgrad(s, s, [(0, darken(accent, 0.86)), (1, darken(accent, 0.93))]))
    c.fill(ring(s, s, 0, 0, s, s, 5, 1.5), lighten(accent, 0.35), 0.95)
    return c


# The lightest of the chrome's background, beneath Peoplebook's lists.
CHROME_LIGHTEST = (106, 106, 106)


def neutral_selection():
    """Peoplebook's translucent selection bar without an accent, under white text. Lightening the
    chrome's grey would take that text below its contrast, so the tint is a dark grey and the light rim
    shows the selection."""
    c = Canvas(20, 20)
    body = rrect(20, 20, 0, 0, 20, 20, 5)
    c.fill(body, vgrad(20, 20, [(0, (66, 67, 71)), (1, (44, 45, 49))]), 0.22)
    c.fill(ring(20, 20, 0, 0, 20, 20, 5, 1.0), (255, 255, 255), 0.45)
    check_text(c, WHITE, 1, 19, "neutral selection", beneath=((0, 0, 0), CHROME_LIGHTEST))
    return c


def row_background(size, r):
    """A dark row behind a label and a value (contact and settings screens)."""
    c = Canvas(size, size)
    body = rrect(size, size, 0, 0, size, size, r)
    c.fill(body, vgrad(size, size, [(0, (58, 58, 60)), (1, (28, 28, 30))]), 0.6)
    c.fill(ring(size, size, 0, 0, size, size, r, 1.0), (0, 0, 0), 0.5)
    top = np.clip(body - shift(body, 0, 1), 0, 1)
    c.fill(top, (160, 160, 162), 0.5)
    return c


def selected_row(size, r, accent):
    """The selected settings row, whose text is white like every other row's: a deep accent body under
    a bright accent rim."""
    c = Canvas(size, size)
    c.fill(rrect(size, size, 0, 0, size, size, r), vgrad(size, size, deep_stops(accent)))
    c.fill(ring(size, size, 0, 0, size, size, r, 1.0), lighten(accent, 0.35), 0.9)
    check_text(c, WHITE, 1, size - 1, "selected row")
    return c


def selected_detail_row(size, r, accent):
    """The selected detail row of a contact: its label stands in the upper half in white, its value in
    the lower half in black. The nine-grid cuts the image by halves and the row is drawn at the image's
    height, so the upper half is a deep accent and the lower half a light accent tint."""
    c = Canvas(size, size)
    middle = (size - 1) // 2
    upper = [(0, readable(lighten(accent, 0.2), WHITE, TEXT_RATIO)), (1, readable(accent, WHITE, TEXT_RATIO))]
    light = mix(accent, (235, 238, 240), 0.62)
    lower = [(0, readable(light, BLACK, TEXT_RATIO)), (1, readable(darken(light, 0.08), BLACK, TEXT_RATIO))]
    body = rrect(size, size, 0, 0, size, size, r)
    top = np.zeros((size, size), np.float32)
    top[:middle + 1] = 1.0  # the centre row too, which taller rows would stretch
    c.fill(body * top, vgrad(size, size, upper, 0, middle))
    c.fill(body * (1 - top), vgrad(size, size, lower, middle + 1, size))
    c.fill(ring(size, size, 0, 0, size, size, r, 1.0), darken(accent, 0.45), 0.9)
    check_text(c, WHITE, 1, middle, "detail row label")
    check_text(c, BLACK, middle + 1, size - 1, "detail row value")
    return c


def header_panel(size, r):
    return dark_panel(size, r, opacity=0.62)


# ---------------------------------------------------------------- pictures and masks

def picture_mask(size, r):
    """White opaque, black transparent (the green channel is read as alpha)."""
    c = Canvas(size, size)
    c.fill(ones(size, size), (0, 0, 0))
    c.fill(rrect(size, size, 0, 0, size, size, r), (255, 255, 255))
    return c


def picture_frame(size, r, k):
    """Drawn over a masked picture: a dark rim, a light inner edge and a soft inner shade."""
    c = Canvas(size, size)
    body = rrect(size, size, 0, 0, size, size, r)
    inner = rrect(size, size, 3 * k, 3 * k, size - 3 * k, size - 3 * k, max(0, r - 3 * k))
    c.fill(np.clip(blur(np.clip(body - inner, 0, 1), 1.2 * k), 0, 1) * body, (0, 0, 0), 0.45)
    c.fill(ring(size, size, 0, 0, size, size, r, 1.0 * k), (20, 20, 22), 0.9)
    c.fill(ring(size, size, k, k, size - k, size - k, r - k, 1.0), (255, 255, 255), 0.5)
    return c


def silhouette(canvas, w, h, colour=(215, 218, 222), opacity=1.0):
    m = circle(w, h, w * 0.5, h * 0.38, min(w, h) * 0.19)
    body = rrect(w, h, w * 0.2, h * 0.62, w * 0.8, h * 1.25, min(w, h) * 0.3)
    sil = np.clip(m + body, 0, 1)
    shadow(canvas, sil, (0, max(1, h // 48)), max(1, h / 60.0), 0.5)
    canvas.fill(sil, vgrad(w, h, [(0, lighten(colour, 0.3)), (1, darken(colour, 0.25))]), opacity)


def default_picture(w, h):
    """An opaque person placeholder; it is copied, not blended."""
    c = Canvas(w, h)
    c.fill(ones(w, h), radial(w, h, w * 0.5, h * 0.3, max(w, h) * 0.9,
                              [(0, (120, 124, 130)), (1, (52, 54, 58))]))
    silhouette(c, w, h)
    return c


def drag_shadow(size, r, k):
    c = Canvas(size, size)
    body = rrect(size, size, 2 * k, 2 * k, size - 2 * k, size - 2 * k, r)
    c.fill(blur(body, 2.0 * k), (0, 0, 0), 0.65)
    return c


def cell_background(size, r, k):
    """An empty favourites cell: a shallow well in the pane."""
    c = Canvas(size, size)
    body = rrect(size, size, 0, 0, size, size, r)
    c.fill(body, vgrad(size, size, [(0, (34, 34, 36)), (1, (46, 46, 48))]))
    inner = rrect(size, size, 0, 2 * k, size, size + 2 * k, r)
    c.fill(np.clip(body - inner, 0, 1), (0, 0, 0), 0.7)
    bottom = np.clip(body - shift(body, 0, -1), 0, 1)
    c.fill(bottom, (90, 90, 92), 0.8)
    return c


def selection_ring(size, r, k, accent):
    c = Canvas(size, size)
    c.fill(ring(size, size, 0, 0, size, size, r, 2.0 * k), lighten(accent, 0.1))
    c.fill(ring(size, size, 2 * k, 2 * k, size - 2 * k, size - 2 * k, r - 2 * k, 1.0 * k),
           lighten(accent, 0.6), 0.7)
    return c


def label_background(size, r):
    """The name label over a dragged tile: light, since its text is drawn in black."""
    return glossy(size, size, r, [(0, (250, 251, 252)), (0.5, (232, 235, 237)), (1, (206, 209, 211))],
                  border=(60, 60, 62), border_opacity=0.8, gloss=0.2)


def knob(w, h, r):
    return glossy(w, h, r, LIGHT, border=(60, 60, 62), border_opacity=0.9, gloss=0.4)


def track(w, h, r, k):
    c = Canvas(w, h)
    body = rrect(w, h, 0, 0, w, h, r)
    c.fill(body, vgrad(w, h, [(0, (30, 30, 32)), (1, (70, 70, 72))]))
    inner = rrect(w, h, 0, 2 * k, w, h + 2 * k, r)
    c.fill(np.clip(body - inner, 0, 1), (0, 0, 0), 0.7)
    c.fill(np.clip(body - shift(body, 0, -1), 0, 1), (200, 200, 202), 0.55)
    return c


# ---------------------------------------------------------------- glyph-like shapes

def triangle(w, h, direction, margin):
    """A filled triangle pointing down/up/right/left inside a w x h box."""
    m = margin
    if direction == "down":
        pts = [(m, h * 0.3), (w - m, h * 0.3), (w / 2.0, h - h * 0.3 + (h * 0.05))]
    elif direction == "up":
        pts = [(m, h * 0.7), (w - m, h * 0.7), (w / 2.0, h * 0.3 - h * 0.05)]
    elif direction == "right":
        pts = [(w * 0.3, m), (w * 0.3, h - m), (w * 0.75, h / 2.0)]
    else:
        pts = [(w * 0.7, m), (w * 0.7, h - m), (w * 0.25, h / 2.0)]
    return polygon(w, h, pts)


def arrow_cell(f, direction, colour, k):
    c = Canvas(f, f)
    tri = triangle(f, f, direction, f * 0.22)
    shadow(c, tri, (0, k), 0.8 * k, 0.7)
    c.fill(tri, vgrad(f, f, [(0.25, lighten(colour, 0.35)), (0.8, darken(colour, 0.15))]))
    return c


def check_cell(f, colour, k):
    c = Canvas(f, f)
    mark = polyline(f, f, [(f * 0.24, f * 0.52), (f * 0.42, f * 0.72), (f * 0.78, f * 0.28)], f * 0.13)
    shadow(c, mark, (0, k), 0.8 * k, 0.7)
    c.fill(mark, vgrad(f, f, [(0.25, lighten(colour, 0.35)), (0.8, colour)]))
    return c


def list_strip(f, k, accent, white_on_thumb=False):
    """Eight square frames: marker, check, down (more), down (end), up (more), up (top), track, thumb.
    The thumb is light for the black text of section headers, or deep where a program draws white text
    on it instead."""
    strip = Canvas(8 * f, f)
    grey = (118, 118, 120)
    cells = [
        arrow_cell(f, "right", accent, k),
        check_cell(f, lighten(accent, 0.15), k),
        arrow_cell(f, "down", lighten(accent, 0.1), k),
        arrow_cell(f, "down", grey, k),
        arrow_cell(f, "up", lighten(accent, 0.1), k),
        arrow_cell(f, "up", grey, k),
    ]
    for i, cell in enumerate(cells):
        strip.over(cell, i * f, 0)
    # The track tile repeats vertically, so it is the same on every row.
    t = Canvas(f, f)
    col = np.zeros((f, f), np.float32)
    x0, x1 = f / 2.0 - 2.5 * k, f / 2.0 + 2.5 * k
    xs = np.arange(f, dtype=np.float32) + 0.5
    col[:, :] = np.clip(np.minimum(xs - x0, x1 - xs) + 0.5, 0, 1)[None, :]
    t.fill(col, (0, 0, 0), 0.45)
    edge = np.clip(np.minimum(np.abs(xs - x0), np.abs(xs - x1)), 0, 1)
    t.fill((1 - edge)[None, :].repeat(f, 0) * (col > 0), (150, 150, 152), 0.35)
    strip.over(t, 6 * f, 0)
    if white_on_thumb:
        # Deeper than the plain fills: the sheen lightens the upper half.
        thumb = glossy(f, f, 4 * k, deep_stops(accent, TEXT_RATIO + 1.0), border=lighten(accent, 0.35),
                       border_opacity=0.9, gloss=0.1)
        check_text(thumb, WHITE, 2 * k, f - 2 * k, "thumb")
    else:
        # The thumb doubles as the background of section headers (black text on it).
        top, bottom = mix(accent, (240, 244, 246), 0.6), mix(accent, (170, 172, 174), 0.5)
        thumb = glossy(f, f, 4 * k,
                       [(0, lighten(top, 0.25)), (0.5, top), (0.51, bottom), (1, darken(bottom, 0.1))],
                       border=darken(accent, 0.45), border_opacity=0.9, gloss=0.2)
    strip.over(thumb, 7 * f, 0)
    return strip


def back_arrow(w, h, k, accent):
    c = Canvas(w, h)
    pts = [(w - 1.0 * k, 1.0 * k), (w - 1.0 * k, h - 1.0 * k), (1.0 * k, h / 2.0)]
    tri = polygon(w, h, pts)
    shadow(c, tri, (0, k), 0.8 * k, 0.7)
    c.fill(tri, vgrad(w, h, [(0, lighten(accent, 0.45)), (1, darken(accent, 0.15))]))
    inner = polygon(w, h, [(w - 2.2 * k, 3.2 * k), (w - 2.2 * k, h - 3.2 * k), (3.4 * k, h / 2.0)])
    c.fill(np.clip(tri - inner, 0, 1), lighten(accent, 0.6), 0.5)
    return c


def chevron(w, h, k, colour, pointing="left"):
    c = Canvas(w, h)
    if pointing == "left":
        pts = [(w * 0.78, h * 0.12), (w * 0.25, h * 0.5), (w * 0.78, h * 0.88)]
    else:
        pts = [(w * 0.22, h * 0.12), (w * 0.75, h * 0.5), (w * 0.22, h * 0.88)]
    m = polyline(w, h, pts, max(2.0, w * 0.22))
    shadow(c, m, (0, k), 0.8 * k, 0.7)
    c.fill(m, vgrad(w, h, [(0, lighten(colour, 0.3)), (1, colour)]))
    return c


def glow(size, accent):
    """A soft accent halo: focus ring, drop-target tint and pressed-cell glow."""
    c = Canvas(size, size)
    r = size / 2.0
    g = radial(size, size, r, r, r, [(0, lighten(accent, 0.7)), (0.55, lighten(accent, 0.2)), (1, accent)])
    xs = (np.arange(size, dtype=np.float32) + 0.5 - r) / r
    d = np.sqrt(xs[None, :] ** 2 + xs[:, None] ** 2)
    a = np.clip(1.0 - d, 0, 1) ** 1.2
    c.fill(a.astype(np.float32), g, 0.95)
    c.fill(ring(size, size, size * 0.18, size * 0.18, size * 0.82, size * 0.82, size * 0.32, max(1.0, size / 40.0)),
           lighten(accent, 0.8), 0.55)
    return c


def plus_mark(size, k):
    c = Canvas(size, size)
    r = size / 2.0
    disc = circle(size, size, r, r, r - 1.0 * k)
    c.fill(disc, (255, 255, 255), 0.12)
    c.fill(np.clip(disc - circle(size, size, r, r, r - 2.0 * k), 0, 1), (255, 255, 255), 0.55)
    bar = 1.6 * k
    arm = size * 0.26
    p = np.clip(rrect(size, size, r - bar, r - arm, r + bar, r + arm, bar) +
                rrect(size, size, r - arm, r - bar, r + arm, r + bar, bar), 0, 1)
    shadow(c, p, (0, k), 0.8 * k, 0.7)
    c.fill(p, (245, 245, 245))
    return c


def orbit_icons(f, k):
    """Direction arrows on the favourites knob: down, up, right, left (dark on the light knob)."""
    strip = Canvas(4 * f, f)
    for i, d in enumerate(["down", "up", "right", "left"]):
        cell = Canvas(f, f)
        tri = triangle(f, f, d, f * 0.2)
        cell.fill(shift(tri, 0, k), (255, 255, 255), 0.7)
        cell.fill(tri, (84, 86, 88))
        strip.over(cell, i * f, 0)
    return strip


def label(w, h, s, size, colour=(255, 255, 255)):
    c = Canvas(w, h)
    m = text(w, h, w / 2.0, h / 2.0, s, size, anchor="mm")
    shadow(c, m, (1, 1), 0.6, 0.8)
    c.fill(m, colour)
    return c


def handset(w, h, cx, cy, size, angle_deg=0.0):
    """Coverage of a telephone receiver centred at (cx, cy), ear and mouth pieces pointing down."""
    import math
    a = math.radians(angle_deg)
    ca, sa = math.cos(a), math.sin(a)

    def rot(x, y):
        return (cx + x * ca - y * sa, cy + x * sa + y * ca)
    s = size
    handle = []
    for i in range(13):
        t = math.radians(205 + i * (130 / 12.0))
        handle.append(rot(0.5 * s * math.cos(t), 0.42 * s + 0.62 * s * math.sin(t)))
    m = polyline(w, h, handle, 0.2 * s)
    for sx in (-1, 1):
        top = rot(sx * 0.42 * s, 0.02 * s)
        bottom = rot(sx * 0.47 * s, 0.2 * s)
        m = np.clip(m + polyline(w, h, [top, bottom], 0.3 * s), 0, 1)
    return m


def _box(c, hw, hh):
    return (c[0] - hw, c[1] - hh, c[0] + hw, c[1] + hh)


def envelope(w, h, x0, y0, x1, y1, k):
    body = rrect(w, h, x0, y0, x1, y1, 1.0 * k)
    flap = polyline(w, h, [(x0 + 0.8 * k, y0 + 0.8 * k), ((x0 + x1) / 2.0, (y0 + y1) / 2.0 + 0.5 * k),
                           (x1 - 0.8 * k, y0 + 0.8 * k)], 0.9 * k)
    return body, flap


def small_arrow(w, h, x0, y0, x1, y1, k):
    """An arrow from (x0, y0) to (x1, y1) with a head at its end."""
    import math
    line = polyline(w, h, [(x0, y0), (x1, y1)], 1.3 * k)
    ang = math.atan2(y1 - y0, x1 - x0)
    hl = 3.2 * k
    left = (x1 - hl * math.cos(ang - 0.6), y1 - hl * math.sin(ang - 0.6))
    right = (x1 - hl * math.cos(ang + 0.6), y1 - hl * math.sin(ang + 0.6))
    head = polygon(w, h, [(x1 + 0.6 * k * math.cos(ang), y1 + 0.6 * k * math.sin(ang)), left, right])
    return np.clip(line + head, 0, 1)
