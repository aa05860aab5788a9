// The screw sets that hold the positioning-kit top position together.
#include "KBCreator.h"

#include <array>
#include <tuple>

#include "QvUtils.h"
#include "QvZylinder.h"
#include "SysWin.Messages.h"

namespace {
// The group takes over the element. Null is skipped, so a kit part that does not exist for a
// profile simply drops out of the set.
void AddAt(TQvGroup& G, std::unique_ptr<TQvElement> E, double X, double Y, double Z) {
    if (E) {
        E->Move(X, Y, Z);
        G.Add(E.release());
    }
}

void ScrewUp(TQvGroup& G, const std::string& Typ, double X, double Y, double Z) {
    AddAt(G, TQvSchraube::CreateInit(Typ), X, Y, Z);
}

void ScrewDown(TQvGroup& G, const std::string& Typ, double X, double Y, double Z) {
    std::unique_ptr<TQvSchraube> s = TQvSchraube::CreateInit(Typ);
    // Turned before AddAt moves it, so the position given is that of the turned screw.
    s->RX180();
    AddAt(G, std::move(s), X, Y, Z);
}

// The kit part of class T for the group's profile, turned as given and placed at (X, Y, Z).
template <class T>
void KitPartAt(TQvGroup& G, double X, double Y, double Z, double RX = 0, double RZ = 0) {
    // The factory can come back empty for a profile; the set is then built without this part.
    std::unique_ptr<T> e = TQvKTRXFactory::CreateBy<T>(G.Profil());
    if (!e) {
        return;
    }
    // Both turns come before the move in AddAt, first about X, then about Z.
    if (RX != 0) {
        e->RX(RX);
    }
    if (RZ != 0) {
        e->RZ(RZ);
    }
    AddAt(G, std::move(e), X, Y, Z);
}

void DoubleNut(TQvGroup& G, double X, double Y, double Z) {
    KitPartAt<TQvKTRX_TSlotNutDouble>(G, X, Y, Z + 2);
}

void CrossPiece(TQvGroup& G, double X, double Y, double Z) {
    KitPartAt<TQvKTRX_CrossPiece>(G, X, Y, Z, 90);
}

void ScrewDown6(TQvGroup& G, const std::string& Typ, double X, double Y, double Z) {
    // Sits 6 below the height given: with -20 the screw ends up at -26.
    ScrewDown(G, Typ, X, Y, Z - 6);
}

// The four corners at distance E of a square of width W.
std::array<std::pair<double, double>, 4> Corners(double E, double W) {
    // The first two corners share the lower X, the last two the upper one, and the loop that turns
    // the anchors relies on this. E 20 and W 80 give (20, 20), (20, 60), (60, 20), (60, 60).
    return {std::pair{E, E}, {E, W - E}, {W - E, E}, {W - E, W - E}};
}
} // namespace

