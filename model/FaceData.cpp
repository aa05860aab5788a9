/*
 * Loads workpiece files into face data, draws them and keeps them in lists. A list's FindOrCreate
 * reuses an item by its source name or goes through CreateAndLoadFaceData, which turns away
 * unsuitable files and remembers failures, to TFaceData::Load. Loaded objects and exact shapes are
 * shared through one mutex-guarded registry of weak pointers, keyed by file name and file state,
 * so the face data using them keep them alive. While a file is read, a scoped progress object
 * listens to the reader's and tessellator's events. For a refresh, MarkFilesAsUnused comes first,
 * then FindOrCreate for each wanted file, then ClearUnusedFiles.
 */
#include "FaceData.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#include <filesystem>
#include <iostream>
#include <mutex>

#include "FProgress.h"
#include "OpenBinGL.h"
#include "OpenBufferedObject.h"
#include "OpenTmx.h"
#include "OpenUtils.h"
#include "RtlStrings.h"
#include "SysWin.h"
#include "SysVarRec.h"
#include "SysWin.Messages.h"
#include "occ.reader.h"
#include "occ.tess.base.h"
#include "occ.tess.builder.h"

QV_RTTI_CLASS(FaceData, TFaceData) {}

// One instance for the whole program, built on first use. TFaceData::Draw copies draw mode,
// opacity and colour shading from it on each draw, so a change here shows at the next drawing
// without touching the face data.
TSysVisuSettings& GlobalFaceVisuSettings() {
    static TSysVisuSettings settings("TFaceData", clNone);
    return settings;
}

// ---- TFaceData ----

TFaceData::TFaceData(TFaceProp* Props)
    : FObj(std::make_shared<TOccObject>(Props ? Props->ShortName() : "", true)), FProps(Props) {
    // The initialisers above run before this assertion, which is why they test Props themselves.
    QV_ASSERT(Props);
    FObj->SetOwner(this);
}

// A part object shared with another list outlives its first face data.
TFaceData::~TFaceData() {
    // After a shared Load, FObj may belong to another face data; its owner entry must then stay as
    // it is.
    if (FObj->Owner() == this) {
        FObj->SetOwner(nullptr);
    }
}

std::string TFaceData::TMSeq() const {
    return MatrixToTMSText(TM());
}

void TFaceData::SetTMSeq(const std::string& Value) {
    SetTM(TMSTextToMatrix(Value));
}

// Called from the catch blocks of Load and SaveTMSeq, which clear FLoadErrorText at their start:
// the text left there belongs to the latest attempt.
void TFaceData::Failed(const std::exception& E) {
    FLoadErrorText = SafeFormat("%s: %s", {ExceptionClassName(E), std::string(E.what())});
    ShowError(TranslateFormat("Datei \"%s\"\rkonnte nicht geladen werden.\r%s",
                              {FProps->FileName(), FLoadErrorText}));
}

