// The face-cut window's core.
#include "FFaceCut.h"

#include "FChamFill.h"
#include "QvGlobalUtils.FreeCad.h"
#include "QvOccElement.h"
#include "QvPassStueck.h"
#include "RtlStrings.h"
#include "SysExecute.h"
#include "SysJobScheduler.h"
#include "SysTicket.h"
#include "SysWin.Files.h"
#include "SysWin.Messages.h"
#include "SysWin.Scan.h"
#include "SysWinDirs.h"

QV_RTTI_CLASS(FFaceCut, TFaceCutForm) {}

namespace {
// Owned here from FFaceCutInitialize to FFaceCutFinalize; FaceCutForm asserts when called outside
// that span.
std::unique_ptr<TFaceCutForm> GFaceCutForm;

// The order here is the row order of the command list, because the constructor copies it into
// FCmdItems and FCmdIndex counts its rows.
const TPassBoolCmd CmdTypes[] = {bcAddTop,  bcSubTop,   bcAddBot, bcSubBot,
                                 bcCutFace, bcChamFill, bcAddPS};

// The keys that must carry a value above 1e-6 for a step to be complete.
std::vector<const char*> RequiredKeys(TPassStdBoolObj Obj) {
    switch (Obj) {
    case psbCyl:
        return {"DA", "H"};
    case psbCube:
    case psbOval:
        return {"L", "B", "H"};
    case psbSphere:
        return {"D"};
    case psbRhomb:
        return {"DB", "C", "L"};
    case psbCross:
        return {"DB", "L", "C", "N"};
    default:
        // No required keys means that IsStepComplete accepts the object whatever its text holds.
        return {};
    }
}
} // namespace

TFaceCutForm& FaceCutForm() {
    QV_ASSERT(GFaceCutForm);
    return *GFaceCutForm;
}

void FFaceCutInitialize() {
    GFaceCutForm = std::make_unique<TFaceCutForm>();
}

void FFaceCutFinalize() {
    GFaceCutForm.reset();
}

// ---- rules ----

bool TFaceCutForm::IsStepComplete(TPassStdBoolObj Obj, const std::string& Text) {
    // Has to come before the key test: RequiredKeys has no entry for a plane, so it would
    // otherwise count as complete.
    if (Obj == psbPlane) {
        return false;
    }
    const std::vector<const char*> keys = RequiredKeys(Obj);
    if (keys.empty()) {
        return true;
    }
    if (Text.empty()) {
        return false;
    }
    for (const char* key : keys) {
        double value = 0;
        // A key that does not occur in the text fails at once: a cylinder with "DA20" has no "H"
        // and is incomplete.
        if (Text.find(key) == std::string::npos) {
            return false;
        }
        TScan::TryScanValue(key, Text, value);
        // The value starts at 0, so a key without a readable number fails here too. The negated
        // comparison also rejects NaN.
        if (!(value > 1e-6)) {
            return false;
        }
    }
    return true;
}

std::string TFaceCutForm::ObjHint(TPassStdBoolObj Obj) {
    const char* position = "X.. Y.. Z.. = Position, RX.. RY.. RZ.. = lokale Rotation";
    switch (Obj) {
    case psbFile:
        return "Wenn Kommando-Typ = bcCutTop: Flächen-Datei laden, schneidet das Passstück ab\r"
               "sonst: Step-Datei laden, muss im Verzeichnis \"Userdata\\STEP\" liegen, X.. Y.. "
               "Z.. = Position, RX.. RY.. = lokale Rotation\r"
               "geladener Körper wird mit bcAdd... hinzugefügt oder mit bcSub... abgezogen";
    case psbCyl:
        return std::string("Zylinder DA.. H.. (optional DB.. für Konus), ") + position;
    case psbCube:
        return std::string("Block L.. B.. H.. (optional LB.. und BB.. für Innenmasse), C0 = "
                           "Nullpunkt Zentrum, C1 = Nullpunkt Ecke\r"
                           "CR1=.. - CR4=.. CRT=xxxx --> \"R\" = Radius, \"C\" = Fase, \"N\" = "
                           "scharfkantig\r") +
               position + ", optional U.. V.. W.. für schrägen Block";
    case psbSphere:
        return "Kugel D.., X.. Y.. Z.. = Position";
    case psbOval:
        return std::string("Oval L.. B.. H.. (optional T.. als Wandstärke), ") + position;
    case psbRhomb:
        return std::string("Rhombus DB.. C.. E.. L.. (DB = Durchmesser, C = Breite, E = Breite "
                           "Spitze, L = Länge, optional G für Breite an der Seite, optional DA "
                           "und H für Sockel)\rF.. W.. (Fasengröße und -winkel), ") +
               position;
    case psbCross:
        return std::string("Kreuz 3-8 Arme DB.. L.. C.. N. (Durchmesser, Länge, Breite der Arme, "
                           "Anzahl Arme 3-8)), DA.. H.. (optional Sockel, F.. W.. (optional "
                           "Fasengröße und -winkel)\r") +
               position;
    case psbD6S:
    case psbD8S:
    case psbD10S:
    case psbD12S:
        return "Senkbohrung mit Passung für Bolzen, X.. Y.. Z.. = Position, RX.. RY.. = lokale "
               "Rotation";
    case psbM4:
    case psbM5:
    case psbM6:
    case psbM8:
    case psbM8x1:
    case psbM10:
    case psbM12:
        return "Gewindebohrung, X.. Y.. Z.. = Position, RX.. RY.. = lokale Rotation";
    case psbMBS:
        return "Gewindebohrung M16x1.5, X.. Y.. Z.. = Position, RX.. RY.. = lokale Rotation";
    case psbNub25D6:
    case psbNub40D10:
    case psbNub50D12:
        return "Noppen-Senkbohrung von oben, Position in Rastereinheiten z.B. für Qv25 \"0 1\" = "
               "X12.5 Y12.5+25";
    default:
        return "";
    }
}

