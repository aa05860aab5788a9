#include "FaceCollisionChecker.h"

#include "CollisionChecker.h"
#include "QvVolume.h"
#include "SysGeom3D.h"
#include "SysParallel.h"
#include "SysThread.h"

QV_RTTI_CLASS(FaceCollisionChecker, TFaceCollisionChecker) {}

namespace {
// Registers a pool thread with the thread registry for one iteration.
class TThreadRegistration {
public:
    TThreadRegistration() : FRegistered(TSysThread::RegisterIfThisThreadIsUnknown()) {}
    ~TThreadRegistration() {
        if (FRegistered) {
            TSysThread::UnregisterThisThread();
        }
    }
    TThreadRegistration(const TThreadRegistration&) = delete;
    TThreadRegistration& operator=(const TThreadRegistration&) = delete;

private:
    bool FRegistered;
};

bool TriangleHitsQuads(const TQvVolumeItem::TTria& Tria, const TQvVolumeItem::TQuadList& Quads) {
    for (const TQvVolumeItem::TQuad& q : Quads) {
        if (Tria.CheckQuad(q)) {
            return true;
        }
    }
    return false;
}
// The point of the triangle ABC nearest to P: P's projection, or the nearest point of an edge
// or a corner where the projection falls outside.
TVector3D NearestOnTriangle(const TVector3D& P, const TVector3D& A, const TVector3D& B,
                            const TVector3D& C) {
    const TVector3D ab = SubtractVector3D(B, A), ac = SubtractVector3D(C, A);
    const TVector3D ap = SubtractVector3D(P, A);
    const double d1 = DotProduct3D(ab, ap), d2 = DotProduct3D(ac, ap);
    if (d1 <= 0 && d2 <= 0) {
        return A;
    }
    const TVector3D bp = SubtractVector3D(P, B);
    const double d3 = DotProduct3D(ab, bp), d4 = DotProduct3D(ac, bp);
    if (d3 >= 0 && d4 <= d3) {
        return B;
    }
    const double vc = d1 * d4 - d3 * d2;
    if (vc <= 0 && d1 >= 0 && d3 <= 0) {
        return AddVector3D(A, ScaleVector3D(ab, d1 / (d1 - d3)));
    }
    const TVector3D cp = SubtractVector3D(P, C);
    const double d5 = DotProduct3D(ab, cp), d6 = DotProduct3D(ac, cp);
    if (d6 >= 0 && d5 <= d6) {
        return C;
    }
    const double vb = d5 * d2 - d1 * d6;
    if (vb <= 0 && d2 >= 0 && d6 <= 0) {
        return AddVector3D(A, ScaleVector3D(ac, d2 / (d2 - d6)));
    }
    const double va = d3 * d6 - d5 * d4;
    if (va <= 0 && d4 - d3 >= 0 && d5 - d6 >= 0) {
        return AddVector3D(B,
                           ScaleVector3D(SubtractVector3D(C, B), (d4 - d3) / (d4 - d3 + d5 - d6)));
    }
    const double sum = va + vb + vc;
    if (!(sum > 0)) {
        return A; // a triangle of no area
    }
    return AddVectors3D(A, ScaleVector3D(ab, vb / sum), ScaleVector3D(ac, vc / sum));
}
} // namespace

bool TFaceCollisionChecker::BallMeets(const TVector3D& Centre, double Radius,
                                      const TFaceData& FaceData, double Allowance) {
    const double reach = Radius - Allowance;
    if (!(reach > 0)) {
        return false;
    }
    bool hit = false;
    for (const auto& face : FaceData.TessFaces()) {
        for (const auto& fan : face->TriaFanList()) {
            TFaceData::ForEachTriangle(
                *face, *fan, [&](const TVector3D& A, const TVector3D& B, const TVector3D& C) {
                    if (!hit && Distance3D(Centre, NearestOnTriangle(Centre, A, B, C)) < reach) {
                        hit = true;
                    }
                });
            if (hit) {
                return true;
            }
        }
    }
    return false;
}

void TFaceCollisionChecker::Execute(bool UseMultiThreading) {
    // Workers only read: tessellations and placed volumes are completed here first.
    for (TFaceData* fd : FFaceDataList) {
        fd->Obj().TryValidateTess();
    }
    for (TQvElement* e : FSourceList) {
        e->MakeValid();
    }
    // This check never reports edges, also when the calling thread collects them meanwhile.
    TQvVolumeItem::TPlainCheckScope plain;
    if (UseMultiThreading) {
        SysParallel::ParallelFor(static_cast<int>(FSourceList.size()), [this](int I) {
            CheckElement(*FSourceList[static_cast<std::size_t>(I)]);
        });
    } else {
        for (TQvElement* e : FSourceList) {
            CheckElement(*e);
        }
    }
}

void TFaceCollisionChecker::CheckElement(TQvElement& E) {
    TThreadRegistration registration;
    E.ClrTag(tgHasCollision);
    for (TFaceData* fd : FFaceDataList) {
        Check(E, *fd);
    }
}

void TFaceCollisionChecker::Check(TQvElement& E, const TFaceData& FaceData) {
    const TQvVolumeItem::TQuadList quads = TCollisionChecker::CollectQuads(E);
    if (quads.empty()) {
        return;
    }
    bool hit = false;
    for (const auto& face : FaceData.TessFaces()) {
        for (const auto& fan : face->TriaFanList()) {
            TFaceData::ForEachTriangle(
                *face, *fan, [&](const TVector3D& A, const TVector3D& B, const TVector3D& C) {
                    if (TriangleHitsQuads(TQvVolumeItem::TTria::Create(A, B, C), quads)) {
                        hit = true;
                    }
                });
            if (hit) {
                E.SetTag(tgHasCollision);
                return;
            }
        }
    }
}
