// The main window's projects over the real project manager and model list, with recording
// companions: the order of a load, the change question, new projects, saving, the recent
// files, the caption, the design text view and the console templates.
#include <filesystem>
#include <functional>

#include "FTrivexBuilderMain.h"
#include "GestalterTestSupport.h"
#include "Pathes.h"
#include "RtlClasses.h"
#include "Toolbox.Host.h"
#include "Toolbox.h"
#include "SysWin.Files.h"
#include "SysWin.Messages.h"
#include "SysZipReader.h"
#include "model/BaseModelTestSupport.h"

namespace fs = std::filesystem;

namespace {
// The change test compares the whole box text with this, so the wording must match the window's
// question to the last character.
const char* const ChangedQuestion = "Datei wurde geändert, jetzt speichern?";

// Writes its calls into the same event list as the other companions, so a test can check where the
// builder comes in the whole order. It keeps a reference to the list, which must outlive it.
class RecordingBuilder : public TQvBuilder {
public:
    explicit RecordingBuilder(TEvents& E) : FE(E) {}
    // A stop leaves no event, so the order expected of a load says nothing about it.
    void StopExecute() override {}
    void LoadProject() override { FE.push_back("builder.LoadProject"); }
    void ModellSaveParams() override { FE.push_back("builder.ModellSaveParams"); }

private:
    TEvents& FE;
};

// Adds ways to read back what a project action left behind: the boxes shown, the recent files in
// the settings and the design packed in the project file.
class GestalterProjects : public GestalterTest {
protected:
    // Joins the box texts with "|", so that one comparison checks both their number and their
    // wording: boxes "a" and "b" give "a|b", and no box gives an empty string.
    std::string Shown() const {
        std::string s;
        for (const auto& m : Hook.Shown) {
            s += (s.empty() ? "" : "|") + m.Text;
        }
        return s;
    }
    // The settings' recent files "1" to "N".
    std::vector<std::string> StoredHistory() const {
        std::vector<std::string> res;
        // Without a count the default of -1 keeps the loop from running, so settings never written
        // read as an empty list. A number up to N without a key gives "?", which makes a gap show
        // up in the comparison.
        const int n = AppSettings().ReadInteger("Project", "N", -1);
        for (int i = 1; i <= n; ++i) {
            res.push_back(AppSettings().ReadString("Project", std::to_string(i), "?"));
        }
        return res;
    }
    // A design of the standard system opened, and the events cleared.
    std::string Opened(const std::string& Name) {
        // Events and boxes of the load itself are dropped, so the caller sees just what its own
        // steps cause. The other traces stay: the opened design is already the newest recent file,
        // and the dialog folder is its folder.
        const std::string qvx = MakeDesign(Name, "[Rahmen]\nSystem=sysStdBase\n");
        Core->LadenProjekt(qvx);
        Take();
        Hook.Shown.clear();
        return qvx;
    }
    // The design file inside a saved project file.
    static std::string SavedDesign(const std::string& Qvx) {
        // Reads the project file from the disk and not the manager's item, so it proves what was
        // really packed. A failure comes back as text without any entry, which HasEntry then
        // prints as the reason.
        TSysZipReader zip;
        TMemoryStream design;
        if (!zip.Open(Qvx) || !zip.ExtractToStream("qvx-main.ini", design)) {
            return "no design in " + Qvx;
        }
        return design.DataString();
    }
};

// An unreadable file gives "(none)" instead of failing, so a file that vanished differs from the
// bytes read before.
std::string FileText(const std::string& File) {
    std::string bytes;
    return TryLoadFileBytes(File, bytes) ? bytes : "(none)";
}

// The line end belongs to the search, so "Gewicht=3" is not found in "Gewicht=35". On failure the
// whole design text is printed.
testing::AssertionResult HasEntry(const std::string& Ini, const std::string& Line) {
    if (Ini.find(Line + "\r\n") != std::string::npos) {
        return testing::AssertionSuccess();
    }
    return testing::AssertionFailure() << "no line \"" << Line << "\" in\n" << Ini;
}
} // namespace

