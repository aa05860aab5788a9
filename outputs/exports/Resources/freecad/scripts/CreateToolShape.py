# Makes the tool shape of a lathe job: the insert of the designation's shape letter, turned by
# the tool rotation about the lathe plane's normal, written as a STEP file; the tool's
# parameters go to "job.toolparams" beside the job file. The program puts the two file names
# in as Python string literals and fills the range "Tool".
import os

import FreeCAD as App
import Part


class Tool:
    def __init__(self):
        self.designation = ""
        self.rotation = 0.0

    def set_tool_from_string(self, text):
        self.designation = text

    def set_rotation(self, angle):
        self.rotation = float(angle)


tool = Tool()

#$$Tool.begin$$#
#$$Tool.end$$#

source = $$fnSource$$
dest = $$fnDest$$
doc = App.openDocument(source)
try:
    shapes = [o.Shape for o in doc.Objects if hasattr(o, "Shape") and not o.Shape.isNull()]
    shape = shapes[0].copy()
    shape.rotate(App.Vector(0, 0, 0), App.Vector(0, 1, 0), tool.rotation)
    shape.exportStep(dest)
finally:
    App.closeDocument(doc.Name)
try:
    out_dir = os.path.dirname(os.path.abspath(__file__))
except NameError:
    out_dir = os.getcwd()
with open(os.path.join(out_dir, "job.toolparams"), "w") as f:
    f.write("Tool=%s\nShape=%s\nRotation=%s\nStep=%s\n"
            % (tool.designation, tool.designation[:1], tool.rotation, dest))
