/*
 * Builds, loads, queries and draws records that keep faces or line strips as shared vertices with
 * index lists. Writing runs strictly forward: OpenWrite reserves the header, the Add calls append
 * section after section and CloseWrite fills the header in. AfterLoad goes the other way and takes
 * the offsets and counts from a checked header; later reads find their values through these
 * fields. How normals are found is decided on the first request: stored per vertex, looked up
 * through normal indices, or averaged from the triangles. Drawing checks the index list, then
 * walks it and closes a primitive at each separator.
 */
#include "OpenBinIndexedItems.h"

#include <cstdint>

#include "DrawKernel.h"
#include "OpenBinGL.h"
#include "OpenUtils.h"
#include "RtlClasses.h"
#include "SysWin.Files.h"
#include "SysGeom3D.h"
#include "SysHNF3D.h"
#include "SysRtti.h"

QV_RTTI_CLASS(OpenBinIndexedItems, TOpenBinaryIndexedBaseSet3D) {}
QV_RTTI_CLASS(OpenBinIndexedItems, TOpenBinaryIndexedFaceSet3D) {}
QV_RTTI_CLASS(OpenBinIndexedItems, TOpenBinaryIndexedLineSet3D) {}

namespace {
constexpr const char* BadHeader = "Indexed set header outside its payload";
constexpr const char* BadIndex = "Indexed set entry outside its section";
} // namespace

TOpenBinaryIndexedBaseSet3D::TOpenBinaryIndexedBaseSet3D(TOpenBinaryType _BinType,
                                                         std::int32_t _Size)
    : TOpenBinaryObject(_BinType, _Size) {}

void TOpenBinaryIndexedBaseSet3D::Clear() {
    FState = stEmpty;
    FColorExt = clNone;
    FHeaderSize = HeaderSize;
    FVectorOffs = FVectorCount = FNormalOffs = FNormalCount = 0;
    FVIndexOffs = FVIndexCount = FNIndexOffs = FNIndexCount = 0;
    FData->Clear();
}

// Fills the ten header slots with zeros so that the first section starts at offset 10. Offsets and
// counts are known only at the end, when CloseWrite sets them; until then slot 0 holds 0 instead
// of 10, which AfterLoad rejects.
void TOpenBinaryIndexedBaseSet3D::OpenWrite(TColor _Color) {
    Clear();
    FColorExt = _Color;
    for (std::int32_t i = 0; i < HeaderSize; ++i) {
        Fixed().AddInt(0);
    }
}

// The first entry of a section raises the state and notes the current end of the data as the
// section's offset; further entries leave it alone. With 4 vectors, values 10 to 21 are taken and
// the normals start at 22. Going back to an earlier section trips the assertion, as its entries
// would end up among those of a later one.
void TOpenBinaryIndexedBaseSet3D::EnterSection(TState S, std::int32_t& Offs) {
    QV_ASSERT(FState <= S);
    if (FState < S) {
        FState = S;
        Offs = FData->N();
    }
}

void TOpenBinaryIndexedBaseSet3D::AddVector(const TVector3D& V3) {
    // Has to run before the append, because it takes the length of the data as the section's
    // start.
    EnterSection(stLoadVectors, FVectorOffs);
    FData->Add(V3);
    ++FVectorCount;
}

void TOpenBinaryIndexedBaseSet3D::AddNormal(const TVector3D& N3) {
    EnterSection(stLoadNormals, FNormalOffs);
    FData->Add(N3);
    ++FNormalCount;
}

void TOpenBinaryIndexedBaseSet3D::AddVIndex(std::int32_t I) {
    EnterSection(stLoadVIdx, FVIndexOffs);
    Fixed().AddInt(I);
    ++FVIndexCount;
}

// A writer that uses normal indices adds one for each vertex index, separators included, because
// both lists are read at the same position.
void TOpenBinaryIndexedBaseSet3D::AddNIndex(std::int32_t I) {
    EnterSection(stLoadNIdx, FNIndexOffs);
    Fixed().AddInt(I);
    ++FNIndexCount;
}

