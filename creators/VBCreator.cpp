// The connector creator: its run, the pair search and classification, and the two
// positioning-kit modes (connections between cuboids, cover plates on their open ends).
#include "VBCreator.h"

#include <algorithm>
#include <array>
#include <numeric>

#include "KBCreator.h"
#include "QvKolbrin.Fittings.h"
#include "QvKolbrin.h"
#include "QvQuader.h"
#include "SysLogger.h"
#include "SysWin.Messages.h"

QV_RTTI_CLASS(VBCreator, TVBCreator) {}
QV_RTTI_NESTED_CLASS(VBCreator, TVBCreator::TItem, "TVBCreator.TItem") {}

namespace {

bool IsBound(TOrientation R) {
    return R == orLeftbound || R == orRightBound;
}

bool IsApart(TOrientation R) {
    return R == orNone || R == orLeft || R == orRight;
}

std::string VTypName(TVBCreator::TVTyp T) {
    return TEnum<TVBCreator::TVTyp>::Name(T);
}

// Where P's middle lies within E's extent along A, 0 at its lower and 1 at its upper bound.
double RelativeMiddle(TQvElement& P, TQvElement& E, TQvAlign A) {
    const double l = E.Length(A);
    // A middle at 75 in an extent from 50 to 150 gives 0.25; a zero length gives 0 instead of a
    // division by zero.
    return l > 0 ? (P.NMitte(A) - E.NMinus(A)) / l : 0;
}

// A registered element class made without name, profile or parameters; null while the kit
// has no such class.
std::unique_ptr<TQvElement> CreatePlain(const std::string& ClassName) {
    const TRttiClass* rc = nullptr;
    if (!TSysClassMgr<TQvElement>::TryGetClass(ClassName, rc) || !rc->CanCreate()) {
        return nullptr;
    }
    std::unique_ptr<TObject> o = rc->Create();
    auto* e = dynamic_cast<TQvElement*>(o.get());
    if (!e) {
        return nullptr;
    }
    // Ownership passes over after the cast has succeeded; on failure o still deletes the object.
    o.release();
    return std::unique_ptr<TQvElement>(e);
}

// The turn goes about the group's middle in X and Y but about Z 0, so heights change their sign:
// what stood from -10 to 0 then stands from 0 to 10.
void TurnAboutX180AtCenter(TQvElement& G) {
    G.LocalCenterTransform([&G] { G.RX180(); }, G.CenterX(), G.CenterY(), 0);
}
} // namespace

// Each run uses a fresh creator, so no pairs or results carry over. An exception from a mode is
// logged and turned into false, with its text in ErrorText if given; what the mode had already
// changed in the model is not rolled back here. An unknown mode returns false without a text.
bool TVBCreator::Execute(TMode Mode, TModelQv& Model, const std::string& Options,
                         std::string* ErrorText) {
    TVBCreator c;
    c.Init(Mode, Model, Options);
    try {
        switch (Mode) {
        case mKBConnections:
            c.ExecuteKBConnections();
            break;
        case mKBCoverPlates:
            c.ExecuteKBCoverPlates();
            break;
        case mDrombel:
            c.ExecuteDrombel();
            break;
        case mSubstAuflager:
            c.ExecuteSubstAuflager();
            break;
        case mBlockverbinder:
            c.ExecuteBlockverbinder();
            break;
        case mMultiStruts:
            c.ExecuteMultiStruts();
            break;
        default:
            return false;
        }
    } catch (const std::exception& E) {
        const std::string text = GlobalLogger().Error("%s", {Model.OrigFileName()}, E);
        if (ErrorText) {
            *ErrorText = text;
        }
        return false;
    }
    return true;
}

void TVBCreator::Init(TMode Mode, TModelQv& Model, const std::string& Options) {
    FMode = Mode;
    FModelQv = &Model;
    FOptions = Options;
    // Lets ClassifyPair accept pairs that touch along two axes, which the other modes ignore.
    FExtended = Mode == mMultiStruts;
}

