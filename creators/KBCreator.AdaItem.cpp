// The top position of one positioning-kit console: what the item takes from the adaptation
// and its console list, and the frame of the build.
#include <cmath>

#include "KBCreator.h"

#include "FPCreator.h"

#include "QvGrundplatte.h"
#include "QvZylinder.h"
#include "SysWin.Files.h"
#include "SysWin.Messages.h"
#include "SysWinDirs.h"

// Rebuilds the upper end of one console so that a cross adaptor bridges the offset between the
// frame connector and the frame destinator. Init collects the parts and returns false when a
// required one is absent. CheckAndPrepareKTRX then puts a checker at index 0 of the console list
// and calls BuildUpperEnd, which picks a sequence by FKBA. The sequences find their parts by list
// position and share FHeights, FCorr and the local moves, so the checker must already be in the
// list. CheckCrossAdaCollisions looks for the cross adaptor in that list and therefore has to run
// after the build.
bool TKBCreator::TAdaItem::Init(TQvCustomAdaptation& Ada, TQvGroup& KList) {
    FCustomAda = &Ada;
    FKList = &KList;
    TKBParams* params = Model().KBParamsDict().Find(Ada.Name());
    FKBA = params ? TKonsolenBauartHelper::KonsolenBauartOfIndex(params->Variante) : kbaNone;
    if (FKBA == kbaNone) {
        return false;
    }
    FFrameConn = nullptr;
    FFrameDest = nullptr;
    FAdjustZ = nullptr;
    FVShim.clear();
    Ada.ForEachElementDo(
        [this](TQvElement& E) {
            if (auto* v = dynamic_cast<TQvKTRXVerstellXYZ*>(&E)) {
                FVShim.push_back(v);
            }
        },
        true);
    if (FVShim.empty()) {
        return false;
    }
    // The stack chain is followed from the element behind the one that holds the last shim, so
    // connectors and adjusters placed earlier in the adaptation are not picked up.
    const int start = Ada.AncestorIndexOf(FVShim.back());
    if (start >= 0) {
        TFPCreator::ForStackChain(Ada, start + 1, [this](TQvElement& E) {
            if (auto* fc = dynamic_cast<TQvFrameConnector*>(&E)) {
                QV_ASSERT(!FFrameConn);
                FFrameConn = fc;
                FSQZ = dynamic_cast<TQvKTRX_StirnquaderZVerstell*>(fc->StackRef());
            } else if (auto* z = dynamic_cast<TQvKTRX_ZVerstell*>(&E)) {
                FAdjustZ = z;
            }
        });
    }
    if (!FFrameConn || KList.Count() == 0) {
        return false;
    }
    FFrameDest = dynamic_cast<TQvFrameDestinator*>(KList.Last());
    if (!FFrameDest) {
        return false;
    }
    FLocalExtra.Init(FFrameDest);
    // The owner's list keeps the address of this member, so the item must not change its place in
    // memory while that list is in use.
    FOwner.FFrameDestList.push_back(&FLocalExtra);
    FQAda = dynamic_cast<TQvQAdapter*>(KList.First());
    return FQAda != nullptr;
}

namespace {
// A molecule whose hull misses is tested part by part: the kit parts carry no hull.
bool CollidesWith(TQvElement& Part, TQvElement* Tree, TQvElement*& Hit) {
    // Hit is tested together with the result, so a caller may use it without a null check whenever
    // this function returns true.
    if (Part.FirstCollision(Tree, Hit) && Hit) {
        return true;
    }
    if (auto* c = dynamic_cast<TQvContainer*>(&Part)) {
        for (int i = 0; i < c->Count(); ++i) {
            if (TQvElement* e = c->GetElement(i); e && CollidesWith(*e, Tree, Hit)) {
                return true;
            }
        }
    }
    return false;
}
} // namespace

