// The IGES writer: the display geometry of library entries, placed by the element's matrix, as
// a triangle per closed curve and bounded plane, and recorded spheres as spline surfaces.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "OpenInterpret.h"
#include "QvBase.h"
#include "SysIGES.h"

class TOpenBinaryLibEntry;

// Faces and spheres of recorded byte code; lines, comments and macros add nothing.
class TOpenInterpreterIGES : public TOpenInterpreterKernel {
    QV_CLASS(TOpenInterpreterIGES, TOpenInterpreterKernel)
public:
    TOpenInterpreterIGES() { SetNormalHandling(oiNormalsPerVertex); }
    TOpenInterpreterListClass ListClassForMode() override;
    void NotImplemented(const std::string&, TVarRecs) override {}
    void glxComment(const std::string&) override {}
    void glxLineBegin(std::uint32_t, double, TLineMode) override {}
    void glxLineEnd() override {}
    void glxCallMacro(std::int32_t) override {}
};

// Collects entities in memory; the whole file is written by Finish, which raises when the
// stream fails, or else when the handler is destroyed. The stream stays the caller's.
class TIGESHandler : public TObject, public TQvExportItemHandler {
    QV_CLASS(TIGESHandler, TObject)
public:
    static constexpr const char* kRuler =
        "----+----1----+----2----+----3----+----4----+----5----+----6----+----7--";

    TIGESHandler(TStream& _Stream, const std::string& _SourceFileName, const std::string& _Info);
    ~TIGESHandler() override;
    TIGESHandler(const TIGESHandler&) = delete;
    TIGESHandler& operator=(const TIGESHandler&) = delete;

    // The entry's normal faces, whatever the detail level, placed by TM.
    void CallItem(const std::string& Name, TOpenBinaryLibEntry* LibEntry) override;
    void SetTM(const TMatrix& Value) override { FTM = Value; }
    const TMatrix& TM() const { return FTM; }
    TIGESModell& Modell() { return *FModell; }

    // Triangles (P0, Pi, Pi+1) of the transformed points; fewer than three points add none.
    void WriteFan(const std::vector<TVector3D>& Points);
    void Finish();

private:
    TStream& FStream;
    bool FFinished = false;
    std::unique_ptr<TIGESModell> FModell;
    TMatrix FTM = IdentityMatrix;
    TIGESTriangle FTriangle;
    std::vector<TVector3D> FPlaced;
};

void OpenIGESWriterInitialize();
void OpenIGESWriterFinalize();
