// The multi-frame builder: execution, the tree and its selection, the value rows and their
// steps, the rebuild guard, merging, property records, picks, grid and drawing.
#include "FMFMain.h"

#include <cmath>

#include "Aufbau.h"
#include "Decollision.h"
#include "FQBMain.h"
#include "FQvViewer.h"
#include "GlobalQv.h"
#include "Merging.h"
#include "ModelQv.h"
#include "OpenObject.h"
#include "QvQuader.h"
#include "QvUtils.h"
#include "SysLogger.h"
#include "SysMath.h"
#include "SysTicket.h"
#include "SysUiHook.h"
#include "SysWin.h"
#include "SysWin.Messages.h"

// ---- The real port ----

TModelQv* TMFModelQvPort::Model() {
    return TGlobalQv::Model();
}

// The standard builder window does the recalculation, so it must exist before TMFMF::Execute
// reaches this; the assertion stops the call otherwise.
void TMFModelQvPort::RecalcFrame(TBaseModel* BaseModel) {
    TQBMF* QB = TQBMF::Instance();
    QV_ASSERT_MSG(QB, "TMFMF.Execute: no standard builder");
    QB->ModellRebuild(mrRecalcFrame, BaseModel);
}

void TMFModelQvPort::MkAufbauFrameOnly(TModelQv& M) {
    MkAufbau(M, true);
}

// The leading :: is needed because this member hides the free function of the same name.
void TMFModelQvPort::SendSetSubModel(TModelQv& M) {
    ::SendSetSubModel(M.OrigFileName());
}

void TMFModelQvPort::ChangedDimPosToGestalter(TModelQv& M) {
    M.ChangedDimPosToGestalter();
}

// Both collision passes, Y before X, cover all containers and run before the merge, which joins
// only the cuboids of gacRahmen and gacFuesse.
void TMFModelQvPort::MergeFrames(TModelQv& M) {
    MkDecollision(M, alY, TGetQvContainerSet::All());
    MkDecollision(M, alX, TGetQvContainerSet::All());
    MergeCuboids(M, TGetQvContainerSet{gacRahmen, gacFuesse});
}

void TMFModelQvPort::WriteProperties(TModelQv& M) {
    M.WriteProperties();
}

// ---- The window ----

namespace {
// The window constructed last; it is null again once that window is destroyed.
TMFMF* GMFInstance = nullptr;

// The index is also the value number of GetValueN and SetValueN and the tag of WBPlusMinus: 0 to 2
// are position, 3 to 5 size.
constexpr const char* RowLetters[6] = {"X", "Y", "Z", "L", "B", "H"};

// Searches depth first and fills Path while the recursion returns, so the node's own data comes
// first and the root's last: for C under B under A it gives C, B, A. Path stays untouched when the
// node is not in the tree.
bool PathTo(const TModelTreeNode::TList& Nodes, const TModelTreeNode* Node,
            std::vector<TObject*>& Path) {
    for (const auto& N : Nodes) {
        if (N.get() == Node || PathTo(N->Children, Node, Path)) {
            Path.push_back(N->Data);
            return true;
        }
    }
    return false;
}

// A node is tested before its children, so the first match in display order wins; null means no
// match.
const TModelTreeNode* FindIn(const TModelTreeNode::TList& Nodes,
                             const std::function<bool(const TModelTreeNode&)>& Match) {
    for (const auto& N : Nodes) {
        if (Match(*N))
            return N.get();
        if (const TModelTreeNode* C = FindIn(N->Children, Match))
            return C;
    }
    return nullptr;
}

bool IsMultiFrame(const TModelQv* M) {
    return M && M->BaseModel() && M->BaseModel()->System == sysMultiFr;
}

// A step stays when it is a whole multiple of the raster.
double StepOnRaster(double Step, double Raster) {
    // A raster of 0 gives nothing to measure against, so the step is kept as it is.
    if (Raster == 0)
        return Step;
    // With a raster of 25 a step of 50 stays, while 30 becomes 25. A step of 0 also becomes 25,
    // since the buttons would otherwise move nothing. The tolerance absorbs rounding in the
    // remainder.
    return Step == 0 || std::fabs(FloatModSigned(Step, Raster)) > 1e-9 ? Raster : Step;
}

void DrawGroups(TModelQv& M, std::initializer_list<TGetQvContainer> Set) {
    for (TGetQvContainer C : Set)
        M.Container(C).Draw();
}
} // namespace

