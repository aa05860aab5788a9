// The STL writer: the display geometry of library entries, placed by the element's matrix, as
// the facets of one binary or text STL file.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "OpenBinary.h"
#include "OpenInterpret.h"
#include "QvBase.h"
#include "RtlClasses.h"
#include "SysGeom3D.h"
#include "SysHNF3D.h"
#include "SysMath.h"

class TOpenBinaryLibEntry;
class TOpenBinaryObject;
class TStringStream;

// Collects the faces and spheres of recorded byte code; lines, comments and macros add nothing.
class TOpenInterpreterSTL : public TOpenInterpreterKernel {
    QV_CLASS(TOpenInterpreterSTL, TOpenInterpreterKernel)
public:
    TOpenInterpreterSTL() { SetNormalHandling(oiNormalsPerVertex); }
    TOpenInterpreterListClass ListClassForMode() override;
    void NotImplemented(const std::string&, TVarRecs) override {}
    void glxComment(const std::string&) override {}
    void glxLineBegin(std::uint32_t, double, TLineMode) override {}
    void glxLineEnd() override {}
    void glxCallMacro(std::int32_t) override {}
};

class TOpenBinaryDirect;
using TFaceFan = std::function<void(const std::vector<TVector3D>&)>;

// Point I of a convex face as the record holds it (three singles a point).
inline TVector3D FacePoint(const std::uint8_t* Points, std::size_t I) {
    return {TOpenBinaryConvexFaces::SingleAt(Points, 3 * I),
            TOpenBinaryConvexFaces::SingleAt(Points, 3 * I + 1),
            TOpenBinaryConvexFaces::SingleAt(Points, 3 * I + 2)};
}
// The N points of a convex face as the record holds them.
void LoadFacePoints(std::int32_t N, const std::uint8_t* Points, std::vector<TVector3D>& Fan);
// The faces of a convex-face record, read in place from its start; the stored normals are not
// used. Fan(Points) is called once a face: an entry's faces are the bulk of an export.
template <class F> void ForEachConvexFace(TOpenBinaryConvexFaces& Faces, F&& Fan) {
    std::vector<TVector3D> fan;
    Faces.ForEachFace([&](std::int32_t N, const std::uint8_t* Points) {
        LoadFacePoints(N, Points, fan);
        Fan(fan);
    });
}
// The positions of every face of an index list (groups ended by a negative index or the list's
// end), as the vector set keeps them.
void ForEachIndexedFace(const TSysIndexedVectors& Faces, const TFaceFan& Fan);
// The fan around the first point of the points transformed by TM (none: as they are):
// Corners(P0, Pi, Pi+1); fewer than three points give none. Placed keeps the transformed
// points between calls.
template <class F>
void ForEachFanCorners(const std::vector<TVector3D>& Points, const TMatrix* TM,
                       std::vector<TVector3D>& Placed, F&& Corners) {
    if (Points.size() < 3) {
        return;
    }
    const std::vector<TVector3D>* p = &Points;
    if (TM) {
        Placed.clear();
        for (const TVector3D& v : Points) {
            Placed.push_back(TransformPoint3D(v, *TM));
        }
        p = &Placed;
    }
    const std::vector<TVector3D>& q = *p;
    for (std::size_t i = 1; i + 1 < q.size(); ++i) {
        Corners(q[0], q[i], q[i + 1]);
    }
}
// The same fan as Triangle(N, P0, Pi, Pi+1) with the unit normal of their plane.
template <class F>
void ForEachFanTriangle(const std::vector<TVector3D>& Points, const TMatrix* TM,
                        std::vector<TVector3D>& Placed, F&& Triangle) {
    ForEachFanCorners(Points, TM, Placed,
                      [&](const TVector3D& A, const TVector3D& B, const TVector3D& C) {
                          Triangle(PlaneNormal3P(A, B, C), A, B, C);
                      });
}
// Most entries are written unplaced; they need no copy.
template <class F>
void ForEachFanTriangle(const std::vector<TVector3D>& Points, const TMatrix& TM,
                        std::vector<TVector3D>& Placed, F&& Triangle) {
    ForEachFanTriangle(Points, TM == IdentityMatrix ? nullptr : &TM, Placed,
                       std::forward<F>(Triangle));
}
// Plays the byte code into the interpreter; the routing ends also when playing raises.
void PlayIntoInterpreter(TOpenBinaryDirect& Code, TOpenInterpreterKernel& Interpreter);

