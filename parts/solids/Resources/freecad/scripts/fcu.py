# Small FreeCAD helpers that the program's generated scripts call.
import FreeCAD


def rotatez(placement, angle):
    """The placement turned by angle degrees about its own Z axis; changes it in place too."""
    turn = FreeCAD.Rotation(FreeCAD.Vector(0, 0, 1), angle)
    placement.Rotation = placement.Rotation.multiply(turn)
    return placement


def import_to_doc(filename, doc):
    """The shape of a STEP file as a new object of the document."""
    import os.path

    import Part

    shape = Part.read(filename)
    name = os.path.splitext(os.path.basename(filename))[0]
    obj = doc.addObject("Part::Feature", "".join(c if c.isalnum() else "_" for c in name) or "Part")
    obj.Label = name
    obj.Shape = shape
    return obj


def set_colors(obj, rgb, name):
    """The object's face colour where a GUI shows it; without one nothing is coloured."""
    if FreeCAD.GuiUp and getattr(obj, "ViewObject", None) is not None:
        obj.ViewObject.ShapeColor = tuple(rgb)
