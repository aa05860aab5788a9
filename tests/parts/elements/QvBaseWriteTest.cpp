// Tests of an element's project-file section: a golden section key by key, the CAD keys with
// and without the imported sequence, numbering and skipped elements, the sub-article key, the
// layer numbers of the run and the error wrapper.
#include <gtest/gtest.h>

#include "QvBaseTestSupport.h"
#include "RtlClasses.h"
#include "SysIniFile.h"

using namespace QvBaseTest;

namespace {
// Each test gets a new fixture and with it an empty Ini, so the sections one test writes cannot
// leak into another.
class QvWrite : public testing::Test {
protected:
    // Runs once before the first test of this suite, because Part and the tests create their
    // elements from the registered classes.
    static void SetUpTestSuite() { RegisterTestKinds(); }
    // Returns the section's lines in stored order, so a comparison with a list checks the order of
    // the keys as well as their values, and an extra key fails too.
    std::vector<std::string> Section(const std::string& Name) {
        TStringList l;
        Ini.ReadSectionValues(Name, l);
        std::vector<std::string> lines;
        for (int i = 0; i < l.Count(); ++i) {
            lines.push_back(l[i]);
        }
        return lines;
    }
    std::unique_ptr<TQvElement> Part(const std::string& Name) {
        return TQvElement::CreateLWH(TQvTestPart::StaticClass(), Name, apQv40D, 120, 80, 40);
    }
    TSysIniFile Ini;
};
} // namespace

TEST_F(QvWrite, GoldenSectionOfAPlacedElement) {
    auto e = Part("Stütze");
    e->SetBaseArtNr("4711");
    e->AssignTags({tgFlip, tgRahmen});
    // The turn comes before the move. It takes the 120 x 80 base to x -80..0 and y 0..120 with its
    // centre at (-40, 60, 20); the move by (100, 50, 0) then gives the written Center of 60 110
    // 20.
    e->RZ90();
    e->Move(100, 50, 0);
    // The counter belongs to the caller and holds the last number used. WriteQVX raises it first,
    // so 0 leads to number 1 and section Qv-0001.
    int n = 0;
    e->WriteQVX(Ini, n);
    EXPECT_EQ(n, 1);
    EXPECT_EQ(e->IdQVX(), 1);
    const std::vector<std::string> expected = {
        "Name=Stütze",
        "Group=",            // written also when empty
        "Class=TQvTestPart", // the program's class name, never a mangled one
        "IdCreate=" + IntToStr(e->IdCreate()),
        "Farbe=0",   // the default colour's exchange index
        "Profil=11", // the ordinal of apQv40D
        "Raster=40",
        "NRaster=2",
        "Tags=tgRahmen,tgFlip", // ordinal order
        "ArtNr=4711",
        "TMS=RZ90 X100 Y50",
        "TM=0 -1 0 100 1 0 0 50 0 0 1 0 0 0 0 1", // column after column
        "Center=60 110 20",
        "Mirrored=False",
        "CTra=0 1 0 -1 0 0 0 0 1 100 50 0", // rotation row by row, then the translation
        "CTraSeq=RZ90 X100 Y50",
        "Typ=TP", // the class-specific part, WriteTypLBH
        "Laenge=120",
        "Breite=80",
        "Hoehe=40",
    };
    EXPECT_EQ(Section("Qv-0001"), expected);
}

TEST_F(QvWrite, IdentityMirrorAndTheImportedCadSequence) {
    auto e = Part("A");
    // The element itself is not moved, so TM and TMS stay empty. The CAD keys come from the
    // imported text instead: CTra repeats its twelve numbers without the leading word, and CTraSeq
    // holds a fixed marker in place of a sequence.
    e->SetOrgCatiaSeq("CATIA 1 0 0 0 1 0 0 0 1 5.25 6 7");
    e->SetRootArtNr("99", subLast);
    int n = 0;
    e->WriteQVX(Ini, n);
    EXPECT_EQ(Ini.ReadString("Qv-0001", "TM"), "") << "the identity is empty";
    EXPECT_EQ(Ini.ReadString("Qv-0001", "TMS"), "");
    EXPECT_EQ(Ini.ReadString("Qv-0001", "Catia"), "CATIA 1 0 0 0 1 0 0 0 1 5.25 6 7");
    EXPECT_EQ(Ini.ReadString("Qv-0001", "CTra"), "1 0 0 0 1 0 0 0 1 5.25 6 7");
    EXPECT_EQ(Ini.ReadString("Qv-0001", "CTraSeq"), "OrgCatiaSeq");
    EXPECT_EQ(Ini.ReadString("Qv-0001", "SubArtNrState"), "subLast");
    EXPECT_EQ(Ini.ReadString("Qv-0001", "RootArtNr"), "99");

    auto m = TQvElement::CreateLWH(TQvTestMirrored::StaticClass(), "M", apQv40D, 10, 10, 10);
    // The move comes first, so mirroring in x turns the offset 50 into -50. The CAD keys hold that
    // offset with an unturned rotation part, and the mirroring itself appears only in the Mirrored
    // key.
    m->Move(50, 0, 0);
    m->SX();
    m->WriteQVX(Ini, n);
    EXPECT_EQ(Ini.ReadString("Qv-0002", "Mirrored"), "True");
    EXPECT_FALSE(Ini.EntryExists("Qv-0002", "Catia"));
    EXPECT_FALSE(Ini.EntryExists("Qv-0002", "RootArtNr")) << "only when set";
    EXPECT_EQ(Ini.ReadString("Qv-0002", "CTra"), "1 0 0 0 1 0 0 0 1 -50 0 0")
        << "the unmirrored placement";
    EXPECT_EQ(Ini.ReadString("Qv-0002", "CTraSeq"), "X-50");
}

