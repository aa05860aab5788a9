#include "KonsolenVarianten.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>

#include "AnlagenTraeger.h"
#include "KonsolenPruefung.h"
#include "CollisionChecker.h"
#include "FrameDock.h"
#include "IAComm.h"
#include "KBCreator.h"
#include "QvAdapter.h"
#include "QvIndiconsUtils.h"
#include "QvKinRobot.h"
#include "QvOccElement.h"
#include "QvParts2.h"
#include "QvPassStueck.h"
#include "QvStrings.h"
#include "QvVJK.h"
#include "QvQuader.h"
#include "RahmenSysteme.h"
#include "RahmenVjk.h"
#include "SysGeom3D.h"
#include "SysIniFile.h"
#include "SysLogger.h"
#include "SysParallel.h"
#include "SysWin.Messages.h"
#include "SysWinDirs.h"
#include "SysWin.Scan.h"

QV_RTTI_CLASS(KonsolenVarianten, TKRes) {}
QV_RTTI_CLASS(KonsolenVarianten, TKResList) {}

bool UseMultithreading = false;
std::atomic<int> KResIdCounter{900000};
bool KonsolenExhaustive = false;
bool KonsolenBoundCheck = false;
bool KonsolenSearchBeyondReach = false;
std::function<void(const std::string&)> KonsoleStatusInfo;

namespace {
using H = TKonsolenModusSetHelper;
using A = TQvAlignHelper;

// The systems whose frame carries the consoles on a raster of its own, as the standard base's:
// the frame read from a part list is one; the machine bases place theirs on tables, columns,
// plates and robots.
bool OnFrameRaster(TSystem S) {
    return S == sysStdBase || S == sysExtFr;
}

void StatusInfo(const std::string& S) {
    if (KonsoleStatusInfo) {
        KonsoleStatusInfo(S);
    } else if (GlobalLoggerExists()) {
        GlobalLogger().Info(S);
    }
}

std::string BoolText(bool B) {
    return B ? "True" : "False";
}

// Eight integer digits, no decimals: negative values sort before positive ones.
std::string SortNumber(double V) {
    char buf[24];
    std::snprintf(buf, sizeof buf, "%08lld", DockSortNumber(V));
    return buf;
}

// Also fills the lazily computed inverse placement, which a thread must not write either.
void ValidateTree(TQvElement& E) {
    E.MakeValid();
    E.TMI();
    for (int i = 0; i < E.ChildCount(); ++i) {
        if (TQvElement* c = E.Child(i)) {
            ValidateTree(*c);
        }
    }
}

// How far a console may reach beyond the box of its docks and its connector: each of up to
// three legs overshoots by one step and a raised end, and up to four adapters stand between.
double ConsoleReach(const TKonsolenProfile& P, const TQvDockList& Docks, int N) {
    double r = 0, w = 0;
    auto take = [&](TQvProfile Pr) {
        r = std::max(r, TQvProfileHelper::Rastermass(Pr));
        w = std::max(w, TQvProfileHelper::Profilweite(Pr));
    };
    for (int s = 0; s < 5; ++s) {
        take(P.GetByStufe(s));
    }
    for (int i = 0; i < N; ++i) {
        take(Docks[static_cast<std::size_t>(i)]->Profil());
    }
    return 4 * (3 * r + w);
}

// The robot an adaptation stands on, on a robot base.
TQvKinRobotBase* RobotOf(TQvContainer& Ada) {
    for (int i = 0; i < Ada.Count(); ++i) {
        if (auto* r = dynamic_cast<TQvKinRobotBase*>(Ada.GetElement(i))) {
            return r;
        }
    }
    return nullptr;
}

bool BoxesMeet(TQvElement& E, const TVector3D& Lo, const TVector3D& Hi) {
    const TQvAlign axes[3] = {alX, alY, alZ};
    for (int k = 0; k < 3; ++k) {
        if (E.NPlus(axes[k]) < Lo[k] || E.NMinus(axes[k]) > Hi[k]) {
            return false;
        }
    }
    return true;
}

// Restores the orientation tolerance and unlocks the element locker on every way out.
class TPassGuard {
public:
    TPassGuard() : FOldEps(TQvUtils::SetEpsOrientation(0.1)) { ElementLocker().Lock(); }
    ~TPassGuard() {
        ElementLocker().Unlock();
        TQvUtils::SetEpsOrientation(FOldEps);
    }
    TPassGuard(const TPassGuard&) = delete;
    TPassGuard& operator=(const TPassGuard&) = delete;

private:
    double FOldEps;
};
} // namespace

// ---- One result ----------------------------------------------------------------------------

TKRes::TKRes() : FKL(std::make_unique<TQvElement::TObjectListX>()) {}

TKRes::~TKRes() {
    if (FKL) {
        for (TQvElement* e : *FKL) {
            delete e;
        }
    }
}

void TKRes::Initialize(int Id, TQvDock* Source, TQvElement::TObjectListX& KL,
                       const std::string& KName, int Variante) {
    QV_ASSERT_MSG(!KL.empty(), "TKRes.Initialize: KL.Count = 0");
    FId = Id;
    FSource = Source;
    FKName = KName;
    FVariante = Variante;
    FKL->insert(FKL->end(), KL.begin(), KL.end());
    KL.clear();
    double sum = 0;
    for (std::size_t i = 0; i < FKL->size(); ++i) {
        TKonsole::AddScore(sum, i, *(*FKL)[i]);
    }
    FConnectionWeight = sum;
}

std::unique_ptr<TQvElement::TObjectListX> TKRes::ExtractKL() {
    auto res = std::move(FKL);
    FKL = std::make_unique<TQvElement::TObjectListX>();
    return res;
}

std::string TKRes::LogInfo() const {
    std::string var;
    TScan::TryScanString("Variante", FKName, TScanCharSet{}, var);
    return SafeFormat("KResId=%d SourceId=%-4d SortValue=%s Var=\"%s\" Pos=%s KName=%s",
                      {FId, FSource ? FSource->IdCreate() : 0, FloatToStrDec3(SortValue()), var,
                       FSource ? FSource->PositionInfo() : std::string(), FKName});
}

int TKResComparer::Compare(const TKRes& Left, const TKRes& Right) {
    const double l = Left.SortValue(), r = Right.SortValue();
    const bool ln = std::isnan(l), rn = std::isnan(r);
    if (ln != rn) {
        return ln ? 1 : -1;
    }
    if (!ln && l != r) {
        return l < r ? -1 : 1;
    }
    if (Left.SourceIndex() != Right.SourceIndex()) {
        return Left.SourceIndex() < Right.SourceIndex() ? -1 : 1;
    }
    if (Left.Variante() != Right.Variante()) {
        return Left.Variante() < Right.Variante() ? -1 : 1;
    }
    return 0;
}

// ---- The thresholds of a search -------------------------------------------------------------

void TKResThresholds::Reset() {
    std::lock_guard<std::mutex> lock(FLock);
    FLeastCut = std::numeric_limits<double>::infinity();
    if (!FPinned) {
        FHasBest = FHasConnected = false;
    }
}

void TKResThresholds::Pin(const TKRes* Taken) {
    std::lock_guard<std::mutex> lock(FLock);
    FPinned = Taken != nullptr;
    FHasBest = FHasConnected = false;
    if (Taken) {
        FBest = Taken->SortValue();
        FHasBest = true;
        FHasConnected = Taken->VAResult() == varOk;
        FBestConnected = FBest;
    }
    FOff = !Taken;
}

void TKResThresholds::Unpin() {
    std::lock_guard<std::mutex> lock(FLock);
    FPinned = FOff = false;
}

void TKResThresholds::Note(double Value, bool Connected) {
    if (std::isnan(Value)) {
        return;
    }
    std::lock_guard<std::mutex> lock(FLock);
    if (FPinned) {
        return;
    }
    if (!FHasBest || Value < FBest) {
        FBest = Value;
        FHasBest = true;
    }
    if (Connected && (!FHasConnected || Value < FBestConnected)) {
        FBestConnected = Value;
        FHasConnected = true;
    }
}

bool TKResThresholds::Cuts(double LB) const {
    if (KonsolenExhaustive) {
        return false;
    }
    std::lock_guard<std::mutex> lock(FLock);
    if (FOff) {
        return false;
    }
    const bool cut =
        (FHasConnected && LB > FBestConnected) || (FHasBest && LB >= 1.5 * FBest && LB > FBest);
    if (cut) {
        FLeastCut = std::min(FLeastCut, LB);
    }
    return cut;
}

double TKResThresholds::LeastCut() const {
    std::lock_guard<std::mutex> lock(FLock);
    return FLeastCut;
}

// ---- The list ------------------------------------------------------------------------------

TKResList::TKResList() = default;
TKResList::~TKResList() = default;

void TKResList::Clear() {
    FItems.clear();
    FApplied.clear();
}

void TKResList::Add(std::unique_ptr<TKRes> R) {
    std::lock_guard<std::mutex> lock(FMultiThreadingLock);
    FItems.push_back(std::move(R));
}

void TKResList::Sort() {
    std::stable_sort(FItems.begin(), FItems.end(),
                     [](const std::unique_ptr<TKRes>& L, const std::unique_ptr<TKRes>& R) {
                         return TKResComparer::Compare(*L, *R) < 0;
                     });
}

TQvCustomAdaptation* TKResList::Ada() const {
    return FFSAdaBlock ? FFSAdaBlock->Adaptation() : nullptr;
}

std::string TKResList::ListingFileName(const std::string& BlockName) {
    return JoinPath(AppTempDir(),
                    SafeFormat("%s.txt.py", {TKBCreator::SafeFileNamePart(BlockName)}));
}

void TKResList::ListingAdd(const std::string& Line) {
    if (!FListing) {
        return;
    }
    std::lock_guard<std::mutex> lock(FListingLock);
    FListing->Add(Line);
}

void TKResList::SaveListing() {
    if (!FListing) {
        return;
    }
    std::lock_guard<std::mutex> lock(FListingLock);
    try {
        FListing->SaveToFile(FListingFile);
    } catch (const std::exception& e) {
        if (GlobalLoggerExists()) {
            GlobalLogger().Warn(FListingFile, e);
        }
    }
}

// ---- One search ----------------------------------------------------------------------------

std::unique_ptr<TQvElement::TObjectListX>
TKResList::CreateKonsole(TModelCustom& Model, TFreeStyleAdaptationBlock& Block) {
    FModel = &Model;
    FFSAdaBlock = &Block;
    std::unique_ptr<TQvElement::TListX> coll =
        TQvElement::TListX::PrepareCollisionList(Model.Aufbau());
    KonsoleModel = &Model;
    KonsoleCollisionList = coll.get();
    try {
        InitParams();
        FResList.reset();
        PrepareAndBuild();
    } catch (...) {
        KonsoleCollisionList = nullptr;
        KonsoleAdaptationList = nullptr;
        KonsoleModel = nullptr;
        throw;
    }
    KonsoleCollisionList = nullptr;
    KonsoleAdaptationList = nullptr;
    KonsoleModel = nullptr;
    return std::move(FResList);
}

void ReadKonsoleConfig(TSysIniFile& Ini, int ChildCount, TKonsoleConfigParams& Res) {
    Res.HasFrameDest = Ini.ReadBoolDef("Main", "HasFrameDest", false);
    Res.FrameDestTMS = Ini.ReadStringDef("Main", "FrameDestTMS", "");
    Res.FrameDestCenter = Ini.ReadVector3DDef("Main", "FrameDestCenter", ZeroVector3D);
    Res.VariatorSettings = Ini.ReadStringDef("Main", "VariatorSettings", "");
    Res.Children.clear();
    for (int i = 0; i < ChildCount; ++i) {
        const std::string sect = SafeFormat("Indicons-%.2d", {i});
        Res.Children.emplace_back(Ini.ReadBoolDef(sect, TagToStr(tgUnsichtbar), false),
                                  Ini.ReadStringDef(sect, "StackOffsSeq", ""));
    }
}

void TKResList::InitParams() {
    FParamHasFrameDest = false;
    FParamFrameDestTMS.clear();
    FParamFrameDestCenter = ZeroVector3D;
    FParamVariatorSettings.clear();
    TQvCustomAdaptation* ada = Ada();
    auto* qa = dynamic_cast<TQvAdaptation*>(ada);
    // Without a work folder there is no configuration to read.
    if (!qa || !qa->AdaObj() || qa->AdaObj()->LocalDir().empty()) {
        return;
    }
    TQvOccElement::AssignFileNames(*qa, qa->AdaObj()->LocalDir(), false);
    TKonsoleConfigParams p;
    TSysIniFile::Read(qa->AdaObj()->ConfigFileName(),
                      [&](TSysIniFile& Ini) { ReadKonsoleConfig(Ini, qa->Count(), p); });
    FParamHasFrameDest = p.HasFrameDest;
    FParamFrameDestTMS = p.FrameDestTMS;
    FParamFrameDestCenter = p.FrameDestCenter;
    FParamVariatorSettings = p.VariatorSettings;
    for (int i = 0; i < qa->Count() && i < static_cast<int>(p.Children.size()); ++i) {
        TQvElement* c = qa->GetElement(i);
        if (!c) {
            continue;
        }
        c->SetTag(tgUnsichtbar, p.Children[static_cast<std::size_t>(i)].first);
        if (c->StackOffsSeq().empty()) {
            c->SetStackOffsSeq(p.Children[static_cast<std::size_t>(i)].second);
        }
    }
}

void TKResList::PrepareAndBuild() {
    FKonsolenFC.reset();
    FFDList.reset();
    Clear();
    FKModus = TKonsolenModusSet();
    FNPos = 0;
    FNPosNichtBesser = 0;
    FNVarChecked = 0;
    FNVarBuilt = 0;
    KResIdCounter = 900000;
    TQvCustomAdaptation* ada = Ada();
    QV_ASSERT_MSG(ada, "TKResList.PrepareAndBuild: no adaptation");
    TBaseModel* bm = FModel->BaseModel();
    const TSystem sys = bm ? bm->System : sysUndefined;
    auto set = [this](TKonsolenModus M) { H::SetMode(FKModus, M, true); };
    set(kmAnRahmen);
    if (sys != sysCNC && ada->MussAnRahmen()) {
        set(kmAnKonsoleMirrored);
    } else {
        set(kmAnKonsole);
    }
    switch (ada->BuildVariant1()) {
    case bvKolbrinGrid1:
        set(kmForceGrid1);
        break;
    case bvKolbrinGrid2:
        set(kmForceGrid2);
        break;
    case bvKolbrinGrid3:
        set(kmForceGrid3);
        break;
    case bvStandardZ:
        set(kmZuganker);
        break;
    default:
        break;
    }
    if (!FModel->NoYMerging() && !ada->NoYMerging()) {
        set(kmMerging);
    }
    set(kmStumpf);
    const bool hrv = bm && (bm->Profile == pfHRV52Q25D || bm->Profile == pfHRV52Q40D ||
                            bm->Profile == pfHRV52Q40T);
    if (sys != sysCNC && !ada->Stumpf() && !(bm && bm->Frame() == frGP) && !hrv) {
        set(kmAuflager);
    }
    switch (ada->BuildVariant2()) {
    case bvAll:
        set(kmNull);
        set(kmI);
        set(kmL);
        set(kmLL);
        break;
    case bvNull:
        set(kmNull);
        break;
    case bvI:
        set(kmI);
        break;
    case bvL:
        set(kmL);
        break;
    case bvLL:
        set(kmLL);
        break;
    }
    if (ada->Status() == astErrorInternal) {
        return;
    }
    if (KonsolenDebug) {
        FListing = std::make_unique<TStringList>();
        FListingFile = ListingFileName(FFSAdaBlock->Name());
    }
    auto finish = [this] {
        if (GlobalLoggerExists()) {
            GlobalLogger().Flush();
        }
        SaveListing();
        FListing.reset();
        FKonsolenFC.reset();
        FFDList.reset();
    };
    try {
        BuildKonsole();
    } catch (...) {
        finish();
        throw;
    }
    finish();
}

