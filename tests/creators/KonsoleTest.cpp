// Console kinds: variant counts and order, the direction table, axes, legs and their
// rounding, adapters and heights, the collision sources and the frame destinator's penalty.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "CreatorTestSupport.h"
#include "Konsole.h"
#include "QvAdaptation.h"
#include "QvVJK.h"

namespace {
// Shifts E so that its lower corner lies at Lo. On each axis the move is the wanted minimum less
// the present one: an element starting at X=-25 and wanted at 100 moves by 125. Lo is read in the
// order X, Y, Z, so the list of axes must keep that order.
void PlaceAt(TQvElement& E, const TVector3D& Lo) {
    int k = 0;
    for (TQvAlign a : {alX, alY, alZ}) {
        E.Move(Lo[k++] - E.NMinus(a), a);
    }
}
} // namespace

// Holds what a console connects: a dock on the frame as source and the adaptation's frame
// connector as target. A test calls Source and Dest, in either order, and only then Make, which
// hands over the pointers as they stand at that moment.
class KonsoleTest : public CreatorTest {
protected:
    void SetUp() override {
        CreatorTest::SetUp();
        // The last value, 25, is the raster: leg lengths in these tests are multiples of it, and
        // the penalties and gap checks below are worked out with it.
        M.SetFrameValues(apQv25D, 50, 25);
        Frame = &Cuboid(M.Rahmen(), "R", 500, alX, {0, 0, 0});
        Frame->SetTag(tgRahmen);
        auto a = std::make_unique<TQvAdaptation>();
        a->SetName("Ada-01");
        a->KProfile().Assign(apQv25D);
        a->KProfile().SetByStufe(TKonsolenProfile::kpAbAdaption, apQv25D);
        Ada = a.get();
        M.Adaptionen().Add(std::move(a));
        // Consoles reach the model and the collision sources through these two globals, so both
        // are set before a test makes its first console.
        KonsoleModel = &M;
        KonsoleCollisionList = &Coll;
    }
    void TearDown() override {
        // Both globals point at members of the fixture, which die with the test; left set, they
        // would dangle into the next one.
        KonsoleModel = nullptr;
        KonsoleCollisionList = nullptr;
    }
    // The dock on the frame's top face with its lower corner at X.
    TQvDock& Source(double X, TQvProfile P = apQv25D) {
        // Frees the dock of an earlier call, so a console for the new dock has to be made after
        // this.
        Src = std::make_unique<TQvDock>("S", P, alZ, Frame, false, false);
        // The frame cuboid lies from Z=0 to Z=50, hence 50 for its top face.
        PlaceAt(*Src, {X, 0, 50});
        return *Src;
    }
    // The adaptation's frame connector, facing down, lower corner at Lo.
    TQvFrameConnector& Dest(const TVector3D& Lo, TQvProfile P = apQv25D) {
        auto fc = std::make_unique<TQvFrameConnector>();
        fc->Init("FC", P);
        // Turned before it is placed, because PlaceAt measures the extent as it is then.
        fc->RX180();
        PlaceAt(*fc, Lo);
        // The raw pointer is taken before the move empties fc; from then on Ada owns the
        // connector. A second call adds another one and does not remove the first, so tests that
        // shift the target extract and delete the old connector beforehand.
        FC = fc.get();
        Ada->Add(std::move(fc));
        return *FC;
    }
    std::unique_ptr<TKonsole> Make(TKonsolenBauart B,
                                   TKonsolenModusSet Modes = {kmStumpf, kmAuflager}) {
        // FC is null until Dest has run. The default modes permit both a butt and a rest joint at
        // the start, so a test that wants one of them refused passes its own set.
        return TKonsole::Create(B, Src.get(), nullptr, FC, Ada->KProfile(), Modes);
    }

    TQvQuader* Frame = nullptr;
    TQvAdaptation* Ada = nullptr;
    TQvFrameConnector* FC = nullptr;
    std::unique_ptr<TQvDock> Src;
    // Empty unless a test fills it; the frame itself is not in it, so the other tests see no
    // collisions.
    TQvElement::TListX Coll;
};

