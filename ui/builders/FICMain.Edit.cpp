// The individual-console builder's editing controls: the variator rows, move, turn and size
// steps, dimension changes that replace the element, destinators tied to points, alignment
// and raster placement, layers and the reference list.
#include <algorithm>
#include <cmath>

#include "FICMain.h"
#include "QvModelServices.h"
#include "QvStrings.h"
#include "RtlStrings.h"
#include "SysJobScheduler.h"
#include "SysLogger.h"
#include "SysTicket.h"
#include "SysWin.Messages.h"

// ---- Variator rows ----

std::string StepText(double Step) {
    return FloatToStrDec3(Step);
}

// Builds the row label from the first word of the element found by FirstTreeParent and the
// variator's own name: parent "Schwenk 12" and variator "RZ" give "Schwenk:RZ". A variator that is
// its own top element shows just its name.
std::string VariatorPanelName(TQvVariator& V) {
    TQvElement* Rep = V.FirstTreeParent();
    if (Rep == &V)
        return V.Name();
    std::string First = Rep->Name();
    // The cast matters where char is signed: a byte above 127, as in an umlaut, would count as
    // negative and cut the word there.
    const auto End = std::find_if(First.begin(), First.end(),
                                  [](char C) { return static_cast<unsigned char>(C) <= ' '; });
    First.erase(End, First.end());
    return SafeFormat("%s:%s", {First, V.Name()});
}

// The manual lock wins over the calculation lock, so a variator with both flags starts at level 2.
TVariatorPanel::TVariatorPanel(TQvVariator& V) : FVariator(V) {
    SetFixed(V.FixedManu() ? 2 : V.FixedCalc() ? 1 : 0);
    RefreshValue();
}

// Level 0 is free, 1 fixed for the calculation, 2 fixed by hand as well; the step buttons go off
// at level 2 only. A negative level means the same but also locks the check box: -1 gives an
// unchecked, disabled box with working buttons.
void TVariatorPanel::SetFixed(int V) {
    FFixed = std::abs(V);
    ButtonsEnabled = FFixed < 2;
    Checked = FFixed <= 0;
    CheckEnabled = V >= 0;
}

// The row keeps texts, not live values, so each change to the variator must be followed by this
// call or the table shows the old state.
void TVariatorPanel::RefreshValue() {
    ValueText = FVariator.Text(3, false);
    // The global function needs the "::" because the member of the same name hides it.
    StepText = ::StepText(FVariator.Step());
    NameText = VariatorPanelName(FVariator);
}

// Rows refer to variators of the current list and so must be made anew when that list is replaced.
// In read-only mode, or without a list, the table ends up empty.
void TICMF::CreateVariatorPanels() {
    FreeVariatorPanels();
    if (!FIsReadOnly && FCurrVariators) {
        for (TQvVariator* V : *FCurrVariators)
            FRows.push_back(std::make_unique<TVariatorPanel>(*V));
    }
    HighlightRows();
}

void TICMF::FreeVariatorPanels() {
    // The repeat job holds a plain pointer to one of the rows, so it has to stop before the rows
    // are destroyed.
    ReleaseStep();
    FRows.clear();
    RowsChanged();
}

void TICMF::RowsChanged() {
    if (OnRowsChanged)
        OnRowsChanged();
}

void TICMF::HighlightRows() {
    TQvElement* S = CurrSelectedQvE();
    for (auto& R : FRows) {
        TQvElement* V = &R->Variator();
        // Selecting an element marks the rows of all variators below it as well as its own; with
        // nothing selected, every mark goes off.
        R->Highlighted = S && (V == S || V->IsDescendantOf(S));
    }
    if (OnRowsChanged)
        OnRowsChanged();
}

// Sign 0 sets the value to zero, any other sign is passed on as the step direction. The element
// that carries the variator is selected first, so the view follows the row being worked on.
void TICMF::StepVariator(TVariatorPanel& Row, int Sign) {
    TQvVariator& V = Row.Variator();
    SelectElement(V.FirstTreeParent(), false);
    if (Sign == 0)
        V.SetValue(0);
    else
        V.AddStep(Sign);
    Row.RefreshValue();
    RowsChanged();
    AfterEdit(icsChanged);
}

