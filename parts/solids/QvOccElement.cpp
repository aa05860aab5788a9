// Kernel-shape elements: sub-file names, view modes, height cuts and layers, and the kinds.
#include "QvOccElement.h"

#include <cmath>
#include <filesystem>
#include <functional>
#include <vector>

#include "OpenBinGL.h"
#include "OpenBinary.h"
#include "occ.drawcontext.opengl.h"
#include "occ.helper.h"
#include "OpenTmx.h"
#include "OpenUtils.h"
#include "QvDrawParts.h"
#include "QvPartsUtils.h"
#include "RtlStrings.h"
#include "SysIniFile.h"
#include "SysGeom3D.h"
#include "SysLogger.h"
#include "SysTMS.h"
#include "SysWinDirs.h"
#include "occ.tools.props.h"
#include "occ.tools.topobuilder.h"
#include "occ.utils.boolops.h"
#include "occ.utils.maker.h"
#include "ocd.BRepBuilderAPI.h"

// Gives elements a CAD-kernel shape that can be shown as blank, machined solid, layers or
// chamfer/fillet shape, the view mode saying which. TrySetViewMode is the central path: it reads
// the numbered sub-file of the mode, takes a temporary object held in memory, or has the concrete
// kind build its blank through CreateWorkpieceShape; TakeShape then installs the result. A file
// mask has to be set before sub-files can be used. BuildLayerShape slices the solid into the layer
// file and list, and BuildHeightCut cuts the solid with such faces. Draw contexts turn the
// kernel's vertices into points, edges and triangles.
QV_RTTI_CLASS(QvOccElement, TQvOccElement) {}
QV_RTTI_CLASS(QvOccElement, TQvOccCylinderRect) {}
QV_RTTI_CLASS(QvOccElement, TQvOccCylinderCirc) {}
QV_RTTI_CLASS(QvOccElement, TQvOccDeltablock) {}
QV_RTTI_CLASS(QvOccElement, TQvOccStep) {}
QV_RTTI_CLASS(QvOccElement, TQvOccParametric) {}
QV_RTTI_CLASS(QvOccElement, TQvOccPrimitive) {}
QV_RTTI_CLASS(QvOccElement, TOccDrawContextStandard) {}
QV_RTTI_CLASS(QvOccElement, TOccDrawContextPointsStandard) {}
QV_RTTI_CLASS(QvOccElement, TOccDrawContextEdgesStandard) {}
QV_RTTI_CLASS(QvOccElement, TOccDrawContextEdgesChamFill) {}
QV_RTTI_CLASS(QvOccElement, TOccDrawContextFacesStandard) {}

namespace {
namespace fs = std::filesystem;
// Counts nested initialize calls, so the settings below live until the last matching finalize.
int OccElementUnitCount = 0;
// The blanks machined for a design are of EN-AW5083: 84 g for 25 x 25 x 50 mm, 2700 g for
// 100 x 100 x 100 mm, in g/mm³.
constexpr double BlankDensity = 0.0027;
// Null before the first QvOccElementInitialize and after the last finalize; drawing that falls
// back on it needs the unit to be initialized.
std::unique_ptr<TSysVisuSettings> VisuSettings;

// Size in bytes, or -1 for a file that is missing or cannot be queried. Callers tell -1 from 0,
// because an empty sub-file has a meaning of its own in TrySetViewModeFromFile.
long long SizeOf(const std::string& F) {
    std::error_code ec;
    const auto n = fs::file_size(F, ec);
    return ec ? -1 : static_cast<long long>(n);
}

// Errors are swallowed through the error code, so a missing or locked file is no failure, and an
// empty name, as GetFN gives without a mask, does nothing.
void DeleteFileIfAny(const std::string& F) {
    std::error_code ec;
    if (!F.empty()) {
        fs::remove(F, ec);
    }
}

// True for the placeholder of AssignOrDummy as well, if that carries a shape; use NonEmpty to ask
// for real geometry.
bool HasShape(const TOccObject& O) {
    return O.Shape() && !O.Shape()->IsNull();
}

// A shape with at least one face: the placeholder compound counts as empty.
bool NonEmpty(const TOccObject& O) {
    if (!HasShape(O)) {
        return false;
    }
    TOccCompoundBuilder b;
    return b.AddFaces(*O.Shape()) > 0;
}

// Valid for the four file-backed modes only: anything not listed falls through to the
// chamfer/fillet file, so a temporary mode must not be passed in.
TQvOccElement::TSubFileName FileOf(TQvOccElement::TViewMode M) {
    switch (M) {
    case TQvOccElement::vmWorkPiece:
        return TQvOccElement::fnWorkpiece;
    case TQvOccElement::vmSolid:
        return TQvOccElement::fnSolid;
    case TQvOccElement::vmLayer:
        return TQvOccElement::fnLayer;
    default:
        return TQvOccElement::fnChamFill;
    }
}
} // namespace

