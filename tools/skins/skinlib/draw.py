"""Drawing primitives for the skin generator.

A Canvas holds premultiplied RGBA in float32 (0..1).  Shapes are coverage masks (float32 0..1):
rounded rectangles and circles come from signed distance fields, polygons and text from PIL at a
higher resolution, so every edge is anti-aliased.
"""

import math

import numpy as np
from PIL import Image, ImageDraw, ImageFont

TAHOMA = "/usr/share/wine/fonts/tahoma.ttf"
TAHOMA_BOLD = "/usr/share/wine/fonts/tahomabd.ttf"
DEJAVU_BOLD = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"

SUPERSAMPLE = 8


def rgb(c):
    return np.array(c[:3], dtype=np.float32) / 255.0


def mix(a, b, t):
    """Colour between a and b (0..255 tuples), t = 0 gives a."""
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(3))


def lighten(c, t):
    return mix(c, (255, 255, 255), t)


def darken(c, t):
    return mix(c, (0, 0, 0), t)


def luminance(c):
    """WCAG relative luminance of a 0..255 colour."""
    def linear(v):
        v /= 255.0
        return v / 12.92 if v <= 0.04045 else ((v + 0.055) / 1.055) ** 2.4
    r, g, b = (linear(v) for v in c[:3])
    return 0.2126 * r + 0.7152 * g + 0.0722 * b


def contrast(a, b):
    """WCAG contrast ratio of two colours, 1 to 21."""
    la, lb = luminance(a), luminance(b)
    return (max(la, lb) + 0.05) / (min(la, lb) + 0.05)


def readable(c, text, ratio):
    """c moved toward black under light text, toward white under dark text, just far enough for the
    text to reach ratio:1 on it."""
    towards = (0, 0, 0) if luminance(text) > 0.18 else (255, 255, 255)
    t = 0.0
    while contrast(mix(c, towards, t), text) < ratio and t < 1.0:
        t = min(1.0, t + 0.01)
    return mix(c, towards, t)


class Canvas:
    def __init__(self, w, h):
        self.w = w
        self.h = h
        self.px = np.zeros((h, w, 4), dtype=np.float32)

    def fill(self, mask, colour, opacity=1.0):
        """Paints colour (a tuple or an (h, w, 3) array in 0..1) through mask, source over."""
        a = np.clip(mask * opacity, 0.0, 1.0)[..., None]
        if isinstance(colour, np.ndarray):
            src = colour.astype(np.float32)
        else:
            src = rgb(colour)[None, None, :]
        self.px[..., :3] = src * a + self.px[..., :3] * (1.0 - a)
        self.px[..., 3:] = a + self.px[..., 3:] * (1.0 - a)

    def erase(self, mask):
        """Removes coverage: destination-out."""
        keep = (1.0 - np.clip(mask, 0.0, 1.0))[..., None]
        self.px *= keep

    def clip(self, mask):
        """Keeps only what lies inside mask: destination-in."""
        self.px *= np.clip(mask, 0.0, 1.0)[..., None]

    def over(self, other, x=0, y=0):
        """Composites another canvas onto this one at (x, y)."""
        x0, y0 = max(x, 0), max(y, 0)
        x1, y1 = min(x + other.w, self.w), min(y + other.h, self.h)
        if x1 <= x0 or y1 <= y0:
            return
        src = other.px[y0 - y:y1 - y, x0 - x:x1 - x]
        dst = self.px[y0:y1, x0:x1]
        dst[...] = src + dst * (1.0 - src[..., 3:])

    def opaque_over(self, colour):
        """Flattens onto a solid colour."""
        base = Canvas(self.w, self.h)
        base.fill(np.ones((self.h, self.w), np.float32), colour)
        base.over(self)
        self.px = base.px

    def alpha(self):
        return self.px[..., 3]

    def to_image(self, keep_alpha=True):
        a = self.px[..., 3:]
        with np.errstate(divide="ignore", invalid="ignore"):
            col = np.where(a > 0, self.px[..., :3] / np.maximum(a, 1e-6), 0.0)
        out = np.concatenate([col, a], axis=2)
        data = np.clip(np.rint(out * 255.0), 0, 255).astype(np.uint8)
        if not keep_alpha:
            return Image.fromarray(data[..., :3], "RGB")
        # Fully transparent pixels are stored black, as the platform's loader sees them.
        data[data[..., 3] == 0] = 0
        return Image.fromarray(data, "RGBA")

    @staticmethod
    def from_image(img):
        img = img.convert("RGBA")
        c = Canvas(img.width, img.height)
        a = np.asarray(img, dtype=np.float32) / 255.0
        c.px[..., :3] = a[..., :3] * a[..., 3:]
        c.px[..., 3] = a[..., 3]
        return c

    def rotated(self, quarter_turns_clockwise):
        c = Canvas(self.h if quarter_turns_clockwise % 2 else self.w,
                   self.w if quarter_turns_clockwise % 2 else self.h)
        c.px = np.ascontiguousarray(np.rot90(self.px, -quarter_turns_clockwise, axes=(0, 1)))
        return c

    def mirrored(self):
        c = Canvas(self.w, self.h)
        c.px = np.ascontiguousarray(self.px[:, ::-1])
        return c