namespace {
// The variant indexes a console walks through, with the text and error of each.
struct TWalk {
    // All the vectors run in step: entry i of each belongs to the i-th variant walked.
    std::vector<int> Indexes;
    std::vector<std::string> Texts, Errors;
    std::vector<bool> Connected;
    std::vector<std::vector<std::string>> Elements;
};
// Runs a console from its current variant to the end. The index is read before GetNext, which
// builds the variant that Variante names and then steps on; text, error and connection are read
// after it and belong to the variant just built.
TWalk Walk(TKonsole& K) {
    TWalk w;
    while (!K.NoMore()) {
        w.Indexes.push_back(K.Variante());
        K.GetNext();
        w.Texts.push_back(K.DirVarText());
        w.Errors.push_back(K.ErrorText());
        w.Connected.push_back(K.IsConnected());
        std::vector<std::string> el;
        // Kept as text, since KLTemp holds the elements of the current variant only.
        for (TQvElement* e : K.KLTemp()) {
            el.push_back(e->ClassName() + " " + e->VolInfo());
        }
        w.Elements.push_back(el);
    }
    return w;
}
} // namespace

// An index is type * 256 + direction * 16 + length. Each leg has two lengths, so one leg gives 3
// directions * 2 = 6 variants, two legs 6 * 4 = 24 and three legs 12 * 8 = 96. The last index of
// the three-legged kind is therefore 0x5B7: type 5, direction 11, length 7.
TEST_F(KonsoleTest, EveryKindWalksItsVariantsLengthFirst) {
    Source(100);
    Dest({100, 0, 200});
    struct TRow {
        TKonsolenBauart B;
        int Count, Last;
    } rows[] = {{kbaLeer, 1, 0x100},
                {kbaIStumpf, 6, 0x221},
                {kbaLStumpf, 24, 0x353},
                {kbaLAuflager, 24, 0x453},
                {kbaLLStumpf, 96, 0x5B7}};
    for (const TRow& r : rows) {
        auto k = Make(r.B);
        TWalk w = Walk(*k);
        ASSERT_EQ(static_cast<int>(w.Indexes.size()), r.Count) << TEnum<TKonsolenBauart>::Name(r.B);
        EXPECT_EQ(w.Indexes.front(), r.B * 256);
        EXPECT_EQ(w.Indexes.back(), r.Last);
        if (r.Count > 1) {
            EXPECT_EQ(w.Indexes[1], r.B * 256 + 1) << "the length variant moves first";
        }
    }
    // A kind that builds nothing is refused with an exception, not with a null pointer.
    EXPECT_THROW(Make(kbaNone), std::exception);
}

// An index that does not belong to the console raises no error; it leaves the console with nothing
// more to build. The valid one is 3 * 256 + 5 * 16 + 3 = 851 = 0x353, the last variant of this
// kind.
TEST_F(KonsoleTest, WritingTheVariantIndex) {
    Source(100);
    Dest({100, 0, 200});
    auto k = Make(kbaLStumpf);
    k->SetVariante(kbaLStumpf * 256 + 5 * 16 + 3);
    EXPECT_FALSE(k->NoMore());
    EXPECT_EQ(k->Variante(), 0x353);
    k->SetVariante(kbaIStumpf * 256);
    EXPECT_TRUE(k->NoMore()) << "another construction type";
    k->SetVariante(kbaLStumpf * 256 + 6 * 16);
    EXPECT_TRUE(k->NoMore()) << "a direction variant beyond the table";
    k->SetVariante(kbaLStumpf * 256 + 4);
    EXPECT_TRUE(k->NoMore()) << "a length variant beyond its maximum";
}