TSysVisuSettings* QvOccVisuSettings() {
    return VisuSettings.get();
}

// ---- TQvOccElement ----

TQvOccElement::TQvOccElement() : FLayerList(std::make_unique<TOccSolidCutter::TItemList>()) {
    SetTag(tgShouldHaveLayer);
    SetTag(tgNoVerbinder);
    SetTag(tgForceSaveForReload);
    DisableWrl();
}

// Defined here, not in the header, so that the owned members can be destroyed where their types
// are complete.
TQvOccElement::~TQvOccElement() = default;

void TQvOccElement::Init(const std::string& Name, const std::string& BaseArtNr, bool NoWrite) {
    TQvElement::Init(Name, apNone, true);
    SetBaseArtNr(BaseArtNr);
    if (NoWrite) {
        SetTag(tgNoWrite);
    }
    SetWinColor(0x0000FFFF);
}

// Yields a name with one "%s" left open for the kind: id 1 gives "TQvOccElement-01-%s.stp" under
// Prefix. The doubled percent sign is what keeps that placeholder through the formatting.
std::string TQvOccElement::GetFileNameMask(const std::string& Prefix, int LocalId) {
    return JoinPath(Prefix, SafeFormat("%s-%.2d-%%s%s", {"TQvOccElement", LocalId, ".stp"}));
}

// Drops the two-letter "fn" of the enum name, so fnSolid becomes "Solid". The enum names are thus
// part of the file names on disk, and renaming one orphans the files already written.
std::string TQvOccElement::SubFileText(TSubFileName Kind) {
    return TEnum<TSubFileName>::Name(Kind).substr(2);
}

// Empty without a mask, which callers read as "keep it in memory". Otherwise the last "%s" is
// replaced, giving for example "TQvOccElement-01-Solid.stp"; searching from the end skips a "%s"
// in the folder part.
std::string TQvOccElement::GetFN(TSubFileName Kind) const {
    if (FFileNameMask.empty()) {
        return {};
    }
    // Joined, not formatted: a "%" in the project's folder stays what it is.
    const std::size_t at = FFileNameMask.rfind("%s");
    return FFileNameMask.substr(0, at) + SubFileText(Kind) + FFileNameMask.substr(at + 2);
}

// The heights belong to the faces in the layer file, so both share a base name: "-Layer.stp" goes
// with "-Layer.ini".
std::string TQvOccElement::GetFileNameLayerList() const {
    const std::string f = GetFN(fnLayer);
    return f.empty() ? f : ChangeFileExt(f, ".ini");
}

// Also switches the view: the machined solid if there is one, else the blank. With DeleteFiles the
// old sub-files go first, so that the view cannot come from a file left by an earlier use of the
// same id.
void TQvOccElement::SetFileNameMask(const std::string& Prefix, int LocalId, bool DeleteFiles) {
    FFileNameMask = GetFileNameMask(Prefix, LocalId);
    if (DeleteFiles) {
        for (TSubFileName k : {fnWorkpiece, fnSolid, fnLayer, fnChamFill}) {
            DeleteFileIfAny(GetFN(k));
        }
    }
    if (!TrySetViewMode(vmSolid)) {
        TrySetViewMode(vmWorkPiece);
    }
}

void TQvOccElement::DeleteSubFiles(const std::string& Folder) {
    std::error_code ec;
    const std::string prefix = "TQvOccElement-";
    // Collected first and removed afterwards, since deleting entries while a directory iterator
    // runs over them leaves it unspecified what the iterator still reports.
    std::vector<fs::path> doomed;
    for (const auto& entry : fs::directory_iterator(Folder, ec)) {
        const std::string name = entry.path().filename().string();
        if (!name.starts_with(prefix)) {
            continue;
        }
        for (TSubFileName k : {fnWorkpiece, fnSolid, fnLayer, fnChamFill}) {
            if (name.ends_with("-" + SubFileText(k) + ".stp")) {
                doomed.push_back(entry.path());
            }
        }
    }
    for (const fs::path& f : doomed) {
        fs::remove(f, ec);
    }
}

// Ids follow the order of the elements in the container, starting at 1. Reordering or inserting
// elements therefore makes them point at other elements' files, unless these are rewritten.
void TQvOccElement::AssignFileNames(const TQvElement& Container, const std::string& Prefix,
                                    bool Delete) {
    auto list = TQvList<TQvOccElement>::CreateFrom(Container, true);
    int n = 0;
    for (TQvOccElement* e : *list) {
        e->SetFileNameMask(Prefix, ++n, Delete);
    }
}

// Created on first use and never null; until something is assigned it has no content, and
// switching to its mode then returns false.
TOccObject& TQvOccElement::TempSolid() {
    if (!FTempSolid) {
        FTempSolid = std::make_unique<TOccObject>("temp-solid");
    }
    return *FTempSolid;
}

