// The freestyle builder: docking, the commands of the individual-base editor on the freestyle
// list, and the reports back to the main window.
#include "FFSMain.h"

#include <algorithm>

#include "GlobalQv.h"
#include "KonsolenVarianten.h"
#include "QvIndiconsUtils.h"
#include "QvPartList.h"
#include "QvStrings.h"
#include "RtlStrings.h"
#include "SysGeom3D.h"
#include "SysLogger.h"
#include "SysWin.Messages.h"

// ---- The real port ----

std::unique_ptr<TStringList> TFSBuildQvPort::CreateTemplateList() {
    TModelQv* M = TGlobalQv::Model();
    // Without a global model an empty list is returned and not null, as MakeTemplate dereferences
    // the result.
    return M ? M->CreateFreestyleList() : std::make_unique<TStringList>();
}

bool TFSBuildQvPort::PreAdjust(TQvTreeContainer& List, TQvFrameConnector& FC, TQvVariatorList& V,
                               const TIterationCallBack& CallBack, int& Reason) {
    return CalcIndiconsPreAdjustment(&List, &FC, V, CallBack, true, Reason, 20);
}

bool TFSBuildQvPort::PostAdjust(TQvFrameConnector& FC, TQvFrameDestinator& FD,
                                const TIterationCallBack& CallBack, int& Reason) {
    return CalcIndiconsPostAdjustment(&FC, &FD, nullptr, CallBack, Reason, 100);
}

std::unique_ptr<TQvElement::TObjectListX>
TFSBuildQvPort::CreateKonsole(TModelCustom& Model, TFreeStyleAdaptationBlock& Block) {
    TKResList L;
    return L.CreateKonsole(Model, Block);
}

// ---- Rows ----

namespace FFSMain {
std::string VariatorRowName(TQvVariator& V) {
    TQvElement* Top = V.FirstTreeParent();
    std::string First = Top ? Top->Name() : std::string();
    // The element's name is cut at its first blank or control character: "Arm links" with variator
    // "Winkel" gives "Arm: Winkel". The cast keeps bytes above 127, such as umlauts, from counting
    // as negative and ending the name. Without a parent the text starts with the colon.
    const auto End = std::find_if(First.begin(), First.end(),
                                  [](char C) { return static_cast<unsigned char>(C) <= ' '; });
    First.erase(End, First.end());
    return First + ": " + V.Name();
}

TVariatorPanel::TVariatorPanel(TQvVariator& V) : ::TVariatorPanel(V) {
    RefreshValue();
}

void TVariatorPanel::RefreshValue() {
    ::TVariatorPanel::RefreshValue();
    // Set after the base refresh, so the text with the element's name in front is the one that
    // stays.
    NameText = VariatorRowName(Variator());
}

int DragDropValue(int From, int To) {
    // From goes into the low 16 bits and To above them: 3 and 5 give 5 * 65536 + 3 = 327683.
    // ExecuteCommand takes the two apart again for the drag commands.
    return (From & 0xFFFF) | (To << 16);
}
} // namespace FFSMain

using namespace FFSMain;

// ---- The window ----

namespace {
// The window constructed last; null once that one is destroyed.
TFSMF* GFSInstance = nullptr;

std::string JoinLines(const TStringList& L) {
    std::string S;
    // Line breaks go between lines only, so an empty list gives an empty text and there is none at
    // the end.
    for (int I = 0; I < L.Count(); ++I)
        S += (I > 0 ? "\n" : "") + L[I];
    return S;
}

void ForEachGroupOnChain(TQvElement* From, const std::function<void(TQvFreeStyleGroup&)>& Do) {
    // The step limit ends the walk if the stack references ever form a ring. From itself is
    // visited too.
    int Steps = 0;
    for (TQvElement* R = From; R && Steps < 100000; R = R->StackRef(), ++Steps) {
        if (auto* G = dynamic_cast<TQvFreeStyleGroup*>(R))
            Do(*G);
    }
}
} // namespace

TFSMF::TFSMF(std::unique_ptr<TDrawKernel> Kernel, TTickCount TickCount, TJobScheduler& Scheduler,
             std::unique_ptr<TFSBuildPort> Port)
    : TQvViewerForm(std::move(Kernel), std::move(TickCount), Scheduler), FPort(std::move(Port)) {
    SetSectionViewName("View-FS");
    ShowColorIndex = TUserAttributeList::uaSec3;
    GFSInstance = this;
}