void TICMF::ZeroClick(TVariatorPanel& Row, bool Shift) {
    if (Shift)
        StepVariator(Row, 0);
    else
        ShowInfo(TranslateText("\"Reset\" geht nur mit \"Shift-Click\""));
}

// Shift fixes by hand whatever the box shows. A plain click goes to level 0 or 1 and thereby also
// lifts a manual lock. Level 2 sets both flags, level 1 the calculation flag alone.
void TICMF::CheckClick(TVariatorPanel& Row, bool NowChecked, bool Shift) {
    if (Shift)
        Row.SetFixed(2);
    else
        Row.SetFixed(NowChecked ? 0 : 1);
    Row.Variator().SetFixedCalc(Row.Fixed() > 0);
    Row.Variator().SetFixedManu(Row.Fixed() > 1);
    Row.RefreshValue();
    RowsChanged();
    AfterEdit(icsChanged);
}

void TICMF::StepClick(TVariatorPanel& Row) {
    TQvVariator& V = Row.Variator();
    SelectElement(V.FirstTreeParent(), false);
    double Step = V.Step();
    // A step width alters no geometry, hence icsNone below, which is reported after a cancel too.
    if (OnEditValue &&
        OnEditValue(TranslateText("neue Schrittweite für") + " " + V.Name(), Step, 3)) {
        V.SetStep(Step);
        Row.RefreshValue();
        RowsChanged();
    }
    AfterEdit(icsNone);
}

void TICMF::ValueClick(TVariatorPanel& Row) {
    TQvVariator& V = Row.Variator();
    SelectElement(V.FirstTreeParent(), false);
    double Value = V.Value();
    // On cancel the value stays, but the selection has already moved to the row's element.
    if (!OnEditValue || !OnEditValue(TranslateText("neuer Wert für") + " " + V.Name(), Value, 3))
        return;
    V.SetValue(Value);
    Row.RefreshValue();
    RowsChanged();
    AfterEdit(icsChanged);
}

// Steps once at once, then again at each tick of a periodic job until ReleaseStep. A job from an
// earlier press is ended first, so two rows never repeat together.
void TICMF::PressStep(TVariatorPanel& Row, int Sign) {
    ReleaseStep();
    StepVariator(Row, Sign);
    FRepeatRow = &Row;
    FRepeatSign = Sign;
    FRepeatJob = FScheduler.AddJob([this](TJobItem* Job) { RepeatStep(Job); });
    FRepeatJob->ExecutePeriodical(RepeatMSec, true);
}

void TICMF::RepeatStep(TJobItem* Job) {
    // A tick from a replaced job, or one arriving after the release, must not move the variator.
    if (Job != FRepeatJob || !FRepeatRow)
        return;
    StepVariator(*FRepeatRow, FRepeatSign);
}

void TICMF::ReleaseStep() {
    TJobItem::SaveRemove(FRepeatJob);
    FRepeatRow = nullptr;
    FRepeatSign = 0;
}

// ---- Move, turn and size ----

void TICMF::MoveTurnClick(int Tag, int Sign) {
    // Tags 1 to 3 move and 4 to 6 turn, in the order X, Y, Z. Tag 5 with sign -1 and a turn step
    // of 90 gives ttRotateY with -90.
    static constexpr TTransType Kinds[] = {ttTranslateX, ttTranslateY, ttTranslateZ,
                                           ttRotateX,    ttRotateY,    ttRotateZ};
    if (Tag < 1 || Tag > 6 || !CurrSelectedQvE())
        return;
    const double Step = Tag <= 3 ? FTxyzInc : FRxyzInc;
    // The step goes in front of the existing sequence. Moves and turns cannot be swapped freely,
    // so appending it instead would give another placement.
    CurrTransformSeq().Insert(0, Kinds[Tag - 1], Sign * Step);
    CurrTransformSeq().Optimize();
    AfterEdit(icsChanged);
}