TOccObject& TQvOccElement::TempChamFill() {
    if (!FTempChamFill) {
        FTempChamFill = std::make_unique<TOccObject>("temp-chamfill");
    }
    return *FTempChamFill;
}

// Shows the shape of Mode and returns whether that worked. After a failure the mode is vmNone, not
// the former one, so a caller needs a fallback, as SetFileNameMask has with the blank.
bool TQvOccElement::TrySetViewMode(TViewMode Mode) {
    QV_ASSERT(Mode != vmNone);
    // Asking for the current mode does not read the file again. Code that has just rewritten a
    // sub-file must call TrySetViewModeFromFile directly, as TakeMachinedSolid does.
    if (Mode == FViewMode && GetOccValid()) {
        return true;
    }
    FViewMode = vmNone;
    switch (Mode) {
    case vmWorkPiece:
    case vmSolid:
    case vmLayer:
    case vmChamFill:
        return TrySetViewModeFromFile(Mode);
    case vmTempSolid:
        return TrySetViewModeFromObject(Mode, TempSolid());
    case vmTempChamFill:
        return TrySetViewModeFromObject(Mode, TempChamFill());
    default:
        QV_ASSERT(false);
        return false;
    }
}

void TQvOccElement::TakeShape(TViewMode Mode, const TOccObject& Obj) {
    // The note describes the shape being replaced, so it lapses here. NoteCutByWorkpiece must
    // therefore be called after the cut solid has been taken, not before.
    FCutByWorkpiece.reset();
    FViewMode = Mode;
    OccObject()->Assign(&Obj);
    OccObject()->AssignVisuSettings(QvOccVisuSettings(), false);
}

// Three cases by file size: above 0 the file is loaded and must contain a face; exactly 0 stands
// for a part with nothing to show; -1, no file, is a failure except for the blank, which can be
// built anew.
bool TQvOccElement::TrySetViewModeFromFile(TViewMode Mode) {
    TOccObject obj("view");
    const std::string file = GetFN(FileOf(Mode));
    const long long size = file.empty() ? -1 : SizeOf(file);
    bool ok = false;
    if (size > 0) {
        const std::string what =
            SafeFormat("%s.%s: ViewMode=%s",
                       {ClassName(), "TrySetViewModeFromFile", TEnum<TViewMode>::Name(Mode)});
        try {
            ok = obj.LoadFromFile(file) && NonEmpty(obj);
            if (!ok) {
                GlobalLogger().Error(what + " " + file);
            }
        } catch (const std::exception& e) {
            GlobalLogger().Error(what, e);
            ok = false;
        }
        // Kept aside, not deleted: a passing failure must not cost the computed solid; and
        // a file left in place would be read, and fail, again.
        if (!ok) {
            std::error_code ec;
            fs::rename(file, file + ".failed", ec);
        }
    } else if (size == 0) {
        // An empty file counts as success: the element is made invisible and the mode recorded
        // further down, but no shape is taken, as there is none to load.
        SetTag(tgUnsichtbar);
        ok = true;
    } else if (Mode == vmWorkPiece) {
        CreateWorkpieceShape(obj);
        ok = NonEmpty(obj);
        // Only kinds that ask for it keep their blank on disk; the next switch to this mode then
        // loads the file instead of calling CreateWorkpieceShape.
        if (ok && FWorkPieceAsFile && !file.empty()) {
            obj.SaveToFile(file);
        }
    }
    if (ok && size != 0) {
        TakeShape(Mode, obj);
    } else if (ok) {
        FViewMode = Mode;
    }
    // Done on failure too, because by then the view mode has changed and whatever was derived from
    // the earlier shape no longer fits.
    ResetLibEntry();
    Invalidate();
    return ok;
}

// An object without a shape leaves the element's current shape untouched and returns false;
// TrySetViewMode has already set the mode to vmNone by then.
bool TQvOccElement::TrySetViewModeFromObject(TViewMode Mode, TOccObject& Obj) {
    if (!HasShape(Obj)) {
        return false;
    }
    TakeShape(Mode, Obj);
    ResetLibEntry();
    Invalidate();
    return true;
}

// Takes Local as the machined solid. Without a file mask it stays in the temporary object; with
// one it is saved and read back, so the element shows what later sessions will load, and a failed
// write returns false.
bool TQvOccElement::TakeMachinedSolid(const TOccObject& Local) {
    const std::string file = GetFN(fnSolid);
    if (file.empty()) {
        TempSolid().Assign(&Local);
        return TrySetViewModeFromObject(vmTempSolid, TempSolid());
    }
    TOccObject solid("solid");
    solid.Assign(&Local);
    return solid.SaveToFile(file) && TrySetViewModeFromFile(vmSolid);
}

