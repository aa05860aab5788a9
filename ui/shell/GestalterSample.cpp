// The sample design, made from the kernel's makers, the standard generator and the
// design-file code.
#include "GestalterSample.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>

#include "ArticleModules.h"
#include "BaseModelObjects.h"
#include "CatalogueModules.h"
#include "DbConnect.h"
#include "DisplayModules.h"
#include "ElementModules.h"
#include "KitModules.h"
#include "ModelModules.h"
#include "ModelTypesModules.h"
#include "OcdGeomModules.h"
#include "OcdModules.h"
#include "OcdTopoModules.h"
#include "OpenGLModules.h"
#include "SolidModules.h"
#include "StdGenModules.h"
#include "SysModules.h"
#include "SysRegistry.h"
#include "IAComm.h"
#include "Pathes.h"
#include "SysLogger.h"
#include "SysProject.h"
#include "SysWin.Files.h"
#include "SysWin.h"
#include "SysWinDirs.h"
#include "RerovazoStandardGenerieren.h"
#include "occ.utils.boolops.h"
#include "occ.utils.maker.h"
#include "occ.writer.h"

namespace fs = std::filesystem;

namespace GestalterSample {

bool Combine(bool Fuse, std::unique_ptr<TOccObject>& Res, const TOccObject& Other) {
    std::unique_ptr<TOccObject> r;
    if (!(Fuse ? TOccBoolOps::Fuse(*Res, Other, r) : TOccBoolOps::Cut(*Res, Other, r)) || !r) {
        return false;
    }
    Res = std::move(r);
    return true;
}

bool WriteWorkpiece(const std::string& FileName, const TOccObject* Shape, std::string& Error) {
    if (!Shape || !Shape->Shape()) {
        Error = "Werkstück nicht erzeugt";
        return false;
    }
    if (TStepWriter::Execute(FileName, *Shape->Shape()) != IFSelect_RetDone ||
        !FileExists(FileName)) {
        Error = "Werkstück \"" + FileName + "\" nicht geschrieben";
        return false;
    }
    return true;
}

namespace {
// The workpiece: a bent sheet, a plate whose bottom face most adaptations touch and a flange
// bent down at its far end, with a round hole and a slot for the two fitting pins.
constexpr double SheetX = 600, SheetY = 400, Sheet = SampleSheetThickness;
constexpr double SheetBottom = 450;
constexpr double Flange = 60;
constexpr double HoleD = 10, SlotL = 20;
const TVector3D HoleAt{{112.5, -112.5, SheetBottom}};
const TVector3D SlotAt{{512.5, -112.5, SheetBottom}};
// A name of its own: a system folder holding the earlier sample gets this one.
const char* const WorkpieceFile = "Blech.stp";

// The clamp of the clamped rests: a horizontal toggle clamp of the catalogue.
constexpr AdaptationObjects::TSpann Clamp = AdaptationObjects::clKnieh;
const char* const ClampArt = "50930";
// The clamped rests lie near the sheet's edge at y 200, their clamps turned to reach across it:
// a toggle clamp stands beside the workpiece, not on it.
constexpr double ClampY = 187.5;
constexpr double Z = SheetBottom;
// Every contact stands over a bore of the 25 mm raster, half a step off its lines, and the rest
// heights keep its frame connector on the raster, where the consoles' legs end; off it a console
// stands beside its connector, not under it.
std::vector<TDesignAda> SampleAdaptations() {
    const std::string clamp = ToggleClampOver(ClampArt, Sheet);
    std::vector<TDesignAda> res = {
        {"Bolzen Bohrung", anBmB, "DA20 DB10 L20 H25", dirZP, HoleAt},
        {"Bolzen Langloch", anRhomb, "DA12 DB10 L20 H25 C8 E2 G4 F2 W45", dirZP, SlotAt},
        {"Auflage Punkt", anPkt, "K12 DA10 DB24 L50", dirZP, {{112.5, ClampY, Z}}, Clamp, clamp},
        {"Auflage Fläche", anFlach, "L40 B40 H50 D0", dirZP, {{312.5, ClampY, Z}}, Clamp, clamp},
        {"Auflage Fläche", anFlach, "L40 B40 H50 D0", dirZP, {{512.5, ClampY, Z}}, Clamp, clamp},
        {"Auflage Linie", anLin, "L50 B30 H50 D5", dirZP, {{312.5, -112.5, Z}}},
        {"Auflage Punkt", anPkt, "K12 DA10 DB24 L50", dirZP, {{212.5, 12.5, Z}}},
        {"Auflage Punkt", anPkt, "K12 DA10 DB24 L50", dirZP, {{412.5, 12.5, Z}}},
        // on the flange's outer face, from beyond its end
        {"Anschlag Flansch", anStop, "DA20 L50", dirXM, {{SheetX, 12.5, Z - 37.5}}},
    };
    for (TDesignAda& a : res) {
        if (a.Spanner == Clamp) {
            a.RotSpanner = 90;
        }
    }
    return res;
}

} // namespace

std::string ToggleClampOver(const std::string& ClampArt, double T) {
    return ClampArt + " Z" + FloatToStrDec3(T - 2);
}

bool MakeSampleSheet(std::unique_ptr<TOccObject>& Res) {
    std::unique_ptr<TOccObject> flange, hole, slot1, slot2, slotMid;
    const TVector3D up{{0, 0, 1}};
    const double r = HoleD / 2;
    return TOccMaker::MakeBox({{0, -SheetY / 2, SheetBottom}}, {{SheetX, SheetY, Sheet}}, Res) &&
           TOccMaker::MakeBox({{SheetX - Sheet, -SheetY / 2, SheetBottom + Sheet - Flange}},
                              {{Sheet, SheetY, Flange - Sheet}}, flange) &&
           Combine(true, Res, *flange) && TOccMaker::MakeCylinder(HoleAt, up, r, Sheet, hole) &&
           Combine(false, Res, *hole) &&
           TOccMaker::MakeCylinder({{SlotAt[0] - SlotL / 2 + r, SlotAt[1], SheetBottom}}, up, r,
                                   Sheet, slot1) &&
           TOccMaker::MakeCylinder({{SlotAt[0] + SlotL / 2 - r, SlotAt[1], SheetBottom}}, up, r,
                                   Sheet, slot2) &&
           TOccMaker::MakeBox({{SlotAt[0] - SlotL / 2 + r, SlotAt[1] - r, SheetBottom}},
                              {{SlotL - HoleD, HoleD, Sheet}}, slotMid) &&
           Combine(false, Res, *slot1) && Combine(false, Res, *slot2) &&
           Combine(false, Res, *slotMid);
}

namespace {
bool WriteSheet(const std::string& FileName, std::string& Error) {
    std::unique_ptr<TOccObject> sheet;
    if (!MakeSampleSheet(sheet)) {
        sheet.reset();
    }
    return WriteWorkpiece(FileName, sheet.get(), Error);
}

void FillAdaptation(TBaseModel::TAdaptation& A, const TDesignAda& S) {
    A.Bez = S.Bez;
    A.Anlage = S.Anlage;
    A.DimAn = S.DimAn;
    A.Spanner = S.Spanner;
    A.DimSp = S.DimSp;
    A.SpConn = S.Spanner == AdaptationObjects::clNone ? cnNone : S.SpConn;
    A.Dir = S.Dir;
    A.Pass = psNone;
    A.Abst = abstNone;
    A.VerstellXY = S.VerstellXY;
    A.RotSpanner = S.RotSpanner;
    A.VerstellZ = vzNone;
    A.DrehSchwenk = vrNone;
    A.CP = cplNone;
    A.SetAktiv(true);
    A.SetVisible(true);
    A.X = FloatToStrDec3(S.At[0]);
    A.Y = FloatToStrDec3(S.At[1]);
    A.Z = FloatToStrDec3(S.At[2]);
    // The direction the contact faces, as the adaptation table writes it; a normal taken from
    // the surface with the six decimals the editor gives a measured one.
    static const TVector3D ByDir[] = {{{0, 0, 0}},  {{1, 0, 0}},  {{0, 1, 0}}, {{0, 0, 1}},
                                      {{-1, 0, 0}}, {{0, -1, 0}}, {{0, 0, -1}}};
    const TVector3D d = S.Normal.value_or(ByDir[S.Dir]);
    A.U = FloatToStrTrim(d[0], 6);
    A.V = FloatToStrTrim(d[1], 6);
    A.W = FloatToStrTrim(d[2], 6);
    A.ForceOrthoBallPt = S.OrthoBall;
    A.ParentAda = S.Prio;
    if (S.Prepare) {
        S.Prepare(A);
    }
    // The standard part list as the adaptation table makes it, whose box "Spanner aktiv" is
    // ticked from the start.
    const bool clamps = SpannerAktiv;
    SpannerAktiv = true;
    try {
        TRerovazoStandardGenerieren::Execute(A);
    } catch (...) {
        SpannerAktiv = clamps;
        throw;
    }
    SpannerAktiv = clamps;
    if (S.Finish) {
        S.Finish(A);
    }
    A.SetStatus(astOk);
}

void FillDesign(TBaseModel& B, const TDesign& D, const std::string& FaceDir) {
    B.System = D.System;
    B.SetFrame(D.Frame);
    B.Profile = D.Profile;
    B.SideMode = D.SideMode;
    B.Len = D.Len;
    B.Wid = D.Wid;
    B.Hei = D.Hei;
    B.XPos = D.Position[0];
    B.YPos = D.Position[1];
    B.ZPos = D.Position[2];
    for (const std::string& s : D.CncSliders) {
        B.CNCSL.Add(s);
    }
    for (int n : D.DeaColumns) {
        B.DeaSL.Add(IntToStr(n));
    }
    B.ExtRahmenName = D.ExternFrame;
    for (size_t i = 0; i < D.Frames.size(); ++i) {
        B.MultiFrSetData(static_cast<int>(i), true, D.Frames[i]);
    }
    auto face = std::make_unique<TFaceProp>();
    face->Init(JoinPath(FaceDir, D.Workpiece), FaceDir);
    B.FacePropList.Add(std::move(face));
    for (const TDesignAda& a : D.Adaptations) {
        FillAdaptation(B.Adaptations().CreateNew(), a);
    }
}

} // namespace

TDesign SampleDesign() {
    TDesign d;
    d.Len = static_cast<int>(SheetX + 200);
    d.Wid = static_cast<int>(SheetY + 100);
    d.Hei = 300;
    // The frame centred under the sheet, on the raster: every console stands on it.
    d.Position = {{-(d.Len - SheetX) / 2, -d.Wid / 2.0, 0}};
    d.Workpiece = WorkpieceFile;
    d.Adaptations = SampleAdaptations();
    return d;
}

std::string FileName() {
    const std::string folder = PathSettings().SystemPath;
    return folder.empty() ? std::string() : JoinPath(folder, "Beispiel.qvx");
}

void StartDesignWriter() {
    InitializeSysModules();
    TSysWinDirs::Init("Halvor", "Qv-Tessaro", "QvTessaro", 2);
    ChooseRegistryMode(AppRunMode());
    for (void (*start)() :
         {InitializeOpenGLModules, InitializeOcdModules, InitializeOcdWrapperModules,
          InitializeOcdGeomModules, InitializeOcdTopoModules, InitializeDisplayModules,
          InitializeArticleModules, InitializeModelTypesModules, InitializeElementModules,
          InitializeSolidModules, InitializeCatalogueModules, InitializeKitModules,
          InitializeModelModules, InitializeStdGenModules}) {
        start();
    }
    CreateProjectManager("qvx-main.ini");
    TDbConnect("db/Qv-Tessaro.sqlite").UpdateAndConnect();
}

bool WriteDesign(const std::string& Qvx, const TDesign& Design, std::string& Error) {
    try {
        const std::string root = JoinPath(AppTempDir(), "Sample");
        TSysProjectManager manager(root, "qvx-main.ini");
        TSysProjectManager::TItem* item = nullptr;
        std::error_code ec;
        fs::remove(Qvx, ec);
        if (!manager.Load(Qvx, item) || !item) {
            Error = "Projekt \"" + Qvx + "\" nicht angelegt";
            return false;
        }
        // Face files are found beside the design file, not inside it.
        const std::string folder = ExtractFileDir(Qvx);
        ForceFolderPath(folder);
        {
            TBaseModel design;
            design.Initialize(item);
            // The generator reads the base system from the current design, as it does in the
            // adaptation table: a robot console's list gets its robot stand-in only then.
            TBaseModel* const current = HasCurrentBaseModel() ? CurrentBaseModel() : nullptr;
            SetCurrentBaseModel(&design);
            try {
                FillDesign(design, Design, folder);
            } catch (...) {
                SetCurrentBaseModel(current);
                throw;
            }
            SetCurrentBaseModel(current);
            design.WriteAllToFile(item->WorkName());
        }
        for (const auto& [path, text] : Design.Files) {
            const std::string file = JoinPath(item->WorkDir(), path);
            ForceFolderPath(ExtractFileDir(file));
            std::ofstream f(file, std::ios::binary);
            f << text;
            if (!f) {
                throw std::runtime_error("Datei \"" + file + "\" nicht geschrieben");
            }
        }
        item->Save();
        manager.Clear();
        fs::remove_all(root, ec);
        return FileExists(Qvx);
    } catch (const std::exception& e) {
        Error = e.what();
        return false;
    }
}

bool Write(const std::string& Qvx, std::string& Error) {
    const std::string folder = ExtractFileDir(Qvx);
    ForceFolderPath(folder);
    return WriteSheet(JoinPath(folder, WorkpieceFile), Error) &&
           WriteDesign(Qvx, SampleDesign(), Error);
}

bool Install() {
    const std::string qvx = FileName();
    if (qvx.empty()) {
        return true;
    }
    // starts at once write it once: the others wait and find it whole
    std::unique_ptr<TExclusiveFileLock> lock;
    try {
        lock = std::make_unique<TExclusiveFileLock>(
            JoinPath(TSysWinDirs::LockFolder(), AppGroup() + "-" + AppName() + "-sample.lock"),
            120000);
    } catch (const Exception& e) {
        GlobalLogger().Error("GestalterSample.Install: %s", {std::string(e.what())});
        return false;
    }
    if (FileExists(qvx) && FileExists(JoinPath(ExtractFileDir(qvx), WorkpieceFile))) {
        return true;
    }
    std::string error;
    if (!Write(qvx, error)) {
        GlobalLogger().Error("GestalterSample.Install: %s: %s", {qvx, error});
        return false;
    }
    GlobalLogger().Info("GestalterSample.Install: %s", {qvx});
    return true;
}

} // namespace GestalterSample