namespace {
// The connector's deviation from the square position nearest to it: its axis off Along in the
// two other axes, and its turn about Along off Square (a unit axis across Along).
std::array<double, 3> SquareDeviation(const TQvFrameConnector& FC, TQvAlign Along,
                                      const TVector3D& Square) {
    const TMatrix& tm = FC.TM();
    const TVector3D u = MatrixXAxis(tm), w = MatrixZAxis(tm);
    const TQvAlign first = A::NextAxis(A::Positive(Along));
    const TVector3D across = CrossProduct3D(A::AsVector(Along), Square);
    return {DotProduct3D(w, A::AsVector(first)), DotProduct3D(w, A::AsVector(A::NextAxis(first))),
            DotProduct3D(u, across) / std::max(VectorLength3D(u), 1e-12)};
}

// A rest leaning about two axes carries a turn about the connector's axis that aligning the axis
// alone leaves: the three turns of the fitting piece bring axis and turn square together (Newton
// steps on the three deviations). False, with the turns as they were, where they cannot.
bool SquareByPieceTurns(TQvTreeContainer& Tree, TQvFrameConnector& FC,
                        const std::array<TQvVariator*, 3>& Turns) {
    const TQvAlign along = FC.BestAlign();
    if (along == alNone) {
        return false;
    }
    const TVector3D u = MatrixXAxis(FC.TM());
    const TQvAlign first = A::NextAxis(A::Positive(along));
    const TVector3D a = A::AsVector(first), b = A::AsVector(A::NextAxis(first));
    const double ua = DotProduct3D(u, a), ub = DotProduct3D(u, b);
    const TVector3D square = std::fabs(ua) >= std::fabs(ub) ? ScaleVector3D(a, ua < 0 ? -1 : 1)
                                                            : ScaleVector3D(b, ub < 0 ? -1 : 1);
    std::array<double, 3> start{};
    for (int k = 0; k < 3; ++k) {
        start[k] = Turns[k]->Value();
    }
    const auto set = [&](const std::array<double, 3>& V) {
        for (int k = 0; k < 3; ++k) {
            Turns[k]->SetValue(V[k]);
        }
        Tree.StackRebuild();
    };
    const auto squared = [&] {
        const std::array<double, 3> e = SquareDeviation(FC, along, square);
        return std::max({std::fabs(e[0]), std::fabs(e[1]), std::fabs(e[2])}) < 1e-10;
    };
    constexpr double H = 1e-3; // degrees
    std::array<double, 3> x = start;
    for (int it = 0; it < 8 && !squared(); ++it) {
        const std::array<double, 3> e = SquareDeviation(FC, along, square);
        double j[3][3];
        for (int c = 0; c < 3; ++c) {
            std::array<double, 3> p = x;
            p[c] += H;
            set(p);
            const std::array<double, 3> f = SquareDeviation(FC, along, square);
            for (int r = 0; r < 3; ++r) {
                j[r][c] = (f[r] - e[r]) / H;
            }
        }
        const auto det3 = [](const double(&M)[3][3]) {
            return M[0][0] * (M[1][1] * M[2][2] - M[1][2] * M[2][1]) -
                   M[0][1] * (M[1][0] * M[2][2] - M[1][2] * M[2][0]) +
                   M[0][2] * (M[1][0] * M[2][1] - M[1][1] * M[2][0]);
        };
        const double d = det3(j);
        if (!(std::fabs(d) > 1e-12)) {
            break;
        }
        for (int c = 0; c < 3; ++c) {
            double m[3][3];
            for (int r = 0; r < 3; ++r) {
                for (int k = 0; k < 3; ++k) {
                    m[r][k] = k == c ? -e[r] : j[r][k];
                }
            }
            x[c] += det3(m) / d;
        }
        set(x);
    }
    if (squared()) {
        return true;
    }
    set(start);
    return false;
}
} // namespace

bool TKResList::IsFrameConnectorAxisParallel() {
    TQvFrameConnector* fc = FFSAdaBlock->FC();
    if (!fc) {
        return false;
    }
    const TMatrix& tm = fc->TM();
    const TVector3D u = MatrixXAxis(tm), v = MatrixYAxis(tm), w = MatrixZAxis(tm);
    const TQvAlign best = fc->BestAlign();
    if (best == alNone) {
        return false;
    }
    auto angle = [](const TVector3D& P, const TVector3D& Q) {
        const double lp = VectorLength(P), lq = VectorLength(Q);
        if (lp == 0 || lq == 0) {
            return 90.0;
        }
        const double c = std::clamp(DotProduct3D(P, Q) / (lp * lq), -1.0, 1.0);
        return std::acos(c) * 180 / M_PI;
    };
    if (std::fabs(angle(w, A::AsVector(best))) > 5e-4) {
        return false;
    }
    const TQvAlign first = A::NextAxis(A::Positive(best));
    const TQvAlign second = A::NextAxis(first);
    auto on90 = [](double Deg) {
        const double m = std::fmod(Deg, 90.0);
        return std::fabs(m) <= 5e-4 || std::fabs(std::fabs(m) - 90) <= 5e-4;
    };
    return on90(angle(u, A::AsVector(first))) && on90(angle(v, A::AsVector(second)));
}

bool TKResList::PreAdjust(TQvTreeContainer& Tree, TQvFrameConnector& FC) {
    // On a machine base the fitting piece turns the rest upright without turning about its
    // axis: the foot stays square to the slides, columns and plates it stands on.
    // A rest leaning about both X and Y comes square to the foot only by the turn of the piece's
    // top about the rest's axis.
    std::vector<TQvVariator*> turns;
    TQvCustomPassstueck* ps = nullptr;
    const TBaseModel* base = FModel->BaseModel();
    const TBaseModel::TAdaptation* rec = FFSAdaBlock->AdaObj();
    constexpr double Lean = 1e-3;
    const bool twoAxes = rec && std::fabs(rec->UVal()) > Lean && std::fabs(rec->VVal()) > Lean;
    if (base && !OnFrameRaster(base->System) && TryFindFirst(&Tree, ps, false)) {
        TQvList<TQvVariatorRotateZ> l;
        l.AddFrom(*ps, true);
        for (TQvVariator* v : l) {
            if (!(twoAxes && v == ps->RotZ()) && !v->Tagged(tgTempLocked)) {
                v->SetTag(tgTempLocked);
                turns.push_back(v);
            }
        }
    }
    int count = 0;
    bool ok =
        CalcIndiconsPreAdjustment(&Tree, &FC, Ada()->VariatorList(), nullptr, true, count, 20);
    // the solver aligns the connector's axis; its turn about that axis is left to the piece
    TQvCustomPassstueck* piece = ps;
    if ((piece || TryFindFirst(&Tree, piece, false)) && piece->RotX() && piece->RotY() &&
        piece->RotZ() && !piece->RotZ()->Tagged(tgTempLocked) && !IsFrameConnectorAxisParallel()) {
        const bool square =
            SquareByPieceTurns(Tree, FC, {piece->RotZ(), piece->RotY(), piece->RotX()});
        ok = (square && IsFrameConnectorAxisParallel()) || ok;
    }
    for (TQvVariator* v : turns) {
        v->ClrTag(tgTempLocked);
    }
    return ok;
}

bool TKResList::ExecAusrichtung() {
    TQvFrameConnector* fc = FFSAdaBlock->FC();
    TQvCustomAdaptation* ada = Ada();
    if (!fc || !ada) {
        return false;
    }
    auto* tree = dynamic_cast<TQvTreeContainer*>(fc->Parent());
    const int status = tree ? 0 : -1;
    bool ok = tree && PreAdjust(*tree, *fc);
    // a robot goes onto the place its plate gives it where the builder kept no destination
    const bool robot = FModel->BaseModel() && FModel->BaseModel()->System == sysRobot;
    const auto* place = robot && !FParamHasFrameDest
                            ? dynamic_cast<const TQvFrameDestinator*>(fc->MasterQv())
                            : nullptr;
    if (ok && (FParamHasFrameDest || place)) {
        auto fd =
            std::make_unique<TQvFrameDestinator>("FD", fc->Profil(), A::Negated(fc->BestAlign()));
        if (place) {
            fd->Reset(place->TM());
        } else {
            fd->Reset(FParamFrameDestTMS);
        }
        int n = 0;
        ok = CalcIndiconsPostAdjustment(fc, fd.get(), nullptr, nullptr, n, 20);
    }
    if (ok) {
        ada->SaveInitialVariatorSettings();
        return true;
    }
    if (status < 0) {
        BuilderMessages2().Add(
            TranslateFormat("Rahmenverknüpfer fehlt in Adaption %s", {FFSAdaBlock->Name()}));
    } else {
        BuilderMessages().Add(
            TranslateFormat("Adaption %s konnte nicht ausgerichtet werden", {FFSAdaBlock->Name()}));
    }
    return false;
}

namespace {
// A fitting piece that takes the offset up moves with the connector while what it carries stays
// at the contact: the raster point aimed at is the one that leaves the piece's top most nearly
// centred under the contact, so that the part standing on it keeps its foot on the piece. The
// shift of the destination from the raster point next to the connector, whose remainder is Rest.
TVector3D PieceUnderContact(TQvTreeContainer& Tree, const TVector3D& Rest, int Up, double Raster) {
    TQvCustomPassstueck* ps = nullptr;
    TVector3D v = ZeroVector3D;
    // A piece under a tilted part is machined to its slope: left where the connector's raster
    // point puts it.
    if (!TryFindFirst(&Tree, ps, false) || !ps->Base() || !ps->StackRef() || Raster <= 0 ||
        !TQvAdaptation::StandsLevel(*ps->StackRef())) {
        return v;
    }
    TQvOccElement& base = *ps->Base();
    base.MakeValid();
    const TVector3D lo = base.MinVector(), hi = base.MaxVector();
    TQvElement* carried = ps->StackRef();
    carried->MakeValid();
    const TVector3D clo = carried->MinVector(), chi = carried->MaxVector();
    for (int k = 0; k < 3; ++k) {
        // where the piece's middle comes beside the contact once the connector is moved
        const double off = (lo[k] + hi[k] - clo[k] - chi[k]) / 2 + Rest[k];
        if (k != Up && std::fabs(off) > Raster / 2 + 1e-3) {
            v[k] = off > 0 ? -Raster : Raster;
        }
    }
    return v;
}

// The square of how far apart P and Q lie across the axis Up.
double AcrossSquared(const TVector3D& P, const TVector3D& Q, int Up) {
    double d2 = 0;
    for (int k = 0; k < 3; ++k) {
        if (k != Up) {
            d2 += (P[k] - Q[k]) * (P[k] - Q[k]);
        }
    }
    return d2;
}

// The box's corners through M, corner n at the upper side along the axes of n's bits, so that
// corners n and n | bit span an edge.
void BoxCorners(const TQvVolumeItem::TLocalBox& Box, const TMatrix& M, TVector3D (&C)[8]) {
    for (int n = 0; n < 8; ++n) {
        C[n] = TransformPoint3D(TVector3D{{n & 1 ? Box.HDX : Box.HCX, n & 2 ? Box.HDY : Box.HCY,
                                           n & 4 ? Box.HDZ : Box.HCZ}},
                                M);
    }
}

// A block tilted to the contact's normal stands on the piece under it, whose top is machined to
// the block's slope: the contact stands in the block's first bore, as on a level block, and the
// piece's top under the block's middle, so that the block stands on the piece and not with its
// corner on it, hanging beside it into the console. False where Piece carries no such block.
bool StandUnderTiltedBlock(TQvFrameConnector& FC, TQvElement& Piece) {
    auto* block = dynamic_cast<TQvCustomAbstimmblock*>(Piece.StackRef());
    if (!block || TQvAdaptation::StandsLevel(*block) ||
        TQvProfileHelper::Rastermass(FC.Profil()) != block->RasterMass() ||
        !FC.HandHalfRasterOn(FC, *block)) {
        return false;
    }
    Piece.SetStackOffsSeq(SafeFormat(
        "X%s Y%s", {FloatToStrDec3(block->Len() / 2), FloatToStrDec3(block->Wid() / 2)}));
    return true;
}
} // namespace

// One attempt of the take-up with what its steps share: the connector and its tree, the raster
// or the lever plate's dock it is brought onto, and the destination aimed at. The steps: plan
// the raster points around the connector, place the destination on one, solve the variators
// onto it, test what they placed as the closing check tests it, and take it or give it back.
struct TKResList::TTakeUp {
    TTakeUp(TKResList& L, int Attempt, TQvFrameConnector& FC, TQvCustomAdaptation& Ada,
            TModelQv& Model, TQvTreeContainer& Tree, bool Lever)
        : L(L), Attempt(Attempt), FC(FC), Ada(Ada), Model(Model), Tree(Tree), Lever(Lever),
          Al(FC.BestAlign()), Up(TQvAlignHelper::AxisIndex(FC.BestAlign())) {}

    // Null where the connector needs no raster: a kit connector's consoles count as reached
    // either way. The other systems place their consoles on rasters of their own: tables,
    // robots, and the measuring machine's columns, which stand under the connector where it
    // is. A lever plate's consoles stand on its adapter plates, each with a raster of its own:
    // the nearest is aimed at.
    static std::unique_ptr<TTakeUp> Make(TKResList& L, int Attempt) {
        TQvFrameConnector* fc = L.FFSAdaBlock->FC();
        TQvCustomAdaptation* ada = L.Ada();
        auto* mq = dynamic_cast<TModelQv*>(L.FModel);
        auto* tree = fc ? dynamic_cast<TQvTreeContainer*>(fc->Parent()) : nullptr;
        const TBaseModel* base = L.FModel->BaseModel();
        if (!mq || !tree || !ada || !base || !IsClassicLineProfile(fc->Profil()) ||
            fc->BestAlign() == alNone) {
            return nullptr;
        }
        // On a lever plate the raster is only where an adapter plate offers a dock: its lever
        // holes and edges leave gaps, and a console on the plate's top may have no height to
        // walk a connector aside. After the raster point next to the connector the docks
        // around it are aimed at, nearest first.
        const bool lever = base->System == sysVJQ || base->System == sysXQJ;
        auto t = std::make_unique<TTakeUp>(L, Attempt, *fc, *ada, *mq, *tree, lever);
        if (lever) {
            t->Docks = L.MakeFrameDocks(0);
            t->Plate = NearestAdapterPlateDock(*t->Docks, *fc);
            if (Attempt == 0) {
                L.FLeverAims =
                    t->Plate ? AdapterPlateAims(*t->Docks, *fc) : std::vector<TVector3D>{};
            }
        }
        if (!OnFrameRaster(base->System) && !t->Plate) {
            return nullptr;
        }
        t->R0 = TQvProfileHelper::Rastermass(t->Plate ? t->Plate->Profil() : fc->Profil());
        t->Origin =
            t->Plate ? t->Plate->MinVector() : TVector3D{base->XPos, base->YPos, base->ZPos};
        return t;
    }

    // Whether the first attempt finds the connector on the raster already.
    bool OnRaster() const {
        bool on = R0 > 0 && Attempt == 0;
        for (int k = 0; k < 3 && on; ++k) {
            const double v = FC.MinVector()[k] - Origin[k];
            on = std::fabs(v - std::round(v / R0) * R0) < 1e-3;
        }
        return on;
    }