TEST_F(GestalterProjects, LoadUnloadsLoadsAndFillsInOrder) {
    RecordingBuilder qb(Events);
    TQvBuilderMF host;
    host.SetBuilder(mfQBMain, &qb);
    auto companions = Companions();
    companions.BuilderHost = &host;
    MakeCore(companions);
    // A system other than the standard one and a weight make the steps distinguishable: the reset
    // shows sysStdBase, the load sysCNC, and "profile.Read 7" proves that the profile was read
    // from this file.
    const std::string qvx = MakeDesign("Cnc", "[Rahmen]\nSystem=sysCNC\n[Auswahl]\nGewicht=7\n");

    Core->LadenProjekt(qvx);

    // The comparison covers the full sequence, so an added, missing or moved call fails it. The
    // editor is deactivated three times, since the freeing of the design, the reset and the load
    // each let go of it on their own.
    const TEvents expected = {
        "ticket.cmd.BeforeUnloadData " + qvx, "toolbox.ClearProjectTree",
        // the design freed: the editor lets its adaptation go first
        "console.Deactivate", "toolbox.ForgetDesign",
        // ResetForms
        "console.Deactivate", "console.ResetUndo", "view.ShowSystem sysStdBase", "profile.Reset",
        "sheet.Reset", "toolbox.InitPageControl",
        // LadenDatei
        "hook.StopPseudoModal", "console.Deactivate", "adatable.RebuildGrid", "profile.Read 7",
        "sheet.Read", "view.ShowSystem sysCNC", "toolbox.SwitchSystem sysCNC initial",
        "toolbox.RefreshStatusInfo", "view.ResetModified data",
        // back in LadenProjektIntern
        "toolbox.RefreshProjectOverview", "view.ResetModified all", "builder.LoadProject",
        "ticket.cmd.AfterLoadData " + qvx};
    TEvents seen = Take();
    // Of the ticket events just the two around the load matter here. The fragment "oadData"
    // without its first letter fits both "BeforeUnloadData" and "AfterLoadData", whose "L" differs
    // in case.
    std::erase_if(seen, [](const std::string& e) {
        return e.rfind("ticket.", 0) == 0 && e.find("oadData") == std::string::npos;
    });
    EXPECT_EQ(seen, expected);

    ASSERT_NE(CurrentBaseModel(), nullptr);
    EXPECT_EQ(GetShownProjectFileName(), qvx);
    EXPECT_TRUE(View.CncMenu) << "\"CNC-Programm\" is enabled for a CNC design";
    EXPECT_EQ(View.Caption, "Qv-Tessaro " + qvx);
    EXPECT_EQ(StoredHistory(), std::vector<std::string>{qvx});
    EXPECT_EQ(Core->OpenDialogFolder(), ExtractFilePath(qvx));
    for (TCheckJob j : {cjReset, cjInitGo, cjToStatus, cjToInfo, cjRahmenMasse, cjRahmenQuader,
                        cjKoordinaten, cjAda}) {
        EXPECT_TRUE(Core->IsCheckJobSet(j)) << CheckJobName(j);
    }
    EXPECT_EQ(ValueInput.Masks.Position, "X Y Z RX RY RZ ");
    EXPECT_EQ(ValueInput.Masks.Cuboid, "L B H ");
}

TEST_F(GestalterProjects, ProjectThatCannotBeOpenedGivesANewOne) {
    // Build 5186 is refused for its age alone. The designs of the next test carry 13000, which
    // passes the version check, so there the faulty section is what gets reported.
    const std::string tooOld =
        MakeProject(Folders.Tmp, "Alt",
                    {{"qvx-main.ini", IniText("[VersionInfo]\nFileVersionId=1.0.0.5186\n")}});
    for (const std::string& name : {std::string(Folders.Tmp / "Fehlt.qvx"), tooOld}) {
        SCOPED_TRACE(name);
        // Cleared in both passes, or the box of the missing file would be counted again with the
        // one of the old file.
        Hook.Shown.clear();
        Core->LadenProjekt(name);
        // one box, naming the cause: "nicht vorhanden" only for a file that is not there
        ASSERT_EQ(Hook.Shown.size(), 1u);
        if (name == tooOld) {
            EXPECT_NE(Hook.Shown[0].Text.find("ist stark veraltet"), std::string::npos);
        } else {
            EXPECT_EQ(Hook.Shown[0].Text, "Projektdatei \"" + name + "\" nicht vorhanden");
        }
        ASSERT_NE(CurrentBaseModel(), nullptr) << "after any open the window holds a design";
        EXPECT_EQ(GetShownProjectFileName(), AppTempFile("unbenannt.qvx"));
        EXPECT_EQ(View.Caption, "Qv-Tessaro " + AppTempFile("unbenannt.qvx"))
            << "the real folder, no macro";
        EXPECT_TRUE(Take("hook.ExecQvBuilder").empty()) << "not interactive: no builder";
    }
    // Neither the names that failed nor the temporary project that replaced them may enter the
    // recent files.
    EXPECT_TRUE(StoredHistory().empty());
}