TMFMF::TMFMF(std::unique_ptr<TDrawKernel> Kernel, TTickCount TickCount,
             std::unique_ptr<TMFModelPort> Port)
    : TViewerForm(std::move(Kernel), std::move(TickCount)), FPort(std::move(Port)) {
    SetSectionViewName("View-QB");
    FTempGroup = std::make_unique<TQvContainer>("tmp", apNone, false);
    // Each change the sequence reports is written to the selected model at once, so
    // FCurrSelectedModel must be right before the sequence is touched.
    FCurrTransformSeq.OnChange = [this](TTransformSeq&) { SetTransformSeq(); };
    for (int I = 0; I < 6; ++I)
        FRows[static_cast<std::size_t>(I)].Caption = RowLetters[I];
    GMFInstance = this;
}

TMFMF::~TMFMF() {
    FOldSK.Deactivate();
    LendFaceDataForm(FaceDataForm, *this, false);
    // A window constructed later may have taken the slot, and its entry must survive this
    // destructor.
    if (GMFInstance == this)
        GMFInstance = nullptr;
}

TMFMF* TMFMF::Instance() {
    return GMFInstance;
}

std::string TMFMF::WorkName() const {
    if (WorkFileName)
        return WorkFileName();
    TSysProjectManager::TItem* Item = MainProjectItem();
    return Item ? Item->WorkName() : std::string();
}

// Flattens the tree below From: cuboids are cloned into FTempGroup without looking below them, and
// anything else is descended into. The source elements stay where they are.
void TMFMF::CopyConsoleCuboids(TQvElement& From) {
    for (int I = 0; I < From.ChildCount(); ++I) {
        TQvElement* C = From.Child(I);
        if (!C)
            continue;
        if (dynamic_cast<TQvQuader*>(C))
            FTempGroup->Add(TQvElement::Clone(*C));
        else
            CopyConsoleCuboids(*C);
    }
}

// Docks only on the first call; a repeated call while docked reloads the model and the view
// parameters in the same panel.
void TMFMF::Execute(TQvBuilderCommand, TObject* DockPanel, TBaseModel* BaseModel) {
    if (!FDocked) {
        if (OnDock)
            OnDock(DockPanel);
        FDocked = true;
    }
    FTempGroup->Clear();
    TModelQv* M = FPort->Model();
    // The consoles are copied before RecalcFrame, so FTempGroup shows them as they stood before
    // the recalculation.
    if (M)
        CopyConsoleCuboids(M->Konsolen());
    FPort->RecalcFrame(BaseModel);
    ShowModeClick(1);
    FModelQv = M;
    const std::string FN = WorkName();
    if (!FN.empty() && FileExists(FN))
        LoadViewParams(FN);
    // Makes the next Rebuild work on the whole model instead of the selected submodel only.
    FLocalRebuildInvalid = true;
    RebuildModel(FModelQv);
}

// FN must equal the text of a tree node exactly; an unknown name changes nothing.
void TMFMF::Select(const std::string& FN) {
    if (!FDocked)
        return;
    GlobalLogger().Info("Select MF (%s)", {FN});
    if (const TModelTreeNode* N = FindNode(FN)) {
        FSelectedNode = N;
        if (OnTreeNodeSelected)
            OnTreeNodeSelected(N);
        SelectNode(N);
    }
}

void TMFMF::SaveX() {
    if (!FDocked)
        return;
    const std::string FN = WorkName();
    if (!FN.empty() && FileExists(FN))
        SaveViewParams(FN);
}

