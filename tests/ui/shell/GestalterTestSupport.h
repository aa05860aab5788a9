// The main window's core under test: a view, dialogs and companions that write what they are
// asked into one event list, the tickets sent in that list too, and a UI hook whose timers run
// only when the test moves its clock.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Display/TestAppFolders.h"
#include "GestalterMain.h"
#include "SysIniFile.h"
#include "SysRegistry.h"
#include "SysTicket.h"
#include "SysUiHook.h"

using TEvents = std::vector<std::string>;

// Timers that fire when Advance moves the clock past them, in the order they fall due.
class TManualTimerHook : public TRecordingUiHook {
public:
    // The first call falls due one interval after the current clock, not at once. Ids count up
    // from 1 and are not handed out again, so an old id can't stop a newer timer.
    int StartTimer(int IntervalMs, std::function<void()> OnTimer) override {
        const int id = FNextId++;
        FTimers[id] = {IntervalMs, FNow + IntervalMs, std::move(OnTimer)};
        return id;
    }
    // Erasing an id that is no longer in the map does nothing, so a timer may be stopped twice or
    // from inside its own callback.
    void StopTimer(int Id) override { FTimers.erase(Id); }
    void ProcessMessages() override { ++ProcessCount; }
    // Runs what falls due up to and including the new time, then leaves the clock there. A 100 ms
    // timer started at 0 runs at 100 and 200 during Advance(250) and is next due at 300. Intervals
    // have to be positive: with 0, Due would stay at or below until and the loop would not end.
    void Advance(int Ms) {
        const long long until = FNow + Ms;
        for (;;) {
            // The search starts over after each call, because a callback may start or stop timers
            // and an iterator kept across the call could point to an erased entry.
            auto next = FTimers.end();
            for (auto it = FTimers.begin(); it != FTimers.end(); ++it) {
                // The strict comparison keeps the first match on a tie. The map is ordered by id,
                // so of two timers due at the same moment the one started earlier runs first.
                if (it->second.Due <= until &&
                    (next == FTimers.end() || it->second.Due < next->second.Due)) {
                    next = it;
                }
            }
            if (next == FTimers.end()) {
                break;
            }
            // The clock stands at the due time during the callback. A 50 ms timer started from a
            // call due at 100 is therefore due at 150, even when Advance goes on to 250.
            FNow = next->second.Due;
            // The next due time is set before the call, since afterwards the entry may be gone.
            // Counting from the old due time keeps the rhythm exact.
            next->second.Due += next->second.Interval;
            // A copy runs, because a callback that stops its own timer erases the entry and with
            // it the stored function.
            auto call = next->second.OnTimer;
            call();
        }
        // The clock also moves when nothing fell due, so steps add up: two calls of Advance(50)
        // fire a 100 ms timer on the second.
        FNow = until;
    }
    // Running timers by their interval.
    std::vector<int> Intervals() const {
        // The intervals come in id order, which is the order of starting, and equal ones are kept.
        // A test can so compare the list with the timers it expects.
        std::vector<int> res;
        for (const auto& [id, t] : FTimers) {
            res.push_back(t.Interval);
        }
        return res;
    }
    int ProcessCount = 0;

private:
    // Due is an absolute time on the FNow clock, while Interval is the distance between two calls.
    struct TTimer {
        int Interval;
        long long Due;
        std::function<void()> OnTimer;
    };
    std::map<int, TTimer> FTimers;
    long long FNow = 0;
    int FNextId = 1;
};

