/*
 * Initialize looks up the parts of the fitting piece in the tree and works out the reference
 * placements. Execute then makes the base solid, runs the adaptation's standard steps and its
 * enabled individual steps, and hands the result over in ExecuteFinal. FResObj carries the solid
 * from step to step: a worker builds its new shape apart and assigns it after success, so a failed
 * step leaves the former result in place. An eBreak ends the steps but still finishes the run,
 * while other exceptions make it fail. Execute may be called only after Initialize has set
 * sInitialized.
 */
#include "PSCreator.h"

#include <cmath>
#include <filesystem>

#include "RtlStrings.h"

#include "OpenTmx.h"
#include "QvBase.h"
#include "QvIndicons.h"
#include "QvOccElement.h"
#include "QvParts2.h"
#include "QvPassStueck.h"
#include "QvSpannDruck.h"
#include "SysIniFile.h"
#include "SysLogger.h"
#include "SysWin.Files.h"
#include "SysWin.Messages.h"
#include "SysWin.Scan.h"
#include "occ.chamfill.h"
#include "occ.classes.h"
#include "occ.facebuilder.h"
#include "occ.utils.maker.h"

QV_RTTI_CLASS(PSCreator, TPSCreator) {}

namespace {
using H = TPassStdBoolObjHelper;

// Searches the direct children in container order and does not descend. An empty slot is passed
// over, because dynamic_cast of a null pointer gives null.
template <class T> T* FirstChild(TQvContainer& C) {
    for (int i = 0; i < C.Count(); ++i) {
        if (auto* e = dynamic_cast<T*>(C.GetElement(i))) {
            return e;
        }
    }
    return nullptr;
}

// Gives the placement of To in the coordinates of From, so a body copied from To can be moved into
// the system of From.
TMatrix4D LocalTM(const TQvElement* From, const TQvElement* To) {
    return TMatrix4D::CreateLocalTM(TMatrix4D(From->TM()), TMatrix4D(To->TM()));
}

bool HasShape(const TOccObject& O) {
    return O.Shape() && !O.Shape()->IsNull();
}

std::string BaseFailedText() {
    return TranslateText("Basis-Solid konnte nicht erzeugt werden");
}

// The kernel refuses empty operands only by crashing: they count as a failed operation.
bool BoolOp(TOccBoolOps::TOp Op, const TOccObject& A, const TOccObject& B,
            std::unique_ptr<TOccObject>& Res) {
    // Cleared first, so that a caller cannot mistake an older result for the outcome of a failed
    // call.
    Res.reset();
    return HasShape(A) && HasShape(B) && TOccBoolOps::Execute(Op, A, B, Res) && Res &&
           HasShape(*Res);
}

// A copy of the element's kernel object; an element whose object holds no shape yet gives its
// own workpiece shape.
std::unique_ptr<TOccObject> CopyOf(TQvOccElement& E, const std::string& Name) {
    auto res = std::make_unique<TOccObject>(Name);
    TOccObject* src = E.GetOccObject();
    if (src && HasShape(*src)) {
        res->Assign(src);
    } else {
        E.CreateWorkpieceShape(*res);
    }
    return res;
}

// A file name the project may name inside "STEP": no folder part, no way up, no drive.
bool IsSafeUserFileName(const std::string& Name) {
    return !Name.empty() && IsPlainFileName(Name) && Name != "." &&
           !std::filesystem::path(Name).is_absolute();
}
} // namespace

// The result object exists from the start but holds no shape, so GetResObjValid is false until a
// base solid or a single step fills it.
TPSCreator::TPSCreator(TMode Mode) : FMode(Mode), FResObj(std::make_unique<TOccObject>()) {}

TPSCreator::~TPSCreator() = default;

