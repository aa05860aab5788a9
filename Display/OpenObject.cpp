// The displayable object and the compilation of its library entry.
#include "OpenObject.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>

#include "OpenBinGL.Direct.h"
#include "OpenBinGL.h"
#include "OpenBinIndexedItems.h"
#include "OpenBufferedObject.h"
#include "OpenFlexData.h"
#include "OpenLibrary.h"
#include "OpenPointStat.h"
#include "SysGeom3D.h"
#include "SysTMS.h"
#include "occ.drawcontext.opengl.h"

QV_RTTI_CLASS(OpenObject, TOpenObject) {}

namespace {
std::atomic<std::int32_t> CreationIdCounter{0};
// Negative means that no restart value has been saved yet.
std::int32_t SavedCreationId = -1;
// Counts the pick names pushed and not yet popped, so that a pop without a push is caught.
int PickNameNesting = 0;
std::uint32_t DrawSequence = 0;

// An inverse not yet computed: most validations never read it, and inverting is the dearest
// step of one. A real inverse of a placement never holds NaN in its last entry.
constexpr std::size_t PendingSlot = 15;
bool InversePending(const TMatrix& M) {
    return std::isnan(M[PendingSlot]);
}
void MarkInversePending(TMatrix& M) {
    // Only this one entry is overwritten. The others keep old values, so FTMI must not be read
    // without testing for the mark.
    M[PendingSlot] = std::numeric_limits<double>::quiet_NaN();
}

// Shared drawing state of all objects, alive between OpenObjectInitialize and OpenObjectFinalize.
struct TOpenObjectUnit {
    std::unique_ptr<TOpenBufferedObject> PickVolume;
    TSysVisuSettings VisuSettings{SafeFormat("vs_%s", {std::string("TOpenObject")}), clNone};
    TOccDrawContextOpenglFaces FacesContext;
    TOccDrawContextOpenglSimple SimpleContext;
    bool ShowMesh = false;
};
std::unique_ptr<TOpenObjectUnit> Unit;

TOpenObjectUnit& U() {
    QV_ASSERT_MSG(Unit != nullptr, "OpenObject: unit not initialised");
    return *Unit;
}

// Records what Make draws into Obj (byte code, or the light records' convex faces and edges);
// the recording ends also when Make raises.
template <class T> void RecordInto(T& Obj, const std::function<void()>& Make) {
    Obj.CompileBegin();
    try {
        Make();
    } catch (...) {
        Obj.CompileEnd();
        throw;
    }
    Obj.CompileEnd();
}
} // namespace

// ---- Flex record ----

bool TOpenObject::TFlexDataRec::IsValid() const {
    return FItem && FItem->State() == TOpenFlexBase::sfxValid;
}

bool TOpenObject::TFlexDataRec::IsPrepared() const {
    return FItem && FItem->State() == TOpenFlexBase::sfxPrepared;
}

bool TOpenObject::TFlexDataRec::HasMeshes() const {
    return FItem && FItem->MeshesReady();
}

void TOpenObject::TFlexDataRec::DrawFaces() const {
    // Ready meshes are enough without a valid state, because RecordSlots draws the flex part
    // before it is validated for a context.
    QV_ASSERT(IsValid() || HasMeshes());
    FItem->DrawFaces(FParams, &OpenObjectVisuSettings());
}

void TOpenObject::TFlexDataRec::DrawEdges() const {
    QV_ASSERT(IsValid() || HasMeshes());
    FItem->DrawEdges(FParams, &OpenObjectVisuSettings());
}

// ---- Life cycle ----

TOpenObject::TOpenObject() = default;

TOpenObject::TOpenObject(const std::string& Name, bool Persistent) {
    Init(Name, Persistent);
}

TOpenObject::~TOpenObject() {
    FCaptionObj.reset();
    ReleasePrivateEntry();
}

// Sets name, id and identity placement. An id already given is kept when Init runs again.
// Persistent objects count up from 1, and the others get -1, which keeps them out of picking.
void TOpenObject::Init(const std::string& Name, bool Persistent) {
    TCloneObject::Init(Name);
    if (FIdCreate == 0) {
        FIdCreate = Persistent ? CreationIdCounter.fetch_add(1) + 1 : -1;
    }
    FTM = IdentityMatrix;
    Invalidate();
}