// The first argument is the number of legs, the second the direction variant. One leg knows
// directions 0 to 2, two legs 0 to 5 and three legs 0 to 11; the first number beyond each range
// gives false. Legs that are not used come back as alNone.
TEST_F(KonsoleTest, DirectionTable) {
    TQvAlign a, b, c;
    ASSERT_TRUE(TKonsole::DirLegs(3, 4, a, b, c));
    EXPECT_EQ(std::vector<TQvAlign>({a, b, c}), std::vector<TQvAlign>({alZ, alY, alX}));
    for (int d = 6; d < 12; ++d) {
        ASSERT_TRUE(TKonsole::DirLegs(3, d, a, b, c));
        EXPECT_EQ(a, c) << "from 6 on the third leg runs along the first";
    }
    ASSERT_TRUE(TKonsole::DirLegs(2, 3, a, b, c));
    EXPECT_EQ(std::vector<TQvAlign>({a, b, c}), std::vector<TQvAlign>({alY, alX, alNone}));
    EXPECT_FALSE(TKonsole::DirLegs(1, 3, a, b, c));
    EXPECT_FALSE(TKonsole::DirLegs(2, 6, a, b, c));
    EXPECT_FALSE(TKonsole::DirLegs(3, 12, a, b, c));
}

// Entries 0 and 1 are the X variants, 2 and 3 the Y ones, 4 and 5 those along Z. The dock lies at
// Z=50 and the connector at 200, so 150 mm are needed: rounding down gives 125 and falls short,
// rounding up gives 150 and connects.
TEST_F(KonsoleTest, AStraightLegRoundsDownAndUpAndReachesTheConnectorExactly) {
    Source(100);
    Dest({100, 0, 200});
    auto k = Make(kbaIStumpf);
    TWalk w = Walk(*k);
    EXPECT_EQ(w.Errors[0], "{AI [X]=alNone} = alNone") << "the dock covers the connector in X";
    EXPECT_EQ(w.Errors[2], "{AI [Y]=alNone} = alNone");
    EXPECT_EQ(w.Texts[4], "Z Z=125");
    EXPECT_FALSE(w.Connected[4]);
    EXPECT_EQ(w.Texts[5], "Z Z=150");
    EXPECT_TRUE(w.Connected[5]);
    ASSERT_EQ(w.Elements[5].size(), 2u);
    EXPECT_EQ(w.Elements[5][0], "TQvQuaderQv X=100..150 Y=0..50 Z=50..200");
    EXPECT_EQ(w.Elements[5][1], "TQvFrameDestinator X=100..150 Y=0..50 Z=200..200");
    // The destinator is the last element of a finished console, so the penalty is read from the
    // back of the list.
    EXPECT_EQ(TKonsole::WeightOf(*k->KLTemp().back()), 0) << "a connected destinator weighs 0";
}

// The dock is at Z=50, so the rows leave 7, 50 and 75 mm. The shorter length is at least one step
// of 25, and the longer one is a step more: 7 gives 25 and 50, 75 gives 50 and 75.
TEST_F(KonsoleTest, LegLengthsOnTheStep) {
    struct TRow {
        double Z;
        const char* Down;
        const char* Up;
    } rows[] = {{57, "Z Z=25", "Z Z=50"},  // 7 mm: first raised to the step, never 0
                {100, "Z Z=25", "Z Z=50"}, // an exact multiple: one step less for down
                {125, "Z Z=50", "Z Z=75"}};
    for (const TRow& r : rows) {
        if (FC) {
            // Extract hands the connector back to the caller, hence the delete. FC dangles until
            // Dest sets it again a few lines below; in the first round it is still null.
            delete Ada->Extract(FC);
        }
        Source(100);
        Dest({100, 0, r.Z});
        auto k = Make(kbaIStumpf);
        TWalk w = Walk(*k);
        EXPECT_EQ(w.Texts[4], r.Down) << r.Z;
        EXPECT_EQ(w.Texts[5], r.Up) << r.Z;
    }
}