// Only the window's own show and hide tickets are acted on here, and every ticket still goes on to
// the base class.
void TMFMF::HandleTicket(TSysTicket& Ticket) {
    if (Ticket.Sender() == this && SameText(Ticket.Command(), "cmd.AfterShow"))
        MFFormShow();
    else if (Ticket.Sender() == this && SameText(Ticket.Command(), "cmd.BeforeHide"))
        MFFormHide();
    TViewerForm::HandleTicket(Ticket);
}

void TMFMF::MFFormShow() {
    // The request is good for one showing: the flag is cleared even when there is no work file to
    // load from.
    if (DoLoadViewParams) {
        const std::string FN = WorkName();
        if (!FN.empty() && FileExists(FN))
            LoadViewParams(FN);
        DoLoadViewParams = false;
    }
    LendFaceDataForm(FaceDataForm, *this, true);
    if (OnDockFaceWindow)
        OnDockFaceWindow(true);
    MFFormActivate();
}

// Undoes MFFormShow in reverse order: deactivated first, then the face window undocked, then the
// face data form given back.
void TMFMF::MFFormHide() {
    MFFormDeactivate();
    if (OnDockFaceWindow)
        OnDockFaceWindow(false);
    LendFaceDataForm(FaceDataForm, *this, false);
}

void TMFMF::MFFormActivate() {
    FOldSK.Activate(skkNormal);
}

void TMFMF::MFFormDeactivate() {
    FOldSK.Deactivate();
}

void TMFMF::SaveBuilderViewParams(const std::string& FN) {
    if (FDocked && FileExists(FN))
        SaveViewParams(FN);
}

void TMFMF::StopExecute() {
    if (!FDocked)
        return;
    FTempGroup->Clear();
    SelectNode(nullptr);
    // Must come before FDocked is cleared, because SaveX returns at once for an undocked window
    // and the view parameters would be lost.
    SaveX();
    if (OnDock)
        OnDock(nullptr);
    FDocked = false;
}

const TModelTreeNode* TMFMF::FindNode(const std::string& Text) const {
    return FindIn(FTree, [&Text](const TModelTreeNode& N) { return N.Text == Text; });
}

// Refilling destroys the nodes, so the selection is carried over as a position in the flattened
// tree, not as a pointer. Position 4 of 8 entries stays position 4 if the new tree is long enough;
// with only 3 entries the first one is taken, as it is when nothing was selected.
void TMFMF::RefreshTree() {
    const auto Old = FlattenTree(FTree);
    const auto At = std::find(Old.begin(), Old.end(), FSelectedNode);
    const std::size_t Index = At == Old.end() ? 0 : static_cast<std::size_t>(At - Old.begin());
    // Cleared before the nodes go, so that the pointer never refers to a destroyed node.
    FSelectedNode = nullptr;
    FTree.clear();
    if (FModelQv)
        FTree = BuildModelTree(*FModelQv, false);
    const auto New = FlattenTree(FTree);
    if (!New.empty())
        FSelectedNode = Index < New.size() ? New[Index] : New.front();
    if (OnTreeFilled)
        OnTreeFilled();
}

// Deselects, builds M up again, refills the tree and selects again, so the element and model are
// looked up anew from the new nodes. With a null M only the build-up is left out.
void TMFMF::RebuildModel(TModelQv* M) {
    // The tree keeps the selected position across the refill.
    const TModelTreeNode* Keep = FSelectedNode;
    SelectNode(nullptr);
    // SelectNode(nullptr) can clear the member, but RefreshTree needs the old node to find its
    // position.
    FSelectedNode = Keep;
    if (M)
        FPort->MkAufbauFrameOnly(*M);
    RefreshTree();
    SelectNode(FSelectedNode);
    SetGitterAbstand(GitterAbstand());
    RefreshView();
}

// Keeps the global current element in step with the window's own, so the selection should be
// changed through here.
void TMFMF::SetCurrSelectedQvE(TQvElement* E) {
    FCurrSelectedQvE = E;
    QvCurrentElement() = E;
}