// The first call saves the counter and later calls go back to it. If it stood at 7 then and at 20
// now, it returns to 7 and the next persistent object gets 8.
void TOpenObject::RestartCreationIds() {
    if (SavedCreationId < 0) {
        SavedCreationId = CreationIdCounter.load();
    } else {
        CreationIdCounter.store(SavedCreationId);
    }
}

void TOpenObject::AssignFrom(const TCloneObject& Base, const std::string& NewName) {
    TCloneObject::AssignFrom(Base, NewName);
    if (const auto* src = dynamic_cast<const TOpenObject*>(&Base)) {
        FMakeDrawModes = src->FMakeDrawModes;
        SetColor(src->GetColor());
        FTM = src->FTM;
        // A valid source's pending inverse is that of the placement copied with it.
        FTMI = InversePending(src->FTMI) && src->FValid ? InvertMatrix(src->FTM) : src->FTMI;
        FFlexData = src->FFlexData;
    }
}

// ---- Placement ----

void TOpenObject::Reset() {
    FTM = IdentityMatrix;
    FTMI = IdentityMatrix;
    Invalidate();
}

// Appends M after the present placement. The text overloads, Move and Rotate all end here, so they
// share the matrix check and the invalidation.
void TOpenObject::Transform(const TMatrix& M) {
    QV_ASSERT_MSG(IsValidMatrix(M), "TOpenObject.Transform: invalid matrix");
    FTM = MultiplyMatrix(FTM, M);
    Invalidate();
}

void TOpenObject::Transform(std::string_view TMSeq) {
    Transform(TMSTextToMatrix(TMSeq));
}

void TOpenObject::Transform(std::string_view Fmt, TVarRecs Args) {
    Transform(TMSFormatToMatrix(Fmt, Args));
}

// Applies M before the old placement, in the object's own coordinates. For an object moved to x =
// 10, a quarter turn about Z given here turns it on the spot, while Transform would swing it round
// the origin to y = 10.
void TOpenObject::TransformLocal(const TMatrix& M) {
    TMatrix old = FTM;
    Reset();
    Transform(M);
    Transform(old);
    Invalidate();
}

void TOpenObject::TransformLocal(std::string_view TMSeq) {
    TransformLocal(TMSTextToMatrix(TMSeq));
}

void TOpenObject::TransformLocal(std::string_view Fmt, TVarRecs Args) {
    TransformLocal(TMSFormatToMatrix(Fmt, Args));
}

void TOpenObject::Move(const TVector3D& V) {
    Transform(TCreateMatrix::TXYZ(V));
}

void TOpenObject::Rotate(const TVector3D& Axis, double AngleRad) {
    Transform(RotationMatrixRad(Axis, AngleRad));
}

void TOpenObject::SetTM(const TMatrix& M) {
    // Without invalidation the inverse stays that of the placement replaced here.
    if (FValid && InversePending(FTMI)) {
        FTMI = InvertMatrix(FTM);
    }
    // Assigned directly, without Invalidate; what follows from the new placement is left to
    // TMChanged.
    FTM = M;
    TMChanged();
}

// Computes the inverse on first demand and keeps it until the next validation marks it pending
// again.
const TMatrix& TOpenObject::TMI() {
    MakeValid();
    if (InversePending(FTMI)) {
        FTMI = InvertMatrix(FTM);
    }
    return FTMI;
}

std::string TOpenObject::TMS() const {
    return MatrixToTMSText(FTM);
}

TVector3D TOpenObject::GetPosition() const {
    return TransformPoint3D(ZeroVector3D, FTM);
}

std::string TOpenObject::GetInfo() const {
    return SafeFormat("class=%s id=%d tm=\"%s\" name=\"%s\"",
                      {ClassName(), FIdCreate, TMS(), Name()});
}

// ---- Validity ----

void TOpenObject::Invalidate() {
    // Drops the cached validity and mirror state before the DoInvalidate hook runs, so the hook
    // already sees the object as invalid.
    FValid = false;
    FMirrored = mirInvalid;
    DoInvalidate();
}

// Validation only marks the inverse as outstanding; TMI does the inverting when someone asks for
// it.
void TOpenObject::DoMakeValid() {
    MarkInversePending(FTMI);
}

