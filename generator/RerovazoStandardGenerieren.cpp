// The standard console generator: the run, its item operations and the main dispatch.
#include "RerovazoStandardGenerieren.h"

#include <algorithm>
#include <cmath>

#include "DbUtils.h"
#include "GestalterUtils.h"
#include "QvGlobalUtils.h"
#include "RtlStrings.h"
#include "SysWin.h"
#include "SysWin.Scan.h"
#include "SysWin.Tools.h"

namespace {

std::string BoolText(bool B) {
    return B ? "True" : "False";
}

// The first blank-separated token of a dimension string.
std::string FirstToken(const std::string& S) {
    // Without a blank, find returns npos and substr yields the whole text: "N67660 R30" gives
    // "N67660", and "N67660" gives itself.
    const std::string t = Trim(S);
    return t.substr(0, t.find(' '));
}

} // namespace

QV_RTTI_CLASS(RerovazoStandardGenerieren, TRerovazoStandardGenerieren) {}

// ---- deferred properties ----

using TGen = TRerovazoStandardGenerieren;

// A deferred property moves from apNone to apRequested and then to apApplied, directly or by way
// of apSemiApplied. The transitions are checked only when IsDevelopTN() holds; otherwise the new
// state is simply written.
void TApplyPropertyHelper::Request(TRerovazoStandardGenerieren::TApplyProperty& P) {
    if (IsDevelopTN()) {
        QV_ASSERT(P == TGen::apNone);
    }
    P = TGen::apRequested;
}

void TApplyPropertyHelper::SemiApply(TRerovazoStandardGenerieren::TApplyProperty& P) {
    if (IsDevelopTN()) {
        QV_ASSERT(P == TGen::apRequested);
    }
    P = TGen::apSemiApplied;
}

void TApplyPropertyHelper::Apply(TRerovazoStandardGenerieren::TApplyProperty& P) {
    if (IsDevelopTN()) {
        QV_ASSERT(P == TGen::apRequested || P == TGen::apSemiApplied);
    }
    P = TGen::apApplied;
}

// ---- class procedures ----

TRerovazoStandardGenerieren::TRerovazoStandardGenerieren() = default;
TRerovazoStandardGenerieren::~TRerovazoStandardGenerieren() = default;

// The run fills StndSL, and the three updates then carry the adaptation's own values into IndiSL.
// They also follow a run that returned false, but not one that threw.
bool TRerovazoStandardGenerieren::Execute(TAdaptation& Ada) {
    bool res = false;
    {
        // The inner block destroys the generator, and with it the run's working state, before the
        // updates start.
        TRerovazoStandardGenerieren g;
        g.Initialize(Ada);
        res = g.Execute();
    }
    UpdateRefDir(Ada, Ada.IndiSL);
    UpdateDKBlech(Ada, Ada.IndiSL);
    UpdateBlech(Ada, Ada.IndiSL);
    return res;
}

// Runs the generator for its result and its checks, then puts the previous StndSL back on both the
// normal and the throwing path. Unlike Execute it leaves IndiSL without the three updates.
bool TRerovazoStandardGenerieren::ExecuteReadOnly(TAdaptation& Ada) {
    TStringList copy;
    copy.Assign(Ada.StndSL);
    bool res = false;
    try {
        TRerovazoStandardGenerieren g;
        g.Initialize(Ada);
        res = g.Execute();
    } catch (...) {
        Ada.StndSL.Assign(copy);
        throw;
    }
    Ada.StndSL.Assign(copy);
    return res;
}

bool TRerovazoStandardGenerieren::IsMBS(const std::string& Text) {
    // A hit anywhere in the text counts, and the comparison is case-sensitive.
    for (const char* w :
         {"ANLAGESCHR.", "MEIST", "ANLAGESCHRAUBE QEM", "ANLAGESCHRAUBE", "CLIPHALTER TIRVANE"}) {
        if (Text.find(w) != std::string::npos) {
            return true;
        }
    }
    return false;
}

// ---- item operations ----

void TRerovazoStandardGenerieren::AddItem(TIndiData*& Parent, std::unique_ptr<TIndiData>& Item,
                                          TImageMode Mode, int Index, bool Keep) {
    // An empty pointer is a valid call that changes nothing: Parent stays, and a pending FRevRZ
    // waits for the next real item. Dispatch relies on this when StandardContact has already added
    // the contact itself.
    if (!Item) {
        return;
    }
    Item->SetParent(Parent);
    Item->SetParentIndex(-1);
    Item->SetImageIndex(TIndiData::GetImageIndex(Mode, Index));
    // FRevRZ is a one-shot turn for the next item added, whichever method adds it. It is cleared
    // at once so that the items after it don't turn again.
    if (FRevRZ != 0) {
        Item->AddPara("RZ" + FloatToStrDec3(FRevRZ));
        FRevRZ = 0;
    }
    QV_ASSERT(FResList.IndexOf(Item.get()) < 0);
    // By default the new item becomes the parent of the next one, which makes a chain. Keep leaves
    // Parent alone, so the next item becomes a sibling.
    if (!Keep) {
        Parent = Item.get();
    }
    // Ownership passes to the list here and Item is empty afterwards. Callers that still need the
    // object must use it before the call or go through Parent.
    FResList.Add(Item.release());
}

