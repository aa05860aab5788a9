/*
 * Runs the VRML scanner over a text and turns each indexed set it reports into display records
 * while the parse is still going on. The scanner calls back into the handlers, which check the
 * indices, move points and normals by the set's matrix and append finished records to the lists
 * given to Execute. Those lists, the progress display and the start position for recolouring are
 * members valid for one run only, so a run must not be nested in another on the same object.
 * Content that cannot be converted leaves a handler as eMinor, which Execute turns into a logged
 * false.
 */
#include "OpenVRMLReader.h"

#include <map>
#include <vector>

#include "FProgress.h"
#include "OpenBinIndexedItems.h"
#include "RtlStrings.h"
#include "SysHelper.h"
#include "SysLogger.h"
#include "SysWin.Files.h"

namespace {

constexpr const char* kClass = "TOpenVRMLReader";

using TFaceSet = TOpenBinaryIndexedFaceSet3D;

// Entries beyond their list would only fail later, at every drawing of the set.
void CheckIndices(const TVRMLIntList& Index, std::size_t Count, const char* What,
                  const std::string& SetName) {
    // Negative entries pass, since they end a face or polyline and point at nothing. With Count 8
    // the indices 0 to 7 are accepted and 8 throws.
    for (std::int32_t i : Index) {
        if (i >= 0 && static_cast<std::size_t>(i) >= Count) {
            throw TOpenVRMLReader::eMinor(
                SafeFormat("%s: %s %d au\u00dferhalb von %d Eintr\u00e4gen",
                           {SetName, What, i, static_cast<int>(Count)}));
        }
    }
}

// Sets outside a DEF have no name: the messages name their kind.
std::string SetNameOf(const TVRMLIndexedSet& Set, const char* Kind) {
    return Set.Name().empty() ? std::string(Kind) : Set.Name();
}

// Points in the root frame, normals turned with them.
template <class TSet>
void AddPoints(TSet& Dest, const TVRMLIndexedSet& Src, const TVRMLVector3DList& Points) {
    for (const TVector3D& p : Points) {
        Dest.AddVector(Src.TM().Transform(p));
    }
}

void AddNormals(TFaceSet& Dest, const TVRMLIndexedFaceSet& Src) {
    // Directions go through DirTransform, not Transform: a normal must not pick up the translation
    // of the set's matrix.
    for (const TVector3D& n : Src.FNormals) {
        Dest.AddNormal(Src.TM().DirTransform(n));
    }
}

// A trace that cannot be created leaves the parse without one.
std::unique_ptr<TFileStream> CreateTrace() {
    // The trace is only a help for diagnosis, so a failure is logged as a warning and the null
    // result goes on to SetLog as "no log".
    try {
        return FileStreamCreateShared(AppTempFile(TOpenVRMLReader::kTraceName, true),
                                      fmShareExclusive);
    } catch (const std::exception& e) {
        GlobalLogger().Warn(SafeFormat("%s.%s: kein Protokoll", {kClass, "Execute"}), e);
        return nullptr;
    }
}

} // namespace

TOpenVRMLReader::TOpenVRMLReader() : FReader(std::make_unique<TVRMLSyntaxScanner>()) {
    // Both callbacks capture this, which is one reason why the class cannot be copied. They append
    // through FFaces and FLines, which are set only while Execute runs.
    FReader->OnIndexedFaceSet = [this](TVRMLIndexedFaceSet& S) { HandleFaceSet(S); };
    FReader->OnIndexedLineSet = [this](TVRMLIndexedLineSet& S) { HandleLineSet(S); };
}

TOpenVRMLReader::~TOpenVRMLReader() = default;