// Both profiles must lie in one of the listed ranges, not necessarily the same one, and share the
// raster. The first range includes its bounds, the others leave theirs out.
bool TVBCreator::Connectable(TQvProfile P1, TQvProfile P2) {
    auto classic = [](TQvProfile P) {
        if (P >= apQv16S && P <= apQv16T) {
            return true;
        }
        for (auto [lo, hi] : {std::pair{apQvMin, apQvMax},
                              {apQEMMin, apQEMMax},
                              {apZUKMin, apZUKMax},
                              {apYRXMin, apYRXMax},
                              {apQOBMin, apQOBMax}}) {
            if (P > lo && P < hi) {
                return true;
            }
        }
        return false;
    };
    return classic(P1) && classic(P2) &&
           TQvProfileHelper::Rastermass(P1) == TQvProfileHelper::Rastermass(P2);
}

// ---- Pairs ---------------------------------------------------------------------------------

void TVBCreator::ClassifyPair(TQvElement& A, TQvElement& B, TVTyp& Typ, TQvAlign& Dir) {
    // The result is seen from A. Dir points from A to B, except for parallel pairs, where it has
    // no sign. For a post along Z standing on a beam along X, the beam as A gives vtStumpf with Z,
    // the post as A gives vtAuflager with negative Z. Beams crossing one above the other give
    // vtAuflager both ways.
    Typ = vtNone;
    Dir = alNone;
    int contacts = 0, overlaps = 0;
    for (TQvAlign ax : {alX, alY, alZ}) {
        const TOrientation r = A.Orientation(B, ax);
        if (IsApart(r)) {
            // An axis on which the two are apart raises neither counter. Both tests after the loop
            // need a sum of three, so such a pair ends as vtNone.
            continue;
        }
        if (!IsBound(r)) {
            ++overlaps;
            continue;
        }
        ++contacts;
        const TQvAlign signedAx = r == orRightBound ? ax : TQvAlignHelper::Negated(ax);
        if (AxisOf(B) == ax) {
            Typ = vtStumpf;
            Dir = signedAx;
        } else if (AxisOf(A) == AxisOf(B)) {
            Typ = vtParallel;
            Dir = ax;
        } else {
            Typ = vtAuflager;
            Dir = signedAx;
        }
    }
    if (contacts == 1 && overlaps == 2) {
        return;
    }
    // Dir is here the one from the later touching axis in the order X, Y, Z.
    if (contacts == 2 && overlaps == 1 && FExtended) {
        Typ = vtExtended;
        return;
    }
    Typ = vtNone;
}

// Classifies both ways and orders the pair for the modes: in a butt joint QvE2 is the cuboid whose
// end butts, and Align points from it to QvE1. Crossing cuboids keep the given order. Parallel
// pairs and two butting ends are logged and give no item.
void TVBCreator::TryAddItem(TQvElement& Q1, TQvElement& Q2) {
    TVTyp typA = vtNone, typB = vtNone;
    TQvAlign alA = alNone, alB = alNone;
    ClassifyPair(Q1, Q2, typA, alA);
    ClassifyPair(Q2, Q1, typB, alB);
    if (typA == vtNone && typB == vtNone) {
        return;
    }
    std::unique_ptr<TItem> item;
    if (typB == vtStumpf && typA == vtStumpf) {
        // Two butting ends: nothing joins them.
    } else if (typB == vtStumpf) {
        QV_ASSERT(typA == vtAuflager);
        item = std::make_unique<TItem>(typA, typB, alA, &Q2, &Q1);
    } else if (typA == vtStumpf) {
        QV_ASSERT(typB == vtAuflager);
        item = std::make_unique<TItem>(typB, typA, alB, &Q1, &Q2);
    } else if (typB == vtAuflager) {
        QV_ASSERT(typA == vtAuflager);
        item = std::make_unique<TItem>(typB, typA, alA, &Q1, &Q2);
    } else if (typB == vtExtended) {
        QV_ASSERT(typA == vtExtended);
        item = std::make_unique<TItem>(typB, typA, alA, &Q1, &Q2);
    }
    if (item) {
        GlobalLogger().Add(lcInfo, "zugefügt: QvE1=%s QvE2=%s typA=%s typB=%s %s",
                           {item->QvE1->Name(), item->QvE2->Name(), VTypName(item->VTyp1),
                            VTypName(item->VTyp2), TQvAlignHelper::ToString(item->Align)});
        FItemList.push_back(std::move(item));
    } else {
        GlobalLogger().Add(lcInfo, "nicht behandelt: QvE1=%s QvE2=%s typA=%s typB=%s alA=%s alB=%s",
                           {Q1.Name(), Q2.Name(), VTypName(typB), VTypName(typA),
                            TQvAlignHelper::ToString(alA), TQvAlignHelper::ToString(alB)});
    }
}