void TRerovazoStandardGenerieren::AddNew(TIndiData*& Parent, const std::string& ArtNr,
                                         const std::string& Profil, const std::string& Bez,
                                         const std::string& Dim, const std::string& Para,
                                         const std::string& Vari, TImageMode Mode, int Index,
                                         bool Keep) {
    auto item = std::make_unique<TIndiData>(ArtNr, Profil, Bez, Dim, Para, Vari);
    // The item has to be built before the two texts are cleared, because Dim and Para may refer to
    // xFDim and FPara themselves. The clearing keeps these texts from leaking into the next item.
    AddItem(Parent, item, Mode, Index, Keep);
    xFDim.clear();
    FPara.clear();
}

void TRerovazoStandardGenerieren::AddFromDB(TIndiData*& Parent, const std::string& ArtNr,
                                            const std::string& Para, const std::string& Vari,
                                            TImageMode Mode, int Index) {
    // When the database yields no item, nothing is added and Parent stays, yet the pending texts
    // are still cleared.
    auto item = TIndiData::CreateFromDBData(ArtNr, Para, Vari, "");
    AddItem(Parent, item, Mode, Index, false);
    xFDim.clear();
    FPara.clear();
}

void TRerovazoStandardGenerieren::AddKTRX(TIndiData*& Parent, const std::string& Class, int Index,
                                          TProfil Profil, const std::string& Params, bool Keep) {
    // Unlike AddNew and AddFromDB, this leaves xFDim and FPara standing, so texts prepared for the
    // next real part survive a KTRX item in between.
    auto item = TIndiData::CreateKTRX(Class, Profil, "", Params);
    AddItem(Parent, item, TIndiData::imKolbrinDirect, Index, Keep);
}

void TRerovazoStandardGenerieren::AddKTRX(TIndiData*& Parent, const std::string& Class, int Index,
                                          const std::string& Fmt, TVarRecs Args) {
    AddKTRX(Parent, Class, Index, pfUndefined, SafeFormat(Fmt, Args), false);
}

void TRerovazoStandardGenerieren::AddStackCalc(TIndiData*& Parent, const std::string& Text) {
    // Blank text adds no item, so callers may pass an empty calculation without testing it.
    if (!Trim(Text).empty()) {
        AddKTRX(Parent, "StackCalc", 55, pfUndefined, Text, false);
    }
}

void TRerovazoStandardGenerieren::AddStackCalc(TIndiData*& Parent, const std::string& Fmt,
                                               TVarRecs Args) {
    AddStackCalc(Parent, SafeFormat(Fmt, Args));
}

bool TRerovazoStandardGenerieren::AppendPara(TIndiData* Item, const std::string& Text) {
    // The result tells whether text was really appended; a null item or blank text gives false and
    // changes nothing.
    if (!Item || Trim(Text).empty()) {
        return false;
    }
    Item->SetPara(Trim(Item->Para() + " " + Text));
    return true;
}

// Adds the adaptation's RotSpanner to Angle and returns the sum even when Item is null, so that
// the caller can turn back by the same amount. With Angle 0 and RotSpanner 90 the item gets a turn
// of 90 and the result is 90.
int TRerovazoStandardGenerieren::AddRotSpanner(TIndiData* Item, int Angle) {
    Angle += FCurrAda->RotSpanner;
    if (Item && Angle != 0) {
        Item->SetPara(Trim(Item->Para() + " RZ" + FloatToStrDec3(Angle)));
    }
    return Angle;
}

// Both markers must exist in the database. The second hangs below the first, and Parent ends on
// the second.
void TRerovazoStandardGenerieren::AddStructureMarkers(TIndiData*& Parent) {
    for (const char* nr : {"999999", "999001"}) {
        auto item = TIndiData::CreateFromDBData(nr, "", "", "");
        QV_ASSERT_MSG(item, nr);
        AddItem(Parent, item, TIndiData::imRV, -1, false);
    }
}

void TRerovazoStandardGenerieren::AddRotation(TIndiData*& Parent, double Angle, bool WithTXY,
                                              bool Var) {
    std::string dim = "RZ" + FloatToStrDec3(Angle);
    if (WithTXY) {
        const TProfil p = FCurrAda->BaseProfile();
        // Half the width of the base profile: 4 rasters of 25 give 100, so TXY becomes 50.
        dim += " TXY" + FloatToStrDec3(TProfilHelper::NRaster(p) * TProfilHelper::GetRaster(p) / 2);
    }
    AddNew(Parent, "", "", "970", dim, "Var=" + BoolText(Var), "", TIndiData::imRV, -1, false);
}

// Settles the request on the first call after StartRun made it; later calls return false. A null
// item also uses the request up, without its parameters being written anywhere.
bool TRerovazoStandardGenerieren::ApplyDrehSchwenkParams(TIndiData* Item) {
    if (FApplyDrehSchwenkParams != apRequested) {
        return false;
    }
    if (Item) {
        Item->AddNonDBPara(FCurrAda->DrehSchwenkParams);
    }
    TApplyPropertyHelper::Apply(FApplyDrehSchwenkParams);
    return true;
}