bool TKBCreator::TAdaItem::CheckAndPrepareKTRX() {
    TQvElement* m = MasterQv();
    if (!FCustomAda->KProfile().HasKolbrinProfile() ||
        !(dynamic_cast<TQvGrundplatteRasterCustom*>(m) || dynamic_cast<TQvKTRX_Footplate*>(m) ||
          dynamic_cast<TQvQuaderKTRX*>(m) || dynamic_cast<TQvQuaderQv*>(m) ||
          dynamic_cast<TQvQAdapter*>(m) || dynamic_cast<TQvKTRX_DrombelUnten*>(m))) {
        return false;
    }
    auto checker = std::make_unique<TQvKTRX_CalcAdaptor>();
    checker->InitLWH("Connection Checker", FFrameConn->Profil(), FFrameConn->Len(),
                     FFrameConn->Wid(), 10);
    const TQvElement* first = FQAda->First();
    // The checker is lowered by the height of the adapter's first part and only then carried into
    // place by the matrix of its last part; the offset thus counts in that part's frame.
    checker->Move(0, 0, first ? -first->Hei() : 0);
    if (const TQvElement* last = FQAda->Last()) {
        checker->Transform(last->TM());
    }
    // The list owns the checker from here on. The sequences count it as index 0, so it has to go
    // in before BuildUpperEnd.
    FKList->Insert(0, checker.release());
    BuildUpperEnd();
    return true;
}

// Stops at the first hit, so one call tags at most one pair. A console without a cross adaptor
// gives false.
bool TKBCreator::TAdaItem::CheckCrossAdaCollisions() {
    TQvKTRX_CrossAdaptor* ca = nullptr;
    for (int i = 0; i < FKList->Count() && !ca; ++i) {
        ca = dynamic_cast<TQvKTRX_CrossAdaptor*>(FKList->GetElement(i));
    }
    if (!ca) {
        return false;
    }
    for (TGetQvContainer g : {gacRahmen, gacFussplatten, gacFuesse, gacKonsolen, gacExtern}) {
        TQvContainer& c = Model().Container(g);
        for (int i = 0; i < c.Count(); ++i) {
            TQvElement* e = c.GetElement(i);
            // Its own console carries it.
            if (!e || e == FKList) {
                continue;
            }
            TQvElement* hit = nullptr;
            if (CollidesWith(*ca, e, hit)) {
                ca->SetTag(tgHasCollision);
                hit->SetTag(tgHasCollision);
                return true;
            }
        }
    }
    return false;
}

// Accepts N entries, or one more in two cases: a group at the end, which stays, or a surplus
// adapter just before the last entry, which is deleted. With N = 4 and five entries, an adapter at
// index 3 goes and the last entry moves from 4 to 3, where StartSequence expects the destinator.
void TKBCreator::TAdaItem::CheckListCount(int N) {
    const int n = FKList->Count();
    if (n == N) {
        return;
    }
    if (n == N + 1 && dynamic_cast<TQvGroup*>(FKList->Last())) {
        return;
    }
    if (n == N + 1 && dynamic_cast<TQvQAdapter*>(FKList->GetElement(N - 1))) {
        FKList->Delete(N - 1);
        return;
    }
    QV_ASSERT_MSG(false, SafeFormat("KList.Count=%d, erwartet %d", {n, N}));
}

TKBCreator::TTopHeights TKBCreator::TAdaItem::Heights(TQvElement* Adapter, TQvElement* Cuboid,
                                                      bool WithAdjusters) const {
    // A container's height is read from its first child. A null pointer, an element that is no
    // container and an empty container all count as 0, so absent adjusters simply add nothing to
    // the sum.
    auto firstHei = [](TQvElement* E) {
        auto* c = dynamic_cast<TQvContainer*>(E);
        return c && c->First() ? c->First()->Hei() : 0.0;
    };
    TTopHeights h;
    if (WithAdjusters) {
        h.ZAdjust = firstHei(FAdjustZ);
        h.SQZ = firstHei(FSQZ);
    }
    h.Cuboid = Cuboid ? Cuboid->Hei() : 0;
    h.QAda = firstHei(Adapter);
    h.Sum = h.ZAdjust + h.SQZ + h.Cuboid + h.QAda;
    return h;
}