TFSMF::~TFSMF() {
    // A newer window may have taken the place in the meantime, and its entry must stay.
    if (GFSInstance == this)
        GFSInstance = nullptr;
    // Done here because the overrides of this class are no longer reached once the base destructor
    // runs.
    if (CurrSelectedQvE())
        SelectElement(nullptr, true);
    // Rows go before the variators they show, and the model lets go of the list before the list
    // member is destroyed.
    FRows.clear();
    FCurrVariators.reset();
    FCurrAdaBlock.reset();
    FModel.SetBasis(nullptr);
}

TFSMF* TFSMF::Instance() {
    return GFSInstance;
}

std::string TFSMF::WorkName() const {
    // A set WorkFileName takes precedence over the main project. When neither gives a name,
    // StartExecute and StopExecute leave the view parameters alone.
    if (WorkFileName)
        return WorkFileName();
    TSysProjectManager::TItem* Item = MainProjectItem();
    return Item ? Item->WorkName() : std::string();
}

void TFSMF::StartExecute(TObject* DockPanel) {
    // A second start while docked does nothing, so OnDock is not called twice.
    if (FDocked)
        return;
    if (OnDock)
        OnDock(DockPanel);
    FDocked = true;
    const std::string FN = WorkName();
    if (!FN.empty() && FileExists(FN))
        LoadViewParams(FN);
    UiHook().ProcessMessages();
}

void TFSMF::FSFormActivate() {
    FOldSK.Activate(skkNormal);
}

void TFSMF::FSFormDeactivate() {
    FOldSK.Deactivate();
}

void TFSMF::BuilderFormShow() {
    TQvViewerForm::BuilderFormShow();
    FSFormActivate();
}

void TFSMF::BuilderFormHide() {
    // The reverse of BuilderFormShow: the keys are released before the base hides the window.
    FSFormDeactivate();
    TQvViewerForm::BuilderFormHide();
}

void TFSMF::OptionChanged(TQvViewerOption Option) {
    // The cut radius is handled here alone and not passed to the base; it needs new cut lines
    // before the view is drawn again.
    if (Option != voFaceCutRadius) {
        TQvViewerForm::OptionChanged(Option);
        return;
    }
    // CreateCutLines uses the list without a check, so it must exist here.
    if (FCurrFreeStyle)
        CreateCutLines();
    RefreshView();
}

void TFSMF::CreateCutLines() {
    const int Radius = FaceCutRadius;
    FCurrFreeStyle->ForEachElementDo(
        [Radius](TQvElement& E) {
            if (auto* P = dynamic_cast<TQvRefPunkt*>(&E))
                P->CreateCutLines(Radius);
        },
        true);
}

void TFSMF::Execute(TFSBuilderCommand Cmd, const std::string& Text, int Value) {
    // Commands are ignored until StartExecute has docked the window and again after StopExecute.
    if (FDocked)
        ExecuteCommand(Cmd, Value, Text);
}

void TFSMF::StopExecute() {
    if (!FDocked)
        return;
    const std::string FN = WorkName();
    if (!FN.empty() && FileExists(FN))
        SaveViewParams(FN);
    // The selection and the model both point into the list, so they are released before it is
    // destroyed.
    SelectElement(nullptr, true);
    FModel.SetBasis(nullptr);
    FCurrFreeStyle.reset();
    if (OnDock)
        OnDock(nullptr);
    FDocked = false;
}

bool TFSMF::PrepareExport(const std::string& FN, bool CalcVB) {
    if (!FDocked)
        return false;
    ChangeBusy(true);
    // Ends the busy state on every way out, also when writing the part list throws.
    struct TIdle {
        TFSMF& F;
        ~TIdle() { F.ChangeBusy(false); }
    } Idle{*this};
    ShowStatusInfo(TranslateText("Daten speichern"), "");
    // With no list loaded nothing is written, yet the result is still true; false only means that
    // the window is not docked.
    if (FCurrFreeStyle)
        WritePartList(*FCurrFreeStyle, FN, CalcVB);
    ShowStatusInfo(TranslateText("Speichern beendet"), "");
    return true;
}

// ---- Reports ----