namespace {
// Without a Factory no progress is reported at all; Delay and RefreshMs then have no effect.
struct TWorkpieceProgressSetting {
    TWorkpieceProgressViewFactory Factory;
    std::chrono::milliseconds Delay{1000};
    int RefreshMs = 1000;
};
TWorkpieceProgressSetting& WorkpieceProgressSetting() {
    static TWorkpieceProgressSetting setting;
    return setting;
}

// The phases of one workpiece load, from the readers' and the tessellator's reports, shown
// once the load has taken its delay (a small workpiece shows nothing).
class TWorkpieceLoadProgress {
public:
    // The delay counts from here. The handlers set below capture this, so the object must stay in
    // place while they are installed: it cannot be copied, and the destructor takes them out
    // again.
    explicit TWorkpieceLoadProgress(const std::string& FileName)
        : FName(ExtractFileName(FileName)), FStart(std::chrono::steady_clock::now()) {
        if (!WorkpieceProgressSetting().Factory) {
            return;
        }
        TCommonReader::ProgressEvent() = [this](TCommonReader::TReadPhase Phase, int64_t Done,
                                                int64_t Total) {
            if (Phase == TCommonReader::rpReadBytes) {
                // in thousandths of the file: its bytes overflow the bar's count
                const int64_t done = Total > 0 ? Done * 1000 / Total : 0;
                // With 512 of 2048 bytes read, done is 250 of 1000 and the text says 25 %. An
                // unknown total of 0 stays at 0 %.
                Report(Phase, TranslateFormat("Gelesen: %d %%", {done / 10}), done, 1000);
            } else if (Phase == TCommonReader::rpRead) {
                Report(Phase, TranslateFormat("%d Entitäten gelesen", {Total}), Done, Total);
            } else {
                Report(Phase, TranslateFormat("Übertragen: %d %%", {Done}), Done, Total);
            }
        };
        TOccTesselator::ProgressEvent() = [this](int Done, int Total) {
            Report(TessPhase, TranslateFormat("%d von %d Flächen tesseliert", {Done, Total}), Done,
                   Total);
        };
    }
    // Only the events it set: a load without a view leaves those of others alone.
    ~TWorkpieceLoadProgress() {
        if (WorkpieceProgressSetting().Factory) {
            TCommonReader::ProgressEvent() = nullptr;
            TOccTesselator::ProgressEvent() = nullptr;
        }
    }
    TWorkpieceLoadProgress(const TWorkpieceLoadProgress&) = delete;
    TWorkpieceLoadProgress& operator=(const TWorkpieceLoadProgress&) = delete;

private:
    static constexpr int TessPhase = -1;

    // Each phase is timed on its own (its remaining time is its own), and its first and last
    // steps are shown whatever the refresh delay: a phase ends at its 100 %.
    void Report(int Phase, const std::string& Text, int64_t Done, int64_t Total) {
        // Until the delay is over, reports are dropped without trace; the first one after it
        // creates view and progress, which then serve all later phases. With a delay of 1000 ms, a
        // load of 800 ms never creates a view.
        const TWorkpieceProgressSetting& setting = WorkpieceProgressSetting();
        if (!FProgress) {
            if (std::chrono::steady_clock::now() - FStart < setting.Delay) {
                return;
            }
            FView = setting.Factory();
            FProgress = std::make_unique<TProgress>(TranslateFormat("Werkstück %s laden", {FName}) +
                                                        ": $s2",
                                                    "", 0, setting.RefreshMs, false, FView.get());
        }
        // The progress counts in int: a larger Total is cut to INT32_MAX, and Done is limited to
        // that, so the bar cannot run past its end.
        const int total = static_cast<int>(std::min<int64_t>(Total, INT32_MAX));
        if (Phase != FPhase) {
            FPhase = Phase;
            FProgress->StartPhase(total);
        }
        FProgress->SetEstimatedCount(total);
        const int done = static_cast<int>(std::min<int64_t>(Done, total));
        // Also true for a Total of 0, where done and total are both 0.
        if (done >= total) {
            FProgress->ShowNextStep();
        }
        FProgress->Step(done, Text);
    }

    // Differs from TessPhase too, so that a load whose first report comes from the tessellator
    // still starts a phase.
    int FPhase = TessPhase - 1;
    std::string FName;
    std::chrono::steady_clock::time_point FStart;
    // Declared before FProgress, which holds a bare pointer to it: members are destroyed in
    // reverse order, so the progress goes first.
    std::unique_ptr<TProgressView> FView;
    std::unique_ptr<TProgress> FProgress;
};

bool IsFinite(const TVertex3D& V) {
    return std::isfinite(V.P[0]) && std::isfinite(V.P[1]) && std::isfinite(V.P[2]);
}
} // namespace

// Replaces all three settings at once; an empty Factory turns the display off for later loads.
void SetWorkpieceProgressViewFactory(TWorkpieceProgressViewFactory Factory, int DelayMs,
                                     int RefreshMs) {
    WorkpieceProgressSetting() = {std::move(Factory), std::chrono::milliseconds(DelayMs),
                                  RefreshMs};
}