    // The raster point aimed at first is no dock to aim at again; after it the docks are.
    void PlanAims(const TVector3D& At) {
        std::erase_if(L.FLeverAims,
                      [&](const TVector3D& P) { return AcrossSquared(P, At, Up) < 1e-6; });
        L.FRasterFlips.assign(1 + L.FLeverAims.size(), ZeroVector3D);
    }

    // From the connector to the destination, per axis.
    TVector3D Rest() {
        const TQvAlign axes[3] = {alX, alY, alZ};
        TVector3D r;
        for (int k = 0; k < 3; ++k) {
            r[k] = AlignDistance(FC, &FD, axes[k], Al);
            if (std::fabs(r[k]) < 1e-3) {
                r[k] = 0;
            }
        }
        return r;
    }

    // The lever plate's dock this attempt aims at, or null.
    const TVector3D* Across() const {
        return Lever && (Attempt > 0 || Roam) && L.FLeverNext < L.FLeverAims.size()
                   ? &L.FLeverAims[L.FLeverNext]
                   : nullptr;
    }

    // Onto the raster next to the connector; on a lever plate's later attempts across onto
    // the dock aimed at.
    void Place() {
        PlaceIndiconsOnRaster(&Tree, &FC, &FD);
        if (const TVector3D* to = Across()) {
            TVector3D v = SubtractVector3D(*to, FD.Center());
            v[Up] = 0;
            FD.Move(v[0], v[1], v[2]);
        }
    }

    // The destination placed, with the fitting piece's top centred under the contact where a
    // console can stand there; the remainder.
    TVector3D Aim() {
        Model.InitAndMoveFrameDestToNearestRaster(FD, L.FFSAdaBlock->AdaObj(), FC, Plate);
        Place();
        const TVector3D v = PieceUnderContact(Tree, Rest(), Up, R0);
        // A console aimed at a dock across stands on it: centred under the contact, it would
        // stand on the dock next to the connector again, the one refused.
        if (!Across() && CentresOnADock(Lever ? Docks.get() : nullptr, FD.Center(), v, Up)) {
            FD.Move(v[0], v[1], v[2]);
        }
        return Rest();
    }

    // Past the dock aimed at; the attempts left are those of the docks left.
    void Next() {
        if (Across()) {
            ++L.FLeverNext;
        }
        const std::size_t left = L.FLeverAims.size() - std::min(L.FLeverNext, L.FLeverAims.size());
        L.FRasterFlips.resize(
            std::min(L.FRasterFlips.size(), static_cast<std::size_t>(Attempt) + 1 + left));
    }

    // The destination moved by Flip, the raster on the connector's other side where it is not
    // 0, the variators solved onto it and what they placed tested.
    bool Solve(const TVector3D& Flip) {
        FD.Move(Flip[0], Flip[1], Flip[2]);
        int n = 0;
        bool ok = CalcIndiconsPostAdjustment(&FC, &FD, nullptr, nullptr, n, 20);
        // A stroke part that snapped to its raster moved the connector: place and adjust again.
        if (PostAdjustRasterShifts > 0) {
            Tree.StackRebuild();
            Place();
            n = 0;
            ok = CalcIndiconsPostAdjustment(&FC, &FD, nullptr, nullptr, n, 20);
        }
        return ok && Test();
    }

    // On the raster, the fitting piece holding its foot and clear of the other adaptations, and
    // what was placed passing the closing check's tests.
    bool Test() {
        // on a lever plate's dock a cuboid stands under every piece
        if (VectorLength(Rest()) != 0 || !L.FittingPieceHoldsItsFoot(Tree, L.FCentredOnColumn) ||
            (Lever && !L.ScrewsClearOfFoot(Tree)) || !L.TakeUpClear(Tree)) {
            return false;
        }
        const std::string fault = L.CandidateFault(nullptr);
        if (!fault.empty() && GlobalLoggerExists()) {
            GlobalLogger().Info("%s: Rasterpunkt verworfen: %s", {L.FFSAdaBlock->Name(), fault});
        }
        return fault.empty();
    }

    // The raster point of this attempt; a raster point the variators cannot bring the connector
    // onto is no attempt: searched there, the console would stand off the raster, and the
    // points after it would not be tried.
    bool SolveOnRasterPoint(const TVector3D& Before) {
        if (Attempt == 0 && !Lever) {
            L.PlanRasterFlips(Before, Raster);
        }
        std::vector<TVector3D>& flips = L.FRasterFlips;
        const bool flipped = !Lever && Attempt > 0 && Attempt < static_cast<int>(flips.size());
        bool ok = Solve(flipped ? flips[static_cast<std::size_t>(Attempt)] : ZeroVector3D);
        while (!ok && flipped && Attempt + 1 < static_cast<int>(flips.size())) {
            flips.erase(flips.begin() + Attempt);
            Ada.RestoreInitialVariatorSettings();
            Aim();
            ok = Solve(flips[static_cast<std::size_t>(Attempt)]);
        }
        return ok;
    }

    // Every raster point around the connector in turn, the first with FromFirst.
    bool SolveOnFlips(bool FromFirst) {
        L.PlanRasterFlips(Aim(), Raster);
        bool ok = false;
        for (std::size_t i = FromFirst ? 0 : 1; i < L.FRasterFlips.size() && !ok; ++i) {
            if (i > 0) {
                Ada.RestoreInitialVariatorSettings();
                Aim();
            }
            ok = Solve(L.FRasterFlips[i]);
        }
        return ok;
    }

    // Nothing of the adaptation takes the offset up: the fitting piece the adaptation editor
    // gives a new adaptation does, as the piece machined to fit it. Raised to the raster above,
    // the console may leave a piece under a tilted part too short to carry it: then the raster
    // on the other side.
    bool TakeUpByFittingPiece() {
        Ada.RestoreInitialVariatorSettings();
        const bool added = L.AddFittingPiece(Tree, FC);
        if (added) {
            // The settings kept for the other raster have no place for the piece's variators:
            // kept without them, a later attempt would find the connector where this one left it,
            // and so would each raster point after the first here.
            L.FVariatorsBefore = Ada.VariatorSettings();
            Ada.SaveInitialVariatorSettings();
        }
        if (Lever) {
            if (!added) {
                return false;
            }
            Aim();
            return Solve(ZeroVector3D);
        }
        TQvCustomPassstueck* piece = nullptr;
        if (!added && !TryFindFirst(&Tree, piece, false)) {
            return false;
        }
        // Under the middle of a block tilted so steeply that it reaches below the piece's foot
        // on every raster point, the piece stands with its corner under the block.
        return SolveOnFlips(added) || (L.StandPieceBesideBlock(Tree) && SolveOnFlips(added));
    }

    // Refused at the dock next to the connector, a fitting piece by a neighbour's rest or a
    // tilted rest sinking below a piece too low, the console may stand clear at one of the docks
    // around it, the attempts after this one aiming at the docks beyond; else on the dock next
    // to it a raster higher or lower, on a piece a raster shorter or taller.
    bool AimAcrossAtLeverDocks(const TVector3D& Before) {
        Roam = true;
        bool ok = false;
        while (!ok && Across()) {
            Ada.RestoreInitialVariatorSettings();
            Aim();
            ok = Solve(ZeroVector3D);
            if (!ok) {
                ++L.FLeverNext;
            }
        }
        Next();
        Roam = false;
        for (int side = 0; side < 2 && !ok && Before[Up] != 0; ++side) {
            Ada.RestoreInitialVariatorSettings();
            Aim();
            TVector3D flip = ZeroVector3D;
            flip[Up] = (Before[Up] < 0) == (side == 0) ? Raster : -Raster;
            ok = Solve(flip);
        }
        return ok;
    }

    // A dock the connector cannot be brought onto gives way to the next; with none left the
    // raster point next to the connector is aimed at once more, and no attempt follows.
    bool AimAtLeverDocks(bool Ok, TVector3D& Before) {
        while (!Ok && Across()) {
            Ada.RestoreInitialVariatorSettings();
            ++L.FLeverNext;
            Before = Aim();
            Ok = VectorLength(Before) == 0 || Solve(ZeroVector3D);
        }
        Next();
        return Ok;
    }

    // The variators kept where they brought the connector onto the raster, else given back;
    // the remainder left.
    TVector3D Take(bool Ok, const TVector3D& Before) {
        if (!Ok) {
            Ada.RestoreInitialVariatorSettings();
            return Before;
        }
        Ada.SaveInitialVariatorSettings();
        if (GlobalLoggerExists()) {
            GlobalLogger().Info("%s: Rasterversatz X%s Y%s Z%s durch Variatoren aufgenommen: %s",
                                {L.FFSAdaBlock->Name(), FloatToStrDec3(Before[0]),
                                 FloatToStrDec3(Before[1]), FloatToStrDec3(Before[2]),
                                 FC.PositionInfo()});
        }
        return ZeroVector3D;
    }

    TKResList& L;
    const int Attempt;
    TQvFrameConnector& FC;
    TQvCustomAdaptation& Ada;
    TModelQv& Model;
    TQvTreeContainer& Tree;
    const bool Lever;
    // the first attempt aiming at the lever plate's docks around the connector
    bool Roam = false;
    const TQvAlign Al;
    // the axis the connector stands along
    const int Up;
    std::unique_ptr<TQvDockList> Docks;
    TQvDock* Plate = nullptr;
    // The raster of the plate aimed at or of the connector's profile, from Origin; the
    // destination's raster, which the raster points around the connector are planned on.
    double R0 = 0;
    TVector3D Origin = ZeroVector3D;
    double Raster = 0;
    TQvFrameDestinator FD;
};

TVector3D TKResList::TakeUpRasterOffset(int Attempt, bool Adjust) {
    const std::unique_ptr<TTakeUp> t = TTakeUp::Make(*this, Attempt);
    if (!t) {
        return ZeroVector3D;
    }
    // A connector on the base's raster needs no destination: made for nothing, it would draw a
    // creation id and shift those of every later element.
    if (t->OnRaster()) {
        if (t->Lever) {
            t->PlanAims(t->FC.Center());
        }
        return ZeroVector3D;
    }
    if (Attempt == 0) {
        FLeverNext = 0;
    }
    TVector3D before = t->Aim();
    if (t->Lever && Attempt == 0) {
        t->PlanAims(t->FD.Center());
    }
    if (VectorLength(before) == 0 || !Adjust) {
        if (t->Lever && Attempt > 0) {
            t->Next();
        }
        return before;
    }
    t->Raster = TQvProfileHelper::Rastermass(t->FD.Profil());
    bool ok = t->SolveOnRasterPoint(before);
    if (!ok && Attempt == 0) {
        ok = t->TakeUpByFittingPiece();
    }
    if (t->Lever) {
        ok = Attempt > 0 ? t->AimAtLeverDocks(ok, before) : ok || t->AimAcrossAtLeverDocks(before);
    }
    return t->Take(ok, before);
}

bool TKResList::FittingPieceHoldsItsFoot(TQvTreeContainer& Tree, bool AllOver) {
    TQvCustomPassstueck* ps = nullptr;
    if (!TryFindFirst(&Tree, ps, false) || !ps->Base()) {
        return true;
    }
    // The piece is machined from its blank down to the part it carries, a tuning block or,
    // without one, a face or line rest standing on the piece right over the console; where that
    // part reaches below the piece's foot within its outline, it stands in the console under it
    // (a contact's tolerance aside). A pin's shank stands in its bore.
    TQvElement* carried = ps->StackRef();
    if (!carried) {
        return true;
    }
    auto* block = dynamic_cast<TQvCustomAbstimmblock*>(carried);
    const auto* ada = dynamic_cast<const TQvAdaptation*>(&Tree);
    const TAnlage kind = TBaseModel::TAdaptation::AnlageOf(ada ? ada->AdaObj() : nullptr);
    bool onLink = false;
    for (int i = 0; i < Tree.Count() && !onLink; ++i) {
        auto* fc = dynamic_cast<TQvFrameConnector*>(Tree.GetElement(i));
        onLink = fc && fc->StackRef() == ps;
    }
    if (!block && (!onLink || (kind != anFlach && kind != anLin))) {
        return true;
    }
    constexpr double Tolerance = 0.25;
    TQvOccElement& base = *ps->Base();
    base.MakeValid();
    TQvVolumeItem::TLocalBox f = base.FirstVolumeItem().LocalBox();
    // A rest leaning on the piece overhangs it on its low side, over the cuboids under the
    // piece, which reach out beyond it: it stays above the foot there too.
    if (AllOver || (!block && !TQvAdaptation::StandsLevel(*carried))) {
        f.HCX = f.HCY = -1e9;
        f.HDX = f.HDY = 1e9;
    }
    carried->MakeValid();
    for (const auto& item : carried->VolumeList()) {
        if (SinksBelowFoot(item->LocalBox(), MultiplyMatrix(item->TM(), base.TMI()), f,
                           Tolerance)) {
            return false;
        }
    }
    return true;
}

bool TKResList::ScrewsClearOfFoot(TQvTreeContainer& Tree) {
    // A pin's screw reaching below the piece's foot stands in the cuboid under it, as the
    // closing check tests it.
    TQvCustomPassstueck* ps = nullptr;
    TQvList<TQvSchraube> screws;
    screws.AddFrom(Tree, true);
    if (screws.empty() || !TryFindFirst(&Tree, ps, false) || !ps->Base()) {
        return true;
    }
    TQvElement& base = *ps->Base();
    base.MakeValid();
    const TQvVolumeItem& foot = base.FirstVolumeItem();
    TQvVolumeItem::TLocalBox under = foot.LocalBox();
    under.HDZ = under.HCZ;
    under.HCZ -= 1e3;
    // the cuboid's bores lie on the raster through the connector the console ends in
    double r = 0;
    if (TQvFrameConnector* fc = nullptr; TryFindFirst(&Tree, fc, false)) {
        r = TQvProfileHelper::Rastermass(fc->Profil());
        const TVector3D p0 = TransformPoint3D(fc->MinVector(), InvertMatrix(foot.TM()));
        if (r > 0) {
            under.HCX = p0[0] - std::ceil((p0[0] - under.HCX) / r - 1e-6) * r;
            under.HCY = p0[1] - std::ceil((p0[1] - under.HCY) / r - 1e-6) * r;
        }
    }
    for (TQvSchraube* e : screws) {
        if (!e->Tagged(TQvTagSet{tgNoVolume, tgUnsichtbar})) {
            e->MakeValid();
            if (TConsoleFit::ScrewEntersBox(*e, under, foot.TM(), r)) {
                return false;
            }
        }
    }
    return true;
}

