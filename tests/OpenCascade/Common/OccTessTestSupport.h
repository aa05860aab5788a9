// Hand-made tessellations for tests.
#pragma once

#include <array>

#include "occ.tess.base.h"

// A quadrilateral as one fan of two triangles, all points with the normal +Z.
inline void FillQuadFace(TOccTesselation& Tess, TOccTessFace& F,
                         const std::array<TVector3D, 4>& Corners) {
    TOccTessPointGroup* g = Tess.CreatePointGroup(nullptr);
    for (const TVector3D& p : Corners) {
        g->Add({p, {0, 0, 1}});
    }
    F.Init(g, TOccItem::TAttr());
    F.Open();
    F.AddTriangleNormal(1, 2, 3);
    F.AddTriangleNormal(1, 3, 4);
    F.Close();
}