void TFSMF::Send(TFSGestalterCommand Cmd, int Param, const std::string& Value) {
    if (FSendFSCommandToGestalter)
        FSendFSCommandToGestalter(Cmd, Param, Value);
}

int TFSMF::IndexOf(const TQvElement* E) const {
    // Gives -1 for a null element or without a list, which SelectIndex and ExecuteCommand treat as
    // no element.
    return FCurrFreeStyle && E ? FCurrFreeStyle->IndexOf(E) : -1;
}

void TFSMF::SendList(TFSGestalterCommand Cmd, int Index) {
    TStringList Empty;
    std::unique_ptr<TStringList> L;
    if (FCurrFreeStyle)
        L = ContainerToStrings(*FCurrFreeStyle, 0, false);
    // A missing list is reported as an empty text, so the receiver still gets the command.
    Send(Cmd, Index, JoinLines(L ? *L : Empty));
}

void TFSMF::SelectIndex(int I) {
    if (!FCurrFreeStyle || I < 0 || I >= FCurrFreeStyle->Count())
        return;
    TQvElement* E = FCurrFreeStyle->GetElement(I);
    SelectElement(E, false);
    SetCenterWithoutMove(E->Center());
}

void TFSMF::SendListAndSelect(int Index) {
    // The list goes out before the selection, so that the index reported by the selection refers
    // to a list the receiver already has.
    SendList(fssAllChanged, Index);
    if (Index >= 0)
        SelectIndex(Index);
}

void TFSMF::SendElement(TFSGestalterCommand Cmd, TQvElement& E) {
    TQvIndiconsElementData* D = TQvIndiconsElementData::ValidateICData(E, 0);
    // An element without data is reported with an empty text.
    Send(Cmd, IndexOf(&E), D ? D->GestalterText() : std::string());
}

// Common end of the editing steps: refreshes the transformation text, rebuilds the groups, reports
// the selected element and redraws. The rebuild comes first, so the report is made from the
// rebuilt list.
void TFSMF::SendItemChanged() {
    FTransformText = CurrTransformSeq().ReverseText();
    if (FCurrFreeStyle)
        FCurrFreeStyle->GroupRebuild();
    // While the last command was an unload, no element is reported back.
    if (FLastCommand != fsbUnload && CurrSelectedQvE())
        SendElement(fssItemChanged, *CurrSelectedQvE());
    RefreshView();
}

void TFSMF::ApplyCurrTransformSeq() {
    // The edited sequence is separate from the element's own, so it is written back before the
    // report.
    if (TQvElement* E = CurrSelectedQvE())
        E->SetStackOffsSeq(CurrTransformSeq().Text());
    SendItemChanged();
}

void TFSMF::CurrTransformSeqChanged() {
    FTransformText = CurrTransformSeq().ReverseText();
}

// ---- Loading ----

void TFSMF::LoadFreeStyle(int Index, const std::string& Text) {
    ChangeBusy(true);
    struct TIdle {
        TFSMF& F;
        // Runs on every way out: the busy state ends and the grid is invalidated for the new
        // contents.
        ~TIdle() {
            F.ChangeBusy(false);
            F.GitterInvalidate();
        }
    } Idle{*this};
    ShowModeClick(1);
    // Selection, adaptation block, undo entries and model refer to elements of the old list, so
    // they are released before the list is reset.
    SelectElement(nullptr, true);
    FCurrAdaBlock.reset();
    ClearUndo();
    FModel.SetBasis(nullptr);
    FCurrFreeStyle.reset();
    TStringList Lines;
    Lines.SetText(Text);
    FCurrFreeStyle = StringsToTreeContainer(Lines, icFreeStyle);
    // The model gets only a plain pointer; FCurrFreeStyle keeps ownership, hence the
    // SetBasis(nullptr) wherever the list is dropped.
    FModel.SetBasis(FCurrFreeStyle.get());
    CreateCutLines();
    FCurrFreeStyle->GroupRebuild();
    ShowStatusInfo(TranslateText(FCurrFreeStyle->Count() > 0 ? "Vorrichtung bereit"
                                                             : "keine Vorrichtung geladen"),
                   "");
    // Starting steps for sizes, moves and turns. They are set before the selection below, as
    // AfterElementSelected may replace the first two by the element's raster.
    FSxyzInc = 25;
    FTxyzInc = 25;
    FRxyzInc = 90;
    FCurrTFDRadius = 0;
    FCurrAdaptIndex = Index;
    // Any index outside the list, such as the -1 of an unload, leaves nothing selected.
    if (Index >= 0 && Index < FCurrFreeStyle->Count())
        SelectElement(FCurrFreeStyle->GetElement(Index), false);
    else
        SelectElement(nullptr, false);
}