// The leg stands at X=100..150 and the connector at 110..160, so the outer distance in X is 160 -
// 100 = 60, while Y matches and gives the plain width of 50. The leg has the right height but
// misses sideways, which is no error: the console is kept and pays a penalty.
TEST_F(KonsoleTest, PenaltyOfAConsoleThatMissesTheConnector) {
    Source(100);
    Dest({110, 0, 200});
    auto k = Make(kbaIStumpf, {kmStumpf, kmAuflager});
    // Direction 2 is Z, length 1 the one rounded up.
    k->SetVariante(kbaIStumpf * 256 + 2 * 16 + 1);
    k->GetNext();
    ASSERT_FALSE(k->Error()) << k->ErrorText();
    EXPECT_FALSE(k->IsConnected());
    // Gap 0 along Z, outer distances 60 in X and 50 in Y, raster 25.
    const double p = (0 + 25) * (60 + 25) * (50 + 25);
    // 25 * 85 * 75 = 159375, which the factor turns into about 430.3.
    EXPECT_NEAR(TKonsole::WeightOf(*k->KLTemp().back()), p * 0.0027, 1e-6);

    // With kmHasKTRX the three distances are averaged before cubing, each raised by 2.5 instead of
    // a whole raster: (2.5 + 62.5 + 52.5) / 3 is about 39.17, and the penalty about 162.2.
    auto kit = Make(kbaIStumpf, {kmStumpf, kmAuflager, kmHasKTRX});
    kit->SetVariante(kbaIStumpf * 256 + 2 * 16 + 1);
    kit->GetNext();
    const double e = 2.5, avg = (0 + e + 60 + e + 50 + e) / 3;
    EXPECT_NEAR(TKonsole::WeightOf(*kit->KLTemp().back()), avg * avg * avg * 0.0027, 1e-6);
}

TEST_F(KonsoleTest, TheEndGapIsCheckedAgainstTheRaster) {
    Source(100);
    Dest({110, 0, 110}); // 60 mm above the dock: down 50, up 75
    auto k = Make(kbaIStumpf, {kmStumpf, kmAuflager, kmCheckZRasterDist});
    TWalk w = Walk(*k);
    EXPECT_EQ(w.Errors[4], "") << "a 10 mm gap lies within one raster";
    // The longer leg of 75 overshoots the 60 mm by 15, and a negative gap is refused.
    EXPECT_EQ(w.Errors[5], "{D0=-15} < 0)");
    if (FC) {
        delete Ada->Extract(FC);
    }
    Dest({110, 0, 140}); // 90 mm: down 75 leaves 15, up 100
    Source(100);
    auto far = Make(kbaIStumpf, {kmStumpf, kmAuflager, kmCheckZRasterDist});
    // Only the shorter length is built here; its 15 mm gap is again less than the raster of 25.
    far->SetVariante(kbaIStumpf * 256 + 2 * 16);
    far->GetNext();
    EXPECT_EQ(far->ErrorText(), "");
}

TEST_F(KonsoleTest, StartJointAndCrankChecks) {
    Source(100);
    Dest({300, 0, 200});
    // Without kmAuflager a leg may not start as a rest. Direction 0 sets off along X from a dock
    // that faces up, so it is refused at the start.
    auto noRest = Make(kbaLStumpf, {kmStumpf});
    TWalk w = Walk(*noRest);
    // X then Y: the first leg leaves the frame's dock sideways.
    EXPECT_EQ(w.Errors[0], "wäre Auflager am Anfang");
    // The opposite case: a leg along Z butts against the top face, and kmStumpf is missing.
    auto noButt = Make(kbaIStumpf, {kmAuflager});
    noButt->SetVariante(kbaIStumpf * 256 + 2 * 16);
    noButt->GetNext();
    EXPECT_EQ(noButt->ErrorText(), "wäre stumpf am Anfang");

    FC->KroepfA = alX;
    // Back to the default modes, so that the start joint passes and the crank axis, X against a
    // leg along Z, is what refuses the variant.
    auto crank = Make(kbaIStumpf);
    crank->SetVariante(kbaIStumpf * 256 + 2 * 16);
    crank->GetNext();
    EXPECT_EQ(crank->ErrorText(), "{Dest.KroepfA=alX}.Abs <> {A=alZ}");
}