// The keys ClickDim offers in the value dialog. Other objects give an empty text, which is still
// handed to the dialog.
std::string TFaceCutForm::DimKeys(TPassStdBoolObj Obj) {
    switch (Obj) {
    case psbCyl:
        return "DA DB H F W M T";
    case psbCube:
        return "L B H H X Y Z RX RY RZ";
    case psbSphere:
        return "D H X Y Z";
    case psbOval:
        return "L B H T X Y Z RX RY RZ";
    case psbRhomb:
        return "DB C E L G F W M T X Y Z RX RY RZ";
    case psbCross:
        return "DB L C N DA H F W M T X Y Z RX RY RZ";
    default:
        return "";
    }
}

std::string TFaceCutForm::ObjText(TPassStdBoolObj Obj) {
    switch (Obj) {
    case psbFile:
        return "Datei";
    case psbChamfer:
        return "Fase";
    case psbFillet:
        return "Radius";
    default:
        return TPassStdBoolObjHelper::ShortName(Obj);
    }
}

// Goes through the ordinals in ascending order and keeps the allowed ones, so a row number differs
// from the enum value as soon as one is left out. Each item therefore carries its ordinal.
std::vector<TFaceCutForm::TValueItem> TFaceCutForm::ObjectsFor(TPassBoolCmd Cmd) {
    std::vector<TValueItem> items;
    const TPassStdBoolObjSet allowed = TPassBoolCmdHelper::AllowedObjects(Cmd);
    for (int o = 0; o <= psbChamFill_End; ++o) {
        const auto obj = static_cast<TPassStdBoolObj>(o);
        if (allowed.Contains(obj)) {
            items.push_back({ObjText(obj), o});
        }
    }
    return items;
}

// Turns a row into its ordinal. With ordinals 2 and 5 in the list, row 1 gives 5; a row outside
// the list gives 0, which the callers cast to their enum like any other value.
int TFaceCutForm::OrdOf(const std::vector<TValueItem>& Items, int I) {
    return I >= 0 && I < static_cast<int>(Items.size()) ? Items[I].Ord : 0;
}

// The reverse of OrdOf: with ordinals 2 and 5 in the list, 5 gives row 1, while 3 gives -1, the
// value for no selection.
int TFaceCutForm::IndexOfOrd(const std::vector<TValueItem>& Items, int Ord) {
    for (int i = 0; i < static_cast<int>(Items.size()); ++i) {
        if (Items[i].Ord == Ord) {
            return i;
        }
    }
    return -1;
}

// ---- life ----

TFaceCutForm::TFaceCutForm() {
    for (TPassBoolCmd cmd : CmdTypes) {
        FCmdItems.push_back({TPassBoolCmdHelper::ShortName(cmd), static_cast<int>(cmd)});
    }
}

TFaceCutForm::~TFaceCutForm() {
    // The jobs call back into this object and refer to its timer members, so they must go before
    // the members do.
    TJobItem::SaveRemove(FBoolCmdsTimer);
    TJobItem::SaveRemove(FBoolParamsTimer);
    // Show registers the handler and Hide unregisters it, so after a Hide there is nothing left to
    // take back.
    if (FShown) {
        TicketController().UnregisterTicketHandler(this, &TFaceCutForm::TicketHandler);
    }
}

void TFaceCutForm::Changed() {
    if (OnChanged) {
        OnChanged();
    }
}

