// The joints: chain members and their stack data by creation parameters, the arm's dimension
// sets, the head's screw by raster, sub-article numbers, and the head's adjustment hooks with
// the settled swivel sign.
#include <gtest/gtest.h>

#include <cmath>

#include "KitTestSupport.h"
#include "QvIndiconsUtils.h"
#include "QvKinematik.h"
#include "SysGeom3D.h"
#include "TestAppFolders.h"

namespace {
class QvKinematik : public testing::Test {
protected:
    TTestAppFolders Folders{"Qv-Tessaro-Kit"};
};

// Searches the direct children and gives the first match or null. StacksOn accepts that null and
// reports it, so the two can be nested without a check between them.
TQvElement* Named(const TQvContainer& C, const std::string& Name) {
    for (int i = 0; i < C.Count(); ++i) {
        if (C.GetElement(i)->Name() == Name) {
            return C.GetElement(i);
        }
    }
    return nullptr;
}

// Stops at the first axis that is off by more than 1e-9, but prints both vectors in full. A null
// element is a failure with its own text, so a missing chain member doesn't crash the test.
testing::AssertionResult StacksOn(const TQvElement* E, const TVector3D& Plus) {
    if (!E) {
        return testing::AssertionFailure() << "no such member";
    }
    for (int k = 0; k < 3; ++k) {
        if (std::fabs(E->StackPlus()[k] - Plus[k]) > 1e-9) {
            return testing::AssertionFailure()
                   << E->Name() << " stacks at (" << E->StackPlus()[0] << ", " << E->StackPlus()[1]
                   << ", " << E->StackPlus()[2] << "), expected (" << Plus[0] << ", " << Plus[1]
                   << ", " << Plus[2] << ")";
        }
    }
    return testing::AssertionSuccess();
}

// The caller owns the part. Bad parameters come out as an exception, not as a null pointer.
template <class T> std::unique_ptr<T> Make(const std::string& Params) {
    return TQvElement::CreateByParamOf<T>(Params);
}
} // namespace

TEST_F(QvKinematik, Gelenk1DByParameters) {
    auto g = Make<TQvGelenk1D>("N12345 Profil=apQv25D X2");
    auto* lower = dynamic_cast<TQvContainer*>(Named(*g, "Gabel unten"));
    ASSERT_TRUE(lower);
    auto* body = dynamic_cast<TQvContainer*>(lower->GetElement(0));
    ASSERT_TRUE(body);
    EXPECT_NEAR(body->Length(alY), 50, 1e-6) << "two rasters of 25";
    // In rasters of 25 these are half a raster in X and one and a half in Z.
    EXPECT_TRUE(StacksOn(lower, {12.5, 0, 37.5}));
    // The optional members are left out of the chain when their flags are missing; they are not
    // added with a zero offset.
    EXPECT_EQ(Named(*g, "RotEigen"), nullptr);
    EXPECT_EQ(Named(*g, "Shift"), nullptr);

    auto v3 = Make<TQvGelenk1D>("N12345 Profil=apQv25D X2 V3");
    ASSERT_TRUE(Named(*v3, "RotEigen"));
    // The two shifts cancel each other, so the 180 degree turn goes about an axis half a raster
    // away from the origin in X and in Y.
    EXPECT_EQ(Named(*v3, "RotEigen")->StackOffsSeq(), "X-12.5 Y-12.5 RZ180 X12.5 Y12.5");
    ASSERT_TRUE(Named(*v3, "RotY"));

    // XM shifts by one raster towards minus X, XP towards plus X, and YP towards plus Y. Given
    // together, XM and XP cancel to zero, but the member "Shift" must still exist, since StacksOn
    // fails on null.
    const struct {
        const char* Flags;
        TVector3D Shift;
    } shifts[] = {{"XM XP", {0, 0, 0}}, {"XM", {-25, 0, 0}}, {"YP", {0, 25, 0}}};
    for (const auto& s : shifts) {
        auto e = Make<TQvGelenk1D>(std::string("N1 Profil=apQv25D X1 ") + s.Flags);
        EXPECT_TRUE(StacksOn(Named(*e, "Shift"), s.Shift)) << s.Flags;
    }
    auto rz = Make<TQvGelenk1D>("N1 Profil=apQv25D X1 RZ");
    EXPECT_TRUE(Named(*rz, "RZ1") && Named(*rz, "RZ2"));
}