// A design the window's open refuses leaves the design shown before (or a new one), with the
// reason in the box; a save then never goes over the refused file.
TEST_F(GestalterProjects, ARefusedOpenKeepsTheDesignBeforeAndNeverSavesOverTheFile) {
    // One refused design: Main is the complete text of its qvx-main.ini, and Named is what the box
    // has to contain, so that the user learns which entry is at fault.
    struct Case {
        const char* Why;
        std::string Main;
        std::string Named;
    };
    // The first three have no section at all and count as unreadable. The others have a valid
    // version and one bad value each, and the box must quote section and entry, or for the face at
    // least the entry's bad part.
    const Case Cases[] = {
        {"a design file without sections", "", "Datei konnte nicht gelesen werden"},
        {"blank lines only", "\r\n\r\n", "Datei konnte nicht gelesen werden"},
        {"a comment only", "; nichts\r\n", "Datei konnte nicht gelesen werden"},
        {"a length that is no number",
         IniText("[VersionInfo]\nFileVersionId=1.0.0.13000\n" +
                 WithDesignSections("[Rahmen]\nL=abc\n")),
         "[Rahmen] L=abc"},
        {"a frame type of no name",
         IniText("[VersionInfo]\nFileVersionId=1.0.0.13000\n" +
                 WithDesignSections("[Rahmen]\nFrame=frBogus\n")),
         "[Rahmen] Frame=frBogus"},
        {"a CNC slide of no size",
         IniText("[VersionInfo]\nFileVersionId=1.0.0.13000\n" +
                 WithDesignSections("[CNC]\nN=1\n[CNC1]\nS=Tisch A\n")),
         "[CNC1] S=Tisch A"},
        {"a face enabled by neither",
         IniText("[VersionInfo]\nFileVersionId=1.0.0.13000\n" +
                 WithDesignSections("[Faces]\nN=1\n0=Source=\"a\";Enabled=vielleicht\n")),
         "Enabled=vielleicht"},
        {"a frame dimension of no number",
         IniText("[VersionInfo]\nFileVersionId=1.0.0.13000\n" +
                 WithDesignSections("[Rahmen]\nViewItems=1\nViewItems0=ID=0 VR=neunzig\n")),
         "[Rahmen] ViewItems0=ID=0 VR=neunzig"},
    };
    // Both starting points are needed, because they differ in what the window falls back to: the
    // design opened before, or the temporary new project.
    for (bool before : {true, false}) {
        for (const Case& c : Cases) {
            SCOPED_TRACE(std::string(c.Why) + (before ? ", a design open before" : ""));
            const std::string first = before ? Opened("Vorher") : std::string();
            if (!before) {
                // The passes with a design before leave "Vorher" open. A new project replaces it,
                // so that the fallback expected below is the temporary file.
                Core->NeuProjekt(false);
                Hook.Shown.clear();
            }
            const std::string bad = MakeProject(Folders.Tmp, "Kaputt", {{"qvx-main.ini", c.Main}});
            // Taken before the open, so the comparison at the end covers the refused open as well
            // as the save after it.
            const std::string bytes = FileText(bad);
            // The empty name makes the window ask for a file, and the dialog answers with the
            // broken one, which is the way a user gets there.
            Dialogs.OpenAnswers = {bad};
            Core->Oeffnen("");
            ASSERT_EQ(Hook.Shown.size(), 1u) << Shown();
            EXPECT_NE(Hook.Shown[0].Text.find(c.Named), std::string::npos) << Shown();
            ASSERT_NE(CurrentBaseModel(), nullptr);
            EXPECT_EQ(GetShownProjectFileName(), before ? first : AppTempFile("unbenannt.qvx"));
            // No answer means a cancelled save dialog. "Vorher" is saved to its own file without
            // asking, while the new project asks for a name and then saves nothing; the result
            // therefore differs and is not checked, just the refused file's bytes.
            Dialogs.SaveAnswers = {};
            Core->SpeichernProjekt(false);
            EXPECT_EQ(FileText(bad), bytes) << "the refused file is never written";
            Hook.Shown.clear();
        }
    }
}

TEST_F(GestalterProjects, ChangeQuestion) {
    struct TCase {
        const char* Why;
        bool Modified;
        int Answer;
        bool SaveFails;
        // Result is what AskSaveChanges returns: true lets the caller go on and replace the
        // design, false must stop it. Asked and Saved tell whether the box came and whether the
        // save went through.
        bool Result, Asked, Saved;
    };
    const TCase cases[] = {
        {"unchanged: no question", false, IDYES, false, true, false, false},
        {"Yes saves", true, IDYES, false, true, true, true},
        {"Yes with a failing save must not discard the design", true, IDYES, true, false, true,
         false},
        {"No discards", true, IDNO, false, true, true, false},
        {"Abbruch", true, IDCANCEL, false, false, true, false},
    };
    const std::string qvx = Opened("Frage");
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Why);
        // The mark is set anew for each case, since a successful save or an earlier case may have
        // changed it.
        View.ProjectMod = c.Modified;
        Hook.Answers = {c.Answer};
        Hook.Shown.clear();
        Sheet.FailWrite = c.SaveFails;
        EXPECT_EQ(Core->AskSaveChanges(), c.Result);
        EXPECT_EQ(!Hook.Shown.empty() && Hook.Shown[0].Text == ChangedQuestion, c.Asked);
        // A failing save still tries the sheet once, so one write is expected there too. No,
        // Abbruch and an unchanged design must not reach the sheet at all.
        EXPECT_EQ(Take("sheet.Write").size(), c.Saved || c.SaveFails ? 1u : 0u);
        EXPECT_EQ(View.Panels[3], c.Saved ? "Datei gespeichert" : "");
        // Otherwise the message of the case that saved would still stand in the panel when the
        // next case expects it empty.
        View.Panels[3].clear();
    }
}