void TOpenObject::MakeValid() {
    if (!FValid) {
        DoMakeValid();
        // Set after DoMakeValid, so that an exception there leaves the object invalid and the next
        // call tries again.
        FValid = true;
    }
}

// The matrix is tested once and the answer kept until mirInvalid is set again.
bool TOpenObject::IsMirrored() {
    if (FMirrored == mirInvalid) {
        FMirrored = IsMatrixMirrored(FTM) ? mirTrue : mirFalse;
    }
    return FMirrored == mirTrue;
}

// ---- Colour ----

void TOpenObject::SetWinColor(TColor Value) {
    TBaseColor c;
    c.FromWinColor(Value);
    SetColor(c);
}

void TOpenObject::AssignColorFromInt(std::int32_t Value) {
    TBaseColor c;
    c.AssignFromInt(Value);
    SetColor(c);
}

// Values outside the range are cut off: 1.5 becomes 1 and -0.2 becomes 0.
void TOpenObject::SetAlphaValue(double Value) {
    FAlphaValue = std::clamp(Value, 0.0, 1.0);
}

TColor TOpenObject::ApplyDrawColor() {
    glxSetBaseColor(Color(), 0);
    return Color().GetWinColor();
}

void TOpenObject::SetCaptionObj(std::unique_ptr<TOpenBinaryObject> Value) {
    FCaptionObj = std::move(Value);
}

// ---- Draw mode and entry ----

void TOpenObject::ReleasePrivateEntry() {
    // FLibEntry may point to the private entry without owning it, so it is cleared before the
    // entry is destroyed. An entry from a library is left in place.
    if (FPrivateEntry && FLibEntry == FPrivateEntry.get()) {
        FLibEntry = nullptr;
    }
    FPrivateEntry.reset();
}

// Classic mode is final: once set, later calls change nothing. dmLibrary is refused because only
// CompileLibEntry may set it, after the entry is ready.
void TOpenObject::SetDrawMode(TDrawMode Mode) {
    if (FDrawMode == dmClassic) {
        return;
    }
    QV_ASSERT_MSG(Mode != dmLibrary, "TOpenObject.SetDrawMode: dmLibrary");
    FDrawMode = Mode;
    // Redefining keeps the entry, which CompileLibEntry then resets and fills again. The other
    // modes let go of it.
    if (Mode != dmRedefine) {
        ReleasePrivateEntry();
        FLib = nullptr;
        FLibEntry = nullptr;
    }
}

// Binds the object to a named entry of Lib, or to none if the library or the name is missing. The
// mode becomes undefined, so CompileLibEntry still has to run.
void TOpenObject::SetLibEntry(TOpenBinaryLibrary* Lib, const std::string& LibEntryName) {
    QV_ASSERT_MSG(FDrawMode != dmClassic, "TOpenObject.SetLibEntry: dmClassic");
    ReleasePrivateEntry();
    if (Lib && !LibEntryName.empty()) {
        FLib = Lib;
        FLibEntry = Lib->FindOrCreate(LibEntryName);
    } else {
        FLib = nullptr;
        FLibEntry = nullptr;
    }
    FDrawMode = dmUndefined;
}

void TOpenObject::ResetLibEntry() {
    if (FDrawMode == dmClassic) {
        return;
    }
    SetLibEntry(nullptr, "");
    // Has to follow SetLibEntry, which leaves the mode undefined.
    FDrawMode = dmRedefine;
}

// Compiles with the placement set to identity, so that the entry holds local coordinates, then
// puts the placement back, also on an exception. The current base colour is cleared before and
// after, so no colour leaks in or out.
void TOpenObject::CompileToLibrary() {
    TMatrix old = FTM;
    Reset();
    try {
        CurrentBaseColor().Clear();
        CompileLibEntry();
        CurrentBaseColor().Clear();
    } catch (...) {
        CurrentBaseColor().Clear();
        Transform(old);
        throw;
    }
    // After Reset the placement is identity, so appending the old one restores it exactly and also
    // invalidates the object.
    Transform(old);
}

