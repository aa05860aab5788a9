// Workpiece face entries: their line texts both ways, source names relative to the work
// folder, and the state and hint of present and missing files.
#include <gtest/gtest.h>

#include "DesignValues.h"
#include "FaceDataObjects.h"
#include "QvTestSupport.h"

namespace {
TEST(TFaceProp, InitWithAndWithoutRoot) {
    const struct {
        const char* File;
        const char* Root;
        const char* Source;
        const char* Shown; // in the face list
    } cases[] = {
        {"/Werk/A/Teil.stp", "/Werk/", "A/Teil.stp", "A/Teil.stp"},
        {"/Werk/A/Teil.stp", "/Werk", "A/Teil.stp", "A/Teil.stp"},
        {"/Werk/A/Teil.stp", "/Werk/B/", "../A/Teil.stp", "/Werk/A/Teil.stp"},
        {"/Werk/A/Teil.stp", "/Andere/C/", "/Werk/A/Teil.stp",
         "/Werk/A/Teil.stp"}, // nothing in common
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.File) + " in " + c.Root);
        TFaceProp p;
        p.Init(c.File, c.Root);
        EXPECT_EQ(p.SourceName(), c.Source);
        EXPECT_EQ(p.FileName(), c.File);
        EXPECT_TRUE(p.Enabled());
        EXPECT_EQ(p.Color(), 10518528u);
        EXPECT_EQ(p.ShortName(), "Teil.stp");
        EXPECT_EQ(p.DisplayName(), c.Shown);
        // back from the source name and the root
        p.UpdateFileName(c.Root);
        EXPECT_EQ(p.FileName(), c.File);
    }
    TFaceProp bare;
    bare.Init("/Werk/A/Teil.stp");
    EXPECT_EQ(bare.SourceName(), "Teil.stp");
    EXPECT_THROW(bare.Init("/Werk/A/Teil.stp", ""), EAssertionFailed);
}

TEST(TFaceProp, ANameWithADoubleQuoteIsRefused) {
    TFaceProp p;
    p.Init("/Werk/a.stp", "/Werk");
    EXPECT_THROW(p.Init("/Werk/Teil \"neu\".stp", "/Werk"), TFaceProp::eMinor);
    EXPECT_EQ(p.SourceName(), "a.stp") << "the entry stays as it was";
}

TEST(TFaceProp, LineTextBothWays) {
    TFaceProp p;
    p.Init("/Werk/A/Teil.stp", "/Werk");
    EXPECT_EQ(p.DataToStr(), "Source=\"A/Teil.stp\";Enabled=1;Color=10518528");
    p.SetEnabled(false);
    p.SetColor(255);
    EXPECT_EQ(p.DataToStr(), "Source=\"A/Teil.stp\";Enabled=0;Color=255");

    const struct {
        const char* Line;
        const char* Source;
        bool Enabled;
        TColor Color;
    } cases[] = {
        {"Source=\"x.stp\"", "x.stp", true, 0xFFFFFF},
        {"Source=\"A\\B\\t.stp\";Enabled=0;Color=255", "A/B/t.stp", false, 255},
        {"Source=\"t 1.stp\";Enabled=true;Color=-16", "t 1.stp", true, TColor(-16)},
        {"Source=\"t.stp\";Enabled=False;Color=16", "t.stp", false, 16},
        // folders named like the items are not taken for them
        {"Source=\"Color=5/Enabled=0/t.stp\"", "Color=5/Enabled=0/t.stp", true, 0xFFFFFF},
        {"Enabled=1;Color=5", "", true, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Line);
        TFaceProp q;
        q.StrToData(c.Line);
        EXPECT_EQ(q.SourceName(), c.Source);
        EXPECT_EQ(q.Enabled(), c.Enabled);
        EXPECT_EQ(q.Color(), c.Color);
    }
    // An item that is not as written refuses the line, naming the item, never its default.
    const struct {
        const char* Line;
        const char* Named;
    } refused[] = {
        {"Source=\"t.stp\";Enabled=vielleicht;Color=5", "Enabled=vielleicht"},
        {"Source=\"t.stp\";Enabled=2", "Enabled=2"},
        {"Source=\"t.stp\";Enabled=;Color=5", "Enabled="},
        {"Source=\"t 1.stp\";Enabled=1;Color=x", "Color=x"},
        {"Source=\"t.stp\";Enabled=1;Color=0xFF", "Color=0xFF"},
        {"Source=\"t.stp\";Enabled=1;Color=2.5", "Color=2.5"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.Line);
        TFaceProp q;
        try {
            q.StrToData(c.Line);
            ADD_FAILURE() << "read";
        } catch (const DesignValues::eUnreadable& e) {
            EXPECT_EQ(std::string(e.what()).rfind(c.Named, 0), 0u) << e.what();
        }
    }
    // The text has no escape for a double quote: a name read with one would lose it at the
    // next save, so it is refused.
    for (const char* line : {"Source=+\";Enabled=1", "Source=a\"b.stp"}) {
        TFaceProp q;
        EXPECT_THROW(q.StrToData(line), TFaceProp::eMinor) << line;
    }
}