TEST_F(QvWrite, SkippedElementsKeepTheirNumber) {
    auto a = Part("a"), hidden = Part("h"), b = Part("b"), noWrite = Part("n"),
         invisible = Part("i");
    int n = 0;
    // The first run numbers a, hidden and b as 1, 2 and 3.
    for (auto* e : {a.get(), hidden.get(), b.get()}) {
        e->WriteQVX(Ini, n);
    }
    EXPECT_EQ(hidden->IdQVX(), 2);
    hidden->SetShowMode(TQvElement::smaNoShow);
    noWrite->SetTag(tgNoWrite);
    invisible->SetTag(tgUnsichtbar);
    auto c = Part("c");
    // The second run starts again at 0. The three skipped elements do not raise the counter, so b
    // moves up to 2 and c gets 3. The hidden element still holds its old 2, so an IdQVX is unique
    // only among the elements written in the same run.
    n = 0;
    for (auto* e : {a.get(), hidden.get(), b.get(), noWrite.get(), invisible.get(), c.get()}) {
        e->WriteQVX(Ini, n);
    }
    EXPECT_EQ(n, 3);
    EXPECT_EQ(a->IdQVX(), 1);
    EXPECT_EQ(b->IdQVX(), 2);
    EXPECT_EQ(c->IdQVX(), 3);
    EXPECT_EQ(hidden->IdQVX(), 2) << "kept from the first write";
    EXPECT_EQ(noWrite->IdQVX(), 0);
    // This section held b after the first run and now belongs to c.
    EXPECT_EQ(Ini.ReadString("Qv-0003", "Name"), "c");

    // The number is padded to four digits but not cut to them, so 10000 simply makes a longer
    // section name.
    n = 9999;
    a->WriteQVX(Ini, n);
    EXPECT_TRUE(Ini.SectionExists("Qv-10000"));
}

TEST_F(QvWrite, TheSubArticleKeyIsDeletedForNone) {
    // A key left over from an earlier write. The new element has no sub-article state, and the
    // writer must remove the key, or the old state would be read back.
    Ini.WriteString("Qv-0001", "SubArtNrState", "subFirst");
    auto e = Part("a");
    int n = 0;
    e->WriteQVX(Ini, n);
    EXPECT_FALSE(Ini.EntryExists("Qv-0001", "SubArtNrState"));
}

TEST_F(QvWrite, LayersKeepTheNumbersOfTheirFirstAppearance) {
    // Layer numbers live as long as the process, not the fixture. If another test has already
    // numbered one of these layers, the values below no longer hold, so the test skips itself.
    for (int l = 0; l <= 9; ++l) {
        if (TQvElement::LayerNumberOf(static_cast<TLayer>(l)) != 0) {
            GTEST_SKIP() << "layers were numbered earlier in this run";
        }
    }
    struct TStep {
        TLayer Layer;
        int Ebene;
    };
    // Numbers are given in order of first appearance: layer 3 gets 1, layer 7 gets 2, layer 3
    // finds its 1 again and layer 5 gets 3.
    const TStep steps[] = {{3, 1}, {7, 2}, {3, 1}, {5, 3}};
    int n = 0;
    for (const TStep& s : steps) {
        auto e = Part("L");
        e->SetxLayer(s.Layer);
        e->WriteQVX(Ini, n);
        // WriteQVX has already raised n, so this names the section just written.
        const std::string sect = SafeFormat("Qv-%0.4d", {n});
        EXPECT_EQ(Ini.ReadInteger(sect, "LayerIdx"), s.Layer);
        EXPECT_EQ(Ini.ReadInteger(sect, "Ebene"), s.Ebene);
    }
    // The fifth element has no layer set, and then both keys are left out.
    auto none = Part("0");
    none->WriteQVX(Ini, n);
    EXPECT_FALSE(Ini.EntryExists("Qv-0005", "LayerIdx"));
    EXPECT_FALSE(Ini.EntryExists("Qv-0005", "Ebene"));
}

TEST_F(QvWrite, AFailureInsideTheSectionNamesTheElement) {
    auto e = TQvElement::CreateLWH(TQvTestBadWriter::StaticClass(), "B", apQv40D, 1, 1, 1);
    int n = 0;
    try {
        e->WriteQVX(Ini, n);
        FAIL() << "no error";
    } catch (const Exception& x) {
        // The wrapper puts class, id and name on the first line and the original message after the
        // line break, so the cause is not lost.
        EXPECT_EQ(x.Message(), SafeFormat("TQvTestBadWriter.WriteIntern: Id=%d Name=\"B\"\r"
                                          "TQvElement.eMinor=\"kaputt\"",
                                          {e->IdCreate()}));
    }
    // The number is taken before the section is written, so it stays used up although the writing
    // failed.
    EXPECT_EQ(n, 1);
    EXPECT_EQ(e->SectionName(), SafeFormat("B#%d", {e->IdCreate()}));
}