void TICMF::SizeClick(int Tag, int Sign) {
    // Tags 7 to 12 stand for dimensions 0 to 5. A dimension the element lacks counts as 0, so "+"
    // with a step of 25 asks for 25.
    const int I = Tag - 7;
    if (I < 0 || I > 5)
        return;
    const double V = I < FCurrDimensions.Count() ? FCurrDimensions.Value(I) : 0;
    ChangeDimension(I, V + Sign * FSxyzInc);
    AfterEdit(icsChanged);
}

void TICMF::SizePanelClick(int I) {
    // Takes the dimension index itself, not a button tag, and unlike the buttons ignores a
    // dimension that does not exist.
    if (I < 0 || I >= FCurrDimensions.Count())
        return;
    double V = FCurrDimensions.Value(I);
    if (!OnEditValue ||
        !OnEditValue(TranslateText("neuer Wert für") + " " + FCurrDimensions.Items(I).Text(), V, 3))
        return;
    ChangeDimension(I, V);
    AfterEdit(icsChanged);
}

void TICMF::StepDialog(int Kind) {
    static const char* const Prompts[] = {"neue Schrittweite für Verschiebungen",
                                          "neue Schrittweite für Rotationen",
                                          "neue Schrittweite für Größenveränderungen"};
    if (Kind < 0 || Kind > 2)
        return;
    // A reference to the member, so the assignment after a confirmed edit changes the step in use;
    // a cancel leaves it alone.
    double& Step = Kind == 0 ? FTxyzInc : Kind == 1 ? FRxyzInc : FSxyzInc;
    double V = Step;
    if (OnEditValue && OnEditValue(TranslateText(Prompts[Kind]), V, 3))
        Step = V;
    AfterEdit(icsNone);
}

void TICMF::ChangeDimension(int I, double Value) {
    TQvElement* E = CurrSelectedQvE();
    if (!E)
        return;
    try {
        // The element gets the whole list and not just the new value. The replacement is then
        // built from the list's texts, so E must not be used after that call.
        E->ChangeDimension(FCurrDimensions, I, Value);
        if (OnRowsChanged)
            OnRowsChanged();
        ReplaceSelectedByDims(FCurrDimensions.DBText(), FCurrDimensions.NonDBText());
    } catch (const std::exception& X) {
        ShowError(TranslateText("Dimensionsänderung fehlgeschlagen") + "\r" + X.what());
    }
}

