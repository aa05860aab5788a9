// The STL writer of the model exports.
#include "OpenSTLWriter.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "DrawKernel.h"
#include "OpenBinGL.Direct.h"
#include "OpenBinGL.h"
#include "OpenBinary.h"
#include "OpenInterpret.h"
#include "OpenLibrary.h"
#include "SysGeom3D.h"
#include "SysHNF3D.h"
#include "SysPrimitiveMesh.h"
#include "SysSTL.h"
#include "SysStream.h"
#include "SysWin.h"

QV_RTTI_CLASS(OpenSTLWriter, TOpenInterpreterSTL) {}
QV_RTTI_CLASS(OpenSTLWriter, TSTLHandler) {}

TOpenInterpreterListClass TOpenInterpreterSTL::ListClassForMode() {
    const std::uint32_t m = Mode();
    return m >= GLPrim::Triangles && m <= GLPrim::Polygon ? oicFaces : oicNone;
}

// ---- face readers shared with the IGES writer ----

void LoadFacePoints(std::int32_t N, const std::uint8_t* Points, std::vector<TVector3D>& Fan) {
    Fan.resize(static_cast<std::size_t>(N));
    for (std::size_t i = 0; i < Fan.size(); ++i) {
        Fan[i] = FacePoint(Points, i);
    }
}

namespace {
// DoubleToSingle, without the call for the values in the single's range.
float Single(double V) {
    return std::fabs(V) <= std::numeric_limits<float>::max() ? static_cast<float>(V)
                                                             : DoubleToSingle(V);
}
} // namespace

void ForEachIndexedFace(const TSysIndexedVectors& Faces, const TFaceFan& Fan) {
    std::vector<TVector3D> face;
    for (std::int32_t i = 0; i <= Faces.ICount(); ++i) {
        const std::int32_t v = i < Faces.ICount() ? Faces.GetIValues(i) : -1;
        if (v >= 0) {
            QV_ASSERT_MSG(v < Faces.VCount(), "ForEachIndexedFace: index beyond the vectors");
            face.push_back(TSysIndexedVectors::StringToVector3D(Faces.GetVValues(v)));
            continue;
        }
        if (!face.empty()) {
            Fan(face);
            face.clear();
        }
    }
}

void PlayIntoInterpreter(TOpenBinaryDirect& Code, TOpenInterpreterKernel& Interpreter) {
    BeginGlxInterpreter(&Interpreter);
    struct TEnd {
        ~TEnd() { EndGlxInterpreter(); }
    } end;
    Code.Execute();
}

// ---- TSTLHandler ----

namespace {
constexpr std::size_t kRecord = 50;
// The stream gets the facets in writes of 64 KiB and more.
constexpr std::size_t kPendingSize = (65536 + kRecord - 1) / kRecord * kRecord;
} // namespace

TSTLHandler::TSTLHandler(TStream& _Stream, bool _SaveToText) : FSaveToText(_SaveToText) {
    if (FSaveToText) {
        FAnsiStream = &dynamic_cast<TStringStream&>(_Stream);
    } else {
        FStream = &_Stream;
    }
    AfterConstruction();
}

TSTLHandler::~TSTLHandler() {
    // a stream that failed once gets no further write; callers that report call Finish
    if (FFinished || FFailed) {
        return;
    }
    try {
        BeforeDestruction();
    } catch (...) {
        // A stream failing at the end leaves the count at 0; a destructor cannot report it.
    }
}

void TSTLHandler::Finish() {
    if (FFinished) {
        return;
    }
    if (FFailed) {
        throw EWriteError("Stream write error");
    }
    FFinished = true;
    BeforeDestruction();
}

template <class F> void TSTLHandler::Guarded(F Write) {
    if (FFailed) {
        throw EWriteError("Stream write error");
    }
    try {
        Write();
    } catch (...) {
        FFailed = true;
        throw;
    }
}

void TSTLHandler::AfterConstruction() {
    if (FSaveToText) {
        FAnsiStream->WriteLine("solid");
        return;
    }
    char head[kHeadSize] = {};
    const std::string text = kHead;
    std::copy(text.begin(), text.end(), head);
    Guarded([&] {
        FStream->WriteBuffer(head, kHeadSize);
        FCountPosition = static_cast<std::int32_t>(FStream->Position());
        const std::uint8_t zero[4] = {};
        FStream->WriteBuffer(zero, 4);
    });
    FBatch.resize(kBatchSize);
    FPending.resize(kPendingSize);
}

void TSTLHandler::BeforeDestruction() {
    if (FSaveToText) {
        FAnsiStream->WriteLine("endsolid");
        return;
    }
    Flush();
    const std::uint8_t count[4] = {
        static_cast<std::uint8_t>(FCount), static_cast<std::uint8_t>(FCount >> 8),
        static_cast<std::uint8_t>(FCount >> 16), static_cast<std::uint8_t>(FCount >> 24)};
    Guarded([&] {
        FStream->SetPosition(FCountPosition);
        FStream->WriteBuffer(count, 4);
    });
}