void TOpenBinaryIndexedBaseSet3D::CloseWrite() {
    QV_ASSERT(FState <= stLoaded);
    FState = stLoaded;
    TOpenBinDataFixed& d = Fixed();
    // The order is the payload layout: AfterLoad reads the colour from slot 1 and the offset and
    // count pairs from slots 2, 4, 6 and 8. A skipped section goes in as 0 and 0.
    const std::int32_t h[HeaderSize] = {HeaderSize,  static_cast<std::int32_t>(FColorExt),
                                        FVectorOffs, FVectorCount,
                                        FNormalOffs, FNormalCount,
                                        FVIndexOffs, FVIndexCount,
                                        FNIndexOffs, FNIndexCount};
    for (std::int32_t i = 0; i < HeaderSize; ++i) {
        d.SetInt(i, h[i]);
    }
}

// Sets the field and header slot 1 together, so that drawing and the stored payload agree on the
// colour.
void TOpenBinaryIndexedBaseSet3D::SetColorExt(TColor Value) {
    QV_ASSERT(FState == stLoaded);
    FColorExt = Value;
    Fixed().SetInt(1, static_cast<std::int32_t>(Value));
}

// Reads into locals and sets the fields after all the checks, so a rejected payload leaves the
// earlier offsets and counts in place. The index values themselves are not judged here but by
// CheckEntries and Triple.
void TOpenBinaryIndexedBaseSet3D::AfterLoad() {
    TOpenBinDataFixed& d = Fixed();
    const std::int64_t n = FixedValues();
    if (n < HeaderSize || d.GetInt(0) != HeaderSize) {
        throw eMinor(BadHeader);
    }
    // Sections are checked in 64 bits, so huge counts cannot wrap into range.
    auto section = [&](std::int32_t At, std::int32_t Width, std::int32_t& Offs,
                       std::int32_t& Count) {
        const std::int64_t o = d.GetInt(At), c = d.GetInt(At + 1);
        // A section with entries must start behind the header and end within the n values: 8
        // vectors at offset 10 end at 10 + 8 * 3 = 34, so n = 34 passes and n = 33 throws. An
        // empty section may have offset 0.
        if (c < 0 || o < 0 || (c > 0 && (o < HeaderSize || o + c * Width > n))) {
            throw eMinor(BadHeader);
        }
        Offs = static_cast<std::int32_t>(o);
        Count = static_cast<std::int32_t>(c);
    };
    std::int32_t vo, vc, no, nc, io, ic, jo, jc;
    section(2, 3, vo, vc);
    section(4, 3, no, nc);
    section(6, 1, io, ic);
    section(8, 1, jo, jc);
    if (jc != 0 && jc != ic) {
        throw eMinor(BadHeader);
    }
    FColorExt = static_cast<TColor>(d.GetInt(1));
    FVectorOffs = vo, FVectorCount = vc, FNormalOffs = no, FNormalCount = nc;
    FVIndexOffs = io, FVIndexCount = ic, FNIndexOffs = jo, FNIndexCount = jc;
    FState = stEmpty;
    // The earlier decision belonged to other data, so the next request for a normal decides anew.
    FNormalState = stUndefined;
}

TVector3D TOpenBinaryIndexedBaseSet3D::Triple(std::int32_t Offs, std::int32_t Count,
                                              std::int32_t I) {
    if (I < 0 || I >= Count) {
        throw eMinor(BadIndex);
    }
    TOpenBinDataFixed& d = Fixed();
    // Each entry takes three values: with offset 10, entry 2 sits at 16, 17 and 18. The range
    // check above keeps a bad number from reading into a neighbouring section.
    const std::int32_t o = Offs + 3 * I;
    return TVector3D{d.GetArr(o), d.GetArr(o + 1), d.GetArr(o + 2)};
}

TVector3D TOpenBinaryIndexedBaseSet3D::GetVector(std::int32_t I) {
    return Triple(FVectorOffs, FVectorCount, I);
}

TVector3D TOpenBinaryIndexedBaseSet3D::StoredNormal(std::int32_t N) {
    return Triple(FNormalOffs, FNormalCount, N);
}

std::int32_t TOpenBinaryIndexedBaseSet3D::GetVIndex(std::int32_t I) {
    return Fixed().GetInt(FVIndexOffs + I);
}

std::int32_t TOpenBinaryIndexedBaseSet3D::GetNIndex(std::int32_t I) {
    return Fixed().GetInt(FNIndexOffs + I);
}

