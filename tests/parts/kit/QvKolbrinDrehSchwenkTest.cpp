// Rotary and swivel units: the structure of the five units on both profiles, the attachment
// by "Aufsatz=", the triple profiles refused from a line, the swivel and turn rasters with their
// pin sequences, the pre-adjustment hooks on an upright console, the angle captions, and which
// directions stand a unit upside down.
#include <gtest/gtest.h>

#include <sstream>

#include "QvKolbrin.Register.h"
#include "QvKolbrin.VerstellXYZ.h"
#include "QvKolbrinTestSupport.h"
#include "SolidsTestSupport.h"
#include "TestAppFolders.h"

namespace {
using TDS = TQvKTRX_DrehSchwenkCustom;

// Creates a unit and hands it over under its real type. The cast comes first, and then the
// original pointer lets go, so that the object has exactly one owner. The result is null when the
// class is not a TDS, which is why several callers assert on it first.
std::unique_ptr<TDS> Unit(const std::string& Class, const std::string& CParam) {
    std::unique_ptr<TQvElement> e = CreateByName(Class, CParam);
    auto* u = dynamic_cast<TDS*>(e.get());
    EXPECT_NE(u, nullptr) << Class;
    e.release();
    return std::unique_ptr<TDS>(u);
}

const char* const Dummy = "TQvDummy";
const char* const RotY = "TQvVariatorRotateY";
const char* const RotZ = "TQvVariatorRotateZ";
const char* const Screws = "TQvKTRX_Stirnplattenverschraubung";

// Puts single blanks between the names, the form in which ChildClasses is compared below. The
// first name gets no leading blank.
std::string Join(std::initializer_list<const char*> Items) {
    std::string s;
    for (const char* i : Items) {
        s += (s.empty() ? "" : " ") + std::string(i);
    }
    return s;
}

TEST(QvKolbrinDrehSchwenk, StructureOfTheUnitsOnBothProfiles) {
    const std::string standard = "TQvKTRX_DrehSchwenkCustom.TSchwenkAufsatzStandard";
    const struct {
        const char* Cls;
        const char* Profil;
        const char* Name;
        // Lists the children from the attachment or insert at the head to the screw connection at
        // the end. A swivel contributes one RotateY and one RotateZ, a turn two RotateZ, and the
        // combined units have both groups.
        std::string Children;
        // BaseW is the full width of a base that is centred on the axis, so 80 is checked as -40
        // to 40. ScrewZ depends on the kind of base as well as on the profile: 9.5 and 6.5 on the
        // 40, 7 and 5 on the 25.
        double BaseW, BaseH, ScrewZ;
    } rows[] = {
        {"TQvKTRX_Dreh_25D", "apKB25D", "KTRX Dreheinheit",
         Join({"TQvKTRX_DrehSchwenkCustom.TDrehEinsatzShim", Dummy, RotZ, RotZ,
               "TQvKTRX_DrehSchwenkCustom.TDrehBasis25D", Dummy, Screws}),
         50, 15, 7},
        {"TQvKTRX_Schwenk_40D", "apKB40D", "KTRX Schwenkeinheit",
         Join({standard.c_str(), Dummy, RotY, RotZ, "TQvKTRX_DrehSchwenkCustom.TSchwenkBasis40D",
               Dummy, Screws}),
         80, 33, 6.5},
        {"TQvKTRX_SchwenkShimwinkel_25D", "apKB25D", "KTRX Schwenkeinheit Shimwinkel",
         Join({standard.c_str(), Dummy, RotY, RotZ, "TQvKTRX_DrehSchwenkCustom.TSchwenkBasis25D",
               Dummy, Screws}),
         50, 33, 5},
        {"TQvKTRX_DrehSchwenk_40D", "apKB40D", "KTRX Drehschwenkeinheit",
         Join({standard.c_str(), Dummy, RotY, RotZ, "TQvKTRX_DrehSchwenkCustom.TDrehEinsatzSchwenk",
               Dummy, RotZ, RotZ, "TQvKTRX_DrehSchwenkCustom.TDrehBasis40D", Dummy, Screws}),
         80, 15, 9.5},
        {"TQvKTRX_DrehSchwenkShimwinkel_25D", "apKB25D", "KTRX Drehschwenkeinheit Shimwinkel",
         Join({standard.c_str(), Dummy, RotY, RotZ, "TQvKTRX_DrehSchwenkCustom.TDrehEinsatzSchwenk",
               Dummy, RotZ, RotZ, "TQvKTRX_DrehSchwenkCustom.TDrehBasis25D", Dummy, Screws}),
         50, 15, 7},
        {"TQvKTRX_Dreh_40D", "apKB40D", "KTRX Dreheinheit",
         Join({"TQvKTRX_DrehSchwenkCustom.TDrehEinsatzShim", Dummy, RotZ, RotZ,
               "TQvKTRX_DrehSchwenkCustom.TDrehBasis40D", Dummy, Screws}),
         80, 15, 9.5},
        {"TQvKTRX_Schwenk_25D", "apKB25D", "KTRX Schwenkeinheit",
         Join({standard.c_str(), Dummy, RotY, RotZ, "TQvKTRX_DrehSchwenkCustom.TSchwenkBasis25D",
               Dummy, Screws}),
         50, 33, 5},
        {"TQvKTRX_SchwenkShimwinkel_40D", "apKB40D", "KTRX Schwenkeinheit Shimwinkel",
         Join({standard.c_str(), Dummy, RotY, RotZ, "TQvKTRX_DrehSchwenkCustom.TSchwenkBasis40D",
               Dummy, Screws}),
         80, 33, 6.5},
        {"TQvKTRX_DrehSchwenk_25D", "apKB25D", "KTRX Drehschwenkeinheit",
         Join({standard.c_str(), Dummy, RotY, RotZ, "TQvKTRX_DrehSchwenkCustom.TDrehEinsatzSchwenk",
               Dummy, RotZ, RotZ, "TQvKTRX_DrehSchwenkCustom.TDrehBasis25D", Dummy, Screws}),
         50, 15, 7},
        {"TQvKTRX_DrehSchwenkShimwinkel_40D", "apKB40D", "KTRX Drehschwenkeinheit Shimwinkel",
         Join({standard.c_str(), Dummy, RotY, RotZ, "TQvKTRX_DrehSchwenkCustom.TDrehEinsatzSchwenk",
               Dummy, RotZ, RotZ, "TQvKTRX_DrehSchwenkCustom.TDrehBasis40D", Dummy, Screws}),
         80, 15, 9.5},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.Cls);
        auto u = Unit(r.Cls, std::string("Profil=") + r.Profil);
        ASSERT_TRUE(u);
        EXPECT_EQ(u->Name(), r.Name);
        EXPECT_EQ(ChildClasses(*u), r.Children);
        ASSERT_NE(u->Basis(), nullptr);
        EXPECT_TRUE(HasBox(*u->Basis(), {-r.BaseW / 2, -r.BaseW / 2, 0},
                           {r.BaseW / 2, r.BaseW / 2, r.BaseH}));
        // Counted from the end, because the units have 7 or 11 children while the last two are the
        // dummy and the screws in every row. The dummy moves the stack by half the base width in X
        // and Y.
        TQvElement* basisDummy = u->Child(u->ChildCount() - 2);
        EXPECT_TRUE(HasTop(*basisDummy, {r.BaseW / 2, r.BaseW / 2, 0}));
        auto* screws =
            dynamic_cast<TQvKTRX_Stirnplattenverschraubung*>(u->Child(u->ChildCount() - 1));
        ASSERT_NE(screws, nullptr);
        const std::string keys = ScrewKeys(*screws);
        // A search and not a comparison: only the screw size that belongs to the base width is of
        // interest here.
        EXPECT_NE(keys.find(r.BaseW == 80 ? "M8x20" : "M5x16"), std::string::npos) << keys;
        // Child 0 is the connection's frame dummy, child 1 its first screw.
        const std::string seq = screws->Child(1)->StackOffsSeq();
        // Takes the last word of the stack sequence, for example "Z9.5". If there were no blank,
        // npos + 1 wraps to 0 and the whole text would be compared.
        EXPECT_EQ(seq.substr(seq.rfind(' ') + 1), "Z" + FloatToStrDec3(r.ScrewZ)) << seq;
        for (TQvVariatorRotate* v :
             {u->SchwenkRot(), u->DrehEinsatzRot(), u->DrehRot(), u->BasisRot()}) {
            // A rotary or a swivel unit has just two of the four rotations, so the getters for the
            // others yield null.
            if (v) {
                EXPECT_TRUE(v->Tagged(tgLocked)) << v->Name() << ": the solver leaves it alone";
            }
        }
        // The swivel turns 25 above the pivot part's top.
        if (u->SchwenkDummy()) {
            EXPECT_TRUE(HasTop(*u->SchwenkDummy(), {0, 0, 25}));
            // The combined units swivel on their turn insert, the plain swivel units on the base
            // itself. For a base 33 high the stack offset has to be 33 - 25 = 8. The cast gives
            // both branches of the conditional one pointer type.
            TQvElement* pivot =
                u->DrehEinsatz() ? static_cast<TQvElement*>(u->DrehEinsatz()) : u->Basis();
            EXPECT_NEAR(pivot->StackPlus()[2], pivot->Hei() - 25, 1e-9);
        }
    }
}

