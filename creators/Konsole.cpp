/*
 * Builds the parts that lead from a source dock to a frame connector, one variant at a time:
 * adapters, cuboid legs and a closing frame destinator. Create picks the subclass for a kind, and
 * Setup stores source, destination, profile and mode before the kind sets its variant limits. A
 * variant is a direction index, which chooses the axes of the legs, and a length index, whose bits
 * choose how leg lengths are rounded. GetNext clears the previous state, runs BuildVariante and
 * steps the indexes. Parts gather in FKLTemp, while FCurrDock, FIstProfil and FIstStufe say what
 * the next part stands on. CalcAxes fills AI and DI from the current dock for the checks and
 * AddQuader, and the first error stops the remaining steps.
 */
#include "Konsole.h"

#include <cmath>

#include "Aufbau.h"
#include "CollisionChecker.h"
#include "KonsolenPruefung.h"
#include "QvAdapter.h"
#include "QvAdaptation.h"
#include "QvGrundplatte.h"
#include "QvKoerper.h"
#include "QvKolbrin.CrossAdaptor.h"
#include "QvKolbrin.Drombel.h"
#include "QvKolbrin.Plates.h"
#include "QvProperties.h"
#include "SysDatabase.h"
#include "QvQuader.h"
#include "SysGeom3D.h"
#include "SysTicket.h"
#include "SysWin.Messages.h"

QV_RTTI_CLASS(Konsole, TKonsole) {}
QV_RTTI_CLASS(Konsole, TKonsoleLeer) {}
QV_RTTI_CLASS(Konsole, TKonsoleIStumpf) {}
QV_RTTI_CLASS(Konsole, TKonsoleLStumpf) {}
QV_RTTI_CLASS(Konsole, TKonsoleLAuflager) {}
QV_RTTI_CLASS(Konsole, TKonsoleLLStumpf) {}

// Atomic, so that ids stay distinct when consoles are built on several threads at once.
std::atomic<int> KonsoleIdCounter{0};
// May be null: then merging stays as the mode says, no fixed lengths or properties are applied,
// and CheckAndAdd has no model adaptations to test against.
TModelCustom* KonsoleModel = nullptr;
// Solids a new part must not sink into; null skips that test in CheckAndAdd.
TQvElement::TListX* KonsoleCollisionList = nullptr;
// When set, it takes the place of the model's own adaptations in CheckAndAdd, so it has to hold
// whatever may stand in the way.
TQvElement::TListX* KonsoleAdaptationList = nullptr;
bool KonsoleTrace = false;
int KonsoleWatchId = 0;

namespace {
using H = TKonsolenModusSetHelper;
using A = TQvAlignHelper;
using S = TKonsolenProfile;

int AxisOf(TQvAlign Al) {
    return A::AxisIndex(Al);
}
// Compares axes without their sign, so a direction and its negation match. alNone matches nothing,
// not even another alNone.
bool SameAxis(TQvAlign X, TQvAlign Y) {
    return X != alNone && Y != alNone && A::Positive(X) == A::Positive(Y);
}
// AI and DI are indexed by AxisOf and read next to Axes[k] in AddNullQuader, so the order here has
// to agree with the axis index.
constexpr TQvAlign Axes[3] = {alX, alY, alZ};

// Legs of the direction variants, by the number of legs.
constexpr TQvAlign LegsI[3][1] = {{alX}, {alY}, {alZ}};
// The row is FDirVariante. The number of rows goes together with the bounds in DirLegs and the
// direction limits set in InitBauart: six rows here, a highest index of 5 there.
constexpr TQvAlign LegsL[6][2] = {{alX, alY}, {alY, alZ}, {alZ, alX},
                                  {alY, alX}, {alZ, alY}, {alX, alZ}};
// Rows 0 to 5 use three different axes. Rows 6 to 11 come back to the first axis with the third
// leg, the case in which AddQuader adjusts the first leg through ADest.
constexpr TQvAlign LegsLL[12][3] = {{alX, alY, alZ}, {alY, alZ, alX}, {alZ, alX, alY},
                                    {alY, alX, alZ}, {alZ, alY, alX}, {alX, alZ, alY},
                                    {alX, alY, alX}, {alY, alZ, alY}, {alZ, alX, alZ},
                                    {alY, alX, alY}, {alZ, alY, alZ}, {alX, alZ, alX}};

// Rounds to four decimals: 12.34567 becomes 123456.7, then 123457, then 12.3457.
double Round4(double V) {
    return std::round(V * 10000) / 10000;
}

std::string Dec3(double V) {
    return FloatToStrDec3(V);
}

// Whether the catalogue has no cuboid as long as L: with the article database connected, a
// cuboid of the line gets the article of the shortest stock length that covers it, cut down to
// a special length where needed, and none only beyond the longest.
bool LongerThanCatalogue(const TQvQuader& Q, double L) {
    return L > 0 && dynamic_cast<const TQvQuaderQv*>(&Q) && Q.BaseArtNr().empty() &&
           GetSysDatabase().Connected();
}
} // namespace

// Both ends belong to the range, whereas the two limits in IsKitProfile lie outside it.
bool IsClassicLineProfile(TQvProfile P) {
    return P >= apQvMin && P <= apQOBMax;
}

bool IsKitProfile(TQvProfile P) {
    return P > apKBMin && P < apKBMax;
}

// apNone as target means that the stage brings no profile of its own, so there is nothing to
// adapt. The test for equality has to come before the one for kit profiles: two equal kit profiles
// fit, while a kit profile next to any different profile needs an adapter.
bool FitsWithoutAdapter(TQvProfile From, TQvProfile To) {
    if (To == apNone || From == To) {
        return true;
    }
    if (IsKitProfile(From) || IsKitProfile(To)) {
        return false;
    }
    return TQvProfileHelper::IsCompatible(From, To);
}

// ---- Creation ------------------------------------------------------------------------------

TKonsole::~TKonsole() {
    FCurrDock = nullptr;
    FOwnDock.reset();
    FNullQ.reset();
    for (TQvElement* e : FKLTemp) {
        delete e;
    }
    FKLTemp.clear();
}

std::unique_ptr<TKonsole> TKonsole::Create(TKonsolenBauart Bauart, TQvDock* PrimSource,
                                           TQvDock* SecSource, TQvFrameConnector* Dest,
                                           const TKonsolenProfile& Profile,
                                           TKonsolenModusSet Modus) {
    switch (Bauart) {
    case kbaLeer:
        return CreateOf<TKonsoleLeer>(PrimSource, SecSource, Dest, Profile, Modus);
    case kbaIStumpf:
        return CreateOf<TKonsoleIStumpf>(PrimSource, SecSource, Dest, Profile, Modus);
    case kbaLStumpf:
        return CreateOf<TKonsoleLStumpf>(PrimSource, SecSource, Dest, Profile, Modus);
    case kbaLAuflager:
        return CreateOf<TKonsoleLAuflager>(PrimSource, SecSource, Dest, Profile, Modus);
    case kbaLLStumpf:
        return CreateOf<TKonsoleLLStumpf>(PrimSource, SecSource, Dest, Profile, Modus);
    default:
        throw eSevere(TranslateFormat("ungültige Konsolenbauart %s",
                                      {TKonsolenBauartHelper::ToString(Bauart)}));
    }
}

