// The shape wrappers' module table, in start order.
#include "OcdTopoModules.h"

#include "SysModules.h"
#include "ocd.BOPAlgo.h"
#include "ocd.BRep.h"
#include "ocd.BRepAdaptor.h"
#include "ocd.BRepAlgo.h"
#include "ocd.BRepAlgoAPI.h"
#include "ocd.BRepBuilderAPI.h"
#include "ocd.BRepExtrema.h"
#include "ocd.BRepFilletAPI.h"
#include "ocd.BRepIntCurveSurface.h"
#include "ocd.BRepMesh.h"
#include "ocd.BRepOffset.h"
#include "ocd.BRepOffsetAPI.h"
#include "ocd.BRepPrim.h"
#include "ocd.BRepPrimAPI.h"
#include "ocd.BRepSweep.h"
#include "ocd.BRepTools.h"
#include "ocd.IFSelect.h"
#include "ocd.IgesControl.h"
#include "ocd.Law.h"
#include "ocd.LocOpe.h"
#include "ocd.Message_.h"
#include "ocd.Poly.h"
#include "ocd.ProjLib.h"
#include "ocd.ShapeAnalysis.h"
#include "ocd.ShapeBuild.h"
#include "ocd.ShapeExtend.h"
#include "ocd.ShapeFix.h"
#include "ocd.StepControl.h"
#include "ocd.StlAPI.h"
#include "ocd.TopExp.h"
#include "ocd.TopTools.h"
#include "ocd.TopoDS.h"
#include "ocd.XSControl.h"

namespace {
// Starts and ends the shape wrapper units from one table whose row order is the start order. Each
// row joins a unit's name with its start and its end function; for ocd.BRep and ocd.BOPAlgo these
// bind and unbind the wrapper classes. A row belongs below the units it builds on: ocd.BRep, whose
// header includes ocd.Poly and ocd.TopoDS, follows both, and ocd.BOPAlgo follows ocd.Message_ and
// ocd.TopTools. The two public functions hand the table to one shared sequence object.
const TModuleStep OcdTopoSteps[] = {
    {"ocd.TopoDS", OcdTopoDSInitialize, OcdTopoDSFinalize},
    {"ocd.TopTools", OcdTopToolsInitialize, OcdTopToolsFinalize},
    {"ocd.TopExp", OcdTopExpInitialize, OcdTopExpFinalize},
    {"ocd.Message_", OcdMessageInitialize, OcdMessageFinalize},
    {"ocd.Poly", OcdPolyInitialize, OcdPolyFinalize},
    {"ocd.BRep", OcdBRepInitialize, OcdBRepFinalize},
    {"ocd.BRepTools", OcdBRepToolsInitialize, OcdBRepToolsFinalize},
    {"ocd.BRepBuilderAPI", OcdBRepBuilderAPIInitialize, OcdBRepBuilderAPIFinalize},
    {"ocd.BOPAlgo", OcdBOPAlgoInitialize, OcdBOPAlgoFinalize},
    {"ocd.BRepAlgoAPI", OcdBRepAlgoAPIInitialize, OcdBRepAlgoAPIFinalize},
    {"ocd.BRepExtrema", OcdBRepExtremaInitialize, OcdBRepExtremaFinalize},
    {"ocd.BRepMesh", OcdBRepMeshInitialize, OcdBRepMeshFinalize},
    {"ocd.BRepAdaptor", OcdBRepAdaptorInitialize, OcdBRepAdaptorFinalize},
    {"ocd.IFSelect", OcdIFSelectInitialize, OcdIFSelectFinalize},
    {"ocd.XSControl", OcdXSControlInitialize, OcdXSControlFinalize},
    {"ocd.StepControl", OcdStepControlInitialize, OcdStepControlFinalize},
    {"ocd.IgesControl", OcdIgesControlInitialize, OcdIgesControlFinalize},
    {"ocd.StlAPI", OcdStlAPIInitialize, OcdStlAPIFinalize},
    {"ocd.BRepPrim", OcdBRepPrimInitialize, OcdBRepPrimFinalize},
    {"ocd.BRepSweep", OcdBRepSweepInitialize, OcdBRepSweepFinalize},
    {"ocd.BRepPrimAPI", OcdBRepPrimAPIInitialize, OcdBRepPrimAPIFinalize},
    {"ocd.BRepAlgo", OcdBRepAlgoInitialize, OcdBRepAlgoFinalize},
    {"ocd.BRepOffset", OcdBRepOffsetInitialize, OcdBRepOffsetFinalize},
    {"ocd.BRepOffsetAPI", OcdBRepOffsetAPIInitialize, OcdBRepOffsetAPIFinalize},
    {"ocd.Law", OcdLawInitialize, OcdLawFinalize},
    {"ocd.ShapeExtend", OcdShapeExtendInitialize, OcdShapeExtendFinalize},
    {"ocd.ShapeAnalysis", OcdShapeAnalysisInitialize, OcdShapeAnalysisFinalize},
    {"ocd.ShapeBuild", OcdShapeBuildInitialize, OcdShapeBuildFinalize},
    {"ocd.ShapeFix", OcdShapeFixInitialize, OcdShapeFixFinalize},
    {"ocd.LocOpe", OcdLocOpeInitialize, OcdLocOpeFinalize},
    {"ocd.BRepIntCurveSurface", OcdBRepIntCurveSurfaceInitialize, OcdBRepIntCurveSurfaceFinalize},
    {"ocd.ProjLib", OcdProjLibInitialize, OcdProjLibFinalize},
    {"ocd.BRepFilletAPI", OcdBRepFilletAPIInitialize, OcdBRepFilletAPIFinalize},
};
// Built at the first call and kept for the rest of the process, so the start and the end work on
// the same object and whatever state it holds.
TModuleSequence& OcdTopoSequence() {
    // The row count is taken from the array's size, so a new row needs no second change here: 33
    // rows pass 33.
    static TModuleSequence seq(OcdTopoSteps,
                               static_cast<int>(sizeof(OcdTopoSteps) / sizeof(OcdTopoSteps[0])));
    return seq;
}
} // namespace

// OcdKernelInitialize must have run before this, because a binder looks its library up in the list
// filled there and fails an assertion while that list is empty.
void InitializeOcdTopoModules() {
    OcdTopoSequence().Initialize();
}
// Goes through the same sequence object as the start, not through a fresh one built from the
// table.
void FinalizeOcdTopoModules() {
    OcdTopoSequence().Finalize();
}