// Adds the turn that cancels RotAnlage, at most once per request. The result says whether the
// request was settled by this call, not whether a rotation was added.
bool TRerovazoStandardGenerieren::ApplyRevertRotAnlage(TIndiData*& Parent, bool Deny, bool Var) {
    if (FApplyRevertRotAnlage != apRequested) {
        return false;
    }
    if (Deny) {
        // Denying moves the request on without adding an item. The later call in Dispatch then
        // finds nothing pending, and the contact's rotation stays in effect for what follows.
        TApplyPropertyHelper::SemiApply(FApplyRevertRotAnlage);
    } else {
        AddRotation(Parent, -FCurrAda->RotAnlage, false, Var);
        TApplyPropertyHelper::Apply(FApplyRevertRotAnlage);
    }
    return true;
}

// Counterpart for the turn of the XY slide. Dispatch requests it right after adding that rotation
// and calls this once the frame link is in place.
bool TRerovazoStandardGenerieren::ApplyRevertRotVerstellXY(TIndiData*& Parent, bool Var) {
    if (FApplyRevertRotVerstellXY != apRequested) {
        return false;
    }
    AddRotation(Parent, -FCurrAda->RotVerstellXY, false, Var);
    TApplyPropertyHelper::Apply(FApplyRevertRotVerstellXY);
    return true;
}

bool TRerovazoStandardGenerieren::ApplyAufnahmeNhf(TIndiData*& Parent, bool WithRotation) {
    if (FApplyAufnahmeNhf != apRequested) {
        return false;
    }
    QV_ASSERT(FCurrAda->Spanner == AdaptationObjects::clNiedf);
    auto item = TIndiData::CreateFromDBData("55162", "Aufnahme f.Niederhaltesäule", "", "");
    // Must come before AddItem, which takes the object over and leaves item empty. The angle is
    // kept to cancel the turn below, so that following items aren't rotated with the clamp.
    const int a = AddRotSpanner(item.get(), 0);
    AddItem(Parent, item, TIndiData::imSpanner, 201, false);
    if (WithRotation && a != 0) {
        AddRotation(Parent, -a, false, false);
    }
    TApplyPropertyHelper::Apply(FApplyAufnahmeNhf);
    return true;
}

// Takes an item out of the middle of the tree and returns its parent. The caller's pointer is set
// to null, but other raw pointers to the item are left dangling and must be redirected by the
// caller, as ResolveKBShim does.
TIndiData* TRerovazoStandardGenerieren::RemoveItem(TIndiData*& Item) {
    QV_ASSERT(Item && FResList.IndexOf(Item) >= 0);
    TIndiData* parent = Item->Parent();
    // Children move up to the removed item's parent before the delete, since they would otherwise
    // point to freed memory.
    for (int i = 0; i < FResList.Count(); ++i) {
        if (FResList.Items(i)->Parent() == Item) {
            FResList.Items(i)->SetParent(parent);
        }
    }
    delete FResList.Extract(Item);
    Item = nullptr;
    return parent;
}

// Puts an offset of half of Size in X and Y in front of the text: 50 gives "X25 Y25 ...", and -25
// gives "X-12.5 Y-12.5 ...". It may happen once per run, which the flag records.
void TRerovazoStandardGenerieren::SetStackOnEdge(std::string& Text, double Size) {
    QV_ASSERT(!FStackOnEdge);
    const std::string h = FloatToStrDec3(Size / 2);
    Text = Trim("X" + h + " Y" + h + " " + Text);
    FStackOnEdge = true;
}

// Claims the offset without writing it, for places where the shift is already part of the geometry
// or isn't wanted.
void TRerovazoStandardGenerieren::MarkStackOnEdge() {
    QV_ASSERT(!FStackOnEdge);
    FStackOnEdge = true;
}

// Zero values are left out: KPX 2 with KPY 0 gives "KPX=2", and two zeros give an empty string.
std::string TRerovazoStandardGenerieren::GetKPXYParams() const {
    std::string s;
    if (FCurrAda->KPX != 0) {
        s += " KPX=" + std::to_string(FCurrAda->KPX);
    }
    if (FCurrAda->KPY != 0) {
        s += " KPY=" + std::to_string(FCurrAda->KPY);
    }
    return Trim(s);
}

std::string TRerovazoStandardGenerieren::GetKPParams() const {
    const TAdaptation& a = *FCurrAda;
    std::string s = GetKPXYParams();
    if (a.KPZ != 0) {
        s += " KPZ=" + std::to_string(a.KPZ);
    }
    const std::string& opts = a.Options();
    // Copies a key only when its value can be scanned from the options, so missing keys are absent
    // from the result rather than written as 0.
    auto values = [&](std::initializer_list<const char*> Names) {
        for (const char* n : Names) {
            double v = 0;
            if (TryScanFloat(std::string(n) + "=", opts, v)) {
                s += " " + std::string(n) + "=" + FloatToStrDec3(v);
            }
        }
    };
    values({"HMin", "HMax", "KBX", "KBY", "HXP", "HXM", "HYP", "HYM"});
    for (const char* axis : {"X", "Y", "Z"}) {
        const bool m = ScanBool(std::string(axis) + "M", opts, false);
        const bool p = ScanBool(std::string(axis) + "P", opts, false);
        // A direction is written only when exactly one of the two flags is set. XM alone gives
        // "FDX=-1" and XP alone "FDX=+1"; with both or neither the axis stays free of an entry.
        if (m != p) {
            s += " FD" + std::string(axis) + (m ? "=-1" : "=+1");
        }
    }
    values({"FTX", "FTY", "FTZ", "FRZ"});
    return Trim(s);
}