TEST(QvKolbrinDrehSchwenk, AttachmentByItsText) {
    // Upper and lower case make no difference, and an empty text means the standard attachment.
    // "Horizontal" has a class of its own but shares article 427353 with "HorizontalPlus".
    const struct {
        const char* Text;
        const char* Class;
        const char* Art;
        double H;
    } rows[] = {
        {"", "TSchwenkAufsatzStandard", "427302", 40},
        {"standard", "TSchwenkAufsatzStandard", "427302", 40},
        {"Shim", "TSchwenkAufsatzShim", "427303", 5},
        {"SHIMWINKEL", "TSchwenkAufsatzShimWinkel", "427429", 5},
        {"ShimK", "TSchwenkAufsatzShimK", "427379", 5},
        {"Horizontal", "TSchwenkAufsatzHorizontalAuto", "427353", 5},
        {"HorizontalPlus", "TSchwenkAufsatzHorizontalPlus", "427353", 5},
        {"HorizontalMinus", "TSchwenkAufsatzHorizontalMinus", "427314", 5},
        {"Dreh", "TSchwenkAufsatzDreh", "427358", 5},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.Text);
        auto u = Unit("TQvKTRX_DrehSchwenk_40D", std::string("Profil=apKB40D Aufsatz=") + r.Text);
        ASSERT_TRUE(u && u->SchwenkAufsatz());
        EXPECT_EQ(u->SchwenkAufsatz()->ClassName(),
                  std::string("TQvKTRX_DrehSchwenkCustom.") + r.Class);
        EXPECT_EQ(u->SchwenkAufsatz()->BaseArtNr(), r.Art);
        // The height enters the pin sequences: together with the swivel's 25 it gives the Z-65 of
        // the standard attachment (40 + 25) and the Z-30 of the horizontal ones (5 + 25).
        EXPECT_DOUBLE_EQ(u->AttachmentHeight(), r.H);
        EXPECT_DOUBLE_EQ(u->SchwenkAufsatz()->PinOffs(), 21);
    }
    try {
        CreateByName("TQvKTRX_Schwenk_25D", "Profil=apKB25D Aufsatz=007");
        FAIL() << "an unknown attachment is the line's fault";
    } catch (const TQvElement::eMinor& e) {
        // The message has to quote the rejected text, so that the faulty entry can be found in the
        // line.
        EXPECT_NE(std::string(e.what()).find("\"007\""), std::string::npos) << e.what();
    }
    // The same text that is a fault on the swivel unit is accepted here, since a rotary unit does
    // not build an attachment from it.
    EXPECT_EQ(Unit("TQvKTRX_Dreh_25D", "Profil=apKB25D Aufsatz=007")->SchwenkAufsatz(), nullptr)
        << "the rotary unit has no swivel attachment";
}