bool TOpenVRMLReader::Execute(std::string_view Text, TOpenBinaryList& ResF, TOpenBinaryList& ResL) {
    static constexpr const char* kOp = "Execute";
    FFaces = &ResF;
    FLines = &ResL;
    // Taken before the parse, so that ClearDefColors later skips records the caller already had in
    // the list.
    FFirstFace = ResF.Count();
    std::unique_ptr<TFileStream> trace = CreateTrace();
    // Cleans up on every way out, including parser errors that pass through Execute. The scanner
    // holds a plain pointer to the trace, so ClrLog has to come before the stream is freed.
    // FProgress is still null when something throws before it is created.
    struct TCleanUp {
        TOpenVRMLReader& R;
        std::unique_ptr<TFileStream>& Trace;
        ~TCleanUp() {
            R.FReader->ClrLog();
            Trace.reset();
            R.FFaces = nullptr;
            R.FLines = nullptr;
            if (R.FProgress) {
                R.FProgress->View().Hide();
                R.FProgress.reset();
            }
        }
    } cleanUp{*this, trace};
    FReader->SetLog(trace.get());
    FReader->SetText(Text);
    FReader->SetLogInc(2);
    FProgress = std::make_unique<TProgress>(kClass, "TOpenVRMLReader.Execute",
                                            static_cast<int>(Text.size()), 250, false);
    bool ok = false;
    try {
        ok = FReader->Execute();
    } catch (const eMinor& e) {
        // Returning here also skips the recolouring below, so the sets already appended keep their
        // own colours.
        GlobalLogger().Error(SafeFormat("%s.%s", {kClass, kOp}), e);
        return false;
    }
    // The default colour is known only after the whole text has been read, so the records are made
    // with their real colours first and cleared afterwards.
    if (ok && FReader->MatDict().TryAssignDefColor()) {
        ClearDefColors(FReader->MatDict().Def()->Color());
    }
    return ok;
}

bool TOpenVRMLReader::Execute(TStream& Source, TOpenBinaryList& ResF, TOpenBinaryList& ResL) {
    TMemoryStream ss;
    ss.CopyFrom(Source, 0);
    return Execute(DecodeText(ss.DataString(), TTextEncoding::Ansi), ResF, ResL);
}

bool TOpenVRMLReader::ExecuteFile(const std::string& FileName, TOpenBinaryList& ResF,
                                  TOpenBinaryList& ResL) {
    if (!FileExists(FileName)) {
        return false;
    }
    TStringList sl;
    sl.LoadFromFileEncoded(FileName, TTextEncoding::Ansi);
    return Execute(sl.Text(), ResF, ResL);
}

void TOpenVRMLReader::ClearDefColors(TColor Color) {
    if (!FFaces) {
        return;
    }
    for (int i = FFirstFace; i < FFaces->Count(); ++i) {
        // Only face sets are touched; line sets keep their colour. Called outside a running
        // Execute, the method has no list and does nothing.
        if (auto* f = dynamic_cast<TFaceSet*>(FFaces->GetItems(i)); f && f->ColorExt() == Color) {
            f->SetColorExt(clNone);
        }
    }
}

void TOpenVRMLReader::HandleFaceSet(TVRMLIndexedFaceSet& Sender) {
    const std::string name = SetNameOf(Sender, "IndexedFaceSet");
    // Checked before the colour mode is looked at, so both conversions below can copy FTriaFans
    // without testing the points again.
    CheckIndices(Sender.FTriaFans, Sender.FPoints.size(), "coordIndex", name);
    switch (Sender.FColorMode) {
    case TVRMLIndexedFaceSet::cmNone:
        AddFaceSetPlain(Sender);
        break;
    case TVRMLIndexedFaceSet::cmPerTriangle:
        AddFaceSetPerFace(Sender);
        break;
    case TVRMLIndexedFaceSet::cmPerVertex:
        throw eMinor(SafeFormat("%s: colorPerVertex TRUE wird nicht unterst\u00fctzt", {name}));
    }
}

// Makes a single record with the set's own colour. All checks come before the record is created,
// so a set that is refused adds nothing to the list.
void TOpenVRMLReader::AddFaceSetPlain(const TVRMLIndexedFaceSet& Sender) {
    const std::string name = SetNameOf(Sender, "IndexedFaceSet");
    const bool perVertexNormals = Sender.FNormalsMode == TVRMLIndexedFaceSet::cmPerVertex;
    if (Sender.FNormalsMode == TVRMLIndexedFaceSet::cmPerTriangle) {
        throw eMinor(SafeFormat("%s: normalPerVertex FALSE wird nicht unterst\u00fctzt", {name}));
    }
    // The two faces 0 1 2 -1 0 2 3 -1 make 8 coordinate entries, so normalIndex must have 8 as
    // well, end markers included. An empty normalIndex is accepted, and the record then gets no
    // normal indices.
    if (perVertexNormals && !Sender.FNormalsIndex.empty()) {
        // The record keeps one normal index per coordinate index, or none.
        if (Sender.FNormalsIndex.size() != Sender.FTriaFans.size()) {
            throw eMinor(SafeFormat("%s: normalIndex hat %d statt %d Eintr\u00e4ge",
                                    {name, static_cast<int>(Sender.FNormalsIndex.size()),
                                     static_cast<int>(Sender.FTriaFans.size())}));
        }
        CheckIndices(Sender.FNormalsIndex, Sender.FNormals.size(), "normalIndex", name);
    }
    auto set = std::make_unique<TFaceSet>();
    set->OpenWrite(Sender.Color());
    AddPoints(*set, Sender, Sender.FPoints);
    AddNormals(*set, Sender);
    for (std::int32_t i : Sender.FTriaFans) {
        set->AddVIndex(i);
    }
    if (perVertexNormals) {
        for (std::int32_t i : Sender.FNormalsIndex) {
            set->AddNIndex(i);
        }
    }
    set->CloseWrite();
    FFaces->Add(std::move(set));
}

