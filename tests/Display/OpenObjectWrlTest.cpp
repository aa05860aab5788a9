// User visuals: pure names, where a visual is found (resources, project and user folders, the
// "#" fallback), names that could leave their folder, and the visual placed into the normal and
// detailed slots of a library entry by the dictionary or a side file.
#include <gtest/gtest.h>

#include <filesystem>

#include "OpenBinGL.Direct.h"
#include "OpenBinGL.h"
#include "OpenBinIndexedItems.h"
#include "OpenLibrary.h"
#include "OpenObject.h"
#include "OpenTmx.h"
#include "OpenUtils.h"
#include "SysKernel.h"
#include "SysProject.h"
#include "TestAppFolders.h"
#include "VrmlTestScene.h"

namespace fs = std::filesystem;

namespace {

// A part that draws one point in every Make and asks for its entry with a VRML name.
class TVisualPart : public TOpenObject {
public:
    TVisualPart(TOpenBinaryLibrary* L, const std::string& Wrl)
        : TOpenObject("part", true), FL(L), FWrl(Wrl) {}

protected:
    TCompileToLibraryParams GetCompileToLibraryParams() override { return {FL, FWrl, FWrl}; }
    void MakeFacesNormal() override { Point(); }
    void MakeFacesDetailed() override { Point(); }
    void MakeEdgesNormal() override { Point(); }
    void MakeEdgesDetailed() override { Point(); }

private:
    static void Point() {
        glxBegin(GLPrim::Points);
        glxVertex3f(1, 0, 0);
        glxEnd();
    }
    TOpenBinaryLibrary* FL;
    std::string FWrl;
};

class OpenObjectWrl : public testing::Test {
protected:
    void SetUp() override {
        GetTmxDict().Clear();
        OpenObjectFinalize();
        OpenObjectInitialize();
        OpenUtilsInitialize();
    }
    void TearDown() override {
        GetTmxDict().Clear();
        if (TSysProjectManager* pm = GlobalProjectManager()) {
            pm->Clear();
            SysProjectFinalize();
        }
        fs::remove_all(JoinPath(AppUserDir(), "wrl"));
        fs::remove(JoinPath(AppUserDir(), "XY.wrl"));
    }
    static std::string Put(const std::string& Folder, const std::string& Name, int Size = 1) {
        const std::string f = JoinPath(Folder, Name);
        ForceFolderPath(ExtractFileDir(f));
        WriteTextFile(f, VrmlTriangleScene(Size));
        return f;
    }
    static std::string PutRes(const std::string& Name) {
        return Put(AppResDir(), JoinPath("wrl", Name));
    }
    static std::string PutUser(const std::string& Name) {
        return Put(AppUserDir(), JoinPath("wrl", Name));
    }
    std::string ProjectFolder() { return Folders.ProjectFolder(); }
    // The lookup as "<result> <pure name> <file below the temporary folder>".
    std::string Lookup(const std::string& LibName) {
        std::string name, file;
        const TOpenObject::THasWrlResult r = TOpenObject::CheckHasWrl(LibName, name, file);
        return EnumName(r) + " " + name + " " + Strip(file);
    }
    // A path below the temporary folder without it.
    std::string Strip(const std::string& Path) const {
        return Path.starts_with(Folders.Tmp.Path()) ? Path.substr(Folders.Tmp.Path().size()) : Path;
    }
    static std::string EnumName(TOpenObject::THasWrlResult R) {
        switch (R) {
        case TOpenObject::resResourceDir:
            return "res";
        case TOpenObject::resOtherDir:
            return "other";
        default:
            return "none";
        }
    }

