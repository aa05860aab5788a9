// Variators and variable molecules: steps, clamping and grids, texts, fixed states, the stack
// rebuild behind each kind, the project-file sections, sub-article numbers, turn-swivel
// angles, own rotations, reverse stacks and the typed container searches.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "QvIndicons.h"
#include "SysClassMgr.h"
#include "SysIniFile.h"
#include "SysTMS.h"

namespace {
// A clamp-sheet stand-in: the reverse stack names its variators after its class.
class TQvSpannerblech : public TQvReverseStack<TQvElement> {
    // The class name matters here: without its TQv prefix it becomes the tail of the variator
    // names, as in "X-Spannerblech" in the reverse stack test.
    QV_CLASS(TQvSpannerblech, TQvReverseStack<TQvElement>)
};

class TQvBlock : public TQvElement {
    QV_CLASS(TQvBlock, TQvElement)
public:
    TQvBlock() = default;
    // The edge length 10 in all three directions is relied on by the Center check of the dynamic
    // molecule, where half of it, 5, enters each coordinate.
    explicit TQvBlock(const std::string& Name) { InitLWH(Name, apNone, 10, 10, 10); }
};
} // namespace

QV_RTTI_CLASS(QvIndiconsTest, TQvSpannerblech) {}
QV_RTTI_CLASS(QvIndiconsTest, TQvBlock) {}

namespace {
// Arguments run minimum, maximum, default, step. Minimum and maximum both 0 mean no limits, step 0
// asks for a default step, and a negative step asks for a fixed grid of that size.
std::unique_ptr<TQvVariator> Translate(double Min, double Max, double Default, double Step) {
    return std::make_unique<TQvVariatorTranslateX>("T", Min, Max, Default, Step);
}
} // namespace

TEST(QvVariator, StepDefaultsClampingAndGrid) {
    // Step 0 lets the range choose the step: 5 without limits, 1 for a travel of 3, and 5 again
    // for a travel of 8. A positive step is taken as given.
    EXPECT_EQ(Translate(0, 0, 0, 0)->Step(), 5);
    EXPECT_EQ(Translate(0, 3, 0, 0)->Step(), 1);
    EXPECT_EQ(Translate(0, 8, 0, 0)->Step(), 5);
    EXPECT_EQ(Translate(0, 0, 0, 0.5)->Step(), 0.5);
    // The negative step switches the grid on. Its size 2.5 becomes MinStep, and the default value
    // 4 is already snapped while the variator is being built.
    auto g = Translate(0, 0, 4, -2.5);
    EXPECT_TRUE(g->StepFixed());
    EXPECT_EQ(g->MinStep(), 2.5);
    EXPECT_EQ(g->Value(), 5) << "4 / 2.5 = 1.6 rounds to 2";
    g->SetValue(-4);
    EXPECT_EQ(g->Value(), -5) << "the sign is restored after the grid";
    // 6 / 2.5 = 2.4 rounds to 2 grid units, so the step becomes 5.
    g->SetStep(6);
    EXPECT_EQ(g->Step(), 5) << "a fixed grid snaps the step too";
    // The same size with a positive sign is an ordinary step: no grid exists and MinStep stays 0.
    EXPECT_EQ(Translate(0, 0, 4, 2.5)->MinStep(), 0);

    auto r = Translate(0, 5, 0, 0);
    // MinMax() is true for this range, so the expression comes down to the value starting at 0.
    EXPECT_FALSE(r->MinMax() && r->Value() != 0);
    // Values outside 0..5 are not refused. They end at the nearer limit: 7 becomes 5 and -1
    // becomes 0.
    r->SetValue(7);
    EXPECT_EQ(r->Value(), 5);
    r->SetValue(-1);
    EXPECT_EQ(r->Value(), 0);
    EXPECT_TRUE(r->MinMax());
}

TEST(QvVariator, RotationNormalisation) {
    // Values above 180 lose whole turns until they are at most 180: 190 - 360 = -170, 540 - 360 =
    // 180, 720 - 2 * 360 = 0. The lower side is not treated alike, since -190 and -270 stay as
    // they are, so callers can't count on a result above -180.
    const struct {
        double In, Out;
    } cases[] = {{190, -170}, {540, 180}, {-270, -270}, {-190, -190}, {720, 0}, {181, -179}};
    // One variator serves all rows. SetValue is absolute, so no row depends on the one before it.
    TQvVariatorRotateZ v("R", 0, 0, 0, 1);
    for (const auto& c : cases) {
        v.SetValue(c.In);
        EXPECT_DOUBLE_EQ(v.Value(), c.Out) << c.In;
    }
}

