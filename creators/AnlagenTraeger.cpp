// Two rests on one support: the plate under the carrier's contact part, the carried ball standing
// on it at its own length.
#include "AnlagenTraeger.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <sstream>

#include "CollisionChecker.h"
#include "FaceCollisionChecker.h"
#include "IAComm.h"
#include "KonsolenPruefung.h"
#include "QvAdaptation.h"
#include "QvIndicons.h"
#include "QvBlech.h"
#include "QvParts2.h"
#include "QvPassStueck.h"
#include "QvSpannDruck.h"
#include "QvUtils.h"
#include "SysLogger.h"

namespace {
// How far the plate reaches beyond a ball's foot.
constexpr double FootMargin = 3;
// A ball tip shorter than this keeps no shank between its ball and its foot; one longer than
// this bends under the clamping force.
constexpr double MinBallLength = 25;
constexpr double MaxBallLength = 150;
// Two shanks closer than their feet's radii and this stand in each other.
constexpr double ShankGap = 1;

struct TBox {
    TVector3D Lo{}, Hi{};
};

// The box of E's solids, a container's by its leaves.
TBox BoxOf(TQvElement& E) {
    std::vector<TQvElement*> leaves;
    if (E.IsContainer()) {
        TQvList<TQvElement> all;
        all.AddFrom(E, true);
        for (TQvElement* e : all) {
            if (!e->IsContainer() && !e->IsDummy()) {
                leaves.push_back(e);
            }
        }
    } else {
        leaves.push_back(&E);
    }
    TBox b{{1e30, 1e30, 1e30}, {-1e30, -1e30, -1e30}};
    for (TQvElement* e : leaves) {
        // a fitting piece's solid is empty until the fitting-piece creator makes it
        if (e->Tagged(tgNoVolume) || e->Len() * e->Wid() * e->Hei() <= 0) {
            continue;
        }
        e->MakeValid();
        const TVector3D lo = e->MinVector(), hi = e->MaxVector();
        for (int k = 0; k < 3; ++k) {
            b.Lo[k] = std::min(b.Lo[k], lo[k]);
            b.Hi[k] = std::max(b.Hi[k], hi[k]);
        }
    }
    return b;
}

bool Overlap(const TVector3D& ALo, const TVector3D& AHi, const TVector3D& BLo, const TVector3D& BHi,
             double Eps) {
    for (int k = 0; k < 3; ++k) {
        if (std::min(AHi[k], BHi[k]) - std::max(ALo[k], BLo[k]) <= Eps) {
            return false;
        }
    }
    return true;
}

// The creation parameters with the length item replaced.
std::string WithLength(const std::string& Params, double L) {
    std::istringstream in(Params);
    std::string item, res;
    bool done = false;
    while (in >> item) {
        if (!done && item.size() > 1 && item[0] == 'L' &&
            (std::isdigit(static_cast<unsigned char>(item[1])) || item[1] == '.')) {
            item = "L" + FloatToStrDec3(L);
            done = true;
        }
        res += (res.empty() ? "" : " ") + item;
    }
    return done ? res : res + (res.empty() ? "" : " ") + "L" + FloatToStrDec3(L);
}

// The ball made L long, hanging where it hung: its ball stays, its foot moves.
void SetBallLength(TQvKugelspitze& Ball, double L) {
    const std::string name = Ball.Name();
    const double density = Ball.Dichte();
    const TBaseColor color = Ball.Color();
    const TVector3D minus = Ball.StackMinus();
    const std::string offs = Ball.StackOffsSeq();
    const TVector3D rotate = Ball.StackRotate();
    Ball.ExecuteAdditionalQvParams(WithLength(Ball.CParam(), L));
    Ball.Init(name, Ball.KK, Ball.DD1, Ball.DD2, L, Ball.TTyp);
    Ball.SetName(name);
    Ball.SetDichte(density);
    Ball.SetColorValue(color);
    Ball.SetStackMinus(minus);
    Ball.SetStackOffsSeq(offs);
    Ball.SetStackRotate(rotate);
}

// One adaptation's contact part and what its foot stands on, as the adaptation was loaded; Ball
// when the contact is a ball tip, Clamped when a clamp presses the workpiece onto it.
struct TRest {
    TQvAdaptation* A = nullptr;
    TQvElement* Contact = nullptr;
    TQvKugelspitze* Ball = nullptr;
    TQvElement* Support = nullptr;
    bool Clamped = false;
    // the contact's foot, and the plan of what stands on the support: the ball's round foot or
    // the contact part's box
    TVector3D Foot{}, PlanLo{}, PlanHi{};
    TBox Supported{};
};

// A's element that E is or lies in; null for one outside A.
TQvElement* PartOf(TQvElement& E, TQvAdaptation& A) {
    for (TQvElement* p = &E; p; p = p->Parent()) {
        if (p->Parent() == &A) {
            return p;
        }
    }
    return nullptr;
}

// The contact part's frame runs along the world's axes, its foot below it.
bool Upright(TQvElement& E) {
    const TMatrix& m = E.TM();
    const TVector3D o = TransformPoint3D(ZeroVector3D, m);
    for (int k = 0; k < 3; ++k) {
        TVector3D u{};
        u[k] = 1;
        const TVector3D d = SubtractVector3D(TransformPoint3D(u, m), o);
        for (int j = 0; j < 3; ++j) {
            if (std::abs(d[j] - (j == k ? 1 : 0)) > 1e-6) {
                return false;
            }
        }
    }
    return true;
}

// A's first part that is no point, drawn sheet or connector; Connector when A has a connector.
TQvElement* ContactPart(TQvAdaptation& A, bool& Connector) {
    TQvElement* contact = nullptr;
    Connector = false;
    for (int i = 0; i < A.Count(); ++i) {
        TQvElement* e = A.GetElement(i);
        if (!e) {
            continue;
        }
        const bool aside = dynamic_cast<TQvRefPunkt*>(e) || dynamic_cast<TQvBlech*>(e) ||
                           e->IsDummy() || dynamic_cast<TQvFrameConnector*>(e);
        if (!contact && !aside) {
            contact = e;
        }
        Connector = Connector || dynamic_cast<TQvFrameConnector*>(e);
    }
    return contact;
}

// The contact's foot and the plan of what stands on the support.
void FootOf(TRest& Res) {
    TQvElement* contact = Res.Contact;
    Res.Foot = TransformPoint3D(contact->StackMinus(), contact->TM());
    contact->MakeValid();
    Res.PlanLo = contact->MinVector();
    Res.PlanHi = contact->MaxVector();
    if (Res.Ball) {
        const double r = Res.Ball->DD2 / 2;
        Res.PlanLo = {Res.Foot[0] - r, Res.Foot[1] - r, Res.Foot[2]};
        Res.PlanHi = {Res.Foot[0] + r, Res.Foot[1] + r, Res.Foot[2]};
    }
}

// A's contact part when it stands upright on one part and A builds a console of its own. A
// toggle clamp hangs from the point beside the console and stays where it is when the console
// ends lower; another clamp may stand on the console.
bool RestOf(TQvAdaptation& A, TRest& Res) {
    const TBaseModel::TAdaptation* rec = A.AdaObj();
    if (!rec || !rec->Aktiv() || rec->Fixed() || rec->OnlyAda || A.Status() != astReady ||
        (rec->Spanner != AdaptationObjects::clNone && rec->Spanner != AdaptationObjects::clKnieh)) {
        return false;
    }
    bool connector = false;
    TQvElement* contact = ContactPart(A, connector);
    if (!contact || !connector || contact->IsContainer() || !Upright(*contact)) {
        return false;
    }
    TQvElement* support = nullptr;
    for (int i = 0; i < A.Count(); ++i) {
        TQvElement* e = A.GetElement(i);
        if (e && e->StackRef() == contact) {
            if (support) {
                return false;
            }
            support = e;
        }
    }
    if (!support) {
        return false;
    }
    const bool clamped = rec->Spanner != AdaptationObjects::clNone;
    for (int i = 0; clamped && i < A.Count(); ++i) {
        TQvElement* e = A.GetElement(i);
        if (dynamic_cast<TQvSpannerRefP*>(e) && e->IsStackDescendantOf(contact)) {
            return false;
        }
    }
    Res = {&A, contact, dynamic_cast<TQvKugelspitze*>(contact), support, clamped};
    FootOf(Res);
    Res.Supported = BoxOf(*support);
    // Without a tuning block the connector stands right under the contact, and the console's
    // top cuboid, a raster square and high, under it.
    if (auto* fc = dynamic_cast<TQvFrameConnector*>(support)) {
        const double r = TQvProfileHelper::Rastermass(fc->Profil());
        fc->MakeValid();
        Res.Supported = {fc->MinVector(), fc->MaxVector()};
        Res.Supported.Lo[2] = std::min(Res.Supported.Lo[2], Res.Supported.Hi[2]) - r;
    }
    return true;
}

double PlanDistance(const TRest& A, const TRest& B) {
    return std::hypot(A.Foot[0] - B.Foot[0], A.Foot[1] - B.Foot[1]);
}

// How far the ball's round shank stands from the other's contact in plan: from its round shank,
// or from its box.
double ShankClearance(const TRest& Ball, const TRest& Other) {
    const double r = Ball.Ball->DD2 / 2;
    if (Other.Ball) {
        return PlanDistance(Ball, Other) - r - Other.Ball->DD2 / 2;
    }
    double d2 = 0;
    for (int k = 0; k < 2; ++k) {
        const double d =
            std::max({Other.PlanLo[k] - Ball.Foot[k], 0.0, Ball.Foot[k] - Other.PlanHi[k]});
        d2 += d * d;
    }
    return std::sqrt(d2) - r;
}

// The two supports stand in each other.
bool CannotBothStand(const TRest& A, const TRest& B) {
    return Overlap(A.Supported.Lo, A.Supported.Hi, B.Supported.Lo, B.Supported.Hi, 0.01);
}

// The plate's reach from the carrier's contact foot in the contact's frame: both rests' feet
// and the margin around them.
struct TPlan {
    TVector3D Lo{}, Hi{};
};
TPlan PlanOf(const TRest& C, TQvKugelspitze& Carried) {
    const TMatrix inv = InvertMatrix(C.Contact->TM());
    const TVector3D foot = TransformPoint3D(C.Foot, inv);
    const TVector3D lo = SubtractVector3D(TransformPoint3D(C.PlanLo, inv), foot);
    const TVector3D hi = SubtractVector3D(TransformPoint3D(C.PlanHi, inv), foot);
    const TVector3D d = SubtractVector3D(
        TransformPoint3D(TransformPoint3D(Carried.StackMinus(), Carried.TM()), inv), foot);
    const double rd = Carried.DD2 / 2;
    TPlan res;
    for (int k = 0; k < 2; ++k) {
        res.Lo[k] = std::min(lo[k], d[k] - rd) - FootMargin;
        res.Hi[k] = std::max(hi[k], d[k] + rd) + FootMargin;
    }
    return res;
}

// What E meets of the workpiece, of the parts outside the carrier C and the carried D and of
// C's beside its contact and what carries it (its clamp); with Consoles, of the consoles built
// but C's own and a refused one's, and of the parts held in Aside. Empty for nothing.
std::string Meets(TModelQv& Model, TWorkpieceFaces& Workpiece, TQvElement& E, TQvAdaptation& C,
                  TQvAdaptation& D, bool WithWorkpiece, bool Consoles = false,
                  const TAnlagenTraeger::TAside& Aside = {}) {
    E.MakeValid();
    for (TFaceData* fd : Workpiece.Faces()) {
        if (WithWorkpiece && TFaceCollisionChecker::Meets(E, *fd, 0)) {
            return TranslateText("das Werkstück");
        }
    }
    const TVector3D lo = E.MinVector(), hi = E.MaxVector();
    const TEpsOrientationScope eps(TCollisionChecker::CheckEps);
    TAnlagenTraeger::TAside roots{{&Model.Aufbau(), ""}, {&Model.Adaptionen(), ""}};
    if (Consoles) {
        roots.emplace_back(&Model.Konsolen(), "");
        roots.insert(roots.end(), Aside.begin(), Aside.end());
    }
    for (const auto& [root, held] : roots) {
        TQvList<TQvElement> all;
        all.AddFrom(*root, true);
        for (TQvElement* o : all) {
            if (!TKonsolenPruefung::TakesPart(*o, true) || o->IsDescendantOf(&D) ||
                TAnlagenTraeger::Carries(*o, C)) {
                continue;
            }
            if (root == &Model.Konsolen()) {
                // the plate stands on its own console
                const TQvAdaptation* a = TQvAdaptation::FindAssociatedParent(o);
                if (!a || a == &C || a->Failed()) {
                    continue;
                }
            }
            o->MakeValid();
            if (Overlap(lo, hi, o->MinVector(), o->MaxVector(), 0) && E.Collision(o)) {
                const TQvAdaptation* a = TQvAdaptation::FindAssociatedParent(o);
                return a               ? TranslateFormat("Adaption %s", {a->Name()})
                       : !held.empty() ? TranslateFormat("Adaption %s", {held})
                                       : TranslateText("den Rahmen");
            }
        }
    }
    return {};
}

// A plate under Contact, the carrier's contact part, reaching X0..X1 and Y0..Y1 from the
// contact's foot in its frame, Support hung under it where it hung under the contact.
TQvElement* HangPlate(TQvAdaptation& A, TQvElement& Contact, TQvElement& Support, double X0,
                      double X1, double Y0, double Y1, TQvProfile Profil,
                      const std::string& Carried) {
    const double t = TAnlagenTraeger::PlateThickness;
    auto plate = TQvElement::CreateByParamOf<TQvAbstimmblockStd>(
        SafeFormat("H%s B%s L%s Profil=%s", {FloatToStrDec3(X1 - X0), FloatToStrDec3(Y1 - Y0),
                                             FloatToStrDec3(t), TEnum<TQvProfile>::Name(Profil)}));
    plate->SetName(SafeFormat("%s %s", {TranslateText("Trägerplatte"), Carried}));
    // hung under the contact's foot, what stood there hanging the plate's thickness lower
    plate->SetStackPlus(TVector3D{-X0, -Y0, t});
    plate->SetStackMinus(TVector3D{-X0, -Y0, 0});
    TQvElement* p = plate.get();
    A.Insert(A.IndexOf(&Contact) + 1, plate.release());
    p->SetStackRef(&Contact);
    Support.SetStackRef(p);
    A.StackRebuild();
    return p;
}

class TPairing {
public:
    explicit TPairing(TModelQv& M) : FModel(M), FWorkpiece(M) {}

