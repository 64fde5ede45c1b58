"""Images that every program carries in its own ids: the chrome skin, the menu frame and the
colour-scheme rows (list strip, selection bar, back arrow)."""

from . import elements as el


def scheme_row(program, key, pairs, name, make, kind, user, description, frames=1):
    """Adds the six scheme variants of one image; pairs[i] is (lo id, hi id) of scheme i."""
    assert pairs[0][0] == key
    for i, (lo, hi) in enumerate(pairs):
        scheme_name, accent = el.SCHEMES[i]
        program.add_pair(lo, hi, "%s-%s" % (name, scheme_name), lambda k, a=accent: make(k, a), kind, user,
                         description, frames=frames, scheme_key=key, scheme=i)


def chrome(program, lo, hi):
    program.add_pair(lo, hi, "chrome-skin", el.chrome_skin, "nine-grid", "CVekChrome",
                     "full-screen skin frame with inner shadow, transparent centre")


def menu(program, rid):
    program.add(rid, "menu-frame", el.menu_frame(), "nine-grid", "CVekMenu",
                "popup-menu frame: translucent rim, opaque inside behind the rows", "both")


def list_strip(program, key, pairs, white_on_thumb=False):
    scheme_row(program, key, pairs, "list-strip", lambda k, a: el.list_strip(23 * k, k, a, white_on_thumb),
               "strip", "CVekKineticList",
               "8 frames: marker, check, down more, down end, up more, up top, track, thumb/header", frames=8)


def selection_bar(program, key, pairs):
    scheme_row(program, key, pairs, "selection-bar", lambda k, a: el.selection_bar(a), "nine-grid",
               "CVekKineticList", "selection bar: near-black accent body under a bright accent rim")


def back_arrow(program, key, pairs, user):
    scheme_row(program, key, pairs, "back-arrow",
               lambda k, a: el.back_arrow(*((11, 19) if k == 1 else (23, 36)), k, a), "image", user,
               "arrow beside Back on the soft-key bar")


RINGRULES_ROWS = {
    149: [(149, 150), (156, 157), (163, 164), (170, 171), (177, 178), (184, 185)],
    147: [(147, 148), (154, 155), (161, 162), (168, 169), (175, 176), (182, 183)],
    146: [(146, 146), (153, 153), (160, 160), (167, 167), (174, 174), (181, 181)],
    144: [(144, 145), (151, 152), (158, 159), (165, 166), (172, 173), (179, 180)],
}
