// The freestyle builder's editing: steps about the transformation reference, reference points of
// destinators, dimension changes, variator rows, the solver buttons, the console built to the
// adaptation, the group flags, the grid and the drawing.
#include <cmath>

#include "FFSMain.h"
#include "FQBMain.h"
#include "QvModelServices.h"
#include "QvStrings.h"
#include "RtlStrings.h"
#include "SysGeom3D.h"
#include "SysLogger.h"
#include "SysWin.Messages.h"

using namespace FFSMain;

// ---- Steps ----

void TFSMF::TransformStep(TTransType Kind, double Value) {
    // Both are needed: the reference data gives the point and axes of the step, the element gives
    // the frame in which its sequence is written.
    TQvElement* E = CurrSelectedQvE();
    TPickObjectResult* Ref = CurrSelectedData();
    if (!Ref || !E) {
        ShowStatusInfo(TranslateText("Fehler"),
                       TranslateText("zunächst Transformationsbezug auswählen"));
        return;
    }
    TQvFreeStyleGroup* G = TFreeStyleAdaptationBlock::FindFreeStyleGroup(E);
    // An element in the adaptation group is its own frame; elsewhere the frame is the element it
    // hangs on. Without one, L is the identity and the reference is used as it stands.
    TQvElement* R = G && G->GroupType() == AdaptationGroupKind ? E : E->StackRef();
    const TMatrix L =
        R ? MultiplyMatrix(InvertMatrix(R->FinallyStackTM()), R->TM()) : IdentityMatrix;
    const TMatrix LInv = InvertMatrix(L);
    const bool Rotate = Kind == ttRotateX || Kind == ttRotateY || Kind == ttRotateZ;
    // Counts on X, Y, Z following each other in TTransType for both kinds: ttRotateY - ttRotateX
    // is 1 and picks YDir.
    const int Axis = Rotate ? Kind - ttRotateX : Kind - ttTranslateX;
    const TVector3D& RefAxis = Axis == 0 ? Ref->XDir() : Axis == 1 ? Ref->YDir() : Ref->ZDir();
    // The zero vector sent through L yields L's shift. Adding it first cancels the shift inside
    // LInv, so only the turning part of L is undone. With L a pure shift by 10 in X, a reference
    // at X 5 goes to 15 and back to 5.
    const TVector3D P =
        TransformPoint3D(AddVector3D(Ref->Pos(), TransformPoint3D(ZeroVector3D, L)), LInv);
    const TVector3D A = TransformDirection3D(RefAxis, LInv);
    // Value is in degrees for a rotation and a length along the axis for a translation.
    const TMatrix S = Rotate ? RotationMatrixRad(A, Value * DegToRadFactor)
                             : TranslationMatrixV(ScaleVector3D(A, Value));
    // Stored before SetTM, since the entry must hold the sequence as it was before the step.
    AddUndoEntry(CurrTransformSeq().Text(), E);
    const TMatrix M = CurrTransformSeq().TM();
    // The step stands between a move by -P and one by P, so a rotation turns about the reference
    // point and not about the origin. For a translation the two moves cancel out.
    CurrTransformSeq().SetTM(MultiplyMatrix(
        MultiplyMatrix(MultiplyMatrix(M, TranslationMatrixV(ScaleVector3D(P, -1))), S),
        TranslationMatrixV(P)));
    SetSelectMode(smSelectData);
    SendItemChanged();
}

// Tags 1 to 3 move along X, Y, Z and 4 to 6 turn about them; other tags do nothing. Tag 5 with
// Sign -1 and a step of 90 gives ttRotateX + 1 and -90 degrees.
void TFSMF::MoveTurnClick(int Tag, int Sign) {
    if (Tag >= 1 && Tag <= 3)
        TransformStep(static_cast<TTransType>(ttTranslateX + Tag - 1), Sign * FTxyzInc);
    else if (Tag >= 4 && Tag <= 6)
        TransformStep(static_cast<TTransType>(ttRotateX + Tag - 4), Sign * FRxyzInc);
}

void TFSMF::ResetTransformClick() {
    CurrTransformSeq().Clear();
    SendItemChanged();
}

void TFSMF::StepDialog(int Kind) {
    static const char* const Prompts[] = {"neue Schrittweite für Verschiebungen",
                                          "neue Schrittweite für Rotationen",
                                          "neue Schrittweite für Größenveränderungen"};
    // Kind indexes Prompts below, so it must be checked before use.
    if (Kind < 0 || Kind > 2)
        return;
    double& Step = Kind == 0 ? FTxyzInc : Kind == 1 ? FRxyzInc : FSxyzInc;
    // The dialog edits a copy, so a cancelled edit leaves the step as it was.
    double V = Step;
    if (OnEditValue && OnEditValue(TranslateText(Prompts[Kind]), V, 3))
        Step = V;
    RefreshView();
}