TEST(QvVariator, AddStepAndChangeNotification) {
    // 0.2 + 0.1 gives 0.30000000000000004 in binary floating point. The exact comparisons below
    // therefore hold only if AddStep rounds its result.
    auto v = Translate(0, 0, 0.2, 0.1);
    int calls = 0;
    v->SetOnChange([&](TObject* Sender) {
        EXPECT_EQ(Sender, v.get());
        ++calls;
    });
    v->AddStep(1);
    EXPECT_EQ(v->Value(), 0.3) << "exact to one decimal";
    EXPECT_EQ(calls, 1);
    v->AddStep(-1);
    v->AddStep(-1);
    EXPECT_EQ(v->Value(), 0.1);
    // The two steps back have raised the counter as well, so it is cleared before the tolerance is
    // tested.
    calls = 0;
    // The new value differs by 5e-7. It is dropped entirely: no notification, and the stored value
    // remains 0.1 instead of drifting by small amounts.
    v->SetValueLinear(0.1 + 5e-7);
    EXPECT_EQ(calls, 0) << "within 1e-6 nothing changes";
    EXPECT_EQ(v->Value(), 0.1);
    v->SetValueLinear(0.2);
    EXPECT_EQ(calls, 1);

    // Stores 0.2, which RestoreValue brings back after the detour to 3. The counter is cleared
    // after that SetValue so that it covers just the restore and the two range calls.
    v->SaveValue();
    v->SetValue(3);
    calls = 0;
    v->RestoreValue();
    EXPECT_EQ(v->Value(), 0.2);
    // Arguments are step, lower and upper limit. Five steps of 1 lead from 0.2 to 5.2, the first
    // value inside 5..10. The odd 0.2 is kept, because the value moves in whole steps and is not
    // clamped to the limit.
    v->ForceValueStepwiseIntoRange(1, 5, 10);
    EXPECT_DOUBLE_EQ(v->Value(), 5.2);
    // The way down is 5.2, 3.2, 1.2, -0.8. It stops there, although -0.8 is below 0: a step back
    // up would give 1.2 again and the search would never end.
    v->ForceValueStepwiseIntoRange(2, 0, 1);
    EXPECT_DOUBLE_EQ(v->Value(), -0.8) << "a range narrower than the step is stepped over";
    EXPECT_EQ(calls, 0) << "neither calls OnChange";
    // With a step of 0 the value could never reach the range, so the call asserts.
    EXPECT_THROW(v->ForceValueStepwiseIntoRange(0, 0, 1), EAssertionFailed);
}

TEST(QvVariator, TextsAndFixedStates) {
    auto t = Translate(0, 0, 12.5, 0.5);
    // The first argument limits the decimals without padding, so 12.5 is not written as 12.500.
    // The second one adds the unit.
    EXPECT_EQ(t->Text(3, true), "12.5mm");
    t->SetFixedTemp(true);
    EXPECT_EQ(t->Text(3, false), "(12.5)");
    // The temporary state is still set. Square brackets for the calculated state take precedence
    // over the round ones.
    t->SetFixedCalc(true);
    EXPECT_EQ(t->Text(3, true), "[12.5mm]");
    // Rotations share the same formatting but carry the degree sign as their unit. Two decimals
    // cut 33.33333 to 33.33.
    TQvVariatorRotateY r("R", 0, 0, 33.33333, 0);
    EXPECT_EQ(r.Text(2, true), "33.33°");

    auto f = Translate(0, 0, 0, 1);
    EXPECT_FALSE(f->Fixed());
    // Each entry sets one state alone. Fixed() has to report every one of them, whether it is a
    // flag, a secondary mode or a tag.
    const std::function<void(TQvVariator&)> fixers[] = {
        [](TQvVariator& v) { v.SetFixedManu(true); },
        [](TQvVariator& v) { v.SetFixedCalc(true); },
        [](TQvVariator& v) { v.SetFixedTemp(true); },
        [](TQvVariator& v) { v.SetFixedSecondary(TQvVariator::fsmNegative); },
        [](TQvVariator& v) { v.SetTag(tgLocked); },
        [](TQvVariator& v) { v.SetTag(tgTempLocked); },
    };
    for (const auto& fix : fixers) {
        // A fresh variator per entry, since a state left over from the previous entry would make
        // Fixed() true by itself.
        auto v = Translate(0, 0, 0, 1);
        fix(*v);
        EXPECT_TRUE(v->Fixed());
    }

    auto c = Translate(-2, 5, 0, 1);
    // The limits have a small tolerance: 5 + 5e-7 still counts as 5, while 5.01 is refused.
    EXPECT_TRUE(c->CanChangeValueTo(5 + 5e-7));
    EXPECT_FALSE(c->CanChangeValueTo(5.01));
    EXPECT_FALSE(c->CanChangeValueTo(-2.01));
    // With both limits 0 there is no range to violate, so even 1e9 is accepted.
    EXPECT_TRUE(Translate(0, 0, 0, 1)->CanChangeValueTo(1e9));

    // The text is searched for the variator's name. "Weg=3" does not mention Hub, so the result is
    // false and the variator is neither set nor locked.
    EXPECT_FALSE(c->CheckAndSetFixedValue("Hub", "Weg=3"));
    EXPECT_FALSE(c->Tagged(tgLocked));
    // The number follows the name directly, without an equals sign. A hit sets the value and locks
    // the variator in one go; 3.5 survives although the step is 1, since a positive step forms no
    // grid.
    EXPECT_TRUE(c->CheckAndSetFixedValue("Hub", "Weg=1 Hub3.5"));
    EXPECT_EQ(c->Value(), 3.5);
    EXPECT_TRUE(c->Tagged(tgLocked));
}

