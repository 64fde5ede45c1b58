"""Small pictograms: tab icons, history icons, call buttons, status-bar icons."""

import math

import numpy as np

from . import elements as el
from .draw import Canvas, arc, circle, darken, lighten, polygon, polyline, ring, rrect, shadow, vgrad

WHITE = (238, 240, 242)


def _paint(cell, mask, colour, k, shade=True):
    f = cell.w
    if shade:
        shadow(cell, mask, (0, k), 0.8 * k, 0.75)
    cell.fill(mask, vgrad(f, cell.h, [(0, lighten(colour, 0.35)), (1, darken(colour, 0.12))]))


def star(f):
    pts = []
    cx, cy = f / 2.0, f * 0.53
    for i in range(10):
        r = f * 0.46 if i % 2 == 0 else f * 0.19
        a = -math.pi / 2 + i * math.pi / 5
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return polygon(f, f, pts)


def person(f):
    head = circle(f, f, f * 0.5, f * 0.32, f * 0.19)
    body = rrect(f, f, f * 0.16, f * 0.56, f * 0.84, f * 1.12, f * 0.3)
    cut = rrect(f, f, 0, f * 0.92, f, f * 2, 0)
    return np.clip(head + body * (1 - cut), 0, 1)


def clock(f, k):
    r = f * 0.42
    face = np.clip(ring(f, f, f / 2 - r, f / 2 - r, f / 2 + r, f / 2 + r, r, 0.11 * f), 0, 1)
    hands = polyline(f, f, [(f * 0.5, f * 0.24), (f * 0.5, f * 0.5), (f * 0.7, f * 0.6)], 0.1 * f)
    return np.clip(face + hands, 0, 1)


def power(f):
    r = f * 0.36
    a = arc(f, f, f / 2, f * 0.54, r, -55, 235, 0.12 * f)
    bar = rrect(f, f, f * 0.44, f * 0.08, f * 0.56, f * 0.5, f * 0.06)
    return np.clip(a + bar, 0, 1)


def tab_icons(f, k):
    """Favorites, Contacts, History, Exit."""
    strip = Canvas(4 * f, f)
    for i, m in enumerate([star(f), person(f), clock(f, k), power(f)]):
        cell = Canvas(f, f)
        _paint(cell, m, WHITE, k)
        strip.over(cell, i * f, 0)
    return strip


def history_icons(f, k):
    """Received SMS, sent SMS, incoming call, outgoing call, missed call."""
    strip = Canvas(5 * f, f)
    green, blue, red = (90, 200, 80), (90, 160, 235), (235, 70, 60)
    for i in range(5):
        cell = Canvas(f, f)
        if i < 2:
            body, flap = el.envelope(f, f, f * 0.06, f * 0.24, f * 0.8, f * 0.8, k)
            shadow(cell, body, (0, k), 0.6 * k, 0.7)
            cell.fill(body, vgrad(f, f, [(0, (250, 250, 250)), (1, (196, 198, 202))]))
            cell.fill(flap, (110, 112, 118))
        else:
            h = el.handset(f, f, f * 0.42, f * 0.64, f * 0.78, 0)
            _paint(cell, h, WHITE, k)
        if i in (0, 2):
            arr = el.small_arrow(f, f, f * 0.96, f * 0.06, f * 0.66, f * 0.36, k / 1.3)
            colour = green
        elif i in (1, 3):
            arr = el.small_arrow(f, f, f * 0.64, f * 0.38, f * 0.96, f * 0.06, k / 1.3)
            colour = blue
        else:
            arr = np.clip(polyline(f, f, [(f * 0.62, f * 0.06), (f * 0.94, f * 0.38)], 1.3 * k) +
                          polyline(f, f, [(f * 0.94, f * 0.06), (f * 0.62, f * 0.38)], 1.3 * k), 0, 1)
            colour = red
        shadow(cell, arr, (0, 0), 0.7 * k, 0.9)
        cell.fill(arr, colour)
        strip.over(cell, i * f, 0)
    return strip


def call_button_icons(f, k):
    """Answer, answer focused, ignore, ignore focused."""
    strip = Canvas(4 * f, f)
    for i in range(4):
        cell = Canvas(f, f)
        answer = i < 2
        focused = i % 2 == 1
        colour = (120, 230, 110) if answer else (250, 110, 100)
        disc = circle(f, f, f / 2, f / 2, f * 0.47)
        cell.fill(disc, vgrad(f, f, [(0, lighten(colour, 0.2 if focused else 0)),
                                     (1, darken(colour, 0.35 if focused else 0.5))]))
        cell.fill(ring(f, f, f * 0.03, f * 0.03, f * 0.97, f * 0.97, f * 0.47, 1.0 * k),
                  (255, 255, 255) if focused else (0, 0, 0), 0.8 if focused else 0.5)
        if answer:
            h = el.handset(f, f, f * 0.5, f * 0.52, f * 0.6, -35)
        else:
            h = el.handset(f, f, f * 0.5, f * 0.5, f * 0.64, 0)
        shadow(cell, h, (0, k), 0.6 * k, 0.6)
        cell.fill(h, (255, 255, 255))
        strip.over(cell, i * f, 0)
    return strip


def level_strip(fw, fh, k):
    """Ten frames of nine bars, frame 0 all lit, frame 9 none; the bars rise toward the left, so the
    strip mirrored left to right reads as signal bars rising toward the right."""
    strip = Canvas(10 * fw, fh)
    bars = 9
    pitch = fw / float(bars)
    for frame in range(10):
        lit = 9 - frame
        cell = Canvas(fw, fh)
        for b in range(bars):
            # Bar b counted from the right edge; the tallest bar is at the left.
            x1 = fw - b * pitch - 0.2 * k
            x0 = x1 - pitch * 0.62
            top = fh - 1 - (fh - 2) * (b + 1) / bars
            m = rrect(fw, fh, x0, top, x1, fh - 0.5 * k, 0)
            on = b < lit
            cell.fill(m, (236, 238, 240) if on else (74, 74, 76))
        strip.over(cell, frame * fw, 0)
    return strip


def status_icons(f, k):
    """Antenna, battery."""
    strip = Canvas(2 * f, f)
    ant = Canvas(f, f)
    mast = rrect(f, f, f * 0.45, f * 0.3, f * 0.57, f * 0.95, 0)
    cup = polygon(f, f, [(f * 0.12, f * 0.08), (f * 0.9, f * 0.08), (f * 0.51, f * 0.46)])
    ant.fill(np.clip(mast + cup, 0, 1), (230, 232, 234))
    strip.over(ant, 0, 0)
    bat = Canvas(f, f)
    body = ring(f, f, f * 0.05, f * 0.28, f * 0.86, f * 0.76, 1.0 * k, 1.0 * k)
    tip = rrect(f, f, f * 0.86, f * 0.42, f * 0.97, f * 0.62, 0)
    fill = rrect(f, f, f * 0.05 + 2 * k, f * 0.28 + 2 * k, f * 0.86 - 2 * k, f * 0.76 - 2 * k, 0)
    bat.fill(np.clip(body + tip, 0, 1), (230, 232, 234))
    bat.fill(fill, (120, 200, 90))
    strip.over(bat, f, 0)
    return strip