bool TKResList::SinksBelowFoot(const TQvVolumeItem::TLocalBox& Box, const TMatrix& BoxToFoot,
                               const TQvVolumeItem::TLocalBox& Foot, double Tolerance) {
    // The lowest point of the box within the outline's prism is a corner of the box inside it,
    // a point where an edge of the box crosses a side of the prism, or where an edge of the
    // prism runs through the box.
    const double lo[2] = {Foot.HCX, Foot.HCY}, hi[2] = {Foot.HDX, Foot.HDY};
    const double floor = Foot.HCZ - Tolerance;
    const auto inside = [&](const TVector3D& P, int K) { return P[K] > lo[K] && P[K] < hi[K]; };
    TVector3D c[8];
    BoxCorners(Box, BoxToFoot, c);
    for (int n = 0; n < 8; ++n) {
        if (inside(c[n], 0) && inside(c[n], 1) && c[n][2] < floor) {
            return true;
        }
    }
    for (int n = 0; n < 8; ++n) {
        for (int bit = 1; bit < 8; bit <<= 1) {
            if (n & bit) {
                continue;
            }
            const TVector3D& a = c[n];
            const TVector3D& b = c[n | bit];
            for (int k = 0; k < 2; ++k) {
                for (const double side : {lo[k], hi[k]}) {
                    const double d = b[k] - a[k];
                    const double t = std::fabs(d) < 1e-12 ? -1 : (side - a[k]) / d;
                    if (t <= 0 || t >= 1) {
                        continue;
                    }
                    const TVector3D p = AddVector3D(a, ScaleVector3D(SubtractVector3D(b, a), t));
                    if (inside(p, 1 - k) && p[2] < floor) {
                        return true;
                    }
                }
            }
        }
    }
    // the prism's edges through the box, in the box's own frame
    const TMatrix toBox = InvertMatrix(BoxToFoot);
    const double blo[3] = {Box.HCX, Box.HCY, Box.HCZ}, bhi[3] = {Box.HDX, Box.HDY, Box.HDZ};
    for (const double x : {lo[0], hi[0]}) {
        for (const double y : {lo[1], hi[1]}) {
            const TVector3D p = TransformPoint3D(TVector3D{{x, y, 0}}, toBox);
            const TVector3D d = SubtractVector3D(TransformPoint3D(TVector3D{{x, y, 1}}, toBox), p);
            double t0 = -std::numeric_limits<double>::infinity();
            double t1 = std::numeric_limits<double>::infinity();
            for (int k = 0; k < 3 && t0 <= t1; ++k) {
                if (std::fabs(d[k]) < 1e-12) {
                    if (p[k] < blo[k] || p[k] > bhi[k]) {
                        t1 = t0 - 1;
                    }
                    continue;
                }
                const double u = (blo[k] - p[k]) / d[k], v = (bhi[k] - p[k]) / d[k];
                t0 = std::max(t0, std::min(u, v));
                t1 = std::min(t1, std::max(u, v));
            }
            // the prism's edge is the vertical through the outline's corner; t is its height
            if (t0 < t1 && t0 < floor) {
                return true;
            }
        }
    }
    return false;
}

std::vector<TQvVolumeItem::TLocalBox> TKResList::MachinedBoxes(TQvCustomPassstueck& PS) {
    std::vector<TQvVolumeItem::TLocalBox> res;
    TQvOccElement* base = PS.Base();
    if (!base) {
        return res;
    }
    PS.MakeValid();
    const TMatrix toBase = base->TMI();
    // The piece's top cuts its face block where the part it carries sits: what lies above the
    // top's plane is machined away.
    TVector3D o = ZeroVector3D, n{{0, 0, 1}};
    if (TQvElement* top = PS.Top()) {
        const TMatrix m = MultiplyMatrix(top->TM(), toBase);
        o = TransformPoint3D(ZeroVector3D, m);
        n = SubtractVector3D(TransformPoint3D(TVector3D{{0, 0, 1}}, m), o);
    }
    const auto height = [&](const TVector3D& P) { return DotProduct3D(SubtractVector3D(P, o), n); };
    for (TQvOccElement* block : {PS.Base(), PS.Mid(), PS.Flex()}) {
        if (!block) {
            continue;
        }
        block->MakeValid();
        const bool cut = block == PS.Flex();
        for (const auto& item : block->VolumeList()) {
            const TQvVolumeItem::TLocalBox& b = item->LocalBox();
            const TMatrix m = MultiplyMatrix(item->TM(), toBase);
            TSysPointStatRec kept;
            TVector3D c[8];
            double h[8];
            BoxCorners(b, m, c);
            for (int i = 0; i < 8; ++i) {
                h[i] = cut ? height(c[i]) : 0;
                if (h[i] <= 0) {
                    kept.Add(c[i]);
                }
            }
            // where the block's edges cross the top's plane
            for (int i = 0; i < 8 && cut; ++i) {
                for (int bit = 1; bit < 8; bit <<= 1) {
                    const int j = i | bit;
                    if (j != i && (h[i] < 0) != (h[j] < 0)) {
                        const double t = h[i] / (h[i] - h[j]);
                        kept.Add(AddVector3D(c[i], ScaleVector3D(SubtractVector3D(c[j], c[i]), t)));
                    }
                }
            }
            if (kept.Count() > 0) {
                const TVector3D lo = kept.MinVector(), hi = kept.MaxVector();
                res.push_back({true, lo[0], lo[1], lo[2], hi[0], hi[1], hi[2]});
            }
        }
    }
    return res;
}

TQvVolumeItem::TLocalBox TKResList::MachinedBox(TQvCustomPassstueck& PS) {
    TQvVolumeItem::TLocalBox res;
    TSysPointStatRec kept;
    for (const TQvVolumeItem::TLocalBox& b : MachinedBoxes(PS)) {
        kept.Add(b.HCX, b.HCY, b.HCZ);
        kept.Add(b.HDX, b.HDY, b.HDZ);
    }
    if (kept.Count() > 0) {
        const TVector3D lo = kept.MinVector(), hi = kept.MaxVector();
        res = {true, lo[0], lo[1], lo[2], hi[0], hi[1], hi[2]};
    }
    return res;
}

namespace {
// A box in the frame of the fitting piece's base as an element where the piece stands.
std::unique_ptr<TQvElement> StandIn(TQvCustomPassstueck& PS, const TQvVolumeItem::TLocalBox& Box) {
    auto res = std::make_unique<TQvElement>("", apNone, false);
    res->InitFlexDim(PS.Name(), apNone, Box.Corner(), {Box.HDX, Box.HDY, Box.HDZ});
    res->Reset(PS.Base()->TM());
    return res;
}
} // namespace

std::vector<std::unique_ptr<TQvElement>> TKResList::MachinedStandIns(TQvCustomPassstueck& PS) {
    std::vector<std::unique_ptr<TQvElement>> res;
    for (const TQvVolumeItem::TLocalBox& b : MachinedBoxes(PS)) {
        res.push_back(StandIn(PS, b));
    }
    return res;
}

std::unique_ptr<TQvElement> TKResList::MachinedStandIn(TQvCustomPassstueck& PS) {
    return PS.Base() ? StandIn(PS, MachinedBox(PS)) : nullptr;
}

std::string TKResList::CandidateFault(const TQvElement::TObjectListX* Console) {
    auto* mq = dynamic_cast<TModelQv*>(FModel);
    auto* own = dynamic_cast<TQvAdaptation*>(Ada());
    TQvFrameConnector* fc = FFSAdaBlock ? FFSAdaBlock->FC() : nullptr;
    auto* tree = fc ? dynamic_cast<TQvTreeContainer*>(fc->Parent()) : nullptr;
    if (!mq || !own || !tree) {
        return {};
    }
    if (!FWorkpiece || &FWorkpiece->Model() != mq) {
        FWorkpiece = std::make_unique<TWorkpieceFaces>(*mq);
        FFit = std::make_unique<TConsoleFit>(*FWorkpiece);
    }
    TConsoleFit::TSolids console, placed, all, others;
    if (Console) {
        for (TQvElement* e : *Console) {
            if (!e->Tagged(tgFreigeben)) {
                TConsoleFit::AddSolids(*e, console, false, true);
            }
        }
    }
    // the slider's cuboids stand under every candidate on a CNC table, a pin's screw in them
    for (TQvElement* q : TConsoleFit::CncSpacers(*mq, *own, false)) {
        console.push_back({q, q->MinVector(), q->MaxVector()});
    }
    // What the candidate places of the adaptation: the fitting piece, tested as it is machined,
    // and the tuning blocks. The rest and the clamp stand at the contact whatever is taken, and
    // the build moves a pressure piece and machines a rest to the face once the console stands.
    for (int i = 0; i < tree->Count(); ++i) {
        if (TQvElement* e = tree->GetElement(i); dynamic_cast<TQvCustomAbstimmblock*>(e)) {
            TConsoleFit::AddSolids(*e, placed, true, true);
        }
    }
    TConsoleFit::AddFittingPieces(*tree, placed);
    // A robot's arm stands where its joints were solved to: the candidate places it too.
    TQvKinRobotBase* robot = RobotOf(*own);
    if (robot) {
        TConsoleFit::AddSolids(*robot, placed, true);
    }
    TConsoleFit::AddSolids(*own, all, true);
    TConsoleFit::AddScrews(*own, all);
    // Only what the candidate places can meet another adaptation's parts, and only one whose
    // box meets its box.
    TVector3D lo{{1e30, 1e30, 1e30}}, hi{{-1e30, -1e30, -1e30}};
    for (const TConsoleFit::TSolids* list : {&placed, &console}) {
        for (const TConsoleFit::TSolid& p : *list) {
            for (int k = 0; k < 3; ++k) {
                lo[k] = std::min(lo[k], p.Lo[k]);
                hi[k] = std::max(hi[k], p.Hi[k]);
            }
        }
    }
    TQvList<TQvAdaptation> adas;
    if (!placed.empty() || !console.empty()) {
        adas.AddFrom(FModel->Adaptionen(), true);
    }
    for (TQvAdaptation* a : adas) {
        if (a != own && TBaseModel::TAdaptation::AktivOf(a->AdaObj()) &&
            !TAnlagenTraeger::Paired(*a, *own) && a->Status() != astErrorExternal &&
            a->Status() != astErrorInternal && BoxesMeet(*a, lo, hi)) {
            // a robot not solved yet has no arm's posture to meet
            TQvKinRobotBase* arm = a->Status() == astOk ? nullptr : RobotOf(*a);
            TConsoleFit::TSolids solids;
            TConsoleFit::AddSolids(*a, solids);
            std::copy_if(
                solids.begin(), solids.end(), std::back_inserter(others),
                [&](const TConsoleFit::TSolid& S) { return !arm || !S.E->IsDescendantOf(arm); });
        }
    }
    // said as the closing check says it, in a multi-frame design with the frame
    const TConsoleFit::TFault f = FFit->Check(*own, console, placed, all, others);
    return f ? NamingFrame(*FModel, own->Name(), TConsoleFit::Text(*own, f)) : std::string();
}

std::string TKResList::CarrierBlockedBy() {
    auto* mq = dynamic_cast<TModelQv*>(FModel);
    TQvCustomAdaptation* ada = Ada();
    if (!mq || !ada) {
        return {};
    }
    // the block's top, where its docks lie, a millimetre in from its edges
    TQvElement* top = nullptr;
    for (TQvElement* e : TBaseCarrier::LaidFor(*mq, ada->Name())) {
        e->MakeValid();
        if (!top || e->NPlus(alZ) > top->NPlus(alZ)) {
            top = e;
        }
    }
    if (!top) {
        return {};
    }
    const TVector3D lo{{top->NMinus(alX) + 1, top->NMinus(alY) + 1, top->NPlus(alZ)}};
    const TVector3D hi{{top->NPlus(alX) - 1, top->NPlus(alY) - 1, top->NPlus(alZ)}};
    TQvList<TQvAdaptation> adas;
    adas.AddFrom(FModel->Adaptionen(), true);
    for (TQvAdaptation* a : adas) {
        if (a == ada || a->Failed() || !TBaseModel::TAdaptation::AktivOf(a->AdaObj())) {
            continue;
        }
        // its parts, and the block and cuboid laid for it beside this one's
        TQvList<TQvElement> parts;
        parts.AddFrom(*a, true);
        for (TQvElement* e : TBaseCarrier::LaidFor(*mq, a->Name())) {
            parts.push_back(e);
        }
        for (TQvElement* e : parts) {
            if (!e->IsContainer() && !e->Tagged(TQvTagSet{tgNoCollision, tgUnsichtbar}) &&
                BoxesMeet(*e, lo, hi)) {
                return a->Name();
            }
        }
    }
    return {};
}

std::string TKResList::CarrierFault() {
    auto* mq = dynamic_cast<TModelQv*>(FModel);
    TQvCustomAdaptation* ada = Ada();
    if (!mq || !ada) {
        return {};
    }
    const TQvElement::TObjectListX laid = TBaseCarrier::LaidFor(*mq, ada->Name());
    return laid.empty() ? std::string() : CandidateFault(&laid);
}

bool TKResList::TakeUpClear(TQvTreeContainer& Tree) const {
    TQvCustomPassstueck* ps = nullptr;
    TQvCustomAdaptation* ada = Ada();
    if (!FModel || !ada || !TryFindFirst(&Tree, ps, false) || !ps->Base()) {
        return true;
    }
    // The piece stands for the solid it is machined to; its blocks are hidden from the
    // collision test until then, and the solid has no size. What stands on the piece and the
    // tuning blocks move with the connector as well.
    const std::unique_ptr<TQvElement> machined = MachinedStandIn(*ps);
    std::vector<TQvElement*> moved{machined.get()};
    for (int i = 0; i < Tree.Count(); ++i) {
        TQvElement* e = Tree.GetElement(i);
        if (e && e != ps &&
            (e->IsStackDescendantOf(ps) || dynamic_cast<TQvCustomAbstimmblock*>(e))) {
            TQvList<TQvElement> leaves;
            leaves.AddFrom(*e, true);
            leaves.push_back(e);
            for (TQvElement* l : leaves) {
                if (TKonsolenPruefung::TakesPart(*l, true)) {
                    moved.push_back(l);
                }
            }
        }
    }
    // Every part of another adaptation, its fitting piece and tuning blocks among them; a rest
    // carried on this one's plate touches it by design, and one left short is no obstacle.
    const auto* own = dynamic_cast<const TQvAdaptation*>(ada);
    TQvList<TQvAdaptation> adas;
    adas.AddFrom(FModel->Adaptionen(), true);
    const TEpsOrientationScope eps(TCollisionChecker::CheckEps);
    for (TQvAdaptation* a : adas) {
        if (a == ada || (own ? TAnlagenTraeger::Paired(*a, *own) : a->Carrier() == ada->Name()) ||
            a->Failed()) {
            continue;
        }
        a->MakeValid();
        for (TQvElement* m : moved) {
            m->MakeValid();
            TQvElement* ce = nullptr;
            if (m->FirstCollision(a, ce) && ce) {
                if (GlobalLoggerExists()) {
                    GlobalLogger().Info("%s: Rasterversatz schöbe %s in %s von %s",
                                        {FFSAdaBlock->Name(),
                                         (m == machined.get() ? ps : m)->TreeInfo(), ce->TreeInfo(),
                                         a->Name()});
                }
                FTakeUpRefusedBy = a->Name();
                return false;
            }
        }
    }
    return true;
}

void TKResList::PlanRasterFlips(const TVector3D& Rest, double Raster) {
    FRasterFlips.assign(1, ZeroVector3D);
    std::vector<std::pair<double, TVector3D>> flips;
    // per axis: 0 stays, 1 the other side, 2 one further out on this side, 3 one further out on
    // the other side, which the piece's shifts still reach where a neighbour's tilted block
    // hangs over the points nearer
    for (int m = 1; m < 64; ++m) {
        TVector3D v = ZeroVector3D;
        double cost = 0;
        bool valid = true;
        for (int k = 0, c = m; k < 3; ++k, c /= 4) {
            if (c % 4 != 0) {
                valid = valid && Rest[k] != 0;
                const double flip = Rest[k] < 0 ? Raster : -Raster;
                v[k] = c % 4 == 1 ? flip : c % 4 == 2 ? -flip : 2 * flip;
                cost += std::fabs(Rest[k] + v[k]) - std::fabs(Rest[k]);
            }
        }
        if (valid) {
            flips.emplace_back(cost, v);
        }
    }
    std::stable_sort(flips.begin(), flips.end(),
                     [](const auto& L, const auto& R) { return L.first < R.first; });
    for (const auto& f : flips) {
        FRasterFlips.push_back(f.second);
    }
}

namespace {
// The systems whose adaptations the editor gives a fitting piece.
bool TakesFittingPiece(TSystem S) {
    return OnFrameRaster(S) || S == sysCNC || S == sysVJQ || S == sysXQJ || S == sysDEA;
}
} // namespace