// The order matters: InitBauart may calculate the adapter heights, which reads the source, the
// profile, the mode and FQAdaHeightParams, and the empty console replaces the tolerance set here.
// So InitBauart has to stay the last step.
void TKonsole::Setup(TQvDock* PrimSource, TQvDock* SecSource, TQvFrameConnector* Dest,
                     const TKonsolenProfile& Profile, TKonsolenModusSet Modus) {
    FPrimSource = PrimSource;
    FSecSource = SecSource;
    FDest = Dest;
    FProfile = Profile;
    FModus = Modus;
    FToleranz = 0.001;
    // The name of the adaptation being served. It prefixes the names of the parts, and CheckAndAdd
    // compares it with the names of ancestors to tell this adaptation from another one. It is
    // empty when the connector has no parent.
    FName = Dest && Dest->Parent() ? Dest->Parent()->Name() : std::string();
    // Translated once per console: the dictionary locks for every text.
    FDestName = TranslateFormat("Verbindung zu %s", {FName});
    if (KonsoleModel && KonsoleModel->NoYMerging()) {
        H::SetMode(FModus, kmMerging, false);
    }
    FQAdaHeightParams = std::make_unique<TQAdaHeightParams>();
    InitBauart();
}

// MaxDir and MaxLen are the highest valid indexes, not counts. A console has to be set up before a
// variant is chosen, because the indexes are not checked against the new limits here.
void TKonsole::SetLimits(TKonsolenBauart B, TIndex MaxDir, TIndex MaxLen) {
    QV_ASSERT_MSG(FDirVariante == 0 && FLenVariante == 0, "TKonsole.InitBauart: Variante <> 0");
    FBauart = B;
    FMaxDirVariante = MaxDir;
    FMaxLenVariante = MaxLen;
    if (FProfile.HasKolbrinProfile()) {
        CalcAdaHeights();
    }
}

void TKonsoleLeer::InitBauart() {
    SetLimits(kbaLeer, 0, 0);
    FToleranz = 0.01;
}
// The length limit is 2^legs - 1, one rounding bit for each leg. One leg gives 3 directions times
// 2 lengths, 6 variants; two legs give 6 * 4 = 24 and three legs 12 * 8 = 96.
void TKonsoleIStumpf::InitBauart() {
    SetLimits(kbaIStumpf, 2, 1);
}
void TKonsoleLStumpf::InitBauart() {
    SetLimits(kbaLStumpf, 5, 3);
}
void TKonsoleLAuflager::InitBauart() {
    SetLimits(kbaLAuflager, 5, 3);
}
void TKonsoleLLStumpf::InitBauart() {
    SetLimits(kbaLLStumpf, 11, 7);
}

// ---- Variant indexes -----------------------------------------------------------------------

int TKonsole::Variante() const {
    return FBauart * 256 + FDirVariante * 16 + FLenVariante;
}

// Accepts only a number of this console's own kind and within its limits; otherwise the indexes
// stay as they are and FNoMore is set. An offset of 35 above the kind's base gives direction 35 /
// 16 = 2 and length 35 % 16 = 3. V < 0 is tested separately, since C++ division rounds towards
// zero and -5 would give kind 0.
void TKonsole::SetVariante(int V) {
    const int b = V / 256, d = (V / 16) % 16, l = V % 16;
    if (b != FBauart || d > FMaxDirVariante || l > FMaxLenVariante || V < 0) {
        FNoMore = true;
        return;
    }
    FNoMore = false;
    FDirVariante = d;
    FLenVariante = l;
}

// Puts back what a build changes, so that no part, error or collision of the previous variant
// reaches the next one. The parts of the previous variant are deleted here, so pointers into
// FKLTemp end with this call. The two variant indexes stay untouched, being the input of the
// build.
void TKonsole::BeginVariante() {
    FCurrQ = nullptr;
    FMasterQ = FPrimSource ? FPrimSource->MasterQv() : nullptr;
    FLenStufe = 0;
    FIstProfil = FPrimSource ? FPrimSource->Profil() : apNone;
    // A console may start on a part that already has a stage of its own. The cap at kpZwischen
    // leaves the two adaptation stages to NextStufe, and without a master the build starts at
    // kpRahmen.
    FIstStufe = FMasterQ ? std::min(FMasterQ->KStufe(), S::kpZwischen) : S::kpRahmen;
    for (TQvElement* e : FKLTemp) {
        delete e;
    }
    FKLTemp.clear();
    FError = false;
    FErrorText.clear();
    FIsConnected = false;
    FDirVarText.clear();
    FCutOff = false;
    FCollisionWith.clear();
    FBlockedText.clear();
    FBlockedConnected = false;
    FBlockedScore = 0;
    FMaxLB = FFloorLB;
}

// Builds the variant the indexes stand on without moving them, so it can follow SetVariante
// directly; GetNext adds the stepping.
void TKonsole::GetNextVariante() {
    BeginVariante();
    BuildVariante();
    if (FBlockedText.empty()) {
        return;
    }
    // Built to its end past the other adaptation, the variant tells whether only that one kept
    // it from its connector; it is refused all the same.
    FBlockedConnected = !FError && FIsConnected;
    if (FBlockedConnected) {
        for (std::size_t i = 0; i < FKLTemp.size(); ++i) {
            AddScore(FBlockedScore, i, *FKLTemp[i]);
        }
    }
    // Has to come after FBlockedConnected is set, which depends on FError still being clear. If
    // the build failed for another reason, SetError keeps that earlier text.
    SetError(FBlockedText);
}

// Counts the length index like the low digit and the direction index like the high one. After the
// call the indexes already name the following variant, while parts and error belong to the one
// just built. On the last variant the indexes stay and FNoMore is set.
void TKonsole::GetNext() {
    GetNextVariante();
    if (FLenVariante < FMaxLenVariante) {
        ++FLenVariante;
    } else if (FDirVariante < FMaxDirVariante) {
        ++FDirVariante;
        FLenVariante = 0;
    } else {
        FNoMore = true;
    }
}

// Describes the cuboids alone, in the order they were built; adapters and the frame destinator are
// left out.
std::string TKonsole::DirVarTextExt() {
    std::string res;
    for (TQvElement* e : FKLTemp) {
        if (dynamic_cast<TQvQuader*>(e)) {
            res += (res.empty() ? "" : " ") + e->ShortDirHeiStr();
        }
    }
    return res;
}

void TKonsole::DebugKLTemp(TQvElement* Qv1, TQvElement* Qv2, TQvElement* Qv3,
                           const std::string& S) {
    auto t = TDebugTicket::CreateList(S);
    t->Add(Qv1);
    t->Add(Qv2);
    t->Add(Qv3);
    for (TQvElement* e : FKLTemp) {
        t->Add(e);
    }
    TSysTicket::SendAndFree(std::move(t));
}

// Gives the axes of the legs for a direction index and alNone for the legs that do not exist.
// False means that the index is outside the table, which BuildLegs takes as the end of the
// variants. A count without a table has a single direction, index 0.
bool TKonsole::DirLegs(int Legs, int DirVar, TQvAlign& L1, TQvAlign& L2, TQvAlign& L3) {
    L1 = L2 = L3 = alNone;
    if (DirVar < 0) {
        return false;
    }
    switch (Legs) {
    case 1:
        if (DirVar >= 3) {
            return false;
        }
        L1 = LegsI[DirVar][0];
        return true;
    case 2:
        if (DirVar >= 6) {
            return false;
        }
        L1 = LegsL[DirVar][0];
        L2 = LegsL[DirVar][1];
        return true;
    case 3:
        if (DirVar >= 12) {
            return false;
        }
        L1 = LegsLL[DirVar][0];
        L2 = LegsLL[DirVar][1];
        L3 = LegsLL[DirVar][2];
        return true;
    default:
        return DirVar == 0;
    }
}