TEST(QvVariator, CloneTakesStateButNoSolverData) {
    // The step -0.5 gives a fixed grid of 0.5. The later step 1.5 is three grid units, so it is
    // kept unchanged and differs from the default step.
    auto v = Translate(-5, 5, 2, -0.5);
    v->SetFixedCalc(true);
    v->SetFixedManu(true);
    v->SetFixedTemp(true);
    v->SetFixedSecondary(TQvVariator::fsmPositive);
    v->SetStep(1.5);
    // The saved value 2, the delta 7 and the callback are set to something other than their
    // initial state. Otherwise the checks for 0 and for no callback would pass even if the clone
    // copied them.
    v->SaveValue();
    v->Delta()[0] = 7;
    v->SetOnChange([](TObject*) {});
    // Clone returns the element base type, so the cast also proves that the copy has the same
    // concrete kind.
    auto e = TQvElement::Clone(*v);
    auto* c = dynamic_cast<TQvVariatorTranslateX*>(e.get());
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->Value(), 2);
    EXPECT_EQ(c->MinValue(), -5);
    EXPECT_EQ(c->MaxValue(), 5);
    EXPECT_TRUE(c->MinMax());
    EXPECT_TRUE(c->FixedCalc() && c->FixedManu() && c->FixedTemp());
    // Current step and default step travel separately: 1.5 was set afterwards, 0.5 comes from the
    // construction.
    EXPECT_EQ(c->Step(), 1.5);
    EXPECT_EQ(c->StepDefault(), 0.5);
    EXPECT_TRUE(c->StepFixed());
    // The secondary fixing is left behind although the three other fixed states are taken over.
    EXPECT_EQ(c->FixedSecondary(), TQvVariator::fsmNone);
    EXPECT_EQ(c->SavedValue(), 0);
    EXPECT_EQ(c->Delta()[0], 0);
    EXPECT_FALSE(c->OnChange());
    // The test never sets these tags on the source. They belong to the nature of a variator, which
    // is neither written, drawn nor tested for collision as a part.
    EXPECT_TRUE(c->Tagged(tgNoWrite) && c->Tagged(tgUnsichtbar) && c->Tagged(tgNoCollision) &&
                c->Tagged(tgNoVerbinder));
    EXPECT_EQ(c->DrawMode(), dmNone);
}