TEST_F(QvKinematik, GelenkarmDimensionSets) {
    // For 89407 the upper arm stacks at 95 - 35 / 2 = 77.5 and the lower one at 150 - 35 / 2 =
    // 132.5: each length less half of D1.
    const struct {
        const char* N;
        double L1, L2, D1;
    } cases[] = {{"89407", 150, 95, 35}, {"89406", 95, 70, 25}, {"12345", 80, 35, 16}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.N);
        auto a = Make<TQvGelenkarm>(std::string("N") + c.N);
        // The chain: ball end, three turns, upper arm, the middle turn, lower arm, ...
        ASSERT_EQ(a->Count(), 11);
        EXPECT_TRUE(StacksOn(a->GetElement(4), {0, 0, c.L2 - c.D1 / 2}));
        // The widths come from the program's own table, so this test pins L1, L2 and D1 by number,
        // and of B1 and B2 just the rule that the Y offset is half their sum, towards minus.
        const TQvGelenkarmDims d = GelenkarmDimsOf(c.N);
        EXPECT_TRUE(StacksOn(a->GetElement(6), {0, -d.B1 / 2 - d.B2 / 2, c.L1 - c.D1 / 2}));
    }
}

TEST_F(QvKinematik, HeadScrewBySizeAndSubArticles) {
    // The screw's offset doesn't grow with the raster: 40 gives 75, while 25 and the larger 50
    // both give 51.
    const struct {
        const char* Profil;
        double StackZ;
    } cases[] = {{"apQv40D", 75}, {"apQv25D", 51}, {"apQv50D", 51}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Profil);
        auto h = Make<TQvDrehSchwenkkopf>(std::string("N4711 Profil=") + c.Profil);
        EXPECT_TRUE(StacksOn(Named(*h, "SCHR"), {0, 0, c.StackZ}));
        // Parts of the head append "__P" and a number to the article number, and RootArtNr gives
        // back the number without it. The ball joint below appends the number without the P.
        EXPECT_EQ(Named(*h, "SCHR")->BaseArtNr(), "4711__P7");
        EXPECT_EQ(Named(*h, "GO")->BaseArtNr(), "4711__P3");
        EXPECT_EQ(Named(*h, "GU")->BaseArtNr(), "4711__P2");
        EXPECT_EQ(Named(*h, "Basis")->BaseArtNr(), "4711__P1");
        EXPECT_EQ(Named(*h, "Basis")->RootArtNr(), "4711");
    }
    auto k = Make<TQvKugelGelenk>("N5555");
    EXPECT_EQ(k->Name(), "Kugelgelenk");
    EXPECT_EQ(Named(*k, "KGO")->BaseArtNr(), "5555__1");
    EXPECT_EQ(Named(*k, "KGU")->BaseArtNr(), "5555__2");
    EXPECT_EQ(Named(*k, "KGU")->SubArtNrState(), subLast);
}