// Changes the element alone and leaves the selected node, model and value rows as they are. The
// old element loses its mark before the new one gets it.
void TMFMF::SelectElementOnly(TQvElement* E) {
    if (FCurrSelectedQvE) {
        FCurrSelectedQvE->SetSelected(false);
        TSysTicket::SendAndFree(std::make_unique<TDebugTicket>(dbgSetIds, "Id=0"));
    }
    SetCurrSelectedQvE(E);
    if (E) {
        E->SetSelected(true);
        if (OnStatusInfo)
            OnStatusInfo(E->TreeInfo(), E->StatusInfo());
    }
}

// A node that is not in the current tree is ignored and the selection stays. A null node gives an
// empty path. Rows, steps and transformations are reloaded only when the model changes, not for
// another element of the same model.
void TMFMF::SelectNode(const TModelTreeNode* Node) {
    std::vector<TObject*> Path;
    if (Node && !PathTo(FTree, Node, Path))
        return;
    TModelQv* Model = nullptr;
    TQvElement* Element = nullptr;
    TQvProperties* Props = nullptr;
    if (!GetTreeNodeObjects(Path, Model, Element, Props))
        return;
    FSelectedNode = Node;
    if (Model != FCurrSelectedModel) {
        if (FCurrSelectedModel) {
            ShowValues(nullptr);
            // Must be null before the sequence is cleared: the change handler writes to
            // FCurrSelectedModel and would otherwise wipe the old model's transformations.
            FCurrSelectedModel = nullptr;
            FCurrTransformSeq.Clear();
        }
        if (Model) {
            FCurrSelectedModel = Model;
            // The steps are fitted to the raster only for a model other than the last one. A
            // rebuild deselects and reselects the same model, so a step typed in StepDialog
            // survives it.
            if (Model != FLastSelectedModel) {
                FSxyzInc = StepOnRaster(FSxyzInc, Model->RastermassRahmen());
                FTxyzInc = StepOnRaster(FTxyzInc, Model->RastermassRahmen());
                FLastSelectedModel = Model;
            }
            FRxyzInc = 90;
            // FCurrSelectedModel is already the new model here, so a change reported by SetText or
            // Optimize writes the model's own sequence back to it.
            FCurrTransformSeq.SetText(Model->TransformSeq());
            FCurrTransformSeq.Optimize();
            ShowValues(Model);
            FPort->SendSetSubModel(*Model);
        }
    }
    SelectElementOnly(Element);
    if (OnFocusTree)
        OnFocusTree();
    RefreshView();
}

// A null model disables the row and leaves only its letter; otherwise the value follows the
// letter.
void TMFMF::SetRow(int I, TModelQv* M) {
    TRow& R = FRows[static_cast<std::size_t>(I)];
    R.Enabled = M != nullptr;
    R.Caption = RowLetters[I];
    if (M)
        R.Caption += FloatToIntText(M->GetValueN(I));
}

void TMFMF::ShowValues(TModelQv* M) {
    for (int I = 0; I < 6; ++I)
        SetRow(I, nullptr);
    if (M) {
        // A multi-frame shows only X, Y and Z; L, B and H stay disabled from the loop above.
        const int N = IsMultiFrame(M) ? 3 : 6;
        for (int I = 0; I < N; ++I)
            SetRow(I, M);
    }
    if (OnRowsChanged)
        OnRowsChanged();
}

// The window's text holds the sequence in reverse order, while the model gets it in its stored
// order.
void TMFMF::SetTransformSeq() {
    FTransformText = FCurrTransformSeq.ReverseText();
    if (FCurrSelectedModel)
        FCurrSelectedModel->SetTransformSeq(FCurrTransformSeq.Text());
}

