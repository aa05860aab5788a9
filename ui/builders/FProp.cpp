/*
 * Carries a property record into plain control values and back, with a delayed preview in between.
 * Edit fills the controls, runs the dialog and writes the caller's record only on OK. Meanwhile
 * Changed restarts a job whose Refresh reads the controls into a local record and passes that to
 * the callback, so a cancelled dialog leaves the caller's record as it was. The library tree
 * reader stands apart and keeps no state.
 */
#include "FProp.h"

#include <fstream>

#include "SysJobScheduler.h"
#include "SysKernel.h"
#include "RtlStrings.h"
#include "SysWin.h"

TPropForm::TPropForm(TJobScheduler& Scheduler) {
    FRefreshJob = Scheduler.AddJob([this](TJobItem*) { Refresh(); });
    FRefreshJob->ExecutePeriodical(RefreshMSec, false);
}

TPropForm::~TPropForm() {
    // The job's lambda captures this, so it must not outlive the form.
    TJobItem::SaveRemove(FRefreshJob);
}

double PropOffsetOf(const std::string& Text) {
    // The last separator decides, so "12.5" and "12,5" are both 12.5.
    double V = 0;
    return TryStrToFloatAuto(Text, V) ? V : 0;
}

bool TPropForm::Edit(TQvProperties* Props, TOnChangeEvent OnChangeEvent) {
    if (!Props)
        return false;
    // Runs on every way out, exceptions included, so no later tick calls a callback whose caller
    // has returned.
    struct TDrop {
        TPropForm& F;
        ~TDrop() {
            F.FOnChangeEvent = nullptr;
            F.FRefreshJob->Disable();
        }
    } Drop{*this};
    FOnChangeEvent = std::move(OnChangeEvent);
    SetControls(*Props);
    if (!ShowModal || !ShowModal())
        return false;
    GetControls(*Props);
    return true;
}

void TPropForm::SetControls(const TQvProperties& P) {
    edName = P.Name();
    cbAktiv = P.Aktiv();
    edEbene = std::to_string(P.Ebene());
    edOptions = P.Optionen();
    rgProfil = P.ProfileOverride();
    rgQuerschnitt = P.ProfileShape();
    edX = FloatToStrComma(P.DX(), 3, true, true);
    edY = FloatToStrComma(P.DY(), 3, true, true);
    edZ = FloatToStrComma(P.DZ(), 3, true, true);
    if (OnControlsChanged)
        OnControlsChanged();
}

void TPropForm::GetControls(TQvProperties& P) const {
    P.SetAktiv(cbAktiv);
    // Empty or unreadable text gives level 0. The name is shown but not written back.
    P.SetEbene(edEbene.empty() ? 0 : StrToIntDef(edEbene, 0));
    P.SetOptionen(edOptions);
    P.SetDX(PropOffsetOf(edX));
    P.SetDY(PropOffsetOf(edY));
    P.SetDZ(PropOffsetOf(edZ));
    P.SetProfileOverride(rgProfil);
    P.SetProfileShape(rgQuerschnitt);
}

void TPropForm::Changed() {
    FRefreshJob->Restart(RefreshMSec);
}

void TPropForm::Refresh() {
    // Stops the periodic job, so a pause in editing gives one preview until Changed restarts it.
    FRefreshJob->Disable();
    if (!FOnChangeEvent)
        return;
    GetControls(FLocalProps);
    FOnChangeEvent(FLocalProps);
}

std::vector<TLibViewNode> LoadLibViewTree(const std::string& FileName) {
    std::vector<TLibViewNode> Nodes;
    std::ifstream In(FileName, std::ios::binary);
    std::string Line;
    while (In && std::getline(In, Line)) {
        // Binary mode keeps the carriage return of CRLF files.
        if (!Line.empty() && Line.back() == '\r')
            Line.pop_back();
        if (Line.empty())
            continue;
        // Two tabs before "Door" give depth 2 and the text "Door"; a line of tabs alone is
        // skipped.
        const std::size_t Depth = Line.find_first_not_of('\t');
        if (Depth == std::string::npos)
            continue;
        Nodes.push_back({static_cast<int>(Depth), Line.substr(Depth)});
    }
    return Nodes;
}
