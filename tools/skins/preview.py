#!/usr/bin/python3
"""Rough mock-ups of a few screens built from the generated images, for judging the look while
working on the generator (writes PNG files into the directory given, default /tmp).  The programs
draw the real screens; this only approximates their layout."""

import os
import sys

from PIL import Image, ImageDraw, ImageFont

sys.dont_write_bytecode = True
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from skinlib.sheet import nine_grid  # noqa: E402

RES = os.path.normpath(os.path.join(HERE, "..", "..", "resources"))
TAHOMA_BOLD = "/usr/share/wine/fonts/tahomabd.ttf"


def img(program, rid):
    skins = os.path.join(RES, program, "skins")
    for name in os.listdir(skins):
        if name.startswith("%d-" % rid):
            return Image.open(os.path.join(skins, name)).convert("RGBA")
    raise KeyError(rid)


def vgrad(draw, box, c0, c1):
    x0, y0, x1, y1 = box
    for y in range(y0, y1):
        t = (y - y0) / max(1, (y1 - y0 - 1))
        draw.line((x0, y, x1 - 1, y), fill=tuple(int(c0[i] + (c1[i] - c0[i]) * t) for i in range(3)))


def chrome(program, skin_id, w=240, h=320, icon=32, title=True):
    screen = Image.new("RGBA", (w, h), (0, 0, 0, 255))
    d = ImageDraw.Draw(screen)
    vgrad(d, (0, 0, w * 7 // 10, h), (102, 102, 102), (0, 0, 0))
    vgrad(d, (w * 7 // 10, 0, w, h), (106, 106, 106), (12, 12, 12))
    skin = nine_grid(img(program, skin_id), w, h)
    off = icon // 2 if title else 0
    screen.alpha_composite(skin.crop((0, 0, w, h - off)), (0, off))
    if title:
        t = icon // 2
        vgrad(d, (0, 0, w, t // 3), (237, 245, 248), (212, 218, 220))
        vgrad(d, (0, t // 3, w, t), (182, 186, 188), (150, 152, 152))
    b = icon * 3 // 4
    vgrad(d, (0, h - b, w, h - b + icon * 3 // 12), (152, 152, 152), (120, 120, 120))
    vgrad(d, (0, h - b + icon * 3 // 12, w, h), (100, 100, 100), (43, 43, 43))
    d.line((w // 2 - 1, h - b + 3, w // 2 - 1, h - 3), fill=(65, 65, 65))
    d.line((w // 2, h - b + 3, w // 2, h - 3), fill=(150, 152, 151))
    return screen


def text(screen, box, s, size=14, fill=(255, 255, 255), shadow=True, anchor="mm"):
    d = ImageDraw.Draw(screen)
    f = ImageFont.truetype(TAHOMA_BOLD, size)
    x = (box[0] + box[2]) // 2 if anchor[0] == "m" else box[0] + 4
    y = (box[1] + box[3]) // 2
    if shadow:
        d.text((x + 1, y + 1), s, font=f, fill=(0, 0, 0), anchor=anchor)
    d.text((x, y), s, font=f, fill=fill, anchor=anchor)


def settings_list(out):
    s = chrome("ringrules", 137)
    text(s, (5, 0, 240, 16), "General Options", 14, (51, 51, 51), False, "lm")
    rows = ["Incoming screen", "Cheek guard", "Post-call screen", "Ring tones", "Radio"]
    for i, r in enumerate(rows):
        y = 30 + i * 36
        bg = nine_grid(img("ringrules", 149 if i == 1 else 142), 230, 34)
        s.alpha_composite(bg, (5, y))
        text(s, (5, y, 235, y + 17), r, 13, anchor="lm")
        text(s, (5, y + 17, 235, y + 34), "On", 12, (0, 0, 0) if i == 1 else (167, 167, 167), False, "lm")
        strip = img("ringrules", 144)
        s.alpha_composite(strip.crop((46 if i == 1 else 69, 0, 69 if i == 1 else 92, 23)), (208, y + 6))
    back = img("ringrules", 147)
    s.alpha_composite(back, (30 - back.width, 296 + (24 - back.height) // 2))
    text(s, (0, 296, 120, 320), "Back", 14)
    text(s, (120, 296, 240, 320), "Menu", 14)
    menu = nine_grid(img("ringrules", 141), 150, 120)
    s.alpha_composite(menu, (80, 140))
    sel = nine_grid(img("ringrules", 146), 134, 24)
    s.alpha_composite(sel, (88, 172))
    hdr = nine_grid(img("ringrules", 144).crop((161, 0, 184, 23)), 134, 24)
    s.alpha_composite(hdr, (88, 148))
    text(s, (96, 148, 222, 172), "Ring tone", 13, (0, 0, 0), False, "lm")
    for i, r in enumerate(["Normal", "Silent", "Vibrate"]):
        text(s, (112, 172 + i * 24, 222, 196 + i * 24), r, 13, anchor="lm")
    s.alpha_composite(strip.crop((0, 0, 23, 23)), (88, 172))
    s.save(os.path.join(out, "preview-settings.png"))


def cheek_guard(out):
    s = chrome("callwarden", 131, title=False)
    d = ImageDraw.Draw(s)
    d.rectangle((0, 0, 239, 13), fill=(129, 129, 129))
    d.rectangle((0, 0, 239, 12), fill=(0, 0, 0))
    caps = img("callwarden", 165)
    s.alpha_composite(caps.crop((0, 0, 12, 12)), (0, 0))
    s.alpha_composite(caps.crop((12, 0, 24, 12)), (228, 0))
    lvl = img("callwarden", 163)
    s.alpha_composite(lvl.crop((20, 0, 40, 11)).transpose(Image.FLIP_LEFT_RIGHT), (13, 1))
    s.alpha_composite(lvl.crop((40, 0, 60, 11)), (207, 1))
    text(s, (0, 0, 240, 13), "Operator", 10, shadow=False)
    pic = img("callwarden", 145).resize((96, 96))
    mask = nine_grid(img("callwarden", 149), 96, 96).split()[1]
    pic.putalpha(mask)
    pic.alpha_composite(nine_grid(img("callwarden", 147), 96, 96))
    s.alpha_composite(pic, (8, 17))
    text(s, (112, 17, 232, 33), "Incoming call...", 16, anchor="lm")
    panel = nine_grid(img("callwarden", 136), 120, 56)
    s.alpha_composite(panel, (112, 57))
    text(s, (112, 57, 232, 85), "Jane Doe", 13)
    text(s, (112, 85, 232, 113), "(425) 555-0100", 13)
    globe = img("callwarden", 144).crop((1100, 0, 1200, 100)).resize((96, 96))
    s.alpha_composite(globe, (124, 121))
    loc = nine_grid(img("callwarden", 138), 120, 32)
    s.alpha_composite(loc, (112, 225))
    text(s, (112, 225, 232, 241), "Seattle, WA", 12, (0, 0, 0), False)
    text(s, (112, 241, 232, 257), "10:42am", 12, (0, 0, 0), False)
    for i, (cap, rid, icon) in enumerate((("ANSWER", 152, 1), ("IGNORE", 151, 2))):
        x0 = 8 if i == 0 else 128
        b = nine_grid(img("callwarden", rid), 104, 32)
        s.alpha_composite(b, (x0, 280))
        text(s, (x0 + 4, 280, x0 + 72, 312), cap, 12)
        ic = img("callwarden", 140).crop((icon * 24, 0, icon * 24 + 24, 24))
        s.alpha_composite(ic, (x0 + 72, 284))
    s.save(os.path.join(out, "preview-incoming.png"))


def favourites(out):
    s = Image.new("RGBA", (240, 320), (52, 52, 52, 255))
    d = ImageDraw.Draw(s)
    vgrad(d, (0, 0, 240, 22), (237, 245, 248), (193, 197, 199))
    vgrad(d, (0, 22, 240, 38), (181, 183, 185), (144, 144, 144))
    track = nine_grid(img("peoplebook", 153), 232, 31)
    s.alpha_composite(track, (4, 3))
    knob = nine_grid(img("peoplebook", 150), 90, 28)
    s.alpha_composite(knob, (6, 5))
    text(s, (18, 5, 96, 33), "Personal", 12, (90, 90, 90), False, "lm")
    arrows = img("peoplebook", 138)
    s.alpha_composite(arrows.crop((32, 0, 48, 16)), (78, 11))
    cell_bg = nine_grid(img("peoplebook", 149), 55, 55)
    mask = nine_grid(img("peoplebook", 142), 55, 55).split()[1]
    frame = nine_grid(img("peoplebook", 143), 55, 55)
    for r in range(4):
        for c in range(4):
            x, y = c * 59 + 4, 38 + r * 59 + 4
            s.alpha_composite(cell_bg, (x, y))
            if (r + c) % 3 == 0:
                tile = img("peoplebook", 145)
                tile.putalpha(mask)
                s.alpha_composite(tile, (x, y))
                s.alpha_composite(frame, (x, y))
            else:
                mark = img("peoplebook", 141)
                if r == 1 and c == 1:
                    glow = img("peoplebook", 136)
                    s.alpha_composite(glow, (x + 27 - 20, y + 27 - 20))
                s.alpha_composite(mark, (x + 27 - 12 + 2, y + 27 - 12 + 2))
    ring = nine_grid(img("peoplebook", 146), 55, 55)
    s.alpha_composite(ring, (63, 101))
    # Tab bar, portrait.
    vgrad(d, (0, 280, 240, 292), (152, 152, 152), (120, 120, 120))
    vgrad(d, (0, 292, 240, 318), (100, 100, 100), (43, 43, 43))
    d.rectangle((0, 318, 239, 319), fill=(0, 0, 0))
    tab = img("peoplebook", 130)
    piece = img("peoplebook", 255)
    tab.alpha_composite(piece, (tab.width - piece.width, 0))
    s.alpha_composite(tab, (0 * 60 - 8, 280 - 11))
    icons = img("peoplebook", 134)
    for i, lab in enumerate(["Favorites", "Contacts", "History", "Exit"]):
        s.alpha_composite(icons.crop((i * 24, 0, i * 24 + 24, 24)), (i * 60 + 18, 283))
        text(s, (i * 60, 306, i * 60 + 60, 318), lab, 9, shadow=False)
    s.save(os.path.join(out, "preview-favourites.png"))


def zonefinder(out):
    s = chrome("zonefinder", 106, title=False)
    strip = img("zonefinder", 144)
    hdr = nine_grid(strip.crop((161, 0, 184, 23)), 228, 24)
    s.alpha_composite(hdr, (6, 6))
    text(s, (12, 6, 234, 30), "Search", 14, anchor="lm")
    globe = img("zonefinder", 131).crop((0, 0, 100, 100))
    panel = nine_grid(img("zonefinder", 135), 228, 57)
    s.alpha_composite(panel, (6, 36))
    s.alpha_composite(globe, (134, 6))
    for i, cap in enumerate(["Clear", "Locate"]):
        b = nine_grid(img("zonefinder", 132 if i == 0 else 110), 60, 24)
        s.alpha_composite(b, (10 + i * 64, 65))
        text(s, (10 + i * 64, 65, 70 + i * 64, 89), cap, 13, shadow=False)
    d = ImageDraw.Draw(s)
    d.rectangle((6, 97, 233, 120), fill=(107, 105, 108), outline=(52, 52, 52))
    text(s, (10, 97, 200, 120), "Search By:", 13, anchor="lm")
    s.alpha_composite(strip.crop((46, 0, 69, 23)), (210, 97))
    for k in range(10):
        x = (k % 5) * 48
        y = 150 + (k // 5) * 44
        b = nine_grid(img("zonefinder", 132), 48, 40)
        s.alpha_composite(b, (x, y))
        text(s, (x, y, x + 48, y + 40), str(k), 22)
    s.save(os.path.join(out, "preview-zonefinder.png"))


if __name__ == "__main__":
    target = sys.argv[1] if len(sys.argv) > 1 else "/tmp"
    settings_list(target)
    cheek_guard(target)
    favourites(target)
    zonefinder(target)
    for name in ("settings", "incoming", "favourites", "zonefinder"):
        print(os.path.join(target, "preview-%s.png" % name))