std::vector<std::pair<int, int>> TVBCreator::NearPairs(const TCuboids& L) {
    // Cuboids whose boxes are apart along any axis can neither touch nor cover each other:
    // a sweep along X with the boxes cached keeps the search from growing with the square of
    // the fixture, and the pairs come out in list order.
    const double eps = std::max(EpsOrientation, 1e-3);
    const int n = static_cast<int>(L.size());
    std::vector<std::array<double, 6>> box(n);
    std::vector<int> order;
    for (int i = 0; i < n; ++i) {
        if (L[i]->Tagged(tgUnsichtbar)) {
            continue;
        }
        int k = 0;
        for (TQvAlign a : {alX, alY, alZ}) {
            L[i]->NMinusPlus(a, box[i][k], box[i][k + 1]);
            k += 2;
        }
        order.push_back(i);
    }
    // With the boxes sorted by lower X bound, the inner loop can stop at the first one beyond i's
    // upper bound: for a box from 0 to 100 and starts at 50, 100 and 300 it stops at 300. Touching
    // boxes stay in.
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return box[a][0] < box[b][0]; });
    // k is the place of the lower bound in the box, 2 for Y and 4 for Z; X is settled by the
    // sweep.
    auto near = [&](int a, int b, int k) {
        return box[a][k] <= box[b][k + 1] + eps && box[b][k] <= box[a][k + 1] + eps;
    };
    std::vector<std::pair<int, int>> pairs;
    for (std::size_t k = 0; k < order.size(); ++k) {
        const int i = order[k];
        for (std::size_t m = k + 1; m < order.size() && box[order[m]][0] <= box[i][1] + eps; ++m) {
            const int j = order[m];
            if (L[i] != L[j] && near(i, j, 2) && near(i, j, 4)) {
                // The lower list index comes first wherever the cuboids stand, which fixes the
                // roles of Q1 and Q2 in TryAddItem.
                pairs.emplace_back(std::min(i, j), std::max(i, j));
            }
        }
    }
    std::sort(pairs.begin(), pairs.end());
    return pairs;
}

void TVBCreator::FindPairs(const std::vector<TQvElement*>& L) {
    // A pair that cannot touch classifies as none both ways and logs nothing.
    for (auto [i, j] : NearPairs(L)) {
        TryAddItem(*L[i], *L[j]);
    }
}

// The result is a snapshot of borrowed pointers: elements added later are missing, and the entry
// of a deleted one must not be used again.
TVBCreator::TCuboids TVBCreator::ListOf(TGetQvContainerSet Set, TQvElement::TClass Cls) {
    std::unique_ptr<TQvListe> l = FModelQv->CreateElementList(Set, Cls);
    TCuboids res;
    for (int i = 0; i < l->Count(); ++i) {
        res.push_back(l->GetElement(i));
    }
    return res;
}