// One record per colour, each with all points; every face goes to the record of its colour.
// The records reach the list only when all are complete.
void TOpenVRMLReader::AddFaceSetPerFace(const TVRMLIndexedFaceSet& Sender) {
    const TVRMLIntList& ci = Sender.FColorIndex;
    // The first colour is read before the loop starts, so an empty list has to leave here; no
    // record is made.
    if (ci.empty()) {
        return;
    }
    const std::string name = SetNameOf(Sender, "IndexedFaceSet");
    const bool checkNormalEnds =
        Sender.FNormalsMode == TVRMLIndexedFaceSet::cmPerVertex && !Sender.FNormalsIndex.empty();
    std::vector<std::unique_ptr<TFaceSet>> made;
    std::map<TColor, TFaceSet*> byColor;
    auto colorAt = [&](std::size_t Face) {
        const std::int32_t c = ci[Face];
        if (c < 0 || static_cast<std::size_t>(c) >= Sender.FColors.size()) {
            throw eMinor(SafeFormat("%s: colorIndex %d au\u00dferhalb von %d Farben",
                                    {name, c, static_cast<int>(Sender.FColors.size())}));
        }
        return Sender.FColors[static_cast<std::size_t>(c)];
    };
    auto setFor = [&](TColor C) {
        // A colour seen for the first time leaves a null entry in the map, which is filled here
        // through the reference. The vector owns the records and the map only points to them;
        // growing the vector moves the owners, not the records. The key is the colour itself, so
        // two colour indices with equal colours share a record.
        TFaceSet*& s = byColor[C];
        if (!s) {
            made.push_back(std::make_unique<TFaceSet>());
            s = made.back().get();
            s->OpenWrite(C);
            AddPoints(*s, Sender, Sender.FPoints);
            AddNormals(*s, Sender);
        }
        return s;
    };
    std::size_t face = 0;
    TColor color = colorAt(face);
    TFaceSet* curr = setFor(color);
    const TVRMLIntList& fans = Sender.FTriaFans;
    // Copies entry by entry and changes the record only after an end marker, so each marker stays
    // with its face. For fans 0 1 2 -1 2 1 3 -1 4 5 6 -1 with face colours red, blue, red, the red
    // record gets 0 1 2 -1 4 5 6 -1 and the blue one 2 1 3 -1.
    for (std::size_t p = 0; p < fans.size(); ++p) {
        curr->AddVIndex(fans[p]);
        if (fans[p] >= 0) {
            continue;
        }
        // A face must end at the same position in both index lists. The message counts faces from
        // 1.
        if (checkNormalEnds && (p >= Sender.FNormalsIndex.size() || Sender.FNormalsIndex[p] >= 0)) {
            throw eMinor(SafeFormat("%s: Ende der Fl\u00e4che %d nicht in normalIndex",
                                    {name, static_cast<int>(face + 1)}));
        }
        // Also keeps colorAt from reading past the list after the last face. Faces beyond the
        // colours are left out: with 2 colour indices and 3 faces, the loop ends after the second.
        if (++face >= ci.size()) {
            break;
        }
        const TColor next = colorAt(face);
        if (next != color) {
            color = next;
            curr = setFor(color);
        }
    }
    // Records are added in the order their colours first appear, not in the map's order.
    for (auto& s : made) {
        s->CloseWrite();
        FFaces->Add(std::move(s));
    }
}

void TOpenVRMLReader::HandleLineSet(TVRMLIndexedLineSet& Sender) {
    CheckIndices(Sender.FPolygons, Sender.FPoints.size(), "coordIndex",
                 SetNameOf(Sender, "IndexedLineSet"));
    auto set = std::make_unique<TOpenBinaryIndexedLineSet3D>();
    set->OpenWrite(Sender.Color());
    AddPoints(*set, Sender, Sender.FPoints);
    for (std::int32_t i : Sender.FPolygons) {
        set->AddVIndex(i);
    }
    set->CloseWrite();
    FLines->Add(std::move(set));
}
