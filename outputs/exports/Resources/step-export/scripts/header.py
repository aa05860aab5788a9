# -*- coding: utf-8 -*-
# The head of every STEP export script: the FreeCAD modules it uses and the lists it fills.
import FreeCAD
import Part
import Sketcher

App = FreeCAD
try:
    import PartDesign  # noqa: F401  (registers the body and revolution types)
except Exception:
    pass
# Without a GUI the exchange module stands in for its GUI variant (no colours then).
try:
    import ImportGui
except Exception:
    import Import as ImportGui
if FreeCAD.GuiUp:
    import FreeCADGui as Gui
else:
    class _NoGui:
        def __getattr__(self, name):
            return lambda *args, **kwargs: None

    Gui = _NoGui()
import fcu
import gen

# The top-level groups written to the STEP file.
fexportlist = []
# The library parts placed so far, by their number in the export; later uses link to them.
flinklist = {}


def flinklist_append(obj, id):
    flinklist[id] = obj
