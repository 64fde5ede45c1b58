"""Peoplebook's images."""

import numpy as np

from . import elements as el
from . import fontstrip, icons, shared
from .draw import Canvas, blur, darken, lighten, polygon, rrect, shift, vgrad
from .program import Program

PB = "CContactsWindow"

ROWS = {
    256: [(256, 254), (251, 180), (260, 258), (265, 263), (268, 266), (273, 271)],
    255: [(255, 257), (250, 252), (259, 261), (264, 262), (267, 269), (272, 270)],
    146: [(146, 306), (231, 228), (234, 235), (240, 241), (244, 245), (248, 249)],
    136: [(136, 137), (229, 230), (232, 233), (238, 239), (242, 243), (246, 247)],
    156: [(156, 227), (210, 207), (212, 211), (217, 218), (221, 222), (226, 223)],
    155: [(155, 152), (208, 209), (213, 214), (215, 216), (219, 220), (225, 224)],
    178: [(178, 178), (202, 202), (203, 203), (204, 204), (205, 205), (206, 206)],
    176: [(176, 177), (192, 193), (194, 195), (196, 197), (198, 199), (200, 201)],
}

STRINGS = {
    3: ("Set contact picture", "CFavoritesPane"), 4: ("Take picture of contact", "CFavoritesPane"),
    5: ("Set contact ringtone", "CFavoritesPane"), 109: ("Remove contact", "CFavoritesPane"),
    110: ("Edit contact", "CContactListPane"), 111: ("New contact", "CContactListPane"),
    112: ("Delete contact", "CContactListPane"), 114: ("Lock items", "CFavoritesPane"),
    115: ("Favorites", "CTabBarPane"), 116: ("Contacts", "CTabBarPane"), 117: ("History", "CTabBarPane"),
    118: ("Exit", "CTabBarPane"), 119: ("Personal", "CFavoritesPane"), 120: ("Business", "CFavoritesPane"),
    190: ("Conversation history", "CHistoryPane"), 191: ("Options", "CContactsWindow"),
    193: ("Help", "CContactsWindow"), 194: ("About", "CContactsWindow"),
}


def tab_highlight(along, depth, k):
    """The tab-bar highlight drawn upright (it overhangs upward); landscape turns it."""
    c = Canvas(along, depth)
    r = 7 * k
    body = rrect(along, depth, 0, 0, along, depth + r + 1, r)
    c.fill(body, vgrad(along, depth, [(0, (84, 84, 86)), (0.35, (46, 46, 48)), (0.36, (30, 30, 32)),
                                      (1, (8, 8, 10))]))
    edge = np.clip(body - shift(body, 0, 1) + (body - shift(body, 1, 0)).clip(0) + (body - shift(body, -1, 0)).clip(0), 0, 1)
    c.fill(edge, (200, 200, 202), 0.6)
    return c


def tab_piece(w, h, k, accent, corner_radius):
    """The scheme's corner tag, drawn at the highlight's top-right corner (upright form)."""
    c = Canvas(w, h)
    tri = polygon(w, h, [(0, 0), (w, 0), (w, h)])
    body = rrect(w, h, -corner_radius * 2, 0, w, h + corner_radius * 2, corner_radius)
    m = tri * body
    c.fill(m, vgrad(w, h, [(0, lighten(accent, 0.4)), (1, darken(accent, 0.1))]))
    c.fill(np.clip(m - shift(m, -1, 1), 0, 1), lighten(accent, 0.7), 0.5)
    return c


def bubble(w, h):
    """The A-Z slider's letter bubble, pointing right at the strip."""
    c = Canvas(w, h)
    body_w = w * 0.8
    body = rrect(w, h, 1, 1, body_w, h - 1, 9)
    tip = polygon(w, h, [(body_w - 4, h * 0.3), (w - 1, h * 0.5), (body_w - 4, h * 0.7)])
    m = np.clip(body + tip, 0, 1)
    c.fill(blur(shift(m, 1, 2), 1.5), (0, 0, 0), 0.6)
    c.fill(m, vgrad(w, h, [(0, (76, 76, 80)), (0.5, (36, 36, 40)), (1, (18, 18, 20))]), 0.92)
    c.fill(np.clip(m - shift(m, 0, 1), 0, 1), (210, 210, 214), 0.6)
    return c