// The kit modes keep notes on the two ends of a cuboid in these tags, so one left over would be
// taken for a result of this run.
void TVBCreator::CheckNoTempTags(const TCuboids& L) {
    for (TQvElement* e : L) {
        QV_ASSERT(!e->Tagged(tgTemp1) && !e->Tagged(tgTemp2));
    }
}

void TVBCreator::ClearTempTags(const TCuboids& L) {
    for (TQvElement* e : L) {
        e->ClrTag(tgTemp1);
        e->ClrTag(tgTemp2);
    }
}

// ---- Positioning-kit connections -----------------------------------------------------------

void TVBCreator::ExecuteKBConnections() {
    const TCuboids l = ListOf(WorkingSet(), TQvQuaderKTRX::StaticClass());
    TTempTagGuard guard(l);
    CheckNoTempTags(l);
    FindPairs(l);
    for (auto& item : FItemList) {
        AddKBVerbindung(*item);
    }
    // Shortening waits until all pairs are done, because the connections are placed from the full
    // lengths and the unmoved matrices.
    for (TQvElement* q : l) {
        ShortenBridgedCuboids(*q);
    }
}

// Builds the group in e2's local frame for a butt joint, or around the dock from CreateBase for
// crossing cuboids, and hands it to a reference group. Unequal profiles get an error tag on e2 and
// no connection.
void TVBCreator::AddKBVerbindung(TItem& Item) {
    TQvElement& e1 = *Item.QvE1;
    TQvElement& e2 = *Item.QvE2;
    if (e1.Profil() != e2.Profil()) {
        e2.SetTag(tgHasError);
        return;
    }
    const TQvProfile p = e1.Profil();
    const double r = e2.RasterMass();
    const double h = e2.Profilweite() / 2;
    std::unique_ptr<TQvGroup> g;
    if (Item.VTyp2 == vtStumpf) {
        TKolbrinVerbindung kind = FModelQv->BaseModel()->KolbrinConnType;
        // Two console cuboids get this kind whatever the model's setting says.
        if (e1.Tagged(tgKonsole) && e2.Tagged(tgKonsole)) {
            kind = kbvbZuganker;
        }
        QV_ASSERT(AxisOf(e2) == TQvAlignHelper::Positive(Item.Align));
        // True when e2 touches with its far end, as Align points to e1. The group is then turned
        // over and raised by e2's length; otherwise it stays at the foot.
        const bool towards = e2.Align() == Item.Align;
        if (kind == kbvbZuganker) {
            g = TKBCreator::CreateZugankerGruppe(
                SafeFormat("Zugankergruppe %s-%s", {e1.Name(), e2.Name()}), e2.Profil());
            if (towards) {
                TurnAboutX180AtCenter(*g);
                g->TZ(e2.Hei());
            }
            if (TModelCustom::CheckRZ(e1, e2)) {
                g->LocalRZ90();
            }
        } else if (kind == kbvbPlatte) {
            g = TKBCreator::CreateConnectorPlateGroup(
                SafeFormat("Verbindungsplattengruppe %s-%s", {e1.Name(), e2.Name()}), e2.Profil(),
                false);
            if (towards) {
                TurnAboutX180AtCenter(*g);
                g->TZ(e2.Hei());
                // The tags note which end carries a plate, for ShortenBridgedCuboids after the
                // loop.
                e2.SetTag(tgTemp2);
            } else {
                e2.SetTag(tgTemp1);
            }
            int idx = 0;
            bool turn = false;
            Item.InitSituation(idx, turn);
            if (turn) {
                g->LocalRZ180();
            }
            if (idx % 2 == 0 && g->Count() > 0) {
                g->Last()->LocalTX(r);
            }
        } else {
            QV_ASSERT(false);
        }
        g->Transform(e2.TM());
    } else if (Item.VTyp2 == vtAuflager) {
        g = std::make_unique<TQvGroup>(
            SafeFormat("Klemmwinkelgruppe %s-%s", {e1.Name(), e2.Name()}), p);
        // CreateBase also settles Item.Reverse, which the clamps, the nut and the anchor read, so
        // it has to run before them.
        TQvDock* base = g->Add(Item.CreateBase());
        std::unique_ptr<TQvElement> k1 = Item.CreateKlemme(*base, true);
        std::unique_ptr<TQvElement> k2 = Item.CreateKlemme(*base, false);
        QV_ASSERT(k1 && k2);
        g->Add(std::move(k1));
        g->Add(std::move(k2));
        // Pin, nut and anchor are left out when the kit has none, whereas the two clamps are
        // required.
        if (std::unique_ptr<TQvElement> pin = CreatePlain("TQvKTRX_AuflagerVerbindungsstift")) {
            pin->Move(h, h, 0);
            pin->Transform(base->TM());
            g->Add(std::move(pin));
        }
        if (std::unique_ptr<TQvKTRX_TSlotNutShort> nut =
                TQvKTRXFactory::CreateBy<TQvKTRX_TSlotNutShort>(p)) {
            if (!Item.Reverse) {
                nut->RZ(90);
            }
            nut->Move(h / 2, h / 2, 0);
            nut->Transform(base->TM());
            g->Add(std::move(nut));
        }
        if (std::unique_ptr<TQvKTRX_TSlotAnchor> anchor =
                TQvKTRXFactory::CreateBy<TQvKTRX_TSlotAnchor>(p)) {
            anchor->RZ(Item.Reverse ? 180 : 270);
            anchor->Move(h / 2, h / 2, -TQvProfileHelper::AnchorScrewSize(p));
            anchor->Transform(base->TM());
            g->Add(std::move(anchor));
        }
    }
    if (g) {
        TQvElement* ref = e1.Tagged(tgKonsole) ? &e1 : &e2;
        FModelQv->AddToRefGroup(FModelQv->Verbinder(), g.release(), ref);
    }
}