// Fills the slots of the entry from the Make methods. The order matters, since a slot that is not
// drawn separately takes over an object stored before it. With neither normal nor detailed
// drawing, the light, normal and detailed faces are one object.
void TOpenObject::RecordSlots(const std::string& WrlName) {
    TOpenBinaryLibEntry& e = *FLibEntry;
    auto record = [this](void (TOpenObject::*Make)()) {
        auto r = std::make_unique<TOpenBinaryDirect>();
        RecordInto(*r, [this, Make] { (this->*Make)(); });
        return r;
    };
    auto store = [&e](TOpenBinaryLibClasses Slot, std::unique_ptr<TOpenBinaryObject> Obj) {
        e.SetClasses(Slot, std::move(Obj));
    };
    // Hands on the pointer held by the other slot without recording again, so From must already be
    // filled.
    auto reuse = [&e](TOpenBinaryLibClasses Slot, TOpenBinaryLibClasses From) {
        e.SetClasses(Slot, e.GetClasses(From));
    };
    const bool normal = FMakeDrawModes.Makes(dcNormal);
    const bool detailed = FMakeDrawModes.Makes(dcDetailed);
    // A flex part is drawn in place of the detailed slots: they hold what it draws, so that the
    // detailed exports and a view that cannot compile see it too (the normal slots keep the
    // element's own plainer faces, which the face-by-face exports write).
    const bool flex = FFlexData.HasMeshes();
    auto recordFlex = [this](bool Faces) {
        auto r = std::make_unique<TOpenBinaryDirect>();
        RecordInto(*r, [this, Faces] {
            if (Faces) {
                FFlexData.DrawFaces();
            } else {
                FFlexData.DrawEdges();
            }
        });
        return r;
    };

    // The light faces come from MakeFacesNormal in every case, but into a record for convex faces.
    // If normal is set, the same method runs again into byte code.
    auto lightFaces = std::make_unique<TOpenBinaryConvexFaces>();
    RecordInto(*lightFaces, [this] { MakeFacesNormal(); });
    store(oblFacesLight, std::move(lightFaces));
    if (normal) {
        store(oblFacesNormal, record(&TOpenObject::MakeFacesNormal));
    } else {
        reuse(oblFacesNormal, oblFacesLight);
    }
    if (flex) {
        store(oblFacesDetailed, recordFlex(true));
    } else if (detailed) {
        store(oblFacesDetailed, record(&TOpenObject::MakeFacesDetailed));
    } else {
        reuse(oblFacesDetailed, oblFacesNormal);
    }
    // Lines have no light slot, so the normal ones are recorded even when the normal mode is off.
    store(oblLinesNormal, record(&TOpenObject::MakeLinesNormal));
    if (detailed) {
        store(oblLinesDetailed, record(&TOpenObject::MakeLinesDetailed));
    } else {
        reuse(oblLinesDetailed, oblLinesNormal);
    }
    // The edges follow the same chain as the faces: light, then normal, then detailed.
    auto lightEdges = std::make_unique<TOpenBinaryEdges>();
    RecordInto(*lightEdges, [this] { MakeEdgesNormal(); });
    store(oblEdgesLight, std::move(lightEdges));
    if (normal) {
        store(oblEdgesNormal, record(&TOpenObject::MakeEdgesNormal));
    } else {
        reuse(oblEdgesNormal, oblEdgesLight);
    }
    if (flex) {
        store(oblEdgesDetailed, recordFlex(false));
    } else if (detailed) {
        store(oblEdgesDetailed, record(&TOpenObject::MakeEdgesDetailed));
    } else {
        reuse(oblEdgesDetailed, oblEdgesNormal);
    }
    auto points = std::make_unique<TOpenBinaryPoints>();
    // Points are added to their container directly, without CompileBegin and CompileEnd.
    MakePointsStandard(*points);
    store(oblPointsStandard, std::move(points));
    points = std::make_unique<TOpenBinaryPoints>();
    MakePointsAdditional(*points);
    store(oblPointsAdditional, std::move(points));
    // An object with its own caption gets it in CompileLibEntry, since a caption in the entry
    // would be shared by its users.
    if (!GetUsePrivateCaptionObj()) {
        store(oblCaption, record(&TOpenObject::MakeCaption));
    }
    // Runs last because a model found replaces the normal and detailed faces and edges recorded
    // above. Light slots, lines, points and caption stay. An empty name finds no model.
    TryLoadWrlIntoLibEntry(WrlName, true, false);
}