TEST_F(GestalterProjects, OpenStopsWhenTheQuestionIsCancelledOrSavingFails) {
    const std::string first = Opened("Erst");
    const std::string second = MakeDesign("Zweit", "");
    // Set once for both passes: neither a cancelled question nor a failed save clears the mark, so
    // the question comes again the second time.
    View.ProjectMod = true;
    for (bool failSave : {false, true}) {
        SCOPED_TRACE(failSave ? "Yes, save fails" : "Abbruch");
        Hook.Answers = {failSave ? IDYES : IDCANCEL};
        Sheet.FailWrite = failSave;
        Core->Oeffnen(second);
        EXPECT_EQ(GetShownProjectFileName(), first);
        // An open stopped by the question does not start the builder, unlike one that ends at a
        // cancelled file dialog.
        EXPECT_TRUE(Take("hook.StartBuilderAfterOpen").empty());
    }
    // The sheet still fails to write from the last pass. "Nein" does not save, so the open goes
    // through all the same.
    Hook.Answers = {IDNO};
    Core->Oeffnen(second);
    EXPECT_EQ(GetShownProjectFileName(), second);
    EXPECT_EQ(Take("hook.StartBuilderAfterOpen").size(), 1u);
}

TEST_F(GestalterProjects, OpenDialog) {
    // nothing of the user's opened yet: his documents
    Core->Oeffnen("");
    EXPECT_EQ(Take("dialog"),
              TEvents{"dialog.Open " + IncludeTrailingPathDelimiter(PersonalFolder())});
    const std::string first = Opened("Dialog");
    const std::string second = MakeDesign("Gewaehlt", "");

    Core->Oeffnen("");
    EXPECT_EQ(Take("dialog"), TEvents{"dialog.Open " + ExtractFilePath(first)});
    EXPECT_EQ(GetShownProjectFileName(), first) << "cancelled: the open project stays";
    EXPECT_EQ(View.Caption, "Qv-Tessaro " + first) << "the caption is back after the dialog";
    EXPECT_EQ(Take("hook.StartBuilderAfterOpen").size(), 0u);

    // The same cancelled open once more: asking for the "dialog" events took the others off the
    // list too, so the builder's start has to be produced again to be seen.
    Core->Oeffnen("");
    EXPECT_EQ(Take("hook"), TEvents{"hook.StartBuilderAfterOpen"})
        << "a cancelled dialog still starts the builder";

    // The dialogs before had no answer queued and so counted as cancelled; this one returns a
    // file.
    Dialogs.OpenAnswers = {second};
    Core->Oeffnen("");
    EXPECT_EQ(GetShownProjectFileName(), second);
}

TEST_F(GestalterProjects, NewProject) {
    Opened("Alt");
    View.ProjectMod = true;
    Hook.Answers = {IDCANCEL};
    Core->NeuProjekt(true);
    EXPECT_TRUE(Take("ticket.cmd.Reset").empty()) << "cancelled by the question";

    // Without the mark there is no question, so the second attempt runs through.
    View.ProjectMod = false;
    Core->NeuProjekt(true);
    const TEvents steps = Take();
    ASSERT_FALSE(steps.empty());
    // Just the ends are fixed: the ticket reset comes before anything of the old design is
    // touched, and the builder starts when the new one is complete. Its start belongs to the
    // interactive call, as the fallback after a failed load shows, where it is missing.
    EXPECT_EQ(steps.front(), "ticket.cmd.Reset");
    EXPECT_EQ(steps.back(), "hook.ExecQvBuilder qvbLoad");
    const std::string file = AppTempFile("unbenannt.qvx");
    EXPECT_EQ(GetShownProjectFileName(), file);
    EXPECT_TRUE(FileExists(file)) << "the empty design is packed into the project file";
    // The one entry is "Alt", opened at the start.
    EXPECT_EQ(StoredHistory().size(), 1u) << "a new project is no recent file";
}

// The temporary project of an earlier New (another session, a design saved under a new name)
// still holds that design's build results; a new project must not show them.
TEST_F(GestalterProjects, ANewProjectTakesNothingFromTheTemporaryProjectBefore) {
    const std::string file = AppTempFile("unbenannt.qvx");
    {
        TSysProjectManager::TItem* item = nullptr;
        // Builds the leftover in the file itself: the result is put into the work folder, SaveAll
        // packs it, and the second Clear closes the project. The new project below then meets it
        // on the disk, as in another session.
        GlobalProjectManager()->Clear();
        ASSERT_TRUE(GlobalProjectManager()->Load(file, item));
        TrySaveTextToFile(JoinPath(item->WorkDir(), "Ergebnis.txt"), "alt");
        GlobalProjectManager()->SaveAll();
        GlobalProjectManager()->Clear();
    }
    Core->NeuProjekt(false);
    // Fetched again from the manager, because the item used for the preparation went with the
    // Clear.
    TSysProjectManager::TItem* item = GlobalProjectManager()->MainItem();
    ASSERT_NE(item, nullptr);
    EXPECT_FALSE(FileExists(JoinPath(item->WorkDir(), "Ergebnis.txt")));
}

