// The ball adapters: the pyramid's parts and ball centres, the single adapters, and the double
// adapter's assignment of two sheet parts, its fit to them, the fits that cannot be made, its
// stacking offset and its clone.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "CatalogueTestSupport.h"
#include "QvBlech.h"
#include "QvKugelAdapter.h"
#include "QvPolyeder.h"
#include "SysGeom3D.h"

namespace {
const double Sqrt2 = std::sqrt(2.0);

std::string Kids(const TQvContainer& C) {
    std::string res;
    for (int i = 0; i < C.Count(); ++i) {
        res += (i ? ", " : "") + C[i]->Name();
    }
    return res;
}

TVector3D Translation(const TMatrix& M) {
    return {M[12], M[13], M[14]};
}

testing::AssertionResult IsIdentity(const TMatrix& M) {
    for (int i = 0; i < 16; ++i) {
        if (!(std::abs(M[i] - IdentityMatrix[i]) <= 1e-9)) {
            return testing::AssertionFailure() << "element " << i << " is " << M[i];
        }
    }
    return testing::AssertionSuccess();
}

// A double adapter D 20, A 30 beside two sheet parts in one container.
class QvKugelAdapter : public TCatalogueTest {
protected:
    TQvContainer Root{"root", apNone};
    TQvBlech* S1 = nullptr;
    TQvBlech* S2 = nullptr;
    TQvDoppelKugelAda* A = nullptr;

    void SetUp() override {
        TCatalogueTest::SetUp();
        A = Root.Add(TQvElement::CreateByParamOf<TQvDoppelKugelAda>("N5 D20 A=30 Profil=apQv25D"));
    }
    // Sheet parts of thickness 2 whose stand points are P1 and P2, at indexes 1 and 2.
    void Sheets(const TVector3D& P1, const TVector3D& N1, const TVector3D& P2,
                const TVector3D& N2) {
        auto make = [](const TVector3D& P, const TVector3D& N) {
            auto s = TQvElement::CreateByParamOf<TQvBlech>("NX" + FloatToStrDec3(N[0]) + " NY" +
                                                           FloatToStrDec3(N[1]) + " NZ" +
                                                           FloatToStrDec3(N[2]) + " DD2 DF30 DK20");
            s->Move(P);
            return s;
        };
        S1 = Root.Add(make(P1, N1));
        S2 = Root.Add(make(P2, N2));
    }
    // The signed distance of ball centre K from the sheet's outer face.
    static double Distance(TQvBlech& S, const TVector3D& K) {
        return DotProduct3D(SubtractVector3D(K, S.Oben()), Normalized3D(S.Normale()));
    }
};
} // namespace

TEST_F(QvKugelAdapter, PyramidPartsAndBallCentres) {
    EXPECT_NEAR(A->FA, 21.213, 1e-3);
    EXPECT_EQ(A->Profil(), apQv25D);
    TQvKugelPyramide* kp = A->KP();
    ASSERT_TRUE(kp);
    EXPECT_EQ(Kids(*kp), "P, Z2, Z4, K2, Z1, Z3, K1");
    EXPECT_EQ(dynamic_cast<TQvPolyeder&>(*(*kp)[0]).HNFCount(), 10);
    const double fa = 30 / Sqrt2;
    // The first ball is the pyramid's "K2", 17.68 out along both axes from its face point.
    const TVector3D k1{50 - fa + 17.68, 25, 16.37 + fa + 17.68}, k2{67.68, 25, 34.05};
    EXPECT_TRUE(NearVec(A->Kugel1M(), k1, 1e-6));
    EXPECT_TRUE(NearVec(A->Kugel2M(), k2, 1e-6));
    EXPECT_EQ(A->FK1, 3);
    EXPECT_EQ(A->FK2, 6);
    EXPECT_EQ(A->AnlageKugelUnten(),
              (std::vector<double>{A->Kugel1M()[0], 25, A->Kugel1M()[2], 10}));
    EXPECT_EQ(A->AnlageKugelOben(),
              (std::vector<double>{A->Kugel2M()[0], 25, A->Kugel2M()[2], 10}));
    // Rod and collar stand at 45 degrees on the face point; the collar reaches 5 below it.
    const TVector3D q1{50 - fa, 25, 16.37 + fa};
    TQvElement& rod = *(*kp)[1];
    EXPECT_TRUE(NearVec(TransformPoint3D(ZeroVector3D, rod.TM()), q1, 1e-6));
    EXPECT_TRUE(
        NearVec(TransformDirection3D({0, 0, 1}, rod.TM()), {1 / Sqrt2, 0, 1 / Sqrt2}, 1e-9));
    TQvElement& collar = *(*kp)[2];
    EXPECT_TRUE(NearVec(TransformPoint3D({0, 0, 5}, collar.TM()), q1, 1e-6));
    EXPECT_TRUE(NearVec(A->StackPlus(), {67.68, 25, 44.05}));
    const std::string info = A->PartListInfo();
    EXPECT_EQ(info.substr(info.size() - 5), " A=30") << info;
    EXPECT_EQ(A->StatusInfo(), info);
    EXPECT_EQ(WrittenKey(*A, "Typ"), "DKA");
}

