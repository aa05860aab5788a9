// The IGES writer of the model exports.
#include "OpenIGESWriter.h"

#include "OpenBinGL.Direct.h"
#include "OpenBinGL.h"
#include "OpenBinary.h"
#include "OpenLibrary.h"
#include "OpenSTLWriter.h"
#include "SysGeom3D.h"
#include "SysHNF3D.h"
#include "SysLogger.h"

// Turns library entries into IGES triangles and sphere surfaces, gathered in a model that goes to
// the stream in one piece at the end. CallItem reads stored convex faces directly, or plays byte
// code into a fresh interpreter and takes its faces and spheres; both face routes end in WriteFan.
// The matrix must be set before the entry it places, since points are transformed as they are
// added.
QV_RTTI_CLASS(OpenIGESWriter, TOpenInterpreterIGES) {}
QV_RTTI_CLASS(OpenIGESWriter, TIGESHandler) {}

TOpenInterpreterListClass TOpenInterpreterIGES::ListClassForMode() {
    const std::uint32_t m = Mode();
    // Relies on the GL numbering: Triangles (4) to Polygon (9) are the filled primitives, points
    // and lines lie below.
    return m >= GLPrim::Triangles && m <= GLPrim::Polygon ? oicFaces : oicNone;
}

TIGESHandler::TIGESHandler(TStream& _Stream, const std::string& _SourceFileName,
                           const std::string& _Info)
    : FStream(_Stream), FModell(std::make_unique<TIGESModell>()) {
    FModell->GlobalSection().SetSourceFileName(_SourceFileName);
    FModell->StartSection().AddValue(_Info);
    FModell->StartSection().AddValue(std::string(kRuler));
}

TIGESHandler::~TIGESHandler() {
    if (FFinished) {
        return;
    }
    // An exception leaving a destructor would end the program, so a failed write is only logged
    // here.
    try {
        FModell->SaveToStream(FStream);
    } catch (const std::exception& E) {
        GlobalLogger().Error("TIGESHandler.Destroy: the file is incomplete", E);
    }
}

void TIGESHandler::Finish() {
    // one try only: a failed stream gets no second write from the destructor
    FFinished = true;
    FModell->SaveToStream(FStream);
}

void TIGESHandler::CallItem(const std::string& Name, TOpenBinaryLibEntry* LibEntry) {
    if (!LibEntry) {
        return;
    }
    TOpenBinaryObject* obj = LibEntry->GetClasses(oblFacesNormal);
    const TFaceFan fan = [this](const std::vector<TVector3D>& P) { WriteFan(P); };
    if (auto* faces = dynamic_cast<TOpenBinaryConvexFaces*>(obj)) {
        ForEachConvexFace(*faces, fan);
    } else if (auto* code = dynamic_cast<TOpenBinaryDirect*>(obj)) {
        TOpenInterpreterIGES ip;
        // Fills the interpreter's lists that the steps below read, so it has to run first.
        PlayIntoInterpreter(*code, ip);
        for (const auto& p : ip.PList()) {
            if (auto* s = dynamic_cast<const TOpenInterpreterSphere*>(p.get())) {
                auto sphere = std::make_unique<TIGESEntity_128_4_Sphere>();
                sphere->SetCenter(TransformPoint3D(s->Center(), FTM));
                sphere->SetRadius(s->Radius()); // not scaled by the placement
                FModell->Add(std::move(sphere));
            }
        }
        ForEachIndexedFace(ip.FaceVectors(), fan);
    }
}

void TIGESHandler::WriteFan(const std::vector<TVector3D>& Points) {
    // The normal comes from the placed corners. Four points give (P0, P1, P2) and (P0, P2, P3).
    ForEachFanTriangle(
        Points, FTM, FPlaced,
        [this](const TVector3D& N, const TVector3D& A, const TVector3D& B, const TVector3D& C) {
            FTriangle.SetN3(N);
            FTriangle.SetA3(A);
            FTriangle.SetB3(B);
            FTriangle.SetC3(C);
            FModell->AddTria(FTriangle);
        });
}

void OpenIGESWriterInitialize() {}
void OpenIGESWriterFinalize() {}
