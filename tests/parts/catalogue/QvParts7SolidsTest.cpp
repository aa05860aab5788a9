// The parametric kernel solids over the real kernel: which builder serves which kind and how
// the results are fused (volumes against the builders' own parts), the screws, the builders'
// complaints, and the written section with its shape file; the unit's kernel column.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "CatalogueTestSupport.h"
#include "OcdShapeKernel.h"
#include "QvOccElement.h"
#include "QvPassStueck.h"
#include "QvParts7.h"
#include "QvPartsUtils.h"
#include "QvZylinder.h"
#include "SysWin.h"
#include "TestAppFolders.h"
#include "occ.utils.maker.h"

namespace {
namespace fs = std::filesystem;

// Runs the sword pin, the cross and the clamping bell over the real geometry kernel. Make builds a
// part as a container whose first child is the solid. That solid gets its shape only when Shape
// asks for the workpiece view, which is also when a builder's complaint comes out. Volume and
// HasTessBox then measure the shape, and the tests compare it with the builders' separate parts,
// called directly with the same text. The remaining tests cover the written section with its shape
// file, the unit's column and a fitting piece's weight.
class QvKernelSolids : public OcdShapeTest {
protected:
    void SetUp() override {
        OcdShapeTest::SetUp();
        // A fatal failure in SetUp keeps the test body from running, so no test goes on without a
        // working kernel.
        ASSERT_TRUE(OcdShapeKernel::Ready());
    }
    // Throws where an ASSERT would be usual, because ASSERT macros need a function returning void.
    // A null element fails the cast as well and ends in the same exception.
    static std::unique_ptr<TQvContainer> Make(const std::string& Class, const std::string& Text) {
        std::unique_ptr<TQvElement> e = CreatePart(Class, Text);
        auto* c = dynamic_cast<TQvContainer*>(e.get());
        if (!c) {
            throw std::runtime_error(Class + " gave no container");
        }
        // Ownership passes to the returned pointer only after the cast has succeeded; until then e
        // frees the element.
        e.release();
        return std::unique_ptr<TQvContainer>(c);
    }
    // The workpiece shape the element builds on request.
    static TOccObject& Shape(TQvElement& E) {
        // An element of another class ends in std::bad_cast. Setting the view mode must come
        // first, as it is the request that builds the shape handed out below.
        auto& o = dynamic_cast<TQvOccElement&>(E);
        EXPECT_TRUE(o.TrySetViewMode(TQvOccElement::vmWorkPiece)) << E.ClassName();
        return *o.OccObject();
    }
    static double Volume(const TOccObject& O) {
        // -1 cannot be the volume of a solid, so a missing shape fails the comparisons and does
        // not pass as an empty one.
        return O.Shape() ? OcdShapeKernel::Volume(*O.Shape()) : -1;
    }
    static double Volume(const POccObject& O) { return O ? Volume(*O) : -1; }
    static testing::AssertionResult HasTessBox(TOccObject& O, const TVector3D& Min,
                                               const TVector3D& Max, double Eps) {
        // The box is that of the tessellation, where curved faces are only approximated, so each
        // caller gives its own tolerance.
        const TSysPointStatRec b = O.GetTessBox();
        if (auto r = NearVec(b.MinVector(), Min, Eps); !r) {
            return testing::AssertionFailure() << "min " << r.message();
        }
        if (auto r = NearVec(b.MaxVector(), Max, Eps); !r) {
            return testing::AssertionFailure() << "max " << r.message();
        }
        return testing::AssertionSuccess();
    }
    TTestAppFolders Folders{"Qv-Tessaro-CatalogueKernel"};
};

std::string ScrewText(TQvElement* E) {
    // Gives a text for any other element and for null, so a wrong child shows up as a readable
    // difference.
    auto* s = dynamic_cast<TQvSchraube*>(E);
    return s ? "M" + FloatToStrDec3(s->ThreadDiam()) + "x" + FloatToStrDec3(s->ThreadLen())
             : "<no screw>";
}
} // namespace