// Builds the screws that hold the cross adaptor on what lies below it, with a layout chosen by
// FCrossAdaMode. FProfileChangeMove goes into the final position, so ConnectionElement has to run
// before this if it is to count. Without a cross adaptor the group comes back empty.
std::unique_ptr<TQvGroup> TKBCreator::TAdaItem::CreateCrossAdaScrewsDown(double X, double Z) {
    QV_ASSERT(FCrossAda);
    auto g = std::make_unique<TQvGroup>(TranslateText("Verschraubung Kreuzadapter nach unten"),
                                        FCrossAda ? FCrossAda->Profil() : apNone, true);
    if (!FCrossAda) {
        return g;
    }
    const TQvProfile p = FCrossAda->Profil(), d = FCrossAda->DestProfile();
    const double r = TQvProfileHelper::Rastermass(p), w = TQvProfileHelper::Profilweite(p);
    const double h = r / 2;
    const double rd = TQvProfileHelper::Rastermass(d), wd = TQvProfileHelper::Profilweite(d);
    // The profile on the far side of the adaptor decides the screw sizes and offsets, while the
    // group and the nuts use the adaptor's own profile.
    const bool d25 = TQvProfileHelper::Is25(d);
    const std::string f = d25 ? "FK.M5x12" : "FK.M8x12", k = d25 ? "FK.M5x12" : "FK.M8x20",
                      z = d25 ? "ZS.M5x25" : "ZS.M8x35";
    const double k1 = d25 ? 5 : 8, k2 = d25 ? 7 : 10, k3 = d25 ? 8.2 : 13, k4 = d25 ? -10.5 : -15;
    switch (FCrossAdaMode) {
    case caQvClassic:
        DoubleNut(*g, rd, h, Z);
        DoubleNut(*g, rd, w - h, Z);
        CrossPiece(*g, h, wd, -h);
        CrossPiece(*g, w - h, wd, -h);
        for (const auto& [x, y] : Corners(h, w)) {
            ScrewDown6(*g, z, x, y, -h);
        }
        break;
    case caKolbrinSide:
        // The screws stand k1 outside the two edges at X and X + 2 * rd: with X 0, rd 25 and k1 5
        // they are at -5 and 55.
        for (const auto& [x, y] : {std::pair{X - k1, h},
                                   {X - k1, w - h},
                                   {X + 2 * rd + k1, h},
                                   {X + 2 * rd + k1, w - h}}) {
            AddNutShortAndScrew(*g, x, y, Z, k3, p, k);
        }
        break;
    case caKolbrinFront:
        if (FCustomAda->BuildVariant1() == bvKolbrinGrid3) {
            // Added here because the move at the end takes the same amount off again. These nuts
            // and screws thus stay at X, while the upward screws at the corners do shift.
            const double s = FProfileChangeMove;
            for (const auto& [x, y] : {std::pair{s + X - k1, s + h},
                                       {s + X - k1, s + w - h},
                                       {s + X + 2 * r + k1, s + h},
                                       {s + X + 2 * r + k1, s + w - h}}) {
                AddNutShortAndScrew(*g, x, y, Z, k3, p, k);
            }
            for (const auto& [x, y] : Corners(h, w)) {
                ScrewUp(*g, f, x, y, k4);
            }
        } else {
            const auto c = Corners(h, w);
            for (int i = 0; i < 4; ++i) {
                // Corner order (h, h), (h, W - h), (W - h, h), (W - h, W - h).
                KitPartAt<TQvKTRX_TSlotAnchor>(*g, c[i].first, c[i].second, k2, 180,
                                               i < 2 ? 90 : 270);
            }
        }
        break;
    default:
        QV_ASSERT_MSG(false, "CreateCrossAdaScrewsDown: caNone");
        break;
    }
    // Applies to the whole group, so the positions above are relative to the adaptor before these
    // three shifts.
    g->Move(-FProfileChangeMove, -FProfileChangeMove, 0);
    g->Move(FLocalMoveQAda);
    g->Move(FLocalMoveVR);
    return g;
}

// Screws on the destination side, placed in a square whose corner is at (A, C). Their length
// follows FZGridMode, which ConnectionElement sets, so that method has to come first.
std::unique_ptr<TQvGroup> TKBCreator::TAdaItem::CreateCrossAdaScrewsUp(double A, double C) {
    QV_ASSERT(!FCrossAda || FCrossAda->DestProfile() == FDestProfile);
    auto g = std::make_unique<TQvGroup>(TranslateText("Verschraubung Kreuzadapter nach oben"),
                                        FDestProfile, true);
    const double w = TQvProfileHelper::Profilweite(FDestProfile);
    const double h = TQvProfileHelper::Rastermass(FDestProfile) / 2;
    const bool d25 = TQvProfileHelper::Is25(FDestProfile);
    // With a plate or a short piece in between, the shorter screw is used: FK.M8x12 instead of
    // FK.M8x20, or FK.M5x12 instead of FK.M5x16.
    const bool shortMode = FZGridMode == zgZero || FZGridMode == zgShort;
    const double gh = d25 ? 8 : 12;
    const std::string typ =
        d25 ? (shortMode ? "FK.M5x12" : "FK.M5x16") : (shortMode ? "FK.M8x12" : "FK.M8x20");
    for (const auto& [x, y] : {std::pair{A + h, C + h},
                               {A + h, C + w - h},
                               {A + w - h, C + h},
                               {A + w - h, C + w - h}}) {
        ScrewDown(*g, typ, x, y, gh);
    }
    // Only the larger profiles in short mode get a second part above each screw, at the same four
    // points but at height 20.
    if (!d25 && shortMode) {
        for (const auto& [x, y] : {std::pair{A + h, C + h},
                                   {A + h, C + w - h},
                                   {A + w - h, C + h},
                                   {A + w - h, C + w - h}}) {
            ScrewDown(*g, "NN.M15x5.5", x, y, 20);
        }
    }
    g->Move(FLocalMoveVR);
    return g;
}