// Tags 0 to 2 move, 3 to 5 resize and 6 to 8 turn about X, Y and Z. With FSxyzInc at 25, tag 4 and
// sign -1 take B from 600 to 575.
void TMFMF::WBPlusMinus(int Tag, int Sign) {
    TModelQv* M = FCurrSelectedModel;
    if (!M)
        return;
    if (Tag >= 0 && Tag <= 5) {
        const double V = M->GetValueN(Tag) + Sign * (Tag <= 2 ? FTxyzInc : FSxyzInc);
        // The flag must match the group of the tag, position or size, and is switched off before
        // the value is set.
        if (Tag <= 2)
            M->SetRahmenPosCalc(false);
        else
            M->SetRahmenDimCalc(false);
        M->SetValueN(Tag, V);
        SetRow(Tag, M);
        if (OnRowsChanged)
            OnRowsChanged();
    } else if (Tag >= 6 && Tag <= 8) {
        static constexpr TTransType Kinds[] = {ttRotateX, ttRotateY, ttRotateZ};
        // A new turn goes to the front of the sequence: tag 7 with sign -1 and a step of 90
        // inserts ttRotateY by -90. The change handler passes the result to the model.
        FCurrTransformSeq.Insert(0, Kinds[Tag - 6], Sign * FRxyzInc);
        FCurrTransformSeq.Optimize();
    }
    Rebuild(true);
}

void TMFMF::Rebuild(bool Changed) {
    // Rebuilding selects nodes and runs callbacks that can lead back here; such nested calls are
    // dropped.
    if (FRebuildActive)
        return;
    FRebuildActive = true;
    // The destructor clears the flag on every way out, an exception included; otherwise no later
    // rebuild would run.
    struct TGuard {
        bool& Flag;
        ~TGuard() { Flag = false; }
    } Guard{FRebuildActive};
    if (FLocalRebuildInvalid) {
        RebuildModel(FModelQv);
        // Cleared only after the full rebuild, so one that throws is tried again in full next
        // time.
        FLocalRebuildInvalid = false;
    } else {
        // The pointer is passed by value, so RebuildModel still has the model after its
        // deselection clears the member.
        RebuildModel(FCurrSelectedModel);
    }
    RefreshView();
    // Changed is false after a mere step change, which redraws but reports no new dimensions.
    // RebuildModel may have selected again, so the model is read afresh here.
    if (Changed && FCurrSelectedModel) {
        FPort->ChangedDimPosToGestalter(*FCurrSelectedModel);
        FAnythingChanged = true;
    }
    if (OnFocusTree)
        OnFocusTree();
}

void TMFMF::StepDialog(int Kind) {
    double& Step = Kind == 0 ? FTxyzInc : FSxyzInc;
    // The editor works on a copy, so a cancel leaves the step alone; the rebuild below runs either
    // way.
    double V = Step;
    const std::string Prompt =
        TranslateText(Kind == 0 ? "neue Schrittweite für Verschiebungen"
                                : "neue Schrittweite für Größenveränderungen");
    if (OnEditValue && OnEditValue(Prompt, V, 3))
        Step = V;
    Rebuild(false);
}

void TMFMF::MergeClick() {
    // The selected element may be one of the cuboids about to be merged, so it is released first.
    SelectElementOnly(nullptr);
    if (FModelQv) {
        for (TModelQv* M : FModelQv->CreateModelList()) {
            TBaseModel* B = M->BaseModel();
            // Only stepped multi-frames are merged; all other models in the list are passed over.
            if (B && B->System == sysMultiFr && B->MultiFrType == mfGestuft)
                FPort->MergeFrames(*M);
        }
    }
    SetGitterAbstand(GitterAbstand());
    RefreshView();
    // The merge can touch several submodels, so the next Rebuild has to start from the whole
    // model.
    FLocalRebuildInvalid = true;
}

bool TMFMF::PropertiesEnabled() const {
    return FCurrSelectedQvE && FCurrSelectedQvE->PropertiesAllowed();
}

bool TMFMF::DeleteAllPropertiesEnabled() const {
    return FCurrSelectedModel && !IsMultiFrame(FCurrSelectedModel) &&
           FCurrSelectedModel->PListe().Count() > 0;
}