bool TKResList::AddFittingPiece(TQvTreeContainer& Tree, TQvFrameConnector& FC) {
    TQvCustomPassstueck* has = nullptr;
    const TBaseModel::TAdaptation* rec = FFSAdaBlock->AdaObj();
    const TBaseModel* base = FModel->BaseModel();
    // Not on a robot or an individual base, where the editor gives none; one piece a console.
    if (!rec || !base || !TakesFittingPiece(base->System) || TryFindFirst(&Tree, has, false) ||
        !FC.StackRef()) {
        return false;
    }
    // A point inside a box frame's rail is out of the kit's reach: no piece is machined for it.
    // Between the rails, a tall frame's too, the point lies in free space as in an open frame.
    auto* mq = dynamic_cast<TModelQv*>(FModel);
    if (mq && base->System == sysStdBase && base->Frame() == frO &&
        TKonsolenPruefung::FramePartAt(*mq, {rec->XVal(), rec->YVal(), rec->ZVal()})) {
        FInsideFrame = true;
        return false;
    }
    const auto indexOf = [&](const TQvElement* E) {
        int at = -1;
        for (int i = 0; i < Tree.Count(); ++i) {
            if (Tree.GetElement(i) == E) {
                at = i;
            }
        }
        return at;
    };
    int at = indexOf(&FC);
    const double r = TQvProfileHelper::Rastermass(FC.Profil());
    if (at < 0 || r <= 0) {
        return false;
    }
    // The editor's piece: two rasters square and high, down to three tenths of a raster.
    const std::string line =
        SafeFormat(";%s;111;L=%s B=%s H=%s HMin=%s HMax=%s;;;;-1;11;;;",
                   {FloatToStrDec3(r), FloatToStrDec3(2 * r), FloatToStrDec3(2 * r),
                    FloatToStrDec3(2 * r), FloatToStrDec3(0.3 * r), FloatToStrDec3(2 * r)});
    std::unique_ptr<TQvElement> e = StringToIndiconsElement(line, &Tree);
    auto* ps = dynamic_cast<TQvCustomPassstueck*>(e.get());
    if (!ps) {
        return false;
    }
    // The piece goes in right under what it carries, so that the kit's parts under it (a square
    // tuning block on the link, the cuboids) stay on the raster bore over bore and only the
    // machined piece stands off it, as the editor's piece comes before the block.
    TQvElement* under = &FC;
    // A carrier plate stands right on its rest's contact, where the carried rest stands on it.
    if (TQvCustomAbstimmblock* block = TQvAdaptation::SquareBlockOnLink(FC);
        block && !TAnlagenTraeger::IsPlate(*block)) {
        under = block;
        at = indexOf(block);
    }
    ps->SetStackRef(under->StackRef());
    Tree.Insert(at, e.release());
    under->SetStackRef(ps);
    // The piece hands down the corner of its base: on the cuboids of the frame or the lever
    // plate it takes the link's half-raster offset, and on any base the one the block took, so
    // that the parts under it stay where they were and the piece stands on them corner on
    // corner; under a tilted block it stands under the block's middle. A machine's column or
    // slide takes the link where it stands, but its tilted block too stands under the rest's
    // foot, not with its corner there.
    const bool column = base->System == sysCNC || base->System == sysDEA;
    FCentredOnColumn = false;
    if (under == &FC && !column) {
        if (!StandUnderTiltedBlock(FC, *ps)) {
            FC.HandHalfRasterOn(FC, *ps);
        }
    } else if (under == &FC) {
        FCentredOnColumn = StandUnderTiltedBlock(FC, *ps);
    } else {
        FC.HandHalfRasterOn(*under, *ps);
    }
    if (auto* qa = dynamic_cast<TQvAdaptation*>(Ada());
        qa && qa->AdaObj() && !qa->AdaObj()->LocalDir().empty()) {
        TQvOccElement::AssignFileNames(*qa, qa->AdaObj()->LocalDir(), false);
    }
    Tree.StackRebuild();
    if (GlobalLoggerExists()) {
        GlobalLogger().Info("%s: Passstück eingesetzt", {FFSAdaBlock->Name()});
    }
    return true;
}

TQvTreeContainer* TKResList::MachineBaseTree(bool StdBase) const {
    TQvFrameConnector* fc = FFSAdaBlock->FC();
    auto* tree = fc ? dynamic_cast<TQvTreeContainer*>(fc->Parent()) : nullptr;
    const TBaseModel* base = FModel->BaseModel();
    TQvCustomAdaptation* ada = Ada();
    const bool machine =
        base && (StdBase || !OnFrameRaster(base->System)) && TakesFittingPiece(base->System);
    return machine && ada && !ada->OnlyAda() ? tree : nullptr;
}

bool TKResList::StandPieceBesideBlock(TQvTreeContainer& Tree) {
    TQvCustomPassstueck* ps = nullptr;
    TQvFrameConnector* fc = FFSAdaBlock->FC();
    if (!FCentredOnColumn || !fc || !fc->StackOffsSeq().empty() ||
        !TryFindFirst(&Tree, ps, false)) {
        return false;
    }
    auto* block = dynamic_cast<TQvCustomAbstimmblock*>(ps->StackRef());
    if (!block) {
        return false;
    }
    FCentredOnColumn = false;
    Ada()->RestoreInitialVariatorSettings();
    fc->SetStackOffsSeq(block->StackOffsSeq());
    block->SetStackOffsSeq("");
    ps->SetStackOffsSeq("");
    Tree.StackRebuild();
    return true;
}

bool TKResList::AlignRobot() {
    TQvCustomAdaptation* ada = Ada();
    TQvKinRobotBase* robot = ada ? RobotOf(*ada) : nullptr;
    if (!robot) {
        return ExecAusrichtung();
    }
    // The joints solved from the design's start reach one posture of the arm; from the others
    // the arm folds the other way or turns on its base, and a start the solver does not bring
    // down onto the foot's place may lead there from another. Each posture reached is tested
    // as the closing check tests the robot, and those that pass are taken in turn until one
    // joins its foot; where none passes, the first reached, whose fault the closing check
    // names.
    const std::string start = ada->VariatorSettings();
    TQvVariator* base = nullptr;
    std::vector<TQvVariator*> bends;
    for (int i = 0; i < robot->Count(); ++i) {
        auto* v = dynamic_cast<TQvVariator*>(robot->GetElement(i));
        if (!v || v == robot->RZBase() || v->Fixed()) {
            continue;
        }
        if (dynamic_cast<TQvVariatorRotateZ*>(v)) {
            base = v;
        } else if (dynamic_cast<TQvVariatorRotateY*>(v) || dynamic_cast<TQvVariatorRotateX*>(v)) {
            bends.push_back(v);
        }
    }
    const auto turned = [](double V, double By) {
        const double t = V + By;
        return t > 180 ? t - 360 : t <= -180 ? t + 360 : t;
    };
    // a start that does not lead onto the place is no failure while another one does: the
    // search after an alignment that failed says so
    struct TQuiet {
        TQuiet() { BuilderMessages().Suspend(); }
        ~TQuiet() { BuilderMessages().Continue(); }
        TQuiet(const TQuiet&) = delete;
        TQuiet& operator=(const TQuiet&) = delete;
    } quiet;
    std::string reached;
    std::vector<std::string> passed;
    const auto tryPostures = [&] {
        reached.clear();
        passed.clear();
        for (const double turn : {0.0, 180.0, 90.0, -90.0}) {
            // the turned postures start from the first one reached, whose arm folded the
            // other way lies close to a solution when the contact stands over the foot
            ada->SetVariatorSettings(reached.empty() ? start : reached);
            if (turn != 0) {
                if (!base) {
                    break;
                }
                base->SetValue(turned(base->Value(), turn));
                if (turn == 180) {
                    for (TQvVariator* v : bends) {
                        v->SetValue(-v->Value());
                    }
                }
                ada->StackRebuild();
            }
            ada->SaveInitialVariatorSettings();
            // a solve that stopped short goes on once from where it stopped
            if (!ExecAusrichtung() && !ExecAusrichtung()) {
                continue;
            }
            if (reached.empty()) {
                reached = ada->VariatorSettings();
            }
            if (const std::string fault = CandidateFault(nullptr); !fault.empty()) {
                if (GlobalLoggerExists()) {
                    GlobalLogger().Info("%s: Roboterstellung verworfen: %s",
                                        {FFSAdaBlock->Name(), fault});
                }
                continue;
            }
            passed.push_back(ada->VariatorSettings());
        }
    };
    tryPostures();
    // Where every posture meets a robot solved before, that one may stand in another of the
    // postures that passed for it, which leaves room.
    TQvList<TQvAdaptation> adas;
    adas.AddFrom(FModel->Adaptionen(), true);
    for (TQvAdaptation* other : adas) {
        const auto it = FRobotPassed.find(other->Name());
        if (!passed.empty() || reached.empty() || other == ada || other->Status() != astOk ||
            it == FRobotPassed.end()) {
            continue;
        }
        const std::string was = other->VariatorSettings();
        for (const std::string& alt : it->second) {
            if (alt == was) {
                continue;
            }
            other->SetVariatorSettings(alt);
            tryPostures();
            if (!passed.empty()) {
                other->SaveInitialVariatorSettings();
                TKBParams& params = FModel->KBParamsDict().FindOrCreate(other->Name());
                params.InitialVariatorSettings = alt;
                params.OptimizedVariatorSettings = alt;
                if (GlobalLoggerExists()) {
                    GlobalLogger().Info("%s: Roboter der Adaption %s anders gestellt",
                                        {FFSAdaBlock->Name(), other->Name()});
                }
                break;
            }
        }
        if (passed.empty()) {
            other->SetVariatorSettings(was);
        }
    }
    FRobotPassed[FFSAdaBlock->Name()] = passed;
    FRobotPostures = passed;
    if (FRobotPostures.empty()) {
        FRobotPostures.push_back(!reached.empty() ? reached : start);
    }
    return NextRobotPosture() && !reached.empty();
}

bool TKResList::NextRobotPosture() {
    TQvCustomAdaptation* ada = Ada();
    if (FRobotPostures.empty() || !ada) {
        return false;
    }
    ada->SetVariatorSettings(FRobotPostures.front());
    FRobotPostures.erase(FRobotPostures.begin());
    ada->SaveInitialVariatorSettings();
    // the search starts from this posture, not from where the last one started
    FTakeUpStart.erase(FFSAdaBlock->Name());
    return true;
}

bool TKResList::AlignByFittingPiece() {
    // The bases stand their consoles upright on their frames, slides, columns and plates: a
    // rest on an oblique face with nothing that turns it is turned upright by a piece machined
    // to it.
    TQvTreeContainer* tree = MachineBaseTree(true);
    TQvCustomAdaptation* ada = Ada();
    if (!tree) {
        return false;
    }
    ada->RestoreInitialVariatorSettings();
    // with a piece of its own the alignment fails once more and says so
    if (!AddFittingPiece(*tree, *FFSAdaBlock->FC())) {
        return ExecAusrichtung();
    }
    // the alignment turns the adaptation's variators, the piece's among them now
    ada->VariatorList().clear();
    ada->VariatorList().AddFrom(*ada, true);
    ada->SaveInitialVariatorSettings();
    bool res = ExecAusrichtung();
    if (res && !FittingPieceHoldsItsFoot(*tree, FCentredOnColumn) && StandPieceBesideBlock(*tree)) {
        res = ExecAusrichtung();
    }
    if (res) {
        StandTiltedBlockOnAnotherBore(*tree);
    }
    if (res && GlobalLoggerExists()) {
        GlobalLogger().Info("%s: mit Passstück ausgerichtet", {FFSAdaBlock->Name()});
    }
    return res;
}

void TKResList::StandTiltedBlockOnAnotherBore(TQvTreeContainer& Tree) {
    TQvCustomPassstueck* ps = nullptr;
    TQvFrameConnector* fc = FFSAdaBlock->FC();
    TQvCustomAdaptation* ada = Ada();
    if (!fc || !ada || !TryFindFirst(&Tree, ps, false)) {
        return;
    }
    auto* block = dynamic_cast<TQvCustomAbstimmblock*>(ps->StackRef());
    const double r = TQvProfileHelper::Rastermass(fc->Profil());
    const std::string half = fc->HalfRasterText();
    // The rest stands in the block's first bore, or, on a block too steep for the piece to
    // stand under its middle, on its corner; the block reaches its width from there towards
    // one side.
    const bool bore = block && block->StackOffsSeq() == half;
    const bool corner = block && block->StackOffsSeq().empty() && fc->StackOffsSeq() == half;
    if (r <= 0 || half.empty() || (!bore && !corner) || TQvAdaptation::StandsLevel(*block) ||
        CandidateFault(nullptr).empty()) {
        return;
    }
    // It may stand in any bore or on any corner of the block's top alike, the block and the
    // chain under it moved by whole rasters: the first where the block meets nothing is taken.
    const std::string first = block->StackOffsSeq(), settings = ada->VariatorSettings();
    const double from = bore ? r / 2 : 0;
    const double stepX = bore ? r : block->Len(), stepY = bore ? r : block->Wid();
    for (double x = from; x < block->Len() + 1e-6; x += stepX) {
        for (double y = from; y < block->Wid() + 1e-6; y += stepY) {
            const std::string offset =
                x < 1e-6 && y < 1e-6
                    ? std::string()
                    : SafeFormat("X%s Y%s", {FloatToStrDec3(-x), FloatToStrDec3(-y)});
            if (offset == first) {
                continue;
            }
            ada->RestoreInitialVariatorSettings();
            block->SetStackOffsSeq(offset);
            Tree.StackRebuild();
            if (ExecAusrichtung() && CandidateFault(nullptr).empty()) {
                if (GlobalLoggerExists()) {
                    GlobalLogger().Info("%s: Abstimmblock steht mit %s unter der Auflage",
                                        {FFSAdaBlock->Name(), offset});
                }
                return;
            }
        }
    }
    block->SetStackOffsSeq(first);
    Tree.StackRebuild();
    ada->SetVariatorSettings(settings);
    Tree.StackRebuild();
}

bool TKResList::AlignOnMachineBase() {
    TQvTreeContainer* tree = MachineBaseTree();
    if (!tree) {
        return false;
    }
    if (IsFrameConnectorAxisParallel()) {
        return true;
    }
    // A connector left a trace askew would be turned once more by the console build, and moved
    // off the slide or column placed under it.
    TQvFrameConnector& fc = *FFSAdaBlock->FC();
    if (!PreAdjust(*tree, fc)) {
        return AlignByFittingPiece();
    }
    for (int i = 0; i < 4 && !IsFrameConnectorAxisParallel() && PreAdjust(*tree, fc); ++i) {
    }
    if (FParamHasFrameDest) {
        return ExecAusrichtung();
    }
    Ada()->SaveInitialVariatorSettings();
    return true;
}

std::string TKResList::CollisionPartner(double Chosen, double* Score) const {
    // A connected result is taken over a not connected one below 1.5 times its score.
    const std::pair<double, std::string>* best = nullptr;
    for (const auto& b : FBlocked) {
        if (b.first < 1.5 * Chosen && (!best || b < *best)) {
            best = &b;
        }
    }
    if (Score && best) {
        *Score = best->first;
    }
    return best ? best->second : std::string();
}

std::string TKResList::ConsoleOwner(TQvDock& FD) {
    for (TQvElement* p = FD.MasterQv(); p; p = p->Parent()) {
        if (dynamic_cast<TQvAdaReferenceGroup*>(p) || dynamic_cast<TQvAdaptation*>(p)) {
            return p->Name();
        }
    }
    return {};
}