// Finds or creates the entry, records it unless it is ready, prepares the compiled objects and
// switches to dmLibrary. The mode changes last, so an exception on the way does not leave the
// object marked as compiled.
void TOpenObject::CompileLibEntry() {
    QV_ASSERT_MSG(FDrawMode != dmClassic, "TOpenObject.CompileLibEntry: dmClassic");
    std::string wrlName;
    // The parameters are asked for only when neither a library nor an entry is set. Without a
    // library the object owns a private entry.
    if (!FLib && !FLibEntry) {
        TCompileToLibraryParams p = GetCompileToLibraryParams();
        FLib = p.Lib;
        if (FLib) {
            FLibEntry = FLib->FindOrCreate(p.LibEntryName);
        } else {
            FPrivateEntry = std::make_unique<TOpenBinaryLibEntry>(p.LibEntryName);
            FLibEntry = FPrivateEntry.get();
        }
        wrlName = p.WrlName;
    }
    QV_ASSERT_MSG(FLibEntry != nullptr, "TOpenObject.CompileLibEntry: no entry");
    if (FDrawMode == dmRedefine) {
        FLibEntry->Reset();
    }
    if (!FLibEntry->Ready()) {
        // The meshes must exist before RecordSlots, which tests HasMeshes to decide whether the
        // flex part fills the detailed slots.
        if (FFlexData.IsPrepared() || FFlexData.IsValid()) {
            FFlexData.FItem->BuildMeshes();
        }
        RecordSlots(wrlName);
    }
    int res;
    // A valid flex part needs no more work, a prepared one is validated for the shared context,
    // and without either the binary lists are tried.
    if (FFlexData.IsValid()) {
        res = 1;
    } else if (FFlexData.IsPrepared()) {
        res = CheckAndPrepareCompilableFlex(SharedFacesDrawContext());
    } else {
        res = CheckAndPrepareCompilableBinary(SharedFacesDrawContext());
    }
    QV_ASSERT_MSG(res >= 0 && res <= 2, "TOpenObject.CompileLibEntry: compilable objects");
    if (GetUsePrivateCaptionObj() && !FCaptionObj) {
        auto c = std::make_unique<TOpenBinaryDirect>();
        RecordInto(*c, [this] { MakeCaption(); });
        FCaptionObj = std::move(c);
    }
    QV_ASSERT_MSG(FLibEntry->Ready(), "TOpenObject.CompileLibEntry: entry not ready");
    FDrawMode = dmLibrary;
}