def build():
    p = Program("peoplebook", 183, (200, 205))
    for sid, (value, user) in STRINGS.items():
        p.add_string(sid, value, user)

    shared.chrome(p, 160, 161)
    shared.menu(p, 175)
    shared.list_strip(p, 176, ROWS[176])
    shared.selection_bar(p, 178, ROWS[178])
    shared.back_arrow(p, 155, ROWS[155], "CDlgContactBase")
    p.add(162, "row-selection", el.neutral_selection(), "nine-grid", "CHistoryPane CContactListPane",
          "neutral selection bar of the history, contact list and detail rows", "both")

    # Tab bar: portrait 60 x 51 (overhang 11 over a 40-pixel strip), landscape 63 x 60. Along the strip
    # the highlight is exactly one tab of the 240- and 480-pixel strips (a quarter each): wider, it would
    # cover the ends of its neighbours' labels.
    p.add_pair(130, 132, "tab-portrait", lambda k: tab_highlight(60 * k, 51 if k == 1 else 98, k), "image",
               "CTabBarPane", "tab highlight, portrait (overhangs upward)")
    p.add_pair(131, 133, "tab-landscape", lambda k: tab_highlight(60 * k, 63 if k == 1 else 122, k).rotated(1),
               "image", "CTabBarPane", "tab highlight, landscape (overhangs to the right)")
    shared.scheme_row(p, 255, ROWS[255], "tab-piece-portrait",
                      lambda k, a: tab_piece(*((17, 14) if k == 1 else (29, 25)), k, a, 7 * k), "image",
                      "CTabBarPane", "scheme tag at the portrait highlight's top-right corner")
    shared.scheme_row(p, 256, ROWS[256], "tab-piece-landscape",
                      lambda k, a: tab_piece(*((17, 14) if k == 1 else (29, 25)), k, a, 7 * k).rotated(1),
                      "image", "CTabBarPane", "scheme tag at the landscape highlight's bottom-right corner")
    p.add_pair(134, 135, "tab-icons", lambda k: icons.tab_icons(24 * k, k), "strip", "CTabBarPane",
               "4 square icons: favorites, contacts, history, exit", frames=4)
    shared.scheme_row(p, 136, ROWS[136], "highlight", lambda k, a: el.glow(40 * k, a), "image",
                      "CContactsWindow CTabBarPane CFavoritesPane", "focus ring, drop target and pressed-cell glow")
    p.add_pair(311, 312, "history-icons", lambda k: icons.history_icons(16 * k, k), "strip",
               "CContactsWindow CHistoryEntry",
               "5 square icons: received SMS, sent SMS, incoming, outgoing, missed call", frames=5)

    # Favourites.
    def odd(k):
        return 21 if k == 1 else 41
    p.add_pair(149, 300, "cell-background", lambda k: el.cell_background(odd(k), 6 * k, k), "nine-grid",
               "CFavoritesPane", "empty cell well")
    p.add_pair(142, 308, "picture-mask", lambda k: el.picture_mask(odd(k), 6 * k), "mask",
               "CFavoritesPane CDlgContactBase", "white opaque, black transparent; rounded cell and picture shape",
               opaque=True)
    shared.scheme_row(p, 146, ROWS[146], "selection-ring",
                      lambda k, a: el.selection_ring(15 if k == 1 else 32, 6 * k, k, a), "nine-grid",
                      "CFavoritesPane", "selected cell and dragged tile ring")
    p.add_pair(143, 144, "picture-frame", lambda k: el.picture_frame(odd(k), 6 * k, k), "nine-grid",
               "CFavoritesPane CDlgContactBase", "rim drawn over tiles and pictures")
    p.add_pair(147, 310, "drag-shadow", lambda k: el.drag_shadow(odd(k), 6 * k, k), "nine-grid",
               "CFavoritesPane", "soft shadow under a dragged tile")
    p.add_pair(148, 305, "label-background", lambda k: el.label_background(odd(k), 5 * k), "nine-grid",
               "CFavoritesPane", "name label of a dragged tile")
    p.add_pair(150, 301, "knob-portrait", lambda k: el.knob(*((27, 27) if k == 1 else (55, 55)), 9 * k),
               "nine-grid", "CFavoritesPane", "page slider knob, 28 (56) high")
    p.add_pair(151, 302, "knob-landscape",
               lambda k: el.knob(*((27, 27) if k == 1 else (55, 55)), 9 * k).rotated(1), "nine-grid",
               "CFavoritesPane", "page slider knob, 28 (56) wide")
    p.add_pair(153, 303, "track-portrait", lambda k: el.track(*((31, 31) if k == 1 else (61, 61)), 10 * k, k),
               "nine-grid", "CFavoritesPane", "page slider track, 31 (62) high")
    p.add_pair(154, 304, "track-landscape",
               lambda k: el.track(*((31, 31) if k == 1 else (61, 61)), 10 * k, k).rotated(1), "nine-grid",
               "CFavoritesPane", "page slider track, 31 (62) wide")
    p.add_pair(141, 307, "add-mark", lambda k: el.plus_mark(24 * k, k), "image", "CFavoritesPane",
               "mark centred in an empty cell")
    p.add_pair(138, 139, "slider-arrows", lambda k: el.orbit_icons(16 * k, k), "strip", "CFavoritesPane",
               "4 square arrows on the knob: down, up, right, left", frames=4)
    p.add_pair(145, 309, "tile-default-picture", lambda k: el.default_picture(55 * k, 55 * k), "image",
               "CFavoritesPane", "picture of a tile without one (copied, not blended)", opaque=True)

    # Contact screens.
    p.add_pair(275, 276, "header-background", lambda k: el.header_panel(odd(k), 6 * k), "nine-grid",
               "CDlgContactBase", "header behind picture and name")
    p.add_pair(158, 159, "default-picture", lambda k: el.default_picture(96 * k, 96 * k), "image",
               "CDlgContactBase CDlgContactDetails", "picture of a contact without one", opaque=True)
    p.add_pair(157, 274, "row-background", lambda k: el.row_background(49 if k == 1 else 97, 6 * k), "nine-grid",
               "CDlgContactDetails", "background of a detail row")
    shared.scheme_row(p, 156, ROWS[156], "selected-row",
                      lambda k, a: el.selected_detail_row(49 if k == 1 else 97, 6 * k, a), "nine-grid",
                      "CDlgContactDetails", "background of the selected detail row")

    # Contact list.
    p.add(170, "letter-bubble", bubble(64, 48), "image", "CContactListPane",
          "A-Z slider bubble (doubled by the program on hi-res displays)", "both")
    for rid, rows, res in ((173, 40, "lo"), (174, 80, "hi")):
        strip, runs = fontstrip.render(rows)
        p.add(rid, "letter-font-" + res, strip, "font", "CVekBitmapFont CContactListPane",
              "bitmap font, %d glyphs from the space upward, mark row on top" % len(runs), res,
              frames=len(runs))
    return p