TEST_F(QvKugelAdapter, SingleAdapters) {
    auto s = TQvElement::CreateByParamOf<TQvEinfachKugelAda>("N6 Profil=apQv25D");
    EXPECT_EQ(Kids(*s), "P, P1");
    EXPECT_EQ(s->Profil(), apNone);
    auto& p1 = dynamic_cast<TQvPolyeder&>(*(*s)[1]);
    EXPECT_EQ(p1.HNFCount(), 10) << "six sides and four corner chamfers";
    EXPECT_TRUE(NearVec(s->StackPlus(), {25, 25, 25}));
    EXPECT_EQ(WrittenKey(*s, "Typ"), "DIV");
    s->SetStackOffsSeq("RZ90");
    EXPECT_EQ(s->PartListInfo().substr(s->PartListInfo().size() - 5), " RZ90");

    // P 20: the ball 14.142 along the face, the next part on its top.
    auto p = TQvElement::CreateByParamOf<TQvEinfachKugelAdaPyra>("N7 D20 P=20 Profil=apQv25D");
    EXPECT_EQ(p->Profil(), apQv25D);
    auto& kp = dynamic_cast<TQvKugelPyramide&>(*(*p)[0]);
    EXPECT_EQ(Kids(kp), "P, Z2, Z4, K2");
    EXPECT_TRUE(NearVec(TransformPoint3D(ZeroVector3D, kp[3]->TM()), {53.538, 25, 48.192}, 1e-3));
    EXPECT_TRUE(NearVec(p->StackPlus(), {53.538, 25, 10 + 48.192}, 1e-3));
}

TEST_F(QvKugelAdapter, InitBlecheAssignsTheNearerPairing) {
    const TVector3D k1 = A->Kugel1M(), k2 = A->Kugel2M();
    // Sheet 1 beside the second ball, sheet 2 beside the first: the balls swap.
    Sheets(AddVector3D(k2, {5, 0, 0}), {1, 0, 0}, AddVector3D(k1, {0, 0, 5}), {0, 0, 1});
    const double f = A->InitBleche(1, 2);
    EXPECT_NEAR(f, std::sqrt(50.0), 1e-6);
    EXPECT_EQ(A->FB1, 2);
    EXPECT_EQ(A->FB2, 1);
    EXPECT_EQ(A->StackRef(), S2);
    // Both sheets at one point: e = f keeps the order given.
    S2->Move(SubtractVector3D(S1->Oben(), S2->Oben()));
    A->InitBleche(1, 2);
    EXPECT_EQ(A->FB1, 1);
    EXPECT_EQ(A->FB2, 2);
    EXPECT_EQ(A->StackRef(), S1);
}

TEST_F(QvKugelAdapter, BadSheetIndexesAreNoError) {
    Sheets({0, 0, 0}, {0, 0, 1}, {100, 0, 0}, {1, 0, 1});
    for (auto [b1, b2] : {std::pair{1, 7}, std::pair{-1, 2}, std::pair{0, 1}}) {
        SCOPED_TRACE(b1);
        EXPECT_EQ(A->InitBleche(b1, b2), 1.7976931348623157e308);
        EXPECT_EQ(A->FB1, -1);
        EXPECT_EQ(A->FB2, -1);
        const TVector3D k = A->Kugel1M();
        EXPECT_FALSE(A->PlateAdjust());
        EXPECT_TRUE(NearVec(A->Kugel1M(), k)) << "nothing moved";
        EXPECT_TRUE(IsIdentity(A->DynamicStackOffs()));
    }
}