void TFSMF::MakeTemplate(int Index) {
    std::unique_ptr<TStringList> L = FPort->CreateTemplateList();
    const std::string Text = JoinLines(*L);
    // The same text is sent and loaded, so both sides start from the same list and the same
    // indices.
    Send(fssAllChanged, Index, Text);
    LoadFreeStyle(Index, Text);
}

// ---- Commands ----

std::vector<TQvElement*> TFSMF::TakeElements(TQvContainer& From) {
    std::vector<TQvElement*> Res;
    // Takes the elements out from the front, which keeps their order. They belong to the caller
    // afterwards, who must put them into a list or delete them.
    while (From.Count() > 0)
        Res.push_back(From.Extract(0));
    return Res;
}

void TFSMF::ExecuteCommand(TFSBuilderCommand Cmd, int Value, const std::string& Text) {
    // Set before any work, because SendItemChanged reads it to keep quiet during an unload.
    FLastCommand = Cmd;
    switch (Cmd) {
    case fsbLoadEdit:
        SetViewerEditMode(vemSelect);
        LoadFreeStyle(Value, Text);
        break;
    case fsbUnload:
        SetViewerEditMode(vemSelect);
        LoadFreeStyle(-1, std::string());
        break;
    case fsbMakeTemplate:
        SetViewerEditMode(vemSelect);
        LoadFreeStyle(Value, std::string());
        MakeTemplate(-1);
        break;
    default:
        break;
    }
    // The loading commands are finished here; the others need a list and go on to the second
    // switch.
    if (!FCurrFreeStyle || Cmd == fsbNone || Cmd == fsbLoadEdit || Cmd == fsbUnload ||
        Cmd == fsbMakeTemplate) {
        if (FCurrFreeStyle && Cmd != fsbNone)
            FModel.InvalidateGroups();
        return;
    }
    // A select command names its element by Value; the other commands start from the current
    // selection.
    TQvElement* E = Cmd == fsbSelect ? (Value >= 0 && Value < FCurrFreeStyle->Count()
                                            ? FCurrFreeStyle->GetElement(Value)
                                            : nullptr)
                                     : CurrSelectedQvE();
    // The index is taken now, since the branches below clear the selection before they change the
    // list.
    const int I = IndexOf(E);
    TStringList Lines;
    Lines.SetText(Text);
    switch (Cmd) {
    case fsbSelect:
        if (E) {
            SelectIndex(I);
            RefreshView();
        }
        // Selecting does not change the list, so the groups need no invalidation.
        return;
    case fsbAddAdaption:
        AddAdaption(Lines, I);
        break;
    case fsbDelete:
        if (I >= 0) {
            // Decided before the removal. Of four elements, deleting index 3 selects the new last
            // one, 2, while deleting 1 selects its successor, which has moved to 1. When the list
            // becomes empty, the index is -1.
            const bool Last = I == FCurrFreeStyle->Count() - 1;
            SelectElement(nullptr, false);
            Delete(I);
            SendListAndSelect(Last ? FCurrFreeStyle->Count() - 1 : I);
        }
        break;
    case fsbReplace:
    case fsbInsertAsSibbling:
    case fsbInsertAsChild:
    case fsbInsertAsChildEx: {
        if (Lines.Count() == 0)
            break;
        std::unique_ptr<TQvTreeContainer> New = StringsToTreeContainer(Lines, icFreeStyle);
        const std::vector<TQvElement*> News = TakeElements(*New);
        if (News.empty())
            break;
        SelectElement(nullptr, false);
        if (Cmd == fsbReplace) {
            if (I < 0) {
                // There is nothing to replace, and the elements taken out have no owner any more,
                // so they are deleted here.
                for (TQvElement* N : News)
                    delete N;
                break;
            }
            // The new elements go in behind the old one and hang on it. Delete then passes the old
            // one's reference and offsets to the first of them, which moves up to index I.
            Insert(imChildEx, I, News);
            Delete(I);
        } else {
            Insert(Cmd == fsbInsertAsSibbling ? imSibling
                   : Cmd == fsbInsertAsChild  ? imChild
                                              : imChildEx,
                   I, News);
        }
        SendListAndSelect(I);
        break;
    }
    case fsbDragDropAsSibbling:
    case fsbDragDropAsChild:
    case fsbDragDropAsChildEx:
        // Undoes DragDropValue: 327683 gives 3 as the source and 5 as the target. The second mask
        // removes the sign bits a shift can bring in.
        Move(Value & 0xFFFF, (Value >> 16) & 0xFFFF,
             Cmd == fsbDragDropAsSibbling ? imSibling
             : Cmd == fsbDragDropAsChild  ? imChild
                                          : imChildEx);
        break;
    default:
        break;
    }
    FModel.InvalidateGroups();
}

