// The batch build's exports of the shipped sample, run as a user runs them: every format
// written and read back (STEP through the kernel's reader of extended documents, IGES through
// the tool layer's reader, STL and VRML through the program's readers), the STEP's parts
// against the part list by name, volume and shown colour, FreeCAD's reading of the sample's and
// the design corpus' files where it is installed, and an unknown format refused before
// anything is built.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>

#include "OcdShapeKernel.h"
#include "RtlClasses.h"
#include "RtlStrings.h"
#include "SysColors.h"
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

// The colour a part of the kit shows by the exchange index of the part list: the kit's colour
// of that index, darkened 8 % for each layer. Indices that several colours carry (0 for the
// default and the free colours, 255 for those without an index) tell none.
// The kit's colour of a part darkened 8 % for each layer; Brighter steps of 10 % tell the
// cuboids stacked under a block apart.
std::optional<TColor> ShownColour(const TBomPart& Part, int Brighter = 0) {
    static const std::map<int, TColor> kit = {
        {1, RGBToColor(255, 255, 255)}, {2, RGBToColor(255, 0, 0)},
        {3, RGBToColor(0, 208, 0)},     {4, RGBToColor(65, 105, 225)},
        {5, RGBToColor(255, 255, 0)},   {14, RGBToColor(128, 128, 128)},
        {15, RGBToColor(144, 192, 224)}};
    const auto it = kit.find(Part.Farbe);
    if (it == kit.end()) {
        return std::nullopt;
    }
    int r, g, b;
    ColorToRGBInts(it->second, r, g, b);
    const double h = 1 - 0.08 * Part.Layer + 0.1 * Brighter;
    const auto shade = [h](int c) { return std::min(255, static_cast<int>(std::lround(c * h))); };
    return RGBToColor(shade(r), shade(g), shade(b));
}

// Whether the part list stands on the robot base, whose robots reach their points with empty
// consoles: its fixture may hold no cuboid.
bool OnRobotBase(const fs::path& PartList) {
    std::ifstream in(PartList);
    for (std::string line; std::getline(in, line);) {
        if (line.find("Class=TQvKinRobotGrundplatte") != std::string::npos) {
            return true;
        }
    }
    return false;
}