// Builds compiled faces and edges from the detailed slots. Returns 0 if the context cannot compile
// or the slots hold no lists, 1 if the objects already exist, and 2 if they were made now.
int TOpenObject::CheckAndPrepareCompilableBinary(TOccDrawContext* Context) {
    if (!Context || !Context->CanCompile()) {
        return 0;
    }
    QV_ASSERT(FLibEntry != nullptr);
    TOpenBinaryLibEntry& e = *FLibEntry;
    auto* faces = dynamic_cast<TOpenBinaryList*>(e.GetClasses(oblFacesDetailed));
    auto* lines = dynamic_cast<TOpenBinaryList*>(e.GetClasses(oblEdgesDetailed));
    if (!faces || !lines) {
        return 0;
    }
    // Faces and edges are always stored as a pair, so one without the other is an error.
    if (e.FacesCGO()) {
        QV_ASSERT(e.EdgesCGO() != nullptr);
        return 1;
    }
    QV_ASSERT(e.EdgesCGO() == nullptr);
    std::unique_ptr<TSysCompilableGraphicObject> fo(Context->CreateCompilabledObject());
    std::unique_ptr<TSysCompilableGraphicObject> eo(Context->CreateCompilabledObject());
    QV_ASSERT_MSG(fo && eo, "TOpenObject.CheckAndPrepareCompilableBinary: no objects");
    for (int i = 0; i < faces->Count(); ++i) {
        auto* fs = dynamic_cast<TOpenBinaryIndexedFaceSet3D*>(faces->GetItems(i));
        if (!fs) {
            continue;
        }
        // Comes before the vertices of each set, because the triangles below use the indices of
        // that set. Skipped items leave a gap in the numbering.
        fo->CreateOrUpdateVertexBaseIdx(i);
        if (fs->ColorExt() == clNone) {
            fo->ClearLocalColor();
        } else {
            fo->SetLocalColor(fs->ColorExt());
        }
        fs->ForEachVertex([&](const TVertex3D& V) { fo->AddVertex(V, nullptr); });
        fs->ForEachTriangle(
            [&](std::int32_t A, std::int32_t B, std::int32_t C) { fo->AddTriangle(A, B, C); });
    }
    // A Windows colour is its own value; table colours read their entry.
    const TColor own = Color().IsWinColor() ? Color().FWinColor : Color().GetWinColor();
    for (int i = 0; i < lines->Count(); ++i) {
        auto* ls = dynamic_cast<TOpenBinaryIndexedLineSet3D*>(lines->GetItems(i));
        if (!ls) {
            continue;
        }
        eo->CreateOrUpdateVertexBaseIdx(i);
        // Edges in the object's own colour get no local colour; any other colour is fixed in the
        // compiled object.
        if (ls->ColorExt() == own) {
            eo->ClearLocalColor();
        } else {
            eo->SetLocalColor(ls->ColorExt());
        }
        ls->ForEachVertex([&](const TVertex3D& V) { eo->AddVertex(V, nullptr); });
        ls->ForEachLine([&](const std::vector<std::int32_t>& L) {
            // A polyline becomes single segments: indices 5, 6, 7 give 5-6 and 6-7. Starting at 1
            // means an empty list or a single index adds nothing.
            for (std::size_t k = 1; k < L.size(); ++k) {
                eo->AddLine(L[k - 1], L[k]);
            }
        });
    }
    fo->Prepare("");
    eo->Prepare("");
    e.SetCompilableObjects(std::move(fo), std::move(eo));
    QV_ASSERT(e.FacesCGO() && e.EdgesCGO());
    return 2;
}

// Uses the same result codes as the binary variant: 0 for no compiling context, 1 for already
// valid, 2 for validated now.
int TOpenObject::CheckAndPrepareCompilableFlex(TOccDrawContext* Context) {
    if (!Context || !Context->CanCompile()) {
        return 0;
    }
    if (FFlexData.IsValid()) {
        return 1;
    }
    QV_ASSERT(FFlexData.FItem != nullptr);
    // The item gets a factory rather than finished objects, so it can request compiled objects
    // from the context itself.
    FFlexData.FItem->Validate([Context] { return Context->CreateCompilabledObject(); });
    return 2;
}

// ---- Drawing ----

void TOpenObject::PushObjectPickName() {
    // FPickEntry takes the object out of the table when it goes.
    ::PushObjectPickName(this, FIdCreate);
}

void TOpenObject::PopObjectPickName() {
    ::PopObjectPickName();
}

// The counter goes up only after the name has been pushed, so a push that raises is not counted.
void PushObjectPickName(TObject* Obj, std::int32_t Id) {
    glxPushObjectName(TPickableObjects::FindOrAdd(Obj), Id);
    ++PickNameNesting;
}

void PopObjectPickName() {
    QV_ASSERT_MSG(PickNameNesting > 0, "PopObjectPickName: nothing pushed");
    --PickNameNesting;
    glxPopObjectName();
}

int TOpenObject::PickNameDepth() {
    return PickNameNesting;
}

// Validates first, then pushes the pick name and the placement. Objects with id -1 push no name.
void TOpenObject::BeginDraw() {
    MakeValid();
    if (FIdCreate >= 0) {
        PushObjectPickName();
    }
    PushTransform(FTM);
}

// Undoes BeginDraw in reverse order under the same id test, so the id must not change between the
// two calls.
void TOpenObject::EndDraw() {
    PopTransform();
    if (FIdCreate >= 0) {
        PopObjectPickName();
    }
}

void TOpenObject::UpdateDrawSeqId() {
    FDrawSeqId = DrawSequence;
}

// Starts a new drawing round. An object has been drawn in the current round when its FDrawSeqId
// equals the counter.
void TOpenObject::SetNextDrawSeqId() {
    ++DrawSequence;
}