// Two legs have four length variants per direction, so direction 2 begins at entry 8, and 8 + 3 is
// the one with both legs rounded up.
TEST_F(KonsoleTest, TwoLegsReachAConnectorBesideTheDock) {
    Source(100);
    Dest({300, 0, 200});
    auto k = Make(kbaLStumpf);
    TWalk w = Walk(*k);
    // Z then X (direction variant 2) with both legs rounded up.
    int connected = 0;
    for (std::size_t i = 0; i < w.Texts.size(); ++i) {
        connected += w.Connected[i] ? 1 : 0;
    }
    EXPECT_GT(connected, 0);
    // The second leg starts at the first one's end dock, 150 mm along X.
    EXPECT_EQ(w.Texts[8 + 3], "ZX Z=150 X=200") << w.Errors[8 + 3];
    EXPECT_TRUE(w.Connected[8 + 3]);
}

// Each variant of a walk stands on the copy of the source its console made for the first; alone,
// a variant makes its own: the results must not tell them apart, bit for bit.
TEST_F(KonsoleTest, AVariantOfAWalkIsTheVariantBuiltAlone) {
    // Names and error texts hold the console's id, which each console draws anew.
    auto bits = [](TKonsole& K) {
        std::string s = K.DirVarText() + "|" + std::to_string(K.Error()) + "|" +
                        std::to_string(K.IsConnected());
        // Appends the raw bits of a double. Decimal output could hide a difference in the last
        // digits or between 0 and -0; memcpy reads the bits without breaking the aliasing rules.
        auto hex = [&](double X) {
            std::uint64_t u;
            std::memcpy(&u, &X, sizeof u);
            char buf[24];
            std::snprintf(buf, sizeof buf, " %016llx", static_cast<unsigned long long>(u));
            s += buf;
        };
        for (TQvElement* e : K.KLTemp()) {
            s += "|" + e->ClassName() + " " + e->VolInfo();
            for (double x : e->TM()) {
                hex(x);
            }
            for (double x : {e->Len(), e->Wid(), e->Hei(), TKonsole::WeightOf(*e)}) {
                hex(x);
            }
        }
        return s;
    };
    const TVector3D dests[] = {{100, 0, 200}, {300, 0, 200}, {110, 25, 140}, {260, -75, 300}};
    int built = 0;
    for (const TVector3D& at : dests) {
        if (FC) {
            delete Ada->Extract(FC);
        }
        Source(100);
        Dest(at);
        for (TKonsolenBauart b : {kbaLeer, kbaIStumpf, kbaLStumpf, kbaLAuflager, kbaLLStumpf}) {
            SCOPED_TRACE(TEnum<TKonsolenBauart>::Name(b));
            auto walk = Make(b);
            while (!walk->NoMore()) {
                // Read before GetNext steps on, so that the lone console is set to the same
                // variant.
                const int v = walk->Variante();
                walk->GetNext();
                // A fresh console for each variant, so nothing from an earlier one can be reused
                // in it.
                auto alone = Make(b);
                alone->SetVariante(v);
                alone->GetNext();
                ASSERT_EQ(bits(*walk), bits(*alone)) << v;
                built += walk->Error() ? 0 : 1;
            }
        }
    }
    // Variants that end in an error also compare equal; this makes sure that enough of them got as
    // far as real elements.
    EXPECT_GT(built, 20) << "variants built to their end";
}

