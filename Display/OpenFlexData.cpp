// Flex parts: the cache of parts, the life cycle, reading and welding pieces, the ".flexbin"
// cache and the drawing of the kinds.
#include "OpenFlexData.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <mutex>
#include <unordered_map>

#include "DrawKernel.h"
#include "OpenBinGL.h"
#include "OpenBufferedObject.h"
#include "OpenTmx.h"
#include "RtlDateTime.h"
#include "RtlStrings.h"
#include "SysGeom3D.h"
#include "SysKernel.h"
#include "SysLogger.h"
#include "SysSTL.h"
#include "SysStream.h"
#include "SysTicket.h"
#include "SysWin.Files.h"
#include "SysWin.Scan.h"
#include "SysWinDirs.h"

// Draws parts that are put together from STL pieces and adapt to length, height and raster.
// FindOrCreate keeps one part per key, and the part's DoSetup lists its pieces, each with its
// repeat step and the seam sides whose faces are left out. A piece is filled from its flexbin
// cache or, failing that, from the STL by welding corners and counting edges, either into compiled
// objects (Validate) or into a mesh in memory (BuildMeshes). Draw then reads the current
// parameters and sets piece after piece by moving the matrix. A failure at set-up or filling puts
// the part into the error state.
QV_RTTI_CLASS(OpenFlexData, TOpenFlexBase) {}
QV_RTTI_NESTED_CLASS(OpenFlexData, TOpenFlexBase::TBinary, "TOpenFlexBase.TBinary") {}
QV_RTTI_NESTED_CLASS(OpenFlexData, TOpenFlexBase::TItem, "TOpenFlexBase.TItem") {}
QV_RTTI_NESTED_CLASS(OpenFlexData, TOpenFlexBase::TMeshObject, "TOpenFlexBase.TMeshObject") {}
QV_RTTI_CLASS(OpenFlexData, TOpenFlexData) {}
QV_RTTI_CLASS(OpenFlexData, TOpenFlexStack) {}
QV_RTTI_CLASS(OpenFlexData, TOpenFlexStack3) {}
QV_RTTI_CLASS(OpenFlexData, TOpenFlexStack5) {}
QV_RTTI_CLASS(OpenFlexData, TOpenFlexPattern) {}
QV_RTTI_CLASS(OpenFlexData, TOpenFlexRectDreprecated) {}
QV_RTTI_CLASS(OpenFlexData, TOpenFlexRect1) {}
QV_RTTI_CLASS(OpenFlexData, TOpenFlexRect2) {}
QV_RTTI_CLASS(OpenFlexData, TOpenFlexKolbrin) {}

namespace {
using TSide = TOpenFlexBase::TSide;

// Facets whose normals differ by less than 15 degrees share their corner points.
const double kCosWeld = std::cos(15.0 * M_PI / 180.0);
// The shared file-time tolerance, about 2.05 s.
constexpr double kFileTimeTol = 0.00002372685185185185;

// Owns the parts. Each sits behind its own pointer, so the raw pointers that FindOrCreate returns
// survive a growing map and end with OpenFlexDataFinalize.
std::unique_ptr<std::unordered_map<std::string, std::unique_ptr<TOpenFlexBase>>> GFlexCache;
// Parts are looked up from pool threads too (the parallel console search makes cuboids): a
// part is made and set up once under the lock, then only read.
std::recursive_mutex GFlexCacheLock;

std::string ClassNameOf(const TObject* Obj) {
    return Obj->ClassType()->Name();
}

// Packed DOS date and time of a local time stamp; 0 before 1980.
std::uint32_t DateTimeToFileAge(TDateTime DT) {
    int y, mo, d, h, mi, s, ms;
    DecodeDateTime(DT, y, mo, d, h, mi, s, ms);
    // The format has seven bits for the year, counted from 1980, which ends at 1980 + 127 = 2107.
    if (y < 1980 || y > 2107) {
        return 0;
    }
    // Seconds are stored in steps of two, so an odd second loses one: 14:30:11 is packed as 14, 30
    // and 5, which reads back as 14:30:10.
    return (static_cast<std::uint32_t>(y - 1980) << 25) | (static_cast<std::uint32_t>(mo) << 21) |
           (static_cast<std::uint32_t>(d) << 16) | (static_cast<std::uint32_t>(h) << 11) |
           (static_cast<std::uint32_t>(mi) << 5) | static_cast<std::uint32_t>(s / 2);
}

void SendTicket(const std::string& Cmd, const std::string& Params) {
    TSysTicket::SendAndFree(new TSysStringTicket(nullptr, Cmd, Params, nullptr));
}

// Moves and scales through the glx layer, so that a recording of the part (the library entry
// the exports read) holds them as a live draw does; the tracker follows for the kinds that use
// it.
void MoveAlong(bool Tracked, char Axis, double D) {
    // D goes to the named axis and the other two get 0; a letter other than X, Y or Z moves
    // nothing.
    const double x = Axis == 'X' ? D : 0, y = Axis == 'Y' ? D : 0, z = Axis == 'Z' ? D : 0;
    if (Tracked) {
        CurrentDrawTransform().TranslateXYZ(x, y, z);
    } else {
        glxTranslate3f(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z));
    }
}
void ScaleBy(bool Tracked, double X, double Y, double Z) {
    if (Tracked) {
        CurrentDrawTransform().Scale(X, Y, Z);
    } else {
        glxScale3f(static_cast<float>(X), static_cast<float>(Y), static_cast<float>(Z));
    }
}

// A pushed matrix with the tracker's state, both restored at the end of the scope.
class TPushedMatrix {
public:
    // The tracker is copied along with the matrix push because tracked moves change it too.
    // Restoring only one of the two would leave them apart for the next piece.
    TPushedMatrix() : FSaved(CurrentDrawTransform()) { glxPushMatrix(); }
    ~TPushedMatrix() {
        CurrentDrawTransform() = FSaved;
        glxPopMatrix();
    }
    // A copy would pop the same matrix twice.
    TPushedMatrix(const TPushedMatrix&) = delete;
    TPushedMatrix& operator=(const TPushedMatrix&) = delete;

private:
    TDrawTransformTracker FSaved;
};

int Nearest(double X) {
    // Halves go away from zero: 2.5 gives 3 and -0.5 gives -1. The stacks choose their pieces by
    // this count.
    return RoundHalfAwayToInt(X);
}
} // namespace

// ---- Helpers of the records ----

TOpenFlexBase::TSides TOpenFlexBase::Sides(std::initializer_list<TSide> List) {
    TSides res = 0;
    for (TSide s : List) {
        res |= SideBit(s);
    }
    return res;
}

void TOpenFlexBase::TPnt::Transform(const TMatrix4D& M) {
    // The point takes the whole matrix, the normal only its directions. A scaling matrix changes
    // the normal's length, so it is normalised again; one that cannot be normalised stays as it
    // was.
    FP3 = M.Transform(FP3);
    TVector3D n;
    double len;
    if (TryNormalized3D(M.DirTransform(FN3), n, len)) {
        FN3 = n;
    }
}

std::string TOpenFlexBase::TEdge::Key(std::int32_t A, std::int32_t B) {
    // The smaller index comes first, so both directions of an edge share a key: (7, 3) and (3, 7)
    // give "003-007". Indices above 999 simply take more digits.
    return SafeFormat("%.3d-%.3d", {std::min(A, B), std::max(A, B)});
}

// ---- The part ----

TOpenFlexBase::~TOpenFlexBase() = default;

// Kinds are compared without case. Everything not listed, "Std" included, becomes the single-piece
// part TOpenFlexData.
std::unique_ptr<TOpenFlexBase> TOpenFlexBase::CreateKind(const std::string& Kind) {
    if (SameText(Kind, "Stack3")) {
        return std::make_unique<TOpenFlexStack3>();
    }
    if (SameText(Kind, "Stack5")) {
        return std::make_unique<TOpenFlexStack5>();
    }
    if (SameText(Kind, "Pattern")) {
        return std::make_unique<TOpenFlexPattern>();
    }
    if (SameText(Kind, "Rect")) {
        return std::make_unique<TOpenFlexRectDreprecated>();
    }
    if (SameText(Kind, "Rect1")) {
        return std::make_unique<TOpenFlexRect1>();
    }
    if (SameText(Kind, "Rect2")) {
        return std::make_unique<TOpenFlexRect2>();
    }
    if (SameText(Kind, "Kolbrin")) {
        return std::make_unique<TOpenFlexKolbrin>();
    }
    return std::make_unique<TOpenFlexData>();
}

