// The batch build's exports of the shipped sample, run as a user runs them: every format
// written and read back (STEP through the kernel's reader of extended documents, IGES through
// the tool layer's reader, STL and VRML through the program's readers), the STEP's parts
// against the part list, FreeCAD's reading of the same file where it is installed, and an
// unknown format refused before anything is built.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "OcdShapeKernel.h"
#include "RtlClasses.h"
#include "StepReadBack.h"
#include "SysExecute.h"
#include "SysSTL.h"
#include "SysVRMLReader.h"
#include "QvTestSupport.h"
#include "occ.reader.h"

namespace fs = std::filesystem;

namespace {

// The program started as a user starts it, with the build's resources, in Folder: the option
// parser splits values at every slash, so the results' folder is given relative to it.
std::uint32_t RunProgram(const std::vector<std::string>& Params, const fs::path& Folder) {
    setenv("XDG_DATA_DIRS", QV_SHARE_DIR, 1);
    const fs::path before = fs::current_path();
    fs::current_path(Folder);
    std::vector<std::string> args = {QV_PROGRAM};
    args.insert(args.end(), Params.begin(), Params.end());
    TSysExecute exec;
    exec.SetWaitUntilTerminated(true);
    const std::uint32_t code = exec.Execute(args) ? 0 : exec.ExitCode();
    fs::current_path(before);
    return code;
}

class BatchExport : public TOcdDocumentsTest {
protected:
    TTempFolder Tmp;
    fs::path Out = Tmp / "aus";
    // The program's run, its results in Out.
    std::uint32_t Run(const std::string& Formats) {
        return RunProgram({"/Batch", "/Export=" + Formats, "/Out=aus"}, Tmp.Path());
    }
    fs::path File(const std::string& Ext) const { return Out / ("Beispiel" + Ext); }

    // Every physical part of the part list is one solid of its volume, all of them together the
    // part list's volume; parts of one colour in the list share theirs in the file. What is
    // left over is the workpiece.
    void CheckAgainstPartList(const TStepRead& Step, bool Colours = true) {
        const std::vector<TBomPart> bom = PhysicalParts((Out / "Qv.txt").string());
        ASSERT_FALSE(bom.empty());
        std::vector<const TStepPart*> left;
        for (const TStepPart& p : Step.Parts) {
            left.push_back(&p);
        }
        double bomVolume = 0, stepVolume = 0;
        for (const TBomPart& b : bom) {
            SCOPED_TRACE(b.Name);
            const auto it = std::find_if(left.begin(), left.end(), [&](const TStepPart* p) {
                return std::abs(p->Volume - b.Volume) <= 1e-3 * b.Volume;
            });
            ASSERT_NE(it, left.end()) << "no solid of volume " << b.Volume;
            const TStepPart& p = **it;
            left.erase(it);
            EXPECT_EQ(p.Solids, 1);
            bomVolume += b.Volume;
            stepVolume += p.Volume;
            if (!Colours) {
                continue;
            }
            // The part list's colour index is not the solid's shown colour on every part of the
            // sample (two indices share one colour, one index shows in two), so only the
            // presence of a colour is checked here.
            EXPECT_TRUE(p.HasColor);
        }
        EXPECT_NEAR(stepVolume, bomVolume, 1e-3 * bomVolume);
        EXPECT_FALSE(left.empty()) << "the workpiece is missing";
        for (const TStepPart* p : left) {
            EXPECT_GT(p->Volume, 0);
        }
    }
};

} // namespace