std::string TKResList::RasterRestText() const {
    // The remainder runs from the connector to the raster; the message says where it stands.
    const TVector3D r{-FRasterRest[0], -FRasterRest[1], -FRasterRest[2]};
    // the piece that would take it up was set and refused by a neighbour: that is the cause
    if (!FTakeUpRefusedBy.empty()) {
        return TranslateFormat(
            "Rahmenverknüpfer liegt um X%s Y%s Z%s neben dem Raster; das "
            "Passstück, das es aufnähme, stieße an Adaption %s",
            {FloatToStrDec3(r[0]), FloatToStrDec3(r[1]), FloatToStrDec3(r[2]), FTakeUpRefusedBy});
    }
    return TranslateFormat("Rahmenverknüpfer liegt um X%s Y%s Z%s neben dem Raster; aufnehmen "
                           "würden es ein Passstück, ein Kreuzschlitten oder ein Höhenversteller",
                           {FloatToStrDec3(r[0]), FloatToStrDec3(r[1]), FloatToStrDec3(r[2])});
}

TQvDock* TKResList::NearestAdapterPlateDock(TQvDockList& Docks, TQvFrameConnector& FC) {
    TQvDock* best = nullptr;
    double dist = 0;
    for (TQvDock* d : Docks) {
        if (!dynamic_cast<const TQvVjkAdapterPlatte*>(d->MasterQv())) {
            continue;
        }
        const double v = ConnectorDockDistance(FC, *d);
        if (!best || v < dist) {
            best = d;
            dist = v;
        }
    }
    return best;
}

std::vector<TVector3D> TKResList::AdapterPlateAims(TQvDockList& Docks, TQvFrameConnector& FC) {
    const int up = TQvAlignHelper::AxisIndex(FC.BestAlign());
    const TVector3D c = FC.Center();
    std::vector<std::pair<double, TVector3D>> found;
    for (TQvDock* d : Docks) {
        if (!dynamic_cast<const TQvVjkAdapterPlatte*>(d->MasterQv())) {
            continue;
        }
        const TVector3D p = d->Center();
        if (std::none_of(found.begin(), found.end(),
                         [&](const auto& F) { return AcrossSquared(F.second, p, up) < 1e-6; })) {
            found.emplace_back(AcrossSquared(p, c, up), p);
        }
    }
    std::stable_sort(found.begin(), found.end(),
                     [](const auto& L, const auto& R) { return L.first < R.first; });
    // beyond the reach one aim shows the remainder
    const double reach = AdapterPlateReach(FC.Profil()) + 1e-6;
    std::vector<TVector3D> res;
    for (const auto& [d2, p] : found) {
        bool within = true;
        for (int k = 0; k < 3; ++k) {
            within = within && (k == up || std::fabs(p[k] - c[k]) <= reach);
        }
        if (!within) {
            if (res.empty()) {
                res.push_back(p);
            }
            break;
        }
        if (res.size() < MaxAdapterPlateAims) {
            res.push_back(p);
        }
    }
    return res;
}

bool TKResList::CentresOnADock(TQvDockList* Docks, const TVector3D& At, const TVector3D& Shift,
                               int Up) {
    // Elsewhere on a lever plate the console may find no way down from the destination.
    const TVector3D to = AddVector3D(At, Shift);
    return !Docks || VectorLength(Shift) == 0 ||
           std::any_of(Docks->begin(), Docks->end(), [&](TQvDock* D) {
               return dynamic_cast<const TQvVjkAdapterPlatte*>(D->MasterQv()) &&
                      AcrossSquared(D->Center(), to, Up) < 1e-6;
           });
}

std::unique_ptr<TQvDockList> TKResList::MakeFrameDocks(int Nearest) {
    TQvCustomAdaptation* ada = Ada();
    TQvElement* master = nullptr;
    if (auto* mq = dynamic_cast<TModelQv*>(FModel)) {
        auto* qa = dynamic_cast<TQvAdaptation*>(ada);
        const std::string prop =
            qa && qa->AdaObj() ? qa->AdaObj()->FixBuild.PropertyName() : std::string();
        if (!prop.empty()) {
            master = mq->FindQvElement([&](TQvElement& E) {
                return !dynamic_cast<TQvGroup*>(&E) && SameText(E.PropertyName(), prop);
            });
        }
    }
    if (!master && FKonsolenFC) {
        master = FKonsolenFC->MasterQv();
    }
    TQvList<TQvQuader> cuboids;
    cuboids.AddFrom(*ada, true);
    for (TQvQuader* q : cuboids) {
        QV_ASSERT_MSG(!q->Tagged(tgTempLocked), "TKResList.CreateFrameDestList: tgTempLocked");
        q->SetTag(tgTempLocked);
    }
    // an adaptation left short is no obstacle to the closing check: no dock is refused for it
    std::vector<TQvAdaptation*> shortOnes;
    TQvList<TQvAdaptation> adas;
    adas.AddFrom(FModel->Adaptionen(), true);
    for (TQvAdaptation* a : adas) {
        if (a != ada && a->Failed()) {
            shortOnes.push_back(a);
        }
    }
    auto* mq = dynamic_cast<TModelQv*>(FModel);
    std::optional<TLeftShortAside> aside;
    if (mq) {
        aside.emplace(*mq, shortOnes);
    }
    std::unique_ptr<TQvDockList> res;
    try {
        res = Nearest > 0 ? CreateNearestFrameDocks(*FModel, master, ada->KProfile(), FKModus, *ada,
                                                    FKonsolenFC.get(), Nearest)
                          : CreateFrameDocks(*FModel, master, ada->KProfile(), FKModus, *ada);
    } catch (...) {
        for (TQvQuader* q : cuboids) {
            q->ClrTag(tgTempLocked);
        }
        throw;
    }
    for (TQvQuader* q : cuboids) {
        q->ClrTag(tgTempLocked);
    }
    return res ? std::move(res) : std::make_unique<TQvDockList>();
}

void TKResList::CreateFrameDestList() {
    FFDList = MakeFrameDocks(MaxFrameDests);
    for (TQvDock* d : *FFDList) {
        const double dist = FKonsolenFC ? ConnectorDockDistance(*FKonsolenFC, *d) : 0;
        d->SetSortKey(DockSortKey(dist, d->NMinus(alX), d->NMinus(alZ), d->IdCreate()));
    }
}

std::string TKResList::DockSortKey(double Distance, double X, double Z, int IdCreate) {
    return SortNumber(Distance) + " " + SortNumber(X) + " " + SortNumber(Z) + " " +
           SafeFormat("%.10d", {IdCreate});
}

void TKResList::CreateFixedFrameDestList() {
    TQvFrameDestinator* fd = FFSAdaBlock->FD();
    FFDList = std::make_unique<TQvDockList>();
    auto d = std::make_unique<TQvDock>(fd->Name(), fd->Profil(), fd->Wohin(), fd->StackRef(), false,
                                       false);
    d->Move(SubtractVector3D(fd->Center(), d->Center()));
    FFDList->Add(std::move(d));
}

bool TKResList::SearchOnce(int Attempt, bool Aligned, TKRes*& Res, bool& Retry) {
    TQvCustomAdaptation* ada = Ada();
    TFreeStyleAdaptationBlock& b = *FFSAdaBlock;
    Retry = false;
    FRasterRest = ZeroVector3D;
    FInsideFrame = false;
    // Another adaptation that kept a console from the connector at one raster point around it
    // is named even when the last point tried had nobody in the way.
    if (Attempt == 0) {
        FBlocked.clear();
        FTookUp = false;
        FTakeUpRefusedBy.clear();
        FFitFault.clear();
    }
    bool tookUp = false;
    // A destination stored by the individual-console builder is only the raster point next to
    // the connector where that builder last showed it: it does not stand for the search's take-up.
    if (Aligned) {
        if (Attempt == 0) {
            FRasterFlips.clear();
            // Searched again in the same build, the adaptation starts where its first search
            // started: left where that one ended, its connector would stand on the one raster
            // point it was taken to, and none around it would be tried.
            if (const auto it = FTakeUpStart.find(b.Name()); it != FTakeUpStart.end() && !b.FD()) {
                ada->SetVariatorSettings(it->second);
                ada->SaveInitialVariatorSettings();
            }
            FVariatorsBefore = ada->VariatorSettings();
        } else {
            // The results of the last attempt stand on its docks, which the new list frees.
            Clear();
            ada->SetVariatorSettings(FVariatorsBefore);
            ada->SaveInitialVariatorSettings();
        }
        // A destination kept from an earlier search is where the console goes: nothing moves.
        FRasterRest = TakeUpRasterOffset(Attempt, !b.FD());
        tookUp = VectorLength(FRasterRest) == 0 && !FRasterFlips.empty();
        FTookUp = FTookUp || tookUp;
        if (Attempt == 0 && !b.FD()) {
            FTakeUpStart[b.Name()] = FVariatorsBefore;
        }
    }
    FKonsolenFC = std::make_unique<TQvFrameConnector>();
    FKonsolenFC->CloneDetail(*b.FC());
    TKBParams& params = FModel->KBParamsDict().FindOrCreate(b.Name());
    TKonsolenBauart stored = TKonsolenBauartHelper::KonsolenBauartOfIndex(params.Variante);
    if (!H::AllowsBauart(FKModus, stored)) {
        params.Reset();
    }
    if (b.FD()) {
        CreateFixedFrameDestList();
    } else {
        CreateFrameDestList();
    }
    FNPos = static_cast<int>(FFDList->size());
    FNPosNichtBesser = 0;
    FNVarChecked = 0;
    if (FNPos == 0) {
        BuilderMessages().Add(TranslateFormat("Konsole für Adaption %s:", {b.Name()}));
        return false;
    }
    if (GlobalLoggerExists()) {
        GlobalLogger().Info("%s: Konsolenbau mit VolCheck=%s",
                            {b.Name(), BoolText(H::Contains(FKModus, kmCheckLimit))});
    }
    if (!Aligned) {
        ada->RestoreInitialVariatorSettings();
        if (!ExecAusrichtung() && GlobalLoggerExists()) {
            GlobalLogger().Info("%s: Ausrichtung gescheitert", {b.Name()});
        }
        FKonsolenFC->Reset();
        FKonsolenFC->Transform(b.FC()->TM());
    }
    const bool robot = FModel->BaseModel() && FModel->BaseModel()->System == sysRobot;
    H::SetMode(FKModus, kmCheckLimit, !robot);
    H::SetMode(FKModus, kmCheckZRasterDist, !robot);
    H::SetMode(FKModus, kmHasKTRX, ada->KProfile().HasKolbrinProfile());
    FModel->ValidateGroups();
    const std::string before = ada->VariatorSettings();
    FFitRefused = 0;
    bool found = BuildAndFindBestRes(Res);
    // The bound left unbuilt what costs more than candidates the closing check's tests then
    // refused. Where one of those could have been taken before the one found (a connected one
    // beats one not connected up to half again its value), the search is made again bounded by
    // the one found alone, as the exhaustive search would find the best that passes; without one
    // found, unbounded.
    const double least = FThresholds.LeastCut();
    if (FFitRefused > 0 && !KonsolenExhaustive &&
        (!found || !Res || least < 1.5 * Res->SortValue())) {
        FThresholds.Pin(found ? Res : nullptr);
        Clear();
        ada->SetVariatorSettings(before);
        found = BuildAndFindBestRes(Res);
        FThresholds.Unpin();
    }
    // The raster next to the connector may lie where no console fits (half over a frame rail,
    // too close above it): the variators may take the offset up towards the raster on the
    // connector's other side as well.
    // So may a raster point where every console the closing check would pass is refused.
    Retry = ((found && Res && Res->VAResult() == varOkButNotConnected) ||
             (!found && !FFitFault.empty())) &&
            tookUp && Attempt + 1 < static_cast<int>(FRasterFlips.size());
    if (Retry) {
        if (TQvFrameConnector* fc = b.FC()) {
            fc->SetDest(nullptr);
        }
        b.SetFD(nullptr);
    }
    return found;
}

bool TKResList::BuildAndFindBestRes(TKRes*& Res) {
    NarrowCollisionLists();
    if (UseMultithreading) {
        CommonBuildParallel();
    } else {
        CommonBuildSequential();
    }
    FTotalVarChecked += FNVarChecked;
    FTotalVarBuilt += FNVarBuilt;
    KonsoleCollisionList = FFullCollisionList;
    KonsoleAdaptationList = nullptr;
    Res = nullptr;
    return TryFindBestRes(false, Res);
}