// A design saved into another folder: a workpiece of its own folder moves along, one from
// outside it stays the file it was (a new design in the temporary folder names its workpiece
// from there), named from the new folder.
TEST(TFacePropList, SavedElsewhereAWorkpieceOutsideTheFolderStays) {
    TStringList lines;
    lines.Add("Source=\"../../in/Blech.stp\";Enabled=1;Color=5");
    TFacePropList list;
    list.LoadFromStrings(lines, "/home/u/.cache/tmp");
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list.Items(0).FileName(), "/home/u/in/Blech.stp");
    list.UpdateFileNames("/home/u/neu");
    EXPECT_EQ(list.Items(0).FileName(), "/home/u/in/Blech.stp");
    EXPECT_EQ(list.Items(0).SourceName(), "../in/Blech.stp");
    list.UpdateFileNames("/home/u/in/sub");
    EXPECT_EQ(list.Items(0).SourceName(), "../Blech.stp");
}

TEST(TFacePropList, LoadDropsLinesWithoutSourceAndSavesWithSlashes) {
    TStringList lines;
    lines.Add("Source=\"A\\Teil.stp\";Enabled=1;Color=10518528");
    lines.Add("Enabled=1;Color=5");
    lines.Add("Source=\"/abs/B.step\";Enabled=0;Color=1");
    TFacePropList list;
    list.Add(std::make_unique<TFaceProp>());
    list.LoadFromStrings(lines, "/Werk/P1");
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list.Items(0).FileName(), "/Werk/P1/A/Teil.stp");
    EXPECT_EQ(list.Items(1).FileName(), "/abs/B.step") << "absolute names stay";
    EXPECT_EQ(list.CreateSL()->Text(), "A/Teil.stp\r\n/abs/B.step\r\n");
    list.UpdateFileNames("/Kopie");
    EXPECT_EQ(list.Items(0).FileName(), "/Kopie/A/Teil.stp");
    TStringList out;
    out.Add("old");
    list.SaveToStrings(out);
    ASSERT_EQ(out.Count(), 2);
    EXPECT_EQ(out[0], "Source=\"A/Teil.stp\";Enabled=1;Color=10518528");
    EXPECT_EQ(out[1], "Source=\"/abs/B.step\";Enabled=0;Color=1");
}

TEST(TFaceProp, StateAndHintOfPresentAndMissingFiles) {
    TTempFolder tmp;
    WriteTextFile(tmp / "Teil.STEP", "x");
    TFaceProp present;
    present.Init(tmp / "Teil.STEP", tmp.Path());
    EXPECT_TRUE(present.IsStepFile());
    EXPECT_EQ(present.CheckState(), FaceDataObjects::cbChecked);
    const std::string hint = present.Hint();
    EXPECT_EQ(hint.rfind(tmp / "Teil.STEP" + " ", 0), 0u) << hint;
    EXPECT_EQ(hint.find("n/a"), std::string::npos) << hint;

    TFaceProp missing;
    missing.Init(tmp / "Fehlt.igs", tmp.Path());
    EXPECT_FALSE(missing.IsStepFile());
    EXPECT_EQ(missing.CheckState(), FaceDataObjects::cbGrayed);
    EXPECT_EQ(missing.Hint(), "Datei \"" + tmp / "Fehlt.igs" + "\" nicht vorhanden!");
    missing.SetEnabled(false);
    EXPECT_EQ(missing.CheckState(), FaceDataObjects::cbUnchecked);
    present.SetEnabled(false);
    EXPECT_EQ(present.CheckState(), FaceDataObjects::cbUnchecked);
}
} // namespace