// Ada is kept as a bare pointer and must stay alive while the form works on it. It has to be set
// before ReloadWorkingCopy, which would otherwise just clear the steps.
void TFaceCutForm::Initialize(TBaseModel::TAdaptation* Ada) {
    QV_ASSERT(Ada);
    FCurrAda = Ada;
    FCutFiles.clear();
    const TStringList& names = Ada->FaceCutData.CutFilenames;
    for (int i = 0; i < names.Count(); ++i) {
        FCutFiles.push_back({names[i], true, nullptr});
    }
    ReloadWorkingCopy();
    RefreshStepList();
    ShowStep(SelectedStep(), true);
}

bool TFaceCutForm::Show() {
    // A refusal leaves the form as it was: no handler is registered and FShown does not change.
    if (!SendSetPseudoModal(this, true, FCurrAda)) {
        return false;
    }
    FPage = tsBoolCmds;
    FillCutFilesFromDesign();
    ForceFolderPath(FileDialogFolder());
    ReloadWorkingCopy();
    RefreshStepList();
    FCmdIndex = -1;
    FObjIndex = -1;
    TicketController().RegisterTicketHandler(this, &TFaceCutForm::TicketHandler);
    FShown = true;
    // Hide forgets the solids, so showing the window again after a Hide loads them afresh; a list
    // that is still filled is kept.
    if (FSolidList.empty()) {
        EnsureSolids();
    }
    Changed();
    return true;
}

void TFaceCutForm::Hide() {
    // The timers serve the shown window only; they are made again on the next restart.
    TJobItem::SaveRemove(FBoolCmdsTimer);
    TJobItem::SaveRemove(FBoolParamsTimer);
    // The timers are removed before this test because Initialize can start the preview job through
    // ShowStep while the window has not been shown yet.
    if (!FShown) {
        return;
    }
    ForgetSolids();
    TicketController().UnregisterTicketHandler(this, &TFaceCutForm::TicketHandler);
    FShown = false;
}

bool TFaceCutForm::CloseQuery() {
    // The chamfer dialog may hold the selected step while its page is active, so closing is
    // refused until TryChangePage has ended it.
    if (FPage == tsChamFill) {
        ShowError(TranslateText("zunächst Runden/Fasen beenden"));
        return false;
    }
    // Yes writes the copy into the design and No takes the design's steps back. Any other answer
    // keeps the window open with nothing changed.
    if (WorkingCopyChanged()) {
        switch (AskYesNoAbort(TranslateText("Passstück wurde geändert - Speichern ?"))) {
        case IDYES:
            ApplyWorkingCopy();
            break;
        case IDNO:
            ReloadWorkingCopy();
            break;
        default:
            return false;
        }
    }
    // Must come before the timers are disabled: clearing the editor goes through ShowStep, which
    // switches the preview job on again.
    EndEditing();
    if (FBoolCmdsTimer) {
        FBoolCmdsTimer->Disable();
    }
    if (FBoolParamsTimer) {
        FBoolParamsTimer->Disable();
    }
    SendSetPseudoModal(this, false, nullptr);
    Hide();
    return true;
}

void TFaceCutForm::FillCutFilesFromDesign() {
    // Without a base model the list that Initialize took from the adaptation stays in place.
    if (!HasCurrentBaseModel()) {
        return;
    }
    FCutFiles.clear();
    const TFacePropList& faces = CurrentBaseModel()->FacePropList;
    for (int i = 0; i < faces.Count(); ++i) {
        FCutFiles.push_back({faces.Items(i).FileName(), faces.Items(i).Enabled(), nullptr});
    }
}

std::string TFaceCutForm::FileDialogFolder() const {
    return IncludeTrailingPathDelimiter(AppUserDir()) + "STEP";
}

// ---- working copy ----

void TFaceCutForm::ReloadWorkingCopy() {
    // The editor works on this copy alone, so the design keeps its steps until ApplyWorkingCopy
    // runs.
    if (FCurrAda) {
        FCurrPassBoolList.AssignCopyFrom(FCurrAda->FaceCutData.PassBoolIndiList);
    } else {
        FCurrPassBoolList.Clear();
    }
}

// Compares the two lists by their text, so a difference that ToString does not write does not
// count. Without an adaptation there is nothing to compare and the answer is false.
bool TFaceCutForm::WorkingCopyChanged() const {
    return FCurrAda &&
           FCurrPassBoolList.ToString() != FCurrAda->FaceCutData.PassBoolIndiList.ToString();
}

void TFaceCutForm::ApplyWorkingCopy() {
    // Needs the adaptation set by Initialize. In CloseQuery this holds already, since
    // WorkingCopyChanged is true only with one.
    FCurrAda->FaceCutData.PassBoolIndiList.AssignCopyFrom(FCurrPassBoolList);
}