void TFSMF::SetLayerOfSelected(int Layer) {
    if (TQvElement* E = CurrSelectedQvE()) {
        // Layers outside 0 to 5 are dropped without a message, before the cast to TLayer.
        if (Layer >= 0 && Layer <= 5) {
            E->SetxLayer(static_cast<TLayer>(Layer));
            SendItemChanged();
        }
    }
}

// ---- Reference points ----

void TFSMF::BuildRefSeq(TQvElement* E, bool NextRef) {
    // Other element kinds, and destinators that hang on nothing, are passed over quietly. That
    // lets ChangeSelectedDimension call this for the whole list.
    auto* D = dynamic_cast<TQvElementDestinator*>(E);
    if (!D || !D->StackRef())
        return;
    auto Points = D->StackRef()->ECPoints();
    D->SetStackOffsSeq(RefSeqText(D->StackOffsSeq(), *Points, NextRef));
}

void TFSMF::NextRefPointClick() {
    TQvElement* E = CurrSelectedQvE();
    if (!E)
        return;
    BuildRefSeq(E, true);
    // BuildRefSeq writes to the element only, so the sequence being edited is loaded again from
    // it.
    CurrTransformSeq().SetText(E->StackOffsSeq());
    RefreshView();
}

// ---- Dimensions ----

std::string TFSMF::DimensionText(int I) const {
    // An index without a dimension gives an empty text, so a caller may ask for more rows than
    // there are.
    return I >= 0 && I < FCurrDimensions.Count() ? FCurrDimensions.Items(I).Text() : std::string();
}

void TFSMF::RefreshSizePanels() {
    if (OnRowsChanged)
        OnRowsChanged();
}

// Changes a dimension by making a new element from the changed data text and putting it in the old
// one's place. The new element takes over layer, stack reference, offsets, dependants and undo
// entries. An exception ends in the error message, and the state is reported either way.
void TFSMF::ChangeSelectedDimension(int I, double Value) {
    TQvElement* E = CurrSelectedQvE();
    if (!E || !FCurrFreeStyle)
        return;
    try {
        E->ChangeDimension(FCurrDimensions, I, Value);
        RefreshSizePanels();
        TQvIndiconsElementData* D = TQvIndiconsElementData::ValidateICData(*E, 0);
        D->SetDimensionen(FCurrDimensions.DBText() + FCurrDimensions.NonDBText());
        D->SetBaseArtNr("");
        // The list would take a placeholder for an article that cannot be made; the lookup's
        // own error keeps the element instead.
        TQvIndiconsElementData Probe(D->GestalterText());
        TQvModelServices::CreateQv("", Probe.Bezeichnung(), Probe.Dimensionen(), E->Profil(), "",
                                   Probe.XmlName());
        std::unique_ptr<TQvElement> N =
            StringToIndiconsElement(D->GestalterText(), FCurrFreeStyle.get());
        if (N) {
            // The number cleared above is filled again from the element just made.
            if (auto* ND = dynamic_cast<TQvIndiconsElementData*>(N->DataObj()))
                ND->SetBaseArtNr(N->BaseArtNr());
            N->SetxLayer(E->xLayer());
            // The position is taken while E is still in the list; the new element goes in at the
            // same index.
            const int At = IndexOf(E);
            SelectElement(nullptr, false);
            TQvElement* NE = N.get();
            NE->SetStackRef(E->StackRef());
            NE->SetStackOffsSeq(E->StackOffsSeq());
            // Whatever hangs on E must be moved to NE before E is deleted, or it would keep a
            // pointer to a removed element.
            for (int K = 0; K < FCurrFreeStyle->Count(); ++K) {
                if (FCurrFreeStyle->GetElement(K)->StackRef() == E)
                    FCurrFreeStyle->GetElement(K)->SetStackRef(NE);
            }
            // Undo entries refer to elements by pointer and have to follow the exchange too.
            ReplaceUndoObject(E, NE);
            FCurrFreeStyle->Delete(At);
            // The list takes ownership here; NE stays as the plain pointer for the steps below.
            FCurrFreeStyle->Insert(At, N.release());
            SelectElement(NE, false);
            // FCurrDimensions can be read here because AfterElementSelected loads it from the new
            // element, after BeforeElementDeselected emptied it. Elements tagged tgFixedDimensions
            // are not loaded.
            if (NE->BaseArtNr().empty())
                NE->SetBaseArtNr(FCurrDimensions.Text());
        }
        // A changed size can shift reference points, so the groups are rebuilt first and the
        // offset sequences are then derived from the new points.
        FCurrFreeStyle->GroupRebuild();
        for (int K = 0; K < FCurrFreeStyle->Count(); ++K)
            BuildRefSeq(FCurrFreeStyle->GetElement(K), false);
    } catch (const std::exception& X) {
        ShowError(SafeFormat(TranslateText("Dimensionsänderung fehlgeschlagen %s"),
                             {std::string("\r") + X.what()}));
    }
    SendItemChanged();
}