TEST_F(QvKernelSolids, SwordPinIsTheRhombPinFusedWithItsFootAndCarriesTheScrew) {
    const std::string p = "N4711 DB20 DA20 L30 C12 H10 X0";
    auto m = Make("TQvSchwertstift", p);
    EXPECT_TRUE(m->Tagged(tgShouldHaveLayer));
    ASSERT_EQ(m->Count(), 2);
    auto& solid = dynamic_cast<TQvSchwertstift::TSolid&>(*(*m)[0]);
    EXPECT_EQ(solid.Name(), "Schwertstift");
    EXPECT_EQ(solid.BaseArtNr(), "4711");
    EXPECT_EQ(solid.Params(), p);
    // DB 20 takes the pin 8, whose thread is M6; the screw is turned over.
    EXPECT_EQ(ScrewText((*m)[1]), "M6x16");
    // Turned over, the screw lies wholly at or below the base plane.
    EXPECT_LT((*m)[1]->MaxVector()[2], 1e-6);
    EXPECT_TRUE(NearVec(m->StackPlus(), {0, 0, 10}));

    POccObject body, foot;
    ASSERT_TRUE(MakeRhombPin(p, body));
    ASSERT_TRUE(MakePinFoot(20, 30, zapfenStd, "4711", foot));
    TOccObject& s = Shape(solid);
    // The sum of the separate volumes equals the fused volume only if body and foot touch without
    // overlapping; a shared region would be counted twice in the sum.
    EXPECT_NEAR(Volume(s), Volume(body) + Volume(foot), 1e-3 * Volume(s));
    const TSysPointStatRec fb = foot->GetTessBox(), bb = body->GetTessBox();
    // The foot determines only the lower end. The other five sides of the box are those of the pin
    // body.
    EXPECT_TRUE(HasTessBox(s, {bb.MinVector()[0], bb.MinVector()[1], fb.MinVector()[2]},
                           bb.MaxVector(), 1e-3));
}

TEST_F(QvKernelSolids, SwordPinWithConicalPullPinHasTheLoftAndTopCylinderAndNoScrew) {
    const std::string p = "N1 DB20 DA24 L30 C12 H10 X4";
    auto m = Make("TQvSchwertstift", p);
    ASSERT_EQ(m->Count(), 1) << "no screw";
    POccObject body, foot;
    ASSERT_TRUE(MakeLoftedRhombPin(p, body));
    ASSERT_TRUE(MakePinFoot(20, 30, zapfenZiehCone, "1", foot));
    TOccObject& s = Shape(*(*m)[0]);
    // The cylinder on top has radius 6 and height 40, so its volume is pi * 6² * 40. Its end lies
    // at L + 40 = 30 + 40 = 70.
    const double top = M_PI * 36 * 40;
    EXPECT_NEAR(Volume(s), Volume(body) + Volume(foot) + top, 1e-3 * Volume(s));
    EXPECT_NEAR(s.GetTessBox().MaxVector()[2], 70, 1e-3) << "40 above L";
}

TEST_F(QvKernelSolids, CrossIsTheCrossPinFusedWithItsFoot) {
    const std::string p = "N4 DB20 L30 C6 H10 X0";
    auto m = Make("TQvKreuz", p);
    ASSERT_EQ(m->Count(), 2);
    EXPECT_EQ((*m)[0]->Name(), "Kreuz");
    EXPECT_EQ(ScrewText((*m)[1]), "M6x16");
    POccObject body, foot;
    ASSERT_TRUE(MakeCrossPin(p, body));
    ASSERT_TRUE(MakePinFoot(20, 30, zapfenStd, "4", foot));
    TOccObject& s = Shape(*(*m)[0]);
    EXPECT_NEAR(Volume(s), Volume(body) + Volume(foot), 1e-3 * Volume(s));
    // The fused cross must reach up exactly as far as the pin body and down exactly as far as the
    // foot.
    EXPECT_NEAR(s.GetTessBox().MaxVector()[2], body->GetTessBox().MaxVector()[2], 1e-3);
    EXPECT_NEAR(s.GetTessBox().MinVector()[2], foot->GetTessBox().MinVector()[2], 1e-3);
}