int TKonsole::LegsOf(TKonsolenBauart B) {
    switch (B) {
    case kbaIStumpf:
        return 1;
    case kbaLStumpf:
    case kbaLAuflager:
        return 2;
    case kbaLLStumpf:
        return 3;
    default:
        return 0;
    }
}

// The grid a leg length is rounded to. A source with a classic line profile steps by the full
// raster, others by the hole raster, except that a forced grid uses the full raster once the leg
// is long. With a raster of 50 and a hole raster of 25, a forced leg of 60 steps by 50 and one of
// 30 by 25.
double TKonsole::LegStep(TQvProfile Ist, TQvProfile Prim, bool Forced, bool Long) {
    const double r = TQvProfileHelper::Rastermass(Ist);
    double s;
    if (IsClassicLineProfile(Prim)) {
        s = r;
    } else if (!Forced) {
        s = TQvProfileHelper::HoleRaster(Ist);
    } else {
        s = Long ? r : TQvProfileHelper::HoleRaster(Ist);
    }
    // AddQuader divides by the step, so it must be above zero even for a profile without hole
    // raster or raster.
    if (s <= 0) {
        s = r > 0 ? r : 1;
    }
    return s;
}

// Adds the cost of one part at position Index. A later position costs 1 % of the weight more per
// place: weight 10 at index 2 adds 10.2, plus the connection cost of the profile. A weight of
// exactly 0 adds nothing at all. CutByBound relies on the same sum, so a change here moves score
// and bound together.
void TKonsole::AddScore(double& Sum, std::size_t Index, TQvElement& E) {
    const double g = WeightOf(E);
    Sum += g + g * static_cast<double>(Index) * 0.01;
    if (g != 0) {
        Sum += TQvProfileHelper::ConnectionCost(E.Profil());
    }
}

// Every term of the score is at least 0, so the exact cost of the list so far, this leg and
// the least cost of the legs still to come bound the score from below; the margin covers the
// rounding of a sum taken in another order.
bool TKonsole::CutByBound(TQvElement& Leg) {
    double sum = 0;
    std::size_t i = 0;
    for (TQvElement* e : FKLTemp) {
        AddScore(sum, i++, *e);
    }
    AddScore(sum, i, Leg);
    // FLenStufe is the index of this leg, which is not in FKLTemp yet. For the second of three
    // legs it is 1, so one leg is still to come, and AdapterLB(2) adds the steps before the last
    // leg and at the adaptation; the adapters already built are in the sum.
    const int rest = LegsOf(FBauart) - FLenStufe - 1;
    const double lb = (sum + std::max(rest, 0) * FLegLB + AdapterLB(FLenStufe + 1)) * (1 - 1e-9);
    // Keeps the highest bound reached, also for a variant that is not cut.
    FMaxLB = std::max(FMaxLB, lb);
    if (!FCut->Cuts(lb)) {
        return false;
    }
    FCutOff = true;
    SetError(SafeFormat("{LB=%s} kann nicht gewinnen", {Dec3(lb)}));
    return true;
}

// The stage follows from how many axes are still ahead. From kpRahmen, three legs pass through
// kpAbRahmen, kpZwischen, kpZurAdaption and kpAbAdaption; two legs leave out kpZwischen. A console
// that starts at kpZwischen stays there until its last leg.
S::TStufe TKonsole::NextStufe(S::TStufe Ist, TQvAlign A1, TQvAlign A2) {
    if (A1 == alNone) {
        return S::kpAbAdaption;
    }
    if (A2 == alNone) {
        return S::kpZurAdaption;
    }
    if (Ist == S::kpRahmen) {
        return S::kpAbRahmen;
    }
    if (Ist == S::kpAbRahmen) {
        return S::kpZwischen;
    }
    return Ist;
}

// Walks the stages in advance, without building anything, and notes the cost of the adapter at
// each step. It has to mirror the order in BuildLegs and the conditions in AddAdapter: a cost
// noted for an adapter that is not built would lift the bound too high and cut variants that could
// win. The heights are read here, so Setup has to come first.
void TKonsole::PlanAdapterLB(const TAdapterCost& Cost) {
    FAdapterLB.clear();
    const int legs = LegsOf(FBauart);
    TQvElement* master = FPrimSource ? FPrimSource->MasterQv() : nullptr;
    TQvProfile p = FPrimSource ? FPrimSource->Profil() : apNone;
    S::TStufe st = master ? std::min(master->KStufe(), S::kpZwischen) : S::kpRahmen;
    const TQAdaHeightParams& h = *FQAdaHeightParams;
    // The steps as the kinds take them: between legs, before the last leg, at the adaptation.
    std::vector<std::pair<int, double>> steps;
    if (legs >= 2) {
        steps.emplace_back(2, h.H1());
    }
    if (legs == 3) {
        steps.emplace_back(2, h.H2());
    }
    if (legs >= 1) {
        steps.emplace_back(1, legs == 1 ? h.H1() : h.H3());
    }
    steps.emplace_back(0, legs == 0 ? 0 : h.H4());
    for (const auto& [axes, height] : steps) {
        // NextStufe only asks whether an axis is alNone, so alX stands for any real axis and the
        // plan holds for all directions of the kind.
        st = NextStufe(st, axes >= 1 ? alX : alNone, axes >= 2 ? alX : alNone);
        const TQvProfile n = FProfile.GetByStufe(st);
        double c = 0;
        if (n != apNone && !FitsWithoutAdapter(p, n) && (!IsKitProfile(n) || height >= 0)) {
            c = Cost(p, n, IsKitProfile(n) ? height : -1);
        }
        FAdapterLB.push_back(c);
        // Carries the profile on as AddAdapter does with FIstProfil: a stage without a profile
        // leaves the previous one in force.
        p = n != apNone ? n : p;
    }
}

// Sums the steps from FromStep to the end; past the end, or without a plan, the result is 0 and
// the bound merely gets weaker.
double TKonsole::AdapterLB(int FromStep) const {
    double sum = 0;
    for (std::size_t j = static_cast<std::size_t>(std::max(FromStep, 0)); j < FAdapterLB.size();
         ++j) {
        sum += FAdapterLB[j];
    }
    return sum;
}

// A frame destinator that meets its connector has a weight near 0. Returning exactly 0 makes
// AddScore leave out its connection cost as well.
double TKonsole::WeightOf(TQvElement& E) {
    const double g = E.Gewicht();
    if (dynamic_cast<TQvFrameDestinator*>(&E) && g <= 1e-6) {
        return 0;
    }
    return g;
}

// The first reason wins. Later steps may report errors that merely follow from it, and these must
// not hide it.
void TKonsole::SetError(const std::string& Text) {
    if (!FError) {
        FError = true;
        FErrorText = Text;
    }
}

// ---- The kinds -----------------------------------------------------------------------------

void TKonsole::EndVariante() {
    FCurrDock = nullptr;
    FOwnDock.reset();
    if (FNullQ) {
        if (FCurrQ == FNullQ.get()) {
            FCurrQ = nullptr;
        }
        FNullQ.reset();
    }
}

// With FFirstId set, the id depends on the variant alone and not on the order of building: first
// id 100, direction 2, length 3 and a highest length index of 3 give 100 + 2 * 4 + 3 = 111. The
// shared counter moves on in either case.
void TKonsole::DrawId() {
    FId = ++KonsoleIdCounter;
    if (FFirstId != 0) {
        FId = FFirstId + FDirVariante * (FMaxLenVariante + 1) + FLenVariante;
    }
}