void TPSCreator::Initialize(TBaseModel::TAdaptation* AdaObj, TQvTreeContainer* TC) {
    QV_ASSERT(FState != sInitialized);
    FAdaObj = AdaObj;
    FTC = TC;
    FPS = TC ? FirstChild<TQvCustomPassstueck>(*TC) : nullptr;
    if (!FPS) {
        // FState keeps its former value here, which tells the caller that there is no fitting
        // piece to work on.
        return;
    }
    FSP = FirstChild<TQvSpannerBase>(*TC);
    if (!FSP) {
        FSP = FirstChild<TQvSpannerLegacy>(*TC);
    }
    FSPB = FirstChild<TQvSpannerblech>(*TC);
    if (!FSPB) {
        FSPB = FirstChild<TQvRasterschelle>(*TC);
    }
    FAE = nullptr;
    FER = nullptr;
    // Follows the stack from the fitting piece through StackRef and keeps the first match of each
    // kind, that is, the one nearest to the piece.
    for (TQvElement* e = FPS; e; e = e->StackRef()) {
        if (!FAE) {
            FAE = dynamic_cast<TQvOccElement*>(e);
        }
        if (!FER) {
            FER = dynamic_cast<TQvEigenrotation*>(e);
        }
    }
    TQvElement* base = FPS->Base();
    FTMFrameDest = LocalTM(base, FPS->Bottom());
    FTMBot = TMatrix4D::Identity();
    // With an own rotation in the stack, the top reference comes from the element that the
    // rotation refers to, not from FPS->Top().
    TQvElement* top = FER && FER->StackRef() ? FER->StackRef() : FPS->Top();
    FTMTop = LocalTM(base, top);
    // These two placements are taken from FPS->Local(), while the others start at the base. A
    // missing FSP falls back to the top reference, a missing FSPB to the identity.
    FTMSpanner = FSP ? LocalTM(FPS->Local(), FSP) : FTMTop;
    FTMSpannerBlech = FSPB ? LocalTM(FPS->Local(), FSPB) : TMatrix4D::Identity();
    FTMAnlage = FAE ? LocalTM(base, FAE) : FTMTop;
    FState = sInitialized;
}

bool TPSCreator::Execute() {
    try {
        FFaceCutStatus = fcsOk;
        // A base solid that could not be made would leave an empty or stale result behind a
        // finished run: the run fails instead.
        const bool baseOk = FPS->Mid() ? ExecuteHorizontal() : ExecuteStandard();
        if (!baseOk) {
            FFaceCutStatus = fcsError;
            return false;
        }
        // Checked in every mode, so even an mPlain run needs an adaptation once its base solid
        // exists.
        QV_ASSERT(FAdaObj);
        if (FMode != mPlain) {
            TFaceCutData& fc = FAdaObj->FaceCutData;
            for (int i = 0; i < fc.PassBoolStdList.Count(); ++i) {
                // Standard steps get no stop item and are run without a look at Enabled; both
                // apply to the individual steps below.
                ExecuteCmd(fc.PassBoolStdList.Items(i), nullptr);
            }
            for (int i = 0; i < fc.PassBoolIndiList.Count(); ++i) {
                TPassBoolItem& item = fc.PassBoolIndiList.Items(i);
                if (item.Enabled) {
                    ExecuteCmd(item, FStopBeforeItem);
                }
            }
        }
        if (FMode == mPlain || FMode == mPlainAndAnlage || FMode == mAllButNubs) {
            // These modes leave steps out, so the status is replaced here whatever a face cut has
            // set before. An early stop jumps past this line and keeps the status it had.
            FFaceCutStatus = fcsDevelop;
        }
        ExecuteFinal();
        return true;
    } catch (const eBreak&) {
        // Reached by the stop item and also by a step that failed with a minor error, since
        // ExecuteItemGuarded turns that into an eBreak. The handler must stand before the general
        // one, which would report the stop as an error.
        ExecuteFinal();
        return true;
    } catch (const std::exception& e) {
        ShowErrorWithExceptionFmt("%s.%s", {ClassName(), "Execute"}, e);
        FFaceCutStatus = fcsError;
        return false;
    }
}

void TPSCreator::ExecuteSingleCmd(TPassBoolItem& Item) {
    ExecuteCmd(Item, nullptr);
}

void TPSCreator::SetDraftVisu(TQvTreeContainer& TC) {
    if (auto* ps = FirstChild<TQvCustomPassstueck>(TC)) {
        ps->SetDraftVisu(true);
    }
}

void TPSCreator::HideFittingPiece(TQvTreeContainer& TC) {
    if (auto* ps = FirstChild<TQvCustomPassstueck>(TC)) {
        ps->SetDraftVisu(false);
        if (TQvOccElement* solid = ps->Solid()) {
            solid->SetTag(tgUnsichtbar);
        }
    }
}

bool TPSCreator::GetResObjValid() const {
    return FResObj && HasShape(*FResObj);
}