TOpenFlexBase* TOpenFlexBase::FindOrCreate(const std::string& Key, const std::string& Flex,
                                           const std::string& Params) {
    // Held until Init has finished, so another thread asking for the same key waits and does not
    // see a part half set up.
    const std::lock_guard<std::recursive_mutex> lock(GFlexCacheLock);
    QV_ASSERT_MSG(GFlexCache != nullptr, "OpenFlexData not initialised");
    auto it = GFlexCache->find(Key);
    // Flex and Params count only when a key is first used; afterwards the cached part is returned,
    // even one whose Init failed.
    if (it != GFlexCache->end()) {
        return it->second.get();
    }
    // The name comes from project files and the article database: one that could leave the
    // folder finds no piece, and so does an installation without resources.
    std::string pattern, resDir;
    const std::string flexDir = TryGetAppResDir(resDir) ? FindFileNoCase(resDir, "Flex") : "";
    if (!flexDir.empty() && IsPlainFileName(Flex)) {
        // For a kind with several pieces the name still contains "%s", and normally no such file
        // exists. The joined path is then kept as a pattern, and AddPiece puts the suffix in.
        pattern = FindFileNoCase(flexDir, Flex + ".stl");
        if (pattern.empty()) {
            pattern = JoinPath(flexDir, Flex + ".stl");
        }
    }
    std::unique_ptr<TOpenFlexBase> part = CreateKind(ScanString("Kind=", Params, "Std"));
    // Taken before the move below, which leaves part empty.
    TOpenFlexBase* res = part.get();
    // Entered before Init, so a part that fails stays in the cache in its error state and is not
    // set up again at every lookup. The caller gets it all the same; MeshesReady is false for it.
    GFlexCache->emplace(Key, std::move(part));
    try {
        res->Init(Key, pattern, Params);
    } catch (const std::exception& e) {
        GlobalLogger().Hint("%s.FindOrCreate Key=\"%s\" Params=\"%s\" %s",
                            {ClassNameOf(res), Key, Params, std::string(e.what())});
    }
    return res;
}

bool TOpenFlexBase::Init(const std::string& _KeyName, const std::string& _FileName,
                         const std::string& _BaseParams) {
    // A part is set up once; a second Init on the same object is refused.
    QV_ASSERT(FState == sfxNone);
    FKeyName = _KeyName;
    FFileName = _FileName;
    FBaseParams = _BaseParams;
    try {
        // AddPiece collects the names of absent pieces instead of stopping at the first, so the
        // message below can list them together.
        DoSetup();
        if (!FMissing.empty()) {
            std::string names;
            for (const std::string& n : FMissing) {
                names += names.empty() ? n : ", " + n;
            }
            throw eMinor(SafeFormat("%s.Init: missing pieces %s", {ClassNameOf(this), names}));
        }
    } catch (...) {
        // Marks the part for every kind of exception and passes it on; FindOrCreate logs the
        // standard ones.
        FState = sfxError;
        throw;
    }
    FState = sfxPrepared;
    return true;
}

// Adds each piece once, without repeats and including alternatives such as "one". The heights are
// filled in by InitCGO, so the sum has a meaning only after the pieces have been built or loaded.
double TOpenFlexBase::ZHeight() const {
    double res = 0;
    for (const auto& item : FGroup) {
        res += item->ZHei();
    }
    return res;
}

bool TOpenFlexBase::DoApplyTMS() const {
    return ScanBool("ApplyTMS=", FBaseParams, false);
}

bool TOpenFlexBase::DoNormalize() const {
    return ScanBool("Normalize=", FBaseParams, false);
}

void TOpenFlexBase::Validate(const TCreator& Creator) {
    // Runs once per part, as success leads to sfxValid. Errors are logged and passed on, whereas
    // BuildMeshes answers them with false.
    QV_ASSERT(FState == sfxPrepared);
    try {
        DoValidate(Creator);
    } catch (const std::exception& e) {
        FState = sfxError;
        GlobalLogger().Error(SafeFormat("%s.Validate Key=\"%s\"", {ClassNameOf(this), FKeyName}),
                             e);
        throw;
    }
    FState = sfxValid;
}

// May run before or after Validate and leaves a good state unchanged. Pieces that already have a
// mesh are skipped by BuildMesh.
bool TOpenFlexBase::BuildMeshes() {
    if (FState != sfxPrepared && FState != sfxValid) {
        return false;
    }
    try {
        DoBuildMeshes();
    } catch (const std::exception& e) {
        FState = sfxError;
        GlobalLogger().Error(SafeFormat("%s.BuildMeshes Key=\"%s\"", {ClassNameOf(this), FKeyName}),
                             e);
        return false;
    }
    return true;
}

// The test for an empty group is needed because all_of is true when there is nothing to check.
bool TOpenFlexBase::MeshesReady() const {
    // A part without pieces draws nothing: its element keeps its own records.
    return (FState == sfxPrepared || FState == sfxValid) && !FGroup.empty() &&
           std::all_of(FGroup.begin(), FGroup.end(),
                       [](const std::unique_ptr<TItem>& I) { return I->MeshReady(); });
}

void TOpenFlexBase::DoBuildMeshes() {
    for (auto& item : FGroup) {
        item->BuildMesh();
    }
}

void TOpenFlexBase::DoValidate(const TCreator& Creator) {
    for (auto& item : FGroup) {
        TSysCompilableGraphicObject* faces = Creator();
        TSysCompilableGraphicObject* edges = Creator();
        // The piece takes over both objects and fills them at once.
        item->SetCGO(faces, edges);
    }
}

void TOpenFlexBase::Draw(TMode Mode, const std::string& Params,
                         const TSysVisuSettings* VisuSettings) {
    // Kept for the duration of the drawing, where CurrFloat and the kinds read Top, Bottom, Raster
    // and the like from it.
    FCurrParams = Params;
    FCurrVisuSettings = VisuSettings;
    // Clears the settings pointer on every way out, exceptions included, because it refers to an
    // object of the caller that need not outlive the call.
    struct TClear {
        const TSysVisuSettings*& S;
        ~TClear() { S = nullptr; }
    } clear{FCurrVisuSettings};
    // Lets the kind read its parameters before DoDraw uses them. DoDraw is skipped without pieces,
    // since the kinds fetch theirs by fixed index.
    DoPrepare();
    if (!FGroup.empty()) {
        DoDraw(Mode);
    }
}

void TOpenFlexBase::DrawFaces(const std::string& Params, const TSysVisuSettings* VisuSettings) {
    Draw(TSysCompilableGraphicObject::cgoFaces, Params, VisuSettings);
}

void TOpenFlexBase::DrawEdges(const std::string& Params, const TSysVisuSettings* VisuSettings) {
    Draw(TSysCompilableGraphicObject::cgoEdges, Params, VisuSettings);
}

// Turns the part's file pattern into one piece's file and appends the piece if that file exists.
// The order of the calls gives the index that DoDraw passes to Piece; a missing required piece
// would shift the later ones, and Init therefore fails the part.
bool TOpenFlexBase::AddPiece(const std::string& Suffix, const std::string& ItemParams,
                             TSides Filter, bool Required) {
    std::string file = FFileName;
    if (!Suffix.empty()) {
        // Suffix "mid" turns "plate_%s.stl" into "plate_mid.stl". An empty pattern passes the
        // check and ends as a missing piece below.
        const std::size_t p = file.find("%s");
        QV_ASSERT_MSG(file.empty() || p != std::string::npos, "TOpenFlexBase: pattern lacks %s");
        if (p != std::string::npos) {
            file.replace(p, 2, Suffix);
        }
    }
    const std::string found =
        file.empty() ? std::string() : FindFileNoCase(ExtractFileDir(file), ExtractFileName(file));
    if (found.empty()) {
        if (Required) {
            // Without any file name the suffix is reported, so that the message still tells the
            // pieces apart.
            FMissing.push_back(ExtractFileName(file.empty() ? Suffix : file));
        }
        return false;
    }
    // The piece sees the part's parameters followed by its own, and its constructor and Prepare
    // read the repeat values from this joined text.
    FGroup.push_back(
        std::make_unique<TItem>(this, found, Trim(FBaseParams + " " + ItemParams), Filter));
    return true;
}

TOpenFlexBase::TItem& TOpenFlexBase::Piece(int Index) const {
    // Guards against a DoDraw that counts on more pieces than its DoSetup added.
    QV_ASSERT(Index >= 0 && Index < static_cast<int>(FGroup.size()));
    return *FGroup[static_cast<std::size_t>(Index)];
}

// Writes the repeat in the form that Prepare reads back: the largest number of copies in one call,
// and the step as an axis letter followed by the distance.
std::string TOpenFlexBase::DupParams(int DupMax, char Axis, double Pitch) {
    return SafeFormat("DupMax=%d DupTM=%s%s",
                      {DupMax, std::string(1, Axis), FloatToStrDec3(Pitch)});
}

double TOpenFlexBase::BaseValue() const {
    return ScanFloat("Base=", FBaseParams, 0);
}

double TOpenFlexBase::CurrFloat(const std::string& Item, double Default) const {
    return ScanFloat(Item, FCurrParams, Default);
}

double TOpenFlexBase::RasterScale() const {
    const double raster = CurrFloat("Raster=");
    const double base = BaseValue();
    // The factor from the modelled raster to the wanted one, rounded to four decimals: Raster 10
    // with Base 3 gives 3.3333. Without a Raster the part keeps its modelled size.
    if (raster > 0) {
        QV_ASSERT_MSG(base > 0, "TOpenFlexBase: Raster without Base");
        return static_cast<double>(RoundHalfAway(raster / base * 10000)) / 10000;
    }
    return 1;
}

