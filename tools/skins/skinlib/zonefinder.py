"""Zonefinder's images."""

from . import elements as el
from . import shared
from .program import Program


def build(globe_strip):
    p = Program("zonefinder", 130, (186, 95))
    rows = shared.RINGRULES_ROWS

    shared.chrome(p, 106, 107)
    shared.menu(p, 137)
    # The thumb frame is the title bar's background here, under white text; no list has headers.
    shared.list_strip(p, 144, rows[144], white_on_thumb=True)
    shared.selection_bar(p, 146, rows[146])
    p.add_pair(135, 136, "panel", lambda k: el.dark_panel(21 if k == 1 else 41, 6 * k), "nine-grid",
               "CDlgZonefinder", "entry panel and result panel")
    p.add_pair(132, 133, "button", lambda k: el.button_face(k, "dark"), "nine-grid", "CDlgZonefinder",
               "Clear, Locate and the digit keys")
    p.add_pair(110, 111, "button-pressed", lambda k: el.button_face(k, "pressed"), "nine-grid",
               "CDlgZonefinder", "the same while pressed")
    p.add(131, "globe", globe_strip, "strip", "CDlgZonefinder",
          "31 frames of 100 x 100, the turning globe (scaled by the program on hi-res displays)", "both",
          frames=31)
    return p
