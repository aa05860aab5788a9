# Small FreeCAD helpers that the program's generated scripts call.
import FreeCAD


def rotatez(placement, angle):
    """The placement turned by angle degrees about its own Z axis; changes it in place too."""
    turn = FreeCAD.Rotation(FreeCAD.Vector(0, 0, 1), angle)
    placement.Rotation = placement.Rotation.multiply(turn)
    return placement
