// The STL writer of the model exports.
#include "OpenSTLWriter.h"

#include <cstring>

#include "DrawKernel.h"
#include "OpenBinGL.Direct.h"
#include "OpenBinGL.h"
#include "OpenBinary.h"
#include "OpenLibrary.h"
#include "SysGeom3D.h"
#include "SysHNF3D.h"
#include "SysSTL.h"
#include "SysStream.h"

QV_RTTI_CLASS(OpenSTLWriter, TOpenInterpreterSTL) {}
QV_RTTI_CLASS(OpenSTLWriter, TSTLHandler) {}

TOpenInterpreterListClass TOpenInterpreterSTL::ListClassForMode() {
    const std::uint32_t m = Mode();
    return m >= GLPrim::Triangles && m <= GLPrim::Polygon ? oicFaces : oicNone;
}

// ---- face readers shared with the IGES writer ----

void ForEachConvexFace(TOpenBinaryConvexFaces& Faces, const TFaceFan& Fan) {
    Faces.FirstFan();
    TVector3D n;
    std::vector<TVector3D> fan;
    for (Faces.ReadFan(n, fan); !fan.empty(); Faces.ReadFan(n, fan)) {
        Fan(fan);
    }
}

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

TSTLHandler::TSTLHandler(TStream& _Stream, bool _SaveToText) : FSaveToText(_SaveToText) {
    if (FSaveToText) {
        FAnsiStream = &dynamic_cast<TStringStream&>(_Stream);
    } else {
        FStream = &_Stream;
    }
    AfterConstruction();
}

TSTLHandler::~TSTLHandler() {
    try {
        BeforeDestruction();
    } catch (...) {
        // A stream failing at the end leaves the count at 0; a destructor cannot report it.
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
    FStream->WriteBuffer(head, kHeadSize);
    FCountPosition = static_cast<std::int32_t>(FStream->Position());
    const std::uint8_t zero[4] = {};
    FStream->WriteBuffer(zero, 4);
}

void TSTLHandler::BeforeDestruction() {
    if (FSaveToText) {
        FAnsiStream->WriteLine("endsolid");
        return;
    }
    Flush();
    FStream->SetPosition(FCountPosition);
    const std::uint8_t count[4] = {
        static_cast<std::uint8_t>(FCount), static_cast<std::uint8_t>(FCount >> 8),
        static_cast<std::uint8_t>(FCount >> 16), static_cast<std::uint8_t>(FCount >> 24)};
    FStream->WriteBuffer(count, 4);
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
    const TFaceFan fan = [this](const std::vector<TVector3D>& P) { AddFan(P); };
    if (auto* faces = dynamic_cast<TOpenBinaryConvexFaces*>(obj)) {
        ForEachConvexFace(*faces, fan);
    } else if (auto* code = dynamic_cast<TOpenBinaryDirect*>(obj)) {
        TOpenInterpreterSTL ip;
        PlayIntoInterpreter(*code, ip);
        ForEachIndexedFace(ip.FaceVectors(), fan);
    } else if (auto* list = dynamic_cast<TOpenBinaryList*>(obj)) {
        // The list's own hook; no object kind of the program writes facets through it.
        if (FStream) {
            Flush();
            list->SaveAsSTL(*FStream);
        }
    }
    Flush();
}

void TSTLHandler::WriteFan(const std::vector<TVector3D>& Points) {
    AddFan(Points);
    Flush();
}

void TSTLHandler::Flush() {
    if (!FPending.empty()) {
        FStream->WriteBuffer(FPending.data(), static_cast<std::int64_t>(FPending.size()));
        FPending.clear();
    }
}

void TSTLHandler::AddFan(const std::vector<TVector3D>& Points) {
    constexpr std::size_t kFlushAt = 1 << 16;
    TSysSTLFacet f;
    ForEachFanTriangle(
        Points, FTM, FPlaced,
        [&](const TVector3D& N, const TVector3D& A, const TVector3D& B, const TVector3D& C) {
            f.SetN3(N);
            f.SetA3(A);
            f.SetB3(B);
            f.SetC3(C);
            if (FSaveToText) {
                f.SaveToAnsiStream(*FAnsiStream);
            } else {
                // The record as it lies in the file (little-endian, as on this platform).
                const std::size_t at = FPending.size();
                FPending.resize(at + 50);
                std::memcpy(FPending.data() + at, f.FArr, sizeof f.FArr);
                std::memcpy(FPending.data() + at + sizeof f.FArr, &f.FAttrCount, 2);
                if (FPending.size() >= kFlushAt) {
                    Flush();
                }
            }
            ++FCount;
        });
}

void OpenSTLWriterInitialize() {}
void OpenSTLWriterFinalize() {}