    std::vector<TAnlagenTraeger::TPair> Execute() {
        TQvList<TQvAdaptation> adas;
        adas.AddFrom(FModel.Adaptionen(), true);
        std::vector<TRest> rests;
        for (TQvAdaptation* a : adas) {
            TRest r;
            if (RestOf(*a, r)) {
                rests.push_back(r);
            }
        }
        const auto index = [](const TRest& R) { return R.A->AdaObj()->OwnerIdx(); };
        std::stable_sort(rests.begin(), rests.end(),
                         [&](const TRest& L, const TRest& R) { return index(L) < index(R); });
        // the closest pairs first, each rest in one pair at most
        struct TCandidate {
            std::size_t I, J;
            double D;
        };
        std::vector<TCandidate> candidates;
        for (std::size_t i = 0; i < rests.size(); ++i) {
            for (std::size_t j = i + 1; j < rests.size(); ++j) {
                if ((rests[i].Ball || rests[j].Ball) && CannotBothStand(rests[i], rests[j])) {
                    candidates.push_back({i, j, PlanDistance(rests[i], rests[j])});
                }
            }
        }
        std::stable_sort(candidates.begin(), candidates.end(),
                         [](const TCandidate& L, const TCandidate& R) { return L.D < R.D; });
        std::vector<bool> taken(rests.size(), false);
        std::vector<std::pair<std::size_t, TAnlagenTraeger::TPair>> done;
        std::vector<std::pair<const TCandidate*, std::string>> refused;
        for (const TCandidate& c : candidates) {
            if (taken[c.I] || taken[c.J]) {
                continue;
            }
            // A ball is carried, of two balls the higher foot's, whose ball grows. The clamp's
            // force goes down the console of the rest it presses on, whose clamp stands beside
            // it: that rest carries, and of two clamped rests neither.
            const TRest &a = rests[c.I], &b = rests[c.J];
            const bool firstCarries = a.Clamped != b.Clamped
                                          ? a.Clamped
                                          : b.Ball && (!a.Ball || a.Foot[2] <= b.Foot[2] + 1e-6);
            TRest& carrier = firstCarries ? rests[c.I] : rests[c.J];
            TRest& carried = firstCarries ? rests[c.J] : rests[c.I];
            const std::string why =
                a.Clamped && b.Clamped ? TranslateText("beide Auflagen werden gespannt")
                : !carried.Ball ? TranslateText("die ungespannte Auflage ist keine Kugelspitze")
                                : Carry(carrier, carried);
            if (why.empty()) {
                taken[c.I] = taken[c.J] = true;
                done.push_back({std::min(c.I, c.J), {carried.A->Name(), carrier.A->Name()}});
            } else {
                refused.emplace_back(&c, why);
                // a plate refused after it was hung rebuilt both adaptations from their lists:
                // the parts a later pair would stand on are new ones
                for (const std::size_t k : {c.I, c.J}) {
                    TRest fresh;
                    if (RestOf(*rests[k].A, fresh)) {
                        rests[k] = fresh;
                    } else {
                        taken[k] = true;
                    }
                }
            }
        }
        // a rest left standing in another's support says, when its console meets that one, why
        // the two share no plate; the closest such neighbour
        for (const auto& [c, why] : refused) {
            for (const auto& [x, y] : {std::pair{c->I, c->J}, std::pair{c->J, c->I}}) {
                if (rests[x].A->Unpaired().empty()) {
                    rests[x].A->SetUnpaired(rests[y].A->Name(), why);
                }
            }
        }
        std::stable_sort(done.begin(), done.end(),
                         [](const auto& L, const auto& R) { return L.first < R.first; });
        std::vector<TAnlagenTraeger::TPair> res;
        for (const auto& d : done) {
            res.push_back(d.second);
        }
        return res;
    }

private:
    // Stands D's ball on a plate under C's contact; empty when it does, else why it cannot.
    std::string Carry(TRest& C, TRest& D) {
        const double carriedLength = D.Foot[2] + D.Ball->LL - C.Foot[2];
        if (ShankClearance(D, C) < ShankGap) {
            return TranslateText("die Auflagen stünden ineinander");
        }
        if (carriedLength < MinBallLength || carriedLength > MaxBallLength) {
            return TranslateFormat("die Kugelspitze auf der Platte wäre %s mm lang",
                                   {FloatToStrDec3(std::round(carriedLength * 10) / 10)});
        }
        const TPlan r = PlanOf(C, *D.Ball);
        TQvElement* p = HangPlate(*C.A, *C.Contact, *C.Support, r.Lo[0], r.Hi[0], r.Lo[1], r.Hi[1],
                                  C.Support->Profil(), D.A->Name());
        // the carried ball keeps its ball and stands on the plate; its own console goes
        for (int i = D.A->Count() - 1; i >= 0; --i) {
            TQvElement* e = D.A->GetElement(i);
            if (e && e != D.Ball && D.Ball->IsStackAncestorOf(e)) {
                D.A->Delete(i);
            }
        }
        SetBallLength(*D.Ball, carriedLength);
        D.A->InitializeAfterLoadFromStringList();
        D.A->StackRebuild();
        D.A->SaveInitialVariatorSettings();
        // the carried ball touches the workpiece by design, and its ball stays where it was
        std::string why;
        if (const std::string hit = Meets(FModel, FWorkpiece, *p, *C.A, *D.A, true); !hit.empty()) {
            why = TranslateFormat("die Trägerplatte träfe %s", {hit});
        } else if (const std::string hit = Meets(FModel, FWorkpiece, *D.Ball, *C.A, *D.A, false);
                   !hit.empty()) {
            why = TranslateFormat("die Kugelspitze träfe %s", {hit});
        }
        if (!why.empty()) {
            C.A->LoadFromStrings(C.A->Indicons());
            D.A->LoadFromStrings(D.A->Indicons());
            return why;
        }
        D.A->SetCarrier(C.A->Name());
        return {};
    }