// Normal indices take precedence over matching counts. Without them, 8 vectors and 8 normals pair
// up one to one, while 8 vectors and 6 normals do not and lead to a rebuild. RebuildNormals must
// set FNormalState itself: the face set averages its triangles, the line set settles for no
// normals.
void TOpenBinaryIndexedBaseSet3D::DecideNormalState() {
    if (FNormalState != stUndefined) {
        return;
    }
    if (FNormalCount == 0) {
        RebuildNormals();
    } else if (FNIndexCount > 0) {
        QV_ASSERT(FNormalOffs > 0 && FNIndexCount == FVIndexCount);
        FNormalState = stIdxNormals;
    } else if (FNormalCount == FVectorCount) {
        QV_ASSERT(FNormalOffs > 0);
        FNormalState = stHasNormals;
    } else {
        RebuildNormals();
    }
}

TVector3D TOpenBinaryIndexedBaseSet3D::GetNormal(std::int32_t I) {
    DecideNormalState();
    switch (FNormalState) {
    case stNoNormals:
        return TVector3D{0, 0, 0};
    case stHasNormals:
        return StoredNormal(I);
    case stIdxNormals:
        // Searches the list from its start on each call, so asking for all vectors this way costs
        // vectors times indices. A vector that is not in the list gets a zero normal.
        for (std::int32_t p = 0; p < FVIndexCount; ++p) {
            if (GetVIndex(p) == I) {
                return StoredNormal(GetNIndex(p));
            }
        }
        return TVector3D{0, 0, 0};
    case stHelpNormals:
        if (I < 0 || I >= static_cast<std::int32_t>(FHelpNormals.size())) {
            throw eMinor(BadIndex);
        }
        return FHelpNormals[I];
    default:
        QV_ASSERT(false);
        return TVector3D{0, 0, 0};
    }
}

// P must be the position of a real entry, not of a separator. Drawing uses this instead of
// GetNormal because one vector may have different normals at different positions.
TVector3D TOpenBinaryIndexedBaseSet3D::NormalAtPosition(std::int32_t P) {
    DecideNormalState();
    if (FNormalState == stIdxNormals) {
        return StoredNormal(GetNIndex(P));
    }
    return GetNormal(GetVIndex(P));
}

std::int32_t TOpenBinaryIndexedBaseSet3D::ForEachVertex(const TForEachVertexProcedure& _Proc) {
    for (std::int32_t i = 0; i < FVectorCount; ++i) {
        TVector3D n = GetNormal(i);
        TVector3D u;
        double len = 0;
        // A normal that cannot be normalised, such as a zero one, is passed on as it is.
        if (TryNormalized3D(n, u, len)) {
            n = u;
        }
        _Proc(TVertex3D{GetVector(i), n});
    }
    return FVectorCount;
}

void TOpenBinaryIndexedBaseSet3D::CheckEntries() {
    for (std::int32_t p = 0; p < FVIndexCount; ++p) {
        const std::int32_t e = GetVIndex(p);
        // A negative vertex entry is a separator and passes whatever normal index stands beside
        // it; for a real entry the normal index must be in range too.
        if (e >= FVectorCount ||
            (e >= 0 && FNIndexCount > 0 && (GetNIndex(p) < 0 || GetNIndex(p) >= FNormalCount))) {
            throw eMinor(BadIndex);
        }
    }
}

// For the list 0, 1, 2, -1, 2, 1, 3 a start at 0 gives three vectors and Idx 4, the next call
// three more and Idx 7, and the one after returns false. Two separators in a row also give false,
// so compare Idx with VIndexCount to tell an empty group from the end.
bool TOpenBinaryIndexedBaseSet3D::GetGroup(std::int32_t& Idx, std::vector<TVector3D>& Arr) {
    Arr.clear();
    if (Idx < 0) {
        Idx = 0;
    }
    while (Idx < FVIndexCount) {
        const std::int32_t e = GetVIndex(Idx++);
        if (e < 0) {
            break;
        }
        Arr.push_back(GetVector(e));
    }
    return !Arr.empty();
}

// ---- TOpenBinaryIndexedFaceSet3D ----

TOpenBinaryIndexedFaceSet3D::TOpenBinaryIndexedFaceSet3D(std::int32_t Size)
    : TOpenBinaryIndexedBaseSet3D(obIndexedFaceSet, Size) {
    // The lambda keeps a plain this pointer, so the callback is good for this very object and no
    // longer than it lives.
    SetOnDraw([this](TFaceDrawMode) { DrawFaces(); });
}