void TKBCreator::TAdaItem::DumpList(const char* Fmt) const {
    FKList->Dump(JoinPath(AppTempDir(), SafeFormat(Fmt, {SafeFileNamePart(FCustomAda->Name())})));
}

void TKBCreator::TAdaItem::SetCurrAda(TQvElement* E) {
    QV_ASSERT(E && !FCurrAda);
    FCurrAda = E;
}

void TKBCreator::TAdaItem::BuildUpperEnd() {
    // A cross adaptor has not been prepared while the mode is caNone, so an item is meant to pass
    // here once.
    QV_ASSERT(FCrossAdaMode == caNone);
    // Without the adjuster that Init finds below the connector the console stays as it is, and
    // CheckAndPrepareKTRX still returns true.
    if (!FSQZ) {
        return;
    }
    DumpList("KList.%s.BeforeCheck.py");
    const TVector3D c = FFrameConn->Center(), d = FFrameDest->Center();
    FCorr.Clear();
    // Each axis is rounded on its own: a difference of 12.4 becomes 12 and one of -0.6 becomes -1.
    FCorr.Init(
        TVector3D{std::round(c[0] - d[0]), std::round(c[1] - d[1]), std::round(c[2] - d[2])});
    FLocalMoveVR = TVector3D{0, 0, 0};
    FLocalMoveQAda = TVector3D{0, 0, 0};
    switch (FKBA) {
    case kbaNone:
        break;
    case kbaIStumpf:
        SequenceI();
        break;
    case kbaLStumpf:
        SequenceL();
        break;
    case kbaLLStumpf:
        SequenceLL();
        break;
    default:
        throw eSevere(SafeFormat(TranslateText("unbekannte Bauart %s"),
                                 {TKonsolenBauartHelper::ToString(FKBA)}));
    }
    // Whatever shift the sequence left here is dropped before the steps that follow.
    FLocalMoveVR = TVector3D{0, 0, 0};
    if (FZGridMode == zgZero) {
        TQvKTRX_Stirnplattenverschraubung* spv = nullptr;
        FCustomAda->ForEachElementDo(
            [&spv](TQvElement& E) {
                if (!spv) {
                    spv = dynamic_cast<TQvKTRX_Stirnplattenverschraubung*>(&E);
                }
            },
            true);
        QV_ASSERT(spv);
        if (spv) {
            spv->ForEachElementDo(
                [](TQvElement& E) {
                    if (dynamic_cast<TQvSchraube*>(&E)) {
                        E.SetTag(tgHasCollision);
                        // The shift runs along the screw's own Z axis. It is turned by the screw's
                        // matrix first, so it fits screws in different orientations.
                        E.Move(TransformDirection3D(TVector3D{0, 0, 0.5}, E.TM()));
                    }
                },
                true);
        }
    }
    CheckLowerStrip();
    DumpList("KList.%s.AfterCheck.py");
}

bool TKBCreator::TAdaItem::StartSequence(int N) {
    // The count is settled first, because a surplus adapter would push the destinator off index N
    // - 1. The type tests that follow are what allow the sequences to use unchecked static casts
    // on the cuboids.
    CheckListCount(N);
    // Index 0 holds the connection checker; adapters and cuboids alternate after it.
    for (int i = 1; i < N - 1; ++i) {
        TQvElement* e = FKList->GetElement(i);
        const bool ok = i % 2 == 1 ? dynamic_cast<TQvQAdapter*>(e) != nullptr
                                   : dynamic_cast<TQvQuaderKTRX*>(e) != nullptr;
        if (!ok) {
            QV_ASSERT_MSG(false, SafeFormat("KList[%d]", {i}));
            return false;
        }
    }
    if (!dynamic_cast<TQvFrameDestinator*>(FKList->GetElement(N - 1))) {
        QV_ASSERT_MSG(false, "KList.FrameDest");
        return false;
    }
    SetCurrAda(FKList->GetElement(1));
    FFrameDest->Move(*FCorr.Global());
    // N - 3 and N - 2 are the topmost adapter and cuboid: 1 and 2 for N = 4, 3 and 4 for N = 6, 5
    // and 6 for N = 8.
    FHeights = Heights(FKList->GetElement(N - 3), FKList->GetElement(N - 2), true);
    return true;
}