// A console without legs: an adapter where the profiles call for one, then the destinator directly
// on the dock. The null cuboid gives AddFrameDestinator something to connect to and does not
// become part of the result.
void TKonsoleLeer::BuildVariante() {
    DrawId();
    if (FDirVariante > FMaxDirVariante) {
        FNoMore = true;
        return;
    }
    try {
        SetCurrDock(FPrimSource);
        if (!FError) {
            AddAdapter(alNone, alNone, 0);
        }
        if (!FError) {
            AddNullQuader();
        }
        if (!FError) {
            AddFrameDestinator();
        }
    } catch (...) {
        EndVariante();
        throw;
    }
    EndVariante();
}

// The common sequence for consoles with legs. For each leg the axes are measured first, then the
// adapter goes on, then the cuboid; AddAdapter does not measure again, so the leg length comes
// from the distance in front of the adapter. The loop over the names runs over Legs entries, as
// the rest of the array holds alNone.
void TKonsole::BuildLegs(int Legs, bool Auflager) {
    QV_ASSERT_MSG(Legs == LegsOf(FBauart), "TKonsole.BuildLegs: Legs");
    DrawId();
    TQvAlign l1, l2, l3;
    if (!DirLegs(Legs, FDirVariante, l1, l2, l3)) {
        FNoMore = true;
        return;
    }
    const TQvAlign legs[3] = {l1, l2, l3};
    for (int i = 0; i < Legs; ++i) {
        FDirVarText += A::AxisText(legs[i]);
    }
    // Skips the remaining steps after an error. Later steps use FCurrDock and the measured axes
    // without testing them, so they may run only when the earlier ones succeeded.
    auto step = [this](auto&& Fn) {
        if (!FError) {
            Fn();
        }
    };
    const double h1 = FQAdaHeightParams->H1(), h2 = FQAdaHeightParams->H2(),
                 h3 = FQAdaHeightParams->H3(), h4 = FQAdaHeightParams->H4();
    try {
        // Depends on the last axis alone, so an unsuitable direction is refused before any part is
        // created.
        step([&] { CheckKroepfA(legs[Legs - 1]); });
        step([&] { SetCurrDock(FPrimSource); });
        step([&] { CheckAxis(l1); });
        step([&] { CheckStartJoint(l1); });
        if (Legs == 1) {
            step([&] { CalcAxes(); });
            step([&] { AddAdapter(l1, alNone, h1); });
            step([&] { AddQuader(l1, alNone, alNone, FMasterQ); });
        } else {
            step([&] { AddAdapter(l1, l2, h1); });
            // Resting on the side of the first leg: its end dock faces across both legs.
            const TQvAlign next = Auflager ? A::ThirdAxis(l1, l2) : l2;
            // Only the first leg gets the master, as it alone is tested against the part the
            // console starts from. l3 goes along so that the first leg can allow for a third leg
            // on its own axis.
            step([&] { AddQuader(l1, next, Legs == 3 ? l3 : alNone, FMasterQ); });
            step([&] { CalcAxes(); });
            step([&] { CheckAxis(l2); });
            if (Legs == 2) {
                step([&] { AddAdapter(l2, alNone, h3); });
                step([&] { AddQuader(l2, alNone, alNone, nullptr); });
            } else {
                step([&] { AddAdapter(l2, l3, h2); });
                step([&] { AddQuader(l2, l3, alNone, nullptr); });
                step([&] { CalcAxes(); });
                step([&] { CheckAxis(l3); });
                step([&] { AddAdapter(l3, alNone, h3); });
                step([&] { AddQuader(l3, alNone, alNone, nullptr); });
            }
        }
        step([&] { AddAdapter(alNone, alNone, h4); });
        step([&] { AddFrameDestinator(); });
    } catch (...) {
        // Frees the docks and the null cuboid before the exception goes on. The parts built so far
        // stay in FKLTemp until the next BeginVariante or the destructor.
        EndVariante();
        throw;
    }
    EndVariante();
}

void TKonsoleIStumpf::BuildVariante() {
    BuildLegs(1, false);
}
void TKonsoleLStumpf::BuildVariante() {
    BuildLegs(2, false);
}
void TKonsoleLAuflager::BuildVariante() {
    BuildLegs(2, true);
}
void TKonsoleLLStumpf::BuildVariante() {
    BuildLegs(3, false);
}

// ---- Axes ----------------------------------------------------------------------------------

void TKonsole::SetCurrDock(TQvDock* Dock) {
    FCurrDock = nullptr;
    FOwnDock.reset();
    if (Dock) {
        // The parts of a variant only read the dock they stand on: one copy serves them all.
        if (!FSourceCopy || FSourceOf != Dock) {
            std::unique_ptr<TQvElement> c = TQvElement::Clone(*Dock, Dock->Name());
            FSourceCopy.reset(static_cast<TQvDock*>(c.release()));
            FSourceCopy->SetMasterQv(Dock->MasterQv());
            FSourceOf = Dock;
        }
        FCurrDock = FSourceCopy.get();
        CalcAxes();
    }
}

// Replaces the dock the next part stands on. The previous own dock is destroyed here, so a
// reference to the old *FCurrDock must not be used after this call. The axes are not measured
// again; the caller does that when it starts a new leg.
void TKonsole::SetOwnDock(std::unique_ptr<TQvDock> Dock) {
    FOwnDock = std::move(Dock);
    FCurrDock = FOwnDock.get();
}

void TKonsole::CalcAxes() {
    for (TQvAlign a : Axes) {
        CalcAxis(a);
    }
}

// Writes the direction towards the destination into AI and the distance into DI. alNone means that
// there is no way to go on this axis, which CheckAxis turns into an error for an axis a leg needs.
void TKonsole::CalcAxis(TQvAlign Ax) {
    const int k = AxisOf(Ax);
    TQvDock& d = *FCurrDock;
    TQvElement& t = *FDest;
    const TQvAlign da = d.Wohin();
    if (SameAxis(Ax, da) && SameAxis(Ax, t.Align())) {
        // Positive when the destination lies ahead of the dock. For a dock facing plus with its
        // plus side at 100 and a destination at 250 the result is 150; for one facing minus, with
        // minus sides at 100 and -50, it is 150 too.
        double dist = A::IsPositive(da) ? t.NPlus(Ax) - d.NPlus(Ax) : d.NMinus(Ax) - t.NMinus(Ax);
        if (std::fabs(dist) <= FToleranz) {
            dist = 0;
        }
        DI[k] = dist;
        if (dist > 1e-6) {
            // A destination behind the dock is treated by kind. With three legs the direction
            // stays and the negative distance is kept, which AddQuader raises to at least one
            // step. A classic line profile may run backwards, so direction and sign are both
            // turned. Otherwise the axis is given up.
            AI[k] = da;
        } else if (dist < -1e-6 && FBauart == kbaLLStumpf) {
            AI[k] = da;
        } else if (dist < -1e-6 && IsClassicLineProfile(d.Profil())) {
            AI[k] = A::Negated(da);
            DI[k] = -dist;
        } else {
            AI[k] = alNone;
        }
        return;
    }
    // On the other axes the distance has no sign of its own; the side comes from the orientation.
    // Where the destination lies neither to the right nor to the left, as when the two cover each
    // other, no direction is set.
    DI[k] = d.OuterDistance(t, Ax);
    switch (d.Orientation(t, Ax)) {
    case orRightBound:
    case orRight:
    case orRightOverlapCover:
    case orRightOverlap:
        AI[k] = Ax;
        break;
    case orLeftbound:
    case orLeft:
    case orLeftOverlapCover:
    case orLeftOverlap:
        AI[k] = A::Negated(Ax);
        break;
    case orNone:
        AI[k] = alNone;
        QV_ASSERT_MSG(false, "TKonsole.CalcAxis: orNone");
        break;
    default:
        AI[k] = alNone;
    }
}