// Writes the head at once and completes the file when destroyed (binary: the facet count
// patched into the head; text: "endsolid"). The stream stays the caller's.
class TSTLHandler : public TObject, public TQvExportItemHandler {
    QV_CLASS(TSTLHandler, TObject)
public:
    static constexpr const char* kHead = "Qv-Tessaro STL-Export";
    static constexpr int kHeadSize = 80;

    // Text form needs a TStringStream (std::bad_cast otherwise).
    TSTLHandler(TStream& _Stream, bool _SaveToText);
    ~TSTLHandler() override;
    TSTLHandler(const TSTLHandler&) = delete;
    TSTLHandler& operator=(const TSTLHandler&) = delete;

    // The entry's object of the current draw kernel's detail level, placed by TM.
    void CallItem(const std::string& Name, TOpenBinaryLibEntry* LibEntry) override;
    void SetTM(const TMatrix& Value) override {
        WriteBatch(); // the facets gathered so far were placed by the old matrix
        FTM = Value;
        FPlacement = FTM == IdentityMatrix ? nullptr : &FTM;
    }
    const TMatrix& TM() const { return FTM; }
    std::uint32_t Count() const { return FCount; }
    bool SaveToText() const { return FSaveToText; }

    // A fan around the first point, n - 2 facets; fewer than three points write none.
    void WriteFan(const std::vector<TVector3D>& Points);
    // Writes the end and the facet count; raises when a write failed, now or before. After the
    // first failed write nothing more reaches the stream, not even from the destructor.
    void Finish();

private:
    // Runs a write on the stream; its failure marks the handler failed and is raised.
    template <class F> void Guarded(F Write);
    void AfterConstruction();
    void BeforeDestruction();
    // Binary facets gather in FBatch, then as records in FPending, which reaches the stream
    // in large writes.
    void AddFan(const std::vector<TVector3D>& Points);
    void AddCorners(const TVector3D& A, const TVector3D& B, const TVector3D& C) {
        FBatch[FBatchCount++] = {A, B, C};
        ++FCount;
        if (FBatchCount == kBatchSize) {
            WriteBatch();
        }
    }
    void WriteBatch();
    void WritePending();
    static constexpr std::size_t kBatchSize = 256;
    void AddTextFacet(const TVector3D& N, const TVector3D& A, const TVector3D& B,
                      const TVector3D& C);
    void Flush();

    TStream* FStream = nullptr;
    TStringStream* FAnsiStream = nullptr;
    bool FSaveToText;
    std::uint32_t FCount = 0;
    std::int32_t FCountPosition = 0;
    bool FFinished = false;
    bool FFailed = false;
    TMatrix FTM = IdentityMatrix;
    // FTM, or none for the identity.
    const TMatrix* FPlacement = nullptr;
    std::vector<TVector3D> FPlaced;
    // Corners of facets whose normals are not made yet; sized at the start of a binary file,
    // the first FBatchCount used.
    std::vector<std::array<TVector3D, 3>> FBatch;
    std::size_t FBatchCount = 0;
    // Some corner of the batch may lie beyond the single's range (not read from singles, or
    // placed).
    bool FBatchUnbounded = false;
    // Sized once; the first FPendingBytes are facets not yet written.
    std::vector<char> FPending;
    std::size_t FPendingBytes = 0;
};

void OpenSTLWriterInitialize();
void OpenSTLWriterFinalize();