    TTestAppFolders Folders{"Qv-Tessaro-Wrl"};
    TOpenBinaryLibrary Lib{"Test"};
};

TEST(OpenObjectWrlNames, PureNames) {
    struct TCase {
        const char* LibName;
        const char* Pure;
    } cases[] = {
        {"kl-12", "KL"},                        // digits only after "-": cut before it
        {"KL-12C3", "KL-C"},                    // digits after "-" dropped, the rest kept
        {"KL", "KL"},                           // no "-"
        {"XY-0815", "XY"},   {"A1-B2", "A1-B"}, // digits before the "-" stay
        {"XY#2", "XY#2"},    {"", ""},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(TOpenObject::WrlPureName(c.LibName), c.Pure) << c.LibName;
    }
}

TEST_F(OpenObjectWrl, WhereAVisualIsFound) {
    const std::string project = ProjectFolder();
    PutRes("XY.wrl");
    PutRes("kl.WRL");
    Put(project, "BOTH.wrl");
    PutUser("BOTH.wrl");
    PutUser("USER.wrl");
    Put(project, "RES.wrl");
    PutRes("RES.wrl");
    const std::string res = Strip(AppResDir());
    struct TCase {
        const char* LibName;
        std::string Expected;
    } cases[] = {
        {"XY-0815", "res XY " + res + "/wrl/XY.wrl"},
        {"kl-12", "res KL " + res + "/wrl/kl.WRL"},  // file name in other letter case
        {"XY#2", "res XY#2 " + res + "/wrl/XY.wrl"}, // the part before "#" in the resources
        {"both", "other BOTH /project/BOTH.wrl"},    // the project folder before the user's
        {"user", "other USER " + Strip(AppUserDir() + "/wrl/USER.wrl")},
        {"res", "res RES " + res + "/wrl/RES.wrl"}, // the resources before both
        {"nope", "none NOPE "},
        {"", "none  "},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(Lookup(c.LibName), c.Expected) << c.LibName;
        EXPECT_EQ(TOpenObject::CheckHasWrl(c.LibName), !c.Expected.starts_with("none"))
            << c.LibName;
    }
}

TEST_F(OpenObjectWrl, NamesThatCouldLeaveTheirFolderFindNothing) {
    ProjectFolder();
    // Every file these names would reach when used as paths.
    Put(AppResDir(), "XY.wrl");
    PutRes("XY.wrl");
    Put(AppUserDir(), "XY.wrl");
    Put(Folders.Tmp.Path(), "XY.wrl");
    Put(AppResDir(), "XY.stp");
    for (const char* name : {"../XY", "..\\XY", "wrl/../XY", "a/XY", "a\\XY", "C:XY", "..#1"}) {
        EXPECT_EQ(Lookup(name).substr(0, 5), "none ") << name;
        std::string file;
        EXPECT_FALSE(TOpenObject::TryFindUserDefinedWrl(name, file)) << name;
        EXPECT_EQ(file, "");
        EXPECT_FALSE(TOpenObject::CheckHasStp(std::string(name))) << name;
    }
}

TEST_F(OpenObjectWrl, WithoutAResourcesFolderOnlyUserVisualsAreFound) {
    const std::string res = AppResDir();
    PutUser("USER.wrl");
    fs::remove_all(res);
    EXPECT_EQ(Lookup("user").substr(0, 11), "other USER ");
    EXPECT_FALSE(TOpenObject::CheckHasWrl("XY#2"));
    EXPECT_FALSE(TOpenObject::CheckHasStp("XY"));
    EXPECT_NO_THROW(TOpenTmxItem::TmxLoad()) << "nothing to load at start-up";
    ForceFolderPath(res); // the fixture removes it
}

TEST_F(OpenObjectWrl, StepFilesOfTheResources) {
    Put(AppResDir(), "stp/Ab-1.STP");
    EXPECT_TRUE(TOpenObject::CheckHasStp("AB-1"));
    EXPECT_FALSE(TOpenObject::CheckHasStp("AB"));
    EXPECT_FALSE(TOpenObject::CheckHasStp(""));
}

// The visuals are loaded over the slots that compiling made; compiling with a visual present
// would go on to make compiled objects, which needs a GL context.
TEST_F(OpenObjectWrl, VisualReplacesNormalAndDetailedSlots) {
    TVisualPart part(&Lib, "XY-0815");
    part.CompileToLibrary();
    TOpenBinaryLibEntry& e = *part.LibEntry();
    ASSERT_NE(dynamic_cast<TOpenBinaryDirect*>(e.GetClasses(oblFacesNormal)), nullptr);
    PutRes("XY.wrl");
    TOpenTmxItem* item = nullptr;
    GetTmxDict().FindOrCreateItem("XY-0815", item);
    item->SetTMSeq("RZ90 X10");
    ASSERT_TRUE(part.TryLoadWrlIntoLibEntry("XY-0815", true, false));

    auto* faces = dynamic_cast<TOpenBinaryList*>(e.GetClasses(oblFacesNormal));
    auto* lines = dynamic_cast<TOpenBinaryList*>(e.GetClasses(oblEdgesNormal));
    ASSERT_NE(faces, nullptr);
    ASSERT_NE(lines, nullptr);
    EXPECT_EQ(faces->Count(), 1);
    EXPECT_NE(dynamic_cast<TOpenBinaryIndexedFaceSet3D*>(faces->GetItems(0)), nullptr);
    // One list serves both levels.
    EXPECT_EQ(e.GetClasses(oblFacesDetailed), faces);
    EXPECT_EQ(e.GetClasses(oblEdgesDetailed), lines);
    EXPECT_EQ(e.NormalTM(), TMatrix4D("RZ90 X10"));
    EXPECT_EQ(e.DetailTM(), TMatrix4D("RZ90 X10"));
    // The light level keeps what the Make methods drew.
    EXPECT_NE(dynamic_cast<TOpenBinaryConvexFaces*>(e.GetClasses(oblFacesLight)), nullptr);
    // Converted once through the cache of the application data folder.
    EXPECT_TRUE(FileExists(JoinPath(AppDataDir(), "wrl/XY.wrlbin")));
}

TEST_F(OpenObjectWrl, UserVisualIsPlacedByItsSideFile) {
    const std::string f = PutUser("U1.wrl");
    WriteTextFile(ChangeFileExt(f, ".tmx"), "RX90\r\nignored\r\n");
    // A dictionary item of the name is not consulted outside the resources.
    TOpenTmxItem* item = nullptr;
    GetTmxDict().FindOrCreateItem("U1", item);
    item->SetTMSeq("X99");

    TVisualPart part(&Lib, "U1");
    part.SetLibEntry(&Lib, "U1");
    ASSERT_TRUE(part.TryLoadWrlIntoLibEntry("U1", true, false));
    EXPECT_EQ(part.LibEntry()->DetailTM(), TMatrix4D("RX90"));
    EXPECT_NE(dynamic_cast<TOpenBinaryList*>(part.LibEntry()->GetClasses(oblFacesDetailed)),
              nullptr);
}

TEST_F(OpenObjectWrl, MakeSlotsStayWithoutAUsableVisual) {
    PutRes("XY.wrl");
    WriteTextFile(JoinPath(AppResDir(), "wrl/BAD.wrl"),
                  "Group { children [ Shape { geometry IndexedFaceSet { coord Coordinate { point "
                  "[ 0 0 0, 1 0 0, 0 1 0 ] } coordIndex [ 0 1 2 -1 0 1 9 -1 ] } } ] }");
    WriteTextFile(JoinPath(AppResDir(), "wrl/SYNTAX.wrl"), "Group { children [ USE Nothing ] }");
    struct TCase {
        const char* Wrl;
        bool Ignore;
        const char* Why;
    } cases[] = {
        {"XY-0815", true, "IgnoreWrl: no lookup"},
        {"NOPE", false, "no visual"},
        {"BAD", false, "the conversion refuses the sets"},
        {"SYNTAX", false, "the parser raises"},
    };
    for (const TCase& c : cases) {
        TOpenBinaryLibrary lib{"L"};
        TVisualPart part(&lib, c.Wrl);
        if (c.Ignore) {
            part.DisableWrl();
        }
        EXPECT_NO_THROW(part.CompileToLibrary()) << c.Why;
        TOpenBinaryLibEntry* e = part.LibEntry();
        ASSERT_NE(e, nullptr) << c.Why;
        EXPECT_NE(dynamic_cast<TOpenBinaryDirect*>(e->GetClasses(oblFacesNormal)), nullptr)
            << c.Why;
        EXPECT_NE(dynamic_cast<TOpenBinaryDirect*>(e->GetClasses(oblEdgesDetailed)), nullptr)
            << c.Why;
        EXPECT_EQ(e->NormalTM(), TMatrix4D()) << c.Why;
    }
    EXPECT_FALSE(FileExists(JoinPath(AppDataDir(), "wrl/XY.wrlbin"))) << "IgnoreWrl converted";
}

TEST_F(OpenObjectWrl, ReadingAnArticlesVisualOnlyChecks) {
    PutRes("XY.wrl");
    EXPECT_TRUE(TOpenObject::TryReadWrl("XY-0815"));
    EXPECT_TRUE(FileExists(JoinPath(AppDataDir(), "wrl/XY.wrlbin")));
    EXPECT_FALSE(TOpenObject::TryReadWrl("XZ-0815"));
}

} // namespace
