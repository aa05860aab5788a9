// The steps that bring a positioning-kit console into the kit's 10 mm height grid.
#include <cmath>

#include "KBCreator.h"

#include "ModelQv.h"
#include "QvUtils.h"
#include "SysWin.Messages.h"
#include "SysWin.h"

namespace {
// Step for the heights in ConnectionElement and FitToGrid; GridSplit works with the raster of the
// profile instead.
constexpr double ZGrid = 10;

using TPushed = TKBCreator::TPushed;

// Gives 0 for null, for an element that is no container and for an empty container, so GridSplit
// can subtract the result unchecked.
double FirstHeight(const TQvElement* E) {
    auto* c = dynamic_cast<const TQvContainer*>(E);
    return c && c->First() ? c->First()->Hei() : 0.0;
}

double FloorGrid(double V) {
    // The 1e-9 is counted in grid steps and keeps rounding noise from costing a whole step: 47.5
    // gives 40, while 29.999999995 still gives 30.
    return std::floor(V / ZGrid + 1e-9) * ZGrid;
}

// In 1/10000 mm, so that the sum of the parts' heights carries no rounding noise.
long long Units(double V) {
    return std::llround(V * 10000);
}
} // namespace

// The new cuboid takes class, name, profile and tags from QBase but not its place, so the caller
// has to move it and transform it with the matrix of the element it belongs to.
std::unique_ptr<TQvQuader> TKBCreator::CreateNewFrom(const TQvQuader& QBase, double Len) {
    std::unique_ptr<TQvQuader> q = TQvQuader::CreateQuader(
        QBase.ClassType(), QBase.Name(), QBase.Profil(), Len, alNone, qcmVarLength);
    q->SetTags(QBase.Tags());
    q->SetTag(tgNoMerge);
    return q;
}

// Splits the height above the first element of A into a cuboid length Q and a remainder R, where R
// is at least H.SQZ and one hole raster. With a height of 137, SQZ 8, hole raster 10 and
// Rastermass 40, R starts at 10 and Q at 127; Q is then cut to 120 and R grows to 17. On false Q
// and R have already been overwritten and must not be used.
bool TKBCreator::TAdaItem::GridSplit(TQvElement* A, TQvQuader& C, const TTopHeights& H, double& Q,
                                     double& R) {
    TPushed corr(FCorr, C);
    const double g = TQvProfileHelper::HoleRaster(C.Profil());
    R = std::max(H.SQZ, g);
    Q = corr.Local()[2] + H.Sum - FirstHeight(A) - R;
    if (Q < g - 1e-6) {
        return false;
    }
    const double rm = TQvProfileHelper::Rastermass(C.Profil());
    // Above one Rastermass the length snaps to multiples of it, otherwise to the finer hole
    // raster: with 40 and 10, a Q of 127 becomes 120 and a Q of 35 becomes 30.
    const double grid = Q > rm ? rm : g;
    if (Q > grid) {
        const double beyond = Q - std::floor(Q / grid + 1e-9) * grid;
        // What Q loses R gains, so their sum stays the available height.
        Q -= beyond;
        R += beyond;
    }
    if (Q < g) {
        QV_ASSERT_MSG(false, "GridSplit: Länge unter dem Raster");
        // The check above lets Q pass when it is up to 1e-6 short of the raster; the missing bit
        // comes out of R, which again keeps the sum.
        R -= g - Q;
        Q = g;
    }
    return true;
}