TEST(QvVariator, EveryKindMovesWhatIsStackedBehindIt) {
    // The placement of what follows the variator, relative to the one at value 0: a shift of
    // the origin, or the turned image of one axis.
    const struct {
        const TRttiClass* Cls;
        double Value;
        // Followers move against the value: +10 in X shifts them by -10, and a turn of +90 about Z
        // takes their X axis to (0, -1, 0), which is a turn of -90.
        TVector3D Shift;
        // Index of the axis whose image is compared, 0 to 2 for X to Z. For a rotation it must
        // differ from the turning axis, because that one keeps its direction and would show
        // nothing.
        int Axis;
        TVector3D Turned;
    } cases[] = {
        {TQvVariatorTranslateX::StaticClass(), 10, {-10, 0, 0}, 0, {1, 0, 0}},
        {TQvVariatorTranslateY::StaticClass(), 10, {0, -10, 0}, 0, {1, 0, 0}},
        {TQvVariatorTranslateZ::StaticClass(), 10, {0, 0, -10}, 0, {1, 0, 0}},
        {TQvVariatorRotateX::StaticClass(), 90, {0, 0, 0}, 1, {0, 0, -1}},
        {TQvVariatorRotateY::StaticClass(), 90, {0, 0, 0}, 2, {-1, 0, 0}},
        {TQvVariatorRotateZ::StaticClass(), 90, {0, 0, 0}, 0, {0, -1, 0}},
    };
    for (const auto& c : cases) {
        TQvStackContainer s("S", apNone);
        s.AddRef(new TQvBlock("A"), -1);
        // Creating through the class object yields the element base type. release() gives up the
        // smart pointer's ownership, as AddRef is handed a raw pointer.
        auto* v = static_cast<TQvVariator*>(c.Cls->Create().release());
        // An object created through its class still lacks name, limits and step, so Init must
        // follow before it is used.
        v->Init("V", 0, 0, 0, 1);
        s.AddRef(v, -1);
        auto* b = static_cast<TQvBlock*>(s.AddRef(new TQvBlock("B"), -1));
        // Placements are read after a rebuild. This first one, at value 0, supplies the reference
        // position, so the size of block A drops out of the difference.
        s.StackRebuild();
        const TVector3D before = b->VV();
        v->SetValue(c.Value);
        // SetValue is followed by another rebuild before the new placement of B is read.
        s.StackRebuild();
        const TMatrix after = b->TM();
        const TVector3D axes[3] = {MatrixXAxis(after), MatrixYAxis(after), MatrixZAxis(after)};
        const bool turn = c.Cls->InheritsFrom(TQvVariatorRotate::StaticClass());
        for (int i = 0; i < 3; ++i) {
            // For rotations the origin is not compared, so their Shift column has no effect. The
            // axis image is compared for all kinds and shows that a translation turns nothing.
            if (!turn) {
                EXPECT_NEAR(b->VV()[i] - before[i], c.Shift[i], 1e-9) << c.Cls->Name();
            }
            EXPECT_NEAR(axes[c.Axis][i], c.Turned[i], 1e-9) << c.Cls->Name();
        }
    }
}

namespace {
// A molecule with a part and three variators: Hub, Dreh (locked) and Weg.
struct TVariatorMolecule {
    std::unique_ptr<TQvKinMolecule> M = std::make_unique<TQvKinMolecule>("Kopf", apNone);
    // These point to children of M and are meant for use while M exists.
    TQvVariator* Hub;
    TQvVariator* Dreh;
    TQvVariator* Weg;
    TVariatorMolecule() {
        // The part is no variator. It sits first among the children to show that the variator
        // lists and their numbering pass over it.
        M->AddRef(new TQvBlock("Teil"), -1);
        Hub = static_cast<TQvVariator*>(
            M->AddRef(new TQvVariatorTranslateZ("Hub", 0, 0, 12.5, 0.5), -1));
        Dreh =
            static_cast<TQvVariator*>(M->AddRef(new TQvVariatorRotateZ("Dreh", 0, 0, 45, 1), -1));
        Weg =
            static_cast<TQvVariator*>(M->AddRef(new TQvVariatorTranslateX("Weg", 0, 0, 0, 1), -1));
        Dreh->SetTag(tgLocked);
    }
    // Builds a new list on each call, locked variators included. The entries are the molecule's
    // own variators, not copies, so later changes to Hub, Dreh or Weg show in a list made earlier.
    std::unique_ptr<TQvVariatorList> List() const { return TQvVariatorList::CreateFrom(*M, true); }
};
} // namespace

TEST(QvVariator, InfoAndStateTexts) {
    TVariatorMolecule m;
    m.Hub->SetFixedCalc(true);
    m.Hub->SetFixedManu(true);
    auto l = m.List();
    EXPECT_EQ(VariatorsInfoText(*l), "Hub = [12.5mm]\rWeg = 0mm") << "locked ones left out";
    // The marks between the # signs come before the name: C and M for calculated and manual, tgL
    // for the locked tag. A variator without any state has no marks, and entries are separated by
    // semicolons.
    EXPECT_EQ(VariatorsStateText(*l, false), "#CM#Hub=[12.5mm];#tgL#Dreh=45°;Weg=0mm");
    m.Weg->SetFixedTemp(true);
    m.Weg->SetTag(tgTempLocked);
    // The temporary flag contributes T and the temporary lock tag tgT, joined to TtgT. The round
    // brackets around the value come from the flag.
    EXPECT_EQ(VariatorsStateText(*l, false), "#CM#Hub=[12.5mm];#tgL#Dreh=45°;#TtgT#Weg=(0mm)");
    m.Weg->SetFixedTemp(false);
    m.Weg->ClrTag(tgTempLocked);
    // Hub drops out through its flags and Dreh through its tag, so Weg remains once its two
    // temporary states are cleared.
    EXPECT_EQ(VariatorsStateTextFree(*l), "Weg=0mm");
    auto free = UnfixedVariators(*l);
    ASSERT_EQ(free->size(), 1u);
    EXPECT_EQ((*free)[0], m.Weg);
}