// Swaps the selected element for a newly created one with other dimensions, keeping its place in
// the list, layer, stack reference and everything stacked on it. If no new element can be made,
// the old one stays in the list.
void TICMF::ReplaceSelectedByDims(const std::string& DBPart, const std::string& OtherPart) {
    TQvElement* Old = CurrSelectedQvE();
    const int I = FCurrIndicons ? FCurrIndicons->IndexOf(Old) : -1;
    if (I < 0)
        return;
    TQvIndiconsElementData* D = TQvIndiconsElementData::ValidateICData(*Old, 0);
    D->SetDimensionen(DBPart + OtherPart);
    // The line keeps its article number until a new element exists: a line whose article
    // cannot be made would otherwise stay behind without it.
    TQvIndiconsElementData Probe(D->GestalterText());
    // With the article number emptied, the probe is created from its name and dimensions.
    Probe.SetBaseArtNr("");
    std::unique_ptr<TQvElement> New;
    try {
        if (TQvModelServices::CreateQv("", Probe.Bezeichnung(), Probe.Dimensionen(), Old->Profil(),
                                       "", Probe.XmlName()))
            New = StringToIndiconsElement(Probe.GestalterText(), FCurrIndicons.get());
    } catch (const std::exception& X) {
        // A failed creation is only logged; New stays null and the method ends as if nothing had
        // been found.
        GlobalLogger().Warn("TICMF.ReplaceSelectedByDims: %s", {std::string(X.what())});
    }
    if (!New)
        return;
    D->SetBaseArtNr("");
    if (auto* ND = dynamic_cast<TQvIndiconsElementData*>(New->DataObj()))
        ND->SetBaseArtNr(New->BaseArtNr());
    New->SetxLayer(Old->xLayer());
    ClearForRebuild();
    TQvElement* N = New.get();
    // Elements standing on the old one are moved over to the new one before the delete, or their
    // stack references would point at a removed element.
    for (int K = 0; K < FCurrIndicons->Count(); ++K) {
        if (FCurrIndicons->GetElement(K)->StackRef() == Old)
            FCurrIndicons->GetElement(K)->SetStackRef(N);
    }
    // Old is read here for the last time; this has to come before the delete.
    N->SetStackRef(Old->StackRef());
    FCurrIndicons->Delete(I);
    // The same index keeps the list order, and release hands ownership to the list.
    FCurrIndicons->Insert(I, New.release());
    // The old element's variators went with it, so the variator list and then the rows are made
    // again.
    FCurrVariators = TQvVariatorList::CreateFrom(*FCurrIndicons, true);
    CreateVariatorPanels();
    SelectElement(N, false);
    if (N->BaseArtNr().empty())
        N->SetBaseArtNr(FCurrDimensions.Text());
    FCurrIndicons->StackRebuild();
    // The new element may have its reference points elsewhere, so the destinators get their point
    // texts renewed; false keeps each on its point number.
    for (int K = 0; K < FCurrIndicons->Count(); ++K)
        BuildRefSeq(FCurrIndicons->GetElement(K), false);
}

// ---- Destinators tied to points ----

std::string RefSeqText(const std::string& Seq, const TStringList& Points, bool NextRef) {
    // A sequence consists of a free front part, a split, the text of a point and a call item with
    // that point's index. The tail is cut off and written anew. With three points and index 1,
    // NextRef leads to 2, and once more to 3, which wraps to 0.
    TTransformSeq S(Seq);
    int Index = -1;
    int Split = -1;
    for (int K = 0; K < S.Count(); ++K) {
        if (S.Items(K).Item == tiSplit) {
            Split = K;
            break;
        }
    }
    if (Split >= 0) {
        for (int K = Split; K < S.Count(); ++K) {
            if (S.Items(K).Item == tiCall)
                Index = static_cast<int>(std::round(S.Items(K).Value));
        }
        // Deleting at Split moves the following items down, so the position stays the same until
        // the tail is gone.
        while (S.Count() > Split)
            S.Delete(Split);
    }
    std::string Text = S.Text();
    // Without a stored index the sequence is not tied to a point yet: its front part is dropped
    // too and it starts at point 0, even with NextRef.
    if (Index == -1) {
        Text.clear();
        Index = 0;
    } else if (NextRef) {
        ++Index;
    }
    // Also catches a reference that now has fewer points; with no points at all the index is 0 and
    // the point text empty.
    if (Index >= Points.Count())
        Index = 0;
    const std::string Point = Points.Count() > 0 ? Points[Index] : std::string();
    Text = Trim(Text + " | " + Point);
    Text = Trim(Text + " C" + IntToStr(Index));
    TTransformSeq N(Text);
    N.Optimize();
    return N.Text();
}

void TICMF::BuildRefSeq(TQvElement* E, bool NextRef) {
    // Elements that are no destinators, or have no stack reference, are passed over, so callers
    // can run this over the whole list.
    auto* D = dynamic_cast<TQvElementDestinator*>(E);
    if (!D || !D->StackRef())
        return;
    auto Points = D->StackRef()->ECPoints();
    D->SetStackOffsSeq(RefSeqText(D->StackOffsSeq(), *Points, NextRef));
}

// ---- Alignment, placement, clamp ----