// The cuboids under a machine base's or a column's blocks are shown one step brighter each.
bool IsShownColour(const TBomPart& Part, TColor Got) {
    const int steps = Part.Farbe == 3 ? 10 : 0;
    for (int k = 0; k <= steps; ++k) {
        if (NearColor(Got, *ShownColour(Part, k))) {
            return true;
        }
    }
    return false;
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

    // Every physical part of the part list is one solid of its name and volume, all of them
    // together the part list's volume. What is left over is the workpiece.
    void CheckAgainstPartList(const TStepRead& Step) {
        const std::vector<TBomPart> bom = PhysicalParts(Out / "Qv.txt");
        if (bom.empty() && OnRobotBase(Out / "Qv.txt")) {
            return;
        }
        ASSERT_FALSE(bom.empty());
        std::vector<const TStepPart*> left;
        for (const TStepPart& p : Step.Parts) {
            left.push_back(&p);
        }
        double bomVolume = 0, stepVolume = 0;
        for (const TBomPart& b : bom) {
            SCOPED_TRACE(b.Name);
            const auto it = std::find_if(left.begin(), left.end(), [&](const TStepPart* p) {
                return p->Name == b.Name && std::abs(p->Volume - b.Volume) <= 1e-3 * b.Volume;
            });
            ASSERT_NE(it, left.end()) << "no solid of volume " << b.Volume << "\n"
                                      << Step.Describe();
            const TStepPart& p = **it;
            left.erase(it);
            EXPECT_EQ(p.Solids, 1);
            bomVolume += b.Volume;
            stepVolume += p.Volume;
            ASSERT_TRUE(p.HasColor);
            if (ShownColour(b)) {
                EXPECT_TRUE(IsShownColour(b, p.Color))
                    << "index " << b.Farbe << ", colour " << p.Color;
            }
        }
        EXPECT_NEAR(stepVolume, bomVolume, 1e-3 * bomVolume);
        EXPECT_FALSE(left.empty()) << "the workpiece is missing";
        for (const TStepPart* p : left) {
            EXPECT_GT(p->Volume, 0);
            EXPECT_EQ(p->Solids, 1) << p->Name;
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

// FreeCAD's import of a STEP file into a document of its console: one part object per part
// with its label and its faces' colours. Its import with link groups, the default, ends the
// console in a crash; without them, and with labels that may repeat, every part keeps the
// name it has in the file.
const char* const FreeCadImportScript = R"(import FreeCAD, Import
FreeCAD.ParamGet('User parameter:BaseApp/Preferences/Mod/Import').SetBool('UseLinkGroup', False)
FreeCAD.ParamGet('User parameter:BaseApp/Preferences/Document').SetBool('DuplicateLabels', True)
doc = FreeCAD.newDocument('Lesen')
colours = {}
for feature, faces in Import.insert(STEP, doc.Name) or []:
    colours[feature.Name] = set((round(c[0] * 255), round(c[1] * 255), round(c[2] * 255)) for c in faces)
with open(RESULT, 'w', encoding='utf-8') as f:
    for o in doc.Objects:
        if o.TypeId != 'Part::Feature':
            continue
        c = colours.get(o.Name, set())
        text = '%d,%d,%d' % c.pop() if len(c) == 1 else '-'
        f.write('%d|%.6f|%s|%s\n' % (len(o.Shape.Solids), o.Shape.Volume, text, o.Label))
    f.write('Ende\n')
)";

// FreeCAD's reading of File as parts; Error says what failed.
TStepRead FreeCadRead(const std::string& FreeCad, const fs::path& File, const fs::path& Work,
                      std::string& Error) {
    const fs::path script = Work / "lesen.py";
    const fs::path result = Work / "teile.txt";
    std::ofstream(script) << "STEP = " << File << "\nRESULT = " << result << "\n"
                          << FreeCadImportScript;
    // FreeCAD 0.20's console may crash on its way out after the script: the closing line
    // tells a complete reading.
    TSysExecute exec;
    exec.SetWaitUntilTerminated(true);
    exec.Execute({FreeCad, script.string()});
    const std::string text = LoadFileBytes(result.string());
    TStepRead read;
    if (!text.ends_with("Ende\n")) {
        Error = "exit code " + std::to_string(exec.ExitCode()) + "\n" + text;
        return read;
    }
    read.Read = true;
    std::stringstream lines(text.substr(0, text.size() - 5));
    for (std::string line; std::getline(lines, line);) {
        TStepPart p;
        std::stringstream fields(line);
        std::string solids, volume, colour;
        std::getline(fields, solids, '|');
        std::getline(fields, volume, '|');
        std::getline(fields, colour, '|');
        std::getline(fields, p.Name);
        p.Solids = std::stoi(solids);
        p.Volume = std::stod(volume);
        int r, g, b;
        char c1, c2;
        if (std::stringstream(colour) >> r >> c1 >> g >> c2 >> b) {
            p.HasColor = true;
            p.Color = RGBToColor(r, g, b);
        }
        read.Parts.push_back(p);
    }
    return read;
}

// The designs of the corpus, where it has been written, copied into Folder: loading a
// workpiece writes the kernel's cache beside its file, which must not land in the sources. The
// drawn hood's designs are left out: their side rests take minutes each to build, and what they
// export the other designs' parts export too.
std::vector<fs::path> CorpusDesigns(const fs::path& Folder) {
    std::vector<fs::path> designs;
    if (std::error_code ec; fs::is_directory(QV_DESIGNS_DIR, ec)) {
        fs::copy(QV_DESIGNS_DIR, Folder, fs::copy_options::recursive);
        for (const auto& e : fs::recursive_directory_iterator(Folder)) {
            if (e.is_regular_file() && e.path().extension() == ".qvx" &&
                !e.path().stem().string().starts_with("gezogen-haube")) {
                designs.push_back(e.path());
            }
        }
    }
    std::sort(designs.begin(), designs.end());
    return designs;
}

// FreeCAD reads the exported STEP file of the sample and of every design of the corpus into
// one part object per physical part of the part list, with its volume, name and colour.
TEST_F(BatchExport, FreeCadReadsTheStepFile) {
    if (!std::getenv("QV_REAL_FREECAD")) {
        GTEST_SKIP() << "runs under the CTest label freecad (exports.batch_freecad)";
    }
    const std::string freecad = FreeCadCmd();
    if (freecad.empty()) {
        GTEST_SKIP() << "freecadcmd is not installed";
    }
    std::vector<fs::path> designs = {""};
    for (const fs::path& d : CorpusDesigns(Tmp / "designs")) {
        designs.push_back(d);
    }
    for (const fs::path& design : designs) {
        const std::string name = design.empty() ? "Beispiel" : design.stem().string();
        SCOPED_TRACE(design.empty() ? "the sample" : design.string());
        Out = Tmp / ("aus-" + name);
        std::vector<std::string> params = {"/Batch", "/Export=step",
                                           "/Out=" + Out.filename().string()};
        if (!design.empty()) {
            params.insert(params.begin(), design.string());
        }
        const std::uint32_t code = RunProgram(params, Tmp.Path());
        if (code == 5 && !design.empty()) {
            // a design made to fail has no fixture to export
            continue;
        }
        ASSERT_EQ(code, 0u);
        std::string error;
        const fs::path step = Out / (name + ".stp");
        const TStepRead read = FreeCadRead(freecad, step, Out, error);
        ASSERT_TRUE(read.Read) << error;
        CheckAgainstPartList(read);
        // the whole model as the program wrote it, the parts out of the list among them
        const TStepRead kernel = ReadStepParts(step);
        EXPECT_EQ(read.Parts.size(), kernel.Parts.size()) << read.Describe();
        EXPECT_NEAR(read.Volume(), kernel.Volume(), 1e-3 * kernel.Volume());
    }
}

TEST_F(BatchExport, AnUnknownFormatIsRefusedBeforeTheBuild) {
    EXPECT_EQ(Run("step,obj"), 1u);
    EXPECT_FALSE(fs::exists(Out)) << "nothing built, nothing written";
}