void TKResList::BuildKonsole() {
    TQvCustomAdaptation* ada = Ada();
    TFreeStyleAdaptationBlock& b = *FFSAdaBlock;
    ada->SetVariatorSettings(FParamVariatorSettings);
    ada->SaveInitialVariatorSettings();
    // On a robot the joints are the variators that bring the foot onto the destination the
    // robot stands on: a foot square to the plate but above it is not there.
    const bool robot = FModel->BaseModel() && FModel->BaseModel()->System == sysRobot;
    const bool aligned = (!robot && IsFrameConnectorAxisParallel()) ||
                         (robot               ? AlignRobot()
                          : MachineBaseTree() ? AlignOnMachineBase()
                                              : ExecAusrichtung() || AlignByFittingPiece());
    if (ada->OnlyAda()) {
        ada->SetStatus(aligned ? astOk : astErrorInternal);
        return;
    }
    ada->RestoreInitialVariatorSettings();
    if (!b.FC()) {
        SetAdaStatus(astErrorExternal, "keine passende Konsole gefunden");
        return;
    }
    // A point farther from the frame than the kit's longest cuboid: every console the search
    // would try ends short of the frame, and saying so costs no search.
    auto* own = dynamic_cast<TQvAdaptation*>(ada);
    auto* model = dynamic_cast<TModelQv*>(FModel);
    if (!KonsolenSearchBeyondReach && model && model->BaseModel() &&
        model->BaseModel()->System == sysStdBase && own && own->AdaObj() &&
        TKonsolenPruefung::DistanceBeyondReach(
            *model, {{own->AdaObj()->XVal(), own->AdaObj()->YVal(), own->AdaObj()->ZVal()}}) > 0) {
        own->SetStandsOn("");
        SetAdaStatus(astErrorExternal, "nicht verbunden: keine Konsole erreicht den Rahmen");
        const TStringList& l = BuilderMessages().List();
        ada->SetError(l.Count() > 0 ? l[l.Count() - 1] : std::string(), false);
        return;
    }
    const std::string variators = ada->VariatorSettings();
    TKRes* res = nullptr;
    bool found = false;
    const auto search = [&] {
        bool retry = true;
        for (int attempt = 0; retry; ++attempt) {
            found = SearchOnce(attempt, aligned, res, retry);
            if (FNPos == 0) {
                return false;
            }
        }
        return true;
    };
    // No dock left to it: on a machine base's plate, what stands on the block laid for it, or
    // what that block stands in, says why. Left ready, it would stand in its neighbours' way as
    // if it had a console.
    const auto noDock = [&] {
        if (const std::string laid = CarrierFault(); !laid.empty()) {
            BuilderMessages().Add(laid);
            ada->SetStatus(astErrorExternal);
            ada->SetError(laid, true);
            return;
        }
        const std::string on = CarrierBlockedBy();
        SetAdaStatus(astErrorExternal,
                     on.empty()
                         ? std::string("nicht verbunden: keine Konsole erreicht den Rahmen")
                         : TranslateFormat("nicht verbunden: Konsole stößt an Adaption %s", {on}));
        const TStringList& l = BuilderMessages().List();
        ada->SetError(l.Count() > 0 ? l[l.Count() - 1] : std::string(), true);
    };
    if (!search()) {
        noDock();
        return;
    }
    // A robot posture whose foot no console joins gives way to the next one that passed.
    while (robot && !(found && res && res->VAResult() == varOk) && !FRobotPostures.empty()) {
        if (TQvFrameConnector* fc = b.FC()) {
            fc->SetDest(nullptr);
        }
        b.SetFD(nullptr);
        Clear();
        NextRobotPosture();
        if (!search()) {
            noDock();
            return;
        }
    }
    // A console that must reach the frame and meets another's on its way stands on that one,
    // which reaches it: the two meet as one console. Where it cannot, the search goes as
    // before and says whose console it met. A connector taken up onto the raster at an earlier
    // attempt counts, though the last raster point was out of the variators' reach.
    std::string standsOn;
    const TSystem sys = FModel->BaseModel() ? FModel->BaseModel()->System : sysUndefined;
    if ((sys == sysStdBase || sys == sysDEA) && H::Contains(FKModus, kmAnKonsoleMirrored) &&
        found && res && res->VAResult() == varOkButNotConnected && !FInsideFrame &&
        (VectorLength(FRasterRest) == 0 || FTookUp) &&
        !CollisionPartner(res->SortValue()).empty()) {
        const auto restart = [&](bool OnConsoles) {
            if (TQvFrameConnector* fc = b.FC()) {
                fc->SetDest(nullptr);
            }
            b.SetFD(nullptr);
            Clear();
            ada->SetVariatorSettings(variators);
            ada->SaveInitialVariatorSettings();
            H::SetMode(FKModus, kmAnKonsoleMirrored, !OnConsoles);
            H::SetMode(FKModus, kmAnKonsole, OnConsoles);
        };
        restart(true);
        if (!search()) {
            noDock();
            return;
        }
        standsOn = found && res && res->VAResult() == varOk ? ConsoleOwner(*b.FD()) : "";
        if (standsOn == b.Name()) {
            standsOn.clear();
        }
        if (!found || !res || res->VAResult() != varOk) {
            restart(false);
            if (!search()) {
                noDock();
                return;
            }
        }
    }
    if (own) {
        own->SetStandsOn(standsOn);
    }
    TKBParams& params = FModel->KBParamsDict().FindOrCreate(b.Name());
    if (found) {
        params.Variante = res->Variante();
        params.InitialVariatorSettings = ada->InitialVariatorSettings();
        params.OptimizedVariatorSettings = ada->VariatorSettings();
        QV_ASSERT_MSG(b.FD() && b.FD()->MasterQv(), "TKResList.BuildKonsole: FD.Master = nil");
        TQvElement* rep = b.FD()->MasterQv()->FirstTreeParent();
        if (rep && rep->Tagged(tgMarkOnOccupy)) {
            rep->SetTagRecursive(tgIsOccupied);
        }
        b.FC()->SetTag(tgUnsichtbar);
        b.FD()->SetTag(tgUnsichtbar);
        FResList = res->ExtractKL();
        for (TQvElement* e : *FResList) {
            if (e->Tagged(tgHasError)) {
                e->SetAndLogArtNrError();
            }
        }
        switch (res->VAResult()) {
        case varNone:
            SetAdaStatus(astErrorInternal, "nichts berechnet");
            break;
        case varOk:
            SetAdaStatus(astOk, "");
            break;
        case varOkButNotConnected: {
            // A console that reached the connector and was refused by the closing check, scoring
            // no worse than the best one that met a neighbour on its way, says why.
            double blocked = 0;
            const std::string other = CollisionPartner(res->SortValue(), &blocked);
            const bool fitFirst = !FFitFault.empty() && FFitScore <= blocked;
            if (FInsideFrame) {
                SetAdaStatus(astErrorExternal, "Punkt liegt im Rahmen");
            } else if (VectorLength(FRasterRest) > 0 && !FTookUp) {
                // the connector stands off the raster only where no raster point around it
                // could be reached; at those reached, what kept the console from them counts
                SetAdaStatus(astErrorExternal, RasterRestText());
            } else if (!other.empty() && !fitFirst) {
                // a neighbour too close to stand beside says why neither carries the other
                const auto* qa = dynamic_cast<const TQvAdaptation*>(ada);
                SetAdaStatus(astErrorExternal,
                             qa && qa->Unpaired() == other
                                 ? TranslateFormat("nicht verbunden: Konsole stößt an Adaption %s "
                                                   "(keine Trägerplatte für beide: %s)",
                                                   {other, qa->UnpairedWhy()})
                                 : TranslateFormat("nicht verbunden: Konsole stößt an Adaption %s",
                                                   {other}));
            } else if (!FFitFault.empty()) {
                // the consoles that reached it were refused: the best one's fault says why
                BuilderMessages().Add(FFitFault);
                ada->SetStatus(astErrorExternal);
            } else if (const std::string laid = CarrierFault(); !laid.empty()) {
                // the block a machine base's plate carries for it stands in another's part,
                // and its docks with it
                BuilderMessages().Add(laid);
                ada->SetStatus(astErrorExternal);
            } else if (const std::string on = CarrierBlockedBy(); !on.empty()) {
                SetAdaStatus(
                    astErrorExternal,
                    TranslateFormat("nicht verbunden: Konsole stößt an Adaption %s", {on}));
            } else if (!aligned && !IsFrameConnectorAxisParallel()) {
                // the consoles run along the frame's axes: one from a connector left askew
                // reaches no rail
                SetAdaStatus(astErrorExternal,
                             "nicht verbunden: Rahmenverknüpfer nicht achsparallel ausgerichtet");
            } else {
                SetAdaStatus(astErrorExternal,
                             "nicht verbunden: keine Konsole erreicht den Rahmen");
            }
            break;
        }
        case varStructError:
            SetAdaStatus(astErrorInternal, "Strukturfehler");
            break;
        case varConvergenceError:
            SetAdaStatus(astErrorInternal, "lässt sich nicht passend einstellen");
            break;
        }
        if (res->VAResult() == varOk) {
            ada->SetStatus(astOk);
        } else {
            const TStringList& l = BuilderMessages().List();
            ada->SetError(l.Count() > 0 ? l[l.Count() - 1] : std::string(), false);
        }
    } else if (!FFitFault.empty()) {
        // every console found runs into the workpiece or a part: the best one's says why
        BuilderMessages().Add(FFitFault);
        ada->SetStatus(astErrorExternal);
        ada->SetError(FFitFault, true);
    } else {
        // No console is a failure of the surroundings, not of the adaptation: an internal
        // error would keep every later build from searching again.
        SetAdaStatus(astErrorExternal, "keine passende Konsole gefunden");
        const TStringList& l = BuilderMessages().List();
        ada->SetError(l.Count() > 0 ? l[l.Count() - 1] : std::string(), true);
    }
}

void TKResList::NarrowCollisionLists() {
    FFullCollisionList = KonsoleCollisionList;
    const int n = std::min(MaxFrameDests, static_cast<int>(FFDList->size()));
    TVector3D lo = FKonsolenFC->MinVector(), hi = FKonsolenFC->MaxVector();
    for (int i = 0; i < n; ++i) {
        TQvDock& d = *(*FFDList)[static_cast<std::size_t>(i)];
        const TVector3D a = d.MinVector(), b = d.MaxVector();
        for (int k = 0; k < 3; ++k) {
            lo[k] = std::min(lo[k], a[k]);
            hi[k] = std::max(hi[k], b[k]);
        }
    }
    const double reach = ConsoleReach(Ada()->KProfile(), *FFDList, n);
    for (int k = 0; k < 3; ++k) {
        lo[k] -= reach;
        hi[k] += reach;
    }
    FNearCollisionList.clear();
    if (KonsoleCollisionList) {
        for (TQvElement* e : *KonsoleCollisionList) {
            if (BoxesMeet(*e, lo, hi)) {
                FNearCollisionList.push_back(e);
            }
        }
        KonsoleCollisionList = &FNearCollisionList;
    }
    FNearAdaptations.clear();
    // An adaptation left short keeps its parts, but in the way of this one it would make it
    // fail as well.
    auto near = [&](TQvElement* E) {
        const auto* a = dynamic_cast<const TQvCustomAdaptation*>(E);
        const bool short_ = a && a->Failed();
        if (E && !short_ && BoxesMeet(*E, lo, hi)) {
            FNearAdaptations.push_back(E);
        }
    };
    TQvContainer& adas = FModel->Adaptionen();
    for (int i = 0; i < adas.Count(); ++i) {
        TQvElement* c = adas.GetElement(i);
        if (c && dynamic_cast<TQvAdaptationGroup*>(c)) {
            for (int j = 0; j < c->ChildCount(); ++j) {
                near(c->Child(j));
            }
        } else {
            near(c);
        }
    }
    KonsoleAdaptationList = &FNearAdaptations;
}

void TKResList::SetAdaStatus(TAdaStatus Status, const std::string& Text) {
    if (Status != astOk) {
        BuilderMessages().Add(
            TranslateFormat("Adaption %s: %s", {AdaptationInFrame(*FModel, FFSAdaBlock->Name()),
                                                TranslateText(Text)}));
    }
    if (TQvCustomAdaptation* a = Ada()) {
        a->SetStatus(Status);
    }
}

// ---- The pass over the frame destinations -------------------------------------------------

void TKResList::CommonBuildSequential() {
    ListingAdd(SafeFormat("%s VolCheck=%s",
                          {"CommonBuildSequential", BoolText(H::Contains(FKModus, kmCheckLimit))}));
    ListingAdd("---");
    const int n = std::min(MaxFrameDests, static_cast<int>(FFDList->size()));
    PlanPass();
    TPassGuard guard;
    for (int i = 0; i < n; ++i) {
        if (BuildBreakRequested()) {
            break;
        }
        TQvDock* d = (*FFDList)[static_cast<std::size_t>(i)];
        StatusInfo(SafeFormat(
            "Bearbeite %s FD=%d von %d [%d] [Id=%d]",
            {FFSAdaBlock->Name(), i + 1, n, FNVarChecked.load(), KonsoleIdCounter.load()}));
        ListingAdd(SafeFormat("FDListIdx=%.3d Id=%d %s TM=(%s)",
                              {i, d->IdCreate(), d->PositionInfo(), MatrixToText(d->TM())}));
        BuildForFrameDest(i);
        if (FNPosNichtBesser >= MaxNPosNichtBesser) {
            break;
        }
    }
}

void TKResList::CommonBuildParallel() {
    ListingAdd(SafeFormat("%s VolCheck=%s",
                          {"CommonBuildParallel", BoolText(H::Contains(FKModus, kmCheckLimit))}));
    ListingAdd("---");
    const int n = std::min(MaxFrameDests, static_cast<int>(FFDList->size()));
    StatusInfo(
        SafeFormat("Bearbeite für %s n=%d Ziele im Parallelmodus", {FFSAdaBlock->Name(), n}));
    // Every thread only reads these; their lazy caches are filled here, before any starts.
    ValidateTree(*FKonsolenFC);
    for (int i = 0; i < n; ++i) {
        TQvDock* d = (*FFDList)[static_cast<std::size_t>(i)];
        ValidateTree(*d);
        if (d->MasterQv()) {
            d->MasterQv()->MakeValid();
            d->MasterQv()->TMI();
        }
    }
    ValidateTree(FModel->Adaptionen());
    PlanPass();
    if (KonsoleCollisionList) {
        for (TQvElement* e : *KonsoleCollisionList) {
            e->MakeValid();
            e->TMI();
        }
    }
    FBreakCount = 0;
    TPassGuard guard;
    // The thresholds start from the first dock's cheap kinds, so that the pool cuts at once.
    const bool seeded = n > 0;
    if (seeded) {
        for (TKonsolenBauart k : FBauarten) {
            if (k == kbaLeer || k == kbaIStumpf) {
                BuildBauart(k, (*FFDList)[0], 0, -1);
            }
        }
    }
    SysParallel::ParallelFor(n, [this, seeded](int I) {
        if (FBreakCount > 0) {
            return;
        }
        BuildForFrameDest(I, seeded && I == 0);
        if (FNPosNichtBesser >= MaxNPosNichtBesser) {
            ++FBreakCount;
        }
    });
}

std::vector<TKonsolenBauart> TKResList::Bauarten() const {
    TQvCustomAdaptation* ada = Ada();
    std::vector<TKonsolenBauart> kinds;
    auto has = [this](TKonsolenModus M) { return H::Contains(FKModus, M); };
    if (ada->KProfile().HasKolbrinProfile()) {
        if (has(kmI)) {
            kinds.push_back(kbaIStumpf);
        }
        if (has(kmL)) {
            kinds.push_back(kbaLStumpf);
        }
        if (has(kmLL)) {
            kinds.push_back(kbaLLStumpf);
        }
    } else if (FModel->BaseModel() && FModel->BaseModel()->System == sysRobot) {
        kinds.push_back(kbaLeer);
    } else {
        if (has(kmNull)) {
            kinds.push_back(kbaLeer);
        }
        if (has(kmI)) {
            kinds.push_back(kbaIStumpf);
        }
        if (has(kmL)) {
            kinds.push_back(kbaLStumpf);
            kinds.push_back(kbaLAuflager);
        }
        if (has(kmLL)) {
            kinds.push_back(kbaLLStumpf);
        }
    }
    return kinds;
}

void TKResList::PlanPass() {
    FBauarten = Bauarten();
    FBauartFirst.clear();
    FPerDock = 0;
    TQvDock* first = FFDList->empty() ? nullptr : FFDList->front();
    for (TKonsolenBauart k : FBauarten) {
        FBauartFirst.push_back(FPerDock);
        FPerDock +=
            TKonsole::Create(k, first, nullptr, FKonsolenFC.get(), Ada()->KProfile(), FKModus)
                ->VariantCount();
    }
    FKResIdBase = KResIdCounter.load();
    FKonsoleIdBase = KonsoleIdCounter.load();
    PlanBounds(std::min(MaxFrameDests, static_cast<int>(FFDList->size())));
}

void TKResList::PlanBounds(int N) {
    FThresholds.Reset();
    FLegLB.clear();
    TQvCustomAdaptation* ada = Ada();
    auto* mq = dynamic_cast<TModelQv*>(FModel);
    const std::string name =
        FKonsolenFC && FKonsolenFC->Parent() ? FKonsolenFC->Parent()->Name() : std::string();
    for (int s = TKonsolenProfile::kpRahmen; mq && s <= TKonsolenProfile::kpAbAdaption; ++s) {
        TQvProperties* p = nullptr;
        if (mq->TryFindProperties(SafeFormat("%s-Q%d", {name, s}), p)) {
            return;
        }
    }
    const bool forced = H::HasForcedGrid(FKModus);
    for (int i = 0; i < N; ++i) {
        const TQvProfile prim = (*FFDList)[static_cast<std::size_t>(i)]->Profil();
        double lb = std::numeric_limits<double>::infinity();
        auto take = [&](TQvProfile P) {
            if (P == apNone) {
                return;
            }
            const double s = std::min(TKonsole::LegStep(P, prim, forced, true),
                                      TKonsole::LegStep(P, prim, forced, false));
            lb = std::min(lb, LegCost(P, s));
        };
        take(prim);
        for (int s = TKonsolenProfile::kpRahmen; s <= TKonsolenProfile::kpAbAdaption; ++s) {
            take(ada->KProfile().GetByStufe(static_cast<TKonsolenProfile::TStufe>(s)));
        }
        FLegLB.push_back(std::isfinite(lb) ? lb : 0);
    }
}

// A leg of a profile costs at least what a cuboid of its least length costs: the weight grows
// with the length, and only a leg with weight pays for its connection.
double TKResList::LegCost(TQvProfile P, double Length) {
    const auto key = std::make_pair(static_cast<int>(P), Length);
    if (auto it = FLegCost.find(key); it != FLegCost.end()) {
        return it->second;
    }
    double c = 0;
    try {
        std::unique_ptr<TQvQuader> q =
            TQvQuader::CreateQuaderFromProfile("", P, Length, alX, qcmVarLength);
        TKonsole::AddScore(c, 0, *q);
    } catch (const std::exception&) {
        c = 0;
    }
    c = std::isfinite(c) && c > 0 ? c : 0;
    FLegCost[key] = c;
    return c;
}

