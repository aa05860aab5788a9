// The kernel part object: identity and settings, shape assignment and moves, attributes from
// the ".ini" beside the source, the tessellation state machine, the cache file, picking on the
// shape and diagnostic dumps.
#include "occ.classes.h"

#include "RtlStrings.h"
#include "SysColors.h"
#include "RtlClasses.h"
#include "SysIniFile.h"
#include "SysKernel.h"
#include "SysLogger.h"
#include "SysWin.Files.h"
#include "occ.reader.h"
#include "occ.writer.h"
#include "occ.tess.builder.h"
#include "SysMatrix4D.h"
#include "occ.helper.h"
#include "occ.tools.intersectors.h"
#include "occ.tools.kernel.h"
#include "ocd.BRepBuilderAPI.h"
#include "ocd.Geom.h"

namespace {
// Null when the file cannot be read; the reader keeps the reason as its last error.
std::unique_ptr<TTopoDS_Shape> TryReadShapeFile(const std::string& FileName) {
    std::unique_ptr<TTopoDS_Shape> shape;
    // A failed read, a missing shape object and a null shape all end as nullptr, so callers need
    // one test.
    if (!TCommonReader::TrySmartExecute(FileName, shape) || !shape || shape->IsNull()) {
        return nullptr;
    }
    return shape;
}
bool Done(TIFSelect_ReturnStatus Status) {
    // Just RetDone counts as success; the void, error, fail and stop states of the kernel do not.
    return Status == TIFSelect_ReturnStatus::IFSelect_RetDone;
}
// A sewing marker that cannot be written (a read-only folder) only costs a new sewing next
// time; it is not a failed sewing.
void TryWriteMarker(const std::string& FileName, const std::string& Text) {
    try {
        SaveFileBytesAtomic(FileName, Text);
    } catch (const EStreamError& e) {
        GlobalLogger().Warn("%s.%s", {"TOccObject", "CreateSewedFile"}, e);
    }
}
} // namespace

QV_RTTI_CLASS(occ.classes, TOccObject) {}

namespace {
// Incremented before it is read, so the first part gets Id 1. Ids of destroyed parts are not
// handed out again.
int32_t GObjectCounter = 0;
constexpr int64_t kMiB = 1048576;
} // namespace

TSysVisuSettings* TOccObject::DefaultVisuSettings() {
    // Created on first use and shared by the parts without settings of their own, so no part may
    // delete it.
    static TSysVisuSettings settings("vs-default", clBlue);
    return &settings;
}

double TOccObject::SharpEdgeAngleRad() {
    // One degree in radians, about 0.01745. Edge angles are compared with it in radians, as in
    // TOccChamFill.
    return 3.14159265358979323846 / 180;
}

TOccObject::TOccObject(const std::string& Name, bool OwnsVisuSettings)
    : FId(++GObjectCounter), FName(Name), FOwnsVisuSettings(OwnsVisuSettings),
      FShape(TTopoDS_Shape::Create()), FStructure(this), FTesselation(this) {
    if (OwnsVisuSettings) {
        // Unnamed parts use class name and id, so that their owned settings get distinguishable
        // names, such as one ending in "-7" for Id 7.
        const std::string vsName =
            Name.empty() ? SafeFormat("vs-%s-%d", {ClassName(), FId}) : SafeFormat("vs-%s", {Name});
        FVisuSettings = new TSysVisuSettings(vsName, clNone);
    } else {
        FVisuSettings = DefaultVisuSettings();
    }
}

// Tears down from the dependent to the depended on: the dictionary points at tessellation items,
// these point at structure items, and the structure was built on the shape. Another order would
// leave pointers to freed items during the clean-up.
TOccObject::~TOccObject() {
    FData.reset();
    FTessDict.reset();
    FTesselation.Clear();
    FreeCompilables();
    FStructure.Clear();
    FShape.reset();
    if (FOwnsVisuSettings) {
        delete FVisuSettings;
    }
}

void TOccObject::Initialize(const std::string& Name, TSysVisuSettings* Visu) {
    FName = Name;
    FVisuSettings = Visu ? Visu : DefaultVisuSettings();
}

