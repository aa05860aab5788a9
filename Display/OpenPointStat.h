// Point statistics of displayable objects: the points of their light faces, read from a
// convex-face record or replayed from byte code, under a placement, into per-axis statistics.
#pragma once

#include <string>

#include "OpenInterpret.h"
#include "SysMath.h"

class TOpenBinaryLibEntry;

class TOpenInterpreterPointStat : public TOpenInterpreterKernel {
    QV_CLASS(TOpenInterpreterPointStat, TOpenInterpreterKernel)
public:
    TOpenInterpreterPointStat() = default;
    // Faces only.
    TOpenInterpreterListClass ListClassForMode() override;
    void NotImplemented(const std::string&, TVarRecs) override {}
    void glxComment(const std::string&) override {}
    void glxLineBegin(std::uint32_t, double, TLineMode) override {}
    void glxLineEnd() override {}
    void glxCallMacro(std::int32_t) override {}
};

class TOpenPointStatHandler : public TObject {
    QV_CLASS(TOpenPointStatHandler, TObject)
public:
    TOpenPointStatHandler() { FStat.Clear(); }

    const TSysPointStatRec& Stat() const { return FStat; }
    const TMatrix& TM() const { return FTM; }
    void SetTM(const TMatrix& Value) { FTM = Value; }
    // The light faces of the entry under TM, at the light detail level only.
    void CallItem(const std::string& Name, TOpenBinaryLibEntry* LibEntry);

private:
    TSysPointStatRec FStat;
    TMatrix FTM = IdentityMatrix;
};

// The faces of an index list (runs ended by a negative index or by the list's end) under TM.
void AddIndexedFacesToPointStat(const TSysIndexedVectors& Faces, const TMatrix& TM,
                                TSysPointStatRec& Stat);