// Setters keep only the last value in a public field, and the queries answer from flags the test
// sets. Only calls whose place among the other companions' calls matters go into the event list.
class TRecordingView : public TGestalterView {
public:
    explicit TRecordingView(TEvents& E) : FE(E) {}
    void SetCaption(const std::string& C) override { Caption = C; }
    void ShowRecentFiles(const std::vector<TRecentFileItem>& Items) override { Recent = Items; }
    void SetStatusPanel(int Panel, const std::string& Text) override { Panels[Panel] = Text; }
    void SetStatusBarColor(TColor C) override { Color = C; }
    void SetHint(TGestalterControl C, const std::string& H) override { Hints[C] = H; }
    bool DataModified() const override { return DataMod; }
    bool ProjectModified() const override { return ProjectMod; }
    // The data flag is cleared in both cases, the project flag only with All. With both set,
    // ResetModified(false) leaves ProjectModified() true.
    void ResetModified(bool All) override {
        FE.push_back(All ? "view.ResetModified all" : "view.ResetModified data");
        DataMod = false;
        ProjectMod = ProjectMod && !All;
    }
    void SetCncMenuEnabled(bool On) override { CncMenu = On; }
    void ShowSystem(TSystem S) override {
        FE.push_back("view.ShowSystem " + TEnum<TSystem>::Name(S));
    }
    // The names are indexed by the enum's value, so TLamp has to keep green, yellow, red as 0, 1,
    // 2. The lamps have a list of their own and do not show up among the events.
    void ShowLamp(TLamp L, bool Lit) override {
        static const char* const Names[] = {"green", "yellow", "red"};
        Lamps.push_back(std::string(Names[int(L)]) + (Lit ? " lit" : " off"));
    }
    bool LampBlinking() const override { return Blinking; }
    void EnableWindow() override { FE.push_back("view.EnableWindow"); }
    // The commands' part of the view: nothing the projects and checks look at.
    void SetPreviewText(const std::string&) override {}
    void SetToolboxPanelWidth(int) override {}
    TObject* LeftPanel() override { return nullptr; }
    void SetEnabled(TGestalterControl, bool) override {}
    void SetVisible(TGestalterControl, bool) override {}
    void SetChecked(TGestalterControl, bool) override {}
    void SetCaption(TGestalterControl, const std::string&) override {}
    void SetProgramTitle(const std::string&) override {}
    TFormRect ClientRect() const override { return {}; }
    TFormRect ControlRect(TGestalterControl) const override { return {}; }
    void SetHelpEntries(const std::vector<std::string>&) override {}
    TFormRect WindowRect() const override { return {}; }
    bool Maximized() const override { return false; }
    void SetWindowRect(const TFormRect&, bool) override {}
    void Close() override { FE.push_back("view.Close"); }

    std::string Caption;
    std::vector<TRecentFileItem> Recent;
    std::map<int, std::string> Panels;
    std::map<TGestalterControl, std::string> Hints;
    TColor Color = clNone;
    bool DataMod = false, ProjectMod = false, CncMenu = false, Blinking = false;
    std::vector<std::string> Lamps;

private:
    // A reference to the fixture's list, not a copy: all recorders append to the same list, which
    // gives one order across them. The list has to outlive this object.
    TEvents& FE;
};

// Dialog answers from queues; an empty queue cancels.
class TScriptedDialogs : public TGestalterDialogs {
public:
    explicit TScriptedDialogs(TEvents& E) : FE(E) {}
    // The event is written before the queue is asked, so a cancelled dialog shows in the list too.
    // The second argument is not recorded.
    bool OpenProjectFile(const std::string& Folder, const std::string&,
                         std::string& Chosen) override {
        FE.push_back("dialog.Open " + Folder);
        return Next(OpenAnswers, Chosen);
    }
    bool SaveProjectFile(const std::string& Folder, const std::string& Title,
                         std::string& Chosen) override {
        FE.push_back("dialog.Save " + Folder + " " + Title);
        return Next(SaveAnswers, Chosen);
    }
    void SetProjectFolder(const std::string& Folder) override {
        FE.push_back("dialog.Folder " + Folder);
    }
    bool ShellOpen(const std::string& F) override {
        FE.push_back("dialog.ShellOpen " + F);
        return true;
    }
    std::deque<std::string> OpenAnswers, SaveAnswers;

private:
    // Answers are used up in the order the test queued them. On an empty queue Chosen keeps what
    // the caller had in it, as with a cancelled dialog.
    static bool Next(std::deque<std::string>& Q, std::string& Chosen) {
        if (Q.empty()) {
            return false;
        }
        Chosen = Q.front();
        Q.pop_front();
        return true;
    }
    TEvents& FE;
};

