// The chamfer/fillet dialog's core.
#include "FChamFill.h"

#include "IAComm.h"
#include "QvOccElement.h"
#include "SysGeom3D.h"
#include "SysJobScheduler.h"
#include "SysTicket.h"
#include "SysWin.Messages.h"
#include "SysWin.Scan.h"
#include "SysWin.Tools.h"
#include "SysWin.h"
#include "ocd.types.h"

QV_RTTI_CLASS(FChamFill, TChamFillForm) {}

namespace {
// Exists between FChamFillInitialize and FChamFillFinalize; ChamFillForm() asserts on that.
std::unique_ptr<TChamFillForm> GChamFillForm;

// The nearest edge of a pick within this distance (mm) toggles.
constexpr double PickDistMM = 3;

// Text that is no number counts as 0, which RunStep then reports as a missing measure instead of
// failing on the input.
double LenientNumber(const std::string& Text) {
    return StrToFloatAutoDef(Text, 0);
}
} // namespace

TChamFillForm& ChamFillForm() {
    QV_ASSERT(GChamFillForm);
    return *GChamFillForm;
}

void FChamFillInitialize() {
    GChamFillForm = std::make_unique<TChamFillForm>();
}

void FChamFillFinalize() {
    GChamFillForm.reset();
}

TChamFillForm::TChamFillForm() {
    // Kept as a replaceable function, so DrawEdges can be given another drawing context without a
    // change to the form.
    CreateEdgeContext = [](const TMatrix& TM) -> std::unique_ptr<TOccDrawContext> {
        return std::make_unique<TOccDrawContextEdgesChamFill>(TM);
    };
}

TChamFillForm::~TChamFillForm() {
    // The delayed job captures this form, so it must not fire after the form is gone.
    TJobItem::SaveRemove(FFallbackJob);
    // FChamfill exists just as long as the ticket handler is registered, which makes it the sign
    // that TryFinalize has not run.
    if (FChamfill) {
        TicketController().UnregisterTicketHandler(this, &TChamFillForm::TicketHandler);
    }
}

// ---- start and end ----

void TChamFillForm::Initialze(TObject* WinControl, TQvOccElement* Solid,
                              TPassBoolItem* PassBoolItem) {
    // A repeated call for the same host changes nothing, even when it names another solid. Another
    // host is accepted only after TryFinalize has released the current one.
    if (FPanelHost == WinControl) {
        return;
    }
    QV_ASSERT(FPanelHost == nullptr && !FChamfill && !FSolid);
    FPanelHost = WinControl;
    if (OnPlacePanel) {
        OnPlacePanel(FPanelHost);
    }
    FSolid = Solid;
    // Remembered before recolouring, so TryFinalize can give the solid its own colour back.
    FSolidColor = FSolid->Color();
    FSolid->AssignColorFromInt(SolidColorCode);
    FPassBoolItem = PassBoolItem;
    FChamfill = std::make_unique<TOccChamFill>();
    FSavedBoolItem = std::make_unique<TPassBoolItem>();
    FListsCleared = false;
    // Needs FChamfill and FSavedBoolItem, so both are created above. The handler is registered
    // only afterwards, so that no ticket meets a half-loaded form.
    LoadStep();
    TicketController().RegisterTicketHandler(this, &TChamFillForm::TicketHandler);
    SendRefreshView();
}

void TChamFillForm::LoadStep() {
    TOccObject& source = FSolid->TempSolid();
    FSolidName = SafeFormat("Solid=%s.%s OccObj=%s.%s", {FSolid->GetClassName(), FSolid->Name(),
                                                         source.GetClassName(), source.GetName()});
    const TPassBoolItem& step = *FPassBoolItem;
    // 0 is fillet, 1 is chamfer and -1 neither; WriteParams maps the same numbers back.
    FMode = step.BoolObj == psbFillet ? 0 : step.BoolObj == psbChamfer ? 1 : -1;
    double value = 0;
    // The radius letter is tried first, then the chamfer letter. With neither present the value
    // stays 0.
    if (!TScan::TryScanValue("R", step.Params, value)) {
        TScan::TryScanValue("D", step.Params, value);
    }
    FDefaultValue = FloatToStrDec3(value);
    double second = 0;
    TScan::TryScanValue("E", step.Params, second);
    // A second value of 0 or equal to the first is shown as empty: "R5 E3" fills both fields, "R5
    // E5" only the first. WriteParams leaves it out by the same rule.
    FSecondValue = second != 0 && second != value ? FloatToStrDec3(second) : std::string();
    FChamfill->Initialize(FSolid, source, FSolid->TM());
    // The edge items have to exist before the stored configuration can be applied to them in the
    // next step.
    FChamfill->AnalyseAndFilterEdges();
    FChamfill->InitItemsFrom(step.Config);
    // The copy that ClickAbort puts back, taken before the user can change anything.
    FSavedBoolItem->AssignFrom(step);
    Changed();
}