// Fills the height between cuboid K and the face element in FSQZ with a cuboid or a connector
// plate, inserted right behind K in FKList, which takes it over. It also leaves FProfileChangeMove
// and FZGridMode behind, which the screw sets of the cross adaptor read, so those sets have to be
// created afterwards.
TQvElement* TKBCreator::TAdaItem::ConnectionElement(TQvQuader& K) {
    QV_ASSERT(FSQZ && FSQZ->First());
    TQvElement& face = *FSQZ->First();
    TPushed corr(FCorr, K);
    TPushed extra(FLocalExtra.Corr(), K);
    // Half the difference in width centres the face profile on K: widths of 80 and 40 give 20. The
    // value is negative when K is the narrower one.
    FProfileChangeMove =
        (TQvProfileHelper::Profilweite(K.Profil()) - TQvProfileHelper::Profilweite(face.Profil())) /
        2;
    double gap = corr.Local()[2] - extra.Local()[2];
    QV_ASSERT_MSG(gap > 0, "ConnectionElement: Abstand <= 0");
    // Has to come before the face height is added and the gap is rounded, because it may reduce
    // gap to what the spacer leaves over.
    const bool spacer = SpacerTakesRest(gap);
    const bool faceVisible = !FSQZ->Tagged(tgUnsichtbar);
    // A visible face running along the same axis is covered by the new piece as well, so its
    // height counts towards the gap.
    if (K.Align() == face.Align() && faceVisible) {
        gap += face.Hei();
    }
    double rounded = FloorGrid(gap);
    double rest = gap - rounded;
    std::unique_ptr<TQvElement> e;
    TZGridMode mode;
    auto* faceCuboid = dynamic_cast<TQvQuader*>(&face);
    // Only from 20 mm upwards does a cuboid face yield a long piece. A gap of 34.5 gives a cuboid
    // of 30 and a rest of 4.5 for the adjuster; a gap of 13 gives a plate, unless the profile is
    // apKB25D, and a rest of 3.
    if (rounded > ZGrid + 1e-6 && faceCuboid) {
        e = CreateNewFrom(*faceCuboid, rounded);
        mode = zgLong;
    } else if (face.Profil() == apKB25D && faceCuboid) {
        e = CreateNewFrom(*faceCuboid, rounded);
        mode = zgShort;
    } else {
        const TRttiClass* cls = TQvKTRX_ConnectorPlate::GetPlateClass(face.Profil());
        e.reset(static_cast<TQvElement*>(cls->Create().release()));
        e->InitProfil(face.Profil());
        e->SetName(TranslateText("Verbindungsplatte"));
        mode = std::abs(rest) <= 1e-6 ? zgZero : zgShort;
        // Below one grid step there is no room for the plate. It is still built, but marked as a
        // collision.
        if (gap < ZGrid - 1e-6) {
            e->SetTag(tgHasCollision);
        }
    }
    if (auto* q = dynamic_cast<TQvQuader*>(e.get())) {
        // The tags were copied from the face, which may be hidden; the new piece must not inherit
        // that.
        q->ClrTag(tgUnsichtbar);
        q->SetTag(tgAdaBridgeMinus);
        q->SetTag(tgAdaBridgePlus);
    }
    const double plate = FCustomAda->BuildVariant1() == bvKolbrinGrid3
                             ? TQvKTRX_CrossAdaptorPlate::GetHeight(K.Profil())
                             : 0;
    // With the extra plate of bvKolbrinGrid3 the side height for the face's profile counts,
    // without it the front height for K's profile.
    const double cross = plate > 0 ? TQvKTRX_CrossAdaptor::GetSideHeight(face.Profil())
                                   : TQvKTRX_CrossAdaptor::GetFrontHeight(K.Profil());
    const double height = static_cast<double>(Units(extra.Local()[2]) + Units(K.Hei()) +
                                              Units(plate) + Units(cross)) /
                          10000;
    // Both moves are in K's local axes and therefore have to precede the transformation with K's
    // matrix.
    e->Move(corr.Local()[0], corr.Local()[1], height);
    e->Move(FProfileChangeMove, FProfileChangeMove, 0);
    e->Transform(K.TM());
    TQvElement* res = e.get();
    FKList->Insert(FKList->IndexOf(&K) + 1, e.release());
    // The rest needs its own adjuster only if no spacer has taken it. AddZAdjuster counts rest
    // down and hei up, so afterwards rest must be 0 and hei must equal gap.
    if (!spacer && std::abs(rest) > 1e-6) {
        double hei = rounded;
        AddZAdjuster(rest, hei, *res);
        QV_ASSERT_MSG(std::abs(rest) <= 1e-6, "ConnectionElement: Rest");
        QV_ASSERT_MSG(std::abs(hei - gap) <= 1e-6, "ConnectionElement: Höhe");
    }
    // The new piece has used up the height correction; the sideways parts of FCorr stay as they
    // are.
    corr.Local()[2] = 0;
    FZGridMode = mode;
    return res;
}