// Shared by both base builders, which return false after it so that Execute can set fcsError.
// Exceptions of the library's own type are shown with their class name, others as plain
// "Exception".
void TPSCreator::ReportBaseFailure(const char* Label, const std::exception& E) {
    const auto* qe = dynamic_cast<const Exception*>(&E);
    const std::string text = SafeFormat(
        "%s.%s: %s=%s", {ClassName(), Label, qe ? qe->ClassName() : "Exception", E.what()});
    GlobalLogger().Error(text);
    ShowError(text);
}

// Brings all bodies into the coordinates of the base, cuts the flexible part off at the top
// reference and fuses the rest with the base. The cut has to come first: after the fuse the box
// could take material from the base too.
bool TPSCreator::ExecuteStandard() {
    QV_ASSERT(!FPS->Mid());
    try {
        TQvOccElement* flex = FPS->Flex();
        const TMatrix4D mf = LocalTM(FPS->Base(), flex);
        const TMatrix4D mt = LocalTM(FPS->Base(), FPS->Top());
        auto base = CopyOf(*FPS->Base(), "Base");
        auto flexCopy = CopyOf(*flex, "Flex");
        flexCopy->Move(mf.FTM);
        const double r = FPS->RasterMass();
        const double a = flex->Len() + flex->Wid();
        const double h = flex->Hei();
        std::unique_ptr<TOccObject> box, cut, fused;
        // The box starts at height 0 of the top placement, so it takes what lies above that plane.
        // Sideways it reaches well past the part: for length 100 and width 60, a is 160 and the
        // box begins at -160.
        if (!TOccMaker::MakeBox({-a, -a, 0}, {3 * a, 3 * a, h + 3 * r}, box)) {
            throw eMinor(BaseFailedText());
        }
        box->Move(mt.FTM);
        if (!BoolOp(TOccBoolOps::bCut, *flexCopy, *box, cut) ||
            !BoolOp(TOccBoolOps::bFuse, *cut, *base, fused)) {
            throw eMinor(BaseFailedText());
        }
        FResObj->Assign(fused.get());
        return true;
    } catch (const std::exception& e) {
        ReportBaseFailure("ExecuteStandard", e);
        return false;
    }
}

// Works like ExecuteStandard but adds the middle part between trimming and the fuse with the base,
// so the box does not trim the middle part. FResObj is assigned after the third operation, and a
// failure before that leaves it unchanged.
bool TPSCreator::ExecuteHorizontal() {
    QV_ASSERT(FPS->Mid());
    try {
        TQvOccElement* flex = FPS->Flex();
        const TMatrix4D mf = LocalTM(FPS->Base(), flex);
        const TMatrix4D mt = LocalTM(FPS->Base(), FPS->Top());
        const TMatrix4D mm = LocalTM(FPS->Base(), FPS->Mid());
        auto flexCopy = CopyOf(*flex, "Flex");
        flexCopy->Move(mf.FTM);
        const double k = 4 * FPS->RasterMass();
        std::unique_ptr<TOccObject> box, cut, withMid, fused;
        if (!TOccMaker::MakeBox({-k, -k, 0}, {flex->Len() + k, flex->Wid() + k, flex->Hei() + k},
                                box)) {
            throw eMinor(BaseFailedText());
        }
        box->Move(mt.FTM);
        auto mid = CopyOf(*FPS->Mid(), "Mid");
        mid->Move(mm.FTM);
        auto base = CopyOf(*FPS->Base(), "Base");
        if (!BoolOp(TOccBoolOps::bCut, *flexCopy, *box, cut) ||
            !BoolOp(TOccBoolOps::bFuse, *cut, *mid, withMid) ||
            !BoolOp(TOccBoolOps::bFuse, *withMid, *base, fused)) {
            throw eMinor(BaseFailedText());
        }
        FResObj->Assign(fused.get());
        return true;
    } catch (const std::exception& e) {
        ReportBaseFailure("ExecuteHorizontal", e);
        return false;
    }
}

