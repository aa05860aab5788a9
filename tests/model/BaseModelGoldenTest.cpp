// The design file written by hand from the key tables: read and written back byte for byte.
#include <gtest/gtest.h>

#include <filesystem>

#include "BaseModelTestSupport.h"
#include "SysIniFile.h"

namespace {
// Holds a complete design folder as reference bytes and checks the model's reading and saving
// against it. A test loads the files through LoadFiles, examines the values or saves the model,
// and compares folders or file texts. Other tests start from a fresh or hand-filled model and
// require that reading and saving again change nothing. Comparing bytes instead of values also
// catches changes in key order and formatting.
class TGoldenDesign : public TBaseModelTest {
protected:
    TProjectFiles Golden = ReadFolder(TestDataDir() + "/model/design");
};
} // namespace

TEST_F(TGoldenDesign, ReadAndWrittenBackGivesItsBytes) {
    TBaseModel* m = LoadFiles(Golden);
    ASSERT_NE(m, nullptr) << ShownText();
    EXPECT_TRUE(Hook.Shown.empty()) << ShownText();
    const std::string work = m->ProjectItem()->WorkDir();
    // Saves over the files just read, so the foreign section already stands in the target and has
    // to survive.
    m->WriteAllToFile(m->ProjectItem()->WorkName());
    EXPECT_TRUE(SameFiles(Golden, ReadFolder(work)));
    // Written into a new project, where nothing is there to keep, the bytes are the same but
    // for the foreign section, which the model does not own.
    TProjectFiles expected = Golden;
    std::string& main = expected["qvx-main.ini"];
    const size_t from = main.find("[Anmerkungen1]");
    ASSERT_NE(from, std::string::npos);
    // Removes the text from the foreign section's header up to the [CNC] header, which therefore
    // has to follow it directly in the reference file.
    main.erase(from, main.find("[CNC]") - from);
    auto* item = NewProject("Kopie");
    ASSERT_NE(item, nullptr);
    m->WriteAllToFile(item->WorkName());
    EXPECT_TRUE(SameFiles(expected, ReadFolder(item->WorkDir())));
    m->WriteAllToFile(item->WorkName());
    EXPECT_TRUE(SameFiles(expected, ReadFolder(item->WorkDir()))) << "a second save";
}

TEST_F(TGoldenDesign, ValuesReadFromTheTables) {
    TBaseModel* m = LoadFiles(Golden);
    ASSERT_NE(m, nullptr) << ShownText();
    EXPECT_EQ(m->Frame(), frGP);
    EXPECT_EQ(m->FrameDir(), frdX) << "RX90 RZ90 for a base plate";
    EXPECT_EQ(m->SideMode, sm_LeftPlus_RightPlus);
    EXPECT_EQ(m->Profile, pfQv40D);
    EXPECT_EQ(m->Defs.VerhPassstueckhoehe40, 40);
    EXPECT_EQ(m->XPos, 10.5);
    // The literal is split because the hex escape would otherwise run on into the "e" that
    // follows, itself a hex digit.
    EXPECT_EQ(m->ExtRahmenName, "Au\xC3\x9F"
                                "enrahmen A");
    EXPECT_EQ(m->DeaType, deaNeu);
    ASSERT_EQ(m->CNCSL.Count(), 2);
    EXPECT_EQ(m->CNCSL[1], "120\t-5\t0\t12\t-Y");
    EXPECT_EQ(m->FacePropList.Count(), 1);
    EXPECT_EQ(m->Measure.MeasureItems().Count(), 1);
    auto& list = m->Adaptations();
    ASSERT_EQ(list.Count(), 2);
    // The first item has the id 2, so the checks below take the other adaptation, at index 1.
    EXPECT_EQ(list.Items(0).RefId(), 2) << "the sequence gives the order";
    auto& a = list.Items(1);
    EXPECT_EQ(a.BuildVariant1(), bvKolbrinGrid2);
    EXPECT_EQ(a.BuildVariant2(), bvL);
    EXPECT_EQ(a.BaseProfile(), pfKB40D) << "the last defined profile choice wins";
    EXPECT_EQ(a.FaceCutData.PassBoolStdList.Count(), 2);
    EXPECT_EQ(a.FaceCutData.PassBoolIndiList.Count(), 1);
    EXPECT_EQ(a.IndiSL.Count(), 1);
    EXPECT_EQ(a.Measure.MeasureItems().Count(), 1);
    EXPECT_EQ(a.FixBuild.Mode(), TFixBuild::fixCoord);
    EXPECT_FALSE(a.Spiegeln()) << "stored as Mirrored, read as false";
}