std::unique_ptr<TProgressView> MakeStdErrProgressView() {
    // The progress sets the bar before the caption of each step it shows; a caption set
    // otherwise (its start) is no step.
    class TView : public TProgressView {
    public:
        void SetBar(int Position, int Max) override {
            TProgressView::SetBar(Position, Max);
            FStep = true;
        }
        void SetCaption(const std::string& Text) override {
            // A step whose caption equals the last one is not printed again, so the comparison
            // must come before Caption is overwritten.
            if (FStep && Text != Caption) {
                std::cerr << Text << std::endl;
            }
            Caption = Text;
            FStep = false;
        }

    private:
        bool FStep = false;
    };
    return std::make_unique<TView>();
}

// A workpiece the collision checks can test: a face (a file of only points or edges has none)
// with a point that is a number (a mesh of NaN and infinite points has none).
void TFaceData::CheckHasFiniteFace(const std::string& FileName) const {
    const auto& faces = TessFaces();
    if (faces.empty()) {
        throw Exception(TranslateFormat("Datei \"%s\" enthält keine Fläche", {FileName}));
    }
    for (const auto& face : faces) {
        const TOccTessPointGroup* pg = face->PointGroup();
        // The items of a point group count from 1. A face without a group is passed over, and a
        // single finite point in any face is enough.
        for (int i = 1; pg && i <= pg->Count(); ++i) {
            if (IsFinite(pg->GetItems(i))) {
                return;
            }
        }
    }
    throw Exception(TranslateFormat("Datei \"%s\" enthält keinen endlichen Punkt", {FileName}));
}

// Either takes over an object already loaded from the same state of the file or reads the file
// itself. An exception on the way is reported through Failed and becomes false.
bool TFaceData::Load(bool Shared) {
    FLoadErrorText.clear();
    try {
        const std::string& fn = FProps->FileName();
        if (std::shared_ptr<TOccObject> other = Shared ? LoadedObject(fn) : nullptr) {
            // This object passed its checks before it was published, so they are not repeated. Its
            // owner remains the face data that loaded it.
            FObj = std::move(other);
        } else {
            TWorkpieceLoadProgress progress(fn);
            if (FObj->SmartLoad(fn, TOccObject::slForPlainTessOnly, TOccObject::tmSmart,
                                TOccObject::GetDefaultTessScale(fn)) == TOccObject::slFail) {
                throw Exception(SafeFormat("\"%s\" not loaded", {fn}));
            }
            CheckHasFiniteFace(fn);
            // Only a shape with faces of its own is cached, not a mesh, and an existing cache is
            // not written again.
            if (!FObj->TessState().Contains(TOccObject::tessExternal) && FObj->Shape() &&
                !FObj->Structure().FaceList().empty() && !FObj->HasShapeCache()) {
                FObj->SaveShapeCache(*FObj->Shape());
            }
            // Comes after the check for a finite face, so a file rejected there is never handed to
            // another list.
            PublishLoaded(fn, FObj);
        }
        std::string seq;
        // The stored placement belongs to this face data rather than to the shared object, so it
        // is looked up on both paths. An empty entry leaves the placement as it was.
        if (GetTmxDict().TryGetTmsViaSourceFN(fn, seq) && !seq.empty()) {
            SetTMSeq(seq);
        }
        return true;
    } catch (const std::exception& e) {
        Failed(e);
        return false;
    }
}

bool TFaceData::SaveTMSeq() {
    FLoadErrorText.clear();
    try {
        // Stored under the same file name Load looks up, so the placement returns with the next
        // load.
        GetTmxDict().SetTmsViaSourceFN(FProps->FileName(), TMSeq());
        return true;
    } catch (const std::exception& e) {
        Failed(e);
        return false;
    }
}