void TOccObject::AssignVisuSettings(TSysVisuSettings* VisuSettings, bool OwnsVisuSettings) {
    TSysVisuSettings* next = VisuSettings ? VisuSettings : DefaultVisuSettings();
    // Checked before anything is freed, so a refused call leaves the old settings in place.
    QV_ASSERT_MSG(!(OwnsVisuSettings && next == DefaultVisuSettings()),
                  "TOccObject.AssignVisuSettings: the default settings are not to be owned");
    // Old settings are freed when they were owned and really change. Passing the same pointer
    // again just sets the ownership anew.
    if (FOwnsVisuSettings && FVisuSettings != next) {
        delete FVisuSettings;
    }
    FVisuSettings = next;
    FOwnsVisuSettings = OwnsVisuSettings;
    QV_ASSERT(FVisuSettings && !(FOwnsVisuSettings && FVisuSettings == DefaultVisuSettings()));
}

std::string TOccObject::GetName() const {
    if (!FName.empty()) {
        return FName;
    }
    // An unnamed part with Id 7 and source box.stp reads "Id=7 Filename=box.stp".
    return SafeFormat("Id=%d Filename=%s", {FId, ExtractFileName(FFileName)});
}

// Replaces the shape by a copy of the given one and rebuilds the structure. The same pointer or an
// equal shape changes nothing, which saves structure and tessellation. A null shape empties the
// part and leaves FShape null.
void TOccObject::AssignShape(const TTopoDS_Shape* Shape) {
    if (Shape == FShape.get()) {
        return;
    }
    const bool held = !OccStructureKernel::IsNullShape(FShape.get());
    std::unique_ptr<TTopoDS_Shape> next;
    if (!OccStructureKernel::IsNullShape(Shape)) {
        // The kernel's IsEqual asks for the same underlying shape, location and orientation, so
        // two boxes of equal size made separately still count as different.
        if (held && Shape->IsEqual(*FShape)) {
            return;
        }
        // The copy is made before the old shape goes, because the argument may refer to something
        // inside the old structure.
        next = Shape->Create_Copy();
    }
    if (held || FShape) {
        // The structure goes before the shape it was built on.
        FStructure.Clear();
        FShape.reset();
    }
    FShape = std::move(next);
    if (FShape) {
        FStructure.Init(*FShape);
    }
    // The old tessellation describes the old shape, and any error noted for it no longer applies.
    InvalidateTess();
}

void TOccObject::Move(TMatrix TM) {
    // A part without a shape ignores moves. The text overloads end up here as well.
    if (!OccStructureKernel::IsNullShape(FShape.get())) {
        FStructure.Move(*FShape, TM);
    }
}

void TOccObject::Move(std::string_view TMSeq) {
    Move(TMatrix4D(TMSeq).FTM);
}

void TOccObject::Move(std::string_view TMSeq, TVarRecs Args) {
    TMatrix4D m;
    m.Assign(TMSeq, Args);
    Move(m.FTM);
}

TMatrix TOccObject::GetTM() const {
    // The placement is read from the shape's own location and not stored separately, so the two
    // cannot drift apart. Without a shape the answer is the identity.
    if (OccStructureKernel::IsNullShape(FShape.get())) {
        return IdentityMatrix;
    }
    return OccStructureKernel::MatrixFromLocation(FShape->Location());
}

void TOccObject::SetTM(TMatrix Value) {
    if (!OccStructureKernel::IsNullShape(FShape.get())) {
        FStructure.MoveTo(*FShape, Value);
    }
}

// Reads colour and group of the structure items from the ".ini" of the same base name, box.ini for
// box.stp. Sections are matched by an item's long name, so the structure must already be built.
// The result is the number of items with a section, 0 without a file.
int TOccObject::LoadAttributes(const std::string& FileName) {
    const std::string iniName = ChangeFileExt(FileName, ".ini");
    if (!::FileExists(iniName)) {
        return 0;
    }
    TSysIniFile ini(iniName, TSysIniFile::iReadOnly);
    int n = 0;
    for (const auto& item : FStructure) {
        if (!ini.SectionExists(item->LongName())) {
            continue;
        }
        // A section counts even if it lacks both keys; the item then receives empty texts.
        ++n;
        item->Attr().InitFromPython(ini.ReadStringDef(item->LongName(), "Color", ""),
                                    ini.ReadStringDef(item->LongName(), "Group", ""));
    }
    return n;
}