// Stores the placement beside the workpiece's name, because a cut is valid only for the position
// in which it was made.
void TQvOccElement::NoteCutByWorkpiece(const std::string& Workpiece) {
    FCutByWorkpiece = TWorkpieceCut{Workpiece, TM()};
}

// True only while the element is still machined, by the same workpiece and at an unchanged
// placement. Moving the element makes this false, which tells the caller that the cut has to be
// made again.
bool TQvOccElement::CutByWorkpieceHere(const std::string& Workpiece) const {
    return FCutByWorkpiece && Machined() && FCutByWorkpiece->Workpiece == Workpiece &&
           FCutByWorkpiece->TM == TM();
}

// File and temporary object are emptied before the view changes, so no later switch can bring the
// old cut back. The view returns to the blank only if a machined solid was showing.
void TQvOccElement::DropMachinedSolid() {
    FCutByWorkpiece.reset();
    DeleteFileIfAny(GetFN(fnSolid));
    if (FTempSolid) {
        FTempSolid->Clear();
    }
    if (Machined()) {
        TrySetViewMode(vmWorkPiece);
    }
}

// Grams, from a volume in mm³: 100 x 100 x 100 mm are 1,000,000 mm³ and give 2700 g. Measures the
// shape in view, so it is the machined weight only while a machined solid is shown; 0 without a
// valid shape.
double TQvOccElement::SolidWeight() {
    return GetOccValid() ? OccShapeVolume(*OccObject()->Shape()) * BlankDensity : 0;
}

// Prefers the shape in view over its file when the mode matches, which saves a load. The
// const_casts are there because the validity check and the shape access are not const. A missing
// or empty file returns false.
bool TQvOccElement::LoadSolidFor(TViewMode Current, TSubFileName Kind, TOccObject& Obj) const {
    if (FViewMode == Current && const_cast<TQvOccElement*>(this)->GetOccValid()) {
        Obj.Assign(const_cast<TQvOccElement*>(this)->OccObject());
        return true;
    }
    const std::string f = GetFN(Kind);
    return !f.empty() && SizeOf(f) > 0 && Obj.LoadFromFile(f);
}