TEST_F(GestalterProjects, SaveAsksForANameInTheTemporaryAndSystemFolders) {
    const std::string system = Folders.Tmp / "System";
    fs::create_directories(system);
    // Makes the folder of this test the system folder, so that "System/Vorlage" counts as lying in
    // it.
    RegisterPathMacro("System", system);
    // Until the user opened or saved a file of his own, the dialog starts in his documents.
    const std::string documents = IncludeTrailingPathDelimiter(PersonalFolder());
    const std::string saveTitle = " Speichern unter ...";
    struct TCase {
        const char* Why;
        std::string Project; // empty: a new project
        bool AsksName;
    };
    // The order matters: the first two cases must see the dialog start in the documents, which
    // holds until a file of the user's own is opened. A project of the system folder does not
    // count as one.
    const TCase cases[] = {
        {"a new project lies in the temporary folder", "", true},
        {"a project of the system folder", "System/Vorlage", true},
        {"a project of its own", "Eigen", false},
    };
    std::string own;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Why);
        if (c.Project.empty()) {
            Core->NeuProjekt(false);
        } else {
            // Overwritten by each design of the table, so after the loop it holds "Eigen", whose
            // folder the next dialog must start in.
            own = MakeDesign(c.Project, "[Pflicht]\nAuftrag=4711\n");
            Core->LadenProjekt(own);
        }
        Take();
        // No answer is queued, so wherever a name is asked for the dialog is cancelled and the
        // save reports false. "Eigen" is saved in place without a dialog.
        EXPECT_EQ(Core->SpeichernProjekt(false), !c.AsksName) << "a cancelled dialog saves nothing";
        EXPECT_EQ(Take("dialog.Save"),
                  c.AsksName ? TEvents{"dialog.Save " + documents + saveTitle} : TEvents{});
    }

    // then where the user's own file lies, and after a save where it went
    const std::string chosen = Folders.Tmp / "Neu/Neu.qvx";
    fs::create_directories(ExtractFileDir(chosen));
    Dialogs.SaveAnswers = {chosen};
    Core->NeuProjekt(false);
    Take();
    // Both marks are set so that their clearing by the save can be seen.
    View.ProjectMod = View.DataMod = true;
    // Entered in the companion and not in the design: it reaches the file just if the save
    // collects the shown values first.
    Profile.Weight = "3";
    ASSERT_TRUE(Core->SpeichernProjekt(false));
    EXPECT_EQ(Take("dialog.Save"), TEvents{"dialog.Save " + ExtractFilePath(own) + saveTitle});
    EXPECT_EQ(GetShownProjectFileName(), chosen);
    EXPECT_EQ(View.Caption, "Qv-Tessaro " + chosen);
    EXPECT_FALSE(View.ProjectMod || View.DataMod);
    EXPECT_EQ(StoredHistory().front(), chosen);
    EXPECT_TRUE(HasEntry(SavedDesign(chosen), "Gewicht=3"));

    TStringList history;
    LoadFromFileSilent(history, AppDataFile("History.txt"));
    // Two saves went through in this test, "Eigen" in the loop and the chosen file, and each left
    // a line that ends in its path.
    ASSERT_GE(history.Count(), 2);
    EXPECT_TRUE(history[0].ends_with(" " + chosen)) << history[0];
    EXPECT_TRUE(history[1].ends_with("Eigen.qvx")) << "newest first";
}

TEST_F(GestalterProjects, SavingKeepsTheSectionsOfAMissingRequirementsSheet) {
    auto companions = Companions();
    // With no sheet nobody writes the requirements back, so the section read at the load has to
    // survive the save by itself.
    companions.SpecSheet = nullptr;
    MakeCore(companions);
    const std::string qvx = MakeDesign("Blatt", "[Pflicht]\nAuftrag=4711\n");
    Core->LadenProjekt(qvx);
    ASSERT_TRUE(Core->SpeichernProjekt(false));
    EXPECT_TRUE(HasEntry(SavedDesign(qvx), "Auftrag=4711"));
}

TEST_F(GestalterProjects, SavingTakesTheEditorsPendingValuesFirst) {
    Opened("Offen");
    ASSERT_TRUE(Core->SpeichernProjekt(false));
    EXPECT_EQ(Console.PendingChecks, 1) << "what the editor holds goes into the file";
}

