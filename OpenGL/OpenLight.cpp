// Reduced-detail interpreters writing convex-face and edge records.
#include "OpenLight.h"

#include "OpenBinary.h"
#include "SysRtti.h"

QV_RTTI_CLASS(OpenLight, TOpenInterpreterLight) {}
QV_RTTI_CLASS(OpenLight, TOpenInterpreterFacesLight) {}
QV_RTTI_CLASS(OpenLight, TOpenInterpreterEdgesLight) {}

namespace {
// Calls Group with the points of each group of the index list (a group ends at a negative
// index or at the end), read back from their stored text.
template <class F> void ForEachGroup(TSysIndexedVectors& V, F Group) {
    std::vector<TVector3D> pts;
    const std::int32_t n = V.ICount();
    // Runs one step past the end, where a negative index is assumed, so a last group without an
    // end mark is still delivered. Indices 0, 1, 2, -1, 3, 4 give groups of three and two points.
    for (std::int32_t i = 0; i <= n; ++i) {
        const std::int32_t idx = i < n ? V.GetIValues(i) : -1;
        if (idx >= 0) {
            pts.push_back(TSysIndexedVectors::StringToVector3D(V.GetVValues(idx)));
        } else if (i < n || !pts.empty()) {
            // An empty group inside the list is passed on too, which keeps the group counter in
            // WriteFaces in step with the normals.
            Group(pts);
            pts.clear();
        }
    }
}
} // namespace

TOpenInterpreterFacesLight::TOpenInterpreterFacesLight(TOpenBinaryConvexFaces* _OBF) : FOBF(_OBF) {
    // WriteFaces depends on this setting: it takes exactly one normal index per face group.
    SetNormalHandling(oiNormalsPerFace);
}

TOpenInterpreterListClass TOpenInterpreterFacesLight::ListClassForMode() {
    // Relies on the OpenGL numbering, in which the triangle, quad and polygon modes follow one
    // another.
    return Mode() >= GLPrim::Triangles && Mode() <= GLPrim::Polygon ? oicFaces : oicNone;
}

void TOpenInterpreterFacesLight::WriteFaces() {
    TSysIndexedVectors& v = FaceVectors();
    if (v.ICount() == 0) {
        return;
    }
    QV_ASSERT(NormalHandling() == oiNormalsPerFace);
    TSysIndexedVectors& normals = FaceNormals();
    std::int32_t g = 0;
    ForEachGroup(v, [&](const std::vector<TVector3D>& Pts) {
        const std::int32_t ni = g < normals.ICount() ? normals.GetIValues(g) : -1;
        // Counted before the early return, so a skipped group still uses up its normal.
        ++g;
        QV_ASSERT(ni >= 0 && ni < normals.VCount());
        if (Pts.empty() || ni < 0 || ni >= normals.VCount()) {
            return;
        }
        FOBF->BeginFace(TSysIndexedVectors::StringToVector3D(normals.GetVValues(ni)));
        for (const TVector3D& p : Pts) {
            FOBF->AddFacePoint(p);
        }
        FOBF->EndFace();
    });
}

TOpenInterpreterListClass TOpenInterpreterEdgesLight::ListClassForMode() {
    // Points count as lines.
    return Mode() <= GLPrim::LineStrip ? oicLines : oicNone;
}

// Each group is an open chain: four points give three edges, and a single point gives none. No
// edge is added from the last point back to the first.
void TOpenInterpreterEdgesLight::WriteEdges() {
    ForEachGroup(LineVectors(), [&](const std::vector<TVector3D>& Pts) {
        for (std::size_t k = 0; k + 1 < Pts.size(); ++k) {
            FOBE->AddEdge(Pts[k], Pts[k + 1], false);
        }
    });
}