void TKonsole::CheckAxis(TQvAlign Ax) {
    const int k = AxisOf(Ax);
    if (AI[k] == alNone) {
        SetError(SafeFormat("{AI [%s]=%s} = alNone",
                            {A::AxisText(Ax), TQvAlignHelper::ToString(AI[k])}));
    }
}

// Applies only when the console starts on a frame part. A first leg along the dock's direction is
// a butt joint and needs kmStumpf; one across it is a rest and needs kmAuflager.
void TKonsole::CheckStartJoint(TQvAlign Ax) {
    if (!FMasterQ || !FMasterQ->Tagged(tgRahmen) || !FCurrDock) {
        return;
    }
    if (SameAxis(Ax, FCurrDock->Wohin())) {
        if (!H::Contains(FModus, kmStumpf)) {
            SetError("wäre stumpf am Anfang");
        }
    } else if (!H::Contains(FModus, kmAuflager)) {
        SetError("wäre Auflager am Anfang");
    }
}

// A connector that prescribes an axis accepts only a last leg on it; the sign does not matter.
// alNone prescribes nothing.
void TKonsole::CheckKroepfA(TQvAlign Ax) {
    if (!FDest || FDest->KroepfA == alNone) {
        return;
    }
    if (!SameAxis(FDest->KroepfA, Ax)) {
        SetError(
            SafeFormat("{Dest.KroepfA=%s}.Abs <> {A=%s}",
                       {TQvAlignHelper::ToString(FDest->KroepfA), TQvAlignHelper::ToString(Ax)}));
    }
}

// ---- Adapters ------------------------------------------------------------------------------

void TKonsole::AddAdapter(TQvAlign A1, TQvAlign A2, double Height) {
    const TKonsolenProfile::TStufe stage = NextStufe(FIstStufe, A1, A2);
    FIstStufe = stage;
    const TQvProfile n = FProfile.GetByStufe(stage);
    TQvDock& d = *FCurrDock;
    QV_ASSERT_MSG(d.Align() == d.Wohin(), "TKonsole.AddAdapter: CurrDock.Align <> Wohin");
    // With a kit profile the next leg can only leave straight ahead, along the dock's own axis.
    if (IsKitProfile(n) && A1 != alNone && !SameAxis(A1, d.Align())) {
        SetError(SafeFormat(
            "{A=%s} <> {CurrDock.Align.Abs=%s}",
            {TQvAlignHelper::ToString(A1), TQvAlignHelper::ToString(A::Positive(d.Align()))}));
        return;
    }
    if (n != apNone && !FitsWithoutAdapter(FIstProfil, n)) {
        double h = -1;
        bool make = true;
        // A negative height says that no kit part belongs here; 0 still makes one. Other profiles
        // pass -1 as height and get their adapter regardless.
        if (IsKitProfile(n)) {
            make = Height >= 0;
            h = Height;
        }
        if (make) {
            auto ad = std::make_unique<TQvQAdapter>(SafeFormat("%s-P%d", {FName, int(stage)}),
                                                    FIstProfil, n, h, d.Wohin());
            ad->SetTag(tgKonsole);
            ad->SetTag(tgFreeStyleChild);
            ad->Connect(d, d.Wohin(), cnStumpf);
            for (TQvAlign a : Axes) {
                if (!SameAxis(a, d.Wohin())) {
                    ad->Connect(d, a, cnMitte);
                }
            }
            AlignAdapter(*ad);
            TQvQAdapter* raw = ad.get();
            // On success FKLTemp owns the adapter and raw stays valid; on failure the adapter is
            // already destroyed, so raw must not be touched. The next part then stands on a copy
            // of the adapter's own dock, with the adapter as its master.
            if (CheckAndAdd(std::move(ad)) && raw->Bohrungen()) {
                std::unique_ptr<TQvElement> c = TQvElement::Clone(*raw->Bohrungen());
                SetOwnDock(std::unique_ptr<TQvDock>(static_cast<TQvDock*>(c.release())));
                FCurrDock->SetMasterQv(raw);
            }
        }
    }
    // Updated last, because the adapter needs the profile it comes from. A stage without a profile
    // keeps the old one.
    FIstProfil = n != apNone ? n : FIstProfil;
}

// Turns the adapter when the master's z axis is perpendicular to both its z and its x axis, and so
// runs along its y axis. With master z (0,0,1), adapter z (1,0,0) and x (0,1,0) both cosines are 0
// and it is turned. This comes before the collision test, which then sees the final position.
void TKonsole::AlignAdapter(TQvElement& Adapter) {
    TQvElement* m = FCurrDock ? FCurrDock->MasterQv() : nullptr;
    if (!m) {
        return;
    }
    const TVector3D mz = MatrixZAxis(m->TM());
    const TVector3D az = MatrixZAxis(Adapter.TM()), ax = MatrixXAxis(Adapter.TM());
    auto cosOf = [](const TVector3D& U, const TVector3D& V) {
        const double lu = VectorLength(U), lv = VectorLength(V);
        return lu > 0 && lv > 0 ? DotProduct3D(U, V) / (lu * lv) : 0.0;
    };
    if (std::fabs(cosOf(az, mz)) < 1e-6 && std::fabs(cosOf(ax, mz)) < 1e-6) {
        Adapter.LocalRZ90();
    }
}

// ---- Legs ----------------------------------------------------------------------------------

