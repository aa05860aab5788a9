// Point statistics of displayable objects.
#include "OpenPointStat.h"

#include "DrawKernel.h"
#include "OpenBinGL.Direct.h"
#include "OpenBinGL.h"
#include "OpenLibrary.h"
#include "SysGeom3D.h"
#include "SysLogger.h"

QV_RTTI_CLASS(OpenPointStat, TOpenInterpreterPointStat) {}
QV_RTTI_CLASS(OpenPointStat, TOpenPointStatHandler) {}

TOpenInterpreterListClass TOpenInterpreterPointStat::ListClassForMode() {
    // OpenGL numbers its primitives in sequence from Triangles (4) to Polygon (9), so this range
    // takes in strips, fans and quads; points and lines (0 to 3) lie below it and go to no list.
    const std::uint32_t m = Mode();
    return m >= GLPrim::Triangles && m <= GLPrim::Polygon ? oicFaces : oicNone;
}

void AddIndexedFacesToPointStat(const TSysIndexedVectors& Faces, const TMatrix& TM,
                                TSysPointStatRec& Stat) {
    // A vector counts once for each index that names it, so shared corners weigh more: the list 0
    // 1 2 -1 0 2 3 adds six points from four vectors.
    for (std::int32_t i = 0; i < Faces.ICount(); ++i) {
        const std::int32_t v = Faces.GetIValues(i);
        if (v < 0) {
            continue; // ends a face
        }
        QV_ASSERT_MSG(v < Faces.VCount(), "AddIndexedFacesToPointStat: index beyond the vectors");
        Stat.Add(TransformPoint3D(TSysIndexedVectors::StringToVector3D(Faces.GetVValues(v)), TM));
    }
}

void TOpenPointStatHandler::CallItem(const std::string& Name, TOpenBinaryLibEntry* LibEntry) {
    if (!LibEntry || CurrentDrawKernel()->Details() != dcLight) {
        return;
    }
    TOpenBinaryObject* faces = LibEntry->GetClasses(oblFacesLight);
    if (auto* f = dynamic_cast<TOpenBinaryConvexFaces*>(faces)) {
        // Reading starts over at the first fan and ends at an empty one; the normal is taken only
        // because ReadFan delivers it with the points.
        f->FirstFan();
        TVector3D n;
        std::vector<TVector3D> fan;
        for (f->ReadFan(n, fan); !fan.empty(); f->ReadFan(n, fan)) {
            for (const TVector3D& p : fan) {
                FStat.Add(TransformPoint3D(p, FTM));
            }
        }
    } else if (auto* d = dynamic_cast<TOpenBinaryDirect*>(faces)) {
        TOpenInterpreterPointStat ip;
        BeginGlxInterpreter(&ip);
        try {
            d->Execute();
        } catch (const std::exception& E) {
            // Unplayable byte code: the faces read before it still count.
            GlobalLogger().Warn("TOpenPointStatHandler.CallItem", E);
        }
        // Reached after a failed replay too, since the handler above swallows the error; ip must
        // no longer be the active interpreter when it goes out of scope.
        EndGlxInterpreter();
        AddIndexedFacesToPointStat(ip.FaceVectors(), FTM, FStat);
    }
}
