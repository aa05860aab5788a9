# The basic analysis of a turned contact part: beside its STEP file a folder of the same name
# receives the part's faces ("faces.wrl"), the outline of the part in the XZ plane on the
# negative X side as a wire STEP file ("wire" with the STEP file's extension) and the edges of
# that outline in order ("wire.ini"), which the lathe program reads.
import math
import os

import FreeCAD
import Part


def _fmt(v):
    return "%.6f" % v


def _vertex_items(point, tangent, param):
    return "x%s y%s z%s u%s v%s w%s p%s" % (
        _fmt(point.x), _fmt(point.y), _fmt(point.z),
        _fmt(tangent.x), _fmt(tangent.y), _fmt(tangent.z), _fmt(param))


def _tangent(edge, param, reverse):
    try:
        t = edge.tangentAt(param)
    except Exception:  # degenerate edges have no tangent
        t = FreeCAD.Vector(0, 0, 0)
    if t.Length > 0:
        t = t.normalize()
    return -t if reverse else t


class ColorCutterClass:
    def __init__(self, step_file):
        self.step_file = step_file
        base, ext = os.path.splitext(step_file)
        self.folder = base
        self.wrl_file = os.path.join(base, "faces.wrl")
        self.wire_file = os.path.join(base, "wire" + ext)
        self.wire_ini = os.path.join(base, "wire.ini")
        self.edges = []

    def outline(self, shape):
        """The edges of the section with the half plane XZ, X <= 0, as one ordered chain."""
        bb = shape.BoundBox
        r = 2 * max(abs(bb.XMin), abs(bb.XMax), abs(bb.YMin), abs(bb.YMax)) + 1
        z0, z1 = bb.ZMin - 1, bb.ZMax + 1
        half = Part.Face(Part.makePolygon([
            FreeCAD.Vector(0, 0, z0), FreeCAD.Vector(-r, 0, z0), FreeCAD.Vector(-r, 0, z1),
            FreeCAD.Vector(0, 0, z1), FreeCAD.Vector(0, 0, z0)]))
        section = shape.common(half)
        if not section.Faces:
            return []
        face = max(section.Faces, key=lambda f: f.Area)
        return Part.__sortEdges__(face.OuterWire.Edges)

    def write_faces(self, shape):
        import Mesh
        mesh = Mesh.Mesh(shape.tessellate(0.1))
        mesh.write(self.wrl_file)

    def write_wire_ini(self):
        lines = ["[EdgeList]", "count=%d" % len(self.edges), ""]
        prev_end = None
        for i, e in enumerate(self.edges):
            a, b = e.FirstParameter, e.LastParameter
            pa, pb = e.valueAt(a), e.valueAt(b)
            # The chain runs on from the end of the edge before.
            reverse = prev_end is not None and (pb - prev_end).Length < (pa - prev_end).Length
            if prev_end is None and len(self.edges) > 1:
                nxt = self.edges[1]
                ends = [nxt.valueAt(nxt.FirstParameter), nxt.valueAt(nxt.LastParameter)]
                reverse = min((pa - p).Length for p in ends) < min((pb - p).Length for p in ends)
            start, end = (b, a) if reverse else (a, b)
            mid = (a + b) / 2
            prev_end = e.valueAt(end)
            lines += [
                "[Edge-%04d]" % (i + 1),
                "index=%d" % i,
                "group=default",
                "color=(0.8, 0.8, 0.8, 0.0)",
                "shapetype=%s" % e.ShapeType,
                "curve=%s" % str(e.Curve),
                "parameterrange=(%s, %s)" % (_fmt(a), _fmt(b)),
                "length=%s" % _fmt(e.Length),
                "orientation=%s" % ("Reversed" if reverse else "Forward"),
                "a3=" + _vertex_items(e.valueAt(start), _tangent(e, start, reverse), start),
                "b3=" + _vertex_items(e.valueAt(mid), _tangent(e, mid, reverse), mid),
                "c3=" + _vertex_items(e.valueAt(end), _tangent(e, end, reverse), end),
                "",
            ]
        with open(self.wire_ini, "w", encoding="utf-8") as f:
            f.write("\n".join(lines))

    def execute(self):
        shape = Part.read(self.step_file)
        os.makedirs(self.folder, exist_ok=True)
        self.edges = self.outline(shape)
        self.write_faces(shape)
        if self.edges:
            Part.Wire(self.edges).exportStep(self.wire_file)
        self.write_wire_ini()
        return len(self.edges)