TEST(QvKolbrinDrehSchwenk, TripleProfilesHaveNoBaseBody) {
    for (const char* cls : {"TQvKTRX_Dreh_25T", "TQvKTRX_DrehSchwenk_40T", "TQvKTRX_Schwenk_40T"}) {
        SCOPED_TRACE(cls);
        const TRttiClass* c = nullptr;
        ASSERT_TRUE(TSysClassMgr<TQvElement>::TryGetClass(cls, c));
        // Creates the object straight from its registered class, without a parameter line. This
        // must not throw; the fault belongs to the line and not to the class.
        std::unique_ptr<TObject> plain = c->Create();
        EXPECT_EQ(static_cast<TQvElement*>(plain.get())->ChildCount(), 0)
            << "made by name it stays empty";
        try {
            CreateByName(cls, "Profil=apKB40T");
            FAIL() << "a line of a triple profile";
        } catch (const TQvElement::eMinor& e) {
            // The message has to name both the class and the profile from the line. That profile
            // is apKB40T for the 25T class too.
            EXPECT_NE(std::string(e.what()).find(cls), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find("apKB40T"), std::string::npos) << e.what();
        }
    }
}

// A unit in a console with the parts its steps look for.
struct TConsole {
    // Root owns the unit and the parts. U and the pointers returned by Add are borrowed and become
    // invalid together with the console.
    TQvContainer Root{"Konsole", apNone, false};
    TDS* U = nullptr;
    // Parts are found in the container by their type, and when there are two of a kind the order
    // of adding decides which one gets which place.
    template <class T> T* Add() { return Root.Add(std::make_unique<T>()); }
    explicit TConsole(const std::string& Class, const std::string& CParam) {
        U = Root.Add(Unit(Class, CParam));
    }
};

TEST(QvKolbrinDrehSchwenk, SwivelSnapsToHalfDegreesAndPlacesItsPins) {
    TConsole c("TQvKTRX_Schwenk_40D", "Profil=apKB40D");
    c.U->SchwenkRot()->SetValue(12.3);
    c.U->CalcSchwenkPins();
    // The index pin must be in the console before the step is called. Without it not even the
    // snapping to the raster takes place, and the sequence state stays at calcNone.
    EXPECT_EQ(c.U->CalcSeq(), TDS::calcNone) << "without its index pin nothing happens";
    EXPECT_DOUBLE_EQ(c.U->SchwenkRot()->Value(), 12.3);

    auto* pin = c.Add<TQvKTRX_AbsteckpinSchwenk>();
    auto* fix2 = c.Add<TQvKTRX_Fixierung2Schwenk>();
    c.U->CalcSchwenkPins();
    EXPECT_EQ(c.U->CalcSeq(), TDS::calcSchwenkReverse) << "D = 25, k = 5";
    EXPECT_DOUBLE_EQ(c.U->SchwenkRot()->Value(), 12.5);
    // The difference is the given angle minus the snapped one, 12.3 - 12.5 = -0.2.
    EXPECT_NEAR(c.U->SchwenkDeltaDeg(), -0.2, 1e-9);
    // Z-65 is the attachment's height of 40 plus the 25 of the swivel, and the 21 in Y is the
    // attachment's PinOffs. The angle is the negated swivel in this case but not in general, as
    // the rows below show.
    EXPECT_EQ(pin->StackOffsSeq(), "Z30 RY-12.5 Z-65 Y-21 RZ0");
    EXPECT_EQ(fix2->StackOffsSeq(), "Z29 RY-35 Z-65 Y0 RZ0");
    // Completes what CalcSchwenkPins began, so it has to come second. The reverse result reaches
    // the base on this unit because there is no turn insert to take the half turn.
    c.U->FinishSchwenk();
    EXPECT_DOUBLE_EQ(c.U->BasisRot()->Value(), 180) << "the base turned by half a turn";
    EXPECT_EQ(c.U->CalcSeq(), TDS::calcDone);

    // Reverse is not a matter of the angle's size: 5 is reverse, but 5.5 is normal again. The pin
    // changes sides separately, Y21 for 5 and Y-21 for 5.5.
    const struct {
        double Deg;
        TDS::TCalcSeq Seq;
        const char* PinSeq;
    } rows[] = {
        {0, TDS::calcSchwenkNormal, "Z30 RY10 Z-65 Y21 RZ0"},
        {5, TDS::calcSchwenkReverse, "Z30 RY10 Z-65 Y21 RZ0"},
        {5.5, TDS::calcSchwenkNormal, "Z30 RY9.5 Z-65 Y-21 RZ0"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.Deg);
        // Each row gets a new console, because the sequence state and the snapped angle stay in
        // the unit. The second fixing is left out here, so the step can do without it.
        TConsole k("TQvKTRX_Schwenk_40D", "Profil=apKB40D");
        auto* p = k.Add<TQvKTRX_AbsteckpinSchwenk>();
        k.U->SchwenkRot()->SetValue(r.Deg);
        k.U->CalcSchwenkPins();
        EXPECT_EQ(k.U->CalcSeq(), r.Seq);
        EXPECT_EQ(p->StackOffsSeq(), r.PinSeq);
    }
}