// Puts a Z adjuster on top of E, directly behind it in FKList, and books the height it covers from
// Rest to Hei. If it takes all of a Rest of 4.5 at a Hei of 30, they end as 0 and 34.5. When there
// is no adjuster for the profile both stay unchanged, which the callers' asserts then report.
void TKBCreator::TAdaItem::AddZAdjuster(double& Rest, double& Hei, TQvElement& E) {
    std::unique_ptr<TQvKTRX_ZVerstell> z = TQvKTRXFactory::CreateBy<TQvKTRX_ZVerstell>(E.Profil());
    if (!z) {
        return;
    }
    z->InitSubTyp(TranslateText("Z-Verstellung"), vzKTRXSpacer10, 0);
    double done = 0, remain = 0;
    z->Execute(Rest, done, remain);
    // Hei is still the height below the adjuster here; it may only be raised once the part is
    // placed.
    z->Move(0, 0, Hei);
    z->Transform(E.TM());
    FKList->Insert(FKList->IndexOf(&E) + 1, z.release());
    Rest -= done;
    Hei += done;
}

// Works on the direct elements of FKList only; it does not descend into groups.
void TKBCreator::TAdaItem::FlipCuboids() {
    for (int i = 0; i < FKList->Count(); ++i) {
        if (auto* q = dynamic_cast<TQvQuaderKTRX*>(FKList->GetElement(i))) {
            q->FlipLocalX();
        }
    }
}

// Lets an existing spacer of type vzKTRXSpacer10 absorb part of Gap and reduces Gap to what
// remains. Any other adjuster is hidden, Gap stays as it was and the result is false, so the
// caller has to deal with the rest itself.
bool TKBCreator::TAdaItem::SpacerTakesRest(double& Gap) {
    if (!FAdjustZ) {
        return false;
    }
    if (FAdjustZ->SubType() != vzKTRXSpacer10) {
        FAdjustZ->SetTag(tgUnsichtbar);
        return false;
    }
    double done = 0, remain = 0;
    FAdjustZ->Execute(Gap, done, remain);
    Gap = remain;
    FCustomAda->StackRebuild();
    return true;
}

// Hides the Z adjuster and the face as asked, adds up their heights and shifts FFrameDest by the
// sum along the face's own Z axis. Hiding an adjuster of 5 and a face of 8 shifts it by 13.
void TKBCreator::TAdaItem::HideAdjusters(bool HideZ, bool HideFace, const TTopHeights& H) {
    double total = 0;
    if (HideZ && FAdjustZ) {
        FAdjustZ->SetTag(tgUnsichtbar);
        FAdjustZ->SetStackOffsSeq(SafeFormat("Z%s", {FloatToStrDec3(H.ZAdjust)}));
        total += H.ZAdjust;
    }
    // A face that is already hidden is skipped, so its height is not counted twice.
    if (HideFace && FSQZ && !FSQZ->Tagged(tgUnsichtbar)) {
        FSQZ->SetTag(tgUnsichtbar);
        FSQZ->ForEachElementDo([](TQvElement& E) { E.SetTag(tgUnsichtbar); }, true);
        FSQZ->SetStackOffsSeq(SafeFormat("Z%s", {FloatToStrDec3(H.SQZ)}));
        total += H.SQZ;
    }
    if (total == 0) {
        return;
    }
    if (auto* t = dynamic_cast<TQvTreeContainer*>(FFrameConn->Parent())) {
        t->StackRebuild();
    }
    QV_ASSERT(FSQZ && FSQZ->First());
    if (FSQZ && FSQZ->First()) {
        // The sum is a direction, not a point, so only the rotation of the face's matrix may act
        // on it.
        FFrameDest->Move(TransformDirection3D(TVector3D{0, 0, total}, FSQZ->First()->TM()));
    }
}

TQvElement* TKBCreator::TAdaItem::BaseFirst() const {
    auto* c = dynamic_cast<TQvContainer*>(FBaseAda.get());
    return c ? c->First() : nullptr;
}

TQvProfile TKBCreator::TAdaItem::BaseProfile() const {
    auto* c = dynamic_cast<TQvContainer*>(FBaseAda.get());
    return c && c->Last() ? c->Last()->Profil() : apNone;
}