void TFSMF::AddAdaption(const TStringList& Lines, int Current) {
    // The first line is the group and the rest are its elements; a group alone is not added.
    if (Lines.Count() < 2)
        return;
    std::unique_ptr<TQvElement> Group = StringToIndiconsElement(Lines[0], nullptr);
    TStringList Body;
    for (int K = 1; K < Lines.Count(); ++K)
        Body.Add(Lines[K]);
    std::unique_ptr<TQvTreeContainer> C = StringsToTreeContainer(Body, icFreeStyle);
    if (C->Count() == 0)
        return;
    // The group was built apart from the body, so the link is made by hand before both go into one
    // container.
    C->GetElement(0)->SetStackRef(Group.get());
    C->Insert(0, Group.release());
    C->StackRebuild();
    SelectElement(nullptr, false);
    for (TQvElement* N : TakeElements(*C))
        FCurrFreeStyle->Add(N);
    // The new elements were appended, so Current still names the same element.
    SendListAndSelect(Current);
}

void TFSMF::Delete(int I) {
    TQvElement* E = FCurrFreeStyle->GetElement(I);
    // Undo entries must not keep a pointer to an element about to be removed.
    ReplaceUndoObject(E, nullptr);
    TQvElement* First = nullptr;
    for (int K = 0; K < FCurrFreeStyle->Count(); ++K) {
        TQvElement* C = FCurrFreeStyle->GetElement(K);
        if (C == E || C->StackRef() != E)
            continue;
        // The first dependant takes E's place: it hangs where E hung and gets E's offsets behind
        // its own. The other dependants then hang on that first one with their offsets unchanged.
        if (!First) {
            First = C;
            C->SetStackRef(E->StackRef());
            C->SetStackOffsSeq(SafeFormat("%s %s", {C->StackOffsSeq(), E->StackOffsSeq()}));
        } else {
            C->SetStackRef(First);
        }
    }
    // Each group above E holds one element less. This must come before the removal, as it reads
    // E's reference.
    ForEachGroupOnChain(E->StackRef(), [](TQvFreeStyleGroup& G) { G.DecGroupCount(); });
    FCurrFreeStyle->Delete(I);
}

void TFSMF::Insert(TInsertMode Mode, int I, const std::vector<TQvElement*>& News) {
    // A negative index means no target: the new elements go to the front of the list and keep
    // their references.
    TQvElement* E = I >= 0 ? FCurrFreeStyle->GetElement(I) : nullptr;
    int Pos = 0;
    TQvElement* Follower = nullptr;
    if (E) {
        Pos = I + 1;
        if (Mode == imSibling) {
            // A sibling goes behind everything that hangs on E, so that E's dependants stay right
            // behind it. With E at 2 and dependants at 3 and 4, the position is 5.
            while (Pos < FCurrFreeStyle->Count() &&
                   FCurrFreeStyle->GetElement(Pos)->IsStackDescendantOf(E))
                ++Pos;
        } else if (Mode == imChildEx && Pos < FCurrFreeStyle->Count() &&
                   FCurrFreeStyle->GetElement(Pos)->StackRef() == E) {
            // Only an element standing directly behind E and hanging on E is pushed further down
            // the chain.
            Follower = FCurrFreeStyle->GetElement(Pos);
        }
    }
    for (TQvElement* N : News) {
        // Elements linked among themselves keep their reference; only loose ones are hung on the
        // target or, as siblings, on what the target hangs on.
        if (E && !N->StackRef())
            N->SetStackRef(Mode == imSibling ? E->StackRef() : E);
        FCurrFreeStyle->Insert(Pos++, N);
        // Counted after the reference is set, as the walk follows it; Delete takes the same count
        // back.
        ForEachGroupOnChain(N->StackRef(), [](TQvFreeStyleGroup& G) { G.IncGroupCount(); });
    }
    if (Follower) {
        // The deepest element of the inserted chain that hangs on E.
        TQvElement* Deepest = E;
        // Each round goes one element further down, until no new element hangs on the last one
        // found. If no new element hangs on E, Deepest stays E and the follower keeps its
        // reference.
        for (bool Found = true; Found;) {
            Found = false;
            for (TQvElement* N : News) {
                if (N->StackRef() == Deepest) {
                    Deepest = N;
                    Found = true;
                    break;
                }
            }
        }
        Follower->SetStackRef(Deepest);
    }
}

