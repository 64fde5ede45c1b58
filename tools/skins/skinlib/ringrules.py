"""Ringrules' images."""

from . import elements as el
from . import shared
from .program import Program


def build():
    p = Program("ringrules", 134, (200, 205))
    rows = shared.RINGRULES_ROWS

    shared.chrome(p, 137, 138)
    shared.menu(p, 141)
    shared.list_strip(p, 144, rows[144])
    shared.selection_bar(p, 146, rows[146])
    shared.back_arrow(p, 147, rows[147], "CDlgSettingsBase")
    shared.scheme_row(p, 149, rows[149], "selected-row", lambda k, a: el.selected_row(28 * k, 6 * k, a),
                      "nine-grid", "CDlgSettingsBase", "background of the selected settings row")
    p.add_pair(142, 143, "row-background", lambda k: el.row_background(28 * k, 6 * k), "nine-grid",
               "CDlgSettingsBase", "background of the other settings rows")
    p.add_pair(186, 187, "row-arrow", lambda k: el.chevron(10 * k, 16 * k, k, (200, 202, 204), "left"), "image",
               "CDlgVuzezOptions", "row arrow drawn pointing left; the program mirrors it")
    return p