// Tags 7 to 12 stand for dimensions 0 to 5. Tag 9 with Sign -1 takes dimension 2 from 600 to 575
// at a step of 25.
void TFSMF::SizeClick(int Tag, int Sign) {
    const int I = Tag - 7;
    if (I < 0 || I > 5 || I >= FCurrDimensions.Count())
        return;
    ChangeSelectedDimension(I, FCurrDimensions.Value(I) + Sign * FSxyzInc);
}

void TFSMF::SizePanelClick(int Tag) {
    const int I = Tag - 7;
    if (I < 0 || I >= FCurrDimensions.Count())
        return;
    // The dialog works on a copy; only a confirmed value starts the exchange of the element.
    double V = FCurrDimensions.Value(I);
    if (OnEditValue &&
        OnEditValue(TranslateText("neuer Wert für") + " " + FCurrDimensions.Items(I).Text(), V, 3))
        ChangeSelectedDimension(I, V);
}

// ---- Variator rows ----

void TFSMF::CreateVariatorPanels() {
    // The rows belong to manipulate mode; AfterElementSelected and EditModeChanged call this only
    // in that mode.
    QV_ASSERT_MSG(ViewerEditMode() == vemManipulate, "TFSMF.CreateVariatorPanels");
    ClearVariatorPanels();
    if (FCurrVariators) {
        for (TQvVariator* V : *FCurrVariators)
            FRows.push_back(std::make_unique<FFSMain::TVariatorPanel>(*V));
    }
    if (OnRowsChanged)
        OnRowsChanged();
}

void TFSMF::ClearVariatorPanels() {
    FRows.clear();
    if (OnRowsChanged)
        OnRowsChanged();
}

void TFSMF::NameClick(FFSMain::TVariatorPanel& Row) {
    // A variator may sit deep inside an element, so the list element that contains its parent is
    // selected, and the parent itself only when there is none.
    if (TQvElement* Top = Row.Variator().FirstTreeParent())
        SelectElement(RepresentativeElement(Top) ? RepresentativeElement(Top) : Top, false);
}

void TFSMF::StepVariator(FFSMain::TVariatorPanel& Row, int Sign) {
    NameClick(Row);
    Row.Variator().AddStep(Sign);
    Row.RefreshValue();
    SendItemChanged();
}

void TFSMF::ZeroClick(FFSMain::TVariatorPanel& Row, bool Shift) {
    if (!Shift) {
        ShowInfo(TranslateText("\"Reset\" geht nur mit \"Shift-Click\""));
        return;
    }
    NameClick(Row);
    Row.Variator().SetValue(0);
    Row.RefreshValue();
    SendItemChanged();
}

void TFSMF::ValueClick(FFSMain::TVariatorPanel& Row) {
    NameClick(Row);
    TQvVariator& V = Row.Variator();
    double Value = V.Value();
    // Cancelling still leaves the variator's element selected, but neither value nor row changes.
    if (!OnEditValue || !OnEditValue(TranslateText("neuer Wert für") + " " + V.Name(), Value, 3))
        return;
    V.SetValue(Value);
    Row.RefreshValue();
    SendItemChanged();
}

void TFSMF::StepClick(FFSMain::TVariatorPanel& Row) {
    NameClick(Row);
    TQvVariator& V = Row.Variator();
    double Step = V.Step();
    if (OnEditValue &&
        OnEditValue(TranslateText("neue Schrittweite für") + " " + V.Name(), Step, 3)) {
        V.SetStep(Step);
        Row.RefreshValue();
    }
    // A new step width does not alter the model, so the view is refreshed without reporting a
    // changed item.
    RefreshView();
}