void TPSCreator::ExecuteCmd(TPassBoolItem& Item, const TPassBoolItem* StopBefore) {
    // The value -1 stands for no stop, which relies on items passed in having an index of 0 or
    // more.
    const int stopIdx = StopBefore ? StopBefore->ItemIndex() : -1;
    if (Item.ItemIndex() == stopIdx) {
        throw eBreak(SafeFormat("Stopped before Item=\"%s\"", {Item.Caption()}));
    }
    std::string rest;
    // An "FDM" step is repeated at neighbouring raster positions, written in front of the
    // remaining parameters. Plain "FDM" gives "0 0", "0 1", "1 0" and "1 1"; "FDM L" gives "0 0 L"
    // and "1 0 L"; "FDM Q" gives "0 0 Q" and "0 1 Q". A copy of the item is changed, so the stored
    // parameters stay as they are.
    if (TryCutPrefixText("FDM", Item.Params, rest)) {
        rest = Trim(rest);
        TPassBoolItem copy;
        copy.AssignFrom(Item);
        int nx = 1, ny = 1;
        if (!rest.empty() && std::toupper(static_cast<unsigned char>(rest.back())) == 'L') {
            ny = 0;
        }
        if (!rest.empty() && std::toupper(static_cast<unsigned char>(rest.back())) == 'Q') {
            nx = 0;
        }
        FCurrUseFrameDestTM = true;
        for (int i = 0; i <= nx; ++i) {
            for (int j = 0; j <= ny; ++j) {
                copy.Params = Trim(SafeFormat("%d %d %s", {i, j, rest}));
                ExecuteItemGuarded(copy);
            }
        }
        FCurrUseFrameDestTM = false;
        return;
    }
    // Must be set here as well, because an exception inside the loop above skips the reset after
    // it.
    FCurrUseFrameDestTM = false;
    ExecuteItemGuarded(Item);
}

// FCurrItem is valid only while the step runs and is cleared on each way out, since it may point
// to the local copy made in ExecuteCmd. A minor error is logged as a hint and becomes an eBreak,
// so the steps done so far are kept.
void TPSCreator::ExecuteItemGuarded(TPassBoolItem& Item) {
    FCurrItem = &Item;
    try {
        ExecuteItem();
        FCurrItem = nullptr;
    } catch (const EMinorBase& e) {
        FCurrItem = nullptr;
        const std::string text = SafeFormat("%s: %s", {Item.Caption(), e.Message()});
        GlobalLogger().Hint(text);
        throw eBreak(text);
    } catch (...) {
        FCurrItem = nullptr;
        throw;
    }
}

void TPSCreator::ExecuteItem() {
    TPassBoolItem& it = *FCurrItem;
    const TPassStdBoolObj obj = it.BoolObj;
    // The mode filters look at the object of the item, not at its command, so they can leave out a
    // face cut or chamfer as well.
    if (FMode == mAllButNubs && H::IsNub(obj)) {
        return;
    }
    if (FMode == mPlainAndAnlage && !H::IsAnlageItem(obj)) {
        return;
    }
    TMatrix4D p;
    switch (it.Cmd) {
    case bcAddTop:
    case bcSubTop:
        p = H::IsAnlageItem(obj) && FAE ? FTMAnlage : H::IsSpanner(obj) ? FTMSpanner : FTMTop;
        break;
    case bcAddBot:
    case bcSubBot:
        // Tested before the frame flag, so such a part keeps its own placement even in a repeated
        // step.
        if (H::IsSpannerblech(obj)) {
            p = FTMSpannerBlech;
        } else if (FCurrUseFrameDestTM) {
            QV_ASSERT(H::IsNub(obj));
            p = FTMFrameDest;
        } else if (H::IsNub(obj) || H::IsSb(obj)) {
            p = FTMFrameDest;
        } else {
            p = FTMBot;
        }
        break;
    default:
        break;
    }
    switch (it.Cmd) {
    case bcAddTop:
    case bcAddBot:
        ExecuteBoolItem(TOccBoolOps::bFuse, p);
        break;
    case bcSubTop:
    case bcSubBot:
        ExecuteBoolItem(TOccBoolOps::bCut, p);
        break;
    case bcCutFace:
        ExecuteFaceCut();
        // Records that the step ran; whether a face file was found shows in FFaceCutStatus.
        FSolidFaceCutDone = true;
        break;
    case bcChamFill:
        ExecuteChamFill();
        break;
    default:
        break;
    }
}