TEST_F(QvKugelAdapter, PlateAdjustOnTwoInclinedSheets) {
    const TVector3D k1 = A->Kugel1M(), k2 = A->Kugel2M();
    const TVector3D n1 = Normalized3D({-1, 0.3, 1}), n2 = Normalized3D({1, -0.2, 0.4});
    Sheets(AddVector3D(k1, ScaleVector3D(n1, 15)), n1, AddVector3D(k2, {14, 3, -2}), n2);
    A->InitBleche(1, 2);
    ASSERT_EQ(A->FB1, 1);
    const TMatrix offs = A->DynamicStackOffs();
    EXPECT_TRUE(A->PlateAdjust());
    // Each centre lies thickness plus radius behind its sheet's face.
    EXPECT_NEAR(Distance(*S1, A->Kugel1M()), -12, 1e-6);
    EXPECT_NEAR(Distance(*S2, A->Kugel2M()), -12, 1e-6);
    EXPECT_TRUE(
        NearVec(SubtractVector3D(A->Kugel2M(), A->Kugel1M()), SubtractVector3D(k2, k1), 1e-5))
        << "the centres keep their offset (rounded to 1e-6 each)";
    // The stacking offset is the same correction, appended to the element model's.
    EXPECT_TRUE(NearVec(Translation(offs), SubtractVector3D(A->Kugel1M(), k1), 1e-6));
    EXPECT_TRUE(NearVec(Translation(A->DynamicStackOffs()), ZeroVector3D, 1e-6)) << "fitted";
}

TEST_F(QvKugelAdapter, UnsolvableAndDegenerateFitsMoveToTheFirstSheetOnly) {
    struct TCase {
        const char* Why;
        TVector3D P2, N2;
    } cases[] = {
        {"parallel sheets: the system has no solution", {100, 0, 0}, {0, 0, 1}},
        {"equal sheet points span no plane", {0, 0, 0}, {1, 0, 1}},
        {"the second point on the first normal spans none either", {0, 0, 50}, {1, 0, 1}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Why);
        if (S1) {
            Root.Delete(S2);
            Root.Delete(S1);
        }
        Sheets({0, 0, 0}, {0, 0, 1}, c.P2, c.N2);
        A->FB1 = 1;
        A->FB2 = 2;
        EXPECT_TRUE(IsIdentity(A->DynamicStackOffs())) << "the element model's, finite";
        EXPECT_FALSE(A->PlateAdjust());
        EXPECT_TRUE(NearVec(A->Kugel1M(), {0, 0, -12}, 1e-6)) << "at A1";
    }
}

TEST_F(QvKugelAdapter, NormalPerpendicularToThePlaneAssertsInPlateAdjustOnly) {
    Sheets({0, 0, 0}, {0, 0, 1}, {100, 0, 0}, {0, 1, 0});
    A->FB1 = 1;
    A->FB2 = 2;
    EXPECT_TRUE(IsIdentity(A->DynamicStackOffs())) << "the stack rebuild goes on";
    const TVector3D k = A->Kugel1M();
    EXPECT_THROW(A->PlateAdjust(), EAssertionFailed);
    EXPECT_TRUE(NearVec(A->Kugel1M(), k)) << "nothing moved";
}

TEST_F(QvKugelAdapter, CloneAnswersFromItsOwnPyramid) {
    Sheets({0, 0, 0}, {0, 0, 1}, {100, 0, 0}, {1, 0, 1});
    A->InitBleche(1, 2);
    const TVector3D k = A->Kugel1M();
    std::unique_ptr<TQvElement> c = TQvElement::Clone(*A);
    auto& d = dynamic_cast<TQvDoppelKugelAda&>(*c);
    EXPECT_EQ(d.FK1, -2);
    EXPECT_EQ(d.FB1, A->FB1);
    EXPECT_EQ(d.FB2, A->FB2);
    EXPECT_EQ(d.FD, 20);
    EXPECT_EQ(d.FA, A->FA);
    d.Move(100, 0, 0);
    EXPECT_TRUE(NearVec(d.Kugel1M(), AddVector3D(k, {100, 0, 0}), 1e-6));
    EXPECT_TRUE(NearVec(A->Kugel1M(), k));
}