TEST_F(QvKinematik, HeadRaisesANegativeStrokeAfterAPostAdjustment) {
    // Strokes of a head on a 25 raster; the destination's raster is the one raised by.
    const struct {
        double Start;
        TQvProfile Dest;
        double End;
        int Shifts;
    } cases[] = {{-37.5, apQv25D, 12.5, 2},
                 {-62.5, apQv25D, -12.5, 2},
                 {-5, apQv40D, 35, 1},
                 {7.5, apQv25D, 7.5, 0}};
    // A negative stroke is raised by whole rasters, twice at most: -37.5 goes by -12.5 to 12.5,
    // while -62.5 ends at -12.5, still negative. With a 40 destination -5 becomes 35 although the
    // head's own raster is 25.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Start);
        auto h = Make<TQvDrehSchwenkkopf>("N1 Profil=apQv25D");
        h->Hub()->SetValue(c.Start);
        // The hook takes its raster from this global and reports its raises in the counter next to
        // it. Both are set anew for each case, and the profile goes back to apNone so that nothing
        // later sees a destination.
        PostAdjustProfile = c.Dest;
        PostAdjustRasterShifts = 0;
        h->AfterPostAdjustment();
        PostAdjustProfile = apNone;
        EXPECT_NEAR(h->Hub()->Value(), c.End, 1e-9);
        EXPECT_EQ(PostAdjustRasterShifts, c.Shifts);
    }
    // Outside a post-adjustment with a destination the hook has no raster to raise by.
    auto h = Make<TQvDrehSchwenkkopf>("N1 Profil=apQv25D");
    // The loop has left PostAdjustProfile at apNone. The stroke must be negative here, because one
    // like 7.5 needs no raising and so no raster.
    h->Hub()->SetValue(-10);
    EXPECT_ANY_THROW(h->AfterPostAdjustment());
}

TEST_F(QvKinematik, LockedStrokeStaysWhereVHPutIt) {
    // VH sets the stroke and locks it. -7 is negative and a destination is set, so a free stroke
    // would be raised here; the lock alone keeps it, and the shift counter stays 0.
    auto h = Make<TQvDrehSchwenkkopf>("N1 Profil=apQv25D VH-7");
    EXPECT_NEAR(h->Hub()->Value(), -7, 1e-9);
    EXPECT_TRUE(h->Hub()->Tagged(tgLocked));
    PostAdjustProfile = apQv25D;
    PostAdjustRasterShifts = 0;
    h->AfterPostAdjustment();
    PostAdjustProfile = apNone;
    EXPECT_NEAR(h->Hub()->Value(), -7, 1e-9);
    EXPECT_EQ(PostAdjustRasterShifts, 0);
    // Before a pre-adjustment (the head stands on a stack reference there) a free stroke goes to
    // half a raster, a locked one stays.
    for (const char* params : {"N1 Profil=apQv40D VH-7", "N1 Profil=apQv40D"}) {
        SCOPED_TRACE(params);
        TTestConsole c;
        // After release() this test no longer frees the head; it goes on using the pointer while
        // the tree holds it.
        auto* head = Make<TQvDrehSchwenkkopf>(params).release();
        c.Tree->AddRef(head, -1);
        c.Finish();
        // Moves the free stroke away from its start value, so that the 20 below, half of raster
        // 40, must come from the adjustment.
        if (!head->Hub()->Tagged(tgLocked)) {
            head->Hub()->SetValue(3);
        }
        c.Tree->BeforePreAdjustment();
        EXPECT_NEAR(head->Hub()->Value(), head->Hub()->Tagged(tgLocked) ? -7 : 20, 1e-9);
    }
}

TEST_F(QvKinematik, HeadTurnsItsBaseBackOntoAnAxis) {
    // The swivel comes from the turn-swivel angles as -theta and is negated once more: with this
    // sign a stack reference tilted 30 degrees about Y brings "Basis" back onto a global axis.
    const char* tilts[] = {"RY30", "RX-20", "RY30 RZ40", "RX12 RY-25"};
    for (const char* tilt : tilts) {
        SCOPED_TRACE(tilt);
        TTestConsole c;
        c.Offset(tilt);
        auto* h = Make<TQvDrehSchwenkkopf>("N1 Profil=apQv25D").release();
        c.Tree->AddRef(h, -1);
        c.Finish();
        TQvElement* basis = Named(*h, "Basis");
        const TVector3D before = TransformDirection3D(TVector3D{0, 0, 1}, basis->TM());
        // Makes sure the tilt has an effect: if the base already stood within a degree of an axis,
        // the check at the end would pass without any adjustment.
        ASSERT_GT(AngleDeg3D(before, TQvAlignHelper::UnitVector(QvAlignOfVector(before))), 1);
        c.Tree->BeforePreAdjustment();
        // The adjustment changes the joint values; the placement read below follows from them
        // after the rebuild.
        c.Tree->StackRebuild();
        const TVector3D after = TransformDirection3D(TVector3D{0, 0, 1}, basis->TM());
        // The nearest axis is looked up again from the new direction, so the base may settle on
        // any global axis, not necessarily the one nearest before.
        EXPECT_LT(AngleDeg3D(after, TQvAlignHelper::UnitVector(QvAlignOfVector(after))), 1e-4);
    }
}