// Cuts the solid with the chosen layer faces and stores the result as the solid file. An empty
// list, a cut that fails and an exception all return false, so the caller learns that it failed
// but not why.
bool TQvOccElement::BuildHeightCut(const TOccSolidCutter::TItemList& CutList) {
    if (CutList.Count() == 0) {
        return false;
    }
    try {
        TOccObject solid("solid"), layers("layers");
        LoadSolidFor(vmSolid, fnSolid, solid);
        LoadSolidFor(vmLayer, fnLayer, layers);
        TOccSolidCutter cutter(&solid);
        cutter.SetDims(Len(), Wid(), Hei());
        for (int i = 0; i < CutList.Count(); ++i) {
            cutter.AddFace(CutList.Items(i), layers);
        }
        if (!cutter.Execute()) {
            return false;
        }
        cutter.Res().SaveToFile(GetFN(fnSolid));
        ResetLibEntry();
        OccInvalidate();
        MakeValid();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// Slices the solid at even heights and keeps the sections as the layer shape, plus a list with
// their heights. Returns false without a solid or without a single section; a bad distance raises
// eMinor, by which time the old list is already cleared.
bool TQvOccElement::BuildLayerShape(double CutDistance) {
    MakeValid();
    FLayerList->Clear();
    TOccObject solid("solid");
    if (FViewMode == vmSolid && GetOccValid()) {
        solid.Assign(OccObject());
    } else {
        const std::string f = GetFN(fnSolid);
        if (f.empty() || SizeOf(f) < 0) {
            return false;
        }
        solid.LoadFromFile(f);
    }
    if (!HasShape(solid)) {
        return false;
    }
    // Typed into the face-cut window: an input error, not an assertion.
    if (!(CutDistance >= 0.1)) {
        throw eMinor(
            SafeFormat("Schnittabstand %s ist kleiner als 0.1", {FloatToStrDec3(CutDistance)}));
    }
    const double h = Hei();
    // The distance is adjusted to divide the height evenly: 50 high with 20 asked gives round(2.5)
    // = 3 steps of 16.67, and so 4 planes at 0, 16.67, 33.33 and 50. A distance above the height
    // still gives one step, with planes at bottom and top.
    const int n = std::max(1, static_cast<int>(std::round(h / CutDistance)));
    if (n > 200) {
        throw eMinor(SafeFormat("%d Schnitte sind mehr als 200", {n}));
    }
    TOccCompoundBuilder compound;
    int sections = 0;
    for (int j = 0; j <= n; ++j) {
        const double z = j * h / n;
        std::unique_ptr<TOccObject> plane, common;
        // The rectangle reaches a full length and width to either side of the origin, so it covers
        // the solid whether this is centred on the origin or starts there.
        if (!TOccMaker::MakeRect({0, 0, z}, {0, 0, 1}, -Len(), Len(), -Wid(), Wid(), plane)) {
            continue;
        }
        if (!TOccBoolOps::Common(solid, *plane, common) || !common || !HasShape(*common)) {
            // A height that yields no section is skipped, not fatal; its plane is written to the
            // temp folder for inspection.
            TOccMaker::DumpStep(
                JoinPath(AppTempDir(),
                         SafeFormat("b1_plane-%.3d.stp", {static_cast<int>(std::round(z))})),
                *plane->Shape());
            continue;
        }
        const int faces = compound.AddFaces(*common->Shape());
        // One entry per face, not per height: a section falling into two separate faces adds z
        // twice. This keeps the list in the same order and number as the faces in the compound.
        for (int k = 0; k < faces; ++k) {
            FLayerList->CreateAndAddNew(z);
        }
        sections += faces > 0 ? 1 : 0;
    }
    // Without any section the files of an earlier run would describe a solid that no longer
    // exists, so both are removed together.
    if (sections == 0) {
        DeleteFileIfAny(GetFN(fnLayer));
        DeleteFileIfAny(GetFileNameLayerList());
        return false;
    }
    TOccObject layer("layer");
    layer.AssignShape(compound.Shape());
    layer.SaveToFile(GetFN(fnLayer));
    FLayerList->SaveToFile(GetFileNameLayerList());
    return true;
}

void TQvOccElement::LoadLayerList() {
    FLayerList->LoadFromFile(GetFileNameLayerList());
}

// Takes the dimensions from the tessellated shape's box. An exception is swallowed on purpose: the
// check below then judges the dimensions the element has, and a flat or empty one returns false.
bool TQvOccElement::TryValidateDims() {
    try {
        const TSysPointStatRec b = OccObject()->GetTessBox();
        const TVector3D lo = b.MinVector(), hi = b.MaxVector();
        InitFlexDim(Name(), apNone, lo, hi);
    } catch (const std::exception&) {
    }
    return std::fabs(Len()) > 1e-6 && std::fabs(Wid()) > 1e-6 && std::fabs(Hei()) > 1e-6;
}

// Replaces a missing shape by the placeholder so that Obj is always assigned something; NonEmpty
// later recognises the placeholder as a failure.
void TQvOccElement::AssignOrDummy(TOccObject& Obj, std::unique_ptr<TOccObject> Shape) {
    if (!Shape || !HasShape(*Shape)) {
        TOccMaker::MakeDummy(Shape);
    }
    Obj.Assign(Shape.get());
}

void TQvOccElement::DoWrite(TSysIniFile& File) {
    TQvElement::DoWrite(File);
    const std::string s = QvWriteSection(*this);
    File.WriteString(s, "-ClassName-", ClassName());
    File.WriteString(s, "-OccClassName-", OccObject()->ClassName());
    WriteTypLBH(File, "OccCylinderRect");
    // a part machined for the design weighs what is left of its blank
    if (const double g = Machined() ? SolidWeight() : 0; g > 0) {
        File.WriteString(s, "Gewicht", IntToStr(static_cast<std::int64_t>(std::round(g))));
    }
}

// ---- Drawing ----

void TQvOccElement::MakeFacesLight(TOpenBinaryConvexFaces& OB) {
    // This context receives the matrix and moves each vertex itself, since the points go into a
    // buffer; the normal drawing below uses the OpenGL matrix stack instead.
    TOccDrawContextFacesStandard c(OB, TM());
    OccObject()->DrawFaces(c, -1);
}

void TQvOccElement::MakeEdgesLight(TOpenBinaryEdges& OB) {
    TOccDrawContextEdgesStandard c(OB, TM());
    OccObject()->DrawEdges(c);
}

void TQvOccElement::MakePointsStandard(TOpenBinaryPoints& OB) {
    // Walks the edges, but with a context that records just their vertices, so the points offered
    // are the points along the edges.
    TOccDrawContextPointsStandard c(OB, TM());
    OccObject()->DrawEdges(c);
}

namespace {
// Draw with the placement applied unless it is the identity.
void WithTM(const TMatrix& TM, const std::function<void()>& Draw) {
    bool identity = true;
    for (int i = 0; i < 16; ++i) {
        identity = identity && std::fabs(TM[i] - IdentityMatrix[i]) <= 1e-6;
    }
    if (identity) {
        Draw();
        return;
    }
    glxPushMatrix();
    glxMultMatrix(TM);
    Draw();
    glxPopMatrix();
}
} // namespace

void TQvOccElement::MakeFacesNormal() {
    if (GetOccValid()) {
        WithTM(TM(),
               [this] { OccObject()->DrawFaces(*SharedSimpleDrawContext(), FVisibleFaceCount); });
    }
    OccObject();
}

void TQvOccElement::MakeEdgesNormal() {
    if (GetOccValid()) {
        WithTM(TM(), [this] { OccObject()->DrawEdges(*SharedSimpleDrawContext()); });
    }
}

void TOccDrawContextPointsStandard::DoVertex(const TVertex3D& V, TObject* /*Props*/) {
    FOB.AddPoint(TransformPoint3D(V.P, FTM), ZeroVector3D, true);
}

// Builds a polyline: the first vertex only opens it, and each further one adds an edge from its
// predecessor, so four vertices give three edges.
void TOccDrawContextEdgesStandard::DoVertex(const TVertex3D& V, TObject* /*Props*/) {
    const TVector3D p = TransformPoint3D(V.P, FTM);
    if (FOpen) {
        FOB.AddEdge(FCurr, p, true);
    }
    FCurr = p;
    FOpen = true;
}

// Resets FOpen so that a tube is not drawn from the end of the previous edge to the start of this
// one. The colour comes from the context's own settings, else from the unit's.
void TOccDrawContextEdgesChamFill::DoEdgeBegin() {
    FTubeRad = ViewScaledSize(100);
    FOpen = false;
    const TSysVisuSettings* vs = VisuSettings() ? VisuSettings() : QvOccVisuSettings();
    glxSetWinColor(vs->FaceColor());
}

void TOccDrawContextEdgesChamFill::DoVertex(const TVertex3D& V, TObject* /*Props*/) {
    const TVector3D p = TransformPoint3D(V.P, FTM);
    if (FOpen) {
        // The spheres fill the gaps where two tubes meet at an angle. Each is placed at the start
        // of a tube, which leaves the last vertex to DoEnd.
        glxSphereAt(FCurr, FTubeRad);
        glxTubeBetween(FCurr, p, FTubeRad);
    }
    FCurr = p;
    FOpen = true;
}

void TOccDrawContextEdgesChamFill::DoEnd() {
    if (FOpen) {
        glxSphereAt(FCurr, FTubeRad);
    }
}

// Collects vertices as a triangle fan and emits a triangle from the third vertex on, each with the
// normalized sum of its three vertex normals as the face normal.
void TOccDrawContextFacesStandard::DoVertex(const TVertex3D& V, TObject* /*Props*/) {
    FArr[FCount] = TransformVertex3D(V, FTM);
    if (++FCount < 3) {
        return;
    }
    TVector3D n{0, 0, 0};
    for (const TVertex3D& a : FArr) {
        for (int i = 0; i < 3; ++i) {
            n[i] += a.N[i];
        }
    }
    FOB.BeginFace(Normalized3D(n));
    for (const TVertex3D& a : FArr) {
        FOB.AddFacePoint(a.P);
    }
    FOB.EndFace();
    // Keeps the fan's first vertex and the latest one: v0 v1 v2 v3 become the triangles (v0, v1,
    // v2) and (v0, v2, v3). FCount must be back at 0 before another fan begins.
    FArr[1] = FArr[2];
    FCount = 2;
}

// ---- Kinds ----

void TQvOccCylinderRect::Initialize(double L, double W, double H) {
    InitXYSym("", apNone, L, W, H);
}

void TQvOccCylinderRect::CreateWorkpieceShape(TOccObject& Obj) {
    std::unique_ptr<TOccObject> r;
    TOccMaker::MakeCylinderRect(Len(), Wid(), Hei(), r);
    AssignOrDummy(Obj, std::move(r));
}

// Shifts by half the length and width in the negative direction: a 100 x 60 blank gets -50 in X
// and -30 in Y.
TMatrix TQvOccCylinderRect::QvxToCatiaTM() {
    return TMSTextToMatrix(
        SafeFormat("X%s Y%s", {FloatToStrDec3(-Len() / 2), FloatToStrDec3(-Wid() / 2)}));
}

void TQvOccCylinderRect::OnCreateByParam() {
    Init("", "", false);
    Initialize(GetParamFloat("L", 0), GetParamFloat("B", 0), GetParamFloat("H", 0));
    SetTag(tgShouldHaveLayer);
}

// The footprint is the square round the larger end: diameters 40 and 20 give 40 x 40. Equal
// diameters make a cylinder, different ones a cone.
void TQvOccCylinderCirc::Initialize(double DiameterA, double DiameterB, double Height) {
    FDiameterA = DiameterA, FDiameterB = DiameterB, FHeight = Height;
    const double d = std::max(DiameterA, DiameterB);
    InitXYSym("", apNone, d, d, Height);
}

void TQvOccCylinderCirc::CreateWorkpieceShape(TOccObject& Obj) {
    std::unique_ptr<TOccObject> r;
    MakeConeOrCylinder(ZeroVector3D, {0, 0, 1}, FDiameterA / 2, FDiameterB / 2, FHeight, r);
    AssignOrDummy(Obj, std::move(r));
}

void TQvOccCylinderCirc::OnCreateByParam() {
    const std::string n = GetParamStr("N");
    // The parameter N serves both as the element's name and as its base article number.
    Init(n, n, false);
    Initialize(std::fabs(GetParamFloat("DA", 0)), std::fabs(GetParamFloat("DB", 0)),
               GetParamFloat("L", 0));
}

void TQvOccCylinderCirc::DoWrite(TSysIniFile& File) {
    TQvOccElement::DoWrite(File);
    File.WriteString(QvWriteSection(*this), "D", FloatToStrDec3(FDiameterA));
}

// The sign of Delta is dropped, so the roof points upwards either way. The stack points are moved
// to the middle of the footprint, keeping the heights that InitLWH gave them.
void TQvOccDeltablock::Initialize(double L, double W, double H, double Delta) {
    FDelta = std::fabs(Delta);
    InitLWH("", apNone, L, W, H);
    SetStackPlus({std::fabs(L) / 2, W / 2, StackPlus()[2]});
    SetStackMinus({std::fabs(L) / 2, W / 2, StackMinus()[2]});
}

void TQvOccDeltablock::CreateWorkpieceShape(TOccObject& Obj) {
    const double l = Len(), w = Wid(), h = Hei();
    // the roof drawn as the delta block draws it: none where it leaves no box below it
    const double r = FDelta > 1e-6 && h - FDelta > 1e-6 ? FDelta : 0;
    std::unique_ptr<TOccObject> res;
    if (!TOccMaker::IsPositiveDim(l) || !TOccMaker::IsPositiveDim(w) ||
        !TOccMaker::IsPositiveDim(h)) {
        AssignOrDummy(Obj, nullptr);
        return;
    }
    // The end face at X = 0, later extruded along the length. Width 40, height 30 and Delta 10
    // give the (Y, Z) points (0, 0), (40, 0), (40, 20), the ridge (20, 30) and (0, 20).
    std::vector<TVector3D> outline{{0, 0, 0}, {0, w, 0}, {0, w, h - r}};
    if (r > 0) {
        outline.push_back({0, w / 2, h});
    }
    outline.push_back({0, 0, h - r});
    auto wire = TBRepBuilderAPI_MakeWire::Create();
    for (std::size_t i = 0; i < outline.size(); ++i) {
        // The modulo joins the last point to the first; the wire must be closed to bound a face.
        wire->Add(*MakeEdgeBetween(*MakeVertex(outline[i]),
                                   *MakeVertex(outline[(i + 1) % outline.size()])));
    }
    auto face = TBRepBuilderAPI_MakeFace::Create(wire->Wire(), true);
    if (face && face->IsDone()) {
        TOccObject section("ridge-box");
        section.AssignShape(face->Shape());
        TOccMaker::MakePrism(section, {l, 0, 0}, res);
    }
    AssignOrDummy(Obj, std::move(res));
}

void TQvOccDeltablock::MakeCorners(TLocalPickCorner::TList& SL) {
    AddRidgeBoxCorners(SL, Len(), Wid(), Hei(), FDelta);
}

void TQvOccDeltablock::AssignFrom(const TCloneObject& Base, const std::string& NewName) {
    // The base class knows nothing of FDelta; without the copy below, a clone would build its
    // blank without the roof.
    TQvOccElement::AssignFrom(Base, NewName);
    if (const auto* src = dynamic_cast<const TQvOccDeltablock*>(&Base)) {
        FDelta = src->FDelta;
    }
}

void TQvOccDeltablock::OnCreateByParam() {
    Init("", "", false);
    Initialize(GetParamFloat("L", 0), GetParamFloat("B", 0), GetParamFloat("H", 0),
               GetParamFloat("D", 0));
    SetTag(tgShouldHaveLayer);
}

void TQvOccDeltablock::DoWrite(TSysIniFile& File) {
    // The base has to write first, because it enters the element under another type, which the
    // call below then replaces.
    TQvOccElement::DoWrite(File);
    // the bill lists it as the delta block it is
    WriteTypLBH(File, "DB");
    File.WriteValue(QvWriteSection(*this), "Delta", FDelta);
}

void TQvOccStep::Initialize(const std::string& Name, double L, double W, double H) {
    InitXYSym(Name, apNone, L, W, H);
}

// Path of the article's STEP model, "stp/" and the number in the resource folder. Empty for a
// number unfit as a file name or when there is no resource folder, without checking that the file
// exists.
std::string TQvOccStep::GetResFileName(const std::string& ArtNr) {
    // Article numbers come from element data: no separators, no "..".
    if (ArtNr.empty() || !IsPlainFileName(ArtNr) || ArtNr.find("..") != std::string::npos) {
        return {};
    }
    std::string res;
    return TryGetAppResDir(res) ? JoinPath(res, "stp/" + ArtNr + ".stp") : std::string();
}

// FileName is set even when the result is false: it then holds the path that was looked for, or
// nothing.
bool TQvOccStep::ExistsResFile(const std::string& ArtNr, std::string& FileName) {
    FileName = GetResFileName(ArtNr);
    return !FileName.empty() && FileExists(FileName);
}

// The article's STEP model, moved by the article's entry in the dictionary if it has one. Without
// a number, a file or a successful load, a box of the element's dimensions takes its place.
void TQvOccStep::CreateWorkpieceShape(TOccObject& Obj) {
    std::string f;
    auto r = std::make_unique<TOccObject>("step");
    if (!ArtNr().empty() && ExistsResFile(ArtNr(), f) && r->LoadFromFile(f)) {
        TOpenTmxItem* item = nullptr;
        if (GetTmxDict().TryGetValue(ArtNr(), item) && item) {
            r->Move(item->TMSeq());
        }
    } else {
        r.reset();
        TOccMaker::MakeBox(ZeroVector3D, {Len(), Wid(), Hei()}, r);
    }
    AssignOrDummy(Obj, std::move(r));
}

// Uses the same dictionary sequence that moved the model in CreateWorkpieceShape, so the two must
// be changed together. Without model or entry the base class's matrix applies.
TMatrix TQvOccStep::QvxToCatiaTM() {
    std::string f;
    TOpenTmxItem* item = nullptr;
    if (ExistsResFile(ArtNr(), f) && GetTmxDict().TryGetValue(ArtNr(), item) && item) {
        return TMSTextToMatrix(item->TMSeq());
    }
    return TQvOccElement::QvxToCatiaTM();
}

void TQvOccParametric::Initialize(const std::string& Params) {
    FParams = Params;
    // Makes TrySetViewModeFromFile save the blank once it is built and load it from then on,
    // provided a file mask is set.
    SetWorkPieceAsFile(true);
}

void TQvOccPrimitive::Initialize(TPassStdBoolObj BoolObj, const std::string& Params) {
    FBoolObj = BoolObj;
    TQvOccParametric::Initialize(Params);
}

std::unique_ptr<TOccObject> TQvOccPrimitive::CreatePrimitive(TPassStdBoolObj BoolObj,
                                                             const std::string& Params) {
    // Translates the shape builder's exceptions into this class's own, so that callers need to
    // know one pair of types only.
    try {
        return TQvOccPrimitiveShapes::CreatePrimitive(BoolObj, Params);
    } catch (const TQvOccPrimitiveShapes::eMinor& e) {
        throw eMinor(e.what());
    } catch (const TQvOccPrimitiveShapes::eSevere& e) {
        throw eSevere(e.what());
    }
}

void TQvOccPrimitive::CreateWorkpieceShape(TOccObject& Obj) {
    std::unique_ptr<TOccObject> r;
    try {
        r = CreatePrimitive(FBoolObj, Params());
    } catch (const eMinor&) {
        r.reset();
    }
    AssignOrDummy(Obj, std::move(r));
    // The dimensions are not known beforehand: they follow from the shape that the parameters
    // produced, so they are set only after it is built.
    if (HasShape(Obj)) {
        const TSysPointStatRec b = Obj.GetTessBox();
        InitFlexDim("", apNone, b.MinVector(), b.MaxVector());
    }
}

void TQvOccPrimitive::OnCreateByParam() {
    const std::string sub = GetParamStr("Subtype=");
    TPassStdBoolObj o = psbNone;
    // The subtype may come with or without its "psb" prefix: the prefixed form is tried first,
    // then the text as given. If neither names a value, the assertion below stops the creation.
    if (!TEnum<TPassStdBoolObj>::TryGetValue("psb" + sub, o)) {
        TEnum<TPassStdBoolObj>::TryGetValue(sub, o);
    }
    QV_ASSERT(o != psbNone);
    Init(TEnum<TPassStdBoolObj>::ShortName(o), "", false);
    Initialize(o, GetParamStr("Par="));
}

// ---- Unit ----

void QvOccElementInitialize() {
    // Only the first call registers the types and creates the settings; later ones just raise the
    // count, and each needs its own finalize.
    if (OccElementUnitCount++ > 0) {
        return;
    }
    RegisterRttiTypes<TQvOccCylinderRect, TQvOccCylinderCirc, TQvOccDeltablock, TQvOccStep,
                      TQvOccPrimitive>();
    VisuSettings = std::make_unique<TSysVisuSettings>("vs-qv-occ", clNone);
    VisuSettings->SetFaceDrawMode(dmoSoftOutlinedFace);
    VisuSettings->SetEdgeWidth(0);
    VisuSettings->SetEdgeColor(clRed);
    TSysClassMgr<>::RegisterUnit("QvOccElement");
}

void QvOccElementFinalize() {
    // A finalize without a matching initialize is ignored and does not push the count below zero;
    // the settings go with the last user.
    if (OccElementUnitCount == 0 || --OccElementUnitCount > 0) {
        return;
    }
    VisuSettings.reset();
}
