// The solid cutter's face items: captions, faces taken from a layer compound, the list file.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "OccWireTestSupport.h"
#include "QvTestSupport.h"
#include "SysIniFile.h"
#include "SysKernel.h"
#include "SysUiHook.h"
#include "SysWin.Files.h"
#include "occ.helper.h"
#include "occ.solidcutter.h"
#include "occ.tools.topobuilder.h"
#include "occ.utils.maker.h"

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

namespace {
// A block of 10 × 10 × 20 about the Z axis, cut at horizontal faces.
class OccSolidCutterExecute : public OcdShapeTest {
protected:
    void SetUp() override {
        OcdShapeTest::SetUp();
        Block.AssignShape(*OcdShapeKernel::Box(-5, -5, 0, 10, 10, 20));
    }
    // The faces of the layer compound, numbered from 1: rectangles at height Z.
    void AddLayer(double Z, double XMin, double XMax) {
        std::unique_ptr<TOccObject> rect;
        ASSERT_TRUE(TOccMaker::MakeRect({0, 0, Z}, {0, 0, 1}, XMin, XMax, -6, 6, rect));
        Layers.AddShape(*rect->Shape());
    }
    // Executes a cutter with the given items; their faces come from the layer compound.
    bool Cut(std::initializer_list<TItem> Items) {
        TOccObject layers("layers");
        layers.AssignShape(Layers.Shape());
        Cutter = std::make_unique<TOccSolidCutter>(&Block);
        Cutter->SetDims(10, 10, 20);
        for (const TItem& item : Items) {
            Cutter->AddFace(item, layers);
        }
        return Cutter->Execute();
    }
    // The diagnostic file, removed first so that what a test finds is its own.
    static std::string Diag(const std::string& Name) {
        const std::string fn = AppTempFileFmt("TOccSolidCutter%s", {Name});
        std::remove(fn.c_str());
        return fn;
    }
    int ResSolids() const { return Occurrences(*Cutter->Res().Shape(), TopAbs_SOLID); }
    double ResVolume() const { return OcdShapeKernel::Volume(*Cutter->Res().Shape()); }

    TOccObject Block{"block"};
    TOccCompoundBuilder Layers;
    std::unique_ptr<TOccSolidCutter> Cutter;
};

TEST_F(OccSolidCutterExecute, CutLeavingOneSolidEndsWithoutFusing) {
    AddLayer(10, -6, 6);
    const std::string cut = Diag("-c2-cut.stp"), fuse = Diag("-e1-compound.stp"),
                      prism = Diag("-b-solid-001.stp");
    ASSERT_TRUE(Cut({TItem(1, 10)}));
    EXPECT_EQ(1, ResSolids());
    EXPECT_NEAR(1000, ResVolume(), 1e-6);
    EXPECT_TRUE(FileExists(cut));
    EXPECT_TRUE(FileExists(prism));
    EXPECT_FALSE(FileExists(fuse));
}

TEST_F(OccSolidCutterExecute, TwoPiecesKeepTheOneOnTheAxisFusedWithTheLowerItems) {
    // A slot through the whole height at x = -3 .. -2 splits the block; the piece about the
    // axis gets the slot's prism back (as wide as its face, 12), the item at full height adds
    // nothing.
    AddLayer(0, -3, -2);
    AddLayer(20, -6, 6);
    const std::string nearest = Diag("_c3_nearest.stp"), fused = Diag("-d-fuse-001-20.stp"),
                      skipped = Diag("-d-fuse-002-00.stp");
    ASSERT_TRUE(Cut({TItem(1, 0), TItem(2, 20)}));
    EXPECT_EQ(1, ResSolids());
    EXPECT_NEAR(7 * 10 * 20 + 1 * 12 * 20, ResVolume(), 1e-6);
    EXPECT_TRUE(HasVertex(*Cutter->Res().Shape(), -3, -6, 0));
    EXPECT_TRUE(HasVertex(*Cutter->Res().Shape(), 5, 5, 20));
    EXPECT_FALSE(HasVertex(*Cutter->Res().Shape(), -5, -5, 0)) << "the other piece is gone";
    EXPECT_TRUE(FileExists(nearest));
    EXPECT_TRUE(FileExists(fused));
    EXPECT_FALSE(FileExists(skipped));
}

TEST_F(OccSolidCutterExecute, PiecesBesideTheAxisKeepTheWholeCut) {
    // The slot takes the axis itself away: no piece to choose, the cut stands.
    AddLayer(0, -0.5, 0.5);
    const std::string nearest = Diag("_c3_nearest.stp");
    ASSERT_TRUE(Cut({TItem(1, 0)}));
    EXPECT_EQ(2, ResSolids());
    EXPECT_NEAR(2 * 4.5 * 10 * 20, ResVolume(), 1e-6);
    EXPECT_FALSE(FileExists(nearest));
}

TEST_F(OccSolidCutterExecute, NothingLeftOrNoFaceGivesNoResult) {
    AddLayer(0, -6, 6);
    EXPECT_FALSE(Cut({TItem(1, 0)})) << "the whole block cut away";
    EXPECT_TRUE(IsNullShape(Cutter->Res().Shape()));
    // An item beyond the layer compound has no face and cuts nothing.
    ASSERT_TRUE(Cut({TItem(7, 5)}));
    EXPECT_NEAR(2000, ResVolume(), 1e-6);
}
} // namespace
