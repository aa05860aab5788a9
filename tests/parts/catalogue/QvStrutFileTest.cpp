// The strut manager's file: both kinds of sets saved in name order and read back, and the files
// the reader refuses without losing the user's file.
#include <gtest/gtest.h>

#include <regex>

#include "CatalogueTestSupport.h"
#include "QvStruts.h"
#include "SysLogger.h"
#include "SysVersion.h"
#include "SysXML.h"

namespace {
using TCtl = TQvStrutControl;
using TUni = TQvStrutUniBase;

// The Application group's date depends on the binary.
std::string WithoutDate(const std::string& Text) {
    // Drops each Date attribute together with the blank before it, so Name="x" Date="y" File="z"
    // becomes Name="x" File="z". The pattern stops at the next quote and therefore leaves the
    // attributes after it alone.
    return std::regex_replace(Text, std::regex(" Date=\"[^\"]*\""), "");
}

// Each test gets its own path for the strut file, a list of the logged errors and an opened
// builder message list. The path is only built here; a file exists there once a test saves or
// writes one.
class QvStrutFile : public TCatalogueTest {
protected:
    void SetUp() override {
        TCatalogueTest::SetUp();
        // The callback captures this and writes into the fixture, so TearDown has to take it out
        // of the global logger before the fixture is gone.
        GlobalLogger().SetOnAddItem([this](const TLogItem& I) {
            if (I.Cat() == lcError) {
                Errors.push_back(I.Msg());
            }
        });
        BuilderMessages().Open();
        File = Folders.Tmp / "StrutParams.xml";
    }
    void TearDown() override {
        BuilderMessages().Close();
        // Without this reset the next error logged by another test would be written into the
        // Errors vector of a destroyed fixture.
        GlobalLogger().SetOnAddItem(nullptr);
        TCatalogueTest::TearDown();
    }
    // Names whose byte order differs from the program's text order.
    void Fill(TQvStrutManager& M) {
        // Byte order would give B-LR, a-LL, b-UM, while the golden file expects a-LL, B-LR, b-UM.
        // The insertion order matches neither, so a file written unsorted or sorted by bytes fails
        // the comparison.
        for (const char* name : {"b-UM", "a-LL", "B-LR"}) {
            auto p = std::make_unique<TCtl::TParams>(name);
            p->FEnabled = name[0] != 'b';
            p->FKind = name[0] == 'a' ? TCtl::stkAngleBracket : TCtl::stkStd;
            // Index 2 is the letter after the dash: a-LL and B-LR are steep, b-UM is not. Together
            // with the lines around it both values of each flag, two kinds and two sizes reach the
            // file.
            p->FSteep = name[2] == 'L';
            p->FSize = name[0] == 'a' ? 2 : 7;
            M.StdParams()[name] = std::move(p);
        }
        TUni::TPoint a, b;
        a.Init("a1", apQv25S, "T(1,2,3)", "T(10,0,0)");
        b.Init("B2", apQv40S, "", "T(500,0,0)R(0,90,0)");
        // The second set swaps the ends. The names become a1-B2-U1 and B2-a1-U1, and both points
        // are written once as FPointA and once as FPointB.
        M.CreateNewStrutUniParam(TUni::sukFixed, a, b);
        M.CreateNewStrutUniParam(TUni::sukFlex, b, a);
    }
    static testing::AssertionResult SameSets(TQvStrutManager& A, TQvStrutManager& B) {
        // With equal counts and unique names, finding each name of A in B is enough; no second
        // pass from B to A is needed.
        if (A.StdParams().size() != B.StdParams().size() ||
            A.UniParams().size() != B.UniParams().size()) {
            return testing::AssertionFailure() << "counts differ";
        }
        for (auto& [name, p] : A.StdParams()) {
            const auto it = B.StdParams().find(name);
            // Standard sets are compared through their XML text, so a difference counts only if it
            // is written to the file.
            if (it == B.StdParams().end() ||
                XmlObjectToString(*p) != XmlObjectToString(*it->second)) {
                return testing::AssertionFailure() << "standard set " << name;
            }
        }
        for (auto& [name, p] : A.UniParams()) {
            const auto it = B.UniParams().find(name);
            // The name is stored twice, as the key and as FName, and a reader that filled only one
            // of them would break later lookups.
            if (it == B.UniParams().end() || it->second->FName != name ||
                it->second->FKind != p->FKind || !SamePoint(p->FPointA, it->second->FPointA) ||
                !SamePoint(p->FPointB, it->second->FPointB)) {
                return testing::AssertionFailure() << "universal set " << name;
            }
        }
        return testing::AssertionSuccess();
    }
    static bool SamePoint(const TUni::TPoint& A, const TUni::TPoint& B) {
        return A.FName == B.FName && A.FProfil == B.FProfil && A.FLocalTM == B.FLocalTM &&
               A.FGlobalTM == B.FGlobalTM;
    }
    // The saved file of Fill with a text replaced wherever it stands.
    std::string FilledFile(const std::string& From = "", const std::string& To = "") {
        TQvStrutManager m;
        Fill(m);
        EXPECT_TRUE(m.SaveToFile(File));
        std::string text = ReadTextFile(File);
        // An empty From means no replacement. Searching for it would match at 0 again and again,
        // and with an empty To the loop below would not end.
        size_t at = From.empty() ? std::string::npos : text.find(From);
        // A pattern that is not in the file fails the test here; otherwise the case would go on
        // with an unchanged, readable file.
        EXPECT_TRUE(From.empty() || at != std::string::npos) << From;
        // The search resumes behind the inserted text because To may contain From: Revision="
        // becomes Revision="3199" Old=", and a search from the same place would find its own
        // result for ever.
        for (; at != std::string::npos; at = text.find(From, at + To.size())) {
            text.replace(at, From.size(), To);
        }
        return text;
    }
    std::string File;
    std::vector<std::string> Errors;
};

TEST_F(QvStrutFile, GoldenFileInNameOrder) {
    TQvStrutManager m;
    Fill(m);
    ASSERT_TRUE(m.SaveToFile(File));
    TFileVersionInfo& v = GetAppVersionInfo();
    // The version data come from the running binary, so the expected line is built at run time. It
    // carries no Date because WithoutDate removes that from the saved text.
    const std::string app =
        "\t<Application Group=\"Halvor\" Name=\"Qv-Tessaro-Catalogue\" File=\"" + v.FileName() +
        "\" Version=\"" + v.FileVersion3() + "\" Revision=\"" + std::to_string(v.BuildNumber()) +
        "\" />\r\n";
    const std::string pa =
        "Record=\"QvStruts.TQvStrutUniBase.TPoint\" FName=\"a1\" "
        "FProfil=\"apQv25S\" FLocalTM=\"T(1,2,3)\" FGlobalTM=\"T(10,0,0)\" />\r\n";
    const std::string pb = "Record=\"QvStruts.TQvStrutUniBase.TPoint\" FName=\"B2\" "
                           "FProfil=\"apQv40S\" FLocalTM=\"\" FGlobalTM=\"T(500,0,0)R(0,90,0)\" "
                           "/>\r\n";
    // A variable named std does not disturb std::string on the next line, since the lookup of a
    // name before :: ignores variables.
    const std::string std = "\t\t\t<Item Class=\"QvStruts.TQvStrutControl.TParams\" FName=";
    const std::string uni = "\t\t\t<Item Class=\"QvStruts.TQvStrutUniBase.TParams\" FName=";
    EXPECT_EQ(
        WithoutDate(ReadTextFile(File)),
        "\xEF\xBB\xBF<Root>\r\n" + app +
            "\t<TQvStrutManager>\r\n"
            "\t\t<StdStrutParams Count=\"3\">\r\n" +
            std +
            "\"a-LL\" FEnabled=\"True\" FKind=\"stkAngleBracket\" FSteep=\"True\" "
            "FSize=\"2\" />\r\n" +
            std + "\"B-LR\" FEnabled=\"True\" FKind=\"stkStd\" FSteep=\"True\" FSize=\"7\" />\r\n" +
            std +
            "\"b-UM\" FEnabled=\"False\" FKind=\"stkStd\" FSteep=\"False\" FSize=\"7\" "
            "/>\r\n"
            "\t\t</StdStrutParams>\r\n"
            "\t\t<UniStrutParams Count=\"2\">\r\n" +
            uni + "\"a1-B2-U1\" FKind=\"sukFixed\">\r\n\t\t\t\t<FPointA " + pa +
            "\t\t\t\t<FPointB " + pb + "\t\t\t</Item>\r\n" + uni +
            "\"B2-a1-U1\" FKind=\"sukFlex\">\r\n\t\t\t\t<FPointA " + pb + "\t\t\t\t<FPointB " + pa +
            "\t\t\t</Item>\r\n"
            "\t\t</UniStrutParams>\r\n"
            "\t</TQvStrutManager>\r\n"
            "</Root>");
}

TEST_F(QvStrutFile, SaveAndLoadKeepEverySet) {
    TQvStrutManager m;
    Fill(m);
    ASSERT_TRUE(m.SaveToFile(File));
    const std::string first = WithoutDate(ReadTextFile(File));
    TQvStrutManager n;
    // Loading has to replace the sets, not add to them: a surviving "stale" would make the counts
    // in SameSets differ.
    n.StdParams()["stale"] = std::make_unique<TCtl::TParams>("stale");
    n.LoadFromFile(File);
    EXPECT_EQ(n.ParamsState(), sInitialized);
    EXPECT_TRUE(SameSets(m, n));
    // Saving what was loaded must give the same text, which also covers properties that SameSets
    // does not compare.
    ASSERT_TRUE(n.SaveToFile(File));
    EXPECT_EQ(WithoutDate(ReadTextFile(File)), first);
    // A loaded manager reloads from scratch.
    n.StdParams().erase("a-LL");
    n.LoadFromFile(File);
    EXPECT_TRUE(SameSets(m, n));
    EXPECT_TRUE(Errors.empty());
    EXPECT_FALSE(FileExists(File + ".bak"));
}

// Both a path with no file behind it and an empty path are a normal first start: the manager
// becomes initialized and empty, with no error and no message.
TEST_F(QvStrutFile, MissingFileLoadsEmpty) {
    for (const std::string& name : {File, std::string()}) {
        TQvStrutManager m;
        m.LoadFromFile(name);
        EXPECT_EQ(m.ParamsState(), sInitialized) << name;
        EXPECT_TRUE(m.StdParams().empty() && m.UniParams().empty()) << name;
    }
    EXPECT_TRUE(Errors.empty());
    EXPECT_TRUE(BuilderMessages().Empty());
}

TEST_F(QvStrutFile, RefusedFiles) {
    // One row damages the file of Fill in one way and names a part of the expected error text.
    const struct {
        const char* Why;
        const char* From;
        const char* To;
        const char* Error;
        // Sets read before the damaged place are kept. The file order is a-LL, B-LR, b-UM and then
        // a1-B2-U1, B2-a1-U1, so damage at B-LR gives 1 and 0, and damage at B2-a1-U1 gives 3 and
        // 1.
        size_t Std, Uni;
    } cases[] = {
        {"a file of an older revision", "Revision=\"", "Revision=\"3199\" Old=\"",
         "veraltete Revision 3199 < 3200", 0, 0},
        {"a universal set among the standard ones",
         "Class=\"QvStruts.TQvStrutControl.TParams\" FName=\"B-LR\"",
         "Class=\"QvStruts.TQvStrutUniBase.TParams\" FName=\"B-LR\"",
         "no class \"QvStruts.TQvStrutUniBase.TParams\"", 1, 0},
        {"a strut itself as a set", "Class=\"QvStruts.TQvStrutUniBase.TParams\" FName=\"B2",
         "Class=\"QvStruts.TQvStrutStd\" FName=\"B2", "no class \"QvStruts.TQvStrutStd\"", 3, 1},
        {"a point of another record",
         "<FPointB Record=\"QvStruts.TQvStrutUniBase.TPoint\" FName=\"B2\"",
         "<FPointB Record=\"QvStruts.TQvStrutControl.TParams\" FName=\"B2\"",
         "Record QvStruts.TQvStrutControl.TParams statt QvStruts.TQvStrutUniBase.TPoint", 3, 0},
        {"no count", "<UniStrutParams Count=\"2\"", "<UniStrutParams", "Count", 3, 0},
        {"no universal group", "UniStrutParams", "Universal", "UniStrutParams", 3, 0},
        {"two sets of one name", "FName=\"B-LR\"", "FName=\"a-LL\"",
         "Strebenparameter \"a-LL\" doppelt", 1, 0},
        {"a kind of no name", "stkStd", "stkGross", "\"stkGross\" ist kein Wert", 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Why);
        // Since FilledFile replaces each occurrence, renaming UniStrutParams changes the opening
        // and the closing tag alike, and the XML stays well formed.
        const std::string text = FilledFile(c.From, c.To);
        WriteTextFile(File, text);
        Errors.clear();
        // The message list is opened once per test and keeps the entries of earlier rows, so the
        // new message is the one at index logged.
        const int logged = BuilderMessages().Count();
        TQvStrutManager m;
        m.LoadFromFile(File);
        // A refused file still ends in the initialized state, so the manager can be used and saved
        // afterwards.
        EXPECT_EQ(m.ParamsState(), sInitialized);
        EXPECT_EQ(m.StdParams().size(), c.Std);
        EXPECT_EQ(m.UniParams().size(), c.Uni);
        EXPECT_NE(XmlDocumentManager().ErrorText().find(c.Error), std::string::npos)
            << XmlDocumentManager().ErrorText();
        ASSERT_EQ(Errors.size(), 1u);
        EXPECT_NE(Errors[0].find(XmlDocumentManager().ErrorText()), std::string::npos);
        ASSERT_EQ(BuilderMessages().Count(), logged + 1);
        EXPECT_NE(BuilderMessages().List()[logged].find(File + ".bak"), std::string::npos);
        // Loading alone leaves the user's file as it was; the message merely names the .bak path.
        EXPECT_EQ(ReadTextFile(File), text);
    }
}

TEST_F(QvStrutFile, UnreadableFileIsKeptBeforeTheFirstSave) {
    // FSize="7" stands in B-LR and b-UM. Reading stops at B-LR, the first of them, which leaves
    // a-LL as the single set.
    const std::string broken = FilledFile("FSize=\"7\"", "FSize=\"sieben\"");
    WriteTextFile(File, broken);
    // A .bak from earlier must survive the loading and give way only when the first save moves the
    // unreadable file there.
    WriteTextFile(File + ".bak", "older copy");
    TQvStrutManager m;
    m.LoadFromFile(File);
    ASSERT_EQ(m.StdParams().size(), 1u);
    EXPECT_EQ(ReadTextFile(File + ".bak"), "older copy");
    ASSERT_TRUE(m.SaveToFile(File));
    EXPECT_EQ(ReadTextFile(File + ".bak"), broken);
    TQvStrutManager n;
    n.LoadFromFile(File);
    EXPECT_TRUE(SameSets(m, n));
    // Only the first save moves the file.
    m.StdParams().clear();
    ASSERT_TRUE(m.SaveToFile(File));
    // A move on the second save would have put the file of the first save here and lost the user's
    // text.
    EXPECT_EQ(ReadTextFile(File + ".bak"), broken);
}

TEST_F(QvStrutFile, FailedSaveIsLogged) {
    // A plain file stands where the path needs a folder, so the target cannot be created whatever
    // the rights of the user.
    const std::string blocker = Folders.Tmp / "kein-Ordner";
    WriteTextFile(blocker, "");
    TQvStrutManager m;
    Fill(m);
    EXPECT_FALSE(m.SaveToFile(JoinPath(blocker, "StrutParams.xml")));
    ASSERT_EQ(Errors.size(), 1u);
    EXPECT_NE(Errors[0].find("nicht geschrieben"), std::string::npos) << Errors[0];
    EXPECT_NE(Errors[0].find(XmlDocumentManager().ErrorText()), std::string::npos) << Errors[0];
    // An empty error text would be found in every string, so this check gives the one before it
    // its meaning.
    EXPECT_FALSE(XmlDocumentManager().ErrorText().empty());
}

TEST_F(QvStrutFile, ClassIdentification) {
    TQvStrutManager m;
    TCtl::TParams s;
    TUni::TParams u;
    TQvStrutStd e;
    e.Init("E", apQv25S, 1);
    TQvStrutFactory::TItem i(&e);
    const struct {
        // The table holds references, so the objects above must outlive it and keep their dynamic
        // class.
        const TObject& Obj;
        const char* Name;
        const char* Chain;
    } cases[] = {
        {m, "TQvStrutManager", "TQvStrutManager;TObject"},
        {s, "TQvStrutControl.TParams", "TQvStrutControl.TParams;TObject"},
        {u, "TQvStrutUniBase.TParams", "TQvStrutUniBase.TParams;TObject"},
        {i, "TQvStrutFactory.TItem", "TQvStrutFactory.TItem;TObject"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.Obj.GetClassName(), c.Name);
        EXPECT_TRUE(c.Obj.InheritsFromClassName(c.Name));
        // The lower case spelling shows that the class name is compared without regard to case.
        EXPECT_TRUE(c.Obj.InheritsFromClassName("tobject"));
        EXPECT_FALSE(c.Obj.InheritsFromClassName("TQvElement"));
        EXPECT_EQ(c.Obj.ClassAndParentsToString(), c.Chain);
    }
}

} // namespace