namespace {
TKBCreator::TCrossAdaMode CrossAdaModeOf(TQvProfile P) {
    // This range must agree with the one in IsClassic, which decides whether the cross adaptor
    // also gets screws from below.
    return P >= apQvMin && P <= apQOBMax ? TKBCreator::caQvClassic : TKBCreator::caKolbrinSide;
}

TQvProfile FirstProfile(const TQvElement* E) {
    auto* a = dynamic_cast<const TQvQAdapter*>(E);
    return a ? a->Profil1() : apNone;
}

TQvProfile SecondProfile(const TQvElement* E) {
    auto* a = dynamic_cast<const TQvQAdapter*>(E);
    return a ? a->Profil2() : apNone;
}
} // namespace

// The cut top of the grid variants 1 and 3: adapter A and cuboid C below the cross adaptor
// that stands on Ref; false when the height left is less than one grid step.
bool TKBCreator::TAdaItem::CutTopToGrid(TQvElement* A, TQvQuader* C, TQvElement* Ref, bool Hide,
                                        bool QuickClamp) {
    double q = 0, r = 0;
    if (!GridSplit(A, *C, FHeights, q, r)) {
        return false;
    }
    if (Hide) {
        HideAdjusters(false, true, FHeights);
    }
    PrepareCrossAda(A, Ref, FFrameDest->Profil(), caKolbrinFront);
    // C is rebound to the replacement, since the connection element and the height of the cross
    // adaptor must follow the new cuboid and not the old one.
    C = ReplaceUpperCuboid(*C, q, r, QuickClamp);
    ConnectionElement(*C);
    BuildCrossAdaOnCuboid(*C, Ref);
    return true;
}

// The fitted top of grid variant 2; the cuboid Ref below grows up to the cross adaptor.
void TKBCreator::TAdaItem::FitTopToGrid(TQvElement* A, TQvQuader* C, TQvQuader* Ref) {
    HideAdjusters(false, true, FHeights);
    PrepareCrossAda(A, Ref, SecondProfile(A), CrossAdaModeOf(FirstProfile(A)));
    // The height asked for is that of the SQZ part plus the cuboid; the ZAdjust part is left out.
    // With 30 and 100 the cuboid is fitted for 130.
    FitToGrid(*C, FHeights.SQZ + FHeights.Cuboid, 0, true);
    BuildCrossAda();
    QV_ASSERT(ExtendToCrossAda(*Ref));
}

void TKBCreator::TAdaItem::SequenceI() {
    if (!StartSequence(4)) {
        return;
    }
    TQvElement* a1 = FKList->GetElement(1);
    auto* c1 = static_cast<TQvQuader*>(FKList->GetElement(2));
    const TBuildVariant1 bv = FCustomAda->BuildVariant1();
    // The adjusters are hidden here for every variant, which is why CutTopToGrid is called with
    // Hide off.
    HideAdjusters(false, true, FHeights);
    switch (bv) {
    case bvKolbrinGrid1:
    case bvKolbrinGrid3:
        CutTopToGrid(a1, c1, MasterQv(), false, true);
        break;
    case bvStandard:
    case bvKolbrinGrid2:
        PrepareCrossAda(a1, MasterQv(), SecondProfile(a1), CrossAdaModeOf(FirstProfile(a1)));
        FitToGrid(*c1, FHeights.SQZ + FHeights.Cuboid, 0, bv == bvKolbrinGrid2);
        BuildCrossAda();
        FlipCuboids();
        break;
    default:
        QV_ASSERT_MSG(false, "bvStandardZ");
        break;
    }
}