// Screws for a cross adaptor standing directly on the base profile. Width, raster and profile come
// from what PrepareCrossAda stored, so it must have run before. ReplaceBaseAdapter places the
// group with the old adapter's matrix.
std::unique_ptr<TQvGroup> TKBCreator::TAdaItem::CreateBaseScrewGroup() {
    const TQvProfile p = BaseProfile();
    auto g = std::make_unique<TQvGroup>(TranslateText("Verschraubung Kolbrin auf Qv"), p, true);
    const double w = FBasePW, h = FBaseRM / 2;
    const std::string typ = FBaseRM == 25 ? "ZS.M5x25" : "ZS.M8x35";
    // The angle drops by 90 from corner to corner on the way round, so each bush has its own
    // orientation.
    for (const auto& [x, y, a] :
         {std::tuple{h, h, 270.0}, {h, w - h, 180.0}, {w - h, w - h, 90.0}, {w - h, h, 0.0}}) {
        KitPartAt<TQvKTRX_Zapfenbuchse>(*g, x, y, 0, 0, a);
    }
    CrossPiece(*g, h, w, -h);
    CrossPiece(*g, w - h, w, -h);
    for (const auto& [x, y] : {std::pair{h, h}, {h, w - h}, {w - h, w - h}, {w - h, h}}) {
        // ScrewDown6 takes off another 6, so a raster of 40 puts these screws at -26.
        ScrewDown6(*g, typ, x, y, -h);
    }
    return g;
}

// Builds the plate together with its screws, in local axes with the origin at a corner of the
// profile. The plate must stay the first element, because ReplaceBaseAdapter extracts it by index
// 0.
std::unique_ptr<TQvGroup> TKBCreator::CreateConnectorPlateGroup(const std::string& Name,
                                                                TQvProfile Profile,
                                                                bool ShortScrews) {
    auto g = std::make_unique<TQvGroup>(Name, Profile, true);
    const double w = TQvProfileHelper::Profilweite(Profile), h = w / 2;
    const TRttiClass* cls = TQvKTRX_ConnectorPlate::GetPlateClass(Profile);
    std::unique_ptr<TQvElement> plate(static_cast<TQvElement*>(cls->Create().release()));
    plate->InitProfil(Profile);
    // Read before the plate passes to the group; the upward screws further down start 1 below its
    // upper side.
    const double t = plate->Hei() - 1;
    g->Add(plate.release());
    const bool r25 = TQvProfileHelper::Is25(Profile);
    const std::string screw =
        r25 ? (ShortScrews ? "FK.M5x8" : "FK.M5x12") : (ShortScrews ? "FK.M8x12" : "FK.M8x20");
    const double a = r25 ? 12.5 : 20, k1 = r25 ? 4 : 6, k2 = r25 ? 12.5 : 20, d = r25 ? 6 : 4.5;
    const std::string n = r25 ? "FK.M5x12" : "FK.M8x12";
    for (const auto& [x, y] : {std::pair{a, a}, {a, w - a}, {w - a, w - a}, {w - a, a}}) {
        ScrewDown(*g, screw, x, y, 5.5);
    }
    // The nuts sit only along the two edges in X: with a width of 80 and the larger size they are
    // at X 6 and 74, each at Y 20 and 60.
    for (const auto& [x, y] : {std::pair{k1, k2}, {k1, w - k2}, {w - k1, k2}, {w - k1, w - k2}}) {
        AddNutShortAndScrew(*g, x, y, 0, d, Profile, n);
    }
    if (!r25) {
        const double p1 = 27.5, p2 = 15.1;
        for (const auto& [x, y] :
             {std::pair{p1, p2}, {p1, w - p2}, {w - p1, w - p2}, {w - p1, p2}}) {
            ScrewUp(*g, "NN.M4x16", x, y, t);
        }
    }
    ScrewUp(*g, r25 ? "NN.M4x12" : "NN.M6x12", h, h, t);
    return g;
}