// Moves the base adapter A from FKList into FBaseAda and records the measurements that the later
// steps read. It may run only once per item, as the assert on caNone demands, and must precede
// ReplaceUpperCuboid and CreateBaseScrewGroup.
void TKBCreator::TAdaItem::PrepareCrossAda(TQvElement* A, TQvElement* Ref, TQvProfile Dest,
                                           TCrossAdaMode Mode) {
    QV_ASSERT_MSG(FCrossAdaMode == caNone, "PrepareCrossAda: zweimal");
    // The index has to be taken before the extraction; ReplaceBaseAdapter later inserts the
    // substitute at this place.
    FBaseIdx = FKList->IndexOf(A);
    FBaseAda.reset(FKList->Extract(A));
    FBaseRef = Ref;
    const TQvProfile base = BaseProfile();
    FBaseRM = TQvProfileHelper::Rastermass(base);
    FBasePW = TQvProfileHelper::Profilweite(base);
    const TQvElement* first = BaseFirst();
    // Extra height for bases whose first element has a profile from apSWMin to apSWMax;
    // ReplaceUpperCuboid raises the new cuboid by it.
    FBaseGPHeight = first && first->Profil() >= apSWMin && first->Profil() <= apSWMax ? 20 : 0;
    QV_ASSERT_MSG(Dest >= apKBMin && Dest <= apKBMax, "PrepareCrossAda: Zielprofil");
    FDestProfile = Dest;
    FDestPW = TQvProfileHelper::Profilweite(Dest);
    FCrossAdaMode = Mode;
    FLocalMoveKListValid = false;
}

// Puts a quick clamp, a screw group or a connector plate with screws in the place of adapter A.
// The base adapter is already out of the list, so its parts go to FBaseIdx; any other adapter is
// still listed, gets its parts right behind it and is then deleted, so the caller must not use A
// again. Returns the plate, or null in the cases without one.
TQvElement* TKBCreator::TAdaItem::ReplaceBaseAdapter(TQvElement* A, bool LongScrews,
                                                     bool QuickClamp) {
    const bool isBase = A == FBaseAda.get();
    auto* adapter = dynamic_cast<TQvContainer*>(A);
    QV_ASSERT(adapter && adapter->First() && adapter->Last());
    if (!adapter || !adapter->First() || !adapter->Last()) {
        return nullptr;
    }
    const TMatrix tm = adapter->First()->TM();
    int at = isBase ? FBaseIdx : FKList->IndexOf(A) + 1;
    auto insert = [&](TQvElement* E) {
        FKList->Insert(at++, E);
        ++FBaseIdx;
    };
    TQvElement* plate = nullptr;
    auto* qa = dynamic_cast<TQvQAdapter*>(A);
    const TQvProfile first = qa ? qa->Profil1() : adapter->First()->Profil();
    TQvElement* master = MasterQv();
    if (QuickClamp && dynamic_cast<TQvKTRX_DrombelUnten*>(master)) {
        std::unique_ptr<TQvKTRX_DrombelOben> d =
            TQvKTRXFactory::CreateBy<TQvKTRX_DrombelOben>(master->Profil());
        if (d) {
            d->Transform(tm);
            insert(d.release());
        }
    } else if (first >= apQvMin && first <= apQOBMax) {
        std::unique_ptr<TQvGroup> g = CreateBaseScrewGroup();
        g->Transform(tm);
        insert(g.release());
    } else {
        std::unique_ptr<TQvGroup> g =
            CreateConnectorPlateGroup(TranslateText("Verschraubung für Verbindungsplatte"),
                                      adapter->Last()->Profil(), !LongScrews);
        QV_ASSERT(FLocalMoveVR[2] == 0);
        g->Move(FLocalMoveVR);
        g->Transform(tm);
        // CreateConnectorPlateGroup adds the plate first, hence index 0. It becomes a list element
        // of its own so that the caller can read its height.
        plate = g->Extract(0);
        insert(plate);
        insert(g.release());
    }
    if (!isBase) {
        FKList->Delete(FKList->IndexOf(A));
    }
    return plate;
}