TEST_F(TGoldenDesign, AFreshModelReadsBackWithTheInitialValues) {
    auto* item = NewProject("Neu");
    ASSERT_NE(item, nullptr);
    TBaseModel fresh;
    // Saved without having been tied to a project, so the values in the file are those of the
    // constructor.
    fresh.WriteAllToFile(item->WorkName());
    TBaseModel back;
    back.Initialize(item);
    EXPECT_TRUE(Hook.Shown.empty()) << ShownText();
    EXPECT_EQ(back.System, sysStdBase);
    EXPECT_EQ(back.Frame(), frI);
    EXPECT_EQ(back.FrameDir(), frdY);
    EXPECT_EQ(back.TMSeq(), "");
    EXPECT_EQ(back.SideMode, sm_LeftPlus);
    EXPECT_EQ(back.CalcMode, BaseModelObjects::cNone);
    EXPECT_EQ(back.GPSystem, gpsQvBase);
    EXPECT_EQ(back.ConnType, vbStumpf);
    EXPECT_EQ(back.LengthMode, lgSonder);
    EXPECT_EQ(back.Len, 400);
    EXPECT_TRUE(back.OrgPosAda);
    EXPECT_TRUE(back.Black);
    EXPECT_TRUE(back.BasisBack);
    EXPECT_FALSE(back.CNCMinimizeHeight);
    EXPECT_EQ(back.Defs.VerhQuaderSprossenZ, 8);
    EXPECT_EQ(back.Defs.VerhPassstueckhoehe16, 30);
    EXPECT_EQ(back.Defs.DoppelrahmenAbstand, 2);
    EXPECT_TRUE(back.Adaptations().IsEmpty());
    EXPECT_EQ(back.RevisionId(), 13000);
    // Written once more, the file is the same.
    const std::string first = ReadTextFile(item->WorkName());
    // Writing what was read must give the same text, which shows that no initial value changes its
    // form on the way.
    back.WriteAllToFile(item->WorkName());
    EXPECT_EQ(ReadTextFile(item->WorkName()), first);
}

TEST_F(TGoldenDesign, AFailedSaveKeepsThePreviousFile) {
    TBaseModel* m = LoadFiles(Golden);
    ASSERT_NE(m, nullptr) << ShownText();
    auto& a = m->Adaptations().CreateNew();
    // The obstacle below is named after this id, so a different number would leave the save
    // unhindered.
    ASSERT_EQ(a.RefId(), 3);
    const std::string work = m->ProjectItem()->WorkDir();
    // A plain file takes the name of the folder that the new adaptation needs, which makes the
    // save fail partway.
    WriteTextFile(work + "/Ada-03", "not a folder");
    const std::string before = ReadTextFile(m->ProjectItem()->WorkName());
    try {
        m->WriteAllToFile(m->ProjectItem()->WorkName());
        // Reached only if nothing was thrown. An exception of another type is not caught here and
        // fails the test too.
        FAIL() << "the save went through";
    } catch (const TBaseModel::eMinor& e) {
        EXPECT_NE(std::string(e.what()).find("Ada-03"), std::string::npos) << e.what();
    }
    // The error alone is not enough: the main file must still hold its previous text, without any
    // part of the failed save.
    EXPECT_EQ(ReadTextFile(m->ProjectItem()->WorkName()), before);
}

// Dimension texts holding quotes, blanks and "=" once grew by a quote at every save.
TEST_F(TGoldenDesign, DimensionTextsKeepTheirBytesOverSaves) {
    auto* item = NewProject("Masse");
    ASSERT_NE(item, nullptr);
    TBaseModel model;
    auto view = std::make_unique<TAdaViewItem>();
    view->Init(0, vdirZP, 0, nullptr);
    model.Measure.ViewItems().SetItems(0, std::move(view));
    auto dim = std::make_unique<TAdaMeasureItem>();
    // The texts place quotes in the middle, around the whole, before a trailing blank and alone,
    // so that quoting on writing and unquoting on reading have to match in each position.
    dim->R1 = "Kante \"A\"";
    dim->R2 = "\"K2\"";
    dim->P1 = {1, 2, 3};
    dim->PreStr = "\"L\" = ";
    dim->SufStr = "\"";
    dim->TolStr = "";
    // The list takes over the item. The reference stays usable in the loop because the model lives
    // until the end of the test.
    const TAdaMeasureItem& written = model.Measure.MeasureItems().Add(std::move(dim));
    model.WriteAllToFile(item->WorkName());
    const std::string first = ReadTextFile(item->WorkName());
    for (int i = 0; i < 3; ++i) {
        // Each round reads with a new model what the previous round saved, so a text that grew by
        // one character per save would differ from the first file at once. The message counts from
        // 2, as the save before the loop was the first.
        TBaseModel back;
        back.Initialize(item);
        ASSERT_EQ(back.Measure.MeasureItems().Count(), 1) << i;
        EXPECT_TRUE(back.Measure.MeasureItems().Items(0).SameFields(written))
            << back.Measure.MeasureItems().Items(0).GetText();
        back.WriteAllToFile(item->WorkName());
        EXPECT_EQ(ReadTextFile(item->WorkName()), first) << "save " << i + 2;
    }
    EXPECT_TRUE(Hook.Shown.empty()) << ShownText();
}