// Splits each group into a fan around its first entry: 0, 1, 2, 3 gives (0, 1, 2) and (0, 2, 3).
// Groups of fewer than three entries give no triangle.
std::int32_t TOpenBinaryIndexedFaceSet3D::ForEachTriangle(const TForEachTriangleProcedure& _Proc) {
    std::int32_t calls = 0;
    std::int32_t first = -1, prev = -1, k = 0;
    for (std::int32_t p = 0; p < FVIndexCount; ++p) {
        const std::int32_t e = GetVIndex(p);
        if (e < 0) {
            k = 0;
            continue;
        }
        if (k == 0) {
            first = e;
        } else if (k >= 2) {
            _Proc(first, prev, e);
            ++calls;
        }
        prev = e;
        ++k;
    }
    return calls;
}

void TOpenBinaryIndexedFaceSet3D::RebuildNormals() {
    struct TAcc {
        TVector3D V{0, 0, 0};
        std::int32_t Count = 0;
    };
    std::vector<TAcc> acc(static_cast<std::size_t>(FVectorCount));
    ForEachTriangle([&](std::int32_t I, std::int32_t J, std::int32_t K) {
        // GetVector throws for a number beyond the vectors, so this has to come before acc is
        // indexed with the same numbers.
        const TVector3D n = PlaneNormal3P(GetVector(I), GetVector(J), GetVector(K));
        for (std::int32_t v : {I, J, K}) {
            TAcc& a = acc[static_cast<std::size_t>(v)];
            const double dot = a.V[0] * n[0] + a.V[1] * n[1] + a.V[2] * n[2];
            // Turns a normal that points against the sum so far, so that neighbours with opposite
            // winding do not cancel out: after (0, 0, 1), a normal (0, 0, -1) has dot -1 and is
            // added as (0, 0, 1). The first triangle at a vector thus sets the side.
            const double s = (a.Count != 0 && dot < 0) ? -1.0 : 1.0;
            for (int c = 0; c < 3; ++c) {
                a.V[c] += s * n[c];
            }
            ++a.Count;
        }
    });
    FHelpNormals.clear();
    for (const TAcc& a : acc) {
        FHelpNormals.push_back(a.Count == 0 ? TVector3D{0, 0, 0}
                                            : NormalizedXYZ(a.V[0], a.V[1], a.V[2]));
    }
    FNormalState = stHelpNormals;
}

void TOpenBinaryIndexedFaceSet3D::DrawFaces() {
    TDrawKernel* k = CurrentDrawKernel();
    if (!k) {
        return;
    }
    // A bad entry stops the drawing before it starts, so no fan is left open.
    CheckEntries();
    DecideNormalState();
    // The alignment belongs to the kernel, so it is put back on the normal and the exception path
    // alike for whatever is drawn next.
    const std::int32_t align = k->FaceAlign();
    k->SetFaceAlign(0);
    try {
        // A free colour cannot be recorded: a real one goes in through the colour table, no
        // colour leaves the recorder's current one.
        if (!IsGlxRecording()) {
            glxSetColorValue(FColorExt < 0x1000000 ? FColorExt : GlxNoColor);
        } else if (FColorExt < 0x1000000) {
            glxSetWinColor(FColorExt);
        }
        bool open = false;
        for (std::int32_t p = 0; p < FVIndexCount; ++p) {
            const std::int32_t e = GetVIndex(p);
            if (e < 0) {
                // A leading or doubled separator finds no fan open and must not send a glxEnd
                // without its glxBegin.
                if (open) {
                    glxEnd();
                    open = false;
                }
                continue;
            }
            const TVector3D v = GetVector(e);
            const TVector3D n = k->ViewDirNormal(NormalAtPosition(p));
            if (!open) {
                glxBegin(GLPrim::TriangleFan);
                open = true;
            }
            glxNormal3(n);
            glxVertex3(v);
        }
        // The last group may end with the list instead of a separator, so its fan is closed here.
        if (open) {
            glxEnd();
        }
    } catch (...) {
        k->SetFaceAlign(align);
        throw;
    }
    k->SetFaceAlign(align);
}

std::string TOpenBinaryIndexedFaceSet3D::Dump() {
    // Shared by all face sets and raised before use, so dumps of one run are numbered 001, 002 and
    // so on and do not overwrite each other.
    static std::int32_t dumps = 0;
    TStringList sl;
    DumpLines(sl);
    const std::string file = AppTempFileFmt("%s-%.3d-dump.txt", {ClassName(), ++dumps});
    sl.SaveToFile(file);
    return file;
}