// The pointer leads into the working copy, so changes made through it are edits of that copy, not
// of the design.
TPassBoolItem* TFaceCutForm::SelectedStep() const {
    return FItemIndex >= 0 && FItemIndex < FCurrPassBoolList.Count()
               ? &FCurrPassBoolList.Items(FItemIndex)
               : nullptr;
}

std::string TFaceCutForm::StepHint(int I) const {
    return I >= 0 && I < static_cast<int>(FSteps.size()) ? FSteps[I].Text : std::string();
}

std::string TFaceCutForm::ParamsHint() const {
    if (!SelectedStep()) {
        return "";
    }
    // The object is the second blank-separated word of the entry.
    const std::string& text = FSteps[FItemIndex].Text;
    const size_t a = text.find(' ');
    const size_t b = a == std::string::npos ? a : text.find(' ', a + 1);
    // For a text such as "AddTop Cyl DA20" the blanks are at 6 and 10, so three characters from 7
    // give "Cyl", looked up as psbCyl. If there is no second blank, substr takes the rest; a text
    // without any blank gives an empty word and so psbNone.
    const std::string word = a == std::string::npos ? "" : text.substr(a + 1, b - a - 1);
    return ObjHint(TEnum<TPassStdBoolObj>::Value("psb" + word, psbNone));
}

// FSteps mirrors the working copy row by row and is read with the same index, so this must run
// after steps are inserted, moved or deleted and before FSteps is indexed again.
void TFaceCutForm::RefreshStepList() {
    FSteps.clear();
    for (int i = 0; i < FCurrPassBoolList.Count(); ++i) {
        TPassBoolItem& step = FCurrPassBoolList.Items(i);
        FSteps.push_back({step.Caption(), step.Enabled, &step});
    }
    const int count = static_cast<int>(FSteps.size());
    // Only pulls an index back that is too high: with row 2 selected and two steps left it becomes
    // 1, and with none left -1. A missing selection stays missing.
    if (FItemIndex >= count) {
        FItemIndex = count - 1;
    }
    Changed();
}

void TFaceCutForm::ShowStep(TPassBoolItem* Step, bool RefillObjects) {
    // The object list depends on the command alone, so ClickBoolObj, which keeps the command,
    // passes false.
    if (RefillObjects) {
        FObjItems = Step ? ObjectsFor(Step->Cmd) : std::vector<TValueItem>();
        FObjIndex = std::min(FObjIndex, static_cast<int>(FObjItems.size()) - 1);
    }
    if (Step) {
        FCmdIndex = IndexOfOrd(FCmdItems, Step->Cmd);
        // Gives -1 when the step's object is not allowed for its command, as can happen after a
        // change of command; the step itself keeps its object.
        FObjIndex = IndexOfOrd(FObjItems, Step->BoolObj);
        FParamsText = Step->Params;
    } else {
        FCmdIndex = -1;
        FObjIndex = -1;
        FParamsText.clear();
    }
    // Needed without a step too: the preview then asks for a partial rebuild with no step and
    // makes the solid opaque again.
    RestartPreview();
    Changed();
}

void TFaceCutForm::ClearEditor() {
    // Set before ShowStep because the preview job reads FItemIndex when it runs, not when it is
    // started.
    FItemIndex = -1;
    ShowStep(nullptr, true);
}

void TFaceCutForm::SelectStep(int I) {
    if (I >= 0 && I < FCurrPassBoolList.Count()) {
        FItemIndex = I;
        ShowStep(SelectedStep(), true);
    } else {
        ClearEditor();
    }
}

void TFaceCutForm::ClickCmdType(int I) {
    TPassBoolItem* step = SelectedStep();
    const auto cmd = static_cast<TPassBoolCmd>(OrdOf(FCmdItems, I));
    // Choosing the same command again ends here, so it neither refills the objects nor starts a
    // preview.
    if (!step || step->Cmd == cmd) {
        return;
    }
    step->Cmd = cmd;
    FSteps[FItemIndex].Text = step->Caption();
    ShowStep(step, true);
}

void TFaceCutForm::ClickBoolObj(int I) {
    const auto obj = static_cast<TPassStdBoolObj>(OrdOf(FObjItems, I));
    // Set before the step is looked up, so the hint also appears when no step is selected.
    FObjHintText = ObjHint(obj);
    TPassBoolItem* step = SelectedStep();
    if (!step) {
        Changed();
        return;
    }
    step->BoolObj = obj;
    FSteps[FItemIndex].Text = step->Caption();
    ShowStep(step, false);
}