bool TChamFillForm::TryFinalize(TObject* WinControl) {
    // Only the host that the form was opened for can close it; a call from another one returns
    // false and leaves the state alone.
    if (FPanelHost == nullptr || FPanelHost != WinControl) {
        return false;
    }
    QV_ASSERT(FSolid);
    FSolid->SetColorValue(FSolidColor);
    FSolid = nullptr;
    FPanelHost = nullptr;
    if (OnPlacePanel) {
        OnPlacePanel(nullptr);
    }
    // Comes before FChamfill is released, so no ticket reaches the handler in between.
    TicketController().UnregisterTicketHandler(this, &TChamFillForm::TicketHandler);
    TJobItem::SaveRemove(FFallbackJob);
    FChamfill.reset();
    FSavedBoolItem.reset();
    FPassBoolItem = nullptr;
    Changed();
    SendRefreshView();
    return true;
}

// ---- controls ----

int TChamFillForm::EdgeCount() const {
    // Zero once the solids are destroyed, although the items still exist. A view that asks for the
    // count first thus never touches an item pointing into a solid that is gone.
    return FChamfill && !FListsCleared ? FChamfill->EdgeList().Count() : 0;
}

std::string TChamFillForm::EdgeText(int I) const {
    return FChamfill->EdgeList().Items(I)->Caption();
}

bool TChamFillForm::EdgeChecked(int I) const {
    return FChamfill->EdgeList().Items(I)->Enabled();
}

TColor TChamFillForm::EdgeBackground(int I) const {
    return FChamfill->EdgeList().Items(I)->FaceSelected() ? WheatColor : clWindow;
}

int TChamFillForm::FaceCount() const {
    return FChamfill && !FListsCleared ? FChamfill->FaceList().Count() : 0;
}

std::string TChamFillForm::FaceText(int I) const {
    return FChamfill->FaceList().Items(I)->Caption();
}

void TChamFillForm::Changed() {
    // The callback is optional; without one the form works silently.
    if (OnChanged) {
        OnChanged();
    }
}

// ---- the step ----

void TChamFillForm::WriteParams() {
    TPassBoolItem& step = *FPassBoolItem;
    // With no mode chosen the step gets psbNone and the letter "?", which RunStep refuses.
    step.BoolObj = FMode == 0 ? psbFillet : FMode == 1 ? psbChamfer : psbNone;
    const double value = LenientNumber(FDefaultValue);
    const double second = LenientNumber(FSecondValue);
    const char* letter = FMode == 0 ? "R" : FMode == 1 ? "D" : "?";
    // Builds the text that LoadStep scans: a fillet with 5 and 3 gives an R value followed by an E
    // value, while 5 and 5 gives the R value alone.
    step.Params = letter + FloatToStrDec3(value);
    if (second != 0 && second != value) {
        step.Params += SafeFormat(" E%s", {FloatToStrDec3(second)});
    }
}

void TChamFillForm::WriteConfig() {
    FPassBoolItem->Config = FChamfill->ConfigText();
}

bool TChamFillForm::UpdateStep() {
    WriteParams();
    WriteConfig();
    // Compares against the step as it was at the last successful run, so true means that the
    // result is out of date. SameText ignores case.
    return !SameText(FPassBoolItem->ToString(), FCurrBoolItemStr);
}