def _grid(w, h):
    ys, xs = np.mgrid[0:h, 0:w].astype(np.float32)
    return xs + 0.5, ys + 0.5


def rrect(w, h, x0, y0, x1, y1, r):
    """Coverage of the rounded rectangle with corners (x0, y0)-(x1, y1) in pixel edges."""
    xs, ys = _grid(w, h)
    cx, cy = (x0 + x1) / 2.0, (y0 + y1) / 2.0
    bx, by = (x1 - x0) / 2.0, (y1 - y0) / 2.0
    r = max(0.0, min(r, bx, by))
    qx = np.abs(xs - cx) - (bx - r)
    qy = np.abs(ys - cy) - (by - r)
    outside = np.sqrt(np.maximum(qx, 0) ** 2 + np.maximum(qy, 0) ** 2)
    inside = np.minimum(np.maximum(qx, qy), 0)
    d = outside + inside - r
    return np.clip(0.5 - d, 0.0, 1.0).astype(np.float32)


def ring(w, h, x0, y0, x1, y1, r, width):
    outer = rrect(w, h, x0, y0, x1, y1, r)
    inner = rrect(w, h, x0 + width, y0 + width, x1 - width, y1 - width, max(0.0, r - width))
    return np.clip(outer - inner, 0.0, 1.0)


def circle(w, h, cx, cy, radius):
    xs, ys = _grid(w, h)
    d = np.sqrt((xs - cx) ** 2 + (ys - cy) ** 2) - radius
    return np.clip(0.5 - d, 0.0, 1.0).astype(np.float32)


def rect(w, h, x0, y0, x1, y1):
    return rrect(w, h, x0, y0, x1, y1, 0)


def _downsample(img, w, h):
    a = np.asarray(img, dtype=np.float32) / 255.0
    s = SUPERSAMPLE
    return a.reshape(h, s, w, s).mean(axis=(1, 3)).astype(np.float32)


def polygon(w, h, points):
    s = SUPERSAMPLE
    img = Image.new("L", (w * s, h * s), 0)
    ImageDraw.Draw(img).polygon([(x * s, y * s) for x, y in points], fill=255)
    return _downsample(img, w, h)


def polyline(w, h, points, width):
    s = SUPERSAMPLE
    img = Image.new("L", (w * s, h * s), 0)
    d = ImageDraw.Draw(img)
    pts = [(x * s, y * s) for x, y in points]
    d.line(pts, fill=255, width=max(1, int(round(width * s))), joint="curve")
    rad = width * s / 2.0
    for x, y in (pts[0], pts[-1]):
        d.ellipse((x - rad, y - rad, x + rad, y + rad), fill=255)
    return _downsample(img, w, h)


