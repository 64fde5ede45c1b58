"""One program's set of images: writing the PNG files, the manifest block and inventory rows."""

import os

BEGIN = "# BEGIN skins: written by tools/skins/generate.py; edit the generator, not these lines"
END = "# END skins"

INVENTORY_COLUMNS = ["program", "type", "id", "file", "width", "height", "kind", "frames", "resolution",
                     "scheme_key", "scheme", "user", "description"]


def _key(line):
    """(TYPE, NAME) of a manifest line, names compared without regard to case; None for comments."""
    parts = line.split(None, 2)
    if len(parts) < 2 or line.lstrip().startswith("#"):
        return None
    return parts[0].upper(), parts[1].upper()


class Entry:
    def __init__(self, rid, name, canvas, kind, frames, resolution, user, description,
                 scheme_key, scheme, opaque):
        self.rid = rid
        self.name = name
        self.canvas = canvas
        self.kind = kind
        self.frames = frames
        self.resolution = resolution
        self.user = user
        self.description = description
        self.scheme_key = scheme_key
        self.scheme = scheme
        self.opaque = opaque

    @property
    def file(self):
        return "skins/%d-%s.png" % (self.rid, self.name)


class Program:
    def __init__(self, name, dialog_id, dialog_size):
        self.name = name
        self.dialog_id = dialog_id
        self.dialog_size = dialog_size
        self.entries = {}
        self.strings = []

    def add(self, rid, name, canvas, kind, user, description, resolution, frames=1,
            scheme_key=None, scheme=None, opaque=False):
        if rid in self.entries:
            raise ValueError("%s: id %d given twice (%s, %s)" % (self.name, rid, self.entries[rid].name, name))
        self.entries[rid] = Entry(rid, name, canvas, kind, frames, resolution, user, description,
                                  scheme_key, scheme, opaque)

    def add_pair(self, lo, hi, name, make, kind, user, description, frames=1, scheme_key=None,
                 scheme=None, opaque=False):
        """A low-resolution image and its double-size one; make(k) draws at scale k."""
        if lo == hi:
            self.add(lo, name, make(1), kind, user, description, "both", frames, scheme_key, scheme, opaque)
            return
        self.add(lo, name + "-lo", make(1), kind, user, description, "lo", frames, scheme_key, scheme, opaque)
        self.add(hi, name + "-hi", make(2), kind, user, description, "hi", frames, scheme_key, scheme, opaque)

    def add_string(self, sid, value, user):
        self.strings.append((sid, value, user))

    def write(self, resources):
        root = os.path.join(resources, self.name)
        skins = os.path.join(root, "skins")
        os.makedirs(skins, exist_ok=True)
        wanted = set()
        for e in self.entries.values():
            path = os.path.join(root, e.file)
            wanted.add(os.path.basename(path))
            e.canvas.to_image(keep_alpha=not e.opaque).save(path, optimize=True)
        for stale in os.listdir(skins):
            if stale.endswith(".png") and stale not in wanted:
                os.remove(os.path.join(skins, stale))
        self._write_manifest(os.path.join(root, "resources.manifest"))

    def manifest_lines(self):
        w, h = self.dialog_size
        lines = [BEGIN,
                 'DIALOG %d style=0x80080048 x=0 y=0 cx=%d cy=%d font="MS Shell Dlg" size=8' % (self.dialog_id, w, h),
                 "CEUX HI_RES_AWARE hex:0100"]
        for sid, value, _ in sorted(self.strings):
            lines.append('STRING %d "%s"' % (sid, value.replace('"', '\\"')))
        for rid in sorted(self.entries):
            lines.append("GIF %d %s" % (rid, self.entries[rid].file))
        lines.append(END)
        return lines

    def _write_manifest(self, path):
        """Replaces the generated block and keeps every other line of an existing manifest."""
        before, after = [], []
        if os.path.exists(path):
            with open(path) as f:
                lines = f.read().splitlines()
            if BEGIN in lines and END in lines:
                before = lines[:lines.index(BEGIN)]
                after = lines[lines.index(END) + 1:]
            else:
                before = lines
        if not before:
            before = ["# Resources of %s: TYPE NAME SOURCE (see tools/skins/README.md)" % self.name]
        # A resource that another line already declares is left to that line.
        taken = {_key(line) for line in before + after} - {None}
        mine = [line for line in self.manifest_lines() if _key(line) not in taken]
        with open(path, "w") as f:
            f.write("\n".join(before + mine + after) + "\n")

    def inventory_rows(self):
        w, h = self.dialog_size
        yield [self.name, "DIALOG", str(self.dialog_id), "-", str(w), str(h), "dialog", "-", "-", "-", "-",
               "CVekDlg", "empty full-screen dialog template (size in dialog units)"]
        yield [self.name, "CEUX", "HI_RES_AWARE", "-", "-", "-", "marker", "-", "-", "-", "-", "platform",
               "marks the program as aware of hi-res displays"]
        for sid, value, user in sorted(self.strings):
            yield [self.name, "STRING", str(sid), "-", "-", "-", "string", "-", "-", "-", "-", user,
                   '"%s"' % value]
        for rid in sorted(self.entries):
            e = self.entries[rid]
            yield [self.name, "GIF", str(rid), e.file, str(e.canvas.w), str(e.canvas.h), e.kind, str(e.frames),
                   e.resolution, "-" if e.scheme_key is None else str(e.scheme_key),
                   "-" if e.scheme is None else str(e.scheme), e.user, e.description]
