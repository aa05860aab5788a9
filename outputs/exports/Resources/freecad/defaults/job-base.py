# The default lathe job: the program fills the ranges between the markers with the part
# outline, the stock, the operation and the tool; the job writes "job.gcode" and
# "job.toolparams" beside the job file. Runs as the body of the job function, in FreeCAD or in
# plain Python.
import math
import os


class Point:
    def __init__(self, x, y, z):
        self.x = float(x)
        self.y = float(y)
        self.z = float(z)

    def same(self, other):
        return abs(self.x - other.x) < 1e-6 and abs(self.z - other.z) < 1e-6


class Segment:
    def __init__(self, start, end):
        self.start = start
        self.end = end

    def on_axis(self):
        return abs(self.start.x) < 1e-6 and abs(self.end.x) < 1e-6


class BoundBox:
    def __init__(self, p1, p2):
        self.x_min = min(p1.x, p2.x)
        self.x_max = max(p1.x, p2.x)
        self.z_min = min(p1.z, p2.z)
        self.z_max = max(p1.z, p2.z)


class Tool:
    def __init__(self):
        self.designation = ""
        self.rotation = 0.0

    def set_tool_from_string(self, text):
        self.designation = text

    def set_rotation(self, angle):
        self.rotation = float(angle)

    def nose_radius(self):
        digits = self.designation[8:10]
        return int(digits) / 10.0 if digits.isdigit() else 0.0

    def params(self):
        return [
            "Tool=%s" % self.designation,
            "Shape=%s" % self.designation[:1],
            "NoseRadius=%s" % num(self.nose_radius()),
            "Rotation=%s" % num(self.rotation),
        ]


def num(value):
    text = "%.3f" % value
    text = text.rstrip("0").rstrip(".")
    return "0" if text in ("-0", "") else text


def round_half_away(value):
    return math.floor(abs(value) + 0.5) * (1 if value >= 0 else -1)


def move(code, x, z, feed=None):
    # The radius runs along negative x in the outline; the program writes it positive.
    line = "%s X%s Z%s" % (code, num(-x), num(z))
    if feed is not None:
        line += " F%s" % num(feed)
    return line


def outline(segments):
    # The outline without its segments on the turning axis, from the largest Z downwards.
    points = []
    count = len(segments)
    start = 0
    for i in range(count):
        if segments[i].on_axis():
            start = (i + 1) % count
    for k in range(count):
        seg = segments[(start + k) % count]
        if seg.on_axis():
            continue
        if not points:
            points.append(seg.start)
        points.append(seg.end)
    if points and points[0].z < points[-1].z:
        points.reverse()
    return points


class Operation:
    name = "None"

    def lines(self, home, stock):
        return []


class ProfileOP(Operation):
    name = "Profile"

    def lines(self, home, stock):
        pts = outline(part_segments)
        if not pts:
            return []
        res = [move("G0", pts[0].x, min(pts[0].z + Param("clearance"), stock.z_max))]
        for p in pts:
            res.append(move("G1", p.x, p.z, Param("feed")))
        res.append(move("G0", home.x, pts[-1].z))
        return res


class RoughOP(Operation):
    name = "Rough"

    def lines(self, home, stock):
        pts = outline(part_segments)
        if not pts:
            return []
        part_r = max(-p.x for p in pts) + Param("allowance")
        z_lo = min(p.z for p in pts)
        res = []
        r = -stock.x_min - Param("step_over")
        while r > part_r:
            res.append(move("G0", -r, stock.z_max))
            res.append(move("G1", -r, z_lo, Param("feed")))
            res.append(move("G0", -(r + Param("step_over")), z_lo))
            r -= Param("step_over")
        return res


class FaceOP(Operation):
    name = "Face"

    def lines(self, home, stock):
        pts = outline(part_segments)
        top = max(p.z for p in pts) if pts else stock.z_max
        res = []
        z = stock.z_max
        while z > top + 1e-6:
            z = max(top, z - Param("step_over"))
            res.append(move("G0", stock.x_min, z))
            res.append(move("G1", 0, z, Param("feed")))
            res.append(move("G0", 0, z + Param("clearance")))
        return res


class PartOffOP(Operation):
    name = "PartOff"

    def lines(self, home, stock):
        pts = outline(part_segments)
        z = min(p.z for p in pts) if pts else stock.z_min
        return [move("G0", stock.x_min, z), move("G1", 0, z, Param("feed")),
                move("G0", stock.x_min, z)]


def Param(name):
    return dict(Params)[name]


tool = Tool()
part_segments = []
opr = Operation()

#$$PartSegments.begin$$#
#$$PartSegments.end$$#

#$$StockBoundingBox.begin$$#
StockBoundingBox = BoundBox (Point (0, 0, 10), Point (-5, 0, 0))
#$$StockBoundingBox.end$$#

#$$Params.begin$$#
Params = [("feed", 0.1), ("clearance", 2), ("step_over", 1), ("allowance", 0.2)]
#$$Params.end$$#

#$$Operation.begin$$#
opr = ProfileOP()
#$$Operation.end$$#

#$$Tool.begin$$#
tfs = "DCMT070204R"
tool.set_tool_from_string (tfs)
#$$Tool.end$$#

stock = StockBoundingBox
home = Point(-round_half_away(-stock.x_min + 2), 0, round_half_away(stock.z_max + 2))
gcode = ["(%s %s)" % (opr.name, tool.designation), "G18 G21 G90"]
gcode.append(move("G0", home.x, home.z))
gcode.extend(opr.lines(home, stock))
gcode.append(move("G0", home.x, home.z))
gcode.append("M30")
try:
    out_dir = os.path.dirname(os.path.abspath(__file__))
except NameError:
    out_dir = os.getcwd()
with open(os.path.join(out_dir, "job.gcode"), "w") as f:
    f.write("\n".join(gcode) + "\n")
with open(os.path.join(out_dir, "job.toolparams"), "w") as f:
    f.write("\n".join(tool.params()) + "\n")
