"""Callwarden's images: the incoming-call screen with its cheek guard and the post-call window."""

from . import elements as el
from . import icons, shared
from .program import Program

STRIP_ROW = [(244, 245), (251, 252), (258, 259), (265, 266), (272, 273), (279, 280)]


def build(globe_strip):
    p = Program("callwarden", 130, (186, 95))

    shared.chrome(p, 131, 132)
    shared.menu(p, 237)
    shared.list_strip(p, 244, STRIP_ROW)
    p.add(246, "selection-bar", el.selection_bar(el.SCHEMES[0][1]), "nine-grid", "CPostCall",
          "selection bar of the SMS reply menu", "both")

    def odd(k):
        return 21 if k == 1 else 41
    p.add_pair(136, 137, "info-panel", lambda k: el.header_panel(odd(k), 6 * k), "nine-grid",
               "CCheekGuard CPostCall CDlgContactBase", "dark panel behind name and number; contact header")
    p.add_pair(138, 139, "location-panel", lambda k: el.light_panel(odd(k), 6 * k), "nine-grid",
               "CCheekGuard", "light panel behind place and local time (black text)")
    p.add_pair(149, 150, "picture-mask", lambda k: el.picture_mask(odd(k), 8 * k), "mask",
               "CCheekGuard CPostCall CDlgContactBase", "white opaque, black transparent (green channel is alpha)",
               opaque=True)
    p.add_pair(147, 148, "picture-frame", lambda k: el.picture_frame(odd(k), 8 * k, k), "nine-grid",
               "CCheekGuard CPostCall CDlgContactBase", "rim drawn over the caller picture")
    p.add_pair(151, 154, "button", lambda k: el.button_face(k, "dark"), "nine-grid", "CCheekGuard CPostCall",
               "ANSWER and IGNORE without focus; More Info; option row")
    p.add_pair(152, 155, "button-answer", lambda k: el.button_face(k, "green"), "nine-grid",
               "CCheekGuard CPostCall", "ANSWER with focus; selected option row")
    p.add_pair(153, 156, "button-ignore", lambda k: el.button_face(k, "red"), "nine-grid", "CCheekGuard",
               "IGNORE with focus")
    p.add(144, "globe", globe_strip, "strip", "CCheekGuard",
          "31 frames of 100 x 100, the turning globe (scaled by the program)", "both", frames=31)
    p.add_pair(140, 141, "button-icons", lambda k: icons.call_button_icons(24 * k, k), "strip", "CCheekGuard",
               "4 square icons: answer, answer focused, ignore, ignore focused", frames=4)
    p.add_pair(161, 162, "arrow-icons", lambda k: el.orbit_icons(20 * k, k), "strip", "CCheekGuard CPostCall",
               "4 square arrows: down, up, right, left", frames=4)
    p.add_pair(163, 164, "level-strip", lambda k: icons.level_strip(20 * k, 11 * k, k), "frame-row",
               "CCheekGuard CPostCall", "10 frames, 0 full to 9 empty; mirrored for the signal", frames=10)
    p.add_pair(165, 166, "status-icons", lambda k: icons.status_icons(12 * k, k), "strip",
               "CCheekGuard CPostCall", "2 frames: antenna, battery", frames=2)
    p.add_pair(145, 146, "default-picture", lambda k: el.default_picture(96 * k, 96 * k), "image",
               "CCheekGuard CPostCall CDlgContactBase", "caller without a picture", opaque=True)
    p.add_pair(159, 160, "slider-track", lambda k: el.track(*((31, 31) if k == 1 else (63, 63)), 10 * k, k),
               "nine-grid", "CCheekGuard CPostCall", "slider track, 2 small icons high")
    p.add_pair(157, 158, "slider-knob", lambda k: el.knob(*((31, 31) if k == 1 else (63, 63)), 8 * k),
               "nine-grid", "CCheekGuard CPostCall", "slider knob, sized 2h by h")
    return p
