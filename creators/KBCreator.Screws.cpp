// The screw sets that hold the positioning-kit top position together.
#include "KBCreator.h"

#include "QvUtils.h"
#include "QvZylinder.h"

namespace {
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
    s->RX180();
    AddAt(G, std::move(s), X, Y, Z);
}
} // namespace

std::unique_ptr<TQvGroup> TKBCreator::CreateConnectorPlateGroup(const std::string& Name,
                                                                TQvProfile Profile,
                                                                bool ShortScrews) {
    auto g = std::make_unique<TQvGroup>(Name, Profile, true);
    const double w = TQvProfileHelper::Profilweite(Profile), h = w / 2;
    const TRttiClass* cls = TQvKTRX_ConnectorPlate::GetPlateClass(Profile);
    std::unique_ptr<TQvElement> plate(static_cast<TQvElement*>(cls->Create().release()));
    plate->InitProfil(Profile);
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

void TKBCreator::AddNutShortAndScrew(TQvGroup& Group, double X, double Y, double Z, double DZ,
                                     TQvProfile Profile, const std::string& Typ) {
    std::unique_ptr<TQvKTRX_TSlotNutShort> nut =
        TQvKTRXFactory::CreateBy<TQvKTRX_TSlotNutShort>(Profile);
    if (nut) {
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
            if (i > 1) {
                anchor->RZ(180);
            }
            anchor->Move(0, 0, -TQvProfileHelper::AnchorScrewSize(profil));
            anchor->Transform(tm);
            Group.Add(anchor.release());
        }
        if (i % 2 == 1) {
            if (auto adjust = TQvKTRXFactory::CreateBy<TQvKTRX_TSlotAdjust>(profil)) {
                adjust->Move(0, -20, 0);
                if (i > 1) {
                    adjust->RZ(180);
                }
                adjust->Transform(tm);
                const TMatrix atm = adjust->TM();
                Group.Add(adjust.release());
                std::unique_ptr<TQvSchraube> s = TQvSchraube::CreateInit("GS913.M8x8");
                s->Move(0, 9, 0);
                s->RX(90);
                s->Transform(atm);
                Group.Add(s.release());
            }
        }
    }
}