// Actions are logged with the prefix "toolbox.", so Take("toolbox.") can pick them out. Queries
// answer from the public flags and leave no event, so the core may ask them any number of times
// without changing an expected list.
class TRecordingToolbox : public THeadlessToolbox {
public:
    explicit TRecordingToolbox(TEvents& E) : FE(E) {}
    void ClearProjectTree() override { Add("ClearProjectTree"); }
    void SelectProjectTreeItem(const std::string& F) override { Add("SelectProjectTreeItem " + F); }
    void RefreshProjectOverview() override { Add("RefreshProjectOverview"); }
    void CtrlsToBaseModel() override { Add("CtrlsToBaseModel"); }
    void SwitchSystem(TSystem S, bool Initial) override {
        Add("SwitchSystem " + TEnum<TSystem>::Name(S) + (Initial ? " initial" : ""));
    }
    void RefreshStatusInfo() override { Add("RefreshStatusInfo"); }
    void InitPageControl() override { Add("InitPageControl"); }
    bool ReportPageShowsDesignText() const override { return ShowsDesignText; }
    bool ReportPageVisible() const override { return ReportVisible; }
    void MakeReportPageCurrent() override { Add("MakeReportPageCurrent"); }
    void CheckFrameDimensions() override { Job("CheckFrameDimensions"); }
    void CheckFrameCuboids() override { Job("CheckFrameCuboids"); }
    bool InfoListEmpty() const override { return InfoEmpty; }
    void HighlightReportTab(bool On) override {
        Add(On ? "HighlightReportTab on" : "HighlightReportTab off");
    }
    void AddInfo(const std::string& S, const std::string& M) override {
        Add("AddInfo " + S + ": " + M);
    }
    void ShowAdaptationTab(bool Active) override {
        Add(Active ? "ShowAdaptationTab active" : "ShowAdaptationTab");
    }
    void HideAdaptationTab() override { Add("HideAdaptationTab"); }
    void ForgetDesign() override { Add("ForgetDesign"); }

    bool ShowsDesignText = false, ReportVisible = false, InfoEmpty = true;
    // The check that raises, until cleared.
    std::string Failing;

private:
    void Add(const std::string& S) { FE.push_back("toolbox." + S); }
    // Logs first and throws afterwards, so the failing check is still seen in the list. Failing
    // holds the bare name without the prefix, for instance "CheckFrameCuboids"; the exception then
    // reads "CheckFrameCuboids failed".
    void Job(const std::string& S) {
        Add(S);
        if (S == Failing) {
            throw std::runtime_error(S + " failed");
        }
    }
    TEvents& FE;
};

class TRecordingAdaTable : public THeadlessAdaTable {
public:
    explicit TRecordingAdaTable(TEvents& E) : FE(E) {}
    void RebuildGrid() override { FE.push_back("adatable.RebuildGrid"); }
    void AnalyseCoordinates() override { FE.push_back("adatable.AnalyseCoordinates"); }
    // Ada is a reference to the caller's pointer: with ChangeTo set, the caller goes on with that
    // adaptation and gets true. With null the pointer stays as it was and the result is false.
    bool CheckAndChangeAda(TBaseModel::TAdaptation*& Ada, bool Ask) override {
        FE.push_back(Ask ? "adatable.CheckAndChangeAda ask" : "adatable.CheckAndChangeAda");
        if (ChangeTo) {
            Ada = ChangeTo;
            return true;
        }
        return false;
    }
    // Not owned; the adaptation belongs to whoever set it here and has to live as long as the core
    // may be given it.
    TBaseModel::TAdaptation* ChangeTo = nullptr;

private:
    TEvents& FE;
};

class TRecordingConsoleEditor : public THeadlessConsoleEditor {
public:
    explicit TRecordingConsoleEditor(TEvents& E) : FE(E) {}
    void Deactivate() override { FE.push_back("console.Deactivate"); }
    void ResetUndo() override { FE.push_back("console.ResetUndo"); }
    // Counted instead of logged, so the checks don't turn up between the events. The answer is
    // always true: this editor never holds the core back.
    bool CheckAndSavePending() override {
        ++PendingChecks;
        return true;
    }
    int PendingChecks = 0;
    void CheckAdaptations() override { FE.push_back("console.CheckAdaptations"); }
    // A null adaptation is logged as -1, so activating none can be told from activating one by its
    // number.
    void Activate(TBaseModel::TAdaptation* A) override {
        FE.push_back("console.Activate " + std::to_string(A ? A->RefId() : -1));
    }
    void ShowContactDimension(const std::string& T) override {
        FE.push_back("console.ShowContactDimension " + T);
    }
    TStringList StandardPartList() const override { return Parts; }
    TStringList Parts;

private:
    TEvents& FE;
};

// Keeps a key of section "Auswahl" and records what it read.
class TRecordingProfileAssi : public TProfileAssiCompanion {
public:
    explicit TRecordingProfileAssi(TEvents& E) : FE(E) {}
    // The value is read before the event is written, because the event carries it: "profile.Read "
    // followed by the stored text.
    void ReadFromIniFile(TSysIniFile& Ini) override {
        Weight = Ini.ReadString("Auswahl", "Gewicht");
        FE.push_back("profile.Read " + Weight);
    }
    // Writes back whatever Weight holds, either read earlier or set by the test, so a save and
    // reload can be followed through the section.
    void WriteToIniFile(TSysIniFile& Ini) override {
        FE.push_back("profile.Write");
        Ini.WriteString("Auswahl", "Gewicht", Weight);
    }
    void ResetForNewProject() override { FE.push_back("profile.Reset"); }
    std::string Weight;

private:
    TEvents& FE;
};