// Exchanges C for a cuboid of length Q standing on the replaced base adapter and leaves R as the
// height correction. C is deleted on the way, so only the returned cuboid may be used.
TQvQuader* TKBCreator::TAdaItem::ReplaceUpperCuboid(TQvQuader& C, double Q, double R,
                                                    bool QuickClamp) {
    const bool longScrews = C.Hei() > TQvProfileHelper::Rastermass(C.Profil()) + 1e-6;
    const TQvElement* plate = ReplaceBaseAdapter(FBaseAda.get(), longScrews, QuickClamp);
    const double h = plate ? plate->Hei() : 0;
    const TQvElement* first = BaseFirst();
    TPushed corr(FCorr, C);
    std::unique_ptr<TQvQuader> q = CreateNewFrom(C, Q);
    q->Move(FLocalMoveVR);
    // Swaps the height of the old first element for that of the plate: with 10 for both and
    // FBaseGPHeight 20, the cuboid rises by 20.
    q->Move(0, 0, h - (first ? first->Hei() : 0) + FBaseGPHeight);
    q->Transform(C.TM());
    q->SetTag(tgAdaBridgeMinus);
    q->SetTag(tgAdaBridgePlus);
    TQvQuader* res = q.get();
    const int idx = FKList->IndexOf(&C);
    FKList->Delete(idx);
    FKList->Insert(idx, q.release());
    QV_ASSERT(FLocalMoveVR[2] == 0);
    // The sideways shift is now part of the cuboid itself, so it is taken out of the correction.
    corr.Local()[0] -= FLocalMoveVR[0];
    corr.Local()[1] -= FLocalMoveVR[1];
    corr.Local()[2] = R;
    return res;
}

// Replaces C by a cuboid reaching the grid and clears the height correction. Across the face's
// axis, with an adjuster present, a length of 43 is rounded up to 50. With FloorAndAdjust and no
// adjuster it becomes 40, and a new adjuster takes the 3. Without a face C is returned unchanged.
TQvQuader* TKBCreator::TAdaItem::FitToGrid(TQvQuader& C, double A, double Extra,
                                           bool FloorAndAdjust) {
    QV_ASSERT_MSG(dynamic_cast<TQvKTRX_CalcAdaptor*>(FKList->First()), "FitToGrid: Checker");
    QV_ASSERT_MSG(FSQZ && FSQZ->First(), "FitToGrid: Stirnquader");
    if (!FSQZ || !FSQZ->First()) {
        return &C;
    }
    TQvElement& face = *FSQZ->First();
    const int idx = FKList->IndexOf(&C);
    // Keeps the replaced cuboid alive beyond the block, because the exchange of the master at the
    // end still needs it.
    std::unique_ptr<TQvElement> old;
    TQvQuader* res = nullptr;
    {
        TPushed corr(FCorr, C);
        TPushed extra(FLocalExtra.Corr(), C);
        double l = A + corr.Local()[2] - (extra.Local()[2] + Extra);
        QV_ASSERT_MSG(l > 0 && l >= ZGrid - 1e-6, "FitToGrid: Länge");
        bool spacer = false;
        if (C.Align() == face.Align()) {
            if (C.Profil() != face.Profil()) {
                C.SetTag(tgHasError);
                FCustomAda->SetError("direkter Profilübergang zur Adaption", false);
            }
            spacer = SpacerTakesRest(l);
            if (!FSQZ->Tagged(tgUnsichtbar)) {
                l += face.Hei();
            }
        } else if (FAdjustZ) {
            l = std::ceil(l / ZGrid - 1e-9) * ZGrid;
        }
        spacer = spacer || (FAdjustZ && FAdjustZ->SubType() == vzKTRXSpacer10);
        double len = l, rest = 0;
        if (FloorAndAdjust && !FAdjustZ) {
            len = FloorGrid(l);
            rest = l - len;
        }
        std::unique_ptr<TQvQuader> q = CreateNewFrom(C, len);
        q->Move(corr.Local()[0], corr.Local()[1], extra.Local()[2] + Extra);
        q->Transform(C.TM());
        res = q.get();
        old.reset(FKList->Extract(idx));
        FKList->Insert(idx, q.release());
        if (!spacer && std::abs(rest) > 1e-6) {
            AddZAdjuster(rest, len, *res);
            QV_ASSERT_MSG(std::abs(rest) <= 1e-6, "FitToGrid: Rest");
            QV_ASSERT_MSG(std::abs(len - l) <= 1e-6, "FitToGrid: Höhe");
        }
        corr.Local()[2] = 0;
    }
    // Exchanged only with both corrections back in global axes: the exchange sets a new one.
    Owner().FFrameDestList.CheckAndChangeMasterQv(old.get(), res);
    return res;
}