bool TOccObject::LoadFromFile(const std::string& FileName) {
    GlobalLogger().Info("%s.%s \"%s\"", {ClassName(), "LoadFromFile", FileName});
    auto shape = TryReadShapeFile(FileName);
    if (!shape) {
        return false;
    }
    // A name given earlier stays. Otherwise "box.stp" gives the name "box".
    if (FName.empty()) {
        FName = ChangeFileExt(ExtractFileName(FileName), "");
    }
    // This builds the structure whose items LoadAttributes goes through next. FFileName is not set
    // here, so GetData depends on a separate SetFileName.
    AssignShape(shape.get());
    shape.reset();
    const int n = LoadAttributes(FileName);
    if (n > 0) {
        GlobalLogger().Info("%s.%s Attributes found (n=%d)", {ClassName(), "LoadFromFile", n});
    }
    return true;
}

bool TOccObject::SaveToFile(const std::string& FileName) {
    GlobalLogger().Info("%s.%s \"%s\"", {ClassName(), "SaveToFile", FileName});
    const std::string ext = ExtractFileExt(FileName);
    bool ok = false;
    // Tested before the extension, so an empty part returns false whatever the file is called.
    if (OccStructureKernel::IsNullShape(FShape.get())) {
        ok = false;
    } else if (SameText(ext, ".stp") || SameText(ext, ".step")) {
        ok = Done(TStepWriter::Execute(FileName, *FShape));
    } else if (SameText(ext, ".stl")) {
        ok = Done(TStlWriter::Execute(FileName, *FShape));
    } else {
        QV_ASSERT_MSG(false, SafeFormat("TOccObject.SaveToFile: no writer for \"%s\"", {ext}));
    }
    if (ok) {
        // After a successful save the part belongs to the new file, and a changed name drops the
        // cache of the old one.
        SetFileName(FileName);
    }
    return ok;
}

bool TOccObject::CreateSewedFile(const std::string& SourceFN, const TTopoDS_Shape* Shape,
                                 bool ForceSave, std::string& ResFN) {
    const std::string sewed = ChangeFileExt(SourceFN, ".sewed.stp");
    const std::string done = ChangeFileExt(SourceFN, ".sewed.done");
    const std::string failed = ChangeFileExt(SourceFN, ".sewed.failed");
    ResFN = SourceFN;
    // Removing the earlier outcomes makes the checks below pass, so that the sewing really runs
    // again.
    if (ForceSave) {
        for (const std::string& f : {done, failed, sewed}) {
            DeleteFileQuiet(f);
        }
    }
    if (::FileExists(done) || ::FileExists(failed)) {
        return false;
    }
    if (::FileExists(sewed)) {
        // An empty sewed file is not used: ResFN stays at the source, and no new sewing is
        // started.
        if (FileSizeOrMinus(sewed) > 0) {
            ResFN = sewed;
        }
        return false;
    }
    try {
        // The tolerance is 0.001 in model units, and the last flag leaves the kernel's
        // non-manifold mode off.
        auto sewing = TBRepBuilderAPI_Sewing::Create(0.001, true, true, true, false);
        // Declared outside the branch because Shape may point to it until the sewing is finished.
        std::unique_ptr<TTopoDS_Shape> read;
        if (OccStructureKernel::IsNullShape(Shape)) {
            read = TryReadShapeFile(SourceFN);
            // No marker is written for an unreadable source, so a later call tries again.
            if (!read) {
                return false;
            }
            Shape = read.get();
        }
        sewing->Add(*Shape);
        sewing->Perform();
        // An unmodified shape is written just when forced; otherwise the "done" marker spares
        // later calls the work.
        if (sewing->IsModified(*Shape) || ForceSave) {
            if (Done(TStepWriter::Execute(sewed, sewing->SewedShape()))) {
                ResFN = sewed;
                return true;
            }
        } else {
            TryWriteMarker(done, "");
        }
    } catch (const std::exception& e) {
        // The marker keeps the reason and blocks further attempts until ForceSave deletes it.
        TryWriteMarker(failed, SafeFormat("%s: %s", {ExceptionClassName(e), e.what()}));
    }
    return false;
}

bool TOccObject::LoadAndSewFromFile(const std::string& FileName, bool ForceSew) {
    // Emptied first, so that a failed load does not leave the name of an earlier file.
    FLoadName.clear();
    std::string resFN;
    // The returned flag is not needed: resFN is the sewed file or the source, whichever is to be
    // loaded.
    CreateSewedFile(FileName, nullptr, ForceSew, resFN);
    auto shape = TryReadShapeFile(resFN);
    if (!shape) {
        return false;
    }
    AssignShape(shape.get());
    FLoadName = resFN;
    return true;
}