class TRecordingSpecSheet : public TSpecSheetCompanion {
public:
    explicit TRecordingSpecSheet(TEvents& E) : FE(E) {}
    void ReadPflichtForm(TSysIniFile&) override { FE.push_back("sheet.Read"); }
    // The event comes before the throw, so a test can see that the save got as far as the sheet
    // and what, if anything, came after it.
    void WritePflichtForm(TSysIniFile&) override {
        FE.push_back("sheet.Write");
        if (FailWrite) {
            throw std::runtime_error("sheet write failed");
        }
    }
    void ResetForNewProject() override { FE.push_back("sheet.Reset"); }
    bool FailWrite = false;

private:
    TEvents& FE;
};

class TRecordingValueInput : public TValueInputCompanion {
public:
    // Only the last masks are kept and no event is written, which is why this companion needs no
    // event list.
    void SetDefaultMasks(const TValueInputMasks& M) override { Masks = M; }
    TValueInputMasks Masks;
};

class TRecordingInfoWindow : public TInfoWindowCompanion {
public:
    explicit TRecordingInfoWindow(TEvents& E) : FE(E) {}
    void ShowTreeOnReportPage(const TStringList& L) override {
        Lines = L;
        FE.push_back("info.ShowTree");
    }
    void TakeBackFromReportPage() override { FE.push_back("info.TakeBack"); }
    TStringList Lines;

private:
    TEvents& FE;
};

// Every ticket's command (and parameters, when there are) as an event.
class TTicketEvents : public TObject {
public:
    // The handler is registered for the whole life of the object, so tickets sent while the core
    // is built or destroyed are in the list as well.
    explicit TTicketEvents(TEvents& E) : FE(E) {
        TicketController().RegisterTicketHandler(this, &TTicketEvents::Handle);
    }
    // The same object and method as in the constructor have to be given, or the controller would
    // go on calling a destroyed object.
    ~TTicketEvents() override {
        TicketController().UnregisterTicketHandler(this, &TTicketEvents::Handle);
    }
    // Only reads the ticket and leaves its done mark alone, so listening does not change what the
    // sender gets back. A ticket without parameters is logged without a trailing blank.
    void Handle(TSysTicket* T) {
        FE.push_back("ticket." + T->Command() + (T->Params().empty() ? "" : " " + T->Params()));
    }

private:
    TEvents& FE;
};

// The core with recording companions over fresh application folders, settings store and
// project manager.
class GestalterTest : public testing::Test {
protected:
    GestalterTest();
    ~GestalterTest() override;

    // The events since the last call that begin with Prefix.
    TEvents Take(const std::string& Prefix = "");
    // A project file holding a design file of these lines (given with "\n").
    std::string MakeDesign(const std::string& Name, const std::string& Lines);
    TGestalterCompanions Companions();
    // A core over these companions with the hooks recording.
    void MakeCore(const TGestalterCompanions& C);

    // Members are built in this order and destroyed in reverse. The list comes first because the
    // recorders below hold a reference to it.
    TEvents Events;
    TManualTimerHook Hook;
    // Declared after Hook, so the scope ends before the hook it refers to is destroyed.
    TUiHookScope HookScope{Hook};
    TTestAppFolders Folders{"Gestalter"};
    // Needs Folders.Tmp, so it has to stay below Folders. With its own directory no settings pass
    // from one test to the next.
    TPrivateRegistry Registry{Folders.Tmp / "config"};
    // A member with a constructor and destructor of its own, so that its work runs at this point
    // of the order: after folders and settings exist, and undone before they go.
    struct TProjects {
        TProjects();
        ~TProjects();
    } Projects;
    TRecordingView View{Events};
    TScriptedDialogs Dialogs{Events};
    TRecordingToolbox Toolbox{Events};
    TRecordingAdaTable AdaTable{Events};
    TRecordingConsoleEditor Console{Events};
    TRecordingProfileAssi Profile{Events};
    TRecordingSpecSheet Sheet{Events};
    TRecordingValueInput ValueInput;
    TRecordingInfoWindow Info{Events};
    TTicketEvents Tickets{Events};
    // Built on demand by MakeCore, so a test can prepare files and companions first. Being last,
    // it is destroyed first, while the view, dialogs and companions it was given still exist.
    std::unique_ptr<TGestalterMF> Core;
};
