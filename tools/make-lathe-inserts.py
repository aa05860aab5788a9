# Makes the insert shapes of the lathe jobs, "Iso_shape_<letter>.fcstd", for the shape letters
# of the default tools. Run by tools/make-lathe-inserts.sh through freecadcmd.
import math
import os
import sys

import FreeCAD as App
import Part

# Letter: (corner angle in degrees, inscribed circle in mm, thickness in mm).
INSERTS = {
    "C": (80, 6.35, 2.38),
    "D": (55, 6.35, 2.38),
    "V": (35, 6.35, 2.38),
}


def rhombus(angle, ic, thickness):
    a = math.radians(angle)
    side = ic / math.sin(a)
    pts = [App.Vector(0, 0, 0), App.Vector(side, 0, 0),
           App.Vector(side + side * math.cos(a), 0, side * math.sin(a)),
           App.Vector(side * math.cos(a), 0, side * math.sin(a))]
    # The cutting corner at the origin, the insert in the lathe plane XZ.
    face = Part.Face(Part.makePolygon(pts + [pts[0]]))
    return face.extrude(App.Vector(0, thickness, 0))


def main(folder):
    os.makedirs(folder, exist_ok=True)
    for letter, (angle, ic, t) in sorted(INSERTS.items()):
        doc = App.newDocument("Iso_shape_" + letter)
        obj = doc.addObject("Part::Feature", "Insert")
        obj.Shape = rhombus(angle, ic, t)
        doc.recompute()
        doc.saveAs(os.path.join(folder, "Iso_shape_%s.fcstd" % letter))
        App.closeDocument(doc.Name)


main(os.environ["QV_INSERT_FOLDER"])