void TKonsole::AddQuader(TQvAlign Ax, TQvAlign ANext, TQvAlign ADest, TQvElement* Master) {
    const int k = AxisOf(Ax);
    TQvDock& d = *FCurrDock;
    const double r = TQvProfileHelper::Rastermass(FIstProfil);
    const double w = TQvProfileHelper::Profilweite(FIstProfil);
    const TQvAlign g = AI[k] != alNone ? AI[k] : d.Wohin();
    double l = DI[k];
    const TQvAlign destDir = FDest->Wohin() != alNone ? FDest->Wohin() : FDest->BestAlign();
    // First and third leg share an axis, so the first must leave room for the third. Heading the
    // destination's way it goes one profile width further; otherwise it stops one raster short,
    // but is never below one raster: with a raster of 50, 130 becomes 80 and 30 becomes 50.
    if (ADest != alNone && SameAxis(Ax, ADest)) {
        if (g == destDir) {
            l += w;
        } else {
            l = l < r ? r : l - r;
        }
    }
    const bool forced = H::HasForcedGrid(FModus);
    const double s = LegStep(FIstProfil, FPrimSource->Profil(), forced, l >= r - 0.001);
    l = std::max(l, s);
    const bool last = ANext == alNone;
    const TQvAlign destAlign = FDest->Align();
    if (IsKitProfile(FIstProfil) && last && destAlign != A::Negated(g)) {
        SetError(SafeFormat("Dest.Align.IsOpposite (%s) = False", {TQvAlignHelper::ToString(g)}));
        return;
    }
    // The two grid lengths around l. With a step of 50, 130 gives 150 and 100. The small deduction
    // keeps 100.00000001 from counting as more than two steps.
    double up = std::ceil(l / s - 1e-6) * s;
    double down = up - s;
    // A length of one step would round down to nothing, so the pair moves up: 50 gives 50 and 100
    // instead of 0 and 50.
    if (down <= 1e-6) {
        down = up;
        up += s;
    }
    // Bit FLenStufe of the length index belongs to this leg. Index 5 is binary 101: the first and
    // third legs are rounded up, the second down.
    const bool roundUp = (FLenVariante >> FLenStufe & 1) != 0;
    l = roundUp ? up : down;
    // A last leg rounded down beside the connector must still reach half its length with one
    // raster at most: a raster of 50 against a connector of length 80 is refused, since half is
    // 40. The variant rounded up does not pass through this test.
    if (!roundUp && last && !SameAxis(destAlign, Ax)) {
        const double half = FDest->Length(Ax) / 2;
        if (r > half + 0.001) {
            SetError(SafeFormat("{RM=%s} > {LenV=%s}", {Dec3(r), Dec3(half)}));
            ++FLenStufe;
            return;
        }
    }
    FDirVarText += " " + SafeFormat("%s=%s", {A::AxisText(g), Dec3(l)});
    if (!last && destAlign == g) {
        if (l >= s) {
            l += 2 * r;
            FDirVarText += SafeFormat("+%s=%s", {Dec3(2 * r), Dec3(l)});
        } else {
            l = 2 * r;
            FDirVarText += SafeFormat("*0+min=%s", {Dec3(l)});
        }
    }
    if (l >= 0) {
        const std::string name = SafeFormat("%s-Q%d", {FName, int(FIstStufe)});
        if (auto* m = dynamic_cast<TModelQv*>(KonsoleModel)) {
            TQvProperties* p = nullptr;
            TQvProperties::TLenParams lp;
            if (m->TryFindProperties(name, p) && p && p->TryGetLenParams(lp) && lp.Fix > 0) {
                TQvProperties::TDrombelParams dp;
                // A fixed length set in the properties overrides the calculated one and is not put
                // on the grid again. With drombel parameters the raster of the stage's profile is
                // added.
                l = lp.Fix + (p->TryGetDrombelParams(dp)
                                  ? TQvProfileHelper::Rastermass(FProfile.GetByStufe(FIstStufe))
                                  : 0);
                FDirVarText += SafeFormat("*0+fix=%s", {Dec3(l)});
            }
        }
        std::unique_ptr<TQvQuader> q =
            TQvQuader::CreateQuaderFromProfile(name, FIstProfil, l, g, qcmVarLength);
        if (LongerThanCatalogue(*q, l)) {
            SetError(SafeFormat("{L=%s} > Katalog", {Dec3(l)}));
            ++FLenStufe;
            return;
        }
        if (l == 0) {
            q->SetTag(tgFreigeben);
        }
        q->SetTag(tgKonsole);
        q->SetTag(tgFreeStyleChild);
        if (!H::Contains(FModus, kmMerging)) {
            q->SetTag(tgNoYMerge);
        }
        q->SetKStufe(FIstStufe);
        q->Connect(d, A::Negated(g), cnInnen);
        for (TQvAlign a : Axes) {
            if (!SameAxis(a, g)) {
                q->Connect(d, a, cnInnen);
            }
        }
        q->Connect(d, d.Wohin(), cnStumpf);
        if (!(KonsoleModel && KonsoleModel->ApplyProperties(*q))) {
            q->ClrTag(tgPropertiesApplied);
        }
        // Comes after the cuboid is complete enough to be weighed and before the collision search,
        // which a hopeless variant can then do without. Without FCut nothing is cut.
        if (FCut && CutByBound(*q)) {
            ++FLenStufe;
            return;
        }
        if (IsKitProfile(FIstProfil)) {
            // The minus tag belongs to the first cuboid of the variant, or to each one when the
            // grid is forced. Adapters in FKLTemp do not count, so the list is searched by type.
            bool first = true;
            for (TQvElement* e : FKLTemp) {
                if (dynamic_cast<TQvQuader*>(e)) {
                    first = false;
                }
            }
            if (first || forced) {
                q->SetTag(tgAdaBridgeMinus);
            }
            if (last) {
                q->SetTag(tgAdaBridgePlus);
            }
            q->SetTag(tgNoMerge);
        }
        TQvQuader* raw = q.get();
        // CheckMasterOrientation has already recorded the error, so dropping the cuboid is enough
        // to end the variant.
        if (Master && !CheckMasterOrientation(*q, *Master)) {
            q.reset();
        }
        if (q && CheckAndAdd(std::move(q))) {
            FCurrQ = raw;
            // The end dock goes on straight after the last leg and otherwise faces the next one.
            // Without a measured direction for that axis it keeps the direction of the current
            // dock.
            const TQvAlign h =
                last ? g : (AI[AxisOf(ANext)] != alNone ? AI[AxisOf(ANext)] : d.Wohin());
            auto nd =
                std::make_unique<TQvDock>(name + "-D", FIstProfil, last ? g : h, raw, false, false);
            nd->Connect(*raw, g, cnInnen);
            for (TQvAlign a : Axes) {
                if (!SameAxis(a, g)) {
                    nd->Connect(*raw, a, cnInnen);
                }
            }
            if (!last) {
                nd->Connect(*raw, h, cnStumpf);
            }
            // This destroys the dock d refers to if it was an own one, so d must not be used
            // below.
            SetOwnDock(std::move(nd));
        }
    } else {
        SetError("Null-Quader mit Adapter n.a.");
    }
    ++FLenStufe;
}

// Makes a cuboid of length 0 at the dock, held by FNullQ instead of FKLTemp: it gets neither a
// collision test nor a place in the score. Its name carries the rounded distances, with the plain
// axis where no direction was measured.
void TKonsole::AddNullQuader() {
    TQvDock& d = *FCurrDock;
    std::string dist;
    for (int k = 0; k < 3; ++k) {
        const TQvAlign a = AI[k] != alNone ? AI[k] : Axes[k];
        dist += " " + A::SignedAxisText(a) + IntToStr(static_cast<int>(std::lround(DI[k])));
    }
    const std::string name = "Null (" + IntToStr(FId) + ")" + A::AxisText(d.Wohin()) + " " + dist;
    TQvQuader::TClass cls = nullptr;
    if (IsClassicLineProfile(FIstProfil)) {
        cls = TQvQuaderQv::StaticClass();
    } else if (IsKitProfile(FIstProfil)) {
        cls = TQvQuader::GetQuaderClassFromProfile(FIstProfil);
    } else if (FIstProfil > apSWMin && FIstProfil < apSWMax) {
        cls = TQvQuaderUniversal::StaticClass();
    } else {
        QV_ASSERT_MSG(false, "TKonsole.AddNullQuader: " + TQvProfileHelper::ToString(FIstProfil));
        return;
    }
    std::unique_ptr<TQvQuader> q =
        TQvQuader::CreateQuader(cls, name, FIstProfil, 0, d.Wohin(), qcmVarLength);
    q->SetTag(tgKonsole);
    q->SetTag(tgFreeStyleChild);
    if (!H::Contains(FModus, kmMerging)) {
        q->SetTag(tgNoYMerge);
    }
    q->SetKStufe(FIstStufe);
    q->Connect(d, A::Negated(d.Wohin()), cnInnen);
    for (TQvAlign a : Axes) {
        if (!SameAxis(a, d.Wohin())) {
            q->Connect(d, a, cnInnen);
        }
    }
    q->Connect(d, d.Wohin(), cnStumpf);
    FNullQ = std::move(q);
    FCurrQ = FNullQ.get();
}