void TSTLHandler::CallItem(const std::string& Name, TOpenBinaryLibEntry* LibEntry) {
    if (!LibEntry) {
        return;
    }
    TOpenBinaryLibClasses slot = oblFacesNormal;
    switch (CurrentDrawKernel()->Details()) {
    case dcLight:
        slot = oblFacesLight;
        break;
    case dcDetailed:
        slot = oblFacesDetailed;
        break;
    default:
        break;
    }
    TOpenBinaryObject* obj = LibEntry->GetClasses(slot);
    const auto fan = [this](const std::vector<TVector3D>& P) { AddFan(P); };
    if (auto* faces = dynamic_cast<TOpenBinaryConvexFaces*>(obj)) {
        if (!FSaveToText && !FPlacement) {
            // The bulk of a binary export: the corners straight from the record's singles.
            faces->ForEachFace([this](std::int32_t N, const std::uint8_t* Points) {
                const TVector3D first = FacePoint(Points, 0);
                for (std::size_t i = 1; i + 1 < static_cast<std::size_t>(N); ++i) {
                    AddCorners(first, FacePoint(Points, i), FacePoint(Points, i + 1));
                }
            });
        } else {
            ForEachConvexFace(*faces, fan);
        }
    } else if (auto* code = dynamic_cast<TOpenBinaryDirect*>(obj)) {
        TOpenInterpreterSTL ip;
        PlayIntoInterpreter(*code, ip);
        ForEachIndexedFace(ip.FaceVectors(), fan);
        for (const auto& p : ip.PList()) {
            if (auto* s = dynamic_cast<const TOpenInterpreterSphere*>(p.get())) {
                GlobeFaces(s->Center(), s->Radius(), fan);
            }
        }
    } else if (auto* list = dynamic_cast<TOpenBinaryList*>(obj)) {
        // The list's own hook; no object kind of the program writes facets through it.
        if (FStream) {
            Flush();
            Guarded([&] { list->SaveAsSTL(*FStream); });
        }
    }
    Flush();
}

void TSTLHandler::WriteFan(const std::vector<TVector3D>& Points) {
    AddFan(Points);
    Flush();
}

void TSTLHandler::Flush() {
    WriteBatch();
    WritePending();
}

void TSTLHandler::WritePending() {
    if (FPendingBytes > 0) {
        // taken out first: a failed write leaves no records to write a second time
        const std::size_t n = FPendingBytes;
        FPendingBytes = 0;
        Guarded([&] { FStream->WriteBuffer(FPending.data(), static_cast<std::int64_t>(n)); });
    }
}

namespace {

inline void CastSingles(const TVector3D& V, float* F) {
    F[0] = static_cast<float>(V[0]);
    F[1] = static_cast<float>(V[1]);
    F[2] = static_cast<float>(V[2]);
}

// The record as it lies in the file (little-endian, as on this platform): the twelve singles,
// then an attribute count of 0. The cast is the single DoubleToSingle gives except beyond the
// single's range: a unit normal never lies there, nor do corners read from singles and written
// unplaced; only other corners need the check.
inline void StoreRecord(char* R, const TVector3D& N, const TVector3D& A, const TVector3D& B,
                        const TVector3D& C, bool CheckCorners) {
    float f[12];
    CastSingles(N, f);
    CastSingles(A, f + 3);
    CastSingles(B, f + 6);
    CastSingles(C, f + 9);
    if (CheckCorners) {
        const TVector3D* v[3] = {&A, &B, &C};
        for (std::size_t k = 0; k < 9; ++k) {
            f[3 + k] = Single((*v[k / 3])[k % 3]);
        }
    }
    std::memcpy(R, f, sizeof f);
    R[48] = 0;
    R[49] = 0;
}
} // namespace

void TSTLHandler::AddFan(const std::vector<TVector3D>& Points) {
    if (FSaveToText) {
        ForEachFanTriangle(Points, FPlacement, FPlaced,
                           [this](const TVector3D& N, const TVector3D& A, const TVector3D& B,
                                  const TVector3D& C) { AddTextFacet(N, A, B, C); });
        return;
    }
    FBatchUnbounded = true;
    ForEachFanCorners(Points, FPlacement, FPlaced,
                      [this](const TVector3D& A, const TVector3D& B, const TVector3D& C) {
                          AddCorners(A, B, C);
                      });
}

// The normals of a whole batch first: one facet's square root and divisions need not wait for
// the previous facet's record to be stored.
void TSTLHandler::WriteBatch() {
    if (FFailed) {
        FBatchCount = 0;
        throw EWriteError("Stream write error");
    }
    std::array<TVector3D, kBatchSize> normals;
    for (std::size_t i = 0; i < FBatchCount; ++i) {
        const auto& t = FBatch[i];
        normals[i] = PlaneNormal3P(t[0], t[1], t[2]);
    }
    for (std::size_t i = 0; i < FBatchCount; ++i) {
        const auto& t = FBatch[i];
        StoreRecord(FPending.data() + FPendingBytes, normals[i], t[0], t[1], t[2], FBatchUnbounded);
        FPendingBytes += kRecord;
        if (FPendingBytes == kPendingSize) {
            try {
                WritePending();
            } catch (...) {
                FBatchCount = 0;
                throw;
            }
        }
    }
    FBatchCount = 0;
    FBatchUnbounded = false;
}

void TSTLHandler::AddTextFacet(const TVector3D& N, const TVector3D& A, const TVector3D& B,
                               const TVector3D& C) {
    TSysSTLFacet f;
    f.SetN3(N);
    f.SetA3(A);
    f.SetB3(B);
    f.SetC3(C);
    f.SaveToAnsiStream(*FAnsiStream);
    ++FCount;
}

void OpenSTLWriterInitialize() {}
void OpenSTLWriterFinalize() {}