void TPSCreator::ExecuteBoolItem(TOccBoolOps::TOp Op, const TMatrix4D& P) {
    TPassBoolItem& it = *FCurrItem;
    const TPassStdBoolObj obj = it.BoolObj;
    try {
        const TMatrix4D t(it.Params);
        std::unique_ptr<TOccObject> tool;
        if (obj == psbNone) {
        } else if (obj == psbFile) {
            tool = CreateFileItem(true);
        } else if (obj >= psbPlane && obj <= psbCross) {
            tool = TQvOccPrimitive::CreatePrimitive(obj, it.Params);
        } else if (H::IsAnlageItem(obj)) {
            // a rest whose dimensions are another kind's has no body of its own to fuse
            if (!FAE) {
                throw eMinor(TranslateFormat(
                    "kein Anlagekörper für %s: die Anlage-Dimensionen passen nicht zur Anlageart",
                    {H::ToString(obj)}));
            }
            tool = CopyOf(*FAE, H::ToString(obj));
        } else {
            tool = CreateFileItem(false);
        }
        if (tool) {
            // The item's own matrix comes first, in the coordinates of the tool, and the reference
            // placement second; swapped, a turn in P would no longer turn the item's offset with
            // it.
            tool->Move(t.FTM);
            tool->Move(P.FTM);
        }
        if (FMode != mDebug) {
            if (!tool) {
                return;
            }
            std::unique_ptr<TOccObject> res;
            if (!BoolOp(Op, *FResObj, *tool, res)) {
                throw eMinor("probably item \"c1\" is a compound instead of a true solid");
            }
            FResObj->Assign(res.get());
            if (H::IsAnlageItem(obj)) {
                // The body is now part of the result and would otherwise show twice. FAE cannot be
                // null here, as that case has thrown above.
                FAE->SetTag(tgUnsichtbar);
            }
        } else {
            // In mDebug the tool replaces the result instead of being combined with it, so what
            // remains is the tool of the last boolean step.
            FResObj->Assign(tool.get());
            if (tool) {
                FResObj->Move(LocalTM(FPS->Bottom(), FPS->Local()).FTM);
            }
        }
    } catch (const std::exception& e) {
        const auto* qe = dynamic_cast<const Exception*>(&e);
        const std::string text = SafeFormat("Op=%s CurrItem.BoolObj=%s: %s=%s",
                                            {TOccBoolOps::OpName(Op), H::ToString(obj),
                                             qe ? qe->ClassName() : "Exception", e.what()});
        GlobalLogger().Error(text);
        ShowError(text);
        // Rethrown with its original type, by which ExecuteItemGuarded tells a minor error from
        // one that fails the run.
        throw;
    }
}

// Loads a tool body either from a user file, where the first word of the parameters is the file
// name, or from the template named after the object kind, where the first two words are raster
// steps. Both ways share the checks for a missing file and for one without a usable shape.
std::unique_ptr<TOccObject> TPSCreator::CreateFileItem(bool UserFile) {
    TPassBoolItem& it = *FCurrItem;
    const std::string kind = H::ToString(it.BoolObj);
    std::string file;
    std::string tms;
    long long dx = 0, dy = 0;
    if (UserFile) {
        const std::string name = FirstToken(Trim(it.Params), ' ');
        if (IsSafeUserFileName(name)) {
            file = AppUserFileFmt("STEP/%s", {name}, true);
        } else {
            // Only a plain name inside "STEP" is taken: the project must not reach other files.
            const std::string label = TranslateFormat("Template %s in Datei\r\"%s\"", {kind, name});
            throw eSevere(TranslateFormat("%s\rnicht vorhanden", {label}));
        }
    } else {
        const std::string params = Trim(it.Params);
        const std::string w1 = FirstToken(params, ' ');
        // For "2 1 L" the first word is "2" and the rest gives "1"; with a raster of 40 the body
        // is later shifted by 80 and 40. The min keeps substr within range.
        const std::string w2 =
            FirstToken(Trim(params.substr(std::min(params.size(), w1.size()))), ' ');
        dx = RoundHalfAway(StrToFloatAuto(w1, 0));
        dy = RoundHalfAway(StrToFloatAuto(w2, 0));
        const std::string dir = AppResFileFmt("stp", {});
        file = FindFileNoCase(dir, kind + ".stp");
        if (file.empty()) {
            // Nothing was found, so this path serves to name the expected file in the error below.
            file = CombinePath(dir, kind + ".stp");
        }
        GetTmxDict().TryGetTmsViaLibName(kind, tms);
    }
    const std::string label = TranslateFormat("Template %s in Datei\r\"%s\"", {kind, file});
    if (!FileExists(file)) {
        throw eSevere(TranslateFormat("%s\rnicht vorhanden", {label}));
    }
    auto res = std::make_unique<TOccObject>(kind);
    if (!res->LoadFromFile(file) || !HasShape(*res)) {
        throw eSevere(TranslateFormat("%s\rvorhanden, kann aber nicht geladen werden", {label}));
    }
    if (!tms.empty()) {
        // The template's own placement has to come before the raster shift, which would otherwise
        // be turned with it.
        res->Move(std::string_view(tms));
    }
    if (dx != 0 || dy != 0) {
        const double r = FPS->RasterMass();
        res->Move(TranslationMatrixXYZ(dx * r, dy * r, 0));
    }
    return res;
}