// Draws Count copies in batches of at most DupMax and leaves the matrix behind the last one: 95
// copies with DupMax 40 go as 40, 40 and 15. Inside a batch the step comes from the piece's DupTM,
// between batches from Pitch, so the two must agree. A Count of 0 or less draws and moves nothing.
void TOpenFlexBase::DrawRun(TItem& Item, TMode Mode, int Count, char Axis, double Pitch) {
    const bool tracked = TrackedMoves();
    const int dupMax = std::max(1, Item.DupMax());
    while (Count > 0) {
        const int n = std::min(Count, dupMax);
        Item.DrawCmp(Mode, FCurrVisuSettings, n);
        MoveAlong(tracked, Axis, n * Pitch);
        Count -= n;
    }
}

void TOpenFlexBase::Move(char Axis, double D) {
    MoveAlong(TrackedMoves(), Axis, D);
}

void TOpenFlexBase::Scale(double X, double Y, double Z) {
    ScaleBy(TrackedMoves(), X, Y, Z);
}

void TOpenFlexBase::DrawStretched(TItem& Item, TMode Mode, double X, double Y, double Z) {
    // Confines the scale to this piece; otherwise the caller's next Move would be stretched too.
    TPushedMatrix pushed;
    Scale(X, Y, Z);
    DrawOnce(Item, Mode);
}

void TOpenFlexBase::RotateZ90() {
    // The turn exists only on the tracker, so a kind that calls this has to use tracked moves.
    QV_ASSERT(TrackedMoves());
    CurrentDrawTransform().RotateZ90();
}

// ---- A piece ----

TOpenFlexBase::TItem::TItem(TOpenFlexBase* _Owner, std::string _FileName, std::string _Params,
                            TSides _Filter)
    : FOwner(_Owner), FFileName(std::move(_FileName)), FParams(std::move(_Params)),
      FFilter(_Filter) {
    // Without DupMax the piece is drawn singly, and DrawRun falls back to batches of one.
    FDupMax = ScanInteger("DupMax=", FParams, 1);
}

TOpenFlexBase::TItem::~TItem() = default;

bool TOpenFlexBase::TItem::CGOReady() const {
    // SetCGO stores both objects together, so having one without the other means a broken piece.
    const bool faces = FFacesObj != nullptr;
    QV_ASSERT_MSG(faces == (FEdgesObj != nullptr), "TOpenFlexBase.TItem: faces without edges");
    return faces;
}

std::string TOpenFlexBase::TItem::InfoStr() const {
    return SafeFormat("Class=%s Name=%s XLen=%s YLen=%s ZLen=%s Params=\"%s\"",
                      {ClassNameOf(FOwner), ExtractFileName(FFileName), FloatToStrDec3(FXLen),
                       FloatToStrDec3(FYWid), FloatToStrDec3(FZHei), FParams});
}

void TOpenFlexBase::TItem::SetCGO(TSysCompilableGraphicObject* Faces,
                                  TSysCompilableGraphicObject* Edges) {
    QV_ASSERT(Faces != nullptr && Edges != nullptr);
    // Ownership passes here, and objects from an earlier call are released.
    FFacesObj.reset(Faces);
    FEdgesObj.reset(Edges);
    if (!MeshReady()) {
        // InitCGO fills the objects and prepares them itself; the copying path below has to call
        // Prepare on its own.
        InitCGO(*FFacesObj, *FEdgesObj);
        return;
    }
    // The piece was built for the exports already: the compiled objects take its mesh.
    FFacesObj->ClearLocalColor();
    FMeshFaces->CopyInto(*FFacesObj);
    FEdgesObj->ClearLocalColor();
    FMeshEdges->CopyInto(*FEdgesObj);
    FFacesObj->Prepare(FParams);
    FEdgesObj->Prepare(FParams);
}

void TOpenFlexBase::TItem::BuildMesh() {
    // Makes repeated calls cheap and keeps a finished mesh from being replaced.
    if (MeshReady()) {
        return;
    }
    // Built in locals and stored only when InitCGO has succeeded, so a failure leaves no
    // half-filled mesh behind. The flag tells lines (true) from triangles (false).
    auto faces = std::make_unique<TMeshObject>(false);
    auto edges = std::make_unique<TMeshObject>(true);
    InitCGO(*faces, *edges);
    FMeshFaces = std::move(faces);
    FMeshEdges = std::move(edges);
}

void TOpenFlexBase::TItem::DrawCmp(TMode Mode, const TSysVisuSettings* VisuSettings,
                                   std::int32_t DupCount) {
    // A recording (the library entry the exports read) and a view without compiled objects
    // take the mesh kept in memory.
    const bool mesh = !CGOReady() || IsGlxRecording() || IsGlxInterpreting();
    // A part that was only validated has no mesh, so it needs BuildMeshes before it can be
    // recorded.
    QV_ASSERT_MSG(!mesh || MeshReady(), "TOpenFlexBase.TItem.DrawCmp: no mesh");
    TSysCompilableGraphicObject* faces = mesh ? FMeshFaces.get() : FFacesObj.get();
    TSysCompilableGraphicObject* edges = mesh ? FMeshEdges.get() : FEdgesObj.get();
    // Stands in when the caller gives no settings, so that Draw always gets a valid pointer.
    static const TSysVisuSettings none{"vs_TOpenFlexMesh", clNone};
    const TSysVisuSettings* vs = VisuSettings ? VisuSettings : &none;
    if (Mode == TSysCompilableGraphicObject::cgoFaces) {
        faces->Draw(Mode, vs, DupCount);
    } else {
        QV_ASSERT_MSG(Mode == TSysCompilableGraphicObject::cgoEdges,
                      "TOpenFlexBase.TItem.DrawCmp: faces or edges only");
        edges->Draw(Mode, vs, DupCount);
    }
}

void TOpenFlexBase::TItem::DrawStd() {
    // Pieces are drawn through DrawCmp; this inherited entry must not be reached.
    QV_ASSERT_MSG(false, "TOpenFlexBase.TItem.DrawStd");
}

// Fills both objects, from the cache if it is current and readable, otherwise from the STL, and
// writes a new cache in the second case. Both ways set the three lengths and end with Prepare.
void TOpenFlexBase::TItem::InitCGO(TSysCompilableGraphicObject& Faces,
                                   TSysCompilableGraphicObject& Edges) {
    TSysLogger& log = GlobalLogger();
    const std::string cls = ClassNameOf(this);
    log.Info("%s.InitCGO.begin Filename=\"%s\"", {cls, FFileName});
    TBinary bin;
    bin.Initialize(FFileName);
    log.Info("%s.InitCGO Valid=%s", {cls, std::string(bin.Valid() ? "True" : "False")});
    // A cache that turns out damaged makes the load return false and leaves the lists in bin
    // empty, so the rebuild below can fill the same object.
    if (bin.Valid() && bin.TryLoadFromStream()) {
        log.Info("%s.InitCGO.flexbin-load", {cls});
        // The points are not read on this path, so the lengths have to come from the header.
        FXLen = bin.Header.XLen;
        FYWid = bin.Header.YWid;
        FZHei = bin.Header.ZHei;
        Faces.ClearLocalColor();
        for (const TVertex3D& v : bin.FTriaVtxList) {
            // The stored indices are positions in this list, so the vertices go in first and in
            // list order.
            Faces.AddVertex(v, nullptr);
        }
        const auto& ti = bin.FTriaIdxList;
        for (std::size_t i = 0; i + 2 < ti.size(); i += 3) {
            Faces.AddTriangle(ti[i], ti[i + 1], ti[i + 2]);
        }
        Edges.ClearLocalColor();
        for (const TVertex3D& v : bin.FEdgeVtxList) {
            Edges.AddVertex(v, nullptr);
        }
        const auto& ei = bin.FEdgeIdxList;
        for (std::size_t i = 0; i + 1 < ei.size(); i += 2) {
            Edges.AddLine(ei[i], ei[i + 1]);
        }
    } else {
        SendTicket("cmd.ShowLog",
                   SafeFormat("Resource %s wird aufgebaut", {ExtractFileName(FFileName)}));
        ReadSTL();
        SendTicket("cmd.HideLog", "Delay=1000");
        // Must come before the header and DumpInto: it moves the points to their final place and
        // measures the lengths, and the seam test compares with the new bounds.
        ApplyParams();
        log.Info("%s.InitCGO.dump", {cls});
        bin.Header.XLen = FXLen;
        bin.Header.YWid = FYWid;
        bin.Header.ZHei = FZHei;
        DumpInto(bin, Faces, Edges);
        // A write error is passed on by SaveToStream and therefore also ends this build.
        bin.SaveToStream();
    }
    log.Info("%s.InitCGO.prepare", {cls});
    Faces.Prepare(FParams);
    Edges.Prepare(FParams);
    log.Info("%s.InitCGO.end", {cls});
}