// Accepts 6 to 8, the range GetDShimKind returns; other values trip the check.
std::string TRerovazoStandardGenerieren::HorizontalName(int Kind) {
    switch (Kind) {
    case 6:
        return "Horizontal";
    case 7:
        return "HorizontalMinus";
    case 8:
        return "HorizontalPlus";
    default:
        QV_ASSERT_MSG(false, "HorizontalName " + std::to_string(Kind));
        return {};
    }
}

int TRerovazoStandardGenerieren::DimAnValue(const std::string& Letter) const {
    const std::string& dim = FCurrAda->DimAn;
    // A missing letter and a value of 0 both give 0, so callers can't tell them apart.
    if (dim.find(Letter) == std::string::npos) {
        return 0;
    }
    return static_cast<int>(ScanCardinal(Letter, dim, 0));
}

int TRerovazoStandardGenerieren::GetDShimKind() const {
    switch (GetD()) {
    case 1:
        return 8;
    case 2:
        return 7;
    default:
        return 6;
    }
}

void TRerovazoStandardGenerieren::SetDim(const std::string& Text) {
    if (xFDim != Text) {
        xFDim = Text;
    }
}

// Sets state and parameter together and, unlike TApplyPropertyHelper, checks no transition.
// ResolveKBShim reads the parameter in the semi-applied state.
void TRerovazoStandardGenerieren::SetApplyKTRXShim(TApplyProperty State, const std::string& Text) {
    FApplyKTRXShim = State;
    FApplyKTRXShimParam = Text;
}

// Also clears the article number, which AddNew and AddFromDB leave standing.
void TRerovazoStandardGenerieren::ClearTexts() {
    xFDim.clear();
    FPara.clear();
    FANr.clear();
}

bool TRerovazoStandardGenerieren::IsRefOrtho() const {
    const TDirCorrMode m = FCurrAda->DirCorrMode();
    return m == dcRefOrtho || m == dcPlateDirRefOrtho;
}

bool TRerovazoStandardGenerieren::IsHookClamp() const {
    return FCurrAda->Spanner == AdaptationObjects::clHaken;
}

bool TRerovazoStandardGenerieren::IsSchwenkUnit() const {
    return FCurrAda->DrehSchwenk == vrSchwenkUnit;
}

// Only the first token of DimAn is searched, so dimensions behind it can't be taken for an article
// number.
std::string TRerovazoStandardGenerieren::AnArtNr() const {
    return ExtractArticleNumber(FirstToken(FCurrAda->DimAn));
}

std::string TRerovazoStandardGenerieren::SpArtNr() const {
    return ExtractArticleNumber(FirstToken(FCurrAda->DimSp));
}

// Finds out where the contact's geometry comes from: the database first, then the files that
// belong to DimAn. It expects the aduNone that StartRun sets, so it may succeed once per run. If
// nothing fits, FArtDBU stays aduNone and StandardContact builds the contact from its builder
// index.
void TRerovazoStandardGenerieren::ResolveArticle(const std::string& ArtNr) {
    QV_ASSERT(FArtDBU == aduNone);
    SetANr(ArtNr);
    FArtDBU = aduNone;
    if (FANr.empty()) {
        return;
    }
    if (ArticleExists(FANr)) {
        // An article that exists but yields no item falls through to the file lookup instead of
        // ending the search.
        if (const auto item = TIndiData::CreateFromDBData(FANr, "", "", "")) {
            FArtDBU = aduDatabase;
            FArtikelDims = item->Dim();
            return;
        }
    }
    const TAnlage an = FCurrAda->Anlage;
    // These three contacts don't look for files. Without a database item they stay at aduNone.
    if (an == anFuss || an == anOese || an == anRefk) {
        return;
    }
    TGlobalAdaVisuFileInfo visu;
    visu.Init(FCurrAda->DimAn);
    // A STEP file counts only for the two bolt contacts and wins over a WRL file there. For the
    // others the WRL file decides.
    if ((an == anBmB || an == anBoB) && visu.HasStep()) {
        FArtDBU = aduBolthead;
    } else if (visu.HasWrl()) {
        FArtDBU = aduUserdefined;
    } else {
        return;
    }
    const std::string t = Trim(FCurrAda->DimAn);
    const size_t p = t.find(' ');
    // The dimensions are what follows the first token: "N1 L20 B30" leaves "L20 B30", and a lone
    // number leaves an empty text.
    FArtikelDims = p == std::string::npos ? "" : Trim(t.substr(p + 1));
}

// ---- the run ----