// Replaces C by a cuboid that also spans the height of the joint, then exchanges adapter A for the
// connection the build variant asks for.
TQvQuader* TKBCreator::TAdaItem::JoinCuboids(TQvQuader& K, TQvElement* A, TQvQuader& C,
                                             const TTopHeights& H, bool Exact) {
    const int idx = FKList->IndexOf(&C);
    TPushed corr(FCorr, C);
    const double h = corr.Local()[2] + H.Sum - H.QAda;
    const double len = Exact ? h : FloorGrid(h);
    std::unique_ptr<TQvQuader> q = CreateNewFrom(C, len);
    // The part lost by rounding goes below the cuboid, so its upper end stays at h: an h of 437
    // gives a length of 430, raised by 7, and 7 remains in the correction.
    q->Move(corr.Local()[0], corr.Local()[1], h - len);
    q->Transform(C.TM());
    q->SetTag(tgAdaBridgeMinus);
    TQvQuader* res = q.get();
    FKList->Delete(idx);
    FKList->Insert(idx, q.release());
    switch (FCustomAda->BuildVariant1()) {
    case bvStandard:
        A->Reset();
        A->Rotate(TVector3D{0, 0, 1}, M_PI / 2);
        A->Move(0, 0, -H.QAda);
        A->Transform(res->TM());
        ReplaceBaseAdapter(A, true, false);
        break;
    case bvStandardZ: {
        std::unique_ptr<TQvGroup> g = CreateZugankerGruppe(
            SafeFormat("Zuganker %s-%s", {K.Name(), res->Name()}), res->Profil());
        if (TModelQv::CheckRZ(K, *res)) {
            g->Rotate(TVector3D{0, 0, 1}, M_PI / 2);
        }
        g->Transform(res->TM());
        // At idx the group lands in front of the new cuboid, which moves back one place.
        FKList->Insert(idx, g.release());
        QV_ASSERT_MSG(std::abs(A->Hei()) <= 1e-6, "JoinCuboids: Adapterhöhe");
        FKList->Delete(FKList->IndexOf(A));
        break;
    }
    default:
        QV_ASSERT_MSG(false, "JoinCuboids: Bauvariante");
        break;
    }
    corr.Local()[2] = h - len;
    return res;
}

// Lengthens C until it reaches the first cross adaptor in FKList. The target point is brought into
// C's local axes, where its Z is the length needed; if C is long enough it is returned as it is,
// otherwise it is deleted and replaced.
TQvQuader* TKBCreator::TAdaItem::ExtendToCrossAda(TQvQuader& C) {
    TQvKTRX_CrossAdaptor* ca = nullptr;
    for (int i = 0; i < FKList->Count() && !ca; ++i) {
        ca = dynamic_cast<TQvKTRX_CrossAdaptor*>(FKList->GetElement(i));
    }
    QV_ASSERT_MSG(ca, "ExtendToCrossAda: kein Kreuzadapter");
    if (!ca) {
        return &C;
    }
    TQvAlign a1 = alNone, a2 = alNone;
    TQvAlignHelper::OtherAxes(C.Align(), a1, a2);
    TVector3D p{0, 0, 0};
    p[TQvAlignHelper::AxisIndex(a1)] = ca->NMitte(a1);
    p[TQvAlignHelper::AxisIndex(a2)] = ca->NMitte(a2);
    p[TQvAlignHelper::AxisIndex(C.Align())] = ca->NValue(C.Align());
    const double h = TransformPoint3D(p, InvertMatrix(C.TM()))[2];
    if (h <= C.Hei()) {
        return &C;
    }
    const double rm = TQvProfileHelper::Rastermass(C.Profil());
    // Rounds up to whole Rastermass steps: a height of 130 with a step of 40 gives 160. The 1e-9
    // keeps noise just above 120 from adding a step.
    std::unique_ptr<TQvQuader> q = CreateNewFrom(C, std::ceil(h / rm - 1e-9) * rm);
    q->Transform(C.TM());
    TQvQuader* res = q.get();
    const int idx = FKList->IndexOf(&C);
    FKList->Delete(idx);
    FKList->Insert(idx, q.release());
    return res;
}