void TFSMF::Move(int A, int C, TInsertMode Mode) {
    const int Count = FCurrFreeStyle->Count();
    if (A == C || C < 0 || C >= Count)
        return;
    // The element behind the target may be hung on the moved one, so its placement is noted to be
    // restored afterwards.
    TQvElement* F = C + 1 < Count ? FCurrFreeStyle->GetElement(C + 1) : nullptr;
    const TMatrix FTM = F ? F->TM() : IdentityMatrix;
    if (A < 0 || A >= Count)
        return;
    TQvElement* Moved = FCurrFreeStyle->GetElement(A);
    const int Kind = Moved->GroupType();
    const TMatrix MovedTM = Moved->TM();
    // The element is not moved itself but made again from its data text. The copy and N are both
    // checked before the list is touched, so a failure there changes nothing.
    std::unique_ptr<TQvIndiconsElementData> Copy =
        TQvIndiconsElementData::ValidateAndCreateCopy(*Moved);
    if (!Copy)
        return;
    // The parent index belongs to the old place; Insert gives the new reference.
    Copy->SetParentIndex("-1");
    std::unique_ptr<TQvElement> N = StringToIndiconsElement(Copy->GestalterText(), nullptr);
    if (!N)
        return;
    SelectElement(nullptr, false);
    // The follower is the moved element itself when it already stood behind the target, and Delete
    // is about to remove it.
    if (F == Moved)
        F = nullptr;
    Delete(A);
    // Removing A shifts the indices above it down by one. Moving 1 behind 4 finds the target at 3
    // and puts the element at 4; moving 4 behind 1 leaves the target at 1 and puts it at 2.
    Insert(Mode, A < C ? C - 1 : C, {N.release()});
    const int After = A < C ? C : C + 1;
    QV_ASSERT_MSG(After < FCurrFreeStyle->Count(), "TFSMF.Move: no element after the target");
    if (Kind != AdaptationGroupKind) {
        // Keep compares with the present matrices, so these must first reflect the new references.
        FCurrFreeStyle->GroupRebuild();
        // Puts in front of X's offsets the transformation that leads from its present placement
        // back to the old one. If X was at 100 and now stands at 130, that is a shift by -30. An
        // adaptation group is not held in place this way.
        const auto Keep = [](TQvElement* X, const TMatrix& Old) {
            TTransformSeq S(MatrixToTMSText(MultiplyMatrix(Old, InvertMatrix(X->TM()))) + " " +
                            X->StackOffsSeq());
            S.Normalize();
            X->SetStackOffsSeq(S.Text());
        };
        Keep(FCurrFreeStyle->GetElement(After), MovedTM);
        if (F)
            Keep(F, FTM);
    }
    FCurrFreeStyle->GroupRebuild();
    SendListAndSelect(After);
}

// ---- Selection ----

TQvElement* TFSMF::FindElementById(int Id) {
    return FCurrFreeStyle ? FCurrFreeStyle->FindElement(Id) : nullptr;
}

TQvElement* TFSMF::RepresentativeElement(TQvElement* Element) {
    if (!FCurrFreeStyle)
        return nullptr;
    // Finds the list element that contains Element, which may be a part deep inside it; null when
    // none does.
    const int I = FCurrFreeStyle->AncestorIndexOf(Element);
    return I >= 0 ? FCurrFreeStyle->GetElement(I) : nullptr;
}