TEST_F(QvKinematik, SmallJointsAndRegistry) {
    auto a = Make<TQvKugelAdapter>("N4242");
    EXPECT_EQ(a->Name(), "Adapter");
    EXPECT_EQ(a->Count(), 3);
    EXPECT_TRUE(StacksOn(a.get(), {0, 0, 13}));
    auto z = Make<TQvZAKG>("N1");
    EXPECT_TRUE(StacksOn(z->GetElement(0), {0, 0, 50}));
    EXPECT_TRUE(StacksOn(z->GetElement(2), {0, 0, 17.5}));
    auto p = Make<TQvSchwenkplatte>("N777 Profil=apQv40D");
    // With no name among the parameters the plate takes its article number as its name.
    EXPECT_EQ(p->Name(), "777");
    EXPECT_TRUE(StacksOn(p->GetElement(0), {0, 0, 40}));
    auto* drehung = dynamic_cast<TQvVariator*>(p->GetElement(1));
    ASSERT_TRUE(drehung);
    EXPECT_EQ(drehung->MaxValue(), 90);
    for (const char* cls : {"TQvGelenk1D", "TQvKugelAdapter", "TQvKugelGelenk", "TQvGelenkarm",
                            "TQvZAKG", "TQvSchwenkplatte", "TQvDrehSchwenkkopf"}) {
        EXPECT_TRUE(TQvElement::CreateByClassName(cls, "N1 Profil=apQv25D X1")) << cls;
    }
    EXPECT_THROW(Make<TQvDrehSchwenkkopf>("N1 Profil=apGibtsNicht"), TQvElement::eMinor);
    // Without a raster the bodies would collapse to nothing.
    for (const TRttiClass* cls :
         {TQvSchwenkplatte::StaticClass(), TQvDrehSchwenkkopf::StaticClass()}) {
        // These two classes refuse a profile without a raster, whereas the joint below falls back
        // to apQv25D.
        EXPECT_THROW(TQvElement::CreateByParam(cls, "N1 Profil=apNone X1"), TQvElement::eMinor)
            << cls->Name();
    }
    // The catalogue's joint articles have no raster of their own.
    auto joint = Make<TQvGelenk1D>("N1 Profil=apNone X1");
    EXPECT_EQ(apQv25D, joint->Profil());
    EXPECT_EQ(25, joint->RasterMass());
}

TEST_F(QvKinematik, CloneOfTheHeadAdjustsItsOwnStroke) {
    auto h = Make<TQvDrehSchwenkkopf>("N1 Profil=apQv25D");
    auto c = TQvElement::Clone(*h);
    auto* hc = dynamic_cast<TQvDrehSchwenkkopf*>(c.get());
    // The clone has to find its joints again among its own children. If Hub still pointed into the
    // original, adjusting the copy would move the original's stroke.
    ASSERT_TRUE(hc && hc->Hub() && hc->DrehRot() && hc->SchwenkRot() && hc->EigenRot());
    EXPECT_NE(hc->Hub(), h->Hub());
    EXPECT_EQ(hc->Hub()->Parent(), hc);
    hc->Hub()->SetValue(-10);
    PostAdjustProfile = apQv25D;
    PostAdjustRasterShifts = 0;
    hc->AfterPostAdjustment();
    PostAdjustProfile = apNone;
    // -10 is raised once by 25 to 15. The original stays at 12.5, the half raster it was created
    // with.
    EXPECT_EQ(hc->Hub()->Value(), 15);
    EXPECT_EQ(h->Hub()->Value(), 12.5);
}