TEST(QvVariator, AdditionalParameters) {
    auto v = Translate(0, 0, 12.25, 0.25);
    v->SetFixedManu(true);
    // Fixed stands for the manual state, and the string can be read back by
    // ExecuteAdditionalQvParams.
    EXPECT_EQ(v->GetAdditionalQvParams(), "Value=12.25 Fixed=True");
    v->ExecuteAdditionalQvParams("Value=3.5 Fixed=False");
    EXPECT_EQ(v->Value(), 3.5);
    EXPECT_FALSE(v->FixedManu());
    // A missing Value is read as 0 and does not keep the 3.5 set before. Passing an empty string
    // is therefore a reset.
    v->ExecuteAdditionalQvParams("");
    EXPECT_EQ(v->Value(), 0);
    EXPECT_EQ(v->GetAdditionalQvParams(), "Value=0 Fixed=False");
}

TEST(QvVariator, RegistryResolvesTheModuleName) {
    const TRttiClass* cls = nullptr;
    // The result is delivered through cls, which is reused for a second class further down.
    ASSERT_TRUE(TSysClassMgr<TQvElement>::TryGetClass("TQvVariatorRotateZ", cls));
    EXPECT_EQ(cls, TQvVariatorRotateZ::StaticClass());
    EXPECT_EQ(cls->UnitName(), "QvIndicons");
    const TRttiType* t = FindRttiType("QvIndicons.TQvVariatorRotateZ");
    ASSERT_NE(t, nullptr) << "the name robot files carry";
    // The qualified name leads to the same class object as the plain name, so both ways of lookup
    // can be mixed.
    EXPECT_EQ(t->AsClass(), TQvVariatorRotateZ::StaticClass());
    const auto units = TSysClassMgrBase::RegisteredUnits();
    for (const char* u : {"QvIndicons", "QvDocks"}) {
        EXPECT_NE(std::find(units.begin(), units.end(), u), units.end()) << u;
    }
    // The unit reported belongs to the class looked up, not to the header that was included here.
    ASSERT_TRUE(TSysClassMgr<TQvElement>::TryGetClass("TQvPunkt", cls));
    EXPECT_EQ(cls->UnitName(), "QvDocks");
    auto e = TQvElement::CreateByClassName("TQvFreeStyleGroupAda", "Name=G FSGC=2");
    ASSERT_NE(e, nullptr);
}

TEST(QvVarMolecule, WritesVariatorsAndMoleculeSections) {
    TVariatorMolecule m;
    m.Hub->SetFixedCalc(true);
    // Written as one section, not child by child.
    m.M->SetTag(tgNoWriteExpand);
    TSysIniFile ini;
    // Counts the sections written and is passed by reference. The first section gets number 1,
    // written with four digits as Qv-0001.
    int n = 0;
    m.M->WriteQVX(ini, n);
    ASSERT_GE(n, 1);
    EXPECT_EQ(ini.ReadString("Qv-0001", "Typ"), "MKin");
    // VN counts the variators, not the four children. V1 to V3 follow the child order and carry
    // the value text without the # marks, so the lock of Dreh is not visible here.
    EXPECT_EQ(ini.ReadString("Qv-0001", "VN"), "3");
    EXPECT_EQ(ini.ReadString("Qv-0001", "V1"), "Hub=[12.5mm]");
    EXPECT_EQ(ini.ReadString("Qv-0001", "V2"), "Dreh=45°");
    EXPECT_EQ(ini.ReadString("Qv-0001", "V3"), "Weg=0mm");

    TQvDynMolecule d("Dyn", apNone);
    EXPECT_FALSE(d.Tagged(tgMolecule));
    // This kind brings tgNoWriteExpand along by itself, whereas the molecule above had to be
    // tagged for it.
    EXPECT_TRUE(d.Tagged(tgNoWriteExpand) && d.Tagged(tgNoSubtree));
    d.AddRef(new TQvVariatorTranslateX("Weg", 0, 0, 5, 1), -1);
    auto* part = d.AddRef(new TQvBlock("Teil"), -1);
    // The dummy does not count as a placed child, so the molecule still has exactly one.
    d.AddRef(new TQvDummy("anchor", apNone, 0, 0, 0), -1);
    part->Move(1, 2, 3);
    TSysIniFile ini2;
    n = 0;
    d.WriteQVX(ini2, n);
    EXPECT_EQ(ini2.ReadString("Qv-0001", "Typ"), "MDyn");
    // Half the block edge plus the move: 5 + 1, 5 + 2, 5 + 3. The variator's 5 mm in X do not
    // enter, as no stack rebuild has taken place.
    EXPECT_EQ(ini2.ReadString("Qv-0001", "Center"), "6 7 8");
    EXPECT_EQ(ini2.ReadString("Qv-0001", "CTra"), MatrixToText(part->CatiaTM()));
    EXPECT_EQ(ini2.ReadString("Qv-0001", "V1"), "Weg=5mm");

    d.AddRef(new TQvBlock("Zweites"), -1);
    TSysIniFile ini3;
    n = 0;
    EXPECT_THROW(d.WriteQVX(ini3, n), Exception) << "a second placed child";
    EXPECT_TRUE(TQvVarMolecule("V", apNone).Tagged(tgMolecule));
}