TEST_F(GestalterProjects, FailedSaveReportsAndKeepsTheMarks) {
    Opened("Fehler");
    View.ProjectMod = View.DataMod = true;
    // The failure comes from a companion in the middle of the save. The design must still count as
    // changed afterwards, or closing it would lose the changes without a question.
    Sheet.FailWrite = true;
    EXPECT_FALSE(Core->SpeichernProjekt(false));
    EXPECT_EQ(Shown(), "sheet write failed");
    EXPECT_TRUE(View.ProjectMod && View.DataMod);
    // The log of saved files gets its line after a save that succeeded; none has in this test, so
    // there is no file yet.
    EXPECT_FALSE(FileExists(AppDataFile("History.txt")));
}

TEST_F(GestalterProjects, RecentFiles) {
    std::vector<std::string> files;
    for (int i = 0; i < 10; ++i) {
        files.push_back(Folders.Tmp / ("R" + std::to_string(i) + ".qvx"));
        WriteTextFile(files.back(), "");
        Core->UpdateHistory(files.back());
    }
    // Newest first: R9 down to R1. R0, the first one added, no longer fits into the nine places.
    std::vector<std::string> expected(files.rbegin(), files.rbegin() + 9);
    EXPECT_EQ(StoredHistory(), expected) << "the tenth pushes the oldest out";

    Core->UpdateHistory(files[5]);
    // The expected list becomes R5, R9, R8, R7, R6, R4 and so on: still nine, with the reopened
    // name moved and not added.
    std::erase(expected, files[5]);
    expected.insert(expected.begin(), files[5]);
    EXPECT_EQ(StoredHistory(), expected) << "reopened: first, not twice";

    ASSERT_EQ(View.Recent.size(), 9u);
    EXPECT_EQ(View.Recent[0], (TRecentFileItem{files[5], files[5], 14, 1, true}));
    fs::remove(expected[1]);
    // The empty name adds nothing but builds the menu again, which is when the removed file R9 is
    // noticed. Its image changes from 14 to 46.
    Core->UpdateHistory("");
    EXPECT_EQ(View.Recent[1].ImageIndex, 46) << "a missing file shows another image";

    Core->miDelFilesNotExistsClick();
    std::erase(expected, expected[1]);
    EXPECT_EQ(StoredHistory(), expected);
    // Eight names are left, so key 9 would lie beyond N and could come back if the list grew
    // again.
    EXPECT_FALSE(AppSettings().ValueExists("Project", "9")) << "no stale key beyond N";
    ASSERT_EQ(View.Recent.size(), 8u);
    EXPECT_EQ(View.Recent[1].Tag, 2) << "entries renumbered without gaps";
    EXPECT_EQ(View.Recent[1].Hint, expected[1]);
}

TEST_F(GestalterProjects, RecentFilesAreWrittenBeforeStaleKeysGo) {
    // A longer list of an earlier run, with an empty entry in it.
    AppSettings().WriteInteger("Project", "N", 12);
    for (int i = 1; i <= 12; ++i) {
        AppSettings().WriteString("Project", std::to_string(i),
                                  i == 2 ? "" : "/p/" + std::to_string(i));
    }
    // The new name takes the first place, the empty second entry is dropped, and /p/1 and /p/3 to
    // /p/9 fill the other eight. That leaves /p/10 to /p/12 without a place, and their keys must
    // go.
    Core->UpdateHistory("/p/neu");
    EXPECT_EQ(StoredHistory(), (std::vector<std::string>{"/p/neu", "/p/1", "/p/3", "/p/4", "/p/5",
                                                         "/p/6", "/p/7", "/p/8", "/p/9"}));
    for (const char* key : {"10", "11", "12"}) {
        EXPECT_FALSE(AppSettings().ValueExists("Project", key)) << key;
    }
    EXPECT_EQ(View.Recent.size(), 9u);
    EXPECT_EQ(View.Recent[0].ImageIndex, 46) << "/p/neu does not exist";
}

// The count of the recent files is the settings store's, which anybody may edit: only the
// names kept are read and deleted, whatever it claims.
TEST_F(GestalterProjects, ARecentFilesCountBeyondWhatIsKeptEndsAtOnce) {
    // A loop that trusted this count would read or delete a hundred million keys. One name is
    // really there, so the list ends with two entries and N is set right again.
    AppSettings().WriteInteger("Project", "N", 100000000);
    AppSettings().WriteString("Project", "1", "/p/1");
    Core->UpdateHistory("/p/neu");
    EXPECT_EQ(StoredHistory(), (std::vector<std::string>{"/p/neu", "/p/1"}));
}

TEST_F(GestalterProjects, RecentFileClicked) {
    const std::string first = Opened("Erst");
    const std::string second = MakeDesign("Zweit", "");
    // Puts "Zweit" first and "Erst" second; the clicks below use these places, counted from 1.
    Core->UpdateHistory(second);
    Core->NClick(1);
    EXPECT_EQ(GetShownProjectFileName(), second);
    fs::remove(first);
    // Opening "Zweit" left the order as it was, so the second place is still "Erst", whose file is
    // now gone. The box names it, and the open design stays.
    Core->NClick(2);
    EXPECT_EQ(Shown(), "Datei " + first + " nicht vorhanden!");
    EXPECT_EQ(GetShownProjectFileName(), second);
}