void TFSMF::CheckClick(FFSMain::TVariatorPanel& Row, bool NowChecked, bool Shift) {
    // Fixed has three states: 0 is free, 1 sets FixedCalc, 2 sets FixedCalc and FixedManu. Shift
    // gives 2 whatever the check mark says; without it a checked row is 0 and an unchecked one 1.
    Row.SetFixed(Shift ? 2 : NowChecked ? 0 : 1);
    Row.Variator().SetFixedCalc(Row.Fixed() > 0);
    Row.Variator().SetFixedManu(Row.Fixed() > 1);
    Row.RefreshValue();
    SendItemChanged();
}

void TFSMF::IterationEnd(bool Ok, const std::string& Msg) {
    TQvViewerForm::IterationEnd(Ok, Msg);
    // The solver may have moved the variators behind the rows' backs, so their texts are read
    // again.
    for (auto& R : FRows)
        R->RefreshValue();
    if (OnRowsChanged)
        OnRowsChanged();
}

// ---- Solver and console ----

void TFSMF::RunSolver(bool Post) {
    TFreeStyleAdaptationBlock* B = FCurrAdaBlock.get();
    // Aligning needs only the connector; connecting also needs the destinator.
    // AfterElementSelected enables the two buttons by the same conditions.
    if (!B || !B->FC() || !FCurrFreeStyle || (Post && !B->FD()))
        return;
    IterationBegin(TranslateText(Post ? "Einstellung" : "Winkelausrichtung"));
    const TIterationCallBack CallBack = [this](TObject* S, int N, int NMax, double D, double V) {
        return IterationCallBack(S, N, NMax, D, V);
    };
    int Reason = 0;
    bool Ok = false;
    if (Post) {
        Ok = FPort->PostAdjust(*B->FC(), *B->FD(), CallBack, Reason);
    } else {
        // PreAdjust takes the variators by reference, so an empty list stands in when the
        // selection has none.
        TQvVariatorList Empty;
        TQvVariatorList* V = FCurrVariators.get();
        Ok = FPort->PreAdjust(*FCurrFreeStyle, *B->FC(), V ? *V : Empty, CallBack, Reason);
    }
    // Closes the iteration before the list is sent and before the error message can hold things
    // up.
    IterationEnd(Ok, "");
    // With -1 the list is sent but no element is selected.
    SendListAndSelect(-1);
    RefreshView();
    if (!Ok) {
        // A Reason other than 0 gives the text about variators that are too coarse; 0 gives the
        // one about too few variators or a poor starting position.
        ShowError(SafeFormat(
            "%s -\r%s", {TranslateText("Adaption lässt sich nicht wie gefordert einstellen"),
                         TranslateText(Reason != 0 ? "Variatoren lassen sich nicht fein genug "
                                                     "einstellen"
                                                   : "nicht genügend Variatoren oder ungünstige "
                                                     "Ausgangseinstellung")}));
    }
}

void TFSMF::AlignClick() {
    RunSolver(false);
}

void TFSMF::ConnectClick() {
    RunSolver(true);
}

void TFSMF::BuildKonsole() {
    TFreeStyleAdaptationBlock* B = FCurrAdaBlock.get();
    if (!B || !B->FC() || !B->FC()->StackRef() || !FCurrFreeStyle)
        return;
    // Made before the old console is touched, so when nothing comes back the present one stays.
    std::unique_ptr<TQvElement::TObjectListX> Console = FPort->CreateKonsole(FModel, *B);
    if (!Console)
        return;
    // Held separately because clearing the selection below can reset FCurrAdaBlock, and B with it.
    TQvFrameConnector* FC = B->FC();
    if (TQvFrameDestinator* Old = B->FD()) {
        const int I = IndexOf(Old);
        // Both pointers to the old destinator are cleared before Delete removes it.
        B->SetFD(nullptr);
        FC->SetDest(nullptr);
        if (I >= 0)
            Delete(I);
    }
    std::unique_ptr<TStringList> Lines;
    {
        // The temporary model only serves to write the console as text. The elements put into the
        // list are built anew from Lines after it is gone.
        TFreeStyleModel Tmp;
        for (TQvElement* E : *Console)
            Tmp.Konsolen().Add(E);
        SelectElement(nullptr, false);
        Lines = Tmp.CreateFreestyleList();
    }
    int First = -1;
    TQvFrameDestinator* NewFD = nullptr;
    // The first line is the group and the rest are its elements, so fewer than two lines bring
    // nothing to insert, and the connector ends up without a destination.
    if (Lines->Count() >= 2) {
        std::unique_ptr<TQvTreeContainer> C = StringsToTreeContainer(*Lines, icFreeStyle);
        TQvFreeStyleGroup* Group = nullptr;
        int GI = -1;
        if (TFreeStyleAdaptationBlock::TryFindFreeStyleGroup(*FCurrFreeStyle, ConsolesGroupKind,
                                                             Group, GI)) {
            // There is a consoles group already, so the one that came with the text is dropped and
            // the new elements join the old group.
            C->Delete(0);
        } else {
            TQvElement* G = C->Extract(0);
            Group = dynamic_cast<TQvFreeStyleGroup*>(G);
            GI = FCurrFreeStyle->Add(G);
        }
        QV_ASSERT_MSG(Group && Group->GroupType() == ConsolesGroupKind,
                      "TFSMF.BuildKonsole: no consoles group");
        if (C->Count() > 0) {
            // The first element hangs on the group, and the last one becomes the connector's
            // destination if it is a frame destinator.
            C->GetElement(0)->SetStackRef(Group);
            NewFD = dynamic_cast<TQvFrameDestinator*>(C->Last());
        }
        // The elements go right behind the group in their own order: with the group at 4, three
        // elements land at 5, 6 and 7, and 5 is selected.
        int Pos = GI + 1;
        for (TQvElement* E : TakeElements(*C))
            FCurrFreeStyle->Insert(Pos++, E);
        First = GI + 1;
    }
    FC->SetDest(NewFD);
    FModel.InvalidateGroups();
    // First equals Count when nothing stands behind the group; then nothing is selected.
    SendListAndSelect(First < FCurrFreeStyle->Count() ? First : -1);
    RefreshView();
}