void TFaceData::Draw(TOccDrawContext& DrawContext) {
    TSysVisuSettings& vs = *VisuSettings();
    vs.SetColor(FProps->Color());
    const TSysVisuSettings& global = GlobalFaceVisuSettings();
    vs.SetFaceDrawMode(global.FaceDrawMode());
    vs.SetFaceOpacity(global.FaceOpacity());
    vs.SetFaceColorShading(global.FaceColorShading());
    CurrentDrawTransform() = TDrawTransformTracker::Create(IdentityMatrix);
    // Prepared once, before the loop: each matrix of FTMList then draws the same object at another
    // placement.
    FObj->CheckAndPrepareCompilable(DrawContext);
    for (const TMatrix& tm : FTMList) {
        glxPushMatrix();
        try {
            glxMultMatrix(tm);
            if (glxBeginFacesPass(fZero)) {
                FObj->DrawFaces(DrawContext);
            }
            if (glxBeginEdgesPass()) {
                FObj->DrawEdges(DrawContext);
            }
            FObj->DrawCaptions(DrawContext);
        } catch (...) {
            // Keeps pushes and pops paired when drawing throws; the exception then goes on to the
            // list's Draw, which does the same for its own matrix.
            glxPopMatrix();
            throw;
        }
        glxPopMatrix();
    }
}

const std::vector<std::unique_ptr<TOccTessFace>>& TFaceData::TessFaces() const {
    return FObj->Tesselation().FaceList();
}

void TFaceData::ForEachTriangle(const TOccTessFace& Face, const TOccTessItemBase::TTriaFan& Fan,
                                const TTriangleProc& Proc) {
    const TOccTessPointGroup* pg = Face.PointGroup();
    if (!pg) {
        return;
    }
    Fan.ForEachTriangle([&](int A, int B, int C) {
        // The fan counts points from 0, the group from 1: fan indexes 0, 1, 2 fetch items 1, 2, 3.
        // Without a point group, Proc is not called.
        Proc(pg->GetItems(A + 1).P, pg->GetItems(B + 1).P, pg->GetItems(C + 1).P);
    });
}

// ---- TFaceDataList ----

void TFaceDataList::Clear() {
    // Goes through Delete so that OnRemoving hears of each item, from the end so that no items
    // have to move up.
    while (!FItems.empty()) {
        Delete(Count() - 1);
    }
}

void TFaceDataList::Delete(int I) {
    TFaceData* item = FItems[static_cast<std::size_t>(I)];
    if (OnRemoving) {
        // The listener is told while the item is still in the list and still exists. The pointer
        // must not be kept when the list owns its objects.
        OnRemoving(item);
    }
    FItems.erase(FItems.begin() + I);
    if (FOwnsObjects) {
        delete item;
    }
}

int TFaceDataList::IndexOf(const TFaceData* Item) const {
    const auto it = std::find(FItems.begin(), FItems.end(), Item);
    return it == FItems.end() ? -1 : static_cast<int>(it - FItems.begin());
}

void TFaceDataList::SetTMSeq(const std::string& Value) {
    FTM = TMSTextToMatrix(Value);
}

TFaceData* TFaceDataList::TryFindFaceData(const TFaceProp& Props) const {
    for (TFaceData* fd : FItems) {
        // Only the source name counts, not the file's state: two face properties with the same
        // source name get the same face data.
        if (SameText(fd->Props()->SourceName(), Props.SourceName())) {
            return fd;
        }
    }
    return nullptr;
}

namespace {
// What tells a file's state: missing, or its size and time of change.
std::string FileState(const std::string& FileName) {
    // The overloads with an error code do not throw for a missing file, which simply has the state
    // "-". When the file appears or changes, its state differs and old entries no longer match.
    std::error_code ec;
    const auto size = std::filesystem::file_size(FileName, ec);
    if (ec) {
        return "-";
    }
    const auto time = std::filesystem::last_write_time(FileName, ec);
    return std::to_string(size) + " " + std::to_string(time.time_since_epoch().count());
}

std::string& TreeRoot() {
    static std::string root;
    return root;
}

} // namespace

