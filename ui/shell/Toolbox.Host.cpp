// The toolbox's host over the main window's core.
#include "Toolbox.Host.h"

#include "GestalterMain.h"
#include "SysProject.h"

// Passes the toolbox's requests on to the main window's core through Main, and drops them while
// Main is null, so the toolbox can work before the window exists. Some calls go to Main itself,
// others to its View() for button, menu and status panel state, and those for the console editor
// or the adaptation table to Companions(), whose pointers are tested on each call. Nothing is
// queued: a request dropped for want of its target is not repeated once the target appears.
void TToolboxMainHost::SetButtonStates() {
    if (Main) {
        Main->SetButtonStates(true);
    }
}
void TToolboxMainHost::CheckPlausi(int DelayMs) {
    if (Main) {
        Main->CheckPlausi(DelayMs);
    }
}
void TToolboxMainHost::Check(TCheckJob Job) {
    if (Main) {
        Main->Check(Job);
    }
}
void TToolboxMainHost::ExecQvBuilder(TQvBuilderCommand Cmd) {
    // The window shows its first page before the start makes a project; nothing to build then.
    const TSysProjectManager* pm = GlobalProjectManager();
    // The manager itself can be null, so pm is tested before CurrItem() is asked.
    if (Main && pm && pm->CurrItem()) {
        Main->ExecQvBuilder(Cmd);
    }
}
void TToolboxMainHost::ExecMFBuilder() {
    if (Main) {
        Main->ExecMFBuilder();
    }
}
void TToolboxMainHost::ExecFSBuilder(TFSBuilderCommand Cmd, const TStringList* Text, int Param) {
    if (Main) {
        // The list is turned into one string here, so callers may pass a null Text; the core then
        // gets an empty string.
        Main->ExecFSBuilder(Cmd, Text ? Text->Text() : std::string(), Param);
    }
}
void TToolboxMainHost::FreestyleToGestalter(TFSBuilderCommand Cmd, int Param,
                                            const std::string& V) {
    if (Main) {
        Main->FreestyleToGestalter(Cmd, Param, V);
    }
}
void TToolboxMainHost::PseudoModalStart(TObject* Button) {
    if (Main) {
        Main->bPseudoModalStart(Button);
    }
}
void TToolboxMainHost::PseudoModalStop() {
    if (Main) {
        Main->bPseudoModalStop();
    }
}
void TToolboxMainHost::SetRebuildEnabled(bool Enabled) {
    if (Main) {
        Main->View().SetEnabled(tbRebuild, Enabled);
    }
}
void TToolboxMainHost::SetCncMenuEnabled(bool Enabled) {
    if (Main) {
        Main->View().SetCncMenuEnabled(Enabled);
    }
}
void TToolboxMainHost::ApplyVisReadOnly(bool Visible) {
    if (Main) {
        Main->ApplyVisReadOnly(Visible);
    }
}
void TToolboxMainHost::OpenICBuilder(int RefId) {
    if (Main) {
        Main->OpenICBuilder(RefId);
    }
}
void TToolboxMainHost::SpeichernDatei() {
    if (Main) {
        Main->SpeichernDatei();
    }
}
void TToolboxMainHost::LadenDatei(const std::string& FileName, int SubIndex) {
    if (Main) {
        Main->LadenDatei(FileName, SubIndex);
    }
}
bool TToolboxMainHost::OnlyStandardParts() const {
    // Reads the menu item's check mark on each call and stores nothing. Without a window the
    // answer is false, so the restriction counts as off.
    return Main && Main->Checked(miOnlyStnd);
}
void TToolboxMainHost::OpenCnc() {
    if (Main) {
        // Goes through the menu item's click, so the toolbox takes the same way in as the menu.
        Main->Click(miCnc);
    }
}
void TToolboxMainHost::SetStatusPanel(int Panel, const std::string& Text) {
    if (Main) {
        Main->View().SetStatusPanel(Panel, Text);
    }
}
void TToolboxMainHost::ActivateCurrentAdaptation() {
    // The editor can be missing while Main is set, so both are tested, Main first because the
    // second test goes through it. The other editor calls below keep this order.
    if (Main && Main->Companions().ConsoleEditor) {
        Main->Companions().ConsoleEditor->ActivateCurrent();
    }
}
void TToolboxMainHost::HideConsoleEditor() {
    if (Main && Main->Companions().ConsoleEditor) {
        Main->Companions().ConsoleEditor->Hide();
    }
}
void TToolboxMainHost::ShowIndibase() {
    if (Main && Main->Companions().ConsoleEditor) {
        Main->Companions().ConsoleEditor->ShowIndibase();
    }
}
void TToolboxMainHost::SetIndibaseActive(bool Active) {
    if (Main && Main->Companions().ConsoleEditor) {
        Main->Companions().ConsoleEditor->SetIndibaseActive(Active);
    }
}
void TToolboxMainHost::IndibaseTakeOver() {
    if (Main && Main->Companions().ConsoleEditor) {
        Main->Companions().ConsoleEditor->IndibaseTakeOver();
    }
}
void TToolboxMainHost::RebuildAdaptationTable() {
    // Depends on the table's own pointer, not on the console editor's.
    if (Main && Main->Companions().AdaptationTable) {
        Main->Companions().AdaptationTable->RebuildGrid();
    }
}