TEST_F(QvKernelSolids, ClampingBellWithItsScrewOnTop) {
    const std::string p = "N9 DA30 DB20 L30 T10 M8 H30";
    auto m = Make("TQvSpannGlocke", p);
    ASSERT_EQ(m->Count(), 2);
    EXPECT_EQ((*m)[0]->Name(), "Glocke");
    EXPECT_EQ(ScrewText((*m)[1]), "M8x15");
    // Element 14 of the matrix is the shift along Z, here L 30, which puts the screw on top of the
    // bell.
    EXPECT_NEAR((*m)[1]->TM()[14], 30, 1e-9) << "not turned, lifted by L";
    EXPECT_TRUE(NearVec(m->StackPlus(), {0, 0, 30}));
    POccObject bell;
    ASSERT_TRUE(MakeClampBell(p, bell));
    TOccObject& s = Shape(*(*m)[0]);
    EXPECT_NEAR(Volume(s), Volume(bell), 1e-6 * Volume(s));
    EXPECT_TRUE(HasTessBox(s, {-15, -15, 0}, {15, 15, 30}, 1e-3));
    // The standard-screw table has no length for M5.
    auto m5 = Make("TQvSpannGlocke", "N9 DA30 DB20 L30 T10 M5 H30");
    // The missing length leaves the screw in place with length 0; the part still has two children.
    ASSERT_EQ(m5->Count(), 2);
    EXPECT_EQ(ScrewText((*m5)[1]), "M5x0");
}

// The article list hands the dimensions over inside "Par=", beside its own items: the solid is
// the one the bare dimension text gives (it was the empty placeholder, DA read from `Par="DA12`).
TEST_F(QvKernelSolids, PartsFromTheArticleListTakeTheirDimensionsFromPar) {
    // Dims and Text describe the same part, once bare and once as a list line. The article number
    // stands before Par, after it, or in the first row nowhere.
    struct TCase {
        const char* Class;
        const char* Dims;
        const char* Text;
    } cases[] = {
        {"TQvSchwertstift", "DA12 DB10 L20 H25 C8 E2 G4 F2 W45",
         "Par=\"DA12 DB10 L20 H25 C8 E2 G4 F2 W45\" Profil=apNone Bez=\"17\""},
        {"TQvKreuz", "N4 DB20 L30 C6 H10 X0", "N4 Par=\"DB20 L30 C6 H10 X0\" Bez=\"18\""},
        {"TQvSpannGlocke", "N9 DA30 DB20 L30 T10 M8 H30",
         "Par=\"DA30 DB20 L30 T10 M8 H30\" N9 Profil=apNone"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Text);
        auto plain = Make(c.Class, c.Dims);
        auto listed = Make(c.Class, c.Text);
        ASSERT_EQ(listed->Count(), plain->Count());
        auto& solid = dynamic_cast<TQvOccElement&>(*(*listed)[0]);
        EXPECT_EQ(solid.BaseArtNr(), dynamic_cast<TQvOccElement&>(*(*plain)[0]).BaseArtNr());
        const double want = Volume(Shape(*(*plain)[0]));
        // A missing or empty shape would make the relative tolerance below meaningless, so the
        // reference volume must be positive first.
        ASSERT_GT(want, 0);
        EXPECT_NEAR(Volume(Shape(solid)), want, 1e-6 * want);
        EXPECT_TRUE(NearVec(listed->StackPlus(), plain->StackPlus()));
    }
}

TEST_F(QvKernelSolids, BuildersComplaintsReachTheShapeRequest) {
    // The sword pin is checked against a different diameter by pin kind: with X0 the message names
    // DB, 8 against the width 10, and with X4 it names DA.
    struct TCase {
        const char* Class;
        const char* Text;
        const char* Message;
    } cases[] = {
        {"TQvSchwertstift", "N1 DB8 DA20 L30 C10 H10 X0",
         "Durchmesser DB8 muss größer als die Breite C10 sein!"},
        {"TQvSchwertstift", "N1 DB20 DA8 L30 C10 H10 X4",
         "Durchmesser DA8 muss größer als die Breite C10 sein!"},
        {"TQvSpannGlocke", "N1 DA20 DB20 L30 T10 M8 H30",
         "Durchmesser DB20 muss kleiner als DA20 sein!"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Text);
        // Building the part must succeed even with bad dimensions, since the complaint is due only
        // when the shape is requested.
        auto m = Make(c.Class, c.Text);
        auto& solid = dynamic_cast<TQvOccElement&>(*(*m)[0]);
        try {
            solid.TrySetViewMode(TQvOccElement::vmWorkPiece);
            ADD_FAILURE() << "no complaint";
        } catch (const TQvOccElement::eMinor& e) {
            // Only a part of the message is searched for, so the exception may add text around it.
            EXPECT_NE(std::string(e.what()).find(c.Message), std::string::npos) << e.what();
        }
    }
}