std::uint32_t TOpenObject::DrawSeqCounter() {
    return DrawSequence;
}

void TOpenObject::InitializePickVolumeObject() {
    QV_ASSERT_MSG(!U().PickVolume, "TOpenObject.InitializePickVolumeObject: exists");
    U().PickVolume = std::make_unique<TOpenBufferedObject>();
}

void TOpenObject::FinalizePickVolumeObject() {
    U().PickVolume.reset();
}

TOpenBufferedObject* TOpenObject::PickVolumeObject() {
    // Tests Unit itself instead of calling U, so that asking before initialisation or after
    // finalisation gives null and not an assertion.
    return Unit ? Unit->PickVolume.get() : nullptr;
}

void TOpenObject::Draw() {
    TDrawKernel* k = CurrentDrawKernel();
    // Colour picking and light display need only the plain faces, but they take this way only
    // while the pick volume object exists.
    if (PickVolumeObject() &&
        (k->PickingInternal() == TDrawKernel::piColor || k->Details() == dcLight)) {
        DrawPickVolume();
    } else if (FDrawMode == dmClassic) {
        DrawDirect();
    } else {
        DrawLib();
    }
}

// Draws the slots that match the kernel's detail level: faces, lines and edges under the visual
// matrix of the entry, then captions and extras under the placement alone. CompileLibEntry must
// have supplied an entry.
void TOpenObject::DrawLib() {
    QV_ASSERT_MSG(FLibEntry != nullptr, "TOpenObject.DrawLib: no entry");
    BeforeDraw();
    TOpenBinaryLibEntry& e = *FLibEntry;
    const TDrawClass d = CurrentDrawKernel()->Details();
    const bool light = d == dcLight;
    TOpenBinaryObject* faces;
    TOpenBinaryObject* lines = nullptr;
    TOpenBinaryObject* edges;
    TOpenBinaryObject* caption = nullptr;
    TMatrix visual = IdentityMatrix;
    if (light) {
        faces = e.GetClasses(oblFacesLight);
        edges = e.GetClasses(oblEdgesLight);
    } else {
        const bool normal = d == dcNormal;
        faces = e.GetClasses(normal ? oblFacesNormal : oblFacesDetailed);
        lines = e.GetClasses(normal ? oblLinesNormal : oblLinesDetailed);
        edges = e.GetClasses(normal ? oblEdgesNormal : oblEdgesDetailed);
        caption = GetUsePrivateCaptionObj() ? FCaptionObj.get() : e.GetClasses(oblCaption);
        // Normal and detailed slots carry separate matrices, because a loaded model may replace
        // only the detailed ones.
        visual = normal ? e.NormalTM().FTM : e.DetailTM().FTM;
    }
    BeginDraw();
    if (BeforeKernelDrawing()) {
        const TColor color = ApplyDrawColor();
        PushTransform(visual);
        // The tracker needs the full path to the world: the visual matrix first, then the
        // placement, matching the two pushed transforms.
        CurrentDrawTransform() = TDrawTransformTracker::Create(MultiplyMatrix(visual, FTM));
        const bool flex = !light && FFlexData.IsValid();
        TSysVisuSettings& vs = OpenObjectVisuSettings();
        const bool facesPass = glxBeginFacesPass(fZero);
        if (facesPass) {
            vs.SetFaceColor(color);
            vs.SetFaceOpacity(static_cast<float>(FAlphaValue));
            if (faces) {
                if (flex) {
                    // A valid flex part goes before the compiled object, and that before the
                    // recorded slot. Light display uses the slot only.
                    FFlexData.DrawFaces();
                } else if (!light && e.FacesCGO()) {
                    e.FacesCGO()->Draw(TSysCompilableGraphicObject::cgoFaces, &vs, 0);
                } else {
                    faces->Draw();
                }
            }
        }
        const bool edgesShown = glxBeginEdgesPass();
        glxUseBlackColor();
        // Lines are drawn even when the edges pass is refused; only the edges depend on
        // edgesShown.
        if (lines) {
            lines->Draw();
        }
        if (edgesShown && edges) {
            if (flex) {
                FFlexData.DrawEdges();
            } else if (!light && e.EdgesCGO()) {
                e.EdgesCGO()->Draw(TSysCompilableGraphicObject::cgoEdges, &vs, 0);
            } else {
                edges->Draw();
            }
        }
        glxSetColorRel(0);
        // The mesh is a second drawing of the faces as wireframe, so it is left out when the faces
        // pass was refused.
        if (OpenObjectShowMesh() && facesPass && faces) {
            SetGlxWireframe(true);
            if (d == dcDetailed && FFlexData.IsValid()) {
                FFlexData.DrawFaces();
            } else if (!light && e.FacesCGO()) {
                e.FacesCGO()->Draw(TSysCompilableGraphicObject::cgoMesh, &vs, 0);
            } else {
                faces->Draw();
            }
            SetGlxWireframe(false);
        }
        // The tracker is reset and the visual matrix popped before the caption, which must not
        // take on the matrix of a loaded model.
        CurrentDrawTransform().Reset();
        PopTransform();
        if (caption) {
            glxSetTextMirrored(IsMirrored());
            caption->Draw();
        }
        DrawFlexCaption();
        DrawExtras();
        AfterKernelDrawing();
    }
    // Runs even if BeforeKernelDrawing declined, because BeginDraw has already pushed the
    // placement and perhaps a pick name.
    EndDraw();
    FDrawSeqId = DrawSequence;
    AfterDraw();
}

