// The adaptation editor's FreeCAD analysis of a turned contact part through the real freecadcmd:
// a part made by the kernel, the editor's job, and the outline the lathe model reads back.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "FreeCadLatheModel.h"
#include "KonsolenMulti.h"
#include "OcdShapeKernel.h"
#include "QvGlobalUtils.FreeCad.h"
#include "SysRegistry.h"
#include "SysWinDirs.h"
#include "TestAppFolders.h"
#include "occ.writer.h"

namespace {
namespace fs = std::filesystem;

// Takes a cylinder through the whole chain: the kernel writes it as a STEP file, the editor's job
// has FreeCAD write its results into a folder named after the part, and the lathe model reads the
// outline from there. The scripts must be in the resource folder before the job runs, and the
// registry mode is switched only around the run.
class ColorCutterFreeCad : public OcdShapeTest {};

TEST_F(ColorCutterFreeCad, OutlineOfATurnedPartIsAClosedChainOnTheNegativeXSide) {
    if (std::getenv("QV_REAL_FREECAD") == nullptr ||
        TGlobalPathUtils::FreeCadInstallation("").empty()) {
        GTEST_SKIP() << "freecadcmd not installed (Debian package freecad) or not asked for";
    }
    TTestAppFolders folders{"QvColorCutter"};
    const std::string dir = folders.ProjectFolder();
    const char* src = std::getenv("QV_SOURCE_DIR");
    for (const char* res :
         {"parts/solids/Resources/freecad", "outputs/exports/Resources/freecad"}) {
        // Both source folders go into the one "freecad" folder, so files already there are
        // overwritten; without that option, a file of the same name would make the copy throw.
        fs::copy(JoinPath(src, res), JoinPath(AppResDir(), "freecad"),
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    }
    const std::string step = JoinPath(dir, "4711.stp");
    ASSERT_EQ(IFSelect_RetDone, TStepWriter::Execute(step, *OcdShapeKernel::Cylinder(8, 25)));

    // Saved here and restored right after the run, before the first check.
    const int mode = RegistryMode();
    SetRegistryMode(rkRegistry);
    const auto job = TKonsolenMultiForm::AnalysisJob(1, "N4711 \"Drehteil\"", step);
    TGlobalPathUtils::GetFreeCadInstance(TGlobalPathUtils::fc20)->Execute(*job);
    QvGlobalUtilsFreeCadFinalize();
    FreeAppSettings();
    SetRegistryMode(mode);

    EXPECT_TRUE(FileExists(JoinPath3(dir, "4711", "faces.wrl")));
    EXPECT_TRUE(FileExists(JoinPath3(dir, "4711", "wire.stp")));
    TFreeCadLatheModel::TProjectFiles::SetProjectFolder(dir);
    EXPECT_EQ(TFreeCadLatheModel::GetHasStepOrWire("N4711"), xBoth);
    TFreeCadLatheModel m;
    m.Initialize("N4711");
    // the side, the two end faces' halves and the axis
    ASSERT_EQ(m.EdgeList().size(), 4u);
    EXPECT_TRUE(m.IsEdgeChainClosed());
    for (const TFreeCadLatheModel::TEdge* e : m.EdgeList()) {
        for (const TVertex3D* v : {&e->FA3, &e->FC3}) {
            EXPECT_NEAR(v->P[1], 0, 1e-6);
            EXPECT_LE(v->P[0], 1e-6);
            // The cylinder's radius is 8, so a half outline in the plane y = 0 has x from -8 to 0,
            // give or take a rounding.
            EXPECT_GE(v->P[0], -8 - 1e-6);
        }
    }
    TFreeCadLatheModel::TProjectFiles::SetProjectFolder(std::string());
}

} // namespace