void TOpenFlexBase::TItem::ReadSTL() {
    const std::string cls = ClassNameOf(FOwner);
    if (!FileExists(FFileName)) {
        throw eMinor(SafeFormat("%s.ReadSTL: missing file %s", {cls, FFileName}));
    }
    // Starts from empty lists, so that a repeated read does not weld onto the points of the
    // previous one.
    FPDictList.Clear();
    FTriaList.clear();
    FEdgeList.clear();
    FEdgeDict.clear();
    FPointStat.Clear();
    // Called by the reader for each facet, so the welding happens while the file is being read.
    TSysSTLReader reader([this](TSysSTLReader& r) {
        const TSysSTLFacet& f = r.CurrFacet();
        AddFacet(f.A3(), f.B3(), f.C3(), f.N3());
    });
    try {
        // Bad facets refuse the whole file. This and any other standard error is wrapped below
        // into one message that names the part's class and the file.
        if (!reader.ExecuteSmart(FFileName)) {
            throw eMinor(SafeFormat("%d bad facets", {reader.ErrorCount()}));
        }
    } catch (const std::exception& e) {
        throw eMinor(
            SafeFormat("%s.ReadSTL (\"%s\"): %s", {cls, FFileName, std::string(e.what())}));
    }
}

void TOpenFlexBase::TItem::AddFacet(const TVector3D& A, const TVector3D& B, const TVector3D& C,
                                    const TVector3D& N) {
    TVector3D n;
    double len;
    // The normal from the file is used if it has a length, otherwise the one computed from the
    // corners. A facet without area ends with a zero normal; Weld then never matches it, and it
    // gets corner points of its own.
    if (!TryNormalized3D(N, n, len) &&
        !TryNormalized3D(CrossProduct3D(SubtractVector3D(B, A), SubtractVector3D(C, A)), n, len)) {
        n = ZeroVector3D;
    }
    TTria t;
    t.FIdx[0] = Weld(A, n);
    t.FIdx[1] = Weld(B, n);
    t.FIdx[2] = Weld(C, n);
    FTriaList.push_back(t);
    // Edges are counted on welded indices. Facets that meet smoothly share both points, so their
    // edge is counted twice; at a sharp bend the points differ and each facet counts its own edge
    // once. DumpInto draws the edges counted once.
    CountEdge(t.FIdx[0], t.FIdx[1]);
    CountEdge(t.FIdx[1], t.FIdx[2]);
    CountEdge(t.FIdx[2], t.FIdx[0]);
}

// Finds or makes the point for a corner. One position can hold several points, chained through
// sid, one for each clearly different normal; the first whose normal is near enough is used.
std::int32_t TOpenFlexBase::TItem::Weld(const TVector3D& P, const TVector3D& N) {
    int sid = 0;
    int idx = -1;
    for (bool found = FPDictList.TryFindFirst(P, sid, idx); found;
         found = FPDictList.TryFindNext(P, sid, idx)) {
        TPnt& pnt = FPDictList[idx];
        const double c = DotProduct3D(pnt.FN3, N);
        // The absolute value also accepts a normal that points the opposite way.
        if (std::abs(c) > kCosWeld) {
            // A facet turned the other way is averaged in on the mean's side; taken as it is
            // it would pull the mean towards zero.
            const TVector3D n = c < 0 ? NegateVector3D(N) : N;
            ++pnt.FCount;
            // Running mean: the third normal enters with weight 1/3 and the mean so far keeps 2/3.
            // The result is normalised again, as averaging shortens it.
            const double f = 1.0 / pnt.FCount;
            TVector3D mean = AddVector3D(ScaleVector3D(pnt.FN3, 1 - f), ScaleVector3D(n, f));
            double len;
            if (TryNormalized3D(mean, mean, len)) {
                pnt.FN3 = mean;
            }
            return idx;
        }
    }
    auto pnt = std::make_unique<TPnt>();
    pnt->FP3 = P;
    pnt->FN3 = N;
    pnt->FCount = 1;
    FPointStat.Add(P);
    // sid is still 0 when the position is new, and the point then starts a chain; otherwise it
    // joins the chain that was searched.
    return sid == 0 ? FPDictList.AddAsFirst(std::move(pnt))
                    : FPDictList.AddAsNext(sid, std::move(pnt));
}

// FEdgeDict maps the key to the place in FEdgeList, so a lookup does not search the list while the
// edges stay in the order they were first met.
void TOpenFlexBase::TItem::CountEdge(std::int32_t A, std::int32_t B) {
    const std::string key = TEdge::Key(A, B);
    auto it = FEdgeDict.find(key);
    if (it != FEdgeDict.end()) {
        ++FEdgeList[static_cast<std::size_t>(it->second)].FCount;
        return;
    }
    // The size before push_back is the index of the new edge, so this line has to stay ahead of
    // it.
    FEdgeDict.emplace(key, static_cast<std::int32_t>(FEdgeList.size()));
    FEdgeList.push_back(TEdge{std::min(A, B), std::max(A, B), 1});
}

// Moving the points does not move the collected bounds. Without this the lengths and the seam test
// would still use the old coordinates.
void TOpenFlexBase::TItem::RebuildStat() {
    FPointStat.Clear();
    for (int i = 0; i < FPDictList.Count(); ++i) {
        FPointStat.Add(FPDictList[i].FP3);
    }
}

void TOpenFlexBase::TItem::ApplyParams() {
    // Bounds need at least one point, so an STL without facets stops here.
    QV_ASSERT(FPointStat.Count() > 0);
    const bool tms = FOwner->DoApplyTMS();
    const bool normalize = FOwner->DoNormalize();
    // Both set the position of the piece, so a part may ask for only one of them.
    QV_ASSERT_MSG(!(tms && normalize), "TOpenFlexBase: ApplyTMS and Normalize");
    if (tms) {
        // The part's file name, with its "%s" still in it, and not that of the piece: the pieces
        // share one side file and keep their positions relative to each other. If the side file
        // cannot be read, the dictionary is asked by library name.
        const std::string pattern = FOwner->FileName();
        std::string seq;
        if (!TryReadTmxSideFile(ChangeFileExt(pattern, ".tmx"), seq)) {
            GetTmxDict().TryGetTmsViaLibName(FileBaseName(ExtractFileName(pattern)), seq);
        }
        FPDictList.Transform(TMatrix4D(seq));
        RebuildStat();
    } else if (normalize) {
        // Shifts the lowest corner to the origin: a minimum of (2, -1, 5) is moved by (-2, 1, -5).
        FPDictList.Transform(
            TMatrix4D(TCreateMatrix::TXYZ(NegateVector3D(FPointStat.MinVector()))));
        RebuildStat();
    }
    // Taken after the transformation, since RebuildStat has renewed the bounds by then.
    const TVector3D mn = FPointStat.MinVector(), mx = FPointStat.MaxVector();
    FXLen = mx[0] - mn[0];
    FYWid = mx[1] - mn[1];
    FZHei = mx[2] - mn[2];
}

// Tells which sides of the piece's bounding box a point lies on, reduced to the sides in the
// filter. In a piece from Z 0 to 8 with only sdZMax filtered, a point at Z 8 yields sdZMax and one
// at Z 0 yields nothing. With an empty filter the result is 0, and DumpInto leaves out no face.
TOpenFlexBase::TSides TOpenFlexBase::TItem::SideFlags(const TVector3D& P) const {
    const TVector3D mn = FPointStat.MinVector(), mx = FPointStat.MaxVector();
    TSides res = 0;
    const TSide minSide[3] = {sdXMin, sdYMin, sdZMin};
    const TSide maxSide[3] = {sdXMax, sdYMax, sdZMax};
    for (int i = 0; i < 3; ++i) {
        // The small tolerance absorbs rounding left by the transformation.
        if (P[i] <= mn[i] + 1e-6) {
            res |= SideBit(minSide[i]);
        }
        if (P[i] >= mx[i] - 1e-6) {
            res |= SideBit(maxSide[i]);
        }
    }
    return res & FFilter;
}

void TOpenFlexBase::TItem::Dump(TBinary& Bin) {
    QV_ASSERT(CGOReady());
    DumpInto(Bin, *FFacesObj, *FEdgesObj);
}

void TOpenFlexBase::TItem::DumpInto(TBinary& Bin, TSysCompilableGraphicObject& Faces,
                                    TSysCompilableGraphicObject& Edges) {
    auto vertexOf = [&](std::int32_t I) {
        // The welded point supplies position and averaged normal, which gives smooth shading
        // across shared corners.
        const TPnt& p = FPDictList[I];
        return TVertex3D{p.FP3, p.FN3};
    };
    Faces.ClearLocalColor();
    Faces.CreateNextVertexBaseIdx();
    for (const TTria& t : FTriaList) {
        // A side bit survives only if all three corners have it, so the triangle lies flat in a
        // seam. The neighbouring piece covers it there, so it is left out.
        if (SideFlags(FPDictList[t.FIdx[0]].FP3) & SideFlags(FPDictList[t.FIdx[1]].FP3) &
            SideFlags(FPDictList[t.FIdx[2]].FP3)) {
            continue;
        }
        std::int32_t idx[3];
        for (int k = 0; k < 3; ++k) {
            const TVertex3D v = vertexOf(t.FIdx[k]);
            // Only a vertex that is new to the object is added to the cache list, which keeps its
            // place in the list equal to the index stored in the file. This counts on the object
            // being empty at the start.
            if (!Faces.TryFindOrAddVertex(v, idx[k])) {
                Bin.FTriaVtxList.push_back(v);
            }
        }
        Faces.AddTriangle(idx[0], idx[1], idx[2]);
        Bin.FTriaIdxList.insert(Bin.FTriaIdxList.end(), idx, idx + 3);
    }
    Edges.ClearLocalColor();
    Edges.CreateNextVertexBaseIdx();
    for (const TEdge& e : FEdgeList) {
        // Leaves out edges shared by two or more facets, which run through a smooth surface, and
        // edges that lie in a filtered seam.
        if (e.FCount >= 2 ||
            (SideFlags(FPDictList[e.FA].FP3) & SideFlags(FPDictList[e.FB].FP3)) != 0) {
            continue;
        }
        std::int32_t idx[2];
        for (int k = 0; k < 2; ++k) {
            const TVertex3D v = vertexOf(k == 0 ? e.FA : e.FB);
            if (!Edges.TryFindOrAddVertex(v, idx[k])) {
                Bin.FEdgeVtxList.push_back(v);
            }
        }
        Edges.AddLine(idx[0], idx[1]);
        Bin.FEdgeIdxList.insert(Bin.FEdgeIdxList.end(), idx, idx + 2);
    }
}