TEST(QvVarMolecule, SelectingTheMoleculeSelectsItsLastPart) {
    TVariatorMolecule m;
    auto* last = m.M->AddRef(new TQvBlock("Letztes"), -1);
    // The dummy is now the last child. It has to be passed over for the selection to reach the
    // block before it.
    m.M->AddRef(new TQvDummy("anchor", apNone, 0, 0, 0), -1);
    // The requested level 1 arrives at the block, while the molecule itself reports one level
    // more.
    m.M->SetSelectedInt(1, false);
    EXPECT_EQ(m.M->SelectedLevel(), 2);
    EXPECT_EQ(last->SelectedLevel(), 1);
}

TEST(QvKinMolecule, SubArticleNumbers) {
    TQvKinMolecule k("K", apNone);
    k.SetBaseArtNr("12345");
    TQvElement* parts[3];
    for (int i = 0; i < 3; ++i) {
        parts[i] = k.AddRef(new TQvBlock("P"), -1);
        parts[i]->SetTag(tgNeedsRootArtNr);
    }
    // This part already has a number, so the B at its position in the list goes unused and is not
    // handed on to the next part.
    parts[1]->SetBaseArtNr("777");
    k.AddRef(new TQvBlock("untagged"), -1);
    // The text is split at the blank and matched by position. The third part finds no entry and
    // gets a number made of the root number, two underscores and its position: 12345__3.
    k.AssignRootAndSubArtNr("A B");
    EXPECT_EQ(parts[0]->BaseArtNr(), "A");
    EXPECT_EQ(parts[1]->BaseArtNr(), "777") << "a part with a number keeps it";
    EXPECT_EQ(parts[2]->BaseArtNr(), "12345__3");
    // First and last are counted among the tagged parts. The untagged block added at the end does
    // not take subLast away from the third one.
    EXPECT_EQ(parts[0]->SubArtNrState(), subFirst);
    EXPECT_EQ(parts[1]->SubArtNrState(), subMid);
    EXPECT_EQ(parts[2]->SubArtNrState(), subLast);
    // The root number reaches all three, including the part that kept its own number.
    for (TQvElement* p : parts) {
        EXPECT_EQ(p->RootArtNr(), "12345");
    }
    TQvKinMolecule one("K", apNone);
    // This molecule has neither a base number nor a second tagged part. The overload used takes a
    // format and its arguments.
    one.AddRef(new TQvBlock("P"), -1)->SetTag(tgNeedsRootArtNr);
    EXPECT_THROW(one.AssignRootAndSubArtNr("%s", {"X"}), EAssertionFailed);
}