void TOccObject::SetFileName(const std::string& FileName) {
    // Upper and lower case do not matter, so a name that differs just in case keeps the cache.
    if (SameText(FileName, FFileName)) {
        return;
    }
    // The cache belongs to the old source.
    FData.reset();
    FFileName = FileName;
    FTesselation.Source().SetFileName(FileName);
}

TOccData::TTess::TScale TOccObject::GetDefaultTessScale(const std::string& FileName) {
    using S = TOccData::TTess;
    // Upper size limits in MiB; 100 to 200 MiB stay at ts3 as well.
    static constexpr struct {
        int64_t BelowMiB;
        S::TScale Scale;
    } kLimits[] = {{1, S::ts8},  {5, S::ts7},   {10, S::ts6},  {20, S::ts5},
                   {50, S::ts4}, {100, S::ts3}, {200, S::ts3}, {500, S::ts2}};
    // The first limit above the size wins: 3 MiB gives ts7, exactly 5 MiB gives ts6, 150 MiB gives
    // ts3, and from 500 MiB on it is ts1. A negative size would fall into the first row, ts8.
    const int64_t size = FileSizeOrMinus(FileName);
    for (const auto& l : kLimits) {
        if (size < l.BelowMiB * kMiB) {
            return l.Scale;
        }
    }
    return S::ts1;
}

// ---- tessellation state ----

void TOccObject::InvalidateTess() {
    // Back to the state of a part without tessellation. Clearing the error matters too, since
    // TryValidateTess makes no new attempt while one is noted.
    FTessState.Clear();
    FTessScale = TOccData::TTess::tsNone;
    ClearTessError();
    FTesselation.Clear();
    FreeCompilables();
}

void TOccObject::IncludeTessState(TTessState State) {
    // An error needs its text, which SetTessError stores along with the state.
    QV_ASSERT_MSG(State != tessError,
                  "TOccObject.IncludeTessState: tessError through SetTessError");
    FTessState.Include(State);
}

void TOccObject::SetTessError(std::string_view Fmt, TVarRecs Args) {
    FTessState.Include(tessError);
    FTessErrorText = SafeFormat(Fmt, Args);
}

void TOccObject::ClearTessError() {
    FTessState.Exclude(tessError);
    FTessErrorText.clear();
}

bool TOccObject::TryValidateTess() {
    // An existing or loaded tessellation is asked for before the error, so one that was built with
    // an error noted still counts as valid.
    if (FTessState.Contains(tessExists) || FTessState.Contains(tessLoaded)) {
        return true;
    }
    // A failed attempt is not repeated until ClearTessError or InvalidateTess removes the error.
    if (FTessState.Contains(tessError)) {
        return false;
    }
    try {
        MakeTesselation();
        return true;
    } catch (const Exception& e) {
        // Replaces the text MakeTesselation may have noted with one that names the exception
        // class.
        SetTessError("%s: %s", {e.ClassName(), e.what()});
        return false;
    }
}

void TOccObject::MakeTesselation() {
    // The dictionary points at tessellation items that are about to be replaced.
    FreeTessDict();
    TOccTesselator tesselator(&FStructure, &FTesselation);
    // A deflection under 0.1 mm is replaced by the setting 5, unless the tessellation came from an
    // external mesh file.
    if (!FTessState.Contains(tessExternal) && FTesselation.DeflectionMM() < 0.1) {
        FTesselation.Init(5);
    }
    try {
        if (!tesselator.Execute()) {
            // A false result is noted but does not stop the work: box, curvatures and the exists
            // state still follow.
            SetTessError("%s.%s tess.Execute: Result=False Id=%d Name=\"%s\" FileName=\"%s\"",
                         {ClassName(), "MakeTesselation", FId, GetName(), FFileName});
        }
        FTesselation.MakeBox();
        FTesselation.CreateFaceCurvatures();
        FTesselation.Source().SetFileName(FFileName);
        FTesselation.Loaded().SetFileName(FLoadName);
        // Set last, so that an exception in a step above leaves the part without the exists state.
        IncludeTessState(tessExists);
    } catch (const std::exception& e) {
        const std::string text =
            SafeFormat("tess.Execute: raised error Id=%d Name=\"%s\" FileName=\"%s\" %s",
                       {FId, GetName(), FFileName, e.what()});
        SetTessError("%s.%s: %s", {ClassName(), "MakeTesselation", text});
        // The error is noted and also raised, so direct callers hear of it while later ones find
        // it in the state.
        throw eMinor(text);
    }
}