// Reads the value back from the step and not from the input fields, so WriteParams has to run
// first.
double TChamFillForm::ValueOfStep() const {
    double value = 0;
    if (!TScan::TryScanValue("R", FPassBoolItem->Params, value)) {
        TScan::TryScanValue("D", FPassBoolItem->Params, value);
    }
    return value;
}

bool TChamFillForm::RunStep() {
    const TPassStdBoolObj obj = FPassBoolItem->BoolObj;
    if (obj != psbChamfer && obj != psbFillet) {
        ShowInfo(TranslateText("Radius oder Fase wählen"));
        return false;
    }
    const double value = ValueOfStep();
    if (value == 0) {
        ShowInfo(TranslateText("Maßangabe fehlt"));
        return false;
    }
    const TOccChamFill::TKind kind =
        obj == psbChamfer ? TOccChamFill::cfChamfer : TOccChamFill::cfFillet;
    try {
        // The edges need their distances before Execute can use them.
        FChamfill->AssignEdgeDistances(value);
        FChamfill->Execute(kind);
        // The run gave the edges their distances, which the configuration carries from now on;
        // without them the next confirmation would count as a change and run once more.
        WriteConfig();
        // Set only after success; a failed run leaves the old text, so the step still counts as
        // changed.
        FCurrBoolItemStr = FPassBoolItem->ToString();
    } catch (const std::exception& e) {
        ShowErrorWithExceptionFmt("%s fehlgeschlagen", {TOccChamFill::KindCaption(kind)}, e);
        // Goes back to the untouched solid, since the failed run has no result to show.
        FSolid->SetViewMode(TQvOccElement::vmTempSolid);
        return false;
    }
    FSolid->TempChamFill().Assign(&FChamfill->Res());
    return true;
}

void TChamFillForm::ShowResult() {
    // Invalidated before the mode changes, so the next drawing is built from the new shape.
    FSolid->OccInvalidate();
    FSolid->SetViewMode(TQvOccElement::vmTempChamFill);
    FSolid->AssignColorFromInt(ResultColorCode);
    SendRefreshView();
}

void TChamFillForm::ShowSolid() {
    FSolid->OccInvalidate();
    FSolid->SetViewMode(TQvOccElement::vmTempSolid);
    FSolid->AssignColorFromInt(SolidColorCode);
    SendRefreshView();
}

// ---- user actions ----

void TChamFillForm::ClickMode(int Mode) {
    // Updates the step but computes nothing; a run follows from ClickExec, from the preview or
    // from saving.
    FMode = Mode;
    WriteParams();
}

void TChamFillForm::ChangeDefaultValue(const std::string& Text) {
    FDefaultValue = Text;
    WriteParams();
}

void TChamFillForm::ChangeSecondValue(const std::string& Text) {
    FSecondValue = Text;
    WriteParams();
}

void TChamFillForm::ClickExec() {
    UpdateStep();
    RunStep();
    ShowResult();
    // With the preview on, the result stays visible; otherwise the plain solid returns after
    // ResultShowMSec.
    if (!FPreview) {
        // One fallback at a time: a later run restarts the wait.
        TJobItem::SaveRemove(FFallbackJob);
        FFallbackJob = ExecuteDelayed(
            [this](TJobItem*) {
                // The job is already running, so the pointer is dropped here to keep a later
                // SaveRemove from using it.
                FFallbackJob = nullptr;
                // The dialog may have been closed during the wait.
                if (FSolid) {
                    ShowSolid();
                }
            },
            ResultShowMSec);
    }
}

void TChamFillForm::SetPreview(bool Value) {
    FPreview = Value;
    if (FPreview) {
        ClickExec();
    } else {
        ShowSolid();
    }
}

void TChamFillForm::ClickSave() {
    // A step that has not changed since the last successful run is not computed again.
    if (UpdateStep() && RunStep()) {
        FSolid->OccInvalidate();
        FSolid->SetViewMode(TQvOccElement::vmTempChamFill);
    }
    SendClose();
}

void TChamFillForm::ClickAbort() {
    // Writes the saved copy over the step, which undoes the changes that the input handlers made
    // to it directly.
    FPassBoolItem->AssignFrom(*FSavedBoolItem);
    SendClose();
}