TEST_F(GestalterProjects, CaptionNamesTheSubModel) {
    Core->UpdateCaption();
    EXPECT_EQ(View.Caption, "Qv-Tessaro Neu...");
    const std::string main = Opened("Haupt");
    EXPECT_EQ(View.Caption, "Qv-Tessaro " + main);
    // No such file is made; the manager gives an item for the name all the same, which is enough
    // for the caption. The sub model is shown relative to the main project's folder.
    const std::string sub = Folders.Tmp / "Teil/Unter.qvx";
    TSysProjectManager::TItem* item = nullptr;
    ASSERT_TRUE(GlobalProjectManager()->Load(sub, item));
    Core->SelectProjectItem(item);
    EXPECT_EQ(View.Caption, "Qv-Tessaro " + main + "|Teil/Unter.qvx");
}

TEST_F(GestalterProjects, DesignTextView) {
    struct TCase {
        const char* Why;
        std::vector<std::string> In, Out;
    };
    // The heading "[Qv001]" gets the tail of the line below it as already indented: in
    // "\tName=Konsole" the tab is the first character and "=" the sixth, which gives "[Qv001]
    // =Konsole". The longer "[Qv0012345]" stays as it is. An entry that already has its tab gets
    // no second one.
    const TCase cases[] = {
        {"a blank line between sections goes, entries become children",
         {"[Rahmen]", "L=400", "", "[EXT]", "\tX=1"},
         {"[Rahmen]", "\tL=400", "[EXT]", "\tX=1"}},
        {"a short adaptation heading takes the next line's text from its sixth character",
         {"[Qv001]", "Name=Konsole", "[Qv0012345]", "A=1"},
         {"[Qv001] =Konsole", "\tName=Konsole", "[Qv0012345]", "\tA=1"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Why);
        TStringList in;
        for (const auto& s : c.In) {
            in.Add(s);
        }
        const TStringList out = TGestalterMF::DesignTextLines(in);
        std::vector<std::string> lines;
        for (int i = 0; i < out.Count(); ++i) {
            lines.push_back(out[i]);
        }
        EXPECT_EQ(lines, c.Out);
    }

    Opened("Text");
    Toolbox.ReportVisible = true;
    Core->miQVXTextZeigenClick();
    EXPECT_EQ(Take(), (TEvents{"info.ShowTree", "toolbox.MakeReportPageCurrent"}));
    EXPECT_EQ(Info.Lines[0], "[VersionInfo]");
}

TEST_F(GestalterProjects, ConsoleTemplateGoesToTheSystemFolder) {
    EXPECT_FALSE(Core->WriteConsoleTemplate(7)) << "no system folder set";
    const std::string system = Folders.Tmp / "System";
    fs::create_directories(system);
    PathSettings().SystemPath = system;
    // Three old entries against one new part, and a foreign section: the write must drop the
    // surplus entries but leave the rest of the file alone.
    WriteTextFile(system + "/7.tpl",
                  "[INDITPL]\r\nN=3\r\n0=alt\r\n1=alt\r\n2=alt\r\n[Andere]\r\nX=1\r\n");
    Console.Parts.Add("A;25;;L;P;");
    Take();

    ASSERT_TRUE(Core->WriteConsoleTemplate(7));
    EXPECT_EQ(Take(), TEvents{"console.ShowContactDimension N7"});
    TSysIniFile ini(system + "/7.tpl", TSysIniFile::iReadOnly);
    TStringList parts;
    ini.ReadStringList("INDITPL", parts);
    // If the list were written over the old one without clearing it, "1=alt" and "2=alt" would
    // still be there.
    EXPECT_EQ(parts.Count(), 1);
    EXPECT_EQ(parts[0], "A;25;;L;P;");
    EXPECT_EQ(ini.ReadString("Andere", "X"), "1");
    // The template must go to the folder set by the user and not into the program's own resources.
    EXPECT_FALSE(FileExists(JoinPath(AppResDir(), "System/7.tpl")));
}

TEST_F(GestalterProjects, SwitchToAnotherOpenFile) {
    const std::string main = Opened("Haupt");
    const std::string sub = MakeDesign("Teil", "[Auswahl]\nGewicht=9\n");
    TSysProjectManager::TItem* item = nullptr;
    ASSERT_TRUE(GlobalProjectManager()->Load(sub, item));
    // Asked for before the switch; it is the unpacked design file, which the switch writes to
    // although nothing is saved to the project file.
    const std::string mainWork = GlobalProjectManager()->Find(main)->WorkName();
    Profile.Weight = "5";

    Core->WechselnDatei(sub);
    // The write must come before the read: the other way round the weight 9 of the new file would
    // replace the 5 just entered and end up in the file left.
    EXPECT_EQ(Take("profile"), (TEvents{"profile.Write", "profile.Read 9"}));
    EXPECT_NE(ReadTextFile(mainWork).find("Gewicht=5"), std::string::npos)
        << "the file left keeps what was shown";
    EXPECT_EQ(GlobalProjectManager()->CurrItem(), item) << "the next write goes into the new file";
    EXPECT_EQ(View.Caption, "Qv-Tessaro " + main + "|Teil.qvx");

    Core->WechselnDatei(sub);
    EXPECT_TRUE(Take("profile").empty()) << "already current";
}

// The toolbox's face list points at the design's face records, and the window draws the list at
// every change of the toolbox: no change may show an entry of a design that went (New and a
// design opened from the start menu crashed there).
TEST_F(GestalterProjects, TheToolboxShowsNoFaceOfADesignThatWent) {
    // The real toolbox takes the recorder's place here, because its own face list is what is being
    // checked.
    THeadlessToolboxHost host;
    TToolboxForm toolbox(host);
    auto companions = Companions();
    companions.Toolbox = &toolbox;
    MakeCore(companions);
    // Compares addresses and never looks into Face, so it may be asked about an object that is
    // already freed.
    const auto alive = [](const TObject* Face) {
        for (int m = 0; m < BaseModelList().Count(); ++m) {
            const TFacePropList& faces = BaseModelList().Items(m).FacePropList;
            for (int i = 0; i < faces.Count(); ++i) {
                if (Face == &faces.Items(i)) {
                    return true;
                }
            }
        }
        return false;
    };
    int stale = 0;
    // Checks at every state change and not just after the step, since a list that is wrong for one
    // moment in between is drawn as well.
    toolbox.OnStateChanged = [&] {
        for (const Toolbox::TListEntry& e : toolbox.State.Faces) {
            stale += alive(e.Object) ? 0 : 1;
        }
    };
    const std::string faces = MakeDesign("Flaeche", "[Rahmen]\nSystem=sysStdBase\n[Faces]\nN=1\n"
                                                    "0=Source=\"teil.stp\";Enabled=1;Color=0\n");
    const std::string other = MakeDesign("Andere", "[Rahmen]\nSystem=sysStdBase\n");
    const std::vector<std::pair<const char*, std::function<void()>>> steps = {
        {"a new project", [&] { Core->NeuProjekt(false); }},
        {"another design opened", [&] { Core->Oeffnen(other); }},
    };
    for (const auto& [why, step] : steps) {
        SCOPED_TRACE(why);
        Core->LadenProjekt(faces);
        toolbox.BaseModelToCtrls(Toolbox::tabFaces);
        // Without a face in the list beforehand the check could not fail.
        ASSERT_EQ(toolbox.State.Faces.size(), 1u);
        // The load and the filling of the list above also report changes; from here on just those
        // of the step count.
        stale = 0;
        step();
        EXPECT_EQ(stale, 0) << "a change showed a face of the design that went";
    }
    // The handler refers to the counter and to the check, which are destroyed before the toolbox,
    // so it is taken off while they still exist.
    toolbox.OnStateChanged = nullptr;
}

// What one design's build said does not stay on the next one; a design saved with failed
// adaptations opens with the lamp red and says which, before it is built again.
TEST_F(GestalterProjects, TheStatusOfOneDesignIsNotTheNextOnes) {
    MakeCore(Companions());
    Opened("A");
    // A fault reported for "A" while it is open; the next load has to remove it.
    Core->SetSignal(statBuilderError, "BERECHNUNG BUILDER", "Adaption Ada-04a: keine Konsole");
    ASSERT_EQ(Core->StartStatus(), statBuilderError);

    // Both adaptations are active, but just the second is stored as failed, so exactly one reason
    // is expected, made from the file and not from a build.
    Core->LadenProjekt(MakeDesign("Rot", "[Rahmen]\nSystem=sysStdBase\n[Ada]\nSequence=1,2\n"
                                         "[Ada-01]\nActive=True\nStatus=astOk\n"
                                         "[Ada-02]\nActive=True\nStatus=astErrorExternal\n"));
    EXPECT_EQ(Core->StartStatus(), statBuilderError);
    ASSERT_EQ(Core->StatusReasons().size(), 1u) << "the earlier design's fault is gone";
    EXPECT_TRUE(Core->StatusReasons()[0].ends_with("Adaption Ada-02: beim letzten Aufbau "
                                                   "fehlgeschlagen"))
        << Core->StatusReasons()[0];

    // A design without adaptations has nothing to report, so the red lamp of the one before must
    // go back to go.
    Core->LadenProjekt(MakeDesign("Gut", "[Rahmen]\nSystem=sysStdBase\n"));
    EXPECT_EQ(Core->StartStatus(), statGo);
    EXPECT_TRUE(Core->StatusReasons().empty());
}