void TFSMF::NurRahmenClick(bool Checked) {
    TFreeStyleAdaptationBlock* B = FCurrAdaBlock.get();
    if (!B || !B->FSG())
        return;
    B->FSG()->MussAnRahmen = Checked;
    // The states are 1 for on and 0 for off; BeforeElementDeselected sets 2 when there is no group
    // to show.
    NurRahmenState = Checked ? 1 : 0;
    B->RefreshAdaptationParams();
    // The flag belongs to the group, so the group is reported and not the selected element.
    SendElement(fssItemChanged, *B->FSG());
}

void TFSMF::StumpfClick(bool Checked) {
    TFreeStyleAdaptationBlock* B = FCurrAdaBlock.get();
    if (!B || !B->FSG())
        return;
    B->FSG()->Stumpf = Checked;
    StumpfState = Checked ? 1 : 0;
    B->RefreshAdaptationParams();
    SendElement(fssItemChanged, *B->FSG());
}

// ---- Grid and drawing ----

void TFSMF::ChangeGitter(TGrid& Gitter, char Axis, double Spacing) {
    const bool Has = FCurrFreeStyle && FCurrFreeStyle->Count() > 0;
    const TVector3D Min = Has ? FCurrFreeStyle->MinVector() : ZeroVector3D;
    const TVector3D Max = Has ? FCurrFreeStyle->MaxVector() : ZeroVector3D;
    // Without a list the grid is hidden and emptied. A list with no elements still gets a grid,
    // with both extents at zero.
    if (!FCurrFreeStyle) {
        Gitter.Visible = false;
        Gitter.NX = Gitter.NY = 0;
        return;
    }
    ChangeGitterOver(Gitter, Axis, Spacing, Has, Min, Max,
                     [this](const TVector3D& P) { return GetViewDepth(P); });
}

void TFSMF::OnDraw() {
    TQvViewerForm::OnDraw();
    if (!FCurrFreeStyle)
        return;
    TQvElement* S = CurrSelectedQvE();
    bool HasDescendants = false;
    // One dependant is enough, so the search stops at the first hit.
    for (int I = 0; S && !HasDescendants && I < FCurrFreeStyle->Count(); ++I)
        HasDescendants = FCurrFreeStyle->GetElement(I)->IsStackDescendantOf(S);
    if (!HasDescendants) {
        FCurrFreeStyle->Draw();
        return;
    }
    TDrawKernel& K = DrawKernel();
    const float Fade = K.FadeColor();
    // Puts the fade colour back on leaving the block, also when a Draw throws.
    struct TRestore {
        TDrawKernel& K;
        float Fade;
        ~TRestore() { K.SetFadeColor(Fade); }
    } Restore{K, Fade};
    for (int I = 0; I < FCurrFreeStyle->Count(); ++I) {
        TQvElement* E = FCurrFreeStyle->GetElement(I);
        // The selected element and all that hangs on it keep the normal fade, and the others are
        // drawn with 0.5, so the dependent part stands out.
        K.SetFadeColor(E == S || E->IsStackDescendantOf(S) ? Fade : 0.5f);
        E->Draw();
    }
}