TEST(QvKolbrinDrehSchwenk, TurnSnapsToHalfDegreesAndPlacesItsPins) {
    // Snapped is the nearest half degree: -0.7 is 0.2 away from -0.5 and 0.3 from -1. Visu is the
    // angle shown, without a sign. At 100 the base makes a half turn and the display counts from
    // there, 180 - 100 = 80.
    const struct {
        double Turn, Snapped, Visu, Basis;
        const char* PinSeq;
    } rows[] = {
        {-30.2, -30, 30, 0, "X-1 Z34 RX30 RY270 Z-7 Y0 RZ0"},
        {100, 100, 80, 180, "X-1 Z34 RX80 RY270 Z-7 Y0 RZ0"},
        {-0.7, -0.5, 0.5, 0, "X-3.5 Z34 RX-10 RY270 Z-7 Y0 RZ0"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.Turn);
        TConsole c("TQvKTRX_Dreh_40D", "Profil=apKB40D");
        auto* pin = c.Add<TQvKTRX_AbsteckpinDreh>();
        auto* fix1 = c.Add<TQvKTRX_Fixierung1Dreh>();
        auto* fix2a = c.Add<TQvKTRX_Fixierung2Dreh>();
        // Two fixings of the same type on purpose: the one added first goes to X-20, the other to
        // X20.
        auto* fix2b = c.Add<TQvKTRX_Fixierung2Dreh>();
        c.U->DrehRot()->SetValue(r.Turn);
        // A rotary unit has no swivel step that would start the sequence, so it is started by hand
        // before the turn is calculated.
        c.U->StartCalcSeq();
        // The first argument is the distance that comes back as Z-7 in each sequence, the second
        // the swivel angle, which is zero on a rotary unit.
        c.U->CalcDrehPins(7, 0);
        EXPECT_EQ(c.U->CalcSeq(), TDS::calcDone);
        EXPECT_NEAR(c.U->DrehRot()->Value(), r.Snapped, 1e-9);
        // Given minus snapped, as for the swivel: -30.2 - (-30) = -0.2.
        EXPECT_NEAR(c.U->DrehDeltaDeg(), r.Turn - r.Snapped, 1e-9);
        EXPECT_DOUBLE_EQ(c.U->DrehRotVisuValue(), r.Visu);
        EXPECT_DOUBLE_EQ(c.U->BasisRot()->Value(), r.Basis);
        EXPECT_EQ(pin->StackOffsSeq(), r.PinSeq);
        EXPECT_EQ(fix1->StackOffsSeq(), "X0 Z-1.4 RX0 RY360 Z-7 Y0 RZ0");
        EXPECT_EQ(fix2a->StackOffsSeq(), "X-20 Z-2 RX0 RY360 Z-7 Y0 RZ0");
        EXPECT_EQ(fix2b->StackOffsSeq(), "X20 Z-2 RX0 RY360 Z-7 Y0 RZ0");
    }
    // On the rotary-swivel unit a reverse swivel turns the insert and the pin by half a turn.
    TConsole c("TQvKTRX_DrehSchwenk_40D", "Profil=apKB40D");
    auto* pin = c.Add<TQvKTRX_AbsteckpinDreh>();
    // This pin is not checked, but CalcSchwenkPins does nothing without it, and then there would
    // be no reverse swivel to react to.
    c.Add<TQvKTRX_AbsteckpinSchwenk>();
    c.U->SchwenkRot()->SetValue(12.3);
    c.U->DrehRot()->SetValue(-30.2);
    c.U->CalcSchwenkPins();
    // Runs after the swivel step, because it needs the snapped angle and the reverse state from
    // there. The distance is 40 + 25 = 65.
    c.U->CalcDrehPins(c.U->AttachmentHeight() + 25, c.U->SchwenkRot()->Value());
    EXPECT_DOUBLE_EQ(c.U->DrehEinsatzRot()->Value(), 180);
    // RX210 is the 30 of the turn plus the half turn of the reverse swivel. RY257.5 is 270 less
    // the snapped swivel of 12.5, and Z-65 is the distance passed in.
    EXPECT_EQ(pin->StackOffsSeq(), "X-1 Z34 RX210 RY257.5 Z-65 Y0 RZ0");
}