void TICMF::AlignOrPlaceIndicons(TObject* Sender, bool Place) {
    if (!FCurrIndicons)
        return;
    // Placing uses the destinator in PostAdjust below, so it must exist; aligning works without
    // one.
    if (Place && !FCurrFD) {
        ShowError(TranslateText("Platzieren geht erst nach \"Start\""));
        return;
    }
    IterationBegin(std::string(Sender ? Sender->ClassName() : "TICMF") + "." +
                   (Place ? "btnPlaceIndi" : "btnAlignIndi"));
    const TIterationCallBack CallBack = [this](TObject* S, int N, int NMax, double D, double V) {
        return IterationCallBack(S, N, NMax, D, V);
    };
    int Count = 0;
    // First the variators are adjusted to the connector, then the result is put on the raster if
    // there is a destinator, and only placing adjusts a second time. A failed stage stops the
    // later ones.
    bool Ok = FCurrFC && FCurrVariators &&
              FPort->PreAdjust(*FCurrIndicons, *FCurrFC, *FCurrVariators, CallBack, Count, 20);
    if (Ok && FCurrFD)
        FPort->PlaceOnRaster(*FCurrIndicons, *FCurrFC, *FCurrFD);
    if (Ok && Place)
        Ok = FPort->PostAdjust(*FCurrFC, *FCurrFD, CallBack, Count, 100);
    SaveDynamicSettings();
    if (!Ok) {
        // Count tells the two failures apart: 0 means too few variators or a bad start, which also
        // covers a missing connector or variator list; any other count means the solver ran but
        // did not get close enough.
        ShowError(SafeFormat(
            "%s -\r%s", {TranslateText("Adaption lässt sich nicht wie gefordert einstellen"),
                         TranslateText(Count == 0 ? "nicht genügend Variatoren oder ungünstige "
                                                    "Ausgangseinstellung"
                                                  : "Variatoren lassen sich nicht fein genug "
                                                    "einstellen")}));
    }
    IterationEnd(Ok, "");
    RefreshView();
    // Set after a failure too, since the solver may already have moved variators.
    SetChangedStatus(icsChanged);
    if (Sender == &FBtnAlignIndi || Sender == &FBtnPlaceIndi)
        SendResult();
}

void TICMF::SpannerFixNow() {
    if (!FCurrIndicons || !FCurrVariators)
        return;
    FPort->SpannDruck(*FCurrIndicons, *FCurrVariators, xRight);
    RefreshView();
}

void TICMF::SetLayerOfSelected(int Layer) {
    // The range is checked before the cast, so no number outside 0 to 5 becomes a layer.
    if (TQvElement* E = CurrSelectedQvE(); E && Layer >= 0 && Layer <= 5) {
        E->SetxLayer(static_cast<TLayer>(Layer));
        RefreshView();
    }
}

void TICMF::CopyNameOfSelected() {
    if (TQvElement* E = CurrSelectedQvE()) {
        TSysStringTicket T("cmd.CopyName", E->Name(), nullptr);
        T.Send();
    }
}

// ---- Reference list ----

namespace {
// Writes lines of the form "element-group=value"; the part before the equals sign names the picked
// item, the part after it holds its text.
template <class TList> void AddPickItems(TQvElement& E, const TList& L, TStringList& Out) {
    for (const auto& Item : L) {
        Out.Add(
            SafeFormat("%s=%s", {SafeFormat("%s-%s", {E.RefName(), TPickObjectResult::GetGroupName(
                                                                       Item->Kind(), Item->Idx())}),
                                 Item->AsString()}));
    }
}
} // namespace

void TICMF::AddReferenceList(TStringList& List) {
    if (!FCurrIndicons)
        return;
    // Lines are appended element by element, each with corners, points, edges and faces in that
    // order; what the list already held stays.
    for (int I = 0; I < FCurrIndicons->Count(); ++I) {
        TQvElement& E = *FCurrIndicons->GetElement(I);
        AddPickItems(E, *E.CreateCorners(), List);
        AddPickItems(E, *E.CreatePoints(true), List);
        AddPickItems(E, *E.CreateEdges(), List);
        AddPickItems(E, *E.CreateFaces(), List);
    }
}
