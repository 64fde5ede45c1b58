"""Contact sheets: every image of a program at both resolutions with its id, for review.

Images are shown over a checkerboard; nine-grids also as the program renders them at a larger size
(cut by halves), strips with many frames wrapped into rows.
"""

import numpy as np
from PIL import Image, ImageDraw, ImageFont

from .draw import DEJAVU_BOLD

WIDTH = 1600
PAD = 10
LABEL_H = 14


def _font():
    return ImageFont.truetype(DEJAVU_BOLD, 11)


def checker(w, h, cell=6):
    ys, xs = np.mgrid[0:h, 0:w]
    light = ((xs // cell + ys // cell) % 2 == 0)
    a = np.where(light[..., None], 150, 110).astype(np.uint8)
    return Image.fromarray(np.repeat(a, 3, axis=2), "RGB").convert("RGBA")


def nine_grid(img, w, h):
    """Renders img at w x h the way the programs cut nine-grids: by halves, one-pixel edges."""
    a = np.asarray(img.convert("RGBA"))
    H, W = a.shape[:2]
    d, f = (W - 1) // 2, (H - 1) // 2
    out = np.zeros((h, w, 4), np.uint8)
    out[:, :] = a[f, d]
    out[:f, :] = a[:f, d][:, None]
    out[h - f:, :] = a[H - f:, d][:, None]
    out[:, :d] = a[f, :d][None, :]
    out[:, w - d:] = a[f, W - d:][None, :]
    out[:f, :d] = a[:f, :d]
    out[:f, w - d:] = a[:f, W - d:]
    out[h - f:, w - d:] = a[H - f:, W - d:]
    out[h - f:, :d] = a[H - f:, :d]
    return Image.fromarray(out, "RGBA")


def _pieces(entry, img):
    """The pictures that stand for one entry on the sheet."""
    shown = [img]
    if entry.kind == "nine-grid":
        k = 2 if entry.resolution == "hi" else 1
        shown.append(nine_grid(img, 120 * k, max(img.height, 40 * k)))
    if entry.kind in ("strip", "font") and img.width > WIDTH - 2 * PAD:
        shown = []
        if entry.kind == "strip" and entry.frames > 1:
            fw = img.width // entry.frames
            per_row = max(1, (WIDTH - 2 * PAD) // fw)
            for start in range(0, entry.frames, per_row):
                n = min(per_row, entry.frames - start)
                shown.append(img.crop((start * fw, 0, (start + n) * fw, img.height)))
        else:
            step = WIDTH - 2 * PAD
            for x in range(0, img.width, step):
                shown.append(img.crop((x, 0, min(img.width, x + step), img.height)))
    return shown


def render(program, path):
    font = _font()
    tiles = []
    order = sorted(program.entries.values(),
                   key=lambda e: (e.scheme_key is not None, e.scheme_key or 0, e.scheme or 0,
                                  e.resolution != "lo", e.rid))
    for e in order:
        img = e.canvas.to_image(keep_alpha=not e.opaque).convert("RGBA")
        caption = "%d  %dx%d  %s" % (e.rid, img.width, img.height, e.name)
        for i, piece in enumerate(_pieces(e, img)):
            tw = max(piece.width, int(font.getlength(caption)) if i == 0 else 0)
            tile = Image.new("RGBA", (tw, piece.height + LABEL_H), (40, 40, 42, 255))
            bg = checker(piece.width, piece.height)
            bg.alpha_composite(piece)
            tile.paste(bg, (0, LABEL_H))
            if i == 0:
                ImageDraw.Draw(tile).text((0, 0), caption, font=font, fill=(235, 235, 235))
            tiles.append(tile)
    x, y, row_h = PAD, PAD, 0
    placed = []
    for t in tiles:
        if x + t.width > WIDTH - PAD and x > PAD:
            x, y = PAD, y + row_h + PAD
            row_h = 0
        placed.append((t, x, y))
        x += t.width + PAD
        row_h = max(row_h, t.height)
    sheet = Image.new("RGBA", (WIDTH, y + row_h + PAD), (40, 40, 42, 255))
    for t, tx, ty in placed:
        sheet.paste(t, (tx, ty))
    sheet.convert("RGB").save(path, optimize=True)