// Asked from every thread of the parallel pass.
double TKResList::AdapterCost(TQvProfile From, TQvProfile To, double Height) {
    const auto key = std::make_tuple(static_cast<int>(From), static_cast<int>(To), Height);
    {
        std::lock_guard<std::mutex> lock(FAdapterCostLock);
        if (auto it = FAdapterCost.find(key); it != FAdapterCost.end()) {
            return it->second;
        }
    }
    double c = 0;
    try {
        TQvQAdapter ad("", From, To, Height, alZ);
        TKonsole::AddScore(c, 0, ad);
    } catch (const std::exception&) {
        c = 0;
    }
    c = std::isfinite(c) && c > 0 ? c : 0;
    std::lock_guard<std::mutex> lock(FAdapterCostLock);
    FAdapterCost[key] = c;
    return c;
}

void TKResList::SkipBauart(int Count) {
    KResIdCounter += Count;
    KonsoleIdCounter += Count;
    FNVarChecked += Count;
}

int TKResList::FirstOrdinal(TKonsolenBauart Bauart, int SourceIndex) const {
    for (std::size_t j = 0; j < FBauarten.size(); ++j) {
        if (FBauarten[j] == Bauart) {
            return SourceIndex * FPerDock + FBauartFirst[j];
        }
    }
    return -1;
}

void TKResList::BuildForFrameDest(int Index, bool Seeded) {
    TQvDock* d = (*FFDList)[static_cast<std::size_t>(Index)];
    for (TKonsolenBauart k : FBauarten) {
        if (!(Seeded && (k == kbaLeer || k == kbaIStumpf))) {
            BuildBauart(k, d, Index, -1);
        }
    }
    // FNPosNichtBesser stays 0: a dock would count as "not better" only when it added nothing
    // while results existed before the pass, and every search starts with an empty list.
}

void TKResList::BuildBauart(TKonsolenBauart Bauart, TQvDock* Source, int SourceIndex,
                            int Variante) {
    if (Bauart < kbaLeer || Bauart > kbaLLStumpf) {
        throw eSevere(TranslateFormat("ungültige Konsolenbauart %s",
                                      {TKonsolenBauartHelper::ToString(Bauart)}));
    }
    QV_ASSERT_MSG(KonsoleModel && KonsoleCollisionList, "TKResList.BuildBauart: no model");
    std::unique_ptr<TKonsole> k =
        TKonsole::Create(Bauart, Source, nullptr, FKonsolenFC.get(), Ada()->KProfile(), FKModus);
    if (k->NoMore()) {
        return;
    }
    const int first = FirstOrdinal(Bauart, SourceIndex);
    if (first >= 0) {
        k->SetFirstId(FKonsoleIdBase + first + 1);
    }
    if (first >= 0 && SourceIndex < static_cast<int>(FLegLB.size())) {
        const double legLB = FLegLB[static_cast<std::size_t>(SourceIndex)];
        k->PlanAdapterLB([this](TQvProfile From, TQvProfile To, double Height) {
            return AdapterCost(From, To, Height);
        });
        const double floor = (TKonsole::LegsOf(Bauart) * legLB + k->AdapterLB(0)) * (1 - 1e-9);
        if (FThresholds.Cuts(floor)) {
            SkipBauart(Variante < 0 ? k->VariantCount() : 1);
            return;
        }
        k->SetCut(&FThresholds, legLB, floor);
    }
    auto next = [&] {
        const int o = first < 0
                          ? -1
                          : first + k->DirVariante() * (k->MaxLenVariante() + 1) + k->LenVariante();
        AddNextVariante(*k, Source, SourceIndex, o);
    };
    if (Variante < 0) {
        while (!k->NoMore()) {
            next();
        }
    } else {
        k->SetVariante(Variante);
        if (!k->NoMore()) {
            next();
        }
    }
}

void TKResList::AddNextVariante(TKonsole& K, TQvDock* Source, int SourceIndex, int Ordinal) {
    const int drawn = ++KResIdCounter;
    const int id = Ordinal >= 0 ? FKResIdBase + Ordinal + 1 : drawn;
    const int v = K.Variante();
    // Most variants fail: the name is only made for a result or a listed line.
    auto kname = [&] {
        char hex[24];
        std::snprintf(hex, sizeof hex, "%2x", static_cast<unsigned>(v));
        return SafeFormat("%d %s $%s (%s)", {id, K.ClassName(), std::string(hex),
                                             TKonsolenBauartHelper::InfoText(v)});
    };
    K.GetNext();
    ++FNVarChecked;
    if (!K.CutOff()) {
        ++FNVarBuilt;
    }
    if (K.Error()) {
        if (K.BlockedConnected()) {
            std::lock_guard<std::mutex> lock(FMultiThreadingLock);
            FBlocked.emplace_back(K.BlockedScore(), K.CollisionWith());
        }
        if (FListing) {
            ListingAdd(SafeFormat("%s%s Variante=%s Error=%s",
                                  {"  ", kname(), K.DirVarText(), K.ErrorText()}));
        }
        return;
    }
    if (K.KLTemp().empty()) {
        return;
    }
    const bool connected = K.IsConnected();
    auto res = std::make_unique<TKRes>();
    res->Initialize(id, Source, K.KLTemp(), kname(), v);
    res->SetSourceIndex(SourceIndex);
    res->SetVAResult(connected || IsKitProfile(FKonsolenFC->Profil()) ? varOk
                                                                      : varOkButNotConnected);
    QV_ASSERT_MSG(
        !KonsolenBoundCheck || !(K.MaxLB() > res->SortValue()),
        SafeFormat("TKResList.AddNextVariante: LB <= score fails for %s (%s > %s)",
                   {res->KName(), FloatToStrDec3(K.MaxLB()), FloatToStrDec3(res->SortValue())}));
    FThresholds.Note(res->SortValue(), res->VAResult() == varOk);
    if (FListing) {
        ListingAdd(SafeFormat("%s%s Variante=%s IsConnected=%s",
                              {"  ", res->KName(), K.DirVarText(), BoolText(connected)}));
        double sum = 0;
        for (TQvElement* e : *res->KL()) {
            const double g = TKonsole::WeightOf(*e);
            sum += g;
            ListingAdd(
                SafeFormat("%s_%10s %10s %10s %s", {"    ", FloatToStrDec3(e->Volumen() / 1000),
                                                    FloatToStrDec3(e->Dichte() * 1000),
                                                    FloatToStrDec3(g), e->TreeAndStatusInfo()}));
            if (g != 0) {
                const double c = TQvProfileHelper::ConnectionCost(e->Profil());
                sum += c;
                ListingAdd(SafeFormat("%s_%10s %10s %10s Verbindung",
                                      {"    ", "", "", FloatToStrDec3(c)}));
            }
        }
        ListingAdd(SafeFormat("%s_%10s %10s %10s", {"    ", "Gewicht", "", FloatToStrDec3(sum)}));
    }
    Add(std::move(res));
}

// ---- The choice ----------------------------------------------------------------------------

bool TKResList::ApplyRes(TKRes& Res) {
    FApplied.push_back(Res.Id());
    TQvElement::TObjectListX& l = *Res.KL();
    for (int i = static_cast<int>(l.size()) - 1; i >= 0; --i) {
        if (l[static_cast<std::size_t>(i)]->Tagged(tgFreigeben)) {
            delete l[static_cast<std::size_t>(i)];
            l.erase(l.begin() + i);
        }
    }
    TQvCustomAdaptation* ada = Ada();
    const bool noY = FModel->NoYMerging() || (ada && ada->NoYMerging());
    const bool block = FModel->BaseModel() && FModel->BaseModel()->ConnType == vbBlock;
    if (OptQuaderUebergaenge && !noY && !block) {
        OptimizeQuaderUebergaenge(l);
    }
    auto* fd = l.empty() ? nullptr : dynamic_cast<TQvFrameDestinator*>(l.back());
    if (!fd) {
        throw EInvalidCast("TKResList.ApplyRes: last element is no TQvFrameDestinator");
    }
    if (TQvFrameConnector* fc = FFSAdaBlock->FC()) {
        fc->SetDest(fd);
    }
    FFSAdaBlock->SetFD(fd);
    return Res.VAResult() == varOk || Res.VAResult() == varOkButNotConnected;
}

void TKResList::OptimizeQuaderUebergaenge(TQvElement::TObjectListX& L) {
    for (int i = 0; i + 1 < static_cast<int>(L.size()); ++i) {
        auto* p = dynamic_cast<TQvQuaderQv*>(L[static_cast<std::size_t>(i)]);
        auto* q = dynamic_cast<TQvQuaderQv*>(L[static_cast<std::size_t>(i + 1)]);
        if (!p || !q || p->Profil() != q->Profil()) {
            continue;
        }
        const TQvAlign pa = A::Positive(p->Align()), qa = A::Positive(q->Align());
        if (pa == alY || qa != alY) {
            continue;
        }
        const TQvAlign sq = q->ConnectionSide(*p), sp = p->ConnectionSide(*q);
        if (A::Positive(sq) != alY || A::Positive(sp) != alY) {
            continue;
        }
        std::unique_ptr<TQvQuader> q2 = q->LMutant(q->Hei() + q->Profilweite());
        q2->Connect(*p, sq, cnInnen);
        // A cuboid's length is its height.
        const double pl = p->Hei() - p->Profilweite();
        QV_ASSERT_MSG(L[static_cast<std::size_t>(i)] == p &&
                          L[static_cast<std::size_t>(i + 1)] == q,
                      "TKResList.OptimizeQuaderUebergaenge: pair moved");
        if (pl > 0) {
            std::unique_ptr<TQvQuader> p2 = p->LMutant(pl);
            const double plus = std::fabs(p->NPlus(pa) - q->NPlus(pa));
            const double minus = std::fabs(p->NMinus(pa) - q->NMinus(pa));
            p2->Connect(*q2, plus < minus ? A::Negated(pa) : pa, cnStumpf);
            delete p;
            L[static_cast<std::size_t>(i)] = p2.release();
            delete q;
            L[static_cast<std::size_t>(i + 1)] = q2.release();
        } else {
            delete p;
            L.erase(L.begin() + i);
            delete q;
            L[static_cast<std::size_t>(i)] = q2.release();
            --i;
        }
    }
}

bool TKResList::TryFindBestRes(bool FirstSolution, TKRes*& Res) {
    QV_ASSERT_MSG(!FirstSolution, "TKResList.TryFindBestRes: _FirstSolution");
    Res = nullptr;
    Sort();
    const std::string cls = ClassName(), fn = "TryFindBestRes";
    TQvCustomAdaptation* ada = Ada();
    if (ada) {
        ada->FixRotationVariators(true);
    }
    const bool logger = GlobalLoggerExists();
    if (logger) {
        GlobalLogger().PushActive(true);
        GlobalLogger().Info("%s.%s.begin %s", {cls, fn, std::string()});
    }
    if (FListing) {
        ListingAdd(SafeFormat("%s.Count=%d", {cls, Count()}));
        for (const auto& r : FItems) {
            ListingAdd(SafeFormat("%s%s", {"   ", r->LogInfo()}));
        }
        SaveListing();
        ListingAdd(SafeFormat("%s.%s Count=%d", {cls, fn, Count()}));
    }
    auto vaName = [](const TKRes* R) {
        return R ? TEnum<TVariatorAdjustmentResult>::Name(R->VAResult()) : std::string();
    };
    TKRes* choice = nullptr;
    TKRes* lastApplied = nullptr;
    std::string verdict;
    auto finish = [&] {
        if (ada) {
            ada->FixRotationVariators(false);
        }
    };
    try {
        TKRes* b = nullptr;
        TKRes* nc = nullptr;
        int c = 0;
        for (const auto& item : FItems) {
            TKRes* r = item.get();
            const double v = r->SortValue();
            TKRes* setter = b ? b : nc;
            const double t = b    ? b->SortValue()
                             : nc ? 1.5 * nc->SortValue()
                                  : std::numeric_limits<double>::infinity();
            if (setter && !(v < t)) {
                ListingAdd(SafeFormat("%s.%s.item-%d (%s): skipped by item-%d (%s)",
                                      {cls, fn, r->Id(), vaName(r), setter->Id(), vaName(setter)}));
                continue;
            }
            ListingAdd(
                SafeFormat("%s.%s.item-%d (%s): %s", {cls, fn, r->Id(), vaName(r), r->LogInfo()}));
            SaveListing();
            bool ok = ApplyRes(*r);
            lastApplied = r;
            // A candidate the closing check would refuse is not taken; what stopped the best
            // one is said when none passes.
            if (ok) {
                if (const std::string fault = CandidateFault(r->KL()); !fault.empty()) {
                    ListingAdd(SafeFormat("%s.%s.item-%d: %s", {cls, fn, r->Id(), fault}));
                    if (FFitFault.empty()) {
                        FFitFault = fault;
                        FFitScore = v;
                    }
                    ++FFitRefused;
                    ok = false;
                }
            }
            if (ok) {
                std::string better;
                if (r->VAResult() == varOk) {
                    ++c;
                    if (!b && !nc) {
                        b = r;
                        better = "first and connected";
                    } else if (!b) {
                        if (v < nc->SortValue()) {
                            b = r;
                            better = "better and connected";
                        } else if (v < t) {
                            b = r;
                            better = "fairly connected";
                        } else {
                            better = "no";
                        }
                    } else if (v < b->SortValue()) {
                        b = r;
                        better = "better connected";
                    } else {
                        better = "not better connected";
                    }
                } else if (r->VAResult() == varOkButNotConnected) {
                    if (!nc) {
                        nc = r;
                        better = "first not-connected";
                    } else if (v < nc->SortValue()) {
                        nc = r;
                        better = "better not-connected";
                    }
                }
                ListingAdd(SafeFormat("%s.%s.item-%d (%s): ok=True better=%s",
                                      {cls, fn, r->Id(), vaName(r), better}));
            } else if (c > 20) {
                break;
            }
        }
        if (b && !nc) {
            choice = b;
            verdict = "best connected";
        } else if (nc && !b) {
            choice = nc;
            verdict = "best not-connected";
        } else if (b && nc) {
            if (b->SortValue() < nc->SortValue()) {
                choice = b;
                verdict = "true best connected";
            } else if (b->SortValue() < 1.5 * nc->SortValue()) {
                choice = b;
                verdict = "fairly connected";
            } else {
                choice = nc;
                verdict = "best non-connected";
            }
        }
    } catch (...) {
        finish();
        if (logger) {
            GlobalLogger().PopActive();
        }
        throw;
    }
    finish();
    bool res = false;
    if (choice) {
        if (choice != lastApplied) {
            ApplyRes(*choice);
        }
        Res = choice;
        res = true;
        ListingAdd(SafeFormat("%s.%s.Result: KRes=%d (%s) \"%s\"",
                              {cls, fn, choice->Id(), vaName(choice), verdict}));
    } else {
        if (!FItems.empty()) {
            Res = FItems.front().get();
            if (Res != lastApplied) {
                ApplyRes(*FItems.front());
            }
        }
        if (logger) {
            GlobalLogger().Error("%s.%s.Failes: %s", {cls, fn, std::string()});
        }
        if (FFSAdaBlock && FFSAdaBlock->FD()) {
            FFSAdaBlock->FD()->SetTag(tgHasError);
        }
        if (FFSAdaBlock && FFSAdaBlock->AdaObj()) {
            FFSAdaBlock->AdaObj()->SetStatus(astErrorExternal);
        }
    }
    SaveListing();
    if (logger) {
        GlobalLogger().Info("%s.%s.end %s", {cls, fn, std::string()});
        GlobalLogger().PopActive();
        GlobalLogger().Flush();
    }
    return res;
}