// ---- Checks --------------------------------------------------------------------------------

bool TKonsole::CheckAndAdd(std::unique_ptr<TQvElement> E) {
    // False when E is refused. Another adaptation in the way refuses the variant only once it is
    // built to its end: it tells whether that adaptation alone stood between the console and
    // its connector.
    auto meets = [&](TQvElement& Other) {
        std::string other;
        for (TQvElement* p = &Other; p; p = p->Parent()) {
            auto* g = dynamic_cast<TQvAdaReferenceGroup*>(p);
            auto* a = dynamic_cast<TQvCustomAdaptation*>(p);
            if ((g || a) && p->Name() != FName) {
                other = p->Name();
                break;
            }
        }
        // Stays empty after a hit without a foreign adaptation, so a later hit can still supply
        // the name.
        if (FCollisionWith.empty()) {
            FCollisionWith = other;
        }
        const std::string text =
            SafeFormat("Collision \"%s\" with \"%s\" (%s)",
                       {E->TreeInfo(), Other.TreeInfo(), Dec3(E->InnerDistanceVolume(Other))});
        if (!other.empty()) {
            if (FBlockedText.empty()) {
                FBlockedText = text;
            }
            return true;
        }
        SetError(text);
        return false;
    };
    TQvElement* ce = nullptr;
    for (TQvElement* k : FKLTemp) {
        if (E->FirstCollision(k, ce) && ce && !meets(*ce)) {
            return false;
        }
    }
    if (KonsoleAdaptationList) {
        for (TQvElement* c : *KonsoleAdaptationList) {
            if (E->FirstCollision(c, ce) && ce && !meets(*ce)) {
                return false;
            }
        }
    } else if (KonsoleModel) {
        TQvContainer& adas = KonsoleModel->Adaptionen();
        for (int i = 0; i < adas.Count(); ++i) {
            TQvElement* c = adas.GetElement(i);
            if (c && E->FirstCollision(c, ce) && ce && !meets(*ce)) {
                return false;
            }
        }
    }
    if (KonsoleCollisionList) {
        const double r = E->RasterMass();
        // What the build does not cut apart afterwards the closing check refuses at any depth.
        const bool cut = !KonsoleModel || CuboidsCutApartAfterConsoles(*KonsoleModel);
        // Where cuboids are cut apart later, an overlap of up to one raster cube is accepted: a
        // raster of 50 allows 50 * 50 * 50 = 125000. Otherwise the limit is 0 and an overlap also
        // has to be confirmed by the collision test proper.
        const double lim = cut ? r * r * r : 0;
        const auto hits = [&](TQvElement& Solid) {
            const TEpsOrientationScope eps(TCollisionChecker::CheckEps);
            return cut || E->Collision(&Solid);
        };
        // The new element's box once, not once for every element of the list.
        double em[3], ep[3];
        for (int k = 0; k < 3; ++k) {
            E->NMinusPlus(Axes[k], em[k], ep[k]);
        }
        for (TQvElement* c : *KonsoleCollisionList) {
            // A body's faces have no thickness: what a part may sink into is the body, an
            // adapter plate's cover and walls among them.
            TQvElement* solid = c;
            if (auto* body = dynamic_cast<TQvKoerper*>(c->Parent());
                body && dynamic_cast<TQvFlaeche*>(c)) {
                solid = body;
            }
            bool overlap = true;
            for (int k = 0; k < 3; ++k) {
                double cm, cp;
                solid->NMinusPlus(Axes[k], cm, cp);
                // Boxes that are apart or merely touch on one axis cannot overlap, so the volume
                // is worked out just for the few elements that pass on all three.
                if (TQvUtils::GetInnerDistance(em[k], ep[k], cm, cp) <= 0) {
                    overlap = false;
                    break;
                }
            }
            if (overlap && E->InnerDistanceVolume(*solid) > lim && hits(*solid) && !meets(*c)) {
                return false;
            }
        }
    }
    // From here FKLTemp owns the part. On the paths that return false, E still owns it and
    // destroys it.
    FKLTemp.push_back(E.release());
    return true;
}

// Refuses a leg that the master covers wholly or partly along the leg's own axis, as it would run
// along the part it starts from. A leg without a direction cannot be judged and passes.
bool TKonsole::CheckMasterOrientation(TQvElement& Q, TQvElement& Master) {
    const TQvAlign qa = Q.Align();
    if (qa == alNone) {
        return true;
    }
    switch (Master.Orientation(Q, A::Positive(qa))) {
    case orCover:
    case orLeftPartialCover:
    case orRightPartialCover:
    case orPartialCover:
        SetError(SafeFormat("CheckMasterOrientation ({Qv=%d}, {Master=%d}) = False",
                            {Q.IdCreate(), Master.IdCreate()}));
        return false;
    default:
        return true;
    }
}

// ---- The frame destinator ------------------------------------------------------------------

void TKonsole::AddFrameDestinator() {
    TQvAlign f = FDest->Wohin();
    if (f == alNone) {
        f = FDest->BestAlign();
        QV_ASSERT_MSG(f != alNone, "TKonsole.AddFrameDestinator: destination without direction");
    }
    const TQvAlign e = A::Negated(f);
    auto fd = std::make_unique<TQvFrameDestinator>(FDestName, FDest->Profil(), e);
    if (FCurrQ) {
        fd->Connect(*FCurrQ, e, cnStumpf);
    }
    for (TQvAlign a : Axes) {
        if (SameAxis(a, e)) {
            continue;
        }
        // Across the connection the part goes to the side on which the connector's centre lies,
        // seen from the last cuboid; equal centres count as the plus side.
        const bool below = FCurrQ && FDest->Center(a) < FCurrQ->Center(a);
        if (FCurrDock) {
            fd->Connect(*FCurrDock, below ? A::Negated(a) : a, cnInnen);
        }
    }
    fd->SetMasterQv(FMasterQ);
    fd->SetTag(tgKonsole);
    fd->SetTag(tgFreeStyleChild);
    TQvFrameDestinator& ref = *fd;
    FKLTemp.push_back(fd.release());
    const double p = CalcDestPenalty(ref);
    // Weight 0 means connected with no overhanging rest, and WeightOf then leaves the part out of
    // the score. A penalty of 125000 gives a weight of 337.5.
    ref.SetGewicht(p * 0.0027 + RestOverhang());
}

// A rest on the console's top that would hang over it however it moves (a line rest wider than
// a raster across its ridge, which runs over the top's first bore) costs more than the lying
// cuboid and its connection that would carry it.
double TKonsole::RestOverhang() {
    constexpr double Cost = 1000;
    auto* a = FDest ? dynamic_cast<TQvAdaptation*>(FDest->Parent()) : nullptr;
    // the search builds for a copy of the adaptation's link, which hangs on nothing
    TQvElement* rest = nullptr;
    for (int i = 0; a && !rest && i < a->Count(); ++i) {
        if (auto* fc = dynamic_cast<TQvFrameConnector*>(a->GetElement(i))) {
            rest = fc->StackRef();
        }
    }
    if (!rest || !FCurrQ) {
        return 0;
    }
    FCurrQ->MakeValid();
    return TKonsolenPruefung::RestFitsOn(*rest, *a, FCurrQ->MinVector(), FCurrQ->MaxVector())
               ? 0
               : Cost;
}

