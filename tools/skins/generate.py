#!/usr/bin/python3
"""Draws every skin image of the four programs and writes, under resources/:
<program>/skins/*.png, the generated block of <program>/resources.manifest, inventory.tsv and
<program>/contact-sheet.png.  Run from anywhere: /usr/bin/python3 tools/skins/generate.py
"""

import argparse
import os
import sys

sys.dont_write_bytecode = True
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

from skinlib import callwarden, globe, peoplebook, ringrules, sheet, zonefinder  # noqa: E402
from skinlib.program import INVENTORY_COLUMNS  # noqa: E402


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--resources", default=os.path.normpath(os.path.join(HERE, "..", "..", "resources")))
    parser.add_argument("--no-sheets", action="store_true", help="skip the contact sheets")
    args = parser.parse_args()

    strip = globe.render_frames()
    programs = [peoplebook.build(), callwarden.build(strip), ringrules.build(), zonefinder.build(strip)]
    rows = []
    for p in programs:
        p.write(args.resources)
        rows.extend(p.inventory_rows())
        if not args.no_sheets:
            sheet.render(p, os.path.join(args.resources, p.name, "contact-sheet.png"))
        print("%-10s %3d images" % (p.name, len(p.entries)))
    with open(os.path.join(args.resources, "inventory.tsv"), "w") as f:
        f.write("\t".join(INVENTORY_COLUMNS) + "\n")
        for r in rows:
            f.write("\t".join(r) + "\n")


if __name__ == "__main__":
    main()