// ---- The mesh kept in memory ----

TOpenFlexBase::TMeshObject::TMeshObject(bool Lines) : FLines(Lines) {}

void TOpenFlexBase::TMeshObject::OnAddVertex(const TVertex3D& Vertex, TObject*) {
    FVertices.push_back(Vertex);
}

void TOpenFlexBase::TMeshObject::OnAddLine(std::int32_t IdxI, std::int32_t IdxJ) {
    QV_ASSERT(FLines);
    FIndices.insert(FIndices.end(), {IdxI, IdxJ});
}

void TOpenFlexBase::TMeshObject::OnAddTriangle(std::int32_t IdxI, std::int32_t IdxJ,
                                               std::int32_t IdxK) {
    QV_ASSERT(!FLines);
    FIndices.insert(FIndices.end(), {IdxI, IdxJ, IdxK});
}

void TOpenFlexBase::TMeshObject::OnPrepare() {
    // Without DupMax the value is 0, and OnDraw then draws a single copy.
    FDupMax = static_cast<int>(ScanCardinal("DupMax=", PrepareParams(), 0));
    FDupTM = TMatrix4D(ScanString("DupTM=", PrepareParams(), ""));
}

void TOpenFlexBase::TMeshObject::CopyInto(TSysCompilableGraphicObject& Obj) const {
    // The indices are passed on unchanged, so the vertices have to go first and into an object
    // that has none yet.
    for (const TVertex3D& v : FVertices) {
        Obj.AddVertex(v, nullptr);
    }
    const std::size_t n = FLines ? 2 : 3;
    for (std::size_t i = 0; i + n <= FIndices.size(); i += n) {
        if (FLines) {
            Obj.AddLine(FIndices[i], FIndices[i + 1]);
        } else {
            Obj.AddTriangle(FIndices[i], FIndices[i + 1], FIndices[i + 2]);
        }
    }
}

void TOpenFlexBase::TMeshObject::OnDraw() {
    // Copies as the compiled objects draw them: once without duplicates, else the count asked
    // for up to DupMax, all DupMax beyond.
    const bool dup = FDupMax >= 2 && !FDupTM.IsIdentity();
    int copies = 1;
    if (dup) {
        // With DupMax 40 a request for 15 gives 15, while -1 or 50 gives 40.
        copies = FCurrDupCount >= 0 && FCurrDupCount <= FDupMax ? FCurrDupCount : FDupMax;
    }
    TMatrix4D at;
    for (int k = 0; k < copies; ++k) {
        glxBegin(FLines ? GLPrim::Lines : GLPrim::Triangles);
        for (std::int32_t i : FIndices) {
            const TVertex3D v = at.Transform(FVertices[static_cast<std::size_t>(i)]);
            // Lines are sent without normals.
            if (!FLines) {
                glxNormal3(v.N);
            }
            glxVertex3(v.P);
        }
        glxEnd();
        // Adds one more step after each copy, so copy k stands k steps from the first.
        at = TMatrix4D(MultiplyMatrix(at.FTM, FDupTM.FTM));
    }
}

// ---- The cache file ----

std::string TOpenFlexBase::TBinary::CandidateName(const std::string& Folder,
                                                  const std::string& SourceFN) {
    // Folder and file are searched without case. If either is absent the standard name is
    // returned, which is where a new cache will be written: "plate_mid.stl" becomes
    // "flexbin/plate_mid.flexbin".
    std::string dir = FindFileNoCase(Folder, "flexbin");
    if (dir.empty()) {
        dir = JoinPath(Folder, "flexbin");
    }
    const std::string name = ChangeFileExt(ExtractFileName(SourceFN), "") + ".flexbin";
    const std::string found = FindFileNoCase(dir, name);
    return found.empty() ? JoinPath(dir, name) : found;
}

bool TOpenFlexBase::TBinary::CheckCandidate(const std::string& FileName, bool DeleteOutdated) {
    const bool exists = FileExists(FileName);
    const TDateTime t = exists ? FileDateTime(FileName) : 0;
    // A cache is current when its file time matches that of the STL; SaveToStream gives it that
    // time. The content is checked later by ReadFrom.
    const bool current = exists && IsSameFileTime(t, FSourceDT, kFileTimeTol, true);
    if (exists && !current && DeleteOutdated) {
        std::remove(FileName.c_str());
    }
    // Remembered even if the candidate is not current: the last one checked is the file that
    // SaveToStream will write.
    FBinaryFN = FileName;
    FBinaryDT = t;
    return current;
}

void TOpenFlexBase::TBinary::Initialize(const std::string& SourceFN) {
    FSourceFN = SourceFN;
    FSourceDT = FileExists(SourceFN) ? FileDateTime(SourceFN) : 0;
    const std::string res = CandidateName(AppResDir(), SourceFN);
    FAppDataFN = CandidateName(AppDataDir(), SourceFN);
    FValid = false;
    // The shipped cache is tried first and never deleted here. When neither file is current, the
    // check of the application data file comes last and makes that one the target of the rebuild.
    if (CheckCandidate(res, false)) {
        if (FileExists(FAppDataFN)) {
            // The shipped cache is current, so the copy in the application data is no longer
            // needed.
            std::remove(FAppDataFN.c_str());
        }
        FValid = true;
    } else if (CheckCandidate(FAppDataFN, true)) {
        FValid = true;
    }
}

bool TOpenFlexBase::TBinary::TryLoadFromStream() {
    try {
        LoadFromStream();
        // Only eMinor becomes false and leads to a rebuild; other exceptions, such as a failure to
        // open the file, reach the caller.
        return true;
    } catch (const eMinor&) {
        return false;
    }
}

void TOpenFlexBase::TBinary::LoadFromStream() {
    try {
        // The stream is closed when the exception leaves this block, so the handler can delete the
        // file.
        TFileStream fs(FBinaryFN, fmOpenRead);
        ReadFrom(fs);
    } catch (const std::exception& e) {
        TSysLogger& log = GlobalLogger();
        log.Error(SafeFormat("%s.LoadFromStream", {ClassNameOf(this)}), e);
        // Only this file goes, and never a shipped one; the rebuild writes to the
        // application data folder.
        if (!IsInResourcesFolder(FBinaryFN)) {
            log.Hint("%s: DeleteFile \"%s\"", {ClassNameOf(this), FBinaryFN});
            std::remove(FBinaryFN.c_str());
        }
        FBinaryFN = FAppDataFN;
        throw;
    }
}