void TRerovazoStandardGenerieren::StartRun() {
    TAdaptation& a = *FCurrAda;
    S = TRunState();
    // These four are checked rather than reset, so a generator object in which one was requested
    // can't start a second run. Execute and ExecuteReadOnly therefore create a fresh one each
    // time.
    QV_ASSERT(FApplyDrehSchwenkParams == apNone && FApplyRevertRotAnlage == apNone &&
              FApplyRevertRotVerstellXY == apNone && FApplyAufnahmeNhf == apNone);
    SetApplyKTRXShim(apNone, "");
    ClearTexts();
    FRevRZ = 0;
    FArtDBU = aduNone;
    FArtikelDims.clear();
    FIgnoreStirnquaderZVerstell = false;
    FCheckBlechState = cbNone;
    FStackOnEdge = false;
    FRotKroepfMini = 0;
    // Without parameters there is nothing to hand over, and an open request would trip EndChecks.
    if (a.DrehSchwenk > vrNone && !a.DrehSchwenkParams.empty()) {
        TApplyPropertyHelper::Request(FApplyDrehSchwenkParams);
    }
    FResList.Clear();
    a.FaceCutData.PassBoolStdList.Clear();
    S.AdaBez = a.Bez;
    S.Profile = a.BaseProfile();
    // Undefined until the mode is chosen further down; EndChecks insists that a choice was made.
    a.SetDirCorrMode(dcUndefined);
    // Has to precede the choice of the direction mode, which asks FKugelanlage whether it is
    // valid.
    FKugelanlage.InitFromDim(a);
    const bool sheetValues = HasSheetValues(S.AdaBez);
    // Mode 3 and mode 2 use the same conditions as UpdateBlech and UpdateDKBlech, so changes must
    // be made in both places. Mode 1 is the normal run.
    if (a.Anlage == anPkt && a.DimAn == "N67660" && sheetValues) {
        S.BallMode = 3;
    } else if (a.Anlage == anDopKu && sheetValues) {
        S.BallMode = 2;
    } else {
        S.BallMode = 1;
    }
    if (S.BallMode != 1) {
        a.SetDirCorrMode(dcNone);
    } else if (a.RefIsOrtho()) {
        a.SetDirCorrMode(dcRefOrtho);
    } else {
        // The plate direction needs both a valid ball contact and ForceOrthoBallPt; if either is
        // missing, the reference direction is used.
        a.SetDirCorrMode(FKugelanlage.Valid() && a.ForceOrthoBallPt ? dcPlateDirRefOrtho
                                                                    : dcRefDir);
    }
    const int r = static_cast<int>(TProfilHelper::GetRaster(S.Profile));
    // A profile without a raster is treated as 25, which gives 25, 50 and 75 for the three sizes.
    // Later steps can therefore rely on a raster other than zero.
    S.R = r == 0 ? 25 : r;
    S.R2 = 2 * S.R;
    S.R3 = 3 * S.R;
    S.SpannerVariante = a.SpannerVariante();
    SetKonDimAnHint("");
    SetKonDimSpHint("");
    SetKonDimSpInsert("");
}

bool TRerovazoStandardGenerieren::Execute() {
    TIndiData::ResetCreateId();
    QV_ASSERT(FResList.Count() == 0 && FCurrAda);
    if (!FCurrAda) {
        return false;
    }
    bool res = false;
    // Runs even for an undefined contact, so the hints and run state are reset in that case too.
    // StndSL then keeps its old content and the result is false.
    StartRun();
    if (FCurrAda->Anlage != anUndefined) {
        try {
            Dispatch();
        } catch (...) {
            // The queued jobs hold raw pointers that have no owner yet, so they must be deleted
            // before the exception travels on.
            FAppendJobs.DeleteSources();
            throw;
        }
        // Taken out first, so that neither a later run nor a throwing AddItem sees them again.
        std::vector<TAppendJob> jobs = FAppendJobs.Take();
        // All sources get an owner before the first AddItem. If one call throws, the rest are
        // still freed.
        std::vector<std::unique_ptr<TIndiData>> sources;
        for (const TAppendJob& job : jobs) {
            sources.emplace_back(job.Source);
        }
        for (size_t i = 0; i < jobs.size(); ++i) {
            AddItem(jobs[i].Dest, sources[i], TIndiData::imDirect, jobs[i].ImageIndex, false);
        }
        // The parents are checked on the complete list, after the queued items are in and before
        // the result is written to StndSL.
        FResList.ValidateParents();
        FResList.AssignTo(FCurrAda->StndSL);
        res = true;
    }
    EndChecks();
    return res;
}

// Catches requests that were made but not settled on the path taken. A new branch in Dispatch must
// therefore apply or deny whatever was requested before it.
void TRerovazoStandardGenerieren::EndChecks() {
    QV_ASSERT(FCurrAda->DirCorrMode() != dcUndefined);
    QV_ASSERT(TApplyPropertyHelper::IsSettled(FApplyDrehSchwenkParams));
    QV_ASSERT(TApplyPropertyHelper::IsSettled(FApplyRevertRotAnlage));
    QV_ASSERT(TApplyPropertyHelper::IsSettled(FApplyRevertRotVerstellXY));
    if (IsDevelopTN()) {
        // Without a Z adjustment the hold-down mount may remain open.
        QV_ASSERT(FCurrAda->VerstellZ == vzNone ||
                  TApplyPropertyHelper::IsSettled(FApplyAufnahmeNhf));
        QV_ASSERT(TApplyPropertyHelper::IsSettled(FApplyKTRXShim));
    }
    // Items that were prepared but not added are still owned by the run state and are freed here.
    S.DBItem.reset();
    S.NewItem.reset();
    S.NhfFederItem.reset();
    S.SpannItem.reset();
}