void TKBCreator::TAdaItem::SequenceL() {
    if (!StartSequence(6)) {
        return;
    }
    auto cuboid = [this](int I) { return static_cast<TQvQuader*>(FKList->GetElement(I)); };
    TQvElement* a1 = FKList->GetElement(1);
    TQvQuader* c1 = cuboid(2);
    TQvElement* a2 = FKList->GetElement(3);
    TQvQuader* c2 = cuboid(4);
    switch (FCustomAda->BuildVariant1()) {
    case bvKolbrinGrid1:
    case bvKolbrinGrid3:
        // The lower adapter is replaced and the cuboids are flipped only after a successful cut;
        // otherwise the rest of the console is left alone.
        if (CutTopToGrid(a2, c2, c1, true, false)) {
            ReplaceBaseAdapter(a1, true, true);
            FlipCuboids();
        }
        break;
    case bvKolbrinGrid2:
        FitTopToGrid(a2, c2, c1);
        ReplaceBaseAdapter(a1, true, true);
        break;
    default:
        HideAdjusters(true, true, FHeights);
        // The two cuboids are joined before the grid fit, because the fit reads the height of c1
        // after the join.
        JoinCuboids(*c1, a2, *c2, FHeights, false);
        PrepareCrossAda(a1, MasterQv(), SecondProfile(a1), CrossAdaModeOf(FirstProfile(a1)));
        FitToGrid(*c1, c1->Hei(), 0, false);
        BuildCrossAda();
        FlipCuboids();
        break;
    }
}

void TKBCreator::TAdaItem::SequenceLL() {
    if (!StartSequence(8)) {
        return;
    }
    auto cuboid = [this](int I) { return static_cast<TQvQuader*>(FKList->GetElement(I)); };
    TQvElement* a1 = FKList->GetElement(1);
    TQvQuader* c1 = cuboid(2);
    TQvElement* a2 = FKList->GetElement(3);
    TQvQuader* c2 = cuboid(4);
    TQvElement* a3 = FKList->GetElement(5);
    TQvQuader* c3 = cuboid(6);
    // Taken before any adapter is replaced or joined. With heights of 20 for a3 and 12 for a2 the
    // difference is 8, and the standard build hands it to the grid fit.
    const double d = Heights(a3, nullptr, false).QAda - Heights(a2, nullptr, false).QAda;
    switch (FCustomAda->BuildVariant1()) {
    case bvKolbrinGrid1:
    case bvKolbrinGrid3:
        if (CutTopToGrid(a3, c3, c2, true, false)) {
            ReplaceBaseAdapter(a2, true, false);
            ReplaceBaseAdapter(a1, true, true);
            FlipCuboids();
        }
        break;
    case bvKolbrinGrid2:
        FitTopToGrid(a3, c3, c2);
        ReplaceBaseAdapter(a2, true, false);
        ReplaceBaseAdapter(a1, true, true);
        break;
    default: {
        HideAdjusters(true, true, FHeights);
        const bool exact = c3->Align() == TQvAlignHelper::Negated(c1->Align());
        // The joining goes from the top down: first c3 with c2, then c2 with c1.
        JoinCuboids(*c2, a3, *c3, FHeights, exact);
        // The heights are taken anew for the next pair, without the adjusters, since the first
        // join has already been given them.
        FHeights = Heights(a2, c2, false);
        JoinCuboids(*c1, a2, *c2, FHeights, false);
        PrepareCrossAda(a1, MasterQv(), SecondProfile(a1), CrossAdaModeOf(FirstProfile(a1)));
        FitToGrid(*c1, c1->Hei(), d, false);
        BuildCrossAda();
        FlipCuboids();
        break;
    }
    }
}
