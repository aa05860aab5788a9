# The sheet leaning 14 degrees about Y meeting a flange at the frame's end, written as STEP by
# freecadcmd:  OUTDIR=<folder> freecadcmd -c "exec(open('mkflansch.py').read())"
import FreeCAD as App, Part, math, os
out = os.environ['OUTDIR']
# a sheet 2 mm thick leaning 14.04 degrees about Y (underside normal (0.2427, 0, 0.9701)) whose
# underside passes through (579.2, -96.55, 519.495), meeting a flange 2 mm thick that hangs at
# x 622.638..624.638 from z 450 to 530 at the frame's end: a door's edge bent down
t = math.degrees(math.asin(0.242656))
sheet = Part.makeBox(250, 400, 2, App.Vector(-205, -200, 0))
sheet.rotate(App.Vector(0, 0, 0), App.Vector(0, 1, 0), t)
sheet.translate(App.Vector(579.2, -96.55, 519.495))
wall = Part.makeBox(2, 400, 80, App.Vector(622.638, -296.55, 450))
s = sheet.fuse(wall).removeSplitter()
s = s.common(Part.makeBox(700, 400, 200, App.Vector(0, -296.55, 400)))
s.exportStep(os.path.join(out, 'flansch.stp'))
b = s.BoundBox
print('flansch', b.XMin, b.XMax, b.ZMin, b.ZMax, s.isValid())
