// Block connectors: the cube, its inserts per size, their placement below the centre, the
// rotations about the unchanged centre and the keys written into the part list.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "BuilderTestSupport.h"
#include "OpenBinGL.h"
#include "OpenUtils.h"
#include "QvDrawBasics.h"
#include "QvBlockverbinder.h"
#include "QvPartList.h"
#include "QvZylinder.h"
#include "SysIniFile.h"
#include "SysWinDirs.h"

namespace {
// Checks block connectors by measuring what they build and by recording what they draw. The
// geometry tests compare bounding boxes, centres and origins through the small vector helpers,
// with a tolerance for rounding. Inserts are looked up in the root container, where the block adds
// them beside itself, and the part list is written to a temporary file and read back. The drawing
// tests use a derived fixture that turns calls into a list of strings, which is compared with the
// trace of the same drawing done by hand.
class QvBlockverbinder : public TBuilderTest {
protected:
    // The kit's tables, which hold the inserts' article numbers, in the resources folder.
    void SetUp() override {
        TBuilderTest::SetUp();
        std::filesystem::create_directories(AppResDir());
        // QV_SOURCE_DIR has to name the source tree. Every test copies the file again, and without
        // overwrite_existing copy_file would report an error as soon as an earlier test had left
        // it there.
        std::filesystem::copy_file(std::string(std::getenv("QV_SOURCE_DIR")) +
                                       "/articles/Resources/kit-tables.ini",
                                   JoinPath(AppResDir(), "kit-tables.ini"),
                                   std::filesystem::copy_options::overwrite_existing);
    }
};

TVector3D Sub(const TVector3D& A, const TVector3D& B) {
    return {A[0] - B[0], A[1] - B[1], A[2] - B[2]};
}
TVector3D Size(TQvElement& E) {
    return Sub(E.MaxVector(), E.MinVector());
}
// Elements 12 to 14 of the matrix hold the translation, that is the element's own zero point,
// which need not be the centre of its box.
TVector3D Origin(const TQvElement& E) {
    return {E.TM()[12], E.TM()[13], E.TM()[14]};
}

// Each axis may differ by up to 1e-6, as turns leave rounding errors. The result carries both
// vectors, so a failure shows them in full.
testing::AssertionResult NearVec(const TVector3D& A, const TVector3D& B) {
    for (int k = 0; k < 3; ++k) {
        if (std::abs(A[k] - B[k]) > 1e-6) {
            return testing::AssertionFailure()
                   << "(" << A[0] << ", " << A[1] << ", " << A[2] << ") instead of (" << B[0]
                   << ", " << B[1] << ", " << B[2] << ")";
        }
    }
    return testing::AssertionSuccess();
}

TEST_F(QvBlockverbinder, InsertsPerSize) {
    struct TRow {
        TQvProfile Profil;
        double L, H;
        const char* ArtNr;
    };
    // L counts for both X and Y, H for Z. A profile without an insert of its own falls back to 20
    // by 20 by 20 and the article number unknown.
    const TRow rows[] = {
        {apQv25D, 22, 10, "272211"},  {apQv25T, 50, 20, "272221"}, {apQv40D, 60, 15, "274211"},
        {apQv40T, 105, 15, "274221"}, {apQv50D, 80, 20, "275211"}, {apQv50T, 128, 20, "275221"},
        {apNone, 20, 20, "unknown"},
    };
    for (const TRow& r : rows) {
        SCOPED_TRACE(TQvProfileHelper::ToString(r.Profil));
        TQvBlockverbinder::TGewindeeinsatz g;
        g.Init(r.Profil);
        EXPECT_EQ(g.Name(), "Gewindeeinsatz");
        EXPECT_TRUE(NearVec(Size(g), {r.L, r.L, r.H}));
        EXPECT_TRUE(NearVec(g.Center(), ZeroVector3D));
        EXPECT_EQ(g.BaseArtNr(), r.ArtNr);
        EXPECT_TRUE(g.Tagged(tgNoCollision));
    }
}

TEST_F(QvBlockverbinder, InsertAndScrewBelowTheCentre) {
    TQvContainer root("root", apNone, true);
    auto* b = root.Add(std::make_unique<TQvBlockverbinder>("B", apQv40T));
    const double w = TQvProfileHelper::Profilweite(apQv40T);
    EXPECT_TRUE(NearVec(Size(*b), {w, w, w}));
    EXPECT_TRUE(b->Tagged(tgNoVerbinder));
    // The block is moved before the inserts are added, so they must follow its present centre and
    // not the origin.
    b->Move(100, 0, 0);
    const TVector3D c = b->Center();
    b->AddGewindeeinsatz("");
    b->AddGewindeeinsatz("RX180");
    // Each call appends an insert and its screw to the block's container, so the block and two
    // pairs make 5. The indexes below rely on this order.
    ASSERT_EQ(root.Count(), 5);
    EXPECT_NE(dynamic_cast<TQvBlockverbinder::TGewindeeinsatz*>(root[1]), nullptr);
    EXPECT_NE(dynamic_cast<TQvSchraube*>(root[2]), nullptr);
    EXPECT_TRUE(NearVec(root[1]->Center(), Sub(c, {0, 0, 80}))) << "two rasters";
    // The raster is 40, so the insert's centre lies 2 * 40 = 80 below and the screw's zero point
    // 0.875 * 40 = 35 below. RX180 turns the second pair over, which puts its insert 80 above the
    // centre.
    EXPECT_TRUE(NearVec(Origin(*root[2]), Sub(c, {0, 0, 35}))) << "0.875 rasters";
    EXPECT_TRUE(NearVec(root[3]->Center(), Sub(c, {0, 0, -80}))) << "turned upside down";
}

TEST_F(QvBlockverbinder, RotationsAboutTheCentre) {
    for (int r = 0; r < TEnum<TBlockRotation>::Count(); ++r) {
        const auto rot = static_cast<TBlockRotation>(r);
        SCOPED_TRACE(TEnum<TBlockRotation>::Name(rot));
        TQvBlockverbinder b("B", apQv25D);
        // Away from the origin, a turn about the world's axes would carry the centre along and be
        // noticed.
        b.Move(10, 20, 30);
        const TVector3D c = b.Center();
        b.SetSituation({bkA, rot});
        b.AssignBlockRotation();
        const TMatrix once = b.TM();
        EXPECT_TRUE(NearVec(b.Center(), c));
        // Added to the first call, a quarter turn would now stand at 180 degrees; the same matrix
        // must come out however often it is called.
        b.AssignBlockRotation();
        EXPECT_EQ(b.TM(), once) << "the transform is reset first";
    }
    TQvBlockverbinder b("B", apQv25D);
    b.SetSituation({bkA, brRX180RZ270});
    b.AssignBlockRotation();
    TQvBlockverbinder ref("R", apQv25D);
    const TVector3D c = ref.Center();
    ref.RX(180);
    ref.RZ(270);
    // The plain turns may shift the centre, so the reference is moved back by the difference. The
    // order of RX and RZ matters, since swapping them gives another position.
    const TVector3D d = Sub(c, ref.Center());
    ref.Move(d[0], d[1], d[2]);
    EXPECT_EQ(b.TM(), ref.TM()) << "180 about X, then 270 about Z";
}

TEST_F(QvBlockverbinder, WritesItsClassAndClonesItsSituation) {
    TQvContainer root("root", apNone, true);
    auto* b = root.Add(std::make_unique<TQvBlockverbinder>("B", apQv25D));
    b->SetBaseArtNr("272001");
    b->SetSituation({bkC, brRZ90});
    auto c = TQvElement::Clone(*b);
    // The cast to a reference throws if the clone is not a block connector, so the type is checked
    // along with the situation.
    EXPECT_EQ(dynamic_cast<TQvBlockverbinder&>(*c).Situation(), b->Situation());
    TTempFolder tmp;
    WritePartList(root, tmp / "Qv.txt", false);
    TSysIniFile ini(tmp / "Qv.txt", TSysIniFile::iReadOnly);
    EXPECT_EQ(ini.ReadString(QvWriteSection(*b), "Typ"), "BC");
    EXPECT_EQ(ini.ReadString(QvWriteSection(*b), "ArtNr"), b->ArtNr());
}

TEST_F(QvBlockverbinder, DocksOnAllSixFacesInOrder) {
    TQvBlockverbinder b("B", apQv25D);
    TQvDockList l;
    b.MakeFrameDests(l, apQv25D);
    std::string sides;
    for (TQvDock* d : l) {
        sides += TQvDock::SideText(d->Wohin()) + " ";
        EXPECT_EQ(d->MasterQv(), &b);
    }
    // The text fixes the order as well as the set of faces, and each side is followed by a blank,
    // the last one too.
    EXPECT_EQ(sides, "X+ X- Y+ Y- Z+ Z- ");
}
// Drawing through the trace kernel, with the glx state fresh for each test.
class QvBlockverbinderDraw : public QvBlockverbinder {
protected:
    // The base fixture must still run for its tables. Names are switched on because a test below
    // looks for the block's name in the trace.
    void SetUp() override {
        QvBlockverbinder::SetUp();
        Trace.K.SetDetails(dcDetailed);
        Trace.K.SetDrawNames(true);
    }
    std::vector<std::string> Traced(const std::function<void()>& Calls) {
        return Trace.Traced(Calls);
    }
    TBuilderTraceKernel Trace;
};

TEST_F(QvBlockverbinderDraw, CaptionOnAllSixFaces) {
    struct TRow {
        const char* Why;
        const char* ArtNr;
        std::string Text;
    };
    TQvBlockverbinder b("B", apQv40D);
    const std::string dim = b.DimStr();
    const TRow rows[] = {{"the article number", "274001", "274001"},
                         {"the dimensions without one", "", dim}};
    for (const TRow& r : rows) {
        SCOPED_TRACE(r.Why);
        b.SetBaseArtNr(r.ArtNr);
        // The whole trace is compared, so an extra call, a missing one or another order of the
        // faces fails. The scale of 40 is one raster, and a face at 2 rasters lies at 80 mm.
        const auto expected = Traced([&] {
            glxSetColorRelBlackWhite();
            glxPushMatrix();
            glxSetText(r.Text);
            glxScale(40);
            const std::function<void()> faces[] = {
                [] { glxPushZPlus(2); }, [] { glxPushZMinus(2); }, [] { glxPushXMinus(2); },
                [] { glxPushXPlus(2); }, [] { glxPushYMinus(); },  [] { glxPushYPlus(2, 2); },
            };
            for (const auto& f : faces) {
                f();
                glxPushTextParams(0.042, 0.042, 0, 0, 0, 0, 0, 0, 0, 0.07, 0);
                glxDrawText(false);
                // The face and the text parameters each push a matrix, so two pops are needed
                // before the next face starts from the scaled block again.
                glxPopMatrix();
                glxPopMatrix();
            }
            glxClearText();
            glxPopMatrix();
            glxSetColorRel(0);
        });
        EXPECT_EQ(Traced([&] { b.MakeCaption(); }), expected);
    }
}

TEST_F(QvBlockverbinderDraw, NoCaptionBelowHalfARasterAndTheChamferedCube) {
    TQvBlockverbinder flat("F", apQv40D);
    // 19.9 / 40 is 0.4975 and rounds to no raster at all, while 20 / 40 is 0.5 and rounds up to
    // one, which is enough for a caption.
    flat.SetLWH(80, 80, 19.9);
    EXPECT_TRUE(Traced([&] { flat.MakeCaption(); }).empty()) << "19.9 mm is below half of 40";
    flat.SetLWH(80, 80, 20);
    EXPECT_FALSE(Traced([&] { flat.MakeCaption(); }).empty()) << "half a raster rounds up";

    TQvBlockverbinder b("B", apQv40D);
    const auto drawn = Traced([&] { b.DoDraw(); });
    // The bevel grows with the raster: 2 * 40 / 25 = 3.2.
    const auto block = Traced([] { DrawChamferedBlock(80, 80, 80, 3.2); });
    // An empty sequence is found anywhere, so the search below would prove nothing without this
    // check.
    ASSERT_FALSE(block.empty());
    const auto at = std::search(drawn.begin(), drawn.end(), block.begin(), block.end());
    EXPECT_NE(at, drawn.end()) << "the cube with a bevel of 2 mm per 25 mm raster";
    const auto label = Traced([] { DrawLabelAt(0, 0, 80, "B", 8, 0, 0); });
    EXPECT_NE(std::search(drawn.begin(), drawn.end(), label.begin(), label.end()), drawn.end())
        << "its name on top";
}
} // namespace
