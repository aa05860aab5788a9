# The flat sheets 300 x 300 x 2 of the tilted-rest probes, written as STEP by freecadcmd:
#   OUTDIR=<folder> freecadcmd -c "exec(open('mkkipp.py').read())"
import FreeCAD as App, Part, os

out = os.environ['OUTDIR']
# turned about X, the normal towards +Y, the underside's middle at (352.8, 171.5, 503.347)
for deg in [14.45, 20]:
    b = Part.makeBox(300, 300, 2, App.Vector(-150, -150, 0))
    b.rotate(App.Vector(0, 0, 0), App.Vector(1, 0, 0), -deg)
    b.translate(App.Vector(352.8, 171.5, 503.347))
    b.exportStep(os.path.join(out, 'kipp%s.stp' % str(deg).replace('.', '_')))
