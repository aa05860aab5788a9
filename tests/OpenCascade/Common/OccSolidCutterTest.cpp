// The solid cutter's face items: captions, faces taken from a layer compound, the list file.
#include <gtest/gtest.h>

#include <fstream>

#include "OccWireTestSupport.h"
#include "QvTestSupport.h"
#include "SysIniFile.h"
#include "SysUiHook.h"
#include "SysWin.Files.h"
#include "occ.helper.h"
#include "occ.solidcutter.h"

namespace {
class OccSolidCutter : public OcdShapeTest {};
using TItem = TOccSolidCutter::TItem;
using TItemList = TOccSolidCutter::TItemList;

TEST(OccSolidCutterItem, CaptionShowsHeightAndId) {
    EXPECT_EQ("40mm (id=7)", TItem(7, 40).Caption());
    EXPECT_EQ("12.5mm (id=3)", TItem(3, 12.5).Caption());
    EXPECT_EQ("0.125mm (id=1)", TItem(1, 0.125).Caption());
}

TEST(OccSolidCutterItem, NewItemsAreNumberedByPosition) {
    TItemList list;
    EXPECT_EQ(1, list.CreateAndAddNew(5).Id());
    EXPECT_EQ(2, list.CreateAndAddNew(7.5).Id());
    EXPECT_EQ(7.5, list.Items(1).Height());
}

TEST(OccSolidCutterItem, SavingReplacesEveryFaceSectionAndKeepsTheRest) {
    TTempFolder dir;
    const std::string fn = dir / "layers.ini";
    {
        std::ofstream out(fn);
        out << "[Root]\nFace-Count=5\nOwner=part\n[Other]\nKey=1\n";
        for (int k = 1; k <= 5; ++k) {
            out << "[Face-00" << k << "]\nId=" << k << "\nHeight=" << k << "\n";
        }
    }
    TItemList list;
    list.CreateAndAddNew(12.5);
    list.CreateAndAddNew(40);
    ASSERT_TRUE(list.SaveToFile(fn));
    {
        TSysIniFile ini(fn, TSysIniFile::iReadOnly);
        EXPECT_EQ(2, ini.ReadInteger("Root", "Face-Count"));
        EXPECT_EQ("part", ini.ReadString("Root", "Owner"));
        EXPECT_TRUE(ini.SectionExists("Other"));
        EXPECT_EQ("12.5", ini.ReadString("Face-001", "Height"));
        EXPECT_EQ(2, ini.ReadInteger("Face-002", "Id"));
        for (const char* gone : {"Face-003", "Face-004", "Face-005"}) {
            EXPECT_FALSE(ini.SectionExists(gone)) << gone;
        }
    }
    TItemList back;
    back.CreateAndAddNew(99); // emptied by the load
    ASSERT_TRUE(back.LoadFromFile(fn));
    ASSERT_EQ(2, back.Count());
    EXPECT_EQ(1, back.Items(0).Id());
    EXPECT_EQ(12.5, back.Items(0).Height());
    EXPECT_EQ(40, back.Items(1).Height());
}

TEST(OccSolidCutterItem, LoadingTakesTheIdsAndZeroForWhatIsMissing) {
    TTempFolder dir;
    const std::string fn = dir / "layers.ini";
    {
        std::ofstream out(fn);
        out << "[Face-001]\nId=4\nHeight=3\n";
    }
    TItemList list;
    EXPECT_FALSE(list.LoadFromFile(fn)); // no "Root"
    EXPECT_EQ(0, list.Count());
    {
        std::ofstream out(fn);
        out << "[Root]\nFace-Count=2\n[Face-001]\nId=4\n[Face-002]\nHeight=3\n";
    }
    ASSERT_TRUE(list.LoadFromFile(fn));
    ASSERT_EQ(2, list.Count());
    EXPECT_EQ(4, list.Items(0).Id());
    EXPECT_EQ(0, list.Items(0).Height());
    EXPECT_EQ(0, list.Items(1).Id());
    EXPECT_EQ(3, list.Items(1).Height());
    EXPECT_FALSE(list.LoadFromFile(dir / "missing.ini"));
    {
        std::ofstream out(fn);
        out << "[Root]\nFace-Count=2000000000\n[Face-001]\nId=4\nHeight=3\n";
    }
    ASSERT_TRUE(list.LoadFromFile(fn));
    EXPECT_EQ(2, list.Count()); // no more items than the file has sections
}

TEST(OccSolidCutterItem, UnwritableFileIsNoSuccess) {
    TTempFolder dir;
    TItemList list;
    list.CreateAndAddNew(1);
    const int waitMs = FileRetryWaitMs;
    FileRetryWaitMs = 0;
    TRecordingUiHook hook;
    hook.Answers = {IDNO, IDNO, IDNO, IDNO}; // neither retry nor a backup copy
    {
        TUiHookScope scope(hook);
        // A folder stands where the file should go.
        EXPECT_FALSE(list.SaveToFile(dir.Path()));
    }
    FileRetryWaitMs = waitMs;
}

TEST_F(OccSolidCutter, ItemFacesComeFromTheLayerCompoundByNumber) {
    TOccObject layers("layers");
    layers.AssignShape(*OcdShapeKernel::Box(0, 0, 0, 10, 20, 30));
    TOccSolidCutter cutter(&layers);
    const TItem second(2, 15), again(2, 20), beyond(7, 25);
    TItem& a = cutter.AddFace(second, layers);
    TItem& b = cutter.AddFace(again, layers);
    TItem& c = cutter.AddFace(beyond, layers);
    EXPECT_EQ(3, cutter.IdList().Count());
    EXPECT_EQ(20, b.Height());
    ASSERT_FALSE(IsNullShape(a.Face().Shape()));
    EXPECT_EQ(TopAbs_FACE, a.Face().Shape()->ShapeType());
    EXPECT_TRUE(a.Face().Shape()->IsSame(*OcdShapeKernel::Sub(*layers.Shape(), TopAbs_FACE, 2)));
    EXPECT_TRUE(b.Face().Shape()->IsSame(*a.Face().Shape()));
    EXPECT_TRUE(IsNullShape(c.Face().Shape()));
    EXPECT_TRUE(IsNullShape(cutter.Res().Shape()));
}
} // namespace