// Makes the job on the first call and hands back the same one afterwards, so a Run passed while
// the job exists is ignored. The job captures Job by reference; it must therefore be a member that
// lives until the job is removed.
TJobItem* TFaceCutForm::PeriodicJob(TJobItem*& Job, std::function<void()> Run) {
    if (!Job) {
        Job = JobScheduler().AddJob([&Job, Run](TJobItem*) {
            // Once per restart; every error of the run stays here.
            Job->Disable();
            try {
                Run();
            } catch (const std::exception&) {
            }
        });
        Job->ExecutePeriodical(TimerMSec, false);
    }
    return Job;
}

void TFaceCutForm::RestartPreview() {
    if (!JobScheduler().IsRunning()) {
        return;
    }
    // Reusing the first lambda is enough, because it takes the row from FItemIndex each time it
    // runs.
    TJobItem* job = PeriodicJob(FBoolCmdsTimer, [this] { PreviewStep(FItemIndex); });
    job->Disable();
    // The job disables itself at the start of each run, so every new request has to enable it
    // again.
    job->Enable();
}

void TFaceCutForm::ChangeParams(const std::string& Text) {
    // Only the editor text changes here; the step receives it when the job runs ApplyParams.
    // Without a running scheduler no job is made.
    FParamsText = Text;
    if (!JobScheduler().IsRunning()) {
        return;
    }
    TJobItem* job = PeriodicJob(FBoolParamsTimer, [this] { ApplyParams(); });
    job->Disable();
    job->Enable();
}

void TFaceCutForm::ApplyParams() {
    TPassBoolItem* step = SelectedStep();
    if (!step) {
        ShowError(TranslateText("Kein Eintrag zum Ändern selektiert!"));
        return;
    }
    if (step->Cmd == bcNone) {
        ShowError(TranslateText("Erst einen Kommando-Typen auswählen!"));
        return;
    }
    if (step->BoolObj == psbNone) {
        ShowError(TranslateText("Erst ein Kommando auswählen!"));
        return;
    }
    // Stored even when incomplete, so the step keeps what was typed. Only the refresh of the list
    // waits for a complete text, and the status line tells the user why.
    step->Params = Trim(FParamsText);
    if (IsStepComplete(step->BoolObj, step->Params)) {
        RefreshStepList();
        FStatusText.clear();
    } else {
        FStatusText = TranslateText("Eingabewerte unvollständig oder fehlerhaft!");
    }
    PreviewStep(FItemIndex);
    Changed();
}

void TFaceCutForm::TickStep(int I, bool Checked) {
    FCurrPassBoolList.Items(I).Enabled = Checked;
    FSteps[I].Checked = Checked;
    RestartPreview();
}

// ---- drag and drop, insert, delete, copy and paste ----

void TFaceCutForm::DragStart() {
    FDragFromIndex = FItemIndex;
    FDragToIndex = -1;
}

void TFaceCutForm::DragOver(int Target) {
    // A row dragged onto itself counts as no target, which makes DragDrop leave the order alone.
    FDragToIndex = Target == FDragFromIndex ? -1 : Target;
}

void TFaceCutForm::DragDrop() {
    const int count = FCurrPassBoolList.Count();
    // The target is a gap in the list as it was before the move, so it may equal count, meaning
    // behind the last row.
    if (FDragFromIndex >= 0 && FDragFromIndex < count && FDragToIndex >= 0 &&
        FDragToIndex <= count) {
        int target = FDragToIndex;
        // Taking the row out moves later gaps up by one: in a list of four, dragging row 1 to gap
        // 4 gives target 3, while dragging row 3 to gap 1 keeps 1.
        if (FDragFromIndex < target) {
            --target;
        }
        FCurrPassBoolList.Move(FDragFromIndex, target);
        FItemIndex = target;
        RefreshStepList();
    }
    FDragFromIndex = -1;
    FDragToIndex = -1;
}

void TFaceCutForm::ClickInsert() {
    const bool selected = FItemIndex >= 0;
    // With no selection the index -1 becomes 0 and the step goes to the top; otherwise it is put
    // before the selected row.
    const int at = std::clamp(FItemIndex, 0, FCurrPassBoolList.Count());
    TPassBoolItem& step = FCurrPassBoolList.Insert(at);
    RefreshStepList();
    if (selected) {
        FItemIndex = at;
    }
    ShowStep(&step, true);
}

void TFaceCutForm::ClickAdd() {
    TPassBoolItem& step = FCurrPassBoolList.Add();
    RefreshStepList();
    FItemIndex = FCurrPassBoolList.Count() - 1;
    ShowStep(&step, true);
}

void TFaceCutForm::ClickDelete() {
    if (!SelectedStep()) {
        ShowError(TranslateText("Keine Zeile selektiert oder keine Zeile vorhanden!"));
        return;
    }
    FCurrPassBoolList.Delete(FItemIndex);
    // Also settles the selection: the following step moves into the deleted row, or the new last
    // step is taken if the last one was deleted.
    RefreshStepList();
    ShowStep(SelectedStep(), true);
    SendUpdateSolidBuilder("Rebuild", nullptr);
}

