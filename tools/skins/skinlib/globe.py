"""The turning globe: 31 frames rendered from Natural Earth land outlines, and the mapping from a
place's longitude and latitude to its globe frame and its position in that frame.

Projection: orthographic, seen from above latitude CENTRE_LAT.  Frame f is centred on longitude
-f * STEP (frame 0 on Greenwich); advancing the frame turns the globe eastward, as the Earth turns.
A position (x, y) in a frame is given in percent of the frame's side: the disc has its centre at
(50, 50) and radius DISC_RADIUS; x grows to the east, y to the south.
"""

import json
import math
import os

import numpy as np
from PIL import Image, ImageDraw

from .draw import Canvas

FRAMES = 31
FRAME_SIZE = 100
STEP = 360.0 / FRAMES
CENTRE_LAT = 15.0
DISC_RADIUS = 45.0

INPUT = os.path.join(os.path.dirname(__file__), "..", "inputs", "world-atlas-2.0.2", "land-110m.json")


def frame_longitude(frame):
    """Central longitude of a frame, in -180..180."""
    lon = -frame * STEP
    return (lon + 180.0) % 360.0 - 180.0


def project(lon, lat, frame):
    """(x, y) in percent of the frame and whether the point faces the viewer."""
    lam = math.radians(lon - frame_longitude(frame))
    phi = math.radians(lat)
    phi0 = math.radians(CENTRE_LAT)
    x = math.cos(phi) * math.sin(lam)
    y = math.cos(phi0) * math.sin(phi) - math.sin(phi0) * math.cos(phi) * math.cos(lam)
    visible = math.sin(phi0) * math.sin(phi) + math.cos(phi0) * math.cos(phi) * math.cos(lam) >= 0
    return 50.0 + DISC_RADIUS * x, 50.0 - DISC_RADIUS * y, visible


def place(lon, lat):
    """The frame that shows a place nearest its centre line and the place's position there."""
    frame = int(round(-lon / STEP)) % FRAMES
    x, y, _ = project(lon, lat, frame)
    return frame, int(round(x)), int(round(y))


def _decode_rings(topo):
    sx, sy = topo["transform"]["scale"]
    tx, ty = topo["transform"]["translate"]
    arcs = []
    for arc in topo["arcs"]:
        x = y = 0
        pts = []
        for dx, dy in arc:
            x += dx
            y += dy
            pts.append((x * sx + tx, y * sy + ty))
        arcs.append(pts)

    def ring(indexes):
        out = []
        for i in indexes:
            pts = arcs[i] if i >= 0 else list(reversed(arcs[~i]))
            out.extend(pts if not out else pts[1:])
        return out

    polys = []
    for geom in topo["objects"]["land"]["geometries"]:
        parts = geom["arcs"] if geom["type"] == "MultiPolygon" else [geom["arcs"]]
        for poly in parts:
            polys.append([ring(r) for r in poly])
    return polys


def _wrapped(ring):
    """A ring made continuous across the antimeridian, drawn at each 360-degree offset that can show."""
    pts = [ring[0]]
    for lon, lat in ring[1:]:
        prev = pts[-1][0]
        while lon - prev > 180.0:
            lon -= 360.0
        while lon - prev < -180.0:
            lon += 360.0
        pts.append((lon, lat))
    winding = pts[-1][0] - pts[0][0]
    if abs(winding) > 180.0:
        # The ring goes round a pole: close it along that pole.
        pole = -90.0 if sum(p[1] for p in pts) < 0 else 90.0
        pts += [(pts[-1][0], pole), (pts[0][0], pole)]
    return [[(lon + off, lat) for lon, lat in pts] for off in (-360.0, 0.0, 360.0)]


def land_raster(width=4096):
    """Land as an equirectangular coverage raster (row 0 at latitude 90)."""
    height = width // 2
    with open(INPUT) as f:
        polys = _decode_rings(json.load(f))
    img = Image.new("L", (width, height), 0)
    d = ImageDraw.Draw(img)

    def xy(p):
        return ((p[0] + 180.0) / 360.0 * width, (90.0 - p[1]) / 180.0 * height)
    for poly in polys:
        for i, r in enumerate(poly):
            for shifted in _wrapped(r):
                d.polygon([xy(p) for p in shifted], fill=255 if i == 0 else 0)
    # The outlines stop short of the South Pole; the ice reaches it.
    south = int((90.0 - 85.0) / 180.0 * height)
    d.rectangle((0, height - south, width, height), fill=255)
    return np.asarray(img, dtype=np.float32) / 255.0