TEST(QvKolbrinDrehSchwenk, UpsideDownDirections) {
    // The sign of Z is read in two ways. For a steep direction pointing down means upside down;
    // for a flat one it is the reverse, so that 0.2 reverts and -0.2 does not. A direction that
    // lies exactly flat, Z = 0, counts as upside down.
    const struct {
        TVector3D Dir;
        bool Revert;
    } rows[] = {
        {{0, 0, -1}, true},    {{0, 0, 1}, false}, {{1, 0, 0.2}, true},
        {{1, 0, -0.2}, false}, {{0, -1, 0}, true},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(TDS::CheckRevert(r.Dir), r.Revert)
            << r.Dir[0] << " " << r.Dir[1] << " " << r.Dir[2];
    }
}
} // namespace

namespace {
// A console standing upright: reference point first, an own rotation, the unit on it, the
// angle adjuster, the frame connector and the pins.
struct TUprightConsole {
    std::unique_ptr<TQvTreeContainer> Tree = std::make_unique<TQvTreeContainer>("K", apNone);
    TDS* U = nullptr;
    TQvKTRX_VerstellUVW* Adjuster = nullptr;
    TQvEigenrotation* Eigen = nullptr;
    // Tilt turns the console below the unit about Y, away from its reference point.
    TUprightConsole(const std::string& Class, double EigenDeg, double Tilt = 0) {
        auto* ref = new TQvRefPunkt();
        ref->Init("Ref");
        Tree->AddRef(ref, -1);
        if (Tilt != 0) {
            // Not a rotation: the hook zeroes those.
            auto* tilt = new TQvDummy("Kipp", apNone, 0, 0, 0);
            // The tilt sits between the reference point and everything else, so all the parts
            // added after it are turned against the reference point.
            tilt->SetStackOffsSeq("RY" + FloatToStrDec3(Tilt));
            Tree->AddRef(tilt, -1);
        }
        Eigen = new TQvEigenrotation();
        Eigen->Init("Eigen", EigenDeg, 0, false);
        Tree->AddRef(Eigen, -1);
        U = Unit(Class, "Profil=apKB40D").release();
        Tree->AddRef(U, -1);
        Adjuster = new TQvKTRX_VerstellUVW();
        Tree->AddRef(Adjuster, -1);
        auto* connector = new TQvFrameConnector();
        connector->Init("Rahmen", apKB40D);
        Tree->AddRef(connector, -1);
        // One pin for each step: turn, swivel and own rotation. They are not kept as members, so a
        // test that needs one has to search the tree for it.
        for (TQvElement* pin : std::initializer_list<TQvElement*>{new TQvKTRX_AbsteckpinDreh(),
                                                                  new TQvKTRX_AbsteckpinSchwenk(),
                                                                  new TQvKTRX_AbsteckpinEigen()}) {
            Tree->AddRef(pin, -1);
        }
        // Comes after the last part, so that the positions the hooks work with belong to the
        // complete chain.
        Tree->StackRebuild();
    }
};
} // namespace

TEST(QvKolbrinDrehSchwenk, PreAdjustmentHooksRunTheUnitsStepAndLockTheAdjusterAgain) {
    TTestAppFolders folders("Qv-Tessaro-DrehSchwenk");
    // Without a swivel the turn comes from the own rotation; the adjuster's long rotation takes
    // what the half-degree raster cannot.
    TUprightConsole c("TQvKTRX_Dreh_40D", 30.2);
    c.Tree->BeforePreAdjustment();
    EXPECT_EQ(c.U->CalcSeq(), TDS::calcDone);
    // The 30.2 of the own rotation is split in two: 30 lies on the half-degree raster and goes to
    // the unit, and the remaining 0.2 goes to the adjuster.
    EXPECT_NEAR(c.U->DrehRot()->Value(), 30, 1e-9);
    EXPECT_NEAR(c.Adjuster->LongRZ()->Value(), 0.2, 1e-9);
    EXPECT_NEAR(c.Adjuster->EigenDummyRZ()->Value(), 0, 1e-9);
    TQvKTRX_AbsteckpinEigen* eigenPin = nullptr;
    // An assertion that ends the test, because the pin pointer stays null if the search finds
    // nothing.
    ASSERT_TRUE(TryFindFirst<TQvKTRX_AbsteckpinEigen>(c.Tree.get(), eigenPin, false));
    EXPECT_EQ(eigenPin->StackOffsSeq(), "Y14 Z10 RY180 RZ135 RZ-240");
    c.Tree->AfterPreAdjustment();
    for (TQvVariator* v : {c.Adjuster->LongRZ(), c.Adjuster->LatRY(), c.Adjuster->EigenRX()}) {
        EXPECT_TRUE(v->Tagged(tgLocked)) << v->Name();
    }
}