namespace {
// What the face data of the program share, by file and its state: a large workpiece is read
// once, whichever list loaded it first.
struct TShared {
    // Guards both maps. Their weak pointers keep nothing alive: once the last user has gone, the
    // entry yields null and the file is loaded afresh.
    std::mutex Lock;
    std::map<std::string, std::weak_ptr<TOccObject>> Objects;
    std::map<std::string, std::weak_ptr<const TTopoDS_Shape>> Shapes;
};
TShared& Shared() {
    static TShared shared;
    return shared;
}
std::string SharedKey(const std::string& FileName) {
    // The state is part of the key, so an object loaded before the file was changed is not found
    // for the new contents.
    return UpperCase(FileName) + "\n" + FileState(FileName);
}
} // namespace

std::shared_ptr<TOccObject> TFaceData::LoadedObject(const std::string& FileName) {
    TShared& all = Shared();
    const std::lock_guard lock(all.Lock);
    const auto it = all.Objects.find(SharedKey(FileName));
    return it == all.Objects.end() ? nullptr : it->second.lock();
}

void TFaceData::PublishLoaded(const std::string& FileName, const std::shared_ptr<TOccObject>& Obj) {
    TShared& all = Shared();
    const std::lock_guard lock(all.Lock);
    all.Objects[SharedKey(FileName)] = Obj;
}

// Tries the cheapest source first: the loaded shape, the one held from an earlier call, one held
// by other face data, the cache, and last the file itself. Returns null for a mesh or when reading
// gives no shape.
std::shared_ptr<const TTopoDS_Shape> TFaceData::ExactShape() const {
    if (FObj->Shape() && !FObj->Structure().FaceList().empty()) {
        return FObj->Shape()->Create_Copy();
    }
    if (FExact) {
        return FExact;
    }
    // A mesh's triangles are its faces: the mesh loaded is what it is. Read again as a shape
    // and sewn, a million facets take minutes and gigabytes.
    if (FObj->TessState().Contains(TOccObject::tessExternal)) {
        return nullptr;
    }
    const std::string& fn = FProps->FileName();
    TShared& all = Shared();
    // Held during the whole read: a second caller for the same file waits and then finds the shape
    // instead of reading it again. LoadedObject and PublishLoaded use the same mutex and wait as
    // well, so neither may be called from here.
    const std::lock_guard lock(all.Lock);
    const std::string key = SharedKey(fn);
    if (auto held = all.Shapes[key].lock()) {
        FExact = std::move(held);
        return FExact;
    }
    std::unique_ptr<TTopoDS_Shape> shape = FObj->LoadShapeCache();
    if (!shape) {
        // a cache of a program that kept no B-rep in it, or of another state of the file
        TWorkpieceLoadProgress progress(fn);
        if (!TCommonReader::TrySmartExecute(fn, shape) || !shape || shape->IsNull()) {
            return nullptr;
        }
        // Spares the next program run this read, as LoadShapeCache is asked first.
        FObj->SaveShapeCache(*shape);
    }
    FExact = std::move(shape);
    all.Shapes[key] = FExact;
    return FExact;
}

bool TFaceDataList::IsInsideTree(const std::string& FileName, const std::string& Root) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path file = fs::absolute(FileName, ec).lexically_normal();
    fs::path root = fs::absolute(Root, ec).lexically_normal();
    // A root written with a closing separator, such as /p/a/, ends in an empty name; it is reduced
    // to /p/a.
    if (!root.has_filename()) {
        root = root.parent_path();
    }
    const fs::path rel = file.lexically_relative(root);
    // The relative path is empty when the two have no common root, for instance on different
    // drives.
    return !rel.empty() && *rel.begin() != ".." && rel.is_relative();
}

void TFaceDataList::SetTreeRoot(const std::string& Folder) {
    TreeRoot() = Folder;
}