TEST(QvKinMolecule, TurnSwivelAnglesOfAKnownPlacement) {
    TQvKinMolecule k("K", apNone);
    TQvBlock ref("Ref");
    double d = 0, s = 0, e = 0;
    // The angles are measured against the stack reference, so asking for them without one asserts.
    EXPECT_THROW(k.CalcDrehSchwenkAngles(d, s, e), EAssertionFailed);
    k.SetStackRef(&ref);
    k.CalcDrehSchwenkAngles(d, s, e);
    // An unturned reference does not give three zeros but 180, 0 and 360. The cases below are
    // offsets from these values.
    EXPECT_EQ(d, 180);
    EXPECT_EQ(s, 0);
    EXPECT_EQ(e, 360);
    // Swivelled by 20° about Y, then turned by 30° about Z.
    ref.RY(20);
    ref.RZ(30);
    k.CalcDrehSchwenkAngles(d, s, e);
    // The turn of 30 appears as 30 - 180 = -150, and the swivel of 20 with reversed sign.
    EXPECT_EQ(d, -150);
    EXPECT_EQ(s, -20);
    EXPECT_EQ(e, 360);
    // A turn about the own axis only.
    ref.Reset();
    ref.RZ(-45);
    k.CalcDrehSchwenkAngles(d, s, e);
    EXPECT_EQ(d, 180);
    EXPECT_EQ(s, 0);
    // Without a swivel the turn goes into the third angle, 360 - 45 = 315, and the first one stays
    // at 180.
    EXPECT_EQ(e, 315);
    // Lying on its side: the nearest axis is turned onto +Z first.
    ref.Reset();
    ref.RY(90);
    k.CalcDrehSchwenkAngles(d, s, e);
    EXPECT_EQ(s, 0);
    // ref is declared after k and so destroyed before it. Detaching it keeps k from holding a
    // pointer to a dead object.
    k.SetStackRef(nullptr);
}

TEST(QvEigenrotation, ChildrenAndOffsetTexts) {
    TQvEigenrotation r("E", apNone);
    r.Init("Eigen", 90, 12.5, true);
    ASSERT_EQ(r.Count(), 3);
    EXPECT_EQ(r[0]->Name(), "Dummy-Oben");
    EXPECT_EQ(r[1]->Name(), "Eigen");
    EXPECT_EQ(r[2]->Name(), "Dummy-Unten");
    // The three children form a chain, each stacked on the one before it, so the rotation variator
    // acts between the upper and the lower dummy.
    EXPECT_EQ(r[1]->StackRef(), r[0]);
    EXPECT_EQ(r[2]->StackRef(), r[1]);
    ASSERT_EQ(r.RotVar(), r[1]);
    EXPECT_TRUE(r.RotVar()->Tagged(tgLocked));
    EXPECT_TRUE(r.RotVar()->StepFixed());
    EXPECT_EQ(r.RotVar()->StepDefault(), 2.5);
    // Shift, turn and shift back amount to a turn about an axis 12.5 away in X and Y.
    EXPECT_EQ(r[2]->StackOffsSeq(), "X-12.5 Y-12.5 RZ90 X12.5 Y12.5");

    // TXY0 gives offset 0, so the shifts vanish from the sequence and RZ45 remains. Var=False
    // leaves out the variator, which moves the lower dummy from index 2 to index 1. Without a Name
    // the default is used.
    auto p = TQvElement::CreateByParamOf<TQvEigenrotation>("Par=\"RZ45 TXY0\" Var=False");
    EXPECT_EQ(p->Name(), "Eigenrotation");
    EXPECT_EQ(p->RotDeg(), 45);
    EXPECT_EQ(p->Offset(), 0);
    EXPECT_EQ(p->RotVar(), nullptr);
    ASSERT_EQ(p->Count(), 2);
    EXPECT_EQ((*p)[1]->StackOffsSeq(), "RZ45");
}