// A console tilted below the unit: the direct solve finds the swivel, the unit snaps it to its
// raster (a negative swivel becomes a half turn), gives the locks of its variators back and frees
// the adjuster's three rotations for the solver until the post hook.
TEST(QvKolbrinDrehSchwenk, TiltedConsoleSolvesForTheAngles) {
    TTestAppFolders folders("Qv-Tessaro-DrehSchwenk");
    // The swivel is the tilt without its sign, snapped to the nearest half degree: 20.3 becomes
    // 20.5, and 7 is on the raster already. For -20.3 the missing sign comes back as a half turn
    // of both turn and base.
    const struct {
        double Tilt, Schwenk, Dreh, Basis;
    } rows[] = {
        {20.3, 20.5, 0, 0},
        {-20.3, 20.5, 180, 180},
        {7, 7, 0, 0},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.Tilt);
        TUprightConsole c("TQvKTRX_DrehSchwenk_40D", 0, r.Tilt);
        c.Tree->BeforePreAdjustment();
        EXPECT_EQ(c.U->CalcSeq(), TDS::calcDone);
        // A variator keeps its value when the raster's is within 1e-6 of it.
        EXPECT_NEAR(c.U->SchwenkRot()->Value(), r.Schwenk, 1e-6);
        // The direct solve is coarse: 5e-4 on the direction's components, about 0.03 degrees.
        EXPECT_NEAR(c.U->SchwenkDeltaDeg(), std::abs(r.Tilt) - r.Schwenk, 0.03);
        EXPECT_NEAR(c.U->DrehRot()->Value(), r.Dreh, 1e-6);
        EXPECT_DOUBLE_EQ(c.U->BasisRot()->Value(), r.Basis);
        EXPECT_DOUBLE_EQ(c.U->DrehEinsatzRot()->Value(), 180) << "all three swivel in reverse";
        // The solve had to move these two variators. They must be locked again afterwards, or
        // later solving would take them off the raster.
        for (TQvVariator* v : {static_cast<TQvVariator*>(c.U->DrehRot()),
                               static_cast<TQvVariator*>(c.U->SchwenkRot())}) {
            EXPECT_TRUE(v->Tagged(tgLocked)) << v->Name();
        }
        // In contrast to the rotary unit's case the adjuster is checked between the two hooks
        // here: its rotations have to be free at this point, and only the post hook locks them.
        for (TQvVariator* v : {c.Adjuster->LongRZ(), c.Adjuster->LatRY(), c.Adjuster->EigenRX()}) {
            EXPECT_FALSE(v->Tagged(tgLocked)) << v->Name();
        }
        c.Tree->AfterPreAdjustment();
        for (TQvVariator* v : {c.Adjuster->LongRZ(), c.Adjuster->LatRY(), c.Adjuster->EigenRX()}) {
            EXPECT_TRUE(v->Tagged(tgLocked)) << v->Name();
        }
    }
}

namespace {
class QvKolbrinDrehSchwenkDraw : public TSolidsDrawTest {
protected:
    // A member, so the folders are set up before the test body runs and last until the fixture is
    // destroyed.
    TTestAppFolders Folders{"Qv-Tessaro-Kit"};
};
} // namespace

TEST_F(QvKolbrinDrehSchwenkDraw, TurnBaseAndAttachmentShowTheirAngles) {
    auto u = Unit("TQvKTRX_DrehSchwenk_40D", "Profil=apKB40D");
    u->DrehRot()->SetValue(100);
    u->SchwenkRot()->SetValue(12.5);
    const std::vector<std::string> turn =
        Recorded([&] { static_cast<TDS::TDrehBasis40D*>(u->Basis())->DrawFlexCaption(); });
    // The base shows the display angle and not the variator's value: a turn of 100 appears as 180
    // - 100 = 80, and it appears three times.
    EXPECT_EQ(JoinCalls(CaptionTexts(turn)),
              "obglxSetText '80°'; obglxSetText '80°'; obglxSetText '80°'")
        << JoinCalls(turn);
    const std::vector<std::string> swivel =
        Recorded([&] { u->SchwenkAufsatz()->DrawFlexCaption(); });
    EXPECT_EQ(JoinCalls(CaptionTexts(swivel)), "obglxSetText '12.5°'") << JoinCalls(swivel);
}

TEST_F(QvKolbrinDrehSchwenkDraw, AttachmentAndInsertShowTheirArticles) {
    auto u = Unit("TQvKTRX_DrehSchwenk_40D", "Profil=apKB40D Aufsatz=Shim");
    const std::vector<std::string> attachment =
        Recorded([&] { u->SchwenkAufsatz()->MakeCaption(); });
    EXPECT_EQ(JoinCalls(CaptionTexts(attachment)), "obglxSetText '427303'")
        << JoinCalls(attachment);
    auto* insert = dynamic_cast<TDS::TDrehEinsatzSchwenk*>(u->DrehEinsatz());
    ASSERT_NE(insert, nullptr);
    const std::vector<std::string> ins = Recorded([&] { insert->MakeCaption(); });
    EXPECT_EQ(JoinCalls(CaptionTexts(ins)), "obglxSetText '427301'") << JoinCalls(ins);
    // The recorded text holds nothing but the number, so position and size can only be told apart
    // by the parameters pushed before it.
    EXPECT_NE(JoinCalls(RecordedLines(ins, "obglxPushTextParams")),
              JoinCalls(RecordedLines(attachment, "obglxPushTextParams")))
        << "the insert's article stands higher and larger";
    // The rotary unit's insert has no caption of its own.
    auto dreh = Unit("TQvKTRX_Dreh_40D", "Profil=apKB40D");
    EXPECT_EQ(dynamic_cast<TDS::TDrehEinsatzSchwenk*>(dreh->DrehEinsatz()), nullptr);
}