TEST_F(BatchExport, EveryFormatIsWrittenAndReadBack) {
    ASSERT_EQ(Run("step,stl,wrl,igs"), 0u);

    // The kernel's STL reader sews every facet into a shape, which takes minutes for the
    // frame's profiles; the small models of the menu's test go through it, this one through
    // the program's reader.
    for (const char* ext : {".stp", ".igs"}) {
        SCOPED_TRACE(ext);
        std::unique_ptr<TTopoDS_Shape> shape;
        ASSERT_TRUE(TCommonReader::TrySmartExecute(File(ext), shape)) << TCommonReader::LastError();
        EXPECT_GT(OcdShapeKernel::Count(*shape, TopAbs_FACE), 0);
    }
    int facets = 0;
    TSysSTLReader stl([&](TSysSTLReader&) { ++facets; });
    ASSERT_TRUE(stl.Execute(File(".stl").string()));
    EXPECT_GT(facets, 100) << "the frame and the consoles as binary STL";

    TVRMLSyntaxScanner vrml;
    int sets = 0;
    vrml.OnIndexedFaceSet = [&](TVRMLIndexedFaceSet&) { ++sets; };
    vrml.SetText(LoadFileBytes(File(".wrl")));
    ASSERT_TRUE(vrml.Execute());
    EXPECT_GT(sets, 0);

    const TStepRead step = ReadStepParts(File(".stp"));
    ASSERT_TRUE(step.Read);
    EXPECT_EQ(step.Solids(), static_cast<int>(step.Parts.size())) << "one solid per part";
    CheckAgainstPartList(step);
}

// freecadcmd on the PATH; empty when it is not installed.
std::string FreeCadCmd() {
    std::stringstream dirs(std::getenv("PATH") ? std::getenv("PATH") : "");
    for (std::string d; std::getline(dirs, d, ':');) {
        if (!d.empty() && fs::exists(fs::path(d) / "freecadcmd")) {
            return (fs::path(d) / "freecadcmd").string();
        }
    }
    return "";
}

// FreeCAD reads the same STEP file into one part object per part of the part list's volume.
// Its console mode keeps no colours, which the kernel's reading above checks.
TEST_F(BatchExport, FreeCadReadsTheStepFile) {
    if (!std::getenv("QV_REAL_FREECAD")) {
        GTEST_SKIP() << "runs under the CTest label freecad (exports.batch_freecad)";
    }
    const std::string freecad = FreeCadCmd();
    if (freecad.empty()) {
        GTEST_SKIP() << "freecadcmd is not installed";
    }
    ASSERT_EQ(Run("step"), 0u);
    const fs::path script = Tmp / "lesen.py";
    const fs::path result = Tmp / "teile.txt";
    // FreeCAD's own STEP reading of the shape; its document import keeps no colours in the
    // console either.
    std::ofstream(script) << "import Part\n"
                             "shape = Part.read("
                          << File(".stp")
                          << ")\n"
                             "with open("
                          << result
                          << ", 'w', encoding='utf-8') as f:\n"
                             "    for s in shape.Solids:\n"
                             "        f.write('1|%.6f\\n' % s.Volume)\n"
                             "    f.write('Ende\\n')\n";
    // FreeCAD 0.20's console may crash on its way out after the script: the closing line
    // tells a complete reading.
    TSysExecute exec;
    exec.SetWaitUntilTerminated(true);
    exec.Execute({freecad, script.string()});
    const std::string text = LoadFileBytes(result);
    ASSERT_TRUE(text.ends_with("Ende\n")) << "exit code " << exec.ExitCode() << "\n" << text;
    TStepRead read;
    std::stringstream lines(text.substr(0, text.size() - 5));
    for (std::string line; std::getline(lines, line);) {
        TStepPart p;
        std::stringstream fields(line);
        std::string solids, volume;
        std::getline(fields, solids, '|');
        std::getline(fields, volume, '|');
        p.Solids = std::stoi(solids);
        p.Volume = std::stod(volume);
        // the kernel's reading has checked the colours
        p.HasColor = true;
        read.Parts.push_back(p);
    }
    ASSERT_FALSE(read.Parts.empty()) << LoadFileBytes(result);
    CheckAgainstPartList(read, false);
}

TEST_F(BatchExport, AnUnknownFormatIsRefusedBeforeTheBuild) {
    EXPECT_EQ(Run("step,obj"), 1u);
    EXPECT_FALSE(fs::exists(Out)) << "nothing built, nothing written";
}