// Sets the nut below Z by its own height and the screw DZ above Z. If there is no short nut for
// the profile, the screw is added all the same.
void TKBCreator::AddNutShortAndScrew(TQvGroup& Group, double X, double Y, double Z, double DZ,
                                     TQvProfile Profile, const std::string& Typ) {
    std::unique_ptr<TQvKTRX_TSlotNutShort> nut =
        TQvKTRXFactory::CreateBy<TQvKTRX_TSlotNutShort>(Profile);
    if (nut) {
        // The height has to be read before the nut is handed over, since the pointer is empty
        // afterwards.
        const double nh = nut->Hei();
        AddAt(Group, std::move(nut), X, Y, Z - nh);
    }
    ScrewUp(Group, Typ, X, Y, Z + DZ);
}

std::unique_ptr<TQvGroup> TKBCreator::CreateZugankerGruppe(const std::string& Name,
                                                           TQvProfile Profil) {
    // The caller's name is already in the user's language.
    auto g = std::make_unique<TQvGroup>(SafeFormat("Verbindergruppe %s", {Name}), Profil, true);
    AddZugankerGruppe(*g);
    return g;
}

// Adds a centre plate, an anchor at each placement and an adjuster with a set screw at every
// second one. The placements come from a face-plate screw set filled with zero-size dummies, of
// which only the matrices are used; the dummies go when places does.
void TKBCreator::AddZugankerGruppe(TQvGroup& Group) {
    const TQvProfile profil = Group.Profil();
    // Only the placements of the face-plate screws are wanted.
    std::unique_ptr<TQvGroup> places = TQvKTRX_Stirnplattenverschraubung::CreateAsGroup(
        "", profil, TQvKTRX_Stirnplattenverschraubung::kInnen, 0,
        [profil]() -> std::unique_ptr<TQvElement> {
            return std::make_unique<TQvDummy>("", profil, 0, 0, 0);
        });
    if (auto center = TQvKTRXFactory::CreateBy<TQvKTRX_CenterPlate>(profil)) {
        const double p = TQvProfileHelper::Profilweite(center->Profil());
        AddAt(Group, std::move(center), p / 2, p / 2, 0);
    }
    for (int i = 0; i < places->Count(); ++i) {
        const TMatrix& tm = places->GetElement(i)->TM();
        if (auto anchor = TQvKTRXFactory::CreateBy<TQvKTRX_TSlotAnchor>(profil)) {
            // Placements from index 2 on are turned by half a turn, so their anchors point the
            // opposite way to the first two.
            if (i > 1) {
                anchor->RZ(180);
            }
            // Set back along the local Z axis before the placement matrix is applied; afterwards
            // the move would follow the group's axes.
            anchor->Move(0, 0, -TQvProfileHelper::AnchorScrewSize(profil));
            anchor->Transform(tm);
            Group.Add(anchor.release());
        }
        // Indices 1, 3 and so on get the adjuster.
        if (i % 2 == 1) {
            if (auto adjust = TQvKTRXFactory::CreateBy<TQvKTRX_TSlotAdjust>(profil)) {
                // Shifted before the half turn, so that the offset turns along: -20 in Y becomes
                // +20 for the placements from index 2 on.
                adjust->Move(0, -20, 0);
                if (i > 1) {
                    adjust->RZ(180);
                }
                adjust->Transform(tm);
                // A copy, because the adjuster passes to the group in the next step while the set
                // screw still has to be placed relative to it.
                const TMatrix atm = adjust->TM();
                Group.Add(adjust.release());
                std::unique_ptr<TQvSchraube> s = TQvSchraube::CreateInit("GS913.M8x8");
                // Moved first and then turned, so the offset of 9 swings with the screw about the
                // X axis before the adjuster's matrix places both.
                s->Move(0, 9, 0);
                s->RX(90);
                s->Transform(atm);
                Group.Add(s.release());
            }
        }
    }
}