void TMFMF::PropertiesClick() {
    if (!PropertiesEnabled() || !FModelQv)
        return;
    TModelQv* M = FModelQv->FindSubModell(FCurrSelectedQvE);
    if (!M)
        return;
    const std::string Name = FCurrSelectedQvE->PropertyName();
    TQvProperties* P = nullptr;
    std::unique_ptr<TQvProperties> New;
    if (!M->PListe().TryFind(Name, P)) {
        // A new record is held here until the editor confirms it, so a cancel adds nothing to the
        // list. An existing record is handed to the editor itself.
        New = std::make_unique<TQvProperties>(Name);
        P = New.get();
    }
    if (!OnEditProperties || !OnEditProperties(*P))
        return;
    if (New)
        M->PListe().Add(std::move(New));
    FPort->WriteProperties(*M);
    RebuildModel(M);
    RefreshView();
}

void TMFMF::DeleteAllPropertiesClick() {
    TModelQv* M = FCurrSelectedModel;
    if (!M || M->PListe().Count() == 0)
        return;
    const std::string Q =
        TranslateFormat("Es sind %d Eigenschafts-Einträge vorhanden.", {M->PListe().Count()}) +
        "\r" + TranslateText("Sollen alle gelöscht werden ?");
    if (AskYesNo(Q) != IDYES)
        return;
    M->PListe().Clear();
    FPort->WriteProperties(*M);
    RebuildModel(M);
    RefreshView();
}

void TMFMF::MaxSizeClick() {
    std::vector<TObject*> Path;
    if (!FSelectedNode || !PathTo(FTree, FSelectedNode, Path))
        return;
    TModelQv* Model = nullptr;
    TQvElement* Element = nullptr;
    TQvProperties* Props = nullptr;
    if (!GetTreeNodeObjects(Path, Model, Element, Props))
        return;
    // The front of the path is the node's own data. If that is the model, the view fits its whole
    // build-up, otherwise the element; the null check keeps a node without data from counting as
    // the model.
    TQvElement* Target = Path.front() == Model && Model ? &Model->Aufbau() : Element;
    if (!Target)
        return;
    SetCenter(Target->Center());
    SetMaxVisibleSize(Target->MinVector(), Target->MaxVector());
    SetStandardView(svmUnchanged);
}

void TMFMF::FitViewToModel() {
    TModelQv* M = FPort->Model();
    if (!M)
        return;
    TQvContainer& A = M->Aufbau();
    const TVector3D C = A.Center();
    // The radius runs from the centre to the maximum corner: centre (300, 400, 0) and corner (600,
    // 800, 0) give 500.
    AutoSize(C, Distance3D(C, A.MaxVector()));
}

void TMFMF::OnPickResult(const TPickResult& Res, bool Select) {
    // A hit on an element ends here without reaching the base class. Other hits go to the base
    // class, and only a pick that hit no group is then tried on the face data.
    if (Res.MainGroup == ngAppl) {
        if (auto* E = dynamic_cast<TQvElement*>(Res.Addr)) {
            PickElement(E, Res, Select);
            return;
        }
    }
    TViewerForm::OnPickResult(Res, Select);
    if (Res.MainGroup == ngNone && MeasureOnFaceDataAlongRay(FaceDataForm, *this, Res, Select))
        RefreshView();
}

void TMFMF::PickElement(TQvElement* Picked, const TPickResult& Res, bool Select) {
    if (!Select || !FModelQv)
        return;
    // The picked element is looked up by its creation id in FModelQv, and one that is not found
    // there is ignored.
    TQvElement* E = FModelQv->FindQvElement(Picked->IdCreate());
    if (!E)
        return;
    // A measuring click takes the element's own point first, then one on the face data. In comment
    // mode only the face data is tried, and without a hit the click goes on to select the element.
    if (ViewerEditMode() == vemMeasure || ViewerEditMode() == vemComment) {
        std::unique_ptr<TPickObjectResult> Data = E->CreatePickResult3D(Res);
        if (Data && Data->Group() != prNone && ViewerEditMode() == vemMeasure) {
            if (OnEnterMeasurePoint)
                OnEnterMeasurePoint(E, *Data);
            RefreshView();
            return;
        }
        if (MeasureOnFaceDataAlongRay(FaceDataForm, *this, Res, Select)) {
            RefreshView();
            return;
        }
        // a measuring click that found no point leaves the designer's frame as it was
        if (ViewerEditMode() == vemMeasure)
            return;
    }
    SetCenterWithoutMove(E->Center());
    TModelQv* M = FModelQv->FindSubModell(E);
    const TModelTreeNode* N =
        M ? FindIn(FTree, [M](const TModelTreeNode& N) { return N.Data == M; }) : nullptr;
    // Within the selected submodel, or for one without a tree node, only the element changes.
    // Otherwise the submodel's node is selected, which also brings in its values and steps.
    if (M == FCurrSelectedModel || !N) {
        SelectElementOnly(E);
        RefreshView();
        return;
    }
    FSelectedNode = N;
    if (OnTreeNodeSelected)
        OnTreeNodeSelected(N);
    SelectNode(N);
}