// Returns 0 and sets FIsConnected on an exact fit: no gap along the connection, and on both other
// axes an outer distance equal to the profile width. In any other case the penalty is above 0 for
// a positive raster, so a miss cannot pass for a fit.
double TKonsole::CalcDestPenalty(TQvFrameDestinator& FD) {
    TQvElement& t = *FDest;
    const double m = t.RasterMass() > 0 ? t.RasterMass() : TQvProfileHelper::Rastermass(t.Profil());
    const double wd = TQvProfileHelper::Profilweite(t.Profil());
    const TQvAlign e = FD.Wohin();
    double g0 = A::IsNegative(e) ? FD.NPlus(e) - t.NMinus(e) : t.NPlus(e) - FD.NMinus(e);
    if (std::fabs(g0) <= FToleranz) {
        g0 = 0;
    }
    TQvAlign o1, o2;
    A::OtherAxes(A::Positive(e), o1, o2);
    const double g1 = FD.OuterDistance(t, o1), g2 = FD.OuterDistance(t, o2);
    if (g0 == 0 && std::fabs(g1 - wd) <= FToleranz && std::fabs(g2 - wd) <= FToleranz) {
        FIsConnected = true;
        return 0;
    }
    double p;
    // With kmHasKTRX the misses are averaged and cubed, otherwise they are multiplied. For a
    // raster of 50 and misses of 30, 0 and 0 the first gives (35 + 5 + 5) / 3 = 15 and 15^3 =
    // 3375, the second 80 * 50 * 50 = 200000. The added raster share keeps a miss on one axis from
    // vanishing when the others are 0.
    if (H::Contains(FModus, kmHasKTRX)) {
        const double eps = m * 0.1;
        const double avg = (std::fabs(g0) + eps + std::fabs(g1) + eps + std::fabs(g2) + eps) / 3;
        p = avg * avg * avg;
    } else {
        p = (std::fabs(g0) + m) * (std::fabs(g1) + m) * (std::fabs(g2) + m);
    }
    // In this mode the gap may be at most one raster, and the console must not reach past the
    // connector: with a raster of 50 and a tolerance of 0.001, 50.0005 passes while 51 and -5 are
    // refused.
    if (H::Contains(FModus, kmCheckZRasterDist)) {
        if (g0 < -FToleranz) {
            SetError(SafeFormat("{D0=%s} < 0)", {Dec3(g0)}));
        } else if (g0 > m + FToleranz) {
            SetError(SafeFormat("{D0=%s} > {RM+Toleranz=%s}", {Dec3(g0), Dec3(m + FToleranz)}));
        }
    }
    return p;
}

// ---- Adapter heights -----------------------------------------------------------------------

namespace {
double Plate(TQvProfile P) {
    return Round4(TQvKTRX_ConnectorPlate::GetHeight(P));
}
double Front(TQvProfile P) {
    return Round4(TQvKTRX_CrossAdaptor::GetFrontHeight(P));
}
double Side(TQvProfile P) {
    return Round4(TQvKTRX_CrossAdaptor::GetSideHeight(P));
}
double CrossPlate(TQvProfile P) {
    return Round4(TQvKTRX_CrossAdaptorPlate::GetHeight(P));
}
} // namespace

// Height of the first adapter. On a lower drombel it depends on the raster alone. Otherwise it is
// a base plate allowance plus a term chosen by kind and grid: a classic source on such a plate
// with a forced grid and two legs gives 20 + 0 = 20. A result of 0 still counts as a height, so
// AddAdapter makes a kit part for it.
double TKonsole::HeightH1() {
    TQvElement* master = FPrimSource ? FPrimSource->MasterQv() : nullptr;
    const TQvProfile s = FPrimSource ? FPrimSource->Profil() : apNone;
    if (dynamic_cast<TQvKTRX_DrombelUnten*>(master)) {
        return Round4(TQvKTRX_DrombelOben::GetHei(FPrimSource->RasterMass() > 0
                                                      ? FPrimSource->RasterMass()
                                                      : TQvProfileHelper::Rastermass(s)));
    }
    const double b = dynamic_cast<TQvGrundplatteRP*>(master) ? 20 : 0;
    const bool classic = IsClassicLineProfile(s);
    const TQvProfile abRahmen = FProfile.GetByStufe(S::kpAbRahmen);
    const TQvProfile zurAda = FProfile.GetByStufe(S::kpZurAdaption);
    const TQvProfile abAda = FProfile.GetByStufe(S::kpAbAdaption);
    const double plateAbRahmen = classic ? 0 : Plate(abRahmen);
    double term;
    if (FBauart == kbaIStumpf) {
        if (H::IsForceGrid1(FModus)) {
            term = Front(zurAda) + plateAbRahmen;
        } else if (H::IsForceGrid3(FModus)) {
            term = Side(zurAda) + CrossPlate(abAda) + plateAbRahmen;
        } else {
            term = Side(s);
        }
    } else {
        term = H::HasForcedGrid(FModus) ? plateAbRahmen : Side(s);
    }
    return b + term;
}

// The adapter between the second and third leg: no height with tie rods and a free grid, otherwise
// one connector plate.
double TKonsole::HeightH2() {
    if (H::NoForcedGrid(FModus) && H::HasZuganker(FModus)) {
        return 0;
    }
    return Plate(FProfile.GetByStufe(S::kpZwischen));
}

// Made of two parts. The connector plate counts for grids 1 and 3 and for a free grid without tie
// rods; then grid 1 adds the front, grid 2 the side, and grid 3 the cross plate and the side of
// the following profile. A free grid with tie rods leaves 0.
double TKonsole::HeightH3() {
    const TQvProfile zurAda = FProfile.GetByStufe(S::kpZurAdaption);
    const TQvProfile abAda = FProfile.GetByStufe(S::kpAbAdaption);
    double h = 0;
    if (H::IsForceGrid1(FModus) || H::IsForceGrid3(FModus) ||
        (H::NoForcedGrid(FModus) && !H::HasZuganker(FModus))) {
        h = Plate(zurAda);
    }
    if (H::IsForceGrid1(FModus)) {
        h += Front(zurAda);
    } else if (H::IsForceGrid2(FModus)) {
        h += Side(zurAda);
    } else if (H::IsForceGrid3(FModus)) {
        h += CrossPlate(zurAda) + Side(abAda);
    }
    return h;
}

// When both stages have the same profile, -1 tells AddAdapter and PlanAdapterLB to leave out a kit
// adapter; 0 would ask for one without height.
double TKonsole::HeightH4() {
    return FProfile.GetByStufe(S::kpZurAdaption) == FProfile.GetByStufe(S::kpAbAdaption) ? -1 : 0;
}

// Sets the heights that BuildLegs uses for one leg, the first adapter and the one at the
// adaptation. A kind with more legs needs the heights of its further steps as well.
void TKonsoleIStumpf::CalcAdaHeights() {
    FQAdaHeightParams->FH1 = HeightH1();
    FQAdaHeightParams->FH4 = HeightH4();
}

void TKonsoleLStumpf::CalcAdaHeights() {
    FQAdaHeightParams->FH1 = HeightH1();
    FQAdaHeightParams->FH3 = HeightH3();
    FQAdaHeightParams->FH4 = HeightH4();
}

void TKonsoleLLStumpf::CalcAdaHeights() {
    FQAdaHeightParams->FH1 = HeightH1();
    FQAdaHeightParams->FH2 = HeightH2();
    FQAdaHeightParams->FH3 = HeightH3();
    FQAdaHeightParams->FH4 = HeightH4();
}