void TPSCreator::ExecuteChamFill() {
    TPassBoolItem& it = *FCurrItem;
    TOccChamFill::TKind kind;
    if (it.BoolObj == psbChamfer) {
        kind = TOccChamFill::cfChamfer;
    } else if (it.BoolObj == psbFillet) {
        kind = TOccChamFill::cfFillet;
    } else {
        throw eMinor(SafeFormat("%s: unzulässiger Modus \"%s\"", {"ExecuteChamFill", "cfNone"}));
    }
    double dist = 0;
    // "R" is tried before "D". A distance given as 0 is treated like a missing one.
    if (!TryScanFloat("R", it.Params, dist)) {
        TryScanFloat("D", it.Params, dist);
    }
    if (dist == 0) {
        throw eMinor(
            SafeFormat("%s: Maßangabe fehlt in Params=\"%s\"", {"ExecuteChamFill", it.Params}));
    }
    TOccChamFill cf;
    cf.Initialize(nullptr, *FResObj, FResObj->GetTM());
    cf.AnalyseAndFilterEdges();
    cf.InitItemsFrom(it.Config);
    try {
        cf.AssignEdgeDistances(dist);
        cf.Execute(kind);
    } catch (const std::exception& e) {
        const auto* qe = dynamic_cast<const Exception*>(&e);
        // Failures of the edge work are wrapped as eMinor, so they are handled like the other
        // minor errors of a step.
        throw eMinor(
            SafeFormat("%s: Fehler %s",
                       {"ExecuteChamFill",
                        SafeFormat("%s=\"%s\"", {qe ? qe->ClassName() : "Exception", e.what()})}));
    }
    FResObj->Assign(&cf.Res());
}

void TPSCreator::ExecuteFaceCut() {
    const std::string file = CombinePath(FAdaObj->LocalDir(), "FaceCut.stp");
    if (!FileExists(file)) {
        // A missing face file is no failure: the result stays as it is and the remaining steps go
        // on.
        FFaceCutStatus = fcsWarning;
        return;
    }
    TOccObject cut("FaceCut");
    if (!cut.LoadFromFile(file)) {
        throw eSevere(SafeFormat("%s\rvorhanden, kann aber nicht geladen werden", {file}));
    }
    // Takes the stored face out of the placement of the fitting piece and into the piece's own
    // coordinates.
    cut.Move(TMatrix4D(FPS->TM()).Inverse().FTM);
    TOccFaceBuilder2 fb;
    fb.Initialize(cut, *FResObj);
    fb.Execute();
    if (fb.CommonKind() != TOccFaceBuilder2::ckNone) {
        FResObj->Assign(&fb.Res());
    }
}

void TPSCreator::ExecuteFinal() {
    for (TQvOccElement* e : {FPS->Base(), FPS->Mid(), FPS->Flex()}) {
        // Mid is null for a standard piece.
        if (e) {
            e->SetTag(tgUnsichtbar);
        }
    }
    TQvOccElement* solid = FPS->Solid();
    // HideFittingPiece may have hidden the solid after an earlier failure, so the tag has to be
    // taken off again.
    solid->ClrTag(tgUnsichtbar);
    solid->TempSolid().Assign(FResObj.get());
    solid->OccInvalidate();
    solid->SetViewMode(TQvOccElement::vmTempSolid);
    FPS->SetDraftVisu(false);
    // An adaptation outside a project has no folder of its own to keep the mode in.
    if (FAdaObj && !FAdaObj->LocalDir().empty()) {
        const std::string section = ClassName();
        const std::string mode = ModeName(FMode);
        TSysIniFile::Write(FAdaObj->ConfigFileName(),
                           [&](TSysIniFile& Ini) { Ini.WriteString(section, "Mode", mode); });
    }
}
