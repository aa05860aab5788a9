# Document and generated parts of the STEP export.
import re

import FreeCAD


def create_document(root, name):
    """A new document for the export; root is the program's installation folder."""
    label = name if name else "Export"
    doc = FreeCAD.newDocument(re.sub(r"\W", "_", label) or "Export")
    doc.Label = label
    return doc


def stacker(name, target):
    """A cuboid of the profile system named "<profile>-<M|L>-<count>": a square section of the
    profile's size (its first number, 40 without one), count sections high."""
    parts = name.rsplit("-", 2)
    size = 40.0
    count = 1
    if len(parts) == 3:
        digits = re.search(r"\d+", parts[0])
        if digits:
            size = float(digits.group(0))
        if parts[2].isdigit():
            count = max(1, int(parts[2]))
    doc = FreeCAD.ActiveDocument
    obj = doc.addObject("Part::Box", re.sub(r"\W", "_", name) or "Stacker")
    obj.Label = name
    obj.Length = size
    obj.Width = size
    obj.Height = size * count
    doc.recompute()
    return obj
