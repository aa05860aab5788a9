// The adaptation dimensioning's printout on one page, its temporary copy and its manual.
#include "AdaMeasure.h"
#include "DesignValues.h"
#include "FProgress.h"
#include "GestalterUtils.h"
#include "SysIniFile.h"
#include "SysWin.Files.h"
#include "SysUiHook.h"
#include "SysWin.Messages.h"
#include "SysWinDirs.h"

using namespace AdaMeasure;

// Prints the occupied view slots onto one page, keeps temporary copies of the measures in ini
// files, and opens the manual. Print lays out the slots first, then turns the shown view to each
// one in turn, takes its picture and draws it at the place computed for it. While it runs,
// FPrintProgress points to its progress object, which is the only way PrintCancel reaches it.
// TempSave writes or restores the copies, and ShowMeasure takes a restored measure into the form.
void TAdaMeasureForm::Print() {
    if (!FAdaMeasure || !OnCreatePage)
        return;
    std::vector<TPrintCell> Views;
    for (int S = 0; S < AdaViewSlots; ++S) {
        if (TAdaViewItem* V = SlotView(S))
            Views.push_back({S, V->PrintX, V->PrintY});
    }
    const TPageLayout L = PageLayout(Views, Border);
    // One step per view, since each waits a second for the view to settle.
    TProgress Progress(TranslateText("Drucken"), TranslateText("Ansicht"),
                       static_cast<int>(L.Places.size()), 0, false, PrintProgressView);
    // Resets the printing state on every way out, exceptions included. It is declared after
    // Progress and therefore destroyed before it, so that FPrintProgress never points to a dead
    // object.
    struct TPrinting {
        TAdaMeasureForm& F;
        TPrinting(TAdaMeasureForm& AF, TProgress& P) : F(AF) {
            F.PrintEnabled = false;
            F.IsPrinting = true;
            F.FPrintProgress = &P;
        }
        ~TPrinting() {
            F.FPrintProgress = nullptr;
            F.IsPrinting = false;
            F.PrintEnabled = true;
        }
    } Printing(*this, Progress);
    std::unique_ptr<TAdaPrintPage> Page = OnCreatePage();
    const std::string Folder =
        CombinePath(ProjectFolder ? ProjectFolder() : GetShownProjectFolder(), "_DRW_");
    ForceFolders(Folder);
    Page->Begin(Folder, L.Width, L.Height);
    // Records a stop that Step reports between two views. A cancel during the last view is
    // followed by no further Step, which is why Canceled is asked once more after the loop.
    bool Complete = true;
    for (const TPagePlace& P : L.Places) {
        if (!Progress.Step()) {
            Complete = false;
            break;
        }
        TAdaViewItem* V = SlotView(P.Slot);
        SendPrintView(V->Dir, V->Rot, 5);
        const TBitmap24 Bmp = ViewPicture();
        // A view without a picture leaves its place blank; the others keep theirs, as the layout
        // is already fixed.
        if (!Bmp.Empty())
            Page->DrawBitmap(P.X, P.Y, ViewWidthMM, ViewHeightMM, Bmp);
        if (OnDelay)
            OnDelay(1000);
    }
    // A cancelled page would lack views without telling; no file is better.
    if (Complete && !Progress.Canceled()) {
        const std::string Project = ProjectName ? ProjectName() : std::string();
        const double B = L.Border, G = L.Gap;
        Page->DrawText(L.Width - ViewWidthMM, L.Height - B, Project);
        // Comes after the project name, so that only the lines below it are set in the smaller
        // font.
        Page->HalveFont();
        if (FMode == AdaMeasure::mmAda && FCurrAda) {
            Page->DrawText(L.Width - ViewWidthMM, L.Height - G,
                           TranslateFormat("Adaption%d %s | %s", {FCurrAda->RefId(), FCurrAda->Bez,
                                                                  FAdaMeasure->Description}));
            Page->DrawText(L.Width - 2 * B, L.Height - B,
                           TranslateFormat("Datum: %s", {Today ? Today() : std::string()}));
        }
        Page->Save(
            PdfName(Project, FMode == AdaMeasure::mmAda && FCurrAda ? FCurrAda->RefId() : 0));
    }
    SendCmd(gmRefreshView);
}

void TAdaMeasureForm::PrintCancel() {
    if (FPrintProgress)
        FPrintProgress->Cancel();
}

std::string TAdaMeasureForm::TempFileAda() {
    return CombinePath(AppUserDir(), "AdaMeasureTempFile.ini");
}

std::string TAdaMeasureForm::TempFileFrame() {
    return CombinePath(AppUserDir(), "MeasureTempFile.ini");
}

void TAdaMeasureForm::ShowMeasure() {
    if (FAdaMeasure->MeasureItems().Count() > 0) {
        CurrMeasureItemIdxValue = 0;
        if (TAdaViewItem* V = SlotView(0))
            SendPrintView(V->Dir, V->Rot, 2);
        FillList();
        ListIndex = 0;
        SendCmd(gmRefreshView);
    }
    Description = FAdaMeasure->Description;
    ItemFieldsEnabled = false;
}

void TAdaMeasureForm::TempSave(bool Shift) {
    if (!FAdaMeasure)
        return;
    // The hook goes first where one is set. Without a model the frame copy has no measure and is
    // skipped in the loop, in both directions.
    TBaseModel* M = BaseModel ? BaseModel() : CurrentBaseModel();
    struct TCopy {
        std::string File, Section;
        TAdaMeasure* Measure;
    };
    const TCopy Copies[] = {{TempFileAda(), "Ada", FAdaMeasure},
                            {TempFileFrame(), "Frame", M ? &M->Measure : nullptr}};
    for (const TCopy& C : Copies) {
        if (!C.Measure)
            continue;
        // Without Shift both measures are written to their files; with Shift they are read back,
        // and a missing file leaves its measure as it is.
        if (!Shift) {
            ForceFileFolder(C.File);
            TSysIniFile Ini(C.File, TSysIniFile::iReadWrite);
            C.Measure->WriteToIniFile(Ini, C.Section, 0);
            Ini.Save();
        } else if (FileExists(C.File)) {
            TSysIniFile Ini(C.File, TSysIniFile::iReadOnly);
            // Emptied before reading, so that the present items do not mix with those of the copy.
            C.Measure->Clear();
            try {
                C.Measure->ReadFromIniFile(Ini, C.Section, 0);
            } catch (const DesignValues::eUnreadable& e) {
                // the copy was changed by hand: what it holds is not taken
                C.Measure->Clear();
                ShowError(C.File + "\r" + e.what());
            }
            ShowMeasure();
        }
    }
}

void TAdaMeasureForm::Help() {
    const std::string Dir = ResourcesDir ? ResourcesDir() : AppResDir();
    // German has its own manual; every other language gets the English one.
    const std::string FN =
        CurrentLanguage() == lmGerman
            ? CombinePath3(Dir, "pdf-ger", "Qv_Tessaro_AdaMeasure_Manual.pdf")
            : CombinePath3(Dir, "pdf-eng", "Qv_Tessaro_AdaMeasure_Manual_eng.pdf");
    if (!FileExists(FN)) {
        ShowInfo(TranslateFormat("Hilfedatei %s nicht gefunden!", {FN}));
        return;
    }
    // The hook replaces the system call where one is set, so the manual is opened once.
    if (OnShellOpen)
        OnShellOpen(FN);
    else
        ShellOpen(FN, "");
}