void TOpenFlexBase::TBinary::ReadFrom(TStream& Stream) {
    // Read into locals: a refused file leaves the lists as they were, ready for the rebuild.
    std::vector<TVertex3D> triaVtx, edgeVtx;
    std::vector<std::int32_t> triaIdx, edgeIdx;
    const std::int64_t size = Stream.Size();
    char marker[8] = {};
    Stream.Read(marker, 8);
    std::string text(marker, 8);
    if (text != ".flexbin") {
        // The marker of a foreign file can hold any bytes; those that cannot be printed are
        // replaced for the message.
        for (char& c : text) {
            if (static_cast<unsigned char>(c) < 32 || static_cast<unsigned char>(c) > 126) {
                c = '?';
            }
        }
        throw eMinor(SafeFormat("wrong header \"%s\"", {text}));
    }
    std::memcpy(Header.Marker, marker, 8);
    Header.DateTime = ReadDouble(Stream);
    // Checks the time stored in the file, in addition to the file time compared by CheckCandidate,
    // which copying can change.
    if (!IsSameFileTime(Header.DateTime, FSourceDT, kFileTimeTol, true)) {
        throw eMinor("out of date");
    }
    Header.Revision = ReadInt32(Stream);
    // Raising kRevision makes existing caches invalid, so they are built again.
    if (Header.Revision != kRevision) {
        throw eMinor("out of revision");
    }
    if (size < kHeaderSize) {
        throw eMinor(SafeFormat("wrong size %d <> position %d", {size, kHeaderSize}));
    }
    // Marker, time, revision and this padding take 24 bytes; the three lengths follow.
    ReadInt32(Stream); // padding
    Header.XLen = ReadDouble(Stream);
    Header.YWid = ReadDouble(Stream);
    Header.ZHei = ReadDouble(Stream);
    try {
        auto readCount = [&](int ItemSize) {
            // The count is compared with the bytes left before any list is resized, so a damaged
            // count cannot ask for a huge allocation: 1000 indices need 4000 bytes. The product is
            // formed in 64 bits to keep it from overflowing.
            const std::int32_t n = ReadCompactInt(Stream);
            const std::int64_t left = size - Stream.Position();
            if (n < 0 || static_cast<std::int64_t>(n) * ItemSize > left) {
                throw eMinor(SafeFormat("wrong count %d at position %d",
                                        {n, static_cast<std::int64_t>(Stream.Position())}));
            }
            return n;
        };
        auto readVertices = [&](std::vector<TVertex3D>& List) {
            const std::int32_t n = readCount(kVertexSize);
            List.resize(static_cast<std::size_t>(n));
            for (TVertex3D& v : List) {
                for (int i = 0; i < 3; ++i) {
                    v.P[i] = ReadDouble(Stream);
                }
                for (int i = 0; i < 3; ++i) {
                    v.N[i] = ReadDouble(Stream);
                }
            }
        };
        auto readIndices = [&](std::vector<std::int32_t>& List, std::size_t VertexCount,
                               std::size_t Group) {
            const std::int32_t n = readCount(4);
            List.resize(static_cast<std::size_t>(n));
            for (std::int32_t& i : List) {
                i = ReadInt32(Stream);
                // OnDraw uses the indices directly on the vertex list, so each has to lie within
                // it.
                if (i < 0 || static_cast<std::size_t>(i) >= VertexCount) {
                    throw eMinor(SafeFormat("wrong index %d", {i}));
                }
            }
            // Triangles take three indices and lines two; a remainder means a damaged list.
            if (List.size() % Group != 0) {
                throw eMinor(SafeFormat("wrong index count %d", {n}));
            }
        };
        // The same order as in WriteTo. Each vertex list precedes its indices, as the index check
        // needs its size.
        readVertices(triaVtx);
        readIndices(triaIdx, triaVtx.size(), 3);
        readVertices(edgeVtx);
        readIndices(edgeIdx, edgeVtx.size(), 2);
    } catch (const TSysStream::eMinor& e) {
        // A truncated count is a broken cache like any other: rebuilt in this run.
        throw eMinor(e.what());
    }
    const std::int64_t pos = Stream.Position();
    // Bytes left over after the last list also refuse the file.
    if (pos != size) {
        throw eMinor(SafeFormat("wrong size %d <> position %d", {size, pos}));
    }
    FTriaVtxList = std::move(triaVtx);
    FTriaIdxList = std::move(triaIdx);
    FEdgeVtxList = std::move(edgeVtx);
    FEdgeIdxList = std::move(edgeIdx);
}

// Writes the layout that ReadFrom expects. A change has to be made in both, together with a new
// kRevision, or older files would be read wrongly.
void TOpenFlexBase::TBinary::WriteTo(TStream& Stream) const {
    Stream.WriteBuffer(Header.Marker, 8);
    WriteDouble(Stream, Header.DateTime);
    WriteInt32(Stream, Header.Revision);
    WriteInt32(Stream, 0);
    WriteDouble(Stream, Header.XLen);
    WriteDouble(Stream, Header.YWid);
    WriteDouble(Stream, Header.ZHei);
    auto writeVertices = [&](const std::vector<TVertex3D>& List) {
        WriteCompactInt(Stream, static_cast<std::int32_t>(List.size()));
        for (const TVertex3D& v : List) {
            for (int i = 0; i < 3; ++i) {
                WriteDouble(Stream, v.P[i]);
            }
            for (int i = 0; i < 3; ++i) {
                WriteDouble(Stream, v.N[i]);
            }
        }
    };
    auto writeIndices = [&](const std::vector<std::int32_t>& List) {
        WriteCompactInt(Stream, static_cast<std::int32_t>(List.size()));
        for (std::int32_t i : List) {
            WriteInt32(Stream, i);
        }
    };
    writeVertices(FTriaVtxList);
    writeIndices(FTriaIdxList);
    writeVertices(FEdgeVtxList);
    writeIndices(FEdgeIdxList);
}

void TOpenFlexBase::TBinary::SaveToStream() {
    QV_ASSERT(!FBinaryFN.empty());
    // Written under a temporary name and renamed when complete, so an interrupted write does not
    // leave a partial file under the cache's name.
    const std::string tmp = FBinaryFN + ".tmp";
    try {
        ForceFileFolderPath(FBinaryFN);
        std::memcpy(Header.Marker, ".flexbin", 8);
        Header.Revision = kRevision;
        // The time of the STL, not the present one; ReadFrom compares it with the source to notice
        // a changed STL.
        Header.DateTime = FSourceDT;
        {
            // The inner block closes the file before it is renamed.
            TFileStream fs(tmp, fmCreate);
            WriteTo(fs);
            fs.Flush();
        }
        if (std::rename(tmp.c_str(), FBinaryFN.c_str()) != 0) {
            throw eMinor(SafeFormat("cannot write \"%s\"", {FBinaryFN}));
        }
    } catch (const std::exception& e) {
        std::remove(tmp.c_str());
        GlobalLogger().Error(SafeFormat("%s.SaveToStream", {ClassNameOf(this)}), e);
        throw;
    }
    // Gives the file the STL's time, without which CheckCandidate would call it outdated at the
    // next start. The two-second steps of this format stay within kFileTimeTol. A time that cannot
    // be packed gives 0 and is not set.
    if (const std::uint32_t age = DateTimeToFileAge(FSourceDT)) {
        SetFileAge(FBinaryFN, age);
    }
}

// ---- Std ----

void TOpenFlexData::DoSetup() {
    // The pattern itself is the file name. The piece is optional: without it Init still succeeds,
    // and the empty part draws nothing.
    AddPiece("", "", 0, false);
}

void TOpenFlexData::DoDraw(TMode Mode) {
    TItem& piece = Piece(0);
    QV_ASSERT(piece.ZHei() > 0);
    const double s = RasterScale();
    TPushedMatrix pushed;
    // X and Y follow the raster, while Z is stretched to the wanted height: a piece 10 high with
    // Top 30 and Bottom 5 is scaled by 2.5.
    Scale(s, s, (CurrFloat("Top=") - CurrFloat("Bottom=")) / piece.ZHei());
    DrawOnce(piece, Mode);
}

// ---- Stacks ----

double TOpenFlexStack::Pitch(int MidIndex) const {
    const double base = BaseValue();
    // With a raster the step is Base, because the scale already turns Base into Raster; otherwise
    // the height of the middle piece is used.
    const double res = CurrFloat("Raster=") > 0 && base > 0 ? base : Piece(MidIndex).ZHei();
    QV_ASSERT_MSG(res > 0, "TOpenFlexStack: pitch");
    return res;
}

// A piece that can repeat goes through DrawRun with the given pitch. One without repeats is set
// singly and moves on by its own height, so Pitch does not matter for it.
void TOpenFlexStack::DrawUp(TItem& Item, TMode Mode, int Count, double Pitch) {
    if (Item.DupMax() > 1) {
        DrawRun(Item, Mode, Count, 'Z', Pitch);
        return;
    }
    for (int i = 0; i < Count; ++i) {
        DrawOnce(Item, Mode);
        Move('Z', Item.ZHei());
    }
}

void TOpenFlexStack3::DoSetup() {
    const std::string dup = DupParams(40, 'Z', BaseValue());
    // DoDraw counts on this order: 0 bottom, 1 mid, 2 top, 3 one. The filters remove the faces
    // where pieces touch; "one" stands alone and keeps all of its faces.
    AddPiece("bottom", "", SideBit(sdZMax));
    AddPiece("mid", dup, Sides({sdZMin, sdZMax}));
    AddPiece("top", "", SideBit(sdZMin));
    AddPiece("one", dup, 0);
}

void TOpenFlexStack3::DoDraw(TMode Mode) {
    const double pitch = Pitch(1);
    const double s = RasterScale();
    // Divided by s because the pieces are placed in modelled units under the scale.
    const double h = (CurrFloat("Top=") - CurrFloat("Bottom=")) / s;
    const int n = Nearest((h - Piece(0).ZHei() - Piece(2).ZHei()) / pitch);
    TPushedMatrix pushed;
    Scale(s, s, s);
    // With bottom and top 5 high each and a pitch of 10, a height of 40 gives n = 3. A height of 6
    // gives 0, so bottom and top stand alone, and 4 gives -1, which is too low even for these and
    // takes the single piece "one".
    if (n < 0) {
        DrawOnce(Piece(3), Mode);
        return;
    }
    DrawUp(Piece(0), Mode, 1, pitch);
    DrawUp(Piece(1), Mode, n, pitch);
    DrawUp(Piece(2), Mode, 1, pitch);
}