// Builds the item tree from the contact towards the frame. S.Cur is the parent handed from step to
// step, so the order of the calls is the order of the parts, and a step moved elsewhere also
// changes what it hangs on. FPara and xFDim carry texts to the next part in the same way.
void TRerovazoStandardGenerieren::Dispatch() {
    TAdaptation& a = *FCurrAda;
    // The root item, with the text behind the bar in the form UpdateRefDir later writes into
    // IndiSL.
    AddNew(S.Cur, "", "", "997", "",
           "|" + a.RefTransDirSeq() + " X" + a.X + " Y" + a.Y + " Z" + a.Z, "", TIndiData::imRV, -1,
           false);
    if (IsKBProfile()) {
        AddNew(S.Cur, "", "", "971", "", "", "", TIndiData::imRV, -1, false);
        AddNew(S.Cur, "", "", "972", "", "", "", TIndiData::imRV, -1, false);
        QV_ASSERT(FApplyKTRXShim == apNone);
        // The contact steps may now claim the shim. The 972 item just added is remembered as its
        // marker, and ResolveKBShim decides whether it stays.
        FApplyKTRXShim = apAllowed;
        S.ShimMarker = S.Cur;
    }
    TIndiData* last = FResList.Items(FResList.Count() - 1);
    // The three anchors start on the same item and part ways below, depending on the rotation and
    // the contact.
    S.SpannAnchor = S.AnlageAnchor = S.BlechAnchor = last;
    if (a.Spanner == AdaptationObjects::clNiedf) {
        TApplyPropertyHelper::Request(FApplyAufnahmeNhf);
    }
    if (a.RotAnlageRequired()) {
        AddRotation(S.Cur, a.RotAnlage, false, false);
        S.AnlageAnchor = S.Cur;
        // For these two contacts the clamp anchor stays on the item before the rotation, while the
        // contact itself hangs behind it.
        if (a.Anlage != anBmB && a.Anlage != anPkt) {
            S.SpannAnchor = S.Cur;
        }
        TApplyPropertyHelper::Request(FApplyRevertRotAnlage);
    }
    if (S.BallMode != 1) {
        QV_ASSERT(!IsKBProfile());
        // Replaces the whole normal sequence. A rotation requested above must be settled in there,
        // since the ApplyRevertRotAnlage call further down isn't reached.
        BallContactSection();
    } else {
        ResolveArticle(AnArtNr());
        // A KB profile with a fitting piece or shim takes the standard contact, unless
        // IsShimCode() holds. Hook clamps skip both variants and are added below.
        const bool kbContact = (IsKBProfile() && !a.HasPassOrShim()) || IsShimCode();
        if (!IsHookClamp() && !kbContact) {
            StandardContact();
        }
        if (!IsHookClamp() && kbContact) {
            KBContactSection();
        }
        if (S.ContactAsShim) {
            S.DBItem.reset();
        } else {
            // S.DBItem is empty when StandardContact has already added a generic contact; AddItem
            // then does nothing.
            AddItem(S.Cur, S.DBItem, TIndiData::imAnlagen, a.BuilderIndex(), false);
            if (!FANr.empty() && a.Anlage == anOese) {
                AddLoadBlockFitting();
            }
            if (!FANr.empty() && a.Anlage == anRefk) {
                AddRefBallFitting();
            }
        }
        if (!S.ContactAsShim && !FANr.empty() && a.Anlage == anLin) {
            AddLineContactExtra();
        }
        // Set after the contact was added, so that it is the next part that turns back: R30 in
        // DimAn gives it a turn of -30.
        FRevRZ = -ScanFloat("R", a.DimAn, 0);
        if (IsHookClamp()) {
            AddHookClamp();
            AddPassBool(bcSubTop, psbHookCl, "", false);
        }
        if (!IsHookClamp()) {
            if (a.Anlage == anVor || a.Anlage == anFuss) {
                if (!IsKBProfile()) {
                    // For a raster of 25 this gives "L50 B50 H25".
                    const std::string r = std::to_string(S.R), r2 = std::to_string(S.R2);
                    SetDim("L" + r2 + " B" + r2 + " H" + r);
                }
            } else {
                // A working copy, because the unchanged DimAn is scanned again for R just below.
                std::string s = a.DimAn;
                TIndiData::AddLPlusAndRot(a.Anlage, a.Offset, s, FPara, S.AddRZm90);
                SetDim(s);
            }
            FRevRZ = -ScanFloat("R", a.DimAn, 0);
        }
        if (IsKBProfile() && a.CrankLen > 0) {
            AddCrankplates(false);
        }
        // Takes effect only if no earlier step has applied or denied the request. The parts from
        // here on no longer follow the contact's rotation.
        ApplyRevertRotAnlage(S.Cur, false, true);
        if (IsKBProfile()) {
            // Must follow the contact steps, which may change the shim state, and may move S.Cur
            // when the marker is removed.
            ResolveKBShim();
        }
        if (!IsKBProfile() && !IsShimCode()) {
            AddBallJoint();
            AddScrewJack(FPara);
            if (!S.ContactAsShim) {
                AddClampSection(SpArtNr(), FPara);
            }
        }
        if (a.HasPS() == TBaseModel::pmPrim) {
            AddPrimaryFittingPiece(S.R, IsKBProfile(), FPara);
        }
        if (a.HasShimPass()) {
            AddShimFittingPiece(S.R, S.R2, S.R3, IsKBProfile(), FPara);
        }
        AddJoint(S.R, IsKBProfile(), FPara);
        if (IsKBProfile()) {
            AddHookShimPlate(FPara);
        }
        if (!IsKBProfile()) {
            AddLiftElement(S.R);
        }
        if (a.RotVerstellXY != 0) {
            AddRotation(S.Cur, a.RotVerstellXY, true, false);
            // Everything added up to ApplyRevertRotVerstellXY below stands in the turned frame,
            // including the frame link.
            TApplyPropertyHelper::Request(FApplyRevertRotVerstellXY);
        }
        AddXYSlide(S.R, S.R2, S.R3, IsKBProfile(), FPara);
        if (a.Abst == abstNiv || a.Abst == abst3D || a.Abst == abstHD || a.Abst == abstShimStd ||
            a.Abst == abst6D) {
            AddSpacerBlock(S.R, S.R2, S.R3, IsKBProfile());
        }
        if (!IsKBProfile()) {
            AddSwivelPlate(S.R);
        }
        // Without an adjuster to take it, the frame link takes the half-raster offset: the
        // contact's axis then stands over a bore of the console's top cuboid, not its corner.
        const bool linkStacks = !FStackOnEdge && S.Cur && !IsKBProfile() &&
                                a.HasQF() != TBaseModel::qfPrim &&
                                (a.CP == cplUndefined || a.CP == cplNone);
        // If the link doesn't take the offset, it is marked as used up, so a later SetStackOnEdge
        // would trip its check.
        if (!FStackOnEdge && S.Cur && !linkStacks) {
            FStackOnEdge = true;
        }
        if (a.HasQF() == TBaseModel::qfPrim) {
            AddCuboidContinuation(S.Cur, S.R, IsKBProfile());
        }
        AddDrombelCoupling(S.R, IsKBProfile());
        if (IsKBProfile()) {
            AddKBZAdjuster();
        }
        const bool linkAux = a.Anlage == anHilf && a.SpConn != cnNone;
        if (linkAux) {
            LinkAuxCuboids();
        }
        if (linkStacks) {
            // Written into FPara just before AddFrameLink receives it. With a raster of 25 the
            // link is shifted by -12.5 in X and Y.
            SetStackOnEdge(FPara, -S.R);
        }
        AddFrameLink(S.R, S.R2, FPara);
        if (IsKBProfile()) {
            AddKBLockPins();
        }
        ApplyRevertRotVerstellXY(S.Cur, true);
        if (IsKBProfile() || IsShimCode()) {
            // Remembers the length of the list to see afterwards whether a clamp was really added;
            // without one there is nothing for LinkFrontCuboid to attach.
            const int n = FResList.Count();
            if (a.Spanner == AdaptationObjects::clKnieh) {
                std::string dim, para;
                AddToggleClampGroup(KBToggleClampArticle(linkAux), IsKBProfile(),
                                    a.SpannerVariante(), dim, para);
                FPara = para;
                SetDim(dim);
            }
            if (a.Spanner == AdaptationObjects::clNiedf) {
                AddHoldDown(IsKBProfile(), FPara);
            }
            if (a.Spanner == AdaptationObjects::clKlemmh && !SpArtNr().empty()) {
                AddClampHeadItem(SpArtNr(), FPara);
            }
            if (linkAux && FResList.Count() > n) {
                LinkFrontCuboid();
            }
        }
    }
    // Done last, because any step of the run may still set the item or the pending flag.
    if (S.CollisionTagItem && S.CollisionTagPending) {
        S.CollisionTagItem->SetTags("tgHasCollision");
    }
}