void TFaceCutForm::ClickCopySel() {
    if (!SelectedStep()) {
        ShowError(TranslateText("Kein Eintrag ausgewählt!"));
        return;
    }
    // Steps are copied as their list text, and ClickPaste parses them back, so the copy does not
    // depend on the original steps.
    FCopySL = {FSteps[FItemIndex].Text};
}

void TFaceCutForm::ClickCopyAll() {
    if (FSteps.empty()) {
        ShowError(TranslateText("Keine Einträge vorhanden!"));
        return;
    }
    FCopySL.clear();
    for (const TEntry& e : FSteps) {
        FCopySL.push_back(e.Text);
    }
}

void TFaceCutForm::ClickPaste() {
    int at = FItemIndex >= 0 ? FItemIndex : 0;
    for (const std::string& text : FCopySL) {
        at = std::min(at, FCurrPassBoolList.Count());
        // Counting on after each insert keeps the copied order: two texts pasted at row 2 land in
        // rows 2 and 3, ahead of the step that was there.
        TPassBoolItem& step = FCurrPassBoolList.Insert(at++);
        step.AssignLegacy(text, true);
    }
    RefreshStepList();
}

void TFaceCutForm::AppendFileName(const std::string& FileName) {
    // The folder is dropped and the name is added right behind the present text. The step takes it
    // over when ApplyParams or ClickDim next runs.
    FParamsText += ExtractFileName(FileName);
    Changed();
}

void TFaceCutForm::ClickDim() {
    TPassBoolItem* step = SelectedStep();
    if (!step) {
        ShowError(TranslateText("Kein Eintrag selektiert!"));
        return;
    }
    if (step->BoolObj == psbNone) {
        ShowError(TranslateText("Erst ein Kommando auswählen!"));
        return;
    }
    step->Params = Trim(FParamsText);
    if (OpenValueDialog && OpenValueDialog(DimKeys(step->BoolObj), FParamsText)) {
        // The argument is FParamsText itself, so the assignment inside changes nothing; the call
        // is made to start the job that applies the text.
        ChangeParams(FParamsText);
    }
    Changed();
}

// ---- preview, apply, discard ----

void TFaceCutForm::SendUpdateSolidBuilder(const std::string& Params, TObject* Data) {
    TSysStringTicket ticket(this, "cmd.UpdateSolidBuilder", Params, Data);
    ticket.Send();
}

void TFaceCutForm::SetPassSolidAlpha(double Alpha) {
    // An unchanged value ends here, which spares the view a refresh.
    if (!FCurrPassSolid || FCurrPassSolid->AlphaValue() == Alpha) {
        return;
    }
    FCurrPassSolid->SetAlphaValue(Alpha);
    TSysStringTicket ticket(this, "cmd.RefreshView", nullptr);
    ticket.Send();
}

// Sends an empty command without a step, then a partial rebuild with the step, and the step itself
// only if its values are complete. An incomplete step thus reaches the builder with the partial
// rebuild alone and leaves the transparency as it was.
void TFaceCutForm::PreviewStep(int I) {
    FChamFillVisible = false;
    SendUpdateSolidBuilder("", nullptr);
    if (I >= 0 && I < FCurrPassBoolList.Count()) {
        TPassBoolItem& step = FCurrPassBoolList.Items(I);
        SendUpdateSolidBuilder("RebuildPartial", &step);
        if (IsStepComplete(step.BoolObj, step.Params)) {
            SendUpdateSolidBuilder("", &step);
            SetPassSolidAlpha(0.5);
        }
        // Depends on the command alone, so the chamfer page can be offered before the step is
        // complete.
        FChamFillVisible = step.Cmd == bcChamFill;
    } else {
        SendUpdateSolidBuilder("RebuildPartial", nullptr);
        SetPassSolidAlpha(1.0);
    }
    Changed();
}

void TFaceCutForm::EndEditing() {
    // Without a selected step there is no edit to end, and no ticket is sent.
    if (!SelectedStep()) {
        return;
    }
    ClearEditor();
    TSysStringTicket check(this, "cmd.RestartOkCheck", "TimeOut=%d", {-1}, nullptr);
    check.Send();
    SendUpdateSolidBuilder("Rebuild", nullptr);
}

void TFaceCutForm::ClickApply() {
    ApplyWorkingCopy();
    EndEditing();
}