TFaceData* TFaceDataList::CreateAndLoadFaceData(TFaceProp* Props) {
    QV_ASSERT(Props->Enabled());
    const std::string key = UpperCase(Props->FileName());
    const std::string state = FileState(Props->FileName());
    // A file that failed is not tried again while its state is unchanged, so its message appears
    // once and not at every refresh. Saving the file anew changes the state and allows another
    // try.
    if (const auto failed = FFailed.find(key); failed != FFailed.end() && failed->second == state) {
        return nullptr;
    }
    // An empty tree root switches this test off. Otherwise the file must lie under the root or
    // under the design folder of its properties.
    if (!TreeRoot().empty() && !IsInsideTree(Props->FileName(), TreeRoot()) &&
        (Props->DesignFolder().empty() ||
         !IsInsideTree(Props->FileName(), Props->DesignFolder()))) {
        FFailed[key] = state;
        ShowError(TranslateFormat(
            "Datei \"%s\"\rliegt außerhalb des Projektordners \"%s\" und wird nicht geladen.",
            {Props->FileName(), TreeRoot()}));
        return nullptr;
    }
    // A pipe or a device would block the reader's open or never end: only files are read.
    std::error_code ec;
    const auto type = std::filesystem::status(Props->FileName(), ec).type();
    if (!ec && type != std::filesystem::file_type::regular) {
        FFailed[key] = state;
        ShowError(
            TranslateFormat("Datei \"%s\"\rist keine gewöhnliche Datei und wird nicht geladen.",
                            {Props->FileName()}));
        return nullptr;
    }
    auto fd = std::make_unique<TFaceData>(Props);
    // Load has already shown its error, so the failure is only recorded here; fd is freed on
    // return.
    if (!fd->Load(FShareLoaded)) {
        FFailed[key] = state;
        return nullptr;
    }
    FFailed.erase(key);
    TFaceData* res = fd.release();
    FItems.push_back(res);
    res->SetInUse(true);
    res->VisuSettings()->SetColor(Props->Color());
    std::string seq;
    // Runs after the lookup by file name in Load, so a placement stored under the source name
    // wins.
    if (GetTmxDict().TryGetTmsViaSourceFN(Props->SourceName(), seq) && !seq.empty()) {
        res->SetTMSeq(seq);
    }
    return res;
}

TFaceData* TFaceDataList::FindOrCreate(TFaceProp* Props) {
    // An item whose properties have been disabled is not marked as used here, so the next
    // ClearUnusedFiles removes it.
    if (!Props || !Props->Enabled()) {
        return nullptr;
    }
    if (TFaceData* fd = TryFindFaceData(*Props)) {
        fd->VisuSettings()->SetColor(Props->Color());
        fd->SetInUse(true);
        return fd;
    }
    return CreateAndLoadFaceData(Props);
}

void TFaceDataList::MarkFilesAsUnused() {
    for (TFaceData* fd : FItems) {
        fd->SetInUse(false);
    }
}

void TFaceDataList::ClearUnusedFiles() {
    // Backwards, because Delete moves the later items down by one and a forward loop would skip
    // the next.
    for (int i = Count() - 1; i >= 0; --i) {
        if (!FItems[static_cast<std::size_t>(i)]->InUse()) {
            Delete(i);
        }
    }
}

bool TFaceDataList::RemoveFaceProp(const TFaceProp* FaceProp) {
    bool any = false;
    for (int i = Count() - 1; i >= 0; --i) {
        // Compares the pointer, not the name. The face data keep using their properties, so call
        // this before FaceProp is destroyed.
        if (FItems[static_cast<std::size_t>(i)]->Props() == FaceProp) {
            // Set before Delete, so that OnRemoving, and whoever holds the item of a list that
            // does not own it, sees it as unused.
            FItems[static_cast<std::size_t>(i)]->SetInUse(false);
            Delete(i);
            any = true;
        }
    }
    return any;
}

void TFaceDataList::Draw(TOccDrawContext& DrawContext) {
    glxPushMatrix();
    try {
        // The list's own matrix encloses the items: each adds its own placements within it, so
        // changing FTM moves the whole workpiece together.
        glxMultMatrix(FTM);
        for (TFaceData* fd : FItems) {
            fd->Draw(DrawContext);
        }
    } catch (...) {
        glxPopMatrix();
        throw;
    }
    glxPopMatrix();
}