// At least one raster of length must remain. With raster 50, a tagged cuboid of 200 becomes 180
// and moves up by 10, while one of 60 would keep 40 and is left alone, without bridge tags.
void TVBCreator::ShortenBridgedCuboids(TQvElement& Q) {
    const bool minus = Q.Tagged(tgTemp1), plus = Q.Tagged(tgTemp2);
    auto* q = dynamic_cast<TQvQuader*>(&Q);
    if (!q || !(minus || plus) || Q.Hei() - 20 < TQvProfileHelper::Rastermass(Q.Profil()) - 1e-6) {
        return;
    }
    q->SetLength(Q.Hei() - 20);
    Q.LocalTZ(10);
    // ExecuteKBCoverPlates does not mark an end with a bridge tag as open.
    if (minus) {
        Q.SetTag(tgAdaBridgeMinus);
    }
    if (plus) {
        Q.SetTag(tgAdaBridgePlus);
    }
}

// Places an invisible dock on the side of QvE1 that QvE2 touches; the clamps and small parts take
// their position from it. The work is done in QvE1's own frame, and Reverse is set on the way.
std::unique_ptr<TQvDock> TVBCreator::TItem::CreateBase() {
    auto dock = std::make_unique<TQvDock>(SafeFormat("Dock %s-%s", {QvE1->Name(), QvE2->Name()}),
                                          QvE1->Profil(), alZ, nullptr, false, false);
    dock->SetTag(tgUnsichtbar);
    const double pw = TQvProfileHelper::Profilweite(QvE1->Profil());
    int q = 0;
    // A copy is needed, since Reset gives up the matrix that the way back depends on.
    const TMatrix t = QvE1->TM();
    QvE1->Reset();
    QvE2->Transform(InvertMatrix(t));
    // The pair and the dock go back into the world also when the geometry is refused.
    struct TRestore {
        TItem& I;
        TQvDock& D;
        const TMatrix& T;
        // The dock object still exists whenever this runs: on a throw restore is destroyed before
        // dock, which was declared earlier, and a return moves the pointer, not the object.
        ~TRestore() {
            I.QvE1->Transform(T);
            I.QvE2->Transform(T);
            D.Transform(T);
        }
    } restore{*this, *dock, t};
    const TOrientation orX = QvE1->Orientation(*QvE2, alX);
    const TOrientation orY = QvE1->Orientation(*QvE2, alY);
    const double m = RelativeMiddle(*QvE2, *QvE1, alZ);
    int state = 0;
    double n = 0;
    // Exactly one of X and Y must touch; both or neither ends in the exception, which Execute
    // turns into false. State 1 is contact on the lower side in Y, 2 on the lower side in X, 4 on
    // the upper side in X and 5 on the upper side in Y.
    if (IsBound(orX) && !IsBound(orY)) {
        state = orX == orRightBound ? 4 : 2;
        n = RelativeMiddle(*QvE1, *QvE2, alY);
        Reverse = false;
    } else if (IsBound(orY) && !IsBound(orX)) {
        state = orY == orRightBound ? 5 : 1;
        n = RelativeMiddle(*QvE1, *QvE2, alX);
        Reverse = true;
    } else {
        throw eSevere(SafeFormat(
            "%s.%s: orX=%s orY=%s ist eine unzulässige Kombination für Auflagerverbindungen",
            {ClassName(), std::string("CreateDummy"), TEnum<TOrientation>::Name(orX),
             TEnum<TOrientation>::Name(orY)}));
    }
    switch (state) {
    case 1:
        dock->RX(270);
        dock->RZ(180);
        dock->Move(pw, 0, pw);
        q += 2;
        break;
    case 2:
        dock->RY(270);
        q += 1;
        break;
    case 4:
        dock->RY(90);
        dock->Move(pw, 0, pw);
        q += 1;
        break;
    default:
        dock->RX(270);
        dock->Move(0, pw, pw);
        break;
    }
    // m and n tell in which half of each cuboid the crossing lies, with 0.5 counted as the lower
    // half. State 4 with both at 0.2 gives g = 0 and q = 1 + 0, one quarter turn; with m at 0.7 it
    // gives q = 1 + 3, which is no turn.
    const int g = (m > 0.5 ? 1 : 0) + (n > 0.5 ? 2 : 0);
    static constexpr int kTurns14[4] = {0, 3, 1, 2};
    static constexpr int kTurns25[4] = {3, 0, 2, 1};
    q += (state == 1 || state == 4) ? kTurns14[g] : kTurns25[g];
    switch (q % 4) {
    case 1:
        dock->LocalRZ90();
        break;
    case 2:
        dock->LocalRZ180();
        break;
    case 3:
        dock->LocalRZ270();
        break;
    default:
        break;
    }
    // An odd number of quarter turns exchanges the dock's X and Y directions, so Reverse has to
    // change with it.
    if (q % 2 == 1) {
        Reverse = !Reverse;
    }
    // This has to happen before the return, while NMinus is still measured in QvE1's frame.
    dock->MoveTo(QvE2->NMinus(alZ), alZ);
    return dock;
}