// Classic objects call their Make methods at every drawing and use no entry. Only the normal
// variants are drawn, whatever the detail level.
void TOpenObject::DrawDirect() {
    BeginDraw();
    if (BeforeKernelDrawing()) {
        glxSetBaseColor(Color(), 0);
        if (glxBeginFacesPass(fZero)) {
            MakeFacesNormal();
        }
        const bool edgesShown = glxBeginEdgesPass();
        glxUseBlackColor();
        MakeLinesNormal();
        if (edgesShown) {
            MakeEdgesNormal();
        }
        glxSetColorRel(0);
        AfterKernelDrawing();
    }
    EndDraw();
    FDrawSeqId = DrawSequence;
    AfterDraw();
}

// Draws just the light faces, without edges or caption, under the usual pick name and placement.
void TOpenObject::DrawPickVolume() {
    BeforeDraw();
    QV_ASSERT_MSG(FLibEntry != nullptr, "TOpenObject.DrawPickVolume: no entry");
    BeginDraw();
    if (BeforeKernelDrawing()) {
        ApplyDrawColor();
        glxPushMatrix();
        TOpenBinaryObject* faces = FLibEntry->GetClasses(oblFacesLight);
        if (glxBeginFacesPass(fZero) && faces) {
            faces->Draw();
        }
        glxPopMatrix();
        AfterKernelDrawing();
    }
    EndDraw();
    FDrawSeqId = DrawSequence;
    AfterDraw();
}

// Objects without an entry add nothing. The placement is set before the call, so that the entry's
// local points are counted where the object stands.
void TOpenObject::SaveToPointStat(TOpenPointStatHandler& PS) {
    if (FLibEntry) {
        PS.SetTM(FTM);
        PS.CallItem(FLibEntry->FullName(), FLibEntry);
    }
}

// ---- Unit ----

void PushTransform(const TMatrix& TM) {
    glxPushMatrix();
    glxMultMatrix(TM);
}

void PopTransform() {
    glxPopMatrix();
}

TSysVisuSettings& OpenObjectVisuSettings() {
    return U().VisuSettings;
}

TOccDrawContextOpenglFaces* SharedFacesDrawContext() {
    return &U().FacesContext;
}

TOccDrawContextOpenglSimple* SharedSimpleDrawContext() {
    return &U().SimpleContext;
}

bool& OpenObjectShowMesh() {
    return U().ShowMesh;
}

// Sets the counters back as well as creating the unit, so ids start from 1 again after a new
// initialisation.
void OpenObjectInitialize() {
    RegisterRttiTypes<TOpenObject, TOpenObjectOcc>();
    CreationIdCounter.store(0);
    SavedCreationId = -1;
    PickNameNesting = 0;
    DrawSequence = 0;
    Unit = std::make_unique<TOpenObjectUnit>();
}

// From here on the shared settings and contexts raise an assertion when asked for, while
// PickVolumeObject returns null.
void OpenObjectFinalize() {
    Unit.reset();
}