    TModelQv& FModel;
    TWorkpieceFaces FWorkpiece;
};
} // namespace

std::vector<TAnlagenTraeger::TPair> TAnlagenTraeger::Execute(TModelQv& Model) {
    // The robots carry one console each: their rests stand as they are. The lever plates lay
    // their adapter plates where the consoles of a first pass stood, which is built with the
    // rests carried as the consoles will be.
    const TBaseModel* design = Model.BaseModel();
    const TSystem sys = design ? design->System : sysUndefined;
    if (sys != sysStdBase && sys != sysCNC && sys != sysDEA && sys != sysXQJ && sys != sysVJQ) {
        return {};
    }
    std::vector<TPair> res = TPairing(Model).Execute();
    for (const TPair& p : res) {
        if (GlobalLoggerExists()) {
            GlobalLogger().Info("%s: steht auf der Trägerplatte von %s", {p.Carried, p.Carrier});
        }
    }
    return res;
}

bool TAnlagenTraeger::CentrePlate(TModelQv& Model, TQvAdaptation& Carrier,
                                  TWorkpieceFaces& Workpiece, const TAside& Aside) {
    bool connector = false;
    TQvElement* contact = ContactPart(Carrier, connector);
    TQvElement *plate = nullptr, *support = nullptr;
    for (int i = 0; contact && i < Carrier.Count(); ++i) {
        TQvElement* e = Carrier.GetElement(i);
        if (e && e->StackRef() == contact && IsPlate(*e)) {
            plate = e;
        }
    }
    for (int i = 0; plate && i < Carrier.Count(); ++i) {
        if (TQvElement* e = Carrier.GetElement(i); e && e->StackRef() == plate) {
            support = e;
        }
    }
    TQvAdaptation* carried = nullptr;
    TQvList<TQvAdaptation> adas;
    adas.AddFrom(Model.Adaptionen(), true);
    for (TQvAdaptation* a : adas) {
        if (a->Carrier() == Carrier.Name()) {
            carried = a;
        }
    }
    TQvKugelspitze* ball = nullptr;
    for (int i = 0; carried && !ball && i < carried->Count(); ++i) {
        ball = dynamic_cast<TQvKugelspitze*>(carried->GetElement(i));
    }
    if (!support || !ball || !Upright(*contact)) {
        return false;
    }
    TRest c{&Carrier, contact, dynamic_cast<TQvKugelspitze*>(contact), plate};
    FootOf(c);
    TPlan reach = PlanOf(c, *ball);
    // the top the console put under the plate: a fitting piece's face, else the support's box
    auto* ps = dynamic_cast<TQvCustomPassstueck*>(support);
    const TBox under = ps && ps->Flex() ? BoxOf(*ps->Flex()) : BoxOf(*support);
    plate->MakeValid();
    bool moved = false;
    for (int k = 0; k < 2; ++k) {
        const double lo = under.Lo[k] - c.Foot[k], hi = under.Hi[k] - c.Foot[k];
        if (reach.Lo[k] < lo - 1e-6 || reach.Hi[k] > hi + 1e-6) {
            // beyond it: over its middle, reaching out evenly on both sides
            const double mid = (lo + hi) / 2;
            const double half = std::max(mid - reach.Lo[k], reach.Hi[k] - mid);
            reach.Lo[k] = mid - half;
            reach.Hi[k] = mid + half;
        }
        moved = moved || std::abs(plate->MinVector()[k] - c.Foot[k] - reach.Lo[k]) > 1e-3 ||
                std::abs(plate->MaxVector()[k] - c.Foot[k] - reach.Hi[k]) > 1e-3;
    }
    if (!moved) {
        return false;
    }
    TQvElement* p = HangPlate(Carrier, *contact, *support, reach.Lo[0], reach.Hi[0], reach.Lo[1],
                              reach.Hi[1], support->Profil(), carried->Name());
    // moved, it may reach over a console built before its carrier's or over the parts of an
    // adaptation searched after it, which no search saw it in
    const std::string hit = Meets(Model, Workpiece, *p, Carrier, *carried, true, true, Aside);
    TQvElement* gone = hit.empty() ? plate : p;
    if (!hit.empty()) {
        support->SetStackRef(plate);
    }
    Carrier.Delete(Carrier.IndexOf(gone));
    Carrier.StackRebuild();
    if (GlobalLoggerExists()) {
        if (hit.empty()) {
            GlobalLogger().Info("%s: Trägerplatte über ihren Träger gerückt", {Carrier.Name()});
        } else {
            GlobalLogger().Info("%s: Trägerplatte bleibt neben ihrem Träger, mittig träfe sie %s",
                                {Carrier.Name(), hit});
        }
    }
    return hit.empty();
}