// The two clamps get mirrored offsets: for a width of 50 one is moved to 25, 50 and the other to
// 50, 25, and Reverse exchanges them. The result is null if the kit has no clamp for the profile.
std::unique_ptr<TQvElement> TVBCreator::TItem::CreateKlemme(TQvElement& Ref, bool First) const {
    std::unique_ptr<TQvKTRX_CrossClamp> k =
        TQvKTRXFactory::CreateBy<TQvKTRX_CrossClamp>(Ref.Profil());
    if (!k) {
        return nullptr;
    }
    double a = TQvProfileHelper::Profilweite(Ref.Profil());
    double c = a / 2;
    if (First && Reverse) {
        k->RZ(180);
        k->RY(90);
    } else if (First) {
        k->RY(270);
        k->RZ(90);
        std::swap(a, c);
    } else if (Reverse) {
        k->RY(90);
        k->RZ(90);
        std::swap(a, c);
    } else {
        k->RZ(180);
        k->RY(270);
    }
    k->Move(c, a, 0);
    k->Transform(Ref.TM());
    return k;
}

// Idx is the raster step along QvE1 nearest to the middle of QvE2, and Turn is set from step n - 1
// on. With raster 50 and length 200, a middle at 150 gives 3 and a turn, one at 100 gives 2 and
// none.
bool TVBCreator::TItem::InitSituation(int& Idx, bool& Turn) const {
    const double r = QvE1->RasterMass();
    const TVector3D local = TransformPoint3D(QvE2->Center(), InvertMatrix(QvE1->TM()));
    Idx = r > 0 ? RoundHalfAwayToInt(local[2] / r) : 0;
    const int n = r > 0 ? RoundHalfAwayToInt(QvE1->Hei() / r) : 0;
    Turn = Idx >= n - 1;
    return true;
}

