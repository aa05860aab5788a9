// The adaptation table over a base model in memory, with a recording host, a fake hint clock,
// a recording UI hook and the tickets it sends.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "BaseModelObjects.h"
#include "GestalterUtils.h"
#include "RPS.h"
#include "SysTicket.h"
#include "SysUiHook.h"

namespace RPSTest {

using TAdaptation = TBaseModel::TAdaptation;
using L = std::vector<std::string>;

// Stands in for the main window, editor and toolbox. Actions are logged as text in the order they
// happen, queries are answered from the public fields, and a test sets those fields beforehand.
// Status panel and colour keep just their last value and do not appear in the log.
class TRecHost : public THeadlessRPSHost {
public:
    TAdaptation* EditorAdaptation() const override { return Current; }
    // The activated adaptation is remembered, so EditorAdaptation answers as a real editor would.
    // A null adaptation is logged with id 0.
    void EditorActivate(TAdaptation* A, bool Silent) override {
        Current = A;
        Add(SafeFormat("Editor.Activate %d %s", {A ? A->RefId() : 0, BoolToText(Silent)}));
    }
    void EditorMultiEdit(const TAdaptationList& S) override {
        Add("Editor.MultiEdit " + S.Caption());
    }
    void EditorDeactivate() override {
        Current = nullptr;
        Add("Editor.Deactivate");
    }
    bool EditorCheckAndSave() override { return SaveOk; }
    void EditorReloadICBuilder() override { Add("Editor.ReloadICBuilder"); }
    // The list and value are ignored and the name alone is looked up. A name without an entry
    // comes back unchanged, so tests need entries just for the texts they check.
    std::string ItemText(const std::string& List, int Value,
                         const std::string& Name) const override {
        auto it = Texts.find(Name);
        return it == Texts.end() ? Name : it->second;
    }
    void ShowAdaptationTab() override { Add("Toolbox.ShowAdaptationTab"); }
    void HideAdaptationTab() override { Add("Toolbox.HideAdaptationTab"); }
    void CtrlsToBaseModel() override { Add("Toolbox.CtrlsToBaseModel"); }
    int ToolboxWidth() const override { return 300; }
    void EnableShiftButton() override { Add("Main.tbShift"); }
    void DockImportModule() override { Add("Main.DockImport"); }
    void SetStatusPanel(int Panel, const std::string& Text) override { Panel3 = Text; }
    void SetStatusColor(TColor Color) override { StatusColor = Color; }
    void RestoreInfoPanels() override { Add("Info.RestorePanels"); }
    // Info is emptied when the section is unknown, so no text from an earlier lookup stays in it.
    bool TryFindPropertyInfo(const std::string& Section, std::string& Info) const override {
        auto it = Properties.find(Section);
        Info = it == Properties.end() ? "" : it->second;
        return it != Properties.end();
    }
    void GenerateStandardList(TAdaptation& A) override {
        Add(SafeFormat("Generate %d", {A.RefId()}));
    }
    void UpdateRefDir(TAdaptation& A) override { Add(SafeFormat("UpdateRefDir %d", {A.RefId()})); }
    bool ShiftHeld() const override { return Shift; }
    // An empty OpenFile plays the user cancelling the dialog. ChooseSaveFile does the same with
    // SaveFile.
    bool ChooseOpenFile(const std::string& Initial, std::string& F) override {
        Add("OpenDialog " + Initial);
        F = OpenFile;
        return !F.empty();
    }
    bool ChooseSaveFile(const std::string& Proposed, std::string& F) override {
        Add("SaveDialog " + Proposed);
        F = SaveFile;
        return !F.empty();
    }
    std::string ClipboardText() const override { return Clipboard; }
    bool CsvImport(const std::string& File, int Mode, TStringList& Lines) override {
        Add(SafeFormat("CsvImport %s %d", {File, Mode}));
        Lines.SetText(CsvLines);
        return true;
    }
    std::string DataPath() const override { return Data; }
    // A fixed date keeps results the same on whichever day the tests run.
    std::string ShortDate() const override { return "16.12.2026"; }
    void CursorPos(int& X, int& Y) const override {
        X = CursorX;
        Y = CursorY;
    }
    int ScreenWidth() const override { return 1920; }
    // Starting again while the timer runs restarts the interval from the current fake time. An
    // interval of 0 means stopped.
    void StartHintTimer(int Ms) override {
        TimerMs = Ms;
        TimerStart = Now;
    }
    void StopHintTimer() override { TimerMs = 0; }

    // The fake clock: runs the hint timer's ticks that fall due.
    void Advance(int Ms) {
        // With a 500 ms timer started at 0, Advance(1200) ticks at 500 and 1000 and ends at 1200,
        // so the next tick is due at 1500. Now and TimerStart are set before the tick because the
        // handler may start or stop the timer, and the loop reads both fields again after each
        // tick.
        const int end = Now + Ms;
        while (TimerMs > 0 && TimerStart + TimerMs <= end) {
            Now = TimerStart + TimerMs;
            TimerStart = Now;
            Form->HintTimerTimer();
        }
        Now = end;
    }