bool TAnlagenTraeger::IsPlate(const TQvElement& E) {
    return dynamic_cast<const TQvAbstimmblockStd*>(&E) &&
           E.Name().starts_with(TranslateText("Trägerplatte") + " ");
}

bool TAnlagenTraeger::Paired(const TQvAdaptation& A, const TQvAdaptation& B) {
    return A.Carrier() == B.Name() || B.Carrier() == A.Name();
}

bool TAnlagenTraeger::Carries(TQvElement& E, TQvAdaptation& Carrier) {
    bool connector = false;
    TQvElement* contact = ContactPart(Carrier, connector);
    return contact && contact->IsStackAncestorOf(PartOf(E, Carrier));
}

std::string TAnlagenTraeger::Note(const std::string& Carried, const std::string& Carrier) {
    return TranslateFormat("Adaption %s steht auf der Trägerplatte von Adaption %s",
                           {Carried, Carrier});
}

std::string TAnlagenTraeger::Note(const TQvAdaptation& A) {
    if (!A.Carrier().empty()) {
        return Note(A.Name(), A.Carrier());
    }
    return A.StandsOn().empty()
               ? std::string()
               : TranslateFormat("Adaption %s steht auf der Konsole von Adaption %s",
                                 {A.Name(), A.StandsOn()});
}
