#include "FaceCollisionChecker.h"

#include "CollisionChecker.h"
#include "QvVolume.h"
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
} // namespace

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