bool TOccObject::TryLoadExternalTesselation() {
    const std::string ext = ExtractFileExt(FFileName);
    bool ok;
    if (SameText(ext, ".stl")) {
        // Set before loading, so it remains after a failed load and then keeps MakeTesselation
        // from changing the deflection.
        IncludeTessState(tessExternal);
        ok = FTesselation.LoadSTL(FFileName);
    } else if (SameText(ext, ".wrl")) {
        IncludeTessState(tessExternal);
        ok = FTesselation.LoadWRL(FFileName);
    } else {
        return false;
    }
    if (ok) {
        IncludeTessState(tessLoaded);
        FTesselation.MakeBox();
    }
    return ok;
}

TOccData* TOccObject::GetData() {
    // Opened on first need, and just when the source file exists: box.stp has its cache in
    // box.occdata.
    if (!FData && !FFileName.empty() && ::FileExists(FFileName)) {
        auto data = std::make_unique<TOccData>();
        // Without an archive (a read-only folder) the part loads as if it had no cache.
        if (!data->TryOpen(ChangeFileExt(FFileName, ".occdata"))) {
            GlobalLogger().Warn("%s.%s: %s", {ClassName(), "GetData", data->ZipDir().LastError()});
        }
        // Kept even if opening failed, so the warning is not repeated at each call. SetFileName
        // with another name resets it.
        FData = std::move(data);
    }
    return FData.get();
}

bool TOccObject::ExistsExternalTess() {
    // Asks for the present scale alone; a tessellation stored under another scale does not count.
    TOccData* data = GetData();
    return data && data->Tess().Exists(FTessScale);
}

void TOccObject::DeleteExternalTess() {
    if (TOccData* data = GetData()) {
        data->Tess().Delete(FTessScale);
    }
}

TSysPointStatRec TOccObject::GetTessBox() {
    try {
        ValidateTess();
        return FTesselation.Box();
    } catch (const Exception&) {
        // A part that cannot be tessellated answers with a default box instead of an exception.
        return TSysPointStatRec();
    }
}

void TOccObject::BuildTessDict() {
    // An existing dictionary is reused as it is, so it must be freed whenever the tessellation
    // items change.
    if (FTessDict) {
        return;
    }
    FTessDict = std::make_unique<TTessDict>();
    // Leads from a structure item to its tessellation item, so the parents must be set before this
    // runs.
    for (const auto& f : FTesselation.FaceList()) {
        (*FTessDict)[f->Parent()] = f.get();
    }
    for (const auto& e : FTesselation.EdgeList()) {
        (*FTessDict)[e->Parent()] = e.get();
    }
}

void TOccObject::AttachTopoRecreation() {
    TOccData* data = GetData();
    if (!data) {
        return;
    }
    TOccData::TTopo* topo = &data->Topo();
    for (const auto& f : FTesselation.FaceList()) {
        // The function holds a plain pointer into the cache object, so it must not be called once
        // SetFileName has dropped that cache.
        f->SetRecreateTopoFunction(
            [topo](TOccTessItemBase* T) { return topo->RecreateTopoFace(T); });
    }
}

void TOccObject::BindTessFacesToStructure() {
    QV_ASSERT(TryBindTessFacesToStructure());
}

bool TOccObject::TryBindTessFacesToStructure() {
    // The first pass compares and the second binds, so a mismatch leaves the parents as they were.
    // Both lists must have the same length and the same ids in the same order.
    const auto& faces = FStructure.FaceList();
    const auto& tess = FTesselation.FaceList();
    if (tess.size() != faces.size()) {
        return false;
    }
    for (size_t i = 0; i < faces.size(); ++i) {
        if (tess[i]->Id() != faces[i]->ListId()) {
            return false;
        }
    }
    for (size_t i = 0; i < faces.size(); ++i) {
        tess[i]->SetParent(faces[i]);
    }
    return true;
}

std::unique_ptr<TOccEdgeStatList> TOccObject::CreateEdgeStatList() {
    // The list works on this part's tessellation by pointer, so the tessellation must exist before
    // the call.
    auto list = std::make_unique<TOccEdgeStatList>(&FTesselation);
    // False only when no edge borders two faces (one face, a mesh part): the list stays empty.
    list->Execute();
    return list;
}

// ---- picking ----