void TMFMF::ChangeGitter(TGrid& Gitter, char Axis, double Spacing) {
    TVector3D Min{0, 0, 0}, Max{0, 0, 0};
    bool Has = false;
    if (FModelQv) {
        auto L = FModelQv->CreateContainerList(TGetQvContainerSet::All());
        for (int I = 0; I < L->Count(); ++I) {
            TQvElement* E = L->GetElement(I);
            // Containers without children are left out so that they do not stretch the box.
            if (!E || E->ChildCount() == 0)
                continue;
            const TVector3D A = E->MinVector(), B = E->MaxVector();
            for (int K = 0; K < 3; ++K) {
                // The first container sets the box instead of widening it, so the starting zeros
                // do not count: a single container from 100 to 400 gives a minimum of 100, not 0.
                Min[K] = Has ? std::min(Min[K], A[K]) : A[K];
                Max[K] = Has ? std::max(Max[K], B[K]) : B[K];
            }
            Has = true;
        }
    }
    ChangeGitterOver(Gitter, Axis, Spacing, Has, Min, Max,
                     [this](const TVector3D& P) { return GetViewDepth(P); });
}

void TMFMF::OnDraw() {
    if (!FModelQv)
        return;
    TOpenObject::SetNextDrawSeqId();
    TDrawKernel& K = DrawKernel();
    // Puts grey and fade back to the values read before drawing and drops the callback, even when
    // a draw call throws.
    struct TRestore {
        TDrawKernel& K;
        bool Grey;
        float Fade;
        ~TRestore() {
            K.SetGrayColor(Grey);
            K.SetFadeColor(Fade);
            QvDrawState().OnContinueContainerDrawing = nullptr;
        }
    } Restore{K, K.GrayColor(), K.FadeColor()};
    K.SetGrayColor(false);
    K.SetFadeColor(1);
    TViewerForm::OnDraw();
    QvDrawState().OnContinueContainerDrawing = nullptr;
    const auto Normal = {gacRahmen, gacFussplatten, gacFuesse, gacAddOns};
    const auto Greyed = {gacKonsolen, gacAdaptionen};
    // The selected model is drawn first at full colour with its consoles and adaptations grey. The
    // loop below then goes over the model list without leaving it out, with frame parts at fade
    // 0.5.
    if (FCurrSelectedModel) {
        DrawGroups(*FCurrSelectedModel, Normal);
        K.SetGrayColor(true);
        DrawGroups(*FCurrSelectedModel, Greyed);
        K.SetGrayColor(false);
    }
    // The copied consoles are grey only while a model is selected.
    K.SetGrayColor(FCurrSelectedModel != nullptr);
    FTempGroup->Draw();
    for (TModelQv* M : FModelQv->CreateModelList()) {
        K.SetGrayColor(false);
        K.SetFadeColor(0.5f);
        DrawGroups(*M, Normal);
        K.SetFadeColor(1);
        K.SetGrayColor(true);
        DrawGroups(*M, Greyed);
    }
    K.SetGrayColor(false);
    K.SetFadeColor(1);
    QvDrawState().OnContinueContainerDrawing = nullptr;
    // Drawn last, after grey and fade are reset, so the face data appears in its normal colours.
    DrawFaceDataForm(FaceDataForm, *this);
}
