// Part objects for simple primitives, named after their parameters.
#include "occ.utils.maker.h"

#include <vector>

#include "SysGeom3D.h"
#include "ocd.BRepBuilderAPI.h"
#include "ocd.gp.h"
#include "occ.tools.topobuilder.h"

namespace {
thread_local std::string GMakerName;
} // namespace

const std::string& TOccMaker::MakerName() {
    return GMakerName;
}

std::string TOccMaker::NameFmt(std::string_view Fmt, std::initializer_list<double> Values) {
    std::vector<TVarRec> args;
    for (double v : Values) {
        args.emplace_back(FloatToStrDec3(v));
    }
    return SafeFormat(Fmt, TVarRecs(args));
}

bool TOccMaker::MakeRect(const TVector3D& P3, const TVector3D& D3, double XMin, double XMax,
                         double YMin, double YMax, std::unique_ptr<TOccObject>& Res) {
    Res.reset();
    GMakerName = NameFmt("rect xmin%s xmax%s ymin%s ymax%s", {XMin, XMax, YMin, YMax});
    if (!IsPositiveDim(XMax - XMin) || !IsPositiveDim(YMax - YMin) ||
        !IsPositiveDim(VectorLength3D(D3))) {
        return false;
    }
    auto plane = Tgp_Pln::Create(*Tgp_Pnt::Create(P3[0], P3[1], P3[2]),
                                 *Tgp_Dir::Create(D3[0], D3[1], D3[2]));
    auto face = TBRepBuilderAPI_MakeFace::Create(*plane, XMin, XMax, YMin, YMax);
    if (!face->IsDone()) {
        return false;
    }
    Res = std::make_unique<TOccObject>(GMakerName, false);
    Res->AssignShape(face->Face());
    return true;
}

bool TOccMaker::MakeDummy(std::unique_ptr<TOccObject>& Res) {
    Res = std::make_unique<TOccObject>(SafeFormat("dummy for %s", {GMakerName}), false);
    Res->AssignShape(*TOccCompoundBuilder::CreateEmpty());
    return true;
}