void TOpenFlexStack5::DoSetup() {
    const std::string dup = DupParams(40, 'Z', BaseValue());
    const TSides both = Sides({sdZMin, sdZMax});
    // The indices used in DoDraw: 0 bottom, 1 midbot, 2 mid, 3 midtop, 4 top, 5 one, 6 three.
    AddPiece("bottom", "", SideBit(sdZMax));
    AddPiece("midbot", dup, both);
    AddPiece("mid", dup, both);
    AddPiece("midtop", dup, both);
    AddPiece("top", "", SideBit(sdZMin));
    AddPiece("one", dup, 0);
    AddPiece("three", dup, 0);
}

void TOpenFlexStack5::DoDraw(TMode Mode) {
    const double pitch = Pitch(2);
    const double s = RasterScale();
    const double h = (CurrFloat("Top=") - CurrFloat("Bottom=")) / s;
    // The height in whole steps selects the case: 1 takes "one", 2 takes bottom and top, 3 takes
    // "three", and from 4 on the four end pieces are set with mids between them.
    const int k = Nearest(h / pitch);
    TPushedMatrix pushed;
    Scale(s, s, s);
    // Single pieces move up by their own height.
    auto single = [&](int Index) {
        DrawOnce(Piece(Index), Mode);
        Move('Z', Piece(Index).ZHei());
    };
    if (k <= 0) {
        return;
    }
    if (k == 1) {
        DrawOnce(Piece(5), Mode);
    } else if (k == 2) {
        single(0);
        single(4);
    } else if (k == 3) {
        DrawOnce(Piece(6), Mode);
    } else {
        const double rest =
            h - Piece(0).ZHei() - Piece(1).ZHei() - Piece(3).ZHei() - Piece(4).ZHei();
        single(0);
        single(1);
        // Fills what the four end pieces leave: with all heights and the pitch at 10, a height of
        // 60 leaves 20 and gives two mids. The limit covers end pieces that are together higher
        // than the part.
        DrawRun(Piece(2), Mode, std::max(0, Nearest(rest / pitch)), 'Z', pitch);
        single(3);
        single(4);
    }
}

// ---- Pattern ----

void TOpenFlexPattern::DoSetup() {
    const std::string dup = DupParams(12, 'Z', BaseValue());
    // The indices belong to the letters in DoDraw: b bottom, o mid1, - mid2, t top.
    AddPiece("bottom", "", SideBit(sdZMax));
    AddPiece("mid1", dup, Sides({sdZMin, sdZMax}));
    AddPiece("mid2", dup, Sides({sdZMin, sdZMax}));
    AddPiece("top", "", SideBit(sdZMin));
}

void TOpenFlexPattern::DoDraw(TMode Mode) {
    const double s = RasterScale();
    const std::string pattern = ScanString("Pattern=", CurrParams(), "");
    const double base = BaseValue();
    TPushedMatrix pushed;
    Scale(s, s, s);
    for (std::size_t i = 0; i < pattern.size();) {
        std::size_t j = i;
        // Collects equal letters into one run, so that a long middle is drawn in batches: "boo-t"
        // becomes b, two o, one - and t.
        while (j < pattern.size() && pattern[j] == pattern[i]) {
            ++j;
        }
        const int count = static_cast<int>(j - i);
        int index = -1;
        switch (pattern[i]) {
        case 'b':
            index = 0;
            break;
        case 'o':
            index = 1;
            break;
        case '-':
            index = 2;
            break;
        case 't':
            index = 3;
            break;
        // An unknown letter leaves index at -1 and is passed over without drawing or moving.
        default:
            break;
        }
        if (index == 1 || index == 2) {
            TItem& mid = Piece(index);
            DrawRun(mid, Mode, count, 'Z', base > 0 ? base : mid.ZHei());
        } else if (index >= 0) {
            for (int n = 0; n < count; ++n) {
                DrawOnce(Piece(index), Mode);
                Move('Z', Piece(index).ZHei());
            }
        }
        // The run holds at least the letter at i, so the loop always advances.
        i = j;
    }
}

// ---- Plates ----

void TOpenFlexRectDreprecated::DoSetup() {
    const std::string dup = DupParams(20, 'X', BaseValue());
    // Each piece is open towards its neighbours. Corner and edge keep the faces on their outer
    // sides, while mid has neighbours on all four.
    AddPiece("corner", "", Sides({sdXMax, sdYMax}));
    AddPiece("edge", dup, Sides({sdXMin, sdXMax, sdYMax}));
    AddPiece("mid", dup, Sides({sdXMin, sdXMax, sdYMin, sdYMax}));
}

void TOpenFlexRectDreprecated::DoPrepare() {
    FXLen = CurrFloat("XLen=");
    FYWid = CurrFloat("YWid=");
    // Raster must be given for this kind, and RasterScale then insists on a positive Base, so the
    // divisions in DoDraw have a valid pitch.
    QV_ASSERT_MSG(CurrFloat("Raster=") > 0 && FXLen > 0 && FYWid > 0,
                  "TOpenFlexRect: Raster, XLen and YWid must be positive");
}

void TOpenFlexRectDreprecated::DoDraw(TMode Mode) {
    const double pitch = BaseValue();
    const double s = RasterScale();
    // Counts the cells along X: XLen 200 at scale 0.5 and pitch 50 gives 8.
    const int nx = Nearest(FXLen / s / pitch);
    const int ny = Nearest(FYWid / s / pitch);
    TPushedMatrix pushed;
    Scale(s, s, s);
    // Walks round the plate, one side per pass. A side of 8 cells moves by one for the corner, six
    // for the edges and one more, which reaches the next corner; the turn then points X along the
    // next side. Lengths alternate between nx and ny, so the fourth pass ends at the start.
    for (int i = 0; i < 4; ++i) {
        DrawOnce(Piece(0), Mode);
        Move('X', pitch);
        DrawRun(Piece(1), Mode, (i % 2 == 0 ? nx : ny) - 2, 'X', pitch);
        Move('X', pitch);
        RotateZ90();
    }
    for (int row = 1; row <= ny - 2; ++row) {
        // DrawRun leaves the matrix at the end of the row, so every row starts from the restored
        // origin of the plate.
        TPushedMatrix rowStart;
        CurrentDrawTransform().TranslateXYZ(pitch, row * pitch, 0);
        DrawRun(Piece(2), Mode, nx - 2, 'X', pitch);
    }
}

void TOpenFlexRect1::DoSetup() {
    const std::string dup = DupParams(20, 'X', BaseValue());
    // Adds the 25 pieces A1 to E5 row by row, so that DoDraw finds one at row * 5 + column - 1.
    for (char row = 'A'; row <= 'E'; ++row) {
        for (int col = 1; col <= 5; ++col) {
            TSides filter = row == 'A'   ? Sides({sdXMin, sdXMax, sdYMax})
                            : row == 'E' ? Sides({sdXMin, sdXMax, sdYMin})
                                         : Sides({sdXMin, sdXMax, sdYMin, sdYMax});
            // The first and last columns get back the face on the plate's outer edge, as rows A
            // and E do through the filters above.
            if (col == 1) {
                filter &= ~SideBit(sdXMin);
            } else if (col == 5) {
                filter &= ~SideBit(sdXMax);
            }
            // Only column 3 repeats along X, so only it gets the repeat parameters.
            AddPiece(std::string(1, row) + std::to_string(col), col == 3 ? dup : "", filter);
        }
    }
}

void TOpenFlexRect1::DoDraw(TMode Mode) {
    const double base = BaseValue();
    const double pitch = base > 0 ? base : Piece(0).ZHei();
    QV_ASSERT_MSG(pitch > 0, "TOpenFlexRect1: pitch");
    const double s = RasterScale();
    const int nx = Nearest(FXLen / s / pitch);
    const int ny = Nearest(FYWid / s / pitch);
    TPushedMatrix pushed;
    Scale(s, s, s);
    for (int i = 0; i < ny; ++i) {
        // The first and last rows take A and E, their neighbours B and D, and the rest C: six rows
        // give A, B, C, C, D, E, and three give A, B, E.
        const int row = i == 0 ? 0 : i == ny - 1 ? 4 : i == 1 ? 1 : i == ny - 2 ? 3 : 2;
        auto cell = [&](int Col, int Count) {
            TItem& item = Piece(row * 5 + Col - 1);
            if (Col == 3) {
                DrawRun(item, Mode, Count, 'X', pitch);
            } else {
                DrawOnce(item, Mode);
                Move('X', pitch);
            }
        };
        // Narrow plates drop columns from the middle: width 2 draws 1 and 5, width 3 draws 1, 2
        // and 5, width 4 leaves out column 3, and width 7 repeats it three times. The cells drawn
        // always add up to a.
        const int a = nx;
        if (a > 0) {
            cell(1, 1);
        }
        if (a > 2) {
            cell(2, 1);
        }
        if (a > 4) {
            cell(3, a - 4);
        }
        if (a > 3) {
            cell(4, 1);
        }
        if (a > 1) {
            cell(5, 1);
        }
        // Undoes the moves of the row, so the next one starts at the left edge.
        Move('X', -a * pitch);
        Move('Y', pitch);
    }
}