bool TOccObject::OnPickSurface(const TVertex3D& ViewVertex, TVertex3D& Res) {
    Res = ZeroVertex3D;
    if (OccStructureKernel::IsNullShape(FShape.get())) {
        return false;
    }
    for (const TTopoDS_Face& f : EnumerateFaces(*FShape)) {
        // With the face's location, unlike the stored surface.
        const auto surface = TBRep_Tool::Surface_Create(f);
        // The first hit in face order wins, not the nearest. The surface is the face's underlying
        // geometry without its boundaries, so a hit may lie outside the visible face.
        if (TOccTools::PickPointFromSurface(*surface, ViewVertex, Res)) {
            return true;
        }
    }
    return false;
}

bool TOccObject::OnPickFace(const TVertex3D& ViewVertex, TVertex3D& Res) {
    Res = ZeroVertex3D;
    if (OccStructureKernel::IsNullShape(FShape.get())) {
        return false;
    }
    // Works on the shape itself, unlike OnPickSurface, which tries the underlying surfaces one by
    // one.
    return TOccShapeAxisIntersector::Exec(*FShape, ViewVertex, false, Res);
}

bool TOccObject::SelectEdge(const TVector3D& P3, double MaxDist, TOccTessEdge*& ResEdge) {
    ResEdge = nullptr;
    // The limit is the first value to beat, so an edge exactly at MaxDist is not chosen. With a
    // limit of 5 and distances 7, 3 and 3, the second edge wins, as the third is not closer.
    double best = MaxDist;
    for (const auto& e : FTesselation.EdgeList()) {
        TOccEdge* edge = e->Edge();
        // Tessellation edges without a structure edge have no kernel curve to measure against.
        if (!edge) {
            continue;
        }
        TVector3D foot;
        double u = 0;
        double dist = 0;
        if (TOccTools::xPerpendicOnEdge(P3, edge->Shape(), foot, u, dist) && dist < best) {
            best = dist;
            ResEdge = e.get();
        }
    }
    return ResEdge != nullptr;
}

// ---- diagnostics ----

void TOccObject::DumpShapes(const std::string& Root) {
    auto dump = [&](const auto& List) {
        for (const TOccItem* item : List) {
            // The writer's status is not looked at, so a file reported as failed does not stop the
            // others. Items are named by their short name within Root.
            TStepWriter::Execute(IncludeTrailingPathDelimiter(Root) + item->ShortName() + ".stp",
                                 item->Shape());
        }
    };
    dump(FStructure.FaceList());
    dump(FStructure.WireList());
    dump(FStructure.EdgeList());
}

void TOccObject::DumpStructure(const std::string& FN) {
    TStringList sl;
    FStructure.DumpToStrings(sl);
    sl.SaveToFile(FN);
}

void TOccObject::Dump(const TTopoDS_Shape& Shape, const std::string& fn) {
    try {
        // A temporary part supplies the structure text beside the shape file: box.stp gets
        // box.struc.txt.
        TOccObject tmp;
        tmp.AssignShape(Shape);
        tmp.SaveToFile(fn);
        tmp.DumpStructure(ChangeFileExt(fn, ".struc.txt"));
    } catch (const std::exception&) {
        // If the structure cannot be built or saved, the bare shape is still written, as STEP
        // whatever the extension.
        TStepWriter::Execute(fn, Shape);
    }
}

void TOccObject::CheckKernelHandles() {
    const int n = 1;
    try {
        // Creates and frees a plane at once, so that a fault in plain creation and release shows
        // before handles come in.
        TGeom_Plane::Create(0, 0, 1, 0).reset();
        auto plane = TGeom_Plane::Create(0, 0, 1, n);
        double a = 0, b = 0, c = 0, d = 0;
        plane->Coefficients(a, b, c, d);
        auto handle = THandle_Geom_Plane::Create(*plane);
        auto read = [&](const char* Step) {
            // Zeroed before reading, so that values left from the previous step cannot pass the
            // test.
            a = b = c = d = 0;
            handle->Plane().Coefficients(a, b, c, d);
            // Exact comparison will do: the normal (0, 0, 1) already has length 1 and the offset
            // is the whole number 1.
            if (a != 0 || b != 0 || c != 1 || d != n) {
                throw eSevere(SafeFormat("%s: (%g, %g, %g, %g)", {Step, a, b, c, d}));
            }
        };
        read("handle");
        // The handle alone keeps the kernel plane alive.
        plane.reset();
        read("handle after the plane");
        // Released inside the try block, so that an exception from the last release is reported as
        // well.
        handle.reset();
    } catch (const std::exception& e) {
        throw eSevere(SafeFormat("N=%d E=%s Msg=%s", {n, ExceptionClassName(e), e.what()}));
    }
}
