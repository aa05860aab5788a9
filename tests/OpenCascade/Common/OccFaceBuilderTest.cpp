// The face builders on real kernel shapes: tool bodies cut from a 100 mm box, and blanks shaped
// by face-cut shells and solids.
#include <gtest/gtest.h>

#include <filesystem>
#include <numbers>

#include "OcdShapeKernel.h"
#include "OccToolsTestSupport.h"
#include "OcdWrapperTestSupport.h"
#include "SysWinDirs.h"
#include "occ.facebuilder.h"
#include "occ.helper.h"
#include "SysMathConst.h"

namespace {
using TKind = TOccFaceBuilder2::TCommonKind;

double SolidVolume(const TOccObject& Obj) {
    return OcdShapeKernel::Volume(*Obj.Shape());
}

// A part object holding a box solid, or its shell, moved to Corner.
std::unique_ptr<TOccObject> BoxAt(const std::string& Name, const TVector3D& Corner,
                                  const TVector3D& Size, bool Shell = false) {
    auto obj = std::make_unique<TOccObject>(Name);
    if (Shell) {
        obj->AssignShape(*OcdShapeKernel::BoxShell(Size[0], Size[1], Size[2]));
        TMatrix tm = IdentityMatrix;
        tm[12] = Corner[0];
        tm[13] = Corner[1];
        tm[14] = Corner[2];
        obj->Move(tm);
    } else {
        obj->AssignShape(
            *OcdShapeKernel::Box(Corner[0], Corner[1], Corner[2], Size[0], Size[1], Size[2]));
    }
    return obj;
}

class OccFaceBuilder : public OcdShapeTest {
protected:
    void SetUp() override {
        OcdShapeTest::SetUp();
        if (IsSkipped()) {
            return;
        }
        Blank = BoxAt("blank", {0, 0, 0}, {100, 100, 100});
    }
    // A second builder on the blank with the face cut, run.
    std::unique_ptr<TOccFaceBuilder2> Shape(const TOccObject& FaceCut) {
        auto fb = std::make_unique<TOccFaceBuilder2>();
        fb->Initialize(FaceCut, *Blank);
        fb->Execute();
        return fb;
    }
    std::unique_ptr<TOccObject> Blank;
};

TEST_F(OccFaceBuilder, ToolBodiesCutTheFaceOutOfTheWorkpiece) {
    const double r = 20;
    struct TCase {
        const char* Why;
        TVector3D Dir;
        double Volume;
    };
    for (const TCase& c :
         {TCase{"a sphere on the top face: half of it", {0, 0, 0}, 2 * Pi * r * r * r / 3},
          TCase{"a cylinder centred on the top face", {0, 0, 1}, Pi * r * r * r},
          TCase{
              "a direction of length 2 starts a diameter behind", {0, 0, 2}, Pi * r * r * 2 * r}}) {
        SCOPED_TRACE(c.Why);
        TOccFaceBuilder1 fb({50, 50, 100}, c.Dir, 2 * r);
        fb.Initialize({Blank.get()});
        fb.Execute();
        EXPECT_NEAR(c.Volume, SolidVolume(fb.Res()), c.Volume * 1e-6);
        EXPECT_EQ("fbRes", fb.Res().GetName());
        EXPECT_EQ("fbWorkPiece", fb.WorkPiece().GetName());
    }
    EXPECT_NEAR(1e6, SolidVolume(*Blank), 1e-6);
}

TEST_F(OccFaceBuilder, ToolBodyAndShapeListAreChecked) {
    for (double d : {0.0, -1.0, 1e-7}) {
        TOccFaceBuilder1 fb({0, 0, 0}, {0, 0, 1}, d);
        fb.Initialize({Blank.get()});
        EXPECT_TRUE(RaisesMessage<TOccFaceBuilder1::eMinor>([&] { fb.Execute(); },
                                                            "MakeWorkPiece: Diameter=0"))
            << d;
    }
    TOccFaceBuilder1 none({0, 0, 0}, {0, 0, 0}, 10);
    EXPECT_TRUE(
        RaisesMessage<TOccFaceBuilder1::eMinor>([&] { none.Execute(); }, "Execute: no shape"));
    TOccFaceBuilder1 two({0, 0, 0}, {0, 0, 0}, 10);
    two.Initialize({Blank.get(), Blank.get()});
    EXPECT_TRUE(RaisesMessage<TOccFaceBuilder1::eMinor>(
        [&] { two.Execute(); }, "Execute: multishape (n=2) not yet supported"));
}

TEST_F(OccFaceBuilder, FaceCutIsClippedToTheBlanksGrownBox) {
    // A face cut far larger than the blank keeps the blank's box grown by 10 mm on every side.
    auto big = BoxAt("big", {-500, -500, -500}, {1000, 1000, 1000});
    auto fb = Shape(*big);
    EXPECT_EQ(TOccFaceBuilder2::ckSolid, fb->FaceCutKind());
    EXPECT_NEAR(120.0 * 120 * 120, SolidVolume(fb->Common()), 1e-3);
    // The cut leaves no solid: nothing is shaped, and the kind says so.
    EXPECT_EQ(TOccFaceBuilder2::ckNone, fb->CommonKind());
    EXPECT_TRUE(IsNullShape(fb->Res().Shape()));
}

TEST_F(OccFaceBuilder, ShellIsSweptAlongTheBlanksZAndCutAway) {
    // Only the shell's bottom at z = 80 lies within the grown box.
    auto shell = BoxAt("shell", {-20, -20, 80}, {140, 140, 200}, true);
    auto fb = Shape(*shell);
    EXPECT_EQ(TOccFaceBuilder2::ckShell, fb->FaceCutKind());
    ASSERT_EQ(TOccFaceBuilder2::ckShell, fb->CommonKind());
    EXPECT_NEAR(100.0 * 100 * 80, SolidVolume(fb->Res()), 1e-3);
    // A shell beyond the grown box clips to nothing.
    auto far = BoxAt("far", {500, 500, 500}, {10, 10, 10}, true);
    auto outside = Shape(*far);
    EXPECT_EQ(TOccFaceBuilder2::ckShell, outside->FaceCutKind());
    EXPECT_EQ(TOccFaceBuilder2::ckNone, outside->CommonKind());
    EXPECT_TRUE(IsNullShape(outside->Res().Shape()));
}

TEST_F(OccFaceBuilder, SolidCutKeepsOnePieceAndWritesItWhenSplit) {
    const std::string file = AppTempDir() + "/TOccFaceBuilder2_c2_SolidCut_nearest.stp";
    std::filesystem::remove(file);
    auto half = BoxAt("half", {50, -50, -50}, {200, 200, 200});
    auto one = Shape(*half);
    ASSERT_EQ(TOccFaceBuilder2::ckSolid, one->CommonKind());
    EXPECT_NEAR(500000, SolidVolume(one->Res()), 1e-3);
    EXPECT_FALSE(std::filesystem::exists(file));

    // A slab splits a blank that the view axis (Z through the origin) meets in its left part.
    Blank = BoxAt("blank", {-20, -50, -50}, {100, 100, 100});
    auto slab = BoxAt("slab", {20, -100, -100}, {20, 300, 300});
    auto split = Shape(*slab);
    ASSERT_EQ(TOccFaceBuilder2::ckSolid, split->CommonKind());
    EXPECT_NEAR(400000, SolidVolume(split->Res()), 1e-3);
    EXPECT_TRUE(std::filesystem::exists(file));
}

TEST_F(OccFaceBuilder, OneInitialisationPerBuilder) {
    TOccFaceBuilder2 fb;
    EXPECT_EQ("fbFaceCut", fb.FaceCut().GetName());
    EXPECT_EQ("fbCommon", fb.Common().GetName());
    auto cut = BoxAt("cut", {50, 0, 0}, {100, 100, 100});
    fb.Initialize(*cut, *Blank);
    EXPECT_TRUE(RaisesKind<EAssertionFailed>([&] { fb.Initialize(*cut, *Blank); }));
    EXPECT_EQ("TOccFaceBuilder2", fb.GetClassName());
}
} // namespace
