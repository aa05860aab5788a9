// The solid of a part that an axis from the view point meets first.
#include "occ.utils.tn.h"

#include <limits>

#include "SysGeom3D.h"
#include "SysWin.Files.h"
#include "occ.helper.h"
#include "occ.tools.intersectors.h"

bool TOccUtilsTN::CreateNearestSolid(const TOccObject& Source, const TVertex3D& ViewVertex,
                                     std::unique_ptr<TOccObject>& Res) {
    Res.reset();
    if (IsNullShape(Source.Shape())) {
        return false;
    }
    std::unique_ptr<TTopoDS_Shape> best;
    double bestDist = std::numeric_limits<double>::infinity();
    int k = 0;
    for (TTopoDS_Solid& solid : EnumerateSolids(*Source.Shape())) {
        ++k;
        TVector3D hit;
        if (!TOccShapeAxisIntersector::Exec(solid, ViewVertex, true, hit)) {
            continue;
        }
        const double dist = Distance3D(ViewVertex.P, hit);
        TOccObject candidate;
        candidate.AssignShape(solid);
        candidate.SaveToFile(AppTempFileFmt("%s_%s_%.2d_%f.stp",
                                            {"TOccUtilsTN", "CreateNearestSolid", k, dist}, true));
        // The solid itself is kept rather than read back from its file: the file name is the
        // same for every caller, so another thread may have written it meanwhile.
        if (dist < bestDist) {
            bestDist = dist;
            best = solid.Create_Copy();
        }
    }
    if (!best) {
        return false;
    }
    Res = std::make_unique<TOccObject>();
    Res->AssignShape(*best);
    Res->SaveToFile(AppTempFileFmt("%s_%s_best.stp", {"TOccUtilsTN", "CreateNearestSolid"}, true));
    return true;
}