TEST_F(QvKolbrinDrehSchwenkDraw, FractionalSwivelAngleInAnotherFrame) {
    auto u = Unit("TQvKTRX_Schwenk_40D", "Profil=apKB40D");
    u->SchwenkRot()->SetValue(12);
    // Recorded before the angle is changed below, since the caption is made from the value the
    // variator has at the moment of drawing.
    const std::vector<std::string> whole =
        Recorded([&] { u->SchwenkAufsatz()->DrawFlexCaption(); });
    u->SchwenkRot()->SetValue(12.5);
    const std::vector<std::string> half = Recorded([&] { u->SchwenkAufsatz()->DrawFlexCaption(); });
    EXPECT_EQ(JoinCalls(CaptionTexts(whole)), "obglxSetText '12°'") << JoinCalls(whole);
    EXPECT_EQ(JoinCalls(CaptionTexts(half)), "obglxSetText '12.5°'") << JoinCalls(half);
    const auto frameWhole = RecordedLines(whole, "obglxPushTextParams");
    const auto frameHalf = RecordedLines(half, "obglxPushTextParams");
    // Exactly one frame for each caption, checked by an assertion because the comparison below
    // reads element 0 of both lists.
    ASSERT_EQ(frameWhole.size(), 1u) << JoinCalls(whole);
    ASSERT_EQ(frameHalf.size(), 1u) << JoinCalls(half);
    EXPECT_NE(frameWhole[0], frameHalf[0]);
}

// The shim attachments show the values of the nearest shim before the unit, past other parts;
// a shim after the unit and the other attachments show nothing of it.
TEST_F(QvKolbrinDrehSchwenkDraw, ShimAttachmentsShowTheShimBeforeTheUnit) {
    const struct {
        const char* Aufsatz;
        bool Shows;
        // Expected X of the frame for the first shim value. ShimK has it at 22.5, the other two
        // shim attachments at 0; the rows that show no shim leave before it is read.
        double X;
    } rows[] = {
        {"Shim", true, 0},      {"Shimwinkel", true, 0}, {"ShimK", true, 22.5},
        {"Standard", false, 0}, {"Dreh", false, 0},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.Aufsatz);
        TQvTreeContainer console("Konsole", apNone);
        // Makes a shim, adds it to the console and returns it. The calls below therefore also fix
        // the shims' places relative to the unit.
        auto shim = [&] {
            std::unique_ptr<TQvElement> s =
                CreateByName("TQvKTRX_ShimXYZ", "Profil=apNone Par=\"TXY11 DSW7\"");
            auto* res = static_cast<TQvKTRX_ShimXYZ*>(s.release());
            console.Add(res);
            return res;
        };
        // A decoy further away from the unit. If its 9 turned up in the caption, the search would
        // have run past the nearest shim.
        shim()->VX()->SetValue(9);
        TQvKTRX_ShimXYZ* nearest = shim();
        // Stands between the nearest shim and the unit, so the search has to step over a part of
        // another type.
        console.Add(new TQvKTRX_AbsteckpinSchwenk());
        auto* u = Unit("TQvKTRX_Schwenk_40D", std::string("Profil=apKB40D Aufsatz=") + r.Aufsatz)
                      .release();
        console.Add(u);
        // The second decoy, added after the unit. Its 7 must not be shown, as only shims before
        // the unit count.
        shim()->VX()->SetValue(7);
        nearest->VX()->SetValue(1.5);
        nearest->VY()->SetValue(-0.25);
        nearest->VZ()->SetValue(2);
        u->SchwenkRot()->SetValue(5);
        const std::vector<std::string> rec =
            Recorded([&] { u->SchwenkAufsatz()->DrawFlexCaption(); });
        if (!r.Shows) {
            EXPECT_EQ(JoinCalls(CaptionTexts(rec)), "obglxSetText '5°'") << JoinCalls(rec);
            continue;
        }
        // The angle comes first and then X, Y and Z of the nearest shim, each with two decimals:
        // 1.5 becomes "1.50 mm" and 2 becomes "2.00 mm".
        EXPECT_EQ(JoinCalls(CaptionTexts(rec)),
                  "obglxSetText '5°'; obglxSetText '1.50 mm'; obglxSetText '-0.25 mm'; "
                  "obglxSetText '2.00 mm'")
            << JoinCalls(rec);
        EXPECT_EQ(u->SchwenkAufsatz()->Shim(), nearest);
        const auto frames = RecordedLines(rec, "obglxPushTextParams");
        ASSERT_EQ(frames.size(), 4u) << JoinCalls(rec);
        // Frame 0 belongs to the angle, so frame 1 is that of the first shim value. Cutting at the
        // blank drops the call's name and leaves the numbers, of which the first is X.
        std::istringstream first(frames[1].substr(frames[1].find(' ')));
        double x = -1;
        first >> x;
        EXPECT_NEAR(x, r.X, 1e-3) << frames[1];
    }
    // Without a shim before it the shim attachment shows only its angle.
    TQvTreeContainer alone("Konsole", apNone);
    auto* u = Unit("TQvKTRX_Schwenk_40D", "Profil=apKB40D Aufsatz=Shim").release();
    alone.Add(u);
    const std::vector<std::string> rec = Recorded([&] { u->SchwenkAufsatz()->DrawFlexCaption(); });
    EXPECT_EQ(JoinCalls(CaptionTexts(rec)), "obglxSetText '0°'") << JoinCalls(rec);
    // The attachment stays without a shim, and drawing it in that state has to work.
    EXPECT_EQ(u->SchwenkAufsatz()->Shim(), nullptr);
}