// Picks the contact by the source ResolveArticle found. Database and user-defined contacts are
// parked in S.DBItem, and Dispatch adds them afterwards; the remaining ones are added here
// directly and leave S.DBItem empty.
void TRerovazoStandardGenerieren::StandardContact() {
    TAdaptation& a = *FCurrAda;
    const bool isDatum = IsDatumArticle(FANr) || IsDatumPin2Article(FANr);
    if (a.Anlage == anPkt) {
        AddBallPlateSheet(S.Cur);
    }
    if ((a.Anlage == anBoB || a.Anlage == anRhomb || a.Anlage == anCross) && IsSHABArticle(FANr)) {
        AddPinKindItem(a.Anlage);
    }
    TGlobalUtils::SetKonDimAnHintStr(a.Anlage, false, isDatum, IsMBS(FANr));
    switch (FArtDBU) {
    case aduDatabase:
        S.DBItem = TIndiData::CreateFromDBData(FANr, "", "", "");
        break;
    case aduUserdefined:
        S.DBItem = std::make_unique<TIndiData>(FANr, "", "TQvUserDefined", FArtikelDims, "", "");
        break;
    default:
        // Only the foot contact carries its article number and profile; the others are described
        // by builder index and DimAn alone.
        if (a.Anlage == anFuss) {
            AddNew(S.Cur, FANr, TProfilHelper::ToString(a.BaseProfile()), "TQvFuss", a.DimAn, "",
                   "", TIndiData::imAnlagen, a.BuilderIndex(), false);
        } else {
            AddNew(S.Cur, "", "", std::to_string(a.BuilderIndex()), a.DimAn, "", "",
                   TIndiData::imAnlagen, a.BuilderIndex(), false);
        }
        if (a.SpConn == cnSpannerblech) {
            S.BlechAnchor = S.Cur;
        }
        break;
    }
    StandardCuts();
}

