// Edge statistics of a tessellation.
#include "occ.statistics.h"

#include <algorithm>
#include <cmath>

#include "SysGeom3D.h"
#include "SysWin.h"

// Measures each edge shared by two or more faces and orders the measurements by height and then by
// direction. An item gathers its statistics in the constructor, relative to the mean point and the
// lowest Z of the whole part. Items keep bare pointers to edges of the tessellation, which must
// outlive the list.
QV_RTTI_CLASS(occ.statistics, TOccEdgeStatItem) {}
QV_RTTI_CLASS(occ.statistics, TOccEdgeStatList) {}

TOccEdgeStatItem::TOccEdgeStatItem(TOccTessEdge* Edge, const TSysPointStatRec& Vol) : FEdge(Edge) {
    const TVector3D c = Vol.MeanVector();
    // Folds the angle into 0 to 90 degrees, so faces meeting at 150 degrees count the same as at
    // 30.
    FAngleStat.Add(SafeArcCos(std::fabs(std::cos(Edge->FaceAngle()))));
    for (int32_t n : Edge->EdgePoly()) {
        const TVector3D& p = Edge->PointGroup()->GetItems(n).P;
        FPointStat.Add(p);
        double lambda = 0, phi = 0;
        DirToAnglesDeg(SubtractVector3D(p, c), lambda, phi);
        FLongStat.Add(lambda + 180);
        FLatStat.Add(-phi);
    }
    const double zMin = Vol.FZStat.FMin;
    // Heights count from the part's lowest point and are rounded to whole units, so edges closer
    // than that can tie in the sort.
    FZMax = static_cast<int32_t>(RoundHalfAway(FPointStat.FZStat.FMax - zMin));
    FZMin = static_cast<int32_t>(RoundHalfAway(FPointStat.FZStat.FMin - zMin));
    FXYDeg = XYDegOf(FLongStat);
    FInfo = SafeFormat("%.5d.%.5d.%.3d", {FZMax, FZMin, FXYDeg});
}

// Longitudes 100 and 140 give 240 / 2 = 120. For 350 and 10 the spread is 340, so the middle lies
// across the seam: 360 / 2 - 180 = 0. Across the seam the result can be negative, as 20 and 300
// give -20.
int32_t TOccEdgeStatItem::XYDegOf(const TStatRec& LongStat) {
    const auto s = static_cast<int32_t>(RoundHalfAway(LongStat.FMax + LongStat.FMin));
    return LongStat.FMax - LongStat.FMin > 180 ? s / 2 - 180 : s / 2;
}

int TOccEdgeStatItem::TComparerMain::Compare(const TOccEdgeStatItem* Left,
                                             const TOccEdgeStatItem* Right) const {
    if (Left->FZMax != Right->FZMax) {
        return Left->FZMax > Right->FZMax ? -1 : 1;
    }
    if (Left->FZMin != Right->FZMin) {
        return Left->FZMin > Right->FZMin ? -1 : 1;
    }
    if (Left->FXYDeg != Right->FXYDeg) {
        return Left->FXYDeg < Right->FXYDeg ? -1 : 1;
    }
    return 0;
}

const TOccEdgeStatItem::TComparerMain& OccEdgeStatComparer() {
    static const TOccEdgeStatItem::TComparerMain comparer;
    return comparer;
}

bool TOccEdgeStatList::Execute() {
    bool added = false;
    for (const auto& e : FTesselation->EdgeList()) {
        if (e->FaceList().size() >= 2) {
            FList.push_back(std::make_unique<TOccEdgeStatItem>(e.get(), FTesselation->Box()));
            added = true;
        }
    }
    return added;
}

void TOccEdgeStatList::Sort() {
    // A stable sort keeps edges that compare equal in the order of the tessellation.
    std::stable_sort(FList.begin(), FList.end(), [](const auto& a, const auto& b) {
        return OccEdgeStatComparer()(a.get(), b.get());
    });
}