// ---- Cover plates --------------------------------------------------------------------------

void TVBCreator::ExecuteKBCoverPlates() {
    const TCuboids l = ListOf({gacRahmen, gacFuesse, gacKonsolen}, TQvQuaderKTRX::StaticClass());
    if (l.empty()) {
        return;
    }
    TTempTagGuard guard(l);
    CheckNoTempTags(l);
    // Ends count as open at first unless a connector plate bridges them; tgTemp1 stands for the
    // foot and tgTemp2 for the far end.
    for (TQvElement* q : l) {
        if (!q->Tagged(tgAdaBridgeMinus)) {
            q->SetTag(tgTemp1);
        }
        if (!q->Tagged(tgAdaBridgePlus)) {
            q->SetTag(tgTemp2);
        }
    }
    for (auto [i, j] : NearPairs(l)) {
        // Both directions are needed: a beam can cover the foot of a post while the post covers
        // neither end of the beam.
        ClearCoveredEnds(*l[i], *l[j]);
        ClearCoveredEnds(*l[j], *l[i]);
    }
    for (TQvElement* q : l) {
        if (q->Tagged(tgTemp1)) {
            if (auto c = TQvKTRXFactory::CreateBy<TQvKTRX_CoverPlate>(q->Profil())) {
                c->RX180();
                // Turning about X carries the plate to the other side of Y 0; the shift by its
                // width brings it back over the profile.
                c->TY(c->Wid());
                c->Transform(q->TM());
                FModelQv->AddToRefGroup(FModelQv->Verbinder(), c.release(), q);
            }
        }
        if (q->Tagged(tgTemp2)) {
            if (auto c = TQvKTRXFactory::CreateBy<TQvKTRX_CoverPlate>(q->Profil())) {
                c->TZ(q->Hei());
                c->Transform(q->TM());
                FModelQv->AddToRefGroup(FModelQv->Verbinder(), c.release(), q);
            }
        }
    }
}

// Takes the open mark from the end of Q that O touches. A cuboid without an axis keeps its marks,
// and how much of the end is covered is not measured.
void TVBCreator::ClearCoveredEnds(TQvElement& Q, TQvElement& O) {
    const TQvAlign a = AxisOf(Q);
    if (a == alNone) {
        return;
    }
    const TOrientation r = Q.Orientation(O, a);
    if (!IsBound(r)) {
        return;
    }
    const TQvAlign a1 = TQvAlignHelper::NextAxis(a);
    const TQvAlign a2 = TQvAlignHelper::NextAxis(a1);
    for (TQvAlign ax : {a1, a2}) {
        const TOrientation o = Q.Orientation(O, ax);
        // Contact along an edge, or O standing beside the end, covers nothing.
        if (IsBound(o) || o == orLeft || o == orRight) {
            return;
        }
    }
    const bool l = r == orLeftbound;
    const bool m = TQvAlignHelper::IsNegative(Q.Align());
    // A cuboid that points the negative way has its far end at the lower bound, so contact on that
    // side then clears tgTemp2 instead of tgTemp1.
    Q.ClrTag(l != m ? tgTemp1 : tgTemp2);
}