TEST(QvReverseStack, NamesAndRanges) {
    TQvSpannerblech s;
    ASSERT_NE(s.Item(), nullptr);
    ASSERT_NE(s.Stack(), nullptr);
    EXPECT_EQ(s.Item()->Name(), "item");
    EXPECT_EQ(s.Stack()->Name(), "stack");
    EXPECT_EQ(s.Stack()->StackRef(), s.Item());
    EXPECT_EQ(s.CreateVariator(TQvVariatorTranslateX::StaticClass(), 0, 1)->Name(),
              "X-Spannerblech");
    // The limits are passed through unchanged, and the new variator arrives locked.
    auto rv = s.CreateVariator(TQvVariatorRotateY::StaticClass(), -5, 5);
    EXPECT_EQ(rv->Name(), "RY-Spannerblech");
    EXPECT_TRUE(rv->Tagged(tgLocked));
    EXPECT_EQ(rv->MinValue(), -5);

    TQvVariator* pos =
        s.AddVariatorLast(TQvVariatorTranslateZ::StaticClass(), 8, TQvVariator::fsmPositive);
    EXPECT_EQ(pos->MinValue(), 0);
    EXPECT_EQ(pos->MaxValue(), 8);
    EXPECT_EQ(pos->FixedSecondary(), TQvVariator::fsmPositive);
    // Index 1 also shows that the two variators created above were not inserted ahead of it.
    EXPECT_EQ(s.IndexOf(pos), 1) << "before the anchor";
    // Inserting relinks the chain: the anchor rested on the item before and now rests on the new
    // variator.
    EXPECT_EQ(s.Stack()->StackRef(), pos);
    TQvVariator* none =
        s.AddVariator(TQvVariatorRotateZ::StaticClass(), 1, 3, TQvVariator::fsmNone);
    // fsmNone gives no direction for the travel, so the variator remains without limits.
    EXPECT_FALSE(none->MinMax());

    const struct {
        // Range is the travel less SubDX, 30 - 5 = 25, capped by MaxDX if that is not 0. A
        // negative rest such as 3 - 5 = -2 is raised to 1; limits of 0 and 0 would mean unlimited.
        double Travel, SubDX, MaxDX, Range;
    } cases[] = {{30, 5, 0, 25}, {30, 5, 10, 10}, {3, 5, 0, 1}};
    for (const auto& c : cases) {
        TQvSpannerblech r;
        r.InitItemTranslateX(7, 4, c.Travel, c.SubDX, c.MaxDX);
        // The variator is the first child, ahead of the item it moves.
        auto* v = dynamic_cast<TQvVariatorTranslateX*>(r.First());
        ASSERT_NE(v, nullptr);
        // The travel lies wholly on the negative side, for example -25..0, in line with
        // fsmNegative.
        EXPECT_EQ(v->MinValue(), -c.Range) << c.Travel;
        EXPECT_EQ(v->MaxValue(), 0);
        EXPECT_EQ(v->FixedSecondary(), TQvVariator::fsmNegative);
        // X combines both distances with reversed sign, -(7 + 5) = -12, while the height 4 goes
        // into Z unchanged.
        EXPECT_EQ(r.Item()->StackPlus()[0], -(7 + c.SubDX));
        EXPECT_EQ(r.Item()->StackPlus()[2], 4);
    }
}

TEST(QvContainerSearch, FirstNextAndWhere) {
    TQvGroup g("G", apNone);
    auto* a = g.Add(std::make_unique<TQvBlock>("a"));
    auto* sub = g.Add(std::make_unique<TQvGroup>("sub", apNone));
    // The one variator below the top level. It stands before rz in the child order, which lets the
    // two search modes give different answers.
    auto* deep = sub->Add(std::make_unique<TQvVariatorRotateX>("deep", 0, 0, 0, 1));
    auto* rz = g.Add(std::make_unique<TQvVariatorRotateZ>("rz", 0, 0, 0, 1));
    auto* b = g.Add(std::make_unique<TQvBlock>("b"));

    TQvVariator* v = nullptr;
    // The last argument decides whether child containers are entered. Without it sub is passed
    // over and rz is the first match.
    EXPECT_TRUE(TryFindFirst<TQvVariator>(&g, v, false));
    EXPECT_EQ(v, rz);
    EXPECT_TRUE(TryFindFirst<TQvVariator>(&g, v, true));
    EXPECT_EQ(v, deep) << "a child container is searched first";
    TQvKinMolecule* k = nullptr;
    EXPECT_FALSE(TryFindFirst<TQvKinMolecule>(&g, k, true));
    EXPECT_EQ(k, nullptr);
    // A null container is a valid argument and simply finds nothing. The same holds for the two
    // other searches.
    EXPECT_FALSE(TryFindFirst<TQvVariator>(nullptr, v, true));

    TQvBlock* n = nullptr;
    // The search starts behind the given child and skips sub and rz, which are of other types.
    EXPECT_TRUE(TryFindNext<TQvBlock>(&g, a, n));
    EXPECT_EQ(n, b);
    EXPECT_FALSE(TryFindNext<TQvBlock>(&g, b, n));
    EXPECT_FALSE(TryFindNext<TQvBlock>(&g, deep, n)) << "not a child of this container";
    EXPECT_FALSE(TryFindNext<TQvBlock>(nullptr, a, n));

    auto named = [](const std::string& N) {
        // N is captured by value because the returned function outlives the parameter. The
        // explicit std::function type lets the result be passed directly to the search.
        return std::function<bool(TQvVariator*)>([N](TQvVariator* V) { return V->Name() == N; });
    };
    EXPECT_EQ(FindFirstWhere<TQvVariator>(&g, named("rz")), rz);
    // There is no flag for depth here: the search enters child containers by itself.
    EXPECT_EQ(FindFirstWhere<TQvVariator>(&g, named("deep")), deep);
    EXPECT_EQ(FindFirstWhere<TQvVariator>(&g, named("none")), nullptr);
    EXPECT_EQ(FindFirstWhere<TQvVariator>(nullptr, named("rz")), nullptr);
}