void TFaceCutForm::ClickDiscard() {
    // An unchanged copy is reloaded without a question; otherwise any answer but yes keeps the
    // edits.
    if (WorkingCopyChanged() &&
        AskYesNo(TranslateText("Änderungen wirklich verwerfen?")) != IDYES) {
        return;
    }
    ReloadWorkingCopy();
    RefreshStepList();
    EndEditing();
}

void TFaceCutForm::ClickOk() {
    // Done before closing, so that CloseQuery finds no difference left to ask about.
    ApplyWorkingCopy();
    TSysStringTicket check(this, "cmd.RestartOkCheck", "TimeOut=%d", {-1}, nullptr);
    check.Send();
    SendUpdateSolidBuilder("Rebuild", nullptr);
    if (OnClose) {
        OnClose();
    } else {
        CloseQuery();
    }
}

// ---- pages ----

bool TFaceCutForm::TryChangePage(TPage To) {
    if (To == FPage) {
        return true;
    }
    if (FPage == tsChamFill) {
        // The chamfer dialog may refuse to end; the page then stays and the caller gets false.
        // Once it has ended, the list is refreshed because the dialog was given the selected step
        // to work on.
        if (!ChamFillForm().TryFinalize(&FChamFillPage)) {
            return false;
        }
        RefreshStepList();
    }
    const TPage from = FPage;
    FPage = To;
    // Leaving the layer page brings the solid view back, since that page had put a layer into the
    // view.
    if (from == tsFaceCutLayers) {
        SendFaceCut(fcLoadSolidView, nullptr);
    }
    if (To == tsChamFill) {
        // The page's address serves as the panel's host here and as the expected sender of the
        // close ticket in TicketHandler.
        ChamFillForm().Initialze(&FChamFillPage, FCurrPassSolid, SelectedStep());
    } else if (To == tsFaceCutLayers) {
        ShowLayerPage();
    }
    Changed();
    return true;
}

// ---- solids ----

void TFaceCutForm::SendFaceCut(TFaceCutTicketCmd Cmd, TObject* Data, double Value) {
    TFaceCutTicket ticket(this, Cmd, Data, Value);
    ticket.Send();
}

// The solids are bare pointers owned elsewhere, so they are dropped, not deleted. FSolidList and
// FSolidFiles are cleared together because they share their index.
void TFaceCutForm::ForgetSolids() {
    FSolidList.clear();
    FSolidFiles.clear();
    FCurrSolid = nullptr;
    FCurrPassSolid = nullptr;
}

bool TFaceCutForm::LoadSolids(TFaceCutTicketCmd Cmd, double Value) {
    // Comes before the ticket, so no old pointer is left in the form while the receiver loads or
    // builds solids.
    ForgetSolids();
    TStringList found;
    SendFaceCut(Cmd, &found, Value);
    for (int i = 0; i < found.Count(); ++i) {
        // Objects of another type are skipped together with their file name, which keeps both
        // lists in step.
        if (auto* solid = dynamic_cast<TQvOccElement*>(found.Objects(i))) {
            FSolidList.push_back(solid);
            FSolidFiles.push_back(found[i]);
            if (dynamic_cast<TQvCustomPassstueck*>(solid->Parent())) {
                // If several solids have such a parent, the last one found is kept; if none has,
                // the pointer stays null.
                FCurrPassSolid = solid;
            }
        }
    }
    FStartFaceCutEnabled = true;
    const std::string cmd = TFaceCutTicketCmdHelper::ToString(Cmd);
    if (FSolidList.empty()) {
        FOccFileNameText = SafeFormat("%s failed", {cmd});
        Changed();
        return false;
    }
    FCurrSolid = FSolidList.front();
    FOccFileNameText = SafeFormat(
        "%s: %s (%d von %d)", {cmd, FSolidFiles.front(), 1, static_cast<int>(FSolidList.size())});
    Changed();
    return true;
}

// Loads only when the list is empty, and sets the height cut button by whether solids exist
// afterwards.
bool TFaceCutForm::EnsureSolids() {
    if (FSolidList.empty()) {
        LoadSolids(fcLoadAllSolids, 0);
    }
    if (FSolidList.empty()) {
        FHeightCutEnabled = false;
        return false;
    }
    FHeightCutEnabled = true;
    return true;
}

void TFaceCutForm::ClickStartFaceCut() {
    // The question is asked only if a chamfer or layer file of the current solid exists, since the
    // new cut discards those changes.
    if (FCurrSolid && (FileExists(FCurrSolid->GetFN(TQvOccElement::fnChamFill)) ||
                       FileExists(FCurrSolid->GetFN(TQvOccElement::fnLayer)))) {
        const std::string question =
            TranslateText("Es wurden bereits Veränderungen am Solid vorgenommen,") + "\n" +
            TranslateText("die durch einen neuen Flächenschnitt verloren gehen!") + "\n" +
            TranslateText("Trotzdem fortfahren?");
        if (AskYesNo(question) != IDYES) {
            return;
        }
    }
    FStartFaceCutEnabled = false;
    LoadSolids(fcBuildAllSolids, 1);
    TStringList layers;
    // Asked for after the build, so the layers belong to the new solids. They start unticked, and
    // their objects are bare pointers.
    SendFaceCut(fcGetAllLayers, &layers);
    FLayers.clear();
    for (int i = 0; i < layers.Count(); ++i) {
        FLayers.push_back({layers[i], false, layers.Objects(i)});
    }
    FStartFaceCutEnabled = true;
    Changed();
}