    void Add(const std::string& S) { Log.push_back(S); }
    // Returns the log and empties it, so each check sees what happened since the last call.
    L Take() { return std::exchange(Log, {}); }

    L Log;
    // Not owned. The rig sets it once both objects exist, as the form itself needs the host when
    // it is constructed. Advance must not tick before that.
    TRPSForm* Form = nullptr;
    TAdaptation* Current = nullptr;
    bool SaveOk = true, Shift = false;
    std::map<std::string, std::string> Texts, Properties;
    std::string Panel3;
    TColor StatusColor = 0;
    std::string OpenFile, SaveFile, Clipboard, CsvLines, Data = "/data";
    int CursorX = 0, CursorY = 0;
    int Now = 0, TimerStart = 0, TimerMs = 0;
};

// The string tickets sent while it lives, as "command data-id".
class TTicketLog : public TObject {
public:
    TTicketLog() { TicketController().RegisterTicketHandler(this, &TTicketLog::Handle); }
    // Unregistering in the destructor keeps the controller from calling a log that no longer
    // exists.
    ~TTicketLog() override {
        TicketController().UnregisterTicketHandler(this, &TTicketLog::Handle);
    }
    void Handle(TSysTicket* T) {
        if (T->Command() == "cmd.AddToInfo") {
            T->Done(this); // the information list takes it
        }
        // The id is added just when the ticket's data is an adaptation. A refresh of adaptation 3
        // without parameters reads "cmd.RefreshView 3", the form that ChangedIds in the table test
        // takes apart.
        auto* a = dynamic_cast<TAdaptation*>(T->Data());
        Sent.push_back(T->Command() + (a ? " " + IntToStr(a->RefId()) : "") +
                       (T->Params().empty() ? "" : " " + T->Params()));
    }
    L Take() { return std::exchange(Sent, {}); }
    L Sent;
};

// Connects the table to the globals it works with: the current base model, the handler for a
// modified project and the keyword articles. All three point into this object, so they are set in
// the constructor and reset in the destructor.
class TRPSRig : public testing::Test {
protected:
    TRPSRig() {
        SetCurrentBaseModel(&Model);
        SetMarkProjectModifiedHandler([this] { ++Modified; });
        Host.Form = &Form;
        Articles.STD = "N100001";
        Articles.PT = "N100002";
        Articles.PT2 = "N100003";
        Articles.CL = "N100004";
        Articles.MBS = "N100005";
        SetRPSKeywordArticles(&Articles);
    }
    // This body runs before the members are destroyed, so the globals are reset while model and
    // articles still exist.
    ~TRPSRig() override {
        SetRPSKeywordArticles(nullptr);
        SetMarkProjectModifiedHandler(nullptr);
        SetCurrentBaseModel(nullptr);
    }
    // An active, unfixed adaptation with a rest type at a position.
    TAdaptation& Add(const std::string& Bez = "P", double X = 0, double Y = 0, double Z = 0) {
        // The model owns the new adaptation. The returned reference is valid until the adaptation
        // is deleted or the list is cleared.
        TAdaptation& a = Model.Adaptations().CreateNew();
        a.Bez = Bez;
        a.Anlage = anBmB;
        a.X = FloatToStrDec3(X);
        a.Y = FloatToStrDec3(Y);
        a.Z = FloatToStrDec3(Z);
        a.U = a.V = "0";
        a.W = "1";
        a.Dir = dirZP;
        a.SetAktiv(true);
        return a;
    }
    // The ids in list order, which is how tests check inserting, moving and deleting.
    std::vector<int> Ids() const {
        std::vector<int> r;
        for (int i = 0; i < Model.Adaptations().Count(); ++i) {
            r.push_back(Model.Adaptations().Items(i).RefId());
        }
        return r;
    }
    // Returns the message texts shown since the last call and forgets them, so a later check for
    // no message is not disturbed by older ones.
    L Shown() {
        L r;
        for (const auto& s : Hook.Shown) {
            r.push_back(s.Text);
        }
        Hook.Shown.clear();
        return r;
    }

    // The order of these members matters. The scope needs the hook, and the form needs the host,
    // so each comes after what it uses. Destruction runs backwards: the ticket log and the form go
    // before the host and the model.
    TRecordingUiHook Hook;
    TUiHookScope Scope{Hook};
    TRPSKeywordArticles Articles;
    TBaseModel Model;
    TRecHost Host;
    TRPSForm Form{&Host};
    TTicketLog Tickets;
    int Modified = 0;
};

} // namespace RPSTest