void TFSMF::ViewDblClick() {
    TQvElement* E = nullptr;
    // The element behind a preselected reference comes first; the preselected object is used only
    // in object mode.
    if (PreSelectedData())
        E = dynamic_cast<TQvElement*>(PreSelectedData()->Source());
    if (!E && SelectMode() == smSelectObject)
        E = PreSelectedQvE();
    if (E) {
        if (TQvElement* R = RepresentativeElement(E)) {
            // Selected before the mode changes, because EditModeChanged builds its rows and its
            // reference from the current selection.
            SelectElement(R, false);
            SetViewerEditMode(vemManipulate);
        }
    } else {
        // A double click beside the elements leads back to select mode.
        SetViewerEditMode(vemSelect);
    }
    SetSelectMode(smSelectObject);
}

void TFSMF::BeforeElementDeselected(TQvElement*, bool) {
    FCurrVariators.reset();
    ClearVariatorPanels();
    FCurrDimensions.SetText("");
    RefreshSizePanels();
    // Everything that depends on a selected element is switched off here; AfterElementSelected
    // enables again what the next one allows.
    AlignEnabled = ResetTMEnabled = ConnectEnabled = KonsoleEnabled = NNEnabled = false;
    FlagsEnabled = false;
    NurRahmenState = StumpfState = 2;
    if (OnCommentEnabled)
        OnCommentEnabled(false);
    FCurrAdaBlock.reset();
}

void TFSMF::AfterElementSelected() {
    TQvElement* E = CurrSelectedQvE();
    if (!E)
        return;
    // An element with a raster sets the step for moves and sizes; the step for turns stays.
    if (E->RasterMass() != 0) {
        FTxyzInc = E->RasterMass();
        FSxyzInc = E->RasterMass();
    }
    // For fixed dimensions the list stays as emptied on deselection, so the size commands find
    // nothing to change.
    if (!E->Tagged(tgFixedDimensions)) {
        auto* D = dynamic_cast<TQvElementData*>(E->DataObj());
        FCurrDimensions.SetText(D ? D->Dimensionen() : std::string());
        RefreshSizePanels();
    }
    if (auto* C = dynamic_cast<TQvContainer*>(E)) {
        FCurrVariators = TQvVariatorList::CreateFrom(*C, true);
        // In other modes only the variators are collected; EditModeChanged makes the rows when
        // manipulate mode begins.
        if (ViewerEditMode() == vemManipulate)
            CreateVariatorPanels();
    }
    if (FCurrFreeStyle) {
        FCurrAdaBlock = std::make_unique<TFreeStyleAdaptationBlock>("", 0);
        FCurrAdaBlock->InitFromSelected(*FCurrFreeStyle, *E);
        // An invalid block is dropped at once, so code that finds a block can take it as valid and
        // need only check its parts.
        if (!FCurrAdaBlock->Valid())
            FCurrAdaBlock.reset();
    }
    if (TFreeStyleAdaptationBlock* B = FCurrAdaBlock.get()) {
        AlignEnabled = B->FC() != nullptr;
        // Connecting needs both ends, aligning only the connector, as RunSolver demands.
        ConnectEnabled = B->FC() && B->FD();
        ResetTMEnabled = KonsoleEnabled = NNEnabled = true;
        FlagsEnabled = true;
        if (TQvFreeStyleGroupAda* G = B->FSG()) {
            NurRahmenState = G->MussAnRahmen ? 1 : 0;
            StumpfState = G->Stumpf ? 1 : 0;
        }
    }
    Send(fssSelect, IndexOf(E), std::string());
}

void TFSMF::EditModeChanged(TViewerEditMode Mode, bool On) {
    TQvViewerForm::EditModeChanged(Mode, On);
    if (Mode != vemManipulate)
        return;
    if (OnPanelsVisible)
        OnPanelsVisible(On);
    if (!On) {
        ClearVariatorPanels();
        SetSelectMode(smSelectObject);
    } else if (TQvElement* E = CurrSelectedQvE()) {
        SetSelectMode(smSelectData);
        // Gives the transformation steps a reference taken from the element's own placement;
        // TransformStep refuses to work without one.
        SetCurrSelectedData(E->CreatePickResultFromTM());
        CreateVariatorPanels();
    }
}