// A swivel unit two steps above a mounting block: the horizontal attachments shift the block by
// their article and are marked when they face the wrong side of the console; the others leave
// the block alone and turn their pins by half a turn, as the block is turned.
TEST(QvKolbrinDrehSchwenk, MountingBlockTwoStepsDown) {
    // The block itself turns the unit by a quarter: without a further tilt the unit stands at
    // right angles to the console's reference point (side +1).
    const struct {
        const char* Aufsatz;
        double Tilt;
        int Side;
        // The block starts at 3. Plus sets it to 1.5 and minus to -0.5, while the standard
        // attachment leaves the 3 in place.
        double XOffs;
        // Plus belongs to side +1 and minus to side -1, and the opposite pairing is marked.
        // "Horizontal" behaves like plus: it also sets 1.5 and is marked on side -1.
        bool Error;
        // Z-30 is the flat attachment's 5 plus 25, Z-65 the standard one's 40 plus 25. Only the
        // standard row ends in RZ180, the half turn of the pin for the turned block.
        const char* PinSeq;
    } rows[] = {
        {"HorizontalPlus", 0, 1, 1.5, false, "Z30 RY10 Z-30 Y21 RZ0"},
        {"HorizontalMinus", 0, 1, -0.5, true, "Z30 RY10 Z-30 Y21 RZ0"},
        {"HorizontalPlus", 90, -1, 1.5, true, "Z30 RY10 Z-30 Y21 RZ0"},
        {"HorizontalMinus", 90, -1, -0.5, false, "Z30 RY10 Z-30 Y21 RZ0"},
        {"Horizontal", 90, -1, 1.5, true, "Z30 RY10 Z-30 Y21 RZ0"},
        {"Standard", 0, 1, 3, false, "Z30 RY10 Z-65 Y21 RZ180"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(std::string(r.Aufsatz) + " " + std::to_string(r.Tilt));
        TQvTreeContainer tree("K", apNone);
        auto* ref = new TQvRefPunkt();
        ref->Init("Ref");
        tree.AddRef(ref, -1);
        auto* block = new TQvKTRX_AufnahmeblockMBS();
        tree.AddRef(block, -1);
        block->SetXOffs(3);
        // Stands between block and unit and so puts the block two steps before the unit. It is
        // present in the rows with a tilt of 0 as well, because the distance must not change.
        auto* tilt = new TQvVariatorRotateY("Kipp", 0, 0, 0, 0);
        tree.AddRef(tilt, -1);
        tilt->SetValue(r.Tilt);
        TDS* u = Unit("TQvKTRX_Schwenk_40D", std::string("Profil=apKB40D Aufsatz=") + r.Aufsatz)
                     .release();
        tree.AddRef(u, -1);
        auto* pin = new TQvKTRX_AbsteckpinSchwenk();
        tree.AddRef(pin, -1);
        tree.StackRebuild();
        // Turning the unit by 90 about Y takes it from side +1 to side -1.
        EXPECT_EQ(u->HorizontalSide(), r.Side);
        // Pins first, then the end of the swivel, then the block's offset and the check of the
        // side. The expected values below are the state after all four steps.
        u->CalcSchwenkPins();
        u->FinishSchwenk();
        u->ApplyMountingBlockOffset();
        u->CheckHorizontalAttachment();
        EXPECT_DOUBLE_EQ(block->XOffs(), r.XOffs);
        EXPECT_EQ(u->SchwenkAufsatz()->Tagged(tgHasError), r.Error);
        EXPECT_EQ(pin->StackOffsSeq(), r.PinSeq);
    }
    // Without a mounting block two steps down there is no side to face.
    TQvTreeContainer plain("K", apNone);
    TDS* u = Unit("TQvKTRX_Schwenk_40D", "Profil=apKB40D Aufsatz=HorizontalPlus").release();
    plain.AddRef(u, -1);
    plain.StackRebuild();
    // Zero stands for no side at all, so the check that follows must leave even a plus attachment
    // unmarked.
    EXPECT_EQ(u->HorizontalSide(), 0);
    u->CheckHorizontalAttachment();
    EXPECT_FALSE(u->SchwenkAufsatz()->Tagged(tgHasError));
}