// Decides the fate of the marker from Dispatch. Still allowed means that no step claimed the shim,
// and the marker stays. Semi-applied keeps it and adds the parameter to its Vari text. Applied
// removes it.
void TRerovazoStandardGenerieren::ResolveKBShim() {
    switch (FApplyKTRXShim) {
    case apAllowed:
        FApplyKTRXShim = apApplied;
        break;
    case apSemiApplied:
        QV_ASSERT(S.ShimMarker);
        S.ShimMarker->SetVari(S.ShimMarker->Vari() + " " + FApplyKTRXShimParam);
        break;
    case apApplied:
        if (S.ShimMarker) {
            // RemoveItem deletes the object and clears S.ShimMarker. The old address is kept just
            // for comparison, so that all four pointers that may hold it move to the parent.
            TIndiData* marker = S.ShimMarker;
            TIndiData* parent = RemoveItem(S.ShimMarker);
            if (S.SpannAnchor == marker) {
                S.SpannAnchor = parent;
            }
            if (S.AnlageAnchor == marker) {
                S.AnlageAnchor = parent;
            }
            if (S.Cur == marker) {
                S.Cur = parent;
            }
            if (S.BlechAnchor == marker) {
                S.BlechAnchor = parent;
            }
        }
        break;
    case apRequested:
        QV_ASSERT_MSG(false, "shim still requested");
        break;
    default:
        break;
    }
}

// ---- auxiliary-point links ----

void TRerovazoStandardGenerieren::LinkAuxCuboids() {
    TIndiData* aux = nullptr;
    TIndiData* pass = nullptr;
    std::vector<TIndiData*> between;
    for (int i = 0; i < FResList.Count() && !pass; ++i) {
        TIndiData* item = FResList.Items(i);
        if (!aux && item->Bez() == "9") {
            aux = item;
        } else if (item->Bez() == "111") {
            // The first 111 ends the search. If it comes before any 9, aux is still null and
            // nothing is relinked.
            pass = item;
        } else if (aux) {
            between.push_back(item);
        }
    }
    if (!aux || !pass) {
        return;
    }
    aux->AddNonDBPara("QF=False");
    for (TIndiData* item : between) {
        // All items in between become direct children of the 9, and the 111 ends up below the last
        // of them: with A and B in between, both hang on the 9 and the 111 on B. With none in
        // between, the 111 keeps its parent.
        item->SetParent(aux);
        pass->SetParent(item);
    }
}

// Ties the clamp parts behind the 999 item to the auxiliary point. One pass finds the 9, the front
// cuboid and, once a 999 was seen, the stack calculation and the parts that aren't KTRX items.
void TRerovazoStandardGenerieren::LinkFrontCuboid() {
    TIndiData *aux = nullptr, *front = nullptr, *stack = nullptr;
    std::vector<TIndiData*> collected;
    int phase = 0;
    for (int i = 0; i < FResList.Count(); ++i) {
        TIndiData* item = FResList.Items(i);
        if (!aux && item->Bez() == "9") {
            aux = item;
            phase = 1;
        } else if (!front && ContainsText(item->ArtNr(), "Stirnquader")) {
            front = item;
            phase = 2;
        } else if (item->Bez() == "999") {
            phase = 3;
        } else if (phase == 3 && StartsText("KTRX_StackCalc", item->ArtNr())) {
            // If several stack calculations follow, the last one wins.
            stack = item;
        } else if (phase == 3 && !StartsText("KTRX_", item->ArtNr())) {
            collected.push_back(item);
        }
    }
    if (!aux || !front) {
        return;
    }
    if (front->Parent() != aux) {
        aux->AddNonDBPara("QF=False");
    }
    if (stack) {
        FResList.MoveItemAfter(stack, aux);
    }
    if (collected.empty()) {
        return;
    }
    // The last part found is positioned individually; the ones before it are just re-hung at the
    // end.
    TIndiData* last = collected.back();
    collected.pop_back();
    FResList.MoveItemAfter(last, aux);
    if (last->ArtNr() == "50930") {
        // The offsets are fixed per article, and the stack calculation has to match them. Another
        // article in this place needs a branch of its own, or the check below trips.
        last->SetPara("X109 Z-12");
        if (stack) {
            stack->SetPara("X-11.5 Z-20");
        }
    } else if (last->ArtNr() == "88188") {
        last->SetPara("X50 Z16");
        if (stack) {
            stack->SetPara("X12.85");
        }
    } else {
        QV_ASSERT_MSG(false, "LinkFrontCuboid " + last->ArtNr());
    }
    const std::string rz = "RZ" + std::to_string(FCurrAda->RotSpanner);
    for (TIndiData* item : collected) {
        // The clamp angle is neutralised in the parts that now hang on the auxiliary point: with
        // RotSpanner 90, "RZ90" becomes "RZ0".
        item->SetPara(StringReplace(item->Para(), rz, "RZ0", true, true));
        item->SetParent(aux);
    }
}