def render_frames(size=FRAME_SIZE, supersample=4):
    """The strip of FRAMES square frames, size x size each, as a Canvas."""
    land = land_raster()
    lh, lw = land.shape
    n = size * supersample
    ys, xs = np.mgrid[0:n, 0:n].astype(np.float64)
    r_px = DISC_RADIUS / 100.0 * n
    u = (xs + 0.5 - n / 2.0) / r_px
    v = (n / 2.0 - (ys + 0.5)) / r_px
    rho = np.sqrt(u * u + v * v)
    inside = rho <= 1.0
    rho_c = np.clip(rho, 1e-9, 1.0)
    c = np.arcsin(rho_c)
    phi0 = math.radians(CENTRE_LAT)
    lat = np.arcsin(np.clip(np.cos(c) * math.sin(phi0) + v * np.sin(c) * math.cos(phi0) / rho_c, -1, 1))
    dlon = np.arctan2(u * np.sin(c), rho_c * np.cos(c) * math.cos(phi0) - v * np.sin(c) * math.sin(phi0))
    # Light from the upper left, in view space.
    zz = np.sqrt(np.clip(1.0 - u * u - v * v, 0, 1))
    light = np.clip(-0.45 * u + 0.5 * v + 0.74 * zz, 0, 1)
    rim = np.clip((rho - 0.82) / 0.18, 0, 1) * inside
    strip = Canvas(size * FRAMES, size)
    lat_px = np.clip((90.0 - np.degrees(lat)) / 180.0 * lh, 0, lh - 1).astype(np.int64)
    for f in range(FRAMES):
        lon = np.degrees(dlon) + frame_longitude(f)
        lon = (lon + 180.0) % 360.0 - 180.0
        lon_px = np.clip((lon + 180.0) / 360.0 * lw, 0, lw - 1).astype(np.int64)
        is_land = land[lat_px, lon_px]
        polar = np.clip((np.abs(np.degrees(lat)) - 62.0) / 10.0, 0, 1)
        ocean = np.stack([0.05 + 0.10 * light, 0.16 + 0.28 * light, 0.38 + 0.45 * light], axis=2)
        greens = np.stack([0.22 + 0.35 * light, 0.40 + 0.38 * light, 0.14 + 0.18 * light], axis=2)
        ice = np.stack([0.70 + 0.28 * light] * 3, axis=2)
        ground = greens * (1 - polar[..., None]) + ice * polar[..., None]
        col = ocean * (1 - is_land[..., None]) + ground * is_land[..., None]
        col = col * (1 - 0.35 * rim[..., None]) + np.array([0.55, 0.75, 1.0]) * 0.35 * rim[..., None]
        # Sphere edge anti-aliased from the analytic radius.
        edge = np.clip((1.0 - rho) * r_px + 0.5, 0, 1)
        alpha = edge.astype(np.float64)
        rgba = np.zeros((n, n, 4), np.float64)
        rgba[..., :3] = col * alpha[..., None]
        rgba[..., 3] = alpha
        # Atmosphere: a thin glow just outside the disc.
        halo = np.clip(1.0 - (rho - 1.0) / 0.06, 0, 1) * (rho > 1.0) * 0.45
        rgba[..., :3] += np.array([0.45, 0.65, 1.0]) * halo[..., None] * (1 - alpha[..., None])
        rgba[..., 3] += halo * (1 - alpha)
        small = rgba.reshape(size, supersample, size, supersample, 4).mean(axis=(1, 3))
        strip.px[:, f * size:(f + 1) * size] = small.astype(np.float32)
    return strip


if __name__ == "__main__":
    import sys
    lon_, lat_ = float(sys.argv[1]), float(sys.argv[2])
    print("frame %d x %d y %d" % place(lon_, lat_))