TEST_F(KonsoleTest, CollisionSourcesRefuseTheLeg) {
    Source(100);
    Dest({100, 0, 200});
    // Cuts right across the leg: 50 * 50 * 40 = 100000 cubic mm, far above the tolerated 25 * 25 *
    // 25 = 15625.
    TQvElement& block = Block(M.Sonstiges(), "Block", {90, -10, 100}, {160, 60, 140});
    Coll.push_back(&block);
    auto k = Make(kbaIStumpf);
    k->SetVariante(kbaIStumpf * 256 + 2 * 16 + 1);
    k->GetNext();
    EXPECT_EQ(k->ErrorText().rfind("Collision \"", 0), 0u) << k->ErrorText();
    EXPECT_TRUE(k->KLTemp().empty()) << "the refused cuboid is freed";
    Coll.clear();
    // Touches only a corner of the leg: 10 * 10 * 20 = 2000 cubic mm.
    TQvElement& small = Block(M.Sonstiges(), "Small", {140, 40, 100}, {160, 60, 120});
    Coll.push_back(&small);
    auto k2 = Make(kbaIStumpf);
    k2->SetVariante(kbaIStumpf * 256 + 2 * 16 + 1);
    k2->GetNext();
    EXPECT_FALSE(k2->Error()) << "an overlap below one raster cubed is tolerated";
    // nothing cuts a stepped multi-frame's frame apart afterwards: there it counts
    TBaseModel subBase;
    TModelQv sub;
    sub.Initialize(nullptr, &subBase, &M);
    // The mode is set on the design of the master, not on subBase; the small block, tolerated a
    // moment ago, now refuses the leg.
    Base.MultiFrType = mfGestuft;
    KonsoleModel = &sub;
    auto k4 = Make(kbaIStumpf);
    k4->SetVariante(kbaIStumpf * 256 + 2 * 16 + 1);
    k4->GetNext();
    // Put back before anything else is built, as sub is local to this test.
    KonsoleModel = &M;
    EXPECT_EQ(k4->ErrorText().rfind("Collision \"", 0), 0u) << k4->ErrorText();
    // A body of faces, as an adapter plate of the lever plates is one, is what the leg sinks
    // into: its faces have no thickness of their own.
    TQvVjkAdapterPlatte& plate = *M.Rahmen().Add(TQvVjkAdapterPlatte::CreateHT(
        TQvVjkAdapterPlatte25::StaticClass(), "AP25", TQvVjqHebel::StaticClass()));
    // On the axis of the leg, which spans X=100..150 and Y=0..50.
    plate.Move(125, 25, 100);
    const auto faces = TQvElement::TListX::PrepareCollisionList(plate);
    // Replaces the small block, so the refusal below rests on the faces of the plate alone.
    Coll.assign(faces->begin(), faces->end());
    auto k3 = Make(kbaIStumpf);
    k3->SetVariante(kbaIStumpf * 256 + 2 * 16 + 1);
    k3->GetNext();
    EXPECT_EQ(k3->ErrorText().rfind("Collision \"", 0), 0u) << k3->ErrorText();
}

// Another adaptation's console in the way refuses the variant too, but only after it is built
// to its end: whether it would have reached the connector tells whether that adaptation alone
// kept the console short.
TEST_F(KonsoleTest, AVariantIntoAnotherAdaptationIsRefusedAfterItsEnd) {
    Source(100);
    Dest({100, 0, 200});
    auto g = std::make_unique<TQvAdaReferenceGroup>();
    g->SetName("Ada-02");
    TQvAdaReferenceGroup& group = *M.Konsolen().Add(std::move(g));
    // The same box that stops the leg at once in the test above; here its parent group makes it
    // part of another adaptation, whose name CollisionWith then returns.
    Coll.push_back(&Block(group, "Ada-02-Q1", {90, -10, 100}, {160, 60, 140}));
    struct TRow {
        int LenVariant;
        // The longer leg of 150 would have reached the connector, the shorter one of 125 would
        // have ended 25 mm below it.
        bool Connected;
    } rows[] = {{1, true}, {0, false}};
    for (const TRow& r : rows) {
        SCOPED_TRACE(r.LenVariant);
        auto k = Make(kbaIStumpf);
        k->SetVariante(kbaIStumpf * 256 + 2 * 16 + r.LenVariant);
        k->GetNext();
        EXPECT_TRUE(k->Error());
        EXPECT_EQ(k->ErrorText().rfind("Collision \"", 0), 0u) << k->ErrorText();
        EXPECT_EQ(k->CollisionWith(), "Ada-02");
        EXPECT_EQ(k->BlockedConnected(), r.Connected);
        EXPECT_EQ(k->BlockedScore() > 0, r.Connected) << "what the console would have cost";
    }
}