def arc(w, h, cx, cy, radius, start_deg, end_deg, width):
    s = SUPERSAMPLE
    img = Image.new("L", (w * s, h * s), 0)
    box = ((cx - radius) * s, (cy - radius) * s, (cx + radius) * s, (cy + radius) * s)
    ImageDraw.Draw(img).arc(box, start_deg, end_deg, fill=255, width=max(1, int(round(width * s))))
    return _downsample(img, w, h)


def font(size, bold=True):
    try:
        return ImageFont.truetype(TAHOMA_BOLD if bold else TAHOMA, size)
    except OSError:
        return ImageFont.truetype(DEJAVU_BOLD, size)


def text(w, h, x, y, s, size, bold=True, anchor="la"):
    """Coverage of text drawn with its anchor at (x, y); text is hinted at the final size."""
    img = Image.new("L", (w, h), 0)
    ImageDraw.Draw(img).text((x, y), s, font=font(size, bold), fill=255, anchor=anchor)
    return np.asarray(img, dtype=np.float32) / 255.0


def blur(mask, radius):
    """Gaussian blur of a mask; radius is the standard deviation in pixels."""
    if radius <= 0:
        return mask
    k = int(math.ceil(radius * 3))
    xs = np.arange(-k, k + 1, dtype=np.float32)
    g = np.exp(-(xs ** 2) / (2 * radius * radius))
    g /= g.sum()
    p = np.pad(mask, ((k, k), (k, k)), mode="constant")
    p = np.apply_along_axis(lambda r: np.convolve(r, g, mode="valid"), 1, p)
    p = np.apply_along_axis(lambda c: np.convolve(c, g, mode="valid"), 0, p)
    return p.astype(np.float32)


def shift(mask, dx, dy):
    out = np.zeros_like(mask)
    h, w = mask.shape
    xs0, xs1 = max(0, dx), min(w, w + dx)
    ys0, ys1 = max(0, dy), min(h, h + dy)
    out[ys0:ys1, xs0:xs1] = mask[ys0 - dy:ys1 - dy, xs0 - dx:xs1 - dx]
    return out


def vgrad(w, h, stops, y0=0, y1=None):
    """A vertical gradient as an (h, w, 3) array; stops are (position 0..1, colour) pairs over y0..y1."""
    y1 = h if y1 is None else y1
    ys = (np.arange(h, dtype=np.float32) + 0.5 - y0) / max(1e-6, (y1 - y0))
    ys = np.clip(ys, 0.0, 1.0)
    pos = [p for p, _ in stops]
    cols = np.array([c[:3] for _, c in stops], dtype=np.float32) / 255.0
    out = np.stack([np.interp(ys, pos, cols[:, i]) for i in range(3)], axis=1)
    return np.broadcast_to(out[:, None, :], (h, w, 3)).copy()


def hgrad(w, h, stops, x0=0, x1=None):
    g = vgrad(h, w, stops, x0, x1)
    return np.ascontiguousarray(np.transpose(g, (1, 0, 2)))


def radial(w, h, cx, cy, radius, stops):
    xs, ys = _grid(w, h)
    t = np.clip(np.sqrt((xs - cx) ** 2 + (ys - cy) ** 2) / radius, 0.0, 1.0)
    pos = [p for p, _ in stops]
    cols = np.array([c[:3] for _, c in stops], dtype=np.float32) / 255.0
    return np.stack([np.interp(t, pos, cols[:, i]) for i in range(3)], axis=2).astype(np.float32)


def shadow(canvas, mask, offset=(0, 1), radius=1.0, opacity=0.6, colour=(0, 0, 0)):
    canvas.fill(blur(shift(mask, offset[0], offset[1]), radius), colour, opacity)