void TChamFillForm::ClickEdge(int I) {
    for (int k = 0; k < FChamfill->EdgeList().Count(); ++k) {
        // Selects one edge and deselects the others; an index outside the list deselects all.
        FChamfill->EdgeList().Items(k)->SetSelected(k == I);
    }
    SendRefreshView();
}

void TChamFillForm::TickEdge(int I, bool Checked) {
    FChamfill->EdgeList().Items(I)->SetEnabled(Checked);
    if (FPreview) {
        ClickExec();
    }
    SendRefreshView();
}

void TChamFillForm::ClickFace(int I) {
    // Cleared first, so the marks show the edges of the clicked face alone and do not add up over
    // several clicks.
    FChamfill->ClearEdgeByFaceSelection();
    FChamfill->SetEdgeByFaceSelection(*FChamfill->FaceList().Items(I));
    Changed();
}

// ---- tickets ----

void TChamFillForm::SendRefreshView() {
    // Sent with this form as sender, which TicketHandler skips.
    TSysStringTicket ticket(this, "cmd.RefreshView", nullptr);
    ticket.Send();
}

void TChamFillForm::SendClose() {
    // Carries the host in the sender's place, so FPanelHost has to be still set; TryFinalize
    // clears it.
    TSysStringTicket ticket(FPanelHost, "cmd.Close", nullptr);
    ticket.Send();
}

void TChamFillForm::TicketHandler(TSysTicket* Ticket) {
    auto* ticket = dynamic_cast<TFaceCutTicket*>(Ticket);
    // Tickets of other types, the form's own ones and those already handled are left alone.
    if (!ticket || ticket->Sender() == this || ticket->IsDone()) {
        return;
    }
    switch (ticket->Cmd()) {
    case fcSelectChamfillEdge:
        if (auto* pick = dynamic_cast<TPickObjectResult*>(ticket->Data())) {
            SelectEdge(*pick);
        }
        break;
    case fcDrawChamfillEdges:
        DrawEdges();
        break;
    case fcObjectsDestroyed:
        // The items point into solids that are gone.
        FListsCleared = true;
        Changed();
        break;
    default:
        break;
    }
    ticket->Done(this);
}

void TChamFillForm::SelectEdge(const TPickObjectResult& Pick) {
    QV_ASSERT(dynamic_cast<TQvOccElement*>(Pick.Source()));
    // Picks on other solids, or on something other than an edge or a fan, have no effect.
    if (Pick.Source() != FSolid || (Pick.Group() != prEdge && Pick.Group() != prFan)) {
        return;
    }
    // The pick arrives in placed coordinates, while the edges are searched in those of the source
    // shape, hence the inverse matrix.
    const TVector3D local = TransformPoint3D(Pick.Pos(), FChamfill->TMI());
    TOccTessEdge* tessEdge = nullptr;
    TOccChamFill::TEdge* edge = nullptr;
    // The second lookup needs the edge found by the first. It fails for an edge that is not in the
    // list, which is then not toggled.
    if (FChamfill->Source().SelectEdge(local, PickDistMM, tessEdge) &&
        FChamfill->EdgeList().FindItemByMapIdx(tessEdge, edge)) {
        edge->SetEnabled(!edge->Enabled());
        Changed();
    }
}

void TChamFillForm::DrawEdges() {
    // The edges belong to the plain solid, so nothing is drawn over a chamfer or fillet result.
    if (!FSolid || !FChamfill || FSolid->ViewMode() != TQvOccElement::vmTempSolid) {
        return;
    }
    std::unique_ptr<TOccDrawContext> context = CreateEdgeContext(FChamfill->TM());
    TSysVisuSettings settings("DrawCF", clWhite);
    for (const TOccChamFill::TEdge* edge : FChamfill->EdgeList()) {
        if (!edge->Enabled() && !edge->Selected()) {
            continue;
        }
        // Enabled and selected gives purple, selected alone orange and enabled alone white; edges
        // with neither were skipped above.
        settings.SetEdgeColor(edge->Enabled() && edge->Selected() ? clPurple
                              : edge->Selected()                  ? OrangeColor
                                                                  : clWhite);
        FChamfill->Source().DrawItem(edge->TessEdge(), *context, &settings);
    }
}
