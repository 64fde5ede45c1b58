"""The bitmap-font strip: glyphs for the characters from the space upward, side by side.

Row 0 holds the marks: an opaque black pixel above every column of a glyph, a transparent pixel
above the one-column gap that separates two glyphs.  Rows 1.. hold the glyphs, white with a soft
shadow, capitals placed so that they sit centred in the bubble that shows them.
"""

import numpy as np
from PIL import Image, ImageDraw

from .draw import Canvas, blur, font, shift

FIRST = 32
LAST = 126


def render(rows):
    """A strip of rows glyph rows plus the mark row; returns (canvas, glyph runs as (x, width))."""
    size = int(round(rows * 0.9))
    f = font(size, bold=True)
    ascent, _ = f.getmetrics()
    cap_top = max(1, rows // 40)
    # Where the baseline lies so that the capital's top sits at cap_top.
    cap_box = f.getbbox("H", anchor="ls")
    baseline = cap_top - cap_box[1]
    pad = max(1, rows // 20)
    cells = []
    for code in range(FIRST, LAST + 1):
        ch = chr(code)
        advance = int(round(f.getlength(ch)))
        box = f.getbbox(ch, anchor="ls")
        left = min(0, box[0])
        width = max(advance, box[2]) - left + pad
        cells.append((ch, width, -left))
    total = sum(w for _, w, _ in cells) + len(cells) - 1
    c = Canvas(total, rows + 1)
    x = 0
    runs = []
    for ch, width, dx in cells:
        img = Image.new("L", (width, rows), 0)
        ImageDraw.Draw(img).text((dx, baseline), ch, font=f, fill=255, anchor="ls")
        m = np.asarray(img, dtype=np.float32) / 255.0
        glyph = Canvas(width, rows)
        k = max(1, rows // 40)
        glyph.fill(blur(shift(m, k, k), 0.8 * k), (0, 0, 0), 0.75)
        glyph.fill(m, (255, 255, 255))
        c.over(glyph, x, 1)
        c.px[0, x:x + width] = (0.0, 0.0, 0.0, 1.0)
        runs.append((x, width))
        x += width + 1
    return c, runs


def read_marks(img):
    """Glyph runs as the platform reads them: top-row pixels that are black and not transparent."""
    a = np.asarray(img.convert("RGBA"))
    top = a[0]
    marked = (top[:, 0] == 0) & (top[:, 1] == 0) & (top[:, 2] == 0) & (top[:, 3] != 0)
    runs, start = [], None
    for i, m in enumerate(marked):
        if m and start is None:
            start = i
        elif not m and start is not None:
            runs.append((start, i - start))
            start = None
    if start is not None:
        runs.append((start, len(marked) - start))
    return runs