void TOpenBinaryIndexedFaceSet3D::DumpLines(TStringList& sl) {
    // Indexed by TNormalState, so the names must stay in the order of the enum.
    static const char* const states[] = {"stUndefined", "stNoNormals", "stHasNormals",
                                         "stIdxNormals", "stHelpNormals"};
    auto text = [](const TVector3D& V) { return VectorToText3D(V, "", false, 0, 0); };
    sl.Add(SafeFormat("ClassName=%s", {ClassName()}));
    sl.Add(SafeFormat("IdIntern=%d", {IdIntern()}));
    // Decides first, so that the state printed is a settled one and rebuilt normals are there for
    // the last list; a dump can therefore trigger the rebuild.
    DecideNormalState();
    sl.Add(SafeFormat("NormalState=%s", {states[FNormalState]}));
    sl.Add(SafeFormat("VectorCount=%d", {FVectorCount}));
    for (std::int32_t i = 0; i < FVectorCount; ++i) {
        sl.Add(SafeFormat("vdx=%.3d %s", {i, text(GetVector(i))}));
    }
    sl.Add(SafeFormat("VIndexCount=%d", {FVIndexCount}));
    for (std::int32_t i = 0; i < FVIndexCount; ++i) {
        const std::int32_t e = GetVIndex(i);
        // Separators are printed plainly as -1 and real entries with three digits, 7 as 007, so
        // group ends stand out.
        sl.Add(SafeFormat("idx=%.3d vdx=%s",
                          {i, e < 0 ? std::to_string(e) : SafeFormat("%.3d", {e})}));
    }
    sl.Add(SafeFormat("NormalCount=%d", {FNormalCount}));
    for (std::int32_t i = 0; i < FNormalCount; ++i) {
        sl.Add(SafeFormat("ndx=%.3d %s", {i, text(GetNormal(i))}));
    }
    sl.Add(SafeFormat("NIndexCount=%d", {FNIndexCount}));
    for (std::int32_t i = 0; i < FNIndexCount; ++i) {
        sl.Add(SafeFormat("idx=%.3d vdx=%.3d", {i, GetNIndex(i)}));
    }
    sl.Add(SafeFormat("HelpNormals=%d", {static_cast<std::int32_t>(FHelpNormals.size())}));
    for (std::size_t i = 0; i < FHelpNormals.size(); ++i) {
        sl.Add(SafeFormat("ndx=%.3d %s", {static_cast<std::int32_t>(i), text(FHelpNormals[i])}));
    }
}

// ---- TOpenBinaryIndexedLineSet3D ----

TOpenBinaryIndexedLineSet3D::TOpenBinaryIndexedLineSet3D(std::int32_t Size)
    : TOpenBinaryIndexedBaseSet3D(obIndexedLineSet, Size) {
    SetOnDraw([this](TFaceDrawMode) { DrawLines(); });
}

std::int32_t TOpenBinaryIndexedLineSet3D::ForEachLine(const TForEachLineProcedure& _Proc) {
    std::int32_t calls = 0;
    std::vector<std::int32_t> l;
    // Empty groups are neither passed on nor counted. The same vector is cleared and reused for
    // the next strip, so _Proc must copy what it wants to keep.
    auto flush = [&] {
        if (!l.empty()) {
            _Proc(l);
            ++calls;
            l.clear();
        }
    };
    for (std::int32_t p = 0; p < FVIndexCount; ++p) {
        const std::int32_t e = GetVIndex(p);
        if (e < 0) {
            flush();
        } else {
            l.push_back(e);
        }
    }
    flush();
    return calls;
}

// Walks the list as DrawFaces does but calls the kernel directly and sets no colour, so the strips
// take the one that is current.
void TOpenBinaryIndexedLineSet3D::DrawLines() {
    TDrawKernel* k = CurrentDrawKernel();
    if (!k) {
        return;
    }
    CheckEntries();
    bool open = false;
    for (std::int32_t p = 0; p < FVIndexCount; ++p) {
        const std::int32_t e = GetVIndex(p);
        if (e < 0) {
            if (open) {
                k->glxLineEnd();
                open = false;
            }
            continue;
        }
        const TVector3D v = GetVector(e);
        if (!open) {
            k->glxLineBegin(GLPrim::LineStrip, 1.0, lmFineSolid);
            open = true;
        }
        k->glVertex3f(v);
    }
    if (open) {
        k->glxLineEnd();
    }
}