void TOpenFlexRect2::DoSetup() {
    FBR = ScanFloat("BR=", FBaseParams, 0);
    FBB = ScanFloat("BB=", FBaseParams, 0);
    FBD = ScanFloat("BD=", FBaseParams, 0);
    FBA = ScanFloat("BA=", FBaseParams, 0);
    // Values of the article data: a bad one makes the part fail here, not while drawing.
    if (!(FBR > 0 && FBB > 0 && FBD > 0 && FBA > 0)) {
        throw eMinor(
            SafeFormat("%s.Init: BR, BB, BD and BA must be positive", {ClassNameOf(this)}));
    }
    // BA is the distance between holes in the finished part; divided by the scale BD / BB it
    // becomes the step in modelled units. BA 15, BD 10 and BB 5 give 7.5.
    const double p = FBA / (FBD / FBB);
    const std::pair<const char*, TSides> frame[8] = {
        {"corner", Sides({sdXMax, sdYMax})},
        {"corner-RZ90", Sides({sdXMin, sdYMax})},
        {"corner-RZ180", Sides({sdXMin, sdYMin})},
        {"corner-RZ270", Sides({sdXMax, sdYMin})},
        {"edge", Sides({sdXMin, sdXMax, sdYMax})},
        {"edge-RZ90", Sides({sdXMin, sdYMin, sdYMax})},
        {"edge-RZ180", Sides({sdXMin, sdXMax, sdYMin})},
        {"edge-RZ270", Sides({sdXMax, sdYMin, sdYMax})},
    };
    // The corners get the indices 0 to 3 and the edges 4 to 7, in the order in which DoDraw goes
    // round the frame.
    for (const auto& [suffix, filter] : frame) {
        AddPiece(suffix, "", filter);
    }
    const TSides all = Sides({sdXMin, sdXMax, sdYMin, sdYMax});
    AddPiece("hole", DupParams(40, 'X', p), all);
    // The bars are drawn stretched along X, which stretches their step as well, so it is divided
    // by that factor beforehand. With p 7.5 and BR 1.5 the factor is 2, and a step of 3.75 lands
    // on 7.5 again.
    AddPiece("bar", DupParams(40, 'X', p / ((p - FBR) / (2 * FBR))), all);
    AddPiece("rect", "", all);
}

void TOpenFlexRect2::DoPrepare() {
    FXLen = CurrFloat("XLen=");
    FYWid = CurrFloat("YWid=");
    FZHei = CurrFloat("ZHei=");
    FXOffs = CurrFloat("XOffs=");
    FYOffs = CurrFloat("YOffs=");
    // With NY at 0 the loop over the rows does not run, and only the frame is drawn.
    FNX = ScanInteger("NX=", CurrParams(), 0);
    FNY = ScanInteger("NY=", CurrParams(), 0);
}

void TOpenFlexRect2::DoDraw(TMode Mode) {
    const double br = FBR;
    const double k = FBD / FBB;
    const double p = FBA / k;
    // Goes back from XOffs by half of a hole cell, whose finished width is BR * BD / BB: with BD
    // 10, BB 5 and BR 1.5 that is 1.5, so XOffs 16.5 gives 15.
    const double ox = FXOffs - FBD / 2 * br / FBB;
    const double oy = FYOffs - FBD / 2 * br / FBB;
    {
        TPushedMatrix frame;
        // Scales a corner of size br to fill the margin ox by oy. Lengths inside this block are
        // therefore divided by the same factors.
        Scale(ox / br, oy / br, FZHei / br);
        const double l = FXLen / (ox / br), w = FYWid / (oy / br);
        // The edges are stretched from 3 * br to the length between the corners: ox 15 and br 1.5
        // scale by 10, an XLen of 120 becomes 12, and ex is (12 - 3) / 4.5 = 2.
        const double ex = (l - 2 * br) / (3 * br), ey = (w - 2 * br) / (3 * br);
        DrawOnce(Piece(0), Mode);
        Move('X', br);
        DrawStretched(Piece(4), Mode, ex, 1, 1);
        // DrawStretched has restored the matrix, so the move is the full distance and not divided
        // by ex.
        Move('X', l - 2 * br);
        DrawOnce(Piece(1), Mode);
        Move('Y', br);
        DrawStretched(Piece(5), Mode, 1, ey, 1);
        Move('Y', w - 2 * br);
        DrawOnce(Piece(2), Mode);
        Move('X', -(l - 2 * br));
        DrawStretched(Piece(6), Mode, ex, 1, 1);
        Move('X', -br);
        DrawOnce(Piece(3), Mode);
        Move('Y', -(w - 2 * br));
        DrawStretched(Piece(7), Mode, 1, ey, 1);
    }
    TPushedMatrix grid;
    CurrentDrawTransform().TranslateXYZ(ox, oy, 0);
    // Under the scale k the step p becomes k * p = BA again.
    Scale(k, k, FZHei / br);
    // A bar fills the gap of p - br between two holes and is modelled 2 * br long.
    const double barStretch = (p - br) / (2 * br);
    for (int row = 0; row < FNY; ++row) {
        // Each run starts at the row's start.
        {
            TPushedMatrix holes;
            DrawRun(Piece(8), Mode, FNX, 'X', p);
        }
        {
            TPushedMatrix bars;
            // Starts behind the first hole; this move has to come before the scale, which would
            // stretch it.
            Move('X', br);
            Scale(barStretch, 1, 1);
            // One bar fewer than holes, with the step divided by the stretch that is in force
            // here.
            DrawRun(Piece(9), Mode, FNX - 1, 'X', p / barStretch);
        }
        // The strip between two rows covers the full width of the holes and bars. The two moves,
        // br and p - br, add up to one row step; the last row needs no strip.
        if (row < FNY - 1) {
            Move('Y', br);
            DrawStretched(Piece(10), Mode, ((FNX - 1) * p + br) / (3 * br), barStretch, 1);
            Move('Y', p - br);
        }
    }
}

// ---- Kolbrin ----

void TOpenFlexKolbrin::DoSetup() {
    AddPiece("bottom", "", SideBit(sdZMax));
    // The copies of mid1 are 2 * Base apart within a batch. DoDraw moves by the piece's own height
    // between batches, so the piece has to be that high.
    AddPiece("mid1", DupParams(20, 'Z', 2 * BaseValue()), Sides({sdZMin, sdZMax}));
    AddPiece("mid2", "", Sides({sdZMin, sdZMax}));
    AddPiece("top", "", SideBit(sdZMin));
}

void TOpenFlexKolbrin::DoDraw(TMode Mode) {
    const double b = Piece(0).ZHei(), m1 = Piece(1).ZHei(), m2 = Piece(2).ZHei(),
                 t = Piece(3).ZHei();
    // The heights are used as divisors below, so a flat piece stops here.
    QV_ASSERT_MSG(b > 1e-6 && m1 > 1e-6 && m2 > 1e-6 && t > 1e-6, "TOpenFlexKolbrin: heights");
    const double h = CurrFloat("Top=") - CurrFloat("Bottom=");
    TPushedMatrix pushed;
    // Too low for bottom, one mid2 and top: the middle is left out, and bottom and top are scaled
    // together to the height. With both 10 high, a height of 24 scales them by 1.2.
    if (b + m2 + t > h) {
        Scale(1, 1, h / (b + t));
        DrawOnce(Piece(0), Mode);
        Move('Z', b);
        DrawOnce(Piece(3), Mode);
        return;
    }
    DrawOnce(Piece(0), Mode);
    Move('Z', b);
    // As many whole mid1 as fit. The small addition keeps an exact multiple from being rounded
    // down to one less.
    const int n = static_cast<int>(std::floor((h - b - t) / m1 + 1e-9));
    DrawRun(Piece(1), Mode, n, 'Z', m1);
    double z = b + n * m1;
    // A mid2 goes in if it fits below the top. With bottom, top and mid2 at 10, mid1 at 20 and a
    // height of 95, three mid1 reach 70 and the mid2 80.
    if (z + m2 + t <= h + 1e-6) {
        DrawOnce(Piece(2), Mode);
        Move('Z', m2);
        z += m2;
    }
    // The top takes up the rest, so the part ends exactly at h: in that example it is stretched by
    // 15 / 10 = 1.5.
    DrawStretched(Piece(3), Mode, 1, 1, (h - z) / t);
}

// ---- Module ----

void OpenFlexDataInitialize() {
    RegisterRttiTypes<TOpenFlexBase, TOpenFlexBase::TBinary, TOpenFlexBase::TItem, TOpenFlexData,
                      TOpenFlexStack, TOpenFlexStack3, TOpenFlexStack5, TOpenFlexPattern,
                      TOpenFlexRectDreprecated, TOpenFlexRect1, TOpenFlexRect2, TOpenFlexKolbrin>();
    // Has to run before the first FindOrCreate, which asserts that the map exists.
    GFlexCache =
        std::make_unique<std::unordered_map<std::string, std::unique_ptr<TOpenFlexBase>>>();
}

void OpenFlexDataFinalize() {
    // Destroys the cached parts, so pointers obtained from FindOrCreate must not be used after
    // this.
    GFlexCache.reset();
}

int OpenFlexCacheCount() {
    const std::lock_guard<std::recursive_mutex> lock(GFlexCacheLock);
    // Also answers before initialisation and after finalisation, with 0. Parts whose Init failed
    // are counted too.
    return GFlexCache ? static_cast<int>(GFlexCache->size()) : 0;
}