TEST_F(QvKernelSolids, SolidWritesItsSizesAndTheShapeFileItHas) {
    auto m = Make("TQvSpannGlocke", "N9 DA30 DB20 L30 T10 M8 H30");
    auto& solid = dynamic_cast<TQvOccElement&>(*(*m)[0]);
    const std::string dir = Folders.Tmp / "work";
    fs::create_directories(dir);
    solid.SetFileNameMask(dir, 1, true);
    EXPECT_TRUE(fs::exists(solid.GetFN(TQvOccElement::fnWorkpiece))) << "cached as a sub-file";
    EXPECT_EQ(WrittenKey(solid, "Typ"), "Solid");
    EXPECT_EQ(WrittenKey(solid, "Durchm"), "30");
    EXPECT_EQ(WrittenKey(solid, "Hoehe"), "30");
    EXPECT_EQ(WrittenKey(solid, "FileName"), solid.GetFN(TQvOccElement::fnWorkpiece))
        << "no height cut yet: the workpiece";
    EXPECT_TRUE(NearVec(solid.StackPlus(), {0, 0, 30}));
    // A file at the solid's path is enough to change the written name, so copying the workpiece
    // there stands in for a real height cut.
    fs::copy_file(solid.GetFN(TQvOccElement::fnWorkpiece), solid.GetFN(TQvOccElement::fnSolid));
    EXPECT_EQ(WrittenKey(solid, "FileName"), solid.GetFN(TQvOccElement::fnSolid));
}

TEST_F(QvKernelSolids, UnitColumnIsAKernelBox) {
    auto u = Make("TQvUnit", "N9 H194 B30 L100 TYP1");
    // The column is 25 x 25 and 75 high, which is L 100 less the 25 of the body below it.
    EXPECT_NEAR(Volume(Shape(*(*u)[0])), 25.0 * 25 * 75, 1e-6);
}

TEST_F(QvKernelSolids, AFittingPieceWeighsItsSolid) {
    std::unique_ptr<TQvElement> e = CreatePart("TQvPassstueckStd", "Profil=apQv25S");
    auto* p = dynamic_cast<TQvCustomPassstueck*>(e.get());
    ASSERT_TRUE(p);
    p->InitStd(40, 30, 20, 5, 0);
    EXPECT_EQ(p->SolidWeight(), 0) << "no shape yet";
    EXPECT_EQ(WrittenKey(*p, "Gewicht"), "<none>") << "nothing to weigh";
    std::unique_ptr<TOccObject> box;
    ASSERT_TRUE(TOccMaker::MakeBox(ZeroVector3D, {40, 30, 20}, box));
    ASSERT_TRUE(p->Solid()->TrySetViewModeFromObject(TQvOccElement::vmSolid, *box));
    // The box holds 40 * 30 * 20 = 24000 mm³, which at 0.0027 g per mm³ is 64.8 g; the section
    // writes it rounded as 65.
    EXPECT_NEAR(p->SolidWeight(), 24000 * 0.0027, 1e-6) << "24 cm³ of the blanks' alloy";
    EXPECT_EQ(WrittenKey(*p, "Gewicht"), "65") << "whole grams";
    EXPECT_EQ(WrittenKey(*p, "Hoehe"), "20");
    // as the batch builds it: the solid where the piece stands on its console
    ASSERT_TRUE(TOccMaker::MakeBox({0, 0, 400}, {40, 30, 20}, box));
    // The box now spans Z 400 to 420. Hoehe has to stay at the difference 20 and must not become
    // 420.
    ASSERT_TRUE(p->Solid()->TrySetViewModeFromObject(TQvOccElement::vmSolid, *box));
    EXPECT_EQ(WrittenKey(*p, "Hoehe"), "20") << "its own height, not its top above the base";
    EXPECT_EQ(WrittenKey(*p, "Laenge"), "40");
}
