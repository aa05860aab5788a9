// The sample design, made from the kernel's box maker and the design-file code.
#include "GestalterSample.h"

#include <filesystem>
#include <memory>

#include "BaseModelObjects.h"
#include "Pathes.h"
#include "SysLogger.h"
#include "SysProject.h"
#include "SysWin.Files.h"
#include "SysWinDirs.h"
#include "occ.utils.maker.h"
#include "occ.writer.h"

namespace fs = std::filesystem;

namespace GestalterSample {

namespace {
// The workpiece: a plate whose bottom face the adaptations touch, above the frame's front rail.
constexpr double PlateX = 500, PlateY = 300, PlateZ = 20;
constexpr double PlateBottom = 450;
constexpr double Pitch = 100;
const char* const WorkpieceFile = "Werkstueck.stp";

struct TSampleAda {
    const char* Bez;
    TAnlage Anlage;
    const char* DimAn;
};
const TSampleAda Adaptations[] = {
    {"Auflage Punkt", anPkt, "DA12 L20"},
    {"Auflage Fläche", anFlach, "L40 B40"},
    {"Bohrung mit Bund", anBmB, "DA10 DB16 L20 H5"},
    {"Auflage Linie", anLin, "L40 B10"},
};

bool WriteWorkpiece(const std::string& FileName, std::string& Error) {
    std::unique_ptr<TOccObject> plate;
    if (!TOccMaker::MakeBox({{0, -PlateY / 2, PlateBottom}}, {{PlateX, PlateY, PlateZ}}, plate) ||
        !plate || !plate->Shape()) {
        Error = "Werkstück nicht erzeugt";
        return false;
    }
    if (TStepWriter::Execute(FileName, *plate->Shape()) != IFSelect_RetDone ||
        !FileExists(FileName)) {
        Error = "Werkstück \"" + FileName + "\" nicht geschrieben";
        return false;
    }
    return true;
}

void FillDesign(TBaseModel& B, const std::string& FaceDir) {
    B.System = sysStdBase;
    B.SetFrame(frO);
    B.Profile = pfQv25D;
    B.SideMode = sm_LeftPlus;
    const int n = static_cast<int>(std::size(Adaptations));
    B.Len = static_cast<int>(n * Pitch + 200);
    B.Wid = 400;
    B.Hei = 300;
    auto face = std::make_unique<TFaceProp>();
    face->Init(JoinPath(FaceDir, WorkpieceFile), FaceDir);
    B.FacePropList.Add(std::move(face));
    for (int i = 0; i < n; ++i) {
        TBaseModel::TAdaptation& a = B.Adaptations().CreateNew();
        a.Bez = Adaptations[i].Bez;
        a.Anlage = Adaptations[i].Anlage;
        a.DimAn = Adaptations[i].DimAn;
        // Rests without clamps, touching the plate from below: the adaptation check refuses
        // an undefined clamp or direction.
        a.Spanner = AdaptationObjects::clNone;
        a.SpConn = cnNone;
        a.Dir = dirZM;
        a.SetAktiv(true);
        a.SetVisible(true);
        const int x = static_cast<int>(100 + i * Pitch);
        a.X = std::to_string(x);
        a.Y = "0";
        a.Z = std::to_string(static_cast<int>(PlateBottom));
        a.U = "0";
        a.V = "0";
        a.W = "-1";
        a.StndSL.Add("0;apQv25D;TQvRefPunkt;997;X" + std::to_string(x) + " Y0 Z" +
                     std::to_string(static_cast<int>(PlateBottom)) + ";;;-1");
        a.StndSL.Add("0;apQv25D;TQvFrameConnector;;RX180;;;0");
        a.SetStatus(astOk);
    }
}
} // namespace

std::string FileName() {
    const std::string folder = PathSettings().SystemPath;
    return folder.empty() ? std::string() : JoinPath(folder, "Beispiel.qvx");
}

bool Write(const std::string& Qvx, std::string& Error) {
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
        if (!WriteWorkpiece(JoinPath(folder, WorkpieceFile), Error)) {
            return false;
        }
        {
            TBaseModel design;
            design.Initialize(item);
            FillDesign(design, folder);
            design.WriteAllToFile(item->WorkName());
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

bool Install() {
    const std::string qvx = FileName();
    if (qvx.empty() ||
        (FileExists(qvx) && FileExists(JoinPath(ExtractFileDir(qvx), WorkpieceFile)))) {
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