void TFaceCutForm::ClickFreeCad() {
    // Also covers the file name used below, because FSolidFiles is filled together with
    // FSolidList.
    if (FSolidList.empty()) {
        ShowError(TranslateText("Kein Solid zum Bearbeiten vorhanden!"));
        return;
    }
    const std::string prog = StepProg();
    if (prog.empty() || !FileExists(prog)) {
        ShowError(TranslateText("FreeCad.exe nicht gefunden") + "\n" + prog);
        return;
    }
    // The program and the solid file are two arguments, whatever they hold.
    TSysExecute ex;
    ex.Execute(std::vector<std::string>{prog, FSolidFiles.front()});
}

void TFaceCutForm::ShowLayerPage() {
    if (!FSolidList.empty() && !FLayers.empty()) {
        // The page opens with the last layer; without solids or layers the view is left alone.
        SendFaceCut(fcLoadLayerView, FLayers.back().Object);
    }
}

void TFaceCutForm::ClickLayer(int I) {
    SendFaceCut(fcLoadLayerView, FLayers.at(I).Object);
}

void TFaceCutForm::ClickHeightCut() {
    if (!EnsureSolids()) {
        return;
    }
    if (FLayers.empty()) {
        ShowInfo(TranslateText("Flächenanlage hatte keine Schnittebenen"));
        return;
    }
    TStringList ticked;
    // Passes the ticked layers on with name and object, so the receiver needs no access to
    // FLayers.
    for (const TEntry& layer : FLayers) {
        if (layer.Checked) {
            ticked.AddObject(layer.Text, layer.Object);
        }
    }
    if (ticked.Empty()) {
        ShowInfo(TranslateText("zunächst mindestens eine Schnittebene selektieren"));
        return;
    }
    FHeightCutEnabled = false;
    SendFaceCut(fcExecHeightCut, &ticked);
    FHeightCutEnabled = true;
    // The pointers from before the cut are dropped and the solids loaded again.
    ResetSolids();
}

void TFaceCutForm::ClickClearHeightCut() {
    if (AskYesNo(TranslateText("Höhenschnitt wirklich löschen?")) != IDYES) {
        return;
    }
    SendFaceCut(fcClearHeightCut, nullptr);
    ResetSolids();
}

void TFaceCutForm::ResetSolids() {
    if (FPage == tsFaceCutLayers) {
        // Set directly, without TryChangePage, because the layers are cleared below and the page
        // would have nothing to show. A new face cut fills them again.
        FPage = tsFaceCutMain;
    }
    ForgetSolids();
    FLayers.clear();
    EnsureSolids();
    Changed();
}

void TFaceCutForm::ClickHelp() {
    const std::string file = CurrentLanguage() == lmGerman
                                 ? "pdf-ger/Qv_Tessaro_FaceCut_Manual.pdf"
                                 : "pdf-eng/Qv_Tessaro_FaceCut_Manual_eng.pdf";
    std::string res;
    TryGetAppResDir(res);
    const std::string path = IncludeTrailingPathDelimiter(res) + file;
    if (!FileExists(path)) {
        ShowInfoFmt(TranslateText("Hilfedatei %s nicht gefunden!"), {path});
        return;
    }
    TSysExecute::ShellApiExec2(path);
}

// ---- tickets ----

void TFaceCutForm::TicketHandler(TSysTicket* Ticket) {
    if (auto* faceCut = dynamic_cast<TFaceCutTicket*>(Ticket)) {
        // Tickets from this form are passed over, because its own methods reset the solids
        // themselves. For others the pointers must go at once, since their objects no longer
        // exist.
        if (faceCut->Cmd() == fcObjectsDestroyed && faceCut->Sender() != this &&
            !faceCut->IsDone()) {
            ForgetSolids();
            FLayers.clear();
            Changed();
        }
        return;
    }
    // Closing the chamfer panel arrives as a ticket from its page and leads back to the command
    // list, unless TryFinalize refuses.
    if (Ticket->Command() == "cmd.Close" && Ticket->Sender() == &FChamFillPage) {
        TryChangePage(tsBoolCmds);
    }
}