TEST_F(KonsoleTest, AProfileAdapterBetweenTheStages) {
    // Both stages are set, because SetUp has given kpAbAdaption the narrower profile. The dock
    // keeps that one, so the change of profile falls between the dock and the leg.
    Ada->KProfile().SetByStufe(TKonsolenProfile::kpZurAdaption, apQv40D);
    Ada->KProfile().SetByStufe(TKonsolenProfile::kpAbAdaption, apQv40D);
    Source(100);
    Dest({100, 0, 300}, apQv40D);
    EXPECT_FALSE(FitsWithoutAdapter(apQv25D, apQv40D));
    EXPECT_TRUE(FitsWithoutAdapter(apQv40D, apQv40D));
    auto k = Make(kbaIStumpf);
    k->SetVariante(kbaIStumpf * 256 + 2 * 16 + 1);
    k->GetNext();
    ASSERT_FALSE(k->Error()) << k->ErrorText();
    ASSERT_GE(k->KLTemp().size(), 3u);
    EXPECT_EQ(k->KLTemp()[0]->ClassName(), "TQvQAdapter");
    EXPECT_EQ(k->KLTemp()[0]->Name(), "Ada-01-P3");
    EXPECT_EQ(k->KLTemp()[1]->Profil(), apQv40D) << "the leg takes the profile after the adapter";
}

TEST_F(KonsoleTest, AdapterHeightsOfTheKit) {
    Ada->KProfile().Assign(apKB40D);
    Ada->KProfile().SetByStufe(TKonsolenProfile::kpAbAdaption, apKB40D);
    Source(100, apKB40D);
    Dest({100, 0, 300}, apKB40D);
    auto i = Make(kbaIStumpf);
    EXPECT_EQ(i->QAdaHeightParams().H1(), 20) << "side height of the source's kit profile";
    EXPECT_EQ(i->QAdaHeightParams().H4(), -1) << "the same profile on both sides";
    EXPECT_EQ(i->QAdaHeightParams().H2(), 0) << "an I console has no middle adapter";
    auto ll = Make(kbaLLStumpf);
    EXPECT_EQ(ll->QAdaHeightParams().H2(), 10);
    EXPECT_EQ(ll->QAdaHeightParams().H3(), 10);
    auto tie = Make(kbaLLStumpf, {kmStumpf, kmZuganker});
    EXPECT_EQ(tie->QAdaHeightParams().H2(), 0);
    EXPECT_EQ(tie->QAdaHeightParams().H3(), 0);
    auto grid1 = Make(kbaIStumpf, {kmStumpf, kmForceGrid1});
    EXPECT_EQ(grid1->QAdaHeightParams().H1(), 22 + 10) << "front height and the frame plate";
    // Changed only now: the consoles above expect the same profile on both sides, and those made
    // from here on take the new one.
    Ada->KProfile().SetByStufe(TKonsolenProfile::kpAbAdaption, apKB25D);
    auto l = Make(kbaLStumpf, {kmStumpf, kmForceGrid3});
    EXPECT_EQ(l->QAdaHeightParams().H4(), 0);
    EXPECT_EQ(l->QAdaHeightParams().H3(), 10 + 20 + 12.5);
}

TEST_F(KonsoleTest, AnEmptyConsoleOnTheConnector) {
    Source(100);
    // At the height of the dock itself, so there is no distance left for a leg to bridge.
    Dest({100, 0, 50});
    auto k = Make(kbaLeer);
    // A new console already stands on its first variant; this kind has just the one, so a single
    // step uses it up.
    k->GetNext();
    ASSERT_FALSE(k->Error()) << k->ErrorText();
    ASSERT_EQ(k->KLTemp().size(), 1u) << "the null cuboid is not kept";
    EXPECT_TRUE(k->IsConnected());
    EXPECT_EQ(TKonsole::WeightOf(*k->KLTemp()[0]), 0);
    EXPECT_EQ(k->Toleranz(), 0.01);
    EXPECT_TRUE(k->NoMore());
}
