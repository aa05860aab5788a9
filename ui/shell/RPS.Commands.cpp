// The adaptation table's commands on its selection: toggling, copy and paste, delete,
// reordering by drag and drop, multi-editing, the check before a new adaptation, the
// dimensioning list and the standard adaptation.
#include <algorithm>
#include <cctype>

#include "GestalterUtils.h"
#include "QvGlobalUtils.h"
#include "RPS.h"
#include "RtlStrings.h"
#include "SysLogger.h"
#include "SysTicket.h"
#include "SysWin.Files.h"
#include "SysWin.Messages.h"
#include "SysWin.Scan.h"

using TAdaptation = TBaseModel::TAdaptation;
using TAdaptationList = TBaseModel::TAdaptationList;

// Carries out the table's commands on the adaptations of the current model. FCurrSelection and
// FCopySelection refer to adaptations that the model's list owns, so a deletion must take them out
// of both before they are freed. Grid rows lead to adaptations through RowAda, where null stands
// for a row without one and means the end of the list as a target. Commands that change the list
// rebuild the grid afterwards and mark the project modified; dialogs, tabs and the editor are
// reached through Host().
void TRPSForm::NotifyChanged(TObject* Sender) {
    TSysTicket::SendAndFree(std::make_unique<TSysStringTicket>("cmd.RefreshView", Sender));
    MarkProjectModified();
}

void TRPSForm::ToggleCommand(char Key) {
    // std::toupper is undefined for negative values, hence the cast to unsigned char first.
    const char key = static_cast<char>(std::toupper(static_cast<unsigned char>(Key)));
    if (FCurrSelection->IsEmpty() || (key != ' ' && key != 'A' && key != 'F' && key != 'S')) {
        Host().Repaint();
        return;
    }
    // The first adaptation sets the direction for the whole selection: if it is active and the
    // second is not, 'A' tries to deactivate both. Its states are read before the loop, because
    // the loop changes it too.
    const TAdaptation& first = FCurrSelection->Items(0);
    const bool fixed = first.Fixed(), aktiv = first.Aktiv(), visible = first.Visible();
    // The list may change under the tickets: walk a copy.
    std::vector<TAdaptation*> sel;
    for (int i = 0; i < FCurrSelection->Count(); ++i) {
        sel.push_back(&FCurrSelection->Items(i));
    }
    for (TAdaptation* a : sel) {
        bool changed = false;
        switch (key) {
        case 'A':
            changed = aktiv ? a->TryDeactivate() : a->TryActivate();
            break;
        case 'F':
            changed = fixed ? a->TryUnfix() : a->TryFix();
            break;
        case 'S':
            changed = visible ? a->TryHide() : a->TryShow();
            break;
        default:
            // The blank acts by kind: fixed adaptations are shown or hidden, the others activated
            // or deactivated. The direction still comes from the visibility of the first.
            if (visible) {
                changed = a->Fixed() ? a->TryHide() : a->TryDeactivate();
            } else {
                changed = a->Fixed() ? a->TryShow() : a->TryActivate();
            }
        }
        // A refused or needless change sends no ticket and leaves the project unmarked.
        if (changed) {
            NotifyChanged(a);
        }
    }
    Host().Repaint();
}

TRPSForm::TPopupState TRPSForm::PopRPSPopup() {
    ReadSelection();
    TPopupState s;
    s.MultiEditing = FCurrSelection->Count() > 1;
    s.Kopieren = s.Loeschen = FCurrSelection->Count() > 0;
    // Pasting needs one position, so a multiple selection rules it out.
    s.Einfuegen = !s.MultiEditing && !FCopySelection->IsEmpty();
    s.NeueAdaption = Model() != nullptr;
    return s;
}

void TRPSForm::MultiEditing() {
    if (FCurrSelection->IsEmpty()) {
        return;
    }
    Host().ShowAdaptationTab();
    Host().EnableShiftButton();
    Host().EditorMultiEdit(*FCurrSelection);
}

void TRPSForm::Kopieren() {
    FCopySelection->Clear();
    for (int i = 0; i < FCurrSelection->Count(); ++i) {
        // Takes references, not copies: changes made to an adaptation before pasting show up in
        // the pasted one.
        FCopySelection->Add(&FCurrSelection->Items(i));
    }
}

void TRPSForm::Einfuegen() {
    TBaseModel* model = Model();
    if (FCopySelection->IsEmpty() || !model) {
        ShowWarning(TranslateText("Keine Daten zum Einfügen gefunden!"));
        return;
    }
    TAdaptationList& list = model->Adaptations();
    const bool shift = Host().ShiftHeld();
    TAdaptation* at = RowAda(FRow);
    // The copies go in before the adaptation of the current row, or at the end when the row has
    // none.
    int pos = at ? list.IndexOf(at) : list.Count();
    int row = FRow;
    const int firstRow = row;
    for (int i = 0; i < FCopySelection->Count(); ++i) {
        const TAdaptation& src = FCopySelection->Items(i);
        TAdaptation& copy = list.InsertCopy(pos, src);
        // With Shift held the copy becomes an inactive dimensioning entry: position, clamp and
        // adjustment are cleared, and its name records the source, such as "Bemaßungskopie Ada-3"
        // before the old name.
        if (shift) {
            copy.SetAktiv(false);
            copy.X = copy.Y = copy.Z = copy.U = copy.V = "0";
            copy.W = "1";
            copy.Dir = dirZP;
            copy.RotAnlage = 0;
            copy.Spanner = AdaptationObjects::clNone;
            copy.VerstellXY = vxyNone;
            copy.VerstellZ = vzNone;
            copy.DimSp.clear();
            copy.RotSpanner = 0;
            copy.CP = cplNone;
            copy.SetOptions("");
            copy.Bez = SafeFormat("%s Ada-%d %s",
                                  {TranslateText("Bemaßungskopie"), src.RefId(), copy.Bez});
            BuildStndSLForMeasure(copy);
        }
        const std::string from = src.LocalDir(), to = copy.LocalDir();
        // The files in the source's own folder go along, provided both adaptations have a folder
        // and the source's exists.
        if (!from.empty() && !to.empty() && FolderExists(from)) {
            ForceFolders(to);
            CopyFolderFiles(from, to, 2);
        }
        // Moves on with each copy to keep their order. Two copies pasted at position 2 land at 2
        // and 3, and the adaptation that was there moves to 4.
        ++pos;
        ++row;
    }
    FSelTop = firstRow;
    FSelBottom = row - 1;
    RebuildRPSAdaGrid();
    Host().CtrlsToBaseModel();
    MarkProjectModified();
}

void TRPSForm::DeleteLocalDir(const TAdaptation& Ada) const {
    const std::string dir = Ada.LocalDir();
    TBaseModel* model = Ada.BaseModel();
    const std::string work =
        model && model->ProjectItem() ? model->ProjectItem()->WorkDir() : std::string();
    // A folder outside the project's work folder (or none) would take foreign files with it.
    const std::string full = dir.empty() ? std::string() : ExpandFileName(dir);
    // Only a folder strictly below the work folder passes. With "/p/a" as root, "/p/a/12" is
    // accepted, while "/p/a" itself and "/p/ab/12" are not: the character after the prefix must be
    // a separator. A relative path is refused, since its expansion would depend on the current
    // directory.
    const std::string root = work.empty() ? std::string() : ExpandFileName(work);
    const bool inside = !full.empty() && IsAbsolutePath(dir) && !root.empty() &&
                        full.size() > root.size() + 1 && full.compare(0, root.size(), root) == 0 &&
                        (root.back() == '/' || full[root.size()] == '/');
    // The folder then stays on disk, but the caller still deletes the adaptation.
    if (!inside) {
        if (GlobalLoggerExists()) {
            GlobalLogger().Warn("TRPSForm.Loeschen: Ordner \"%s\" nicht gelöscht (Arbeitsordner "
                                "\"%s\")",
                                {dir, work});
        }
        return;
    }
    if (FolderExists(full)) {
        DeleteFolderTree(full, true);
    }
}

void TRPSForm::Loeschen() {
    TBaseModel* model = Model();
    if (FCurrSelection->IsEmpty() || !model) {
        ShowWarning(TranslateText("Keine Adaption zum Löschen ausgewählt!"));
        return;
    }
    TAdaptationList& list = model->Adaptations();
    // A list with a single adaptation gets the question that names it, not the one about all.
    const bool all = FCurrSelection->Count() >= 2 && FCurrSelection->Count() == list.Count();
    const int answer = all ? AskYesNo(TranslateText("Wirklich alle Adaptionen löschen?"))
                           : AskYesNoFmt("Wirklich %s löschen?", {FCurrSelection->Caption()});
    if (answer != IDYES) {
        return;
    }
    Host().EditorDeactivate();
    // The pointers are copied out so that the selection can be emptied before the first adaptation
    // is freed.
    std::vector<TAdaptation*> sel;
    for (int i = 0; i < FCurrSelection->Count(); ++i) {
        sel.push_back(&FCurrSelection->Items(i));
    }
    FCurrSelection->Clear();
    for (TAdaptation* a : sel) {
        // Must come before list.Delete, because it reads the folder and the project from the
        // adaptation.
        DeleteLocalDir(*a);
        const int k = FCopySelection->IndexOf(a);
        if (k >= 0) {
            FCopySelection->Extract(k); // never paste a freed adaptation
        }
        // Looked up anew each time, since every deletion shifts those behind it: of positions 1
        // and 3, the second is at 2 by then.
        const int i = list.IndexOf(a);
        if (i >= 0) {
            list.Delete(i);
        }
    }
    RebuildRPSAdaGrid();
    Host().HideAdaptationTab();
    MarkProjectModified();
}

// ---- drag and drop ----

void TRPSForm::StartDrag() {
    // Row 0 stands for "nothing dragged", and DragDrop then moves nothing.
    FDragFromIndex = RowAda(FRow) ? FRow : 0;
    FDragToIndex = 0;
}

bool TRPSForm::DragOver(int Row) {
    // A drop inserts before the target row, so the dragged row itself and the one after it would
    // change nothing and are refused. A refusal stores 0, which also cancels an earlier accepted
    // target.
    const bool accept =
        Row > 0 && Row < RowCount() && Row != FDragFromIndex && Row != FDragFromIndex + 1;
    FDragToIndex = accept ? Row : 0;
    return accept;
}

void TRPSForm::DragDrop() {
    TBaseModel* model = Model();
    TAdaptation* src = FDragFromIndex > 0 ? RowAda(FDragFromIndex) : nullptr;
    if (model && src && FDragToIndex > 0) {
        TAdaptationList& list = model->Adaptations();
        const int from = list.IndexOf(src);
        TAdaptation* target = RowAda(FDragToIndex);
        int to = target ? list.IndexOf(target) : list.Count();
        // Taking the source out first moves everything behind it up by one. In A B C D, dropping A
        // on D turns target 3 into 2 and gives B C A D.
        if (from < to) {
            --to;
        }
        list.Insert(to, list.Extract(from));
    }
    FDragFromIndex = FDragToIndex = 0;
    RebuildRPSAdaGrid();
    Host().HideAdaptationTab();
    MarkProjectModified();
}

// ---- check and change, dimensioning list, standard adaptation ----

bool TRPSForm::CheckAndChangeAda(TAdaptation*& Ada, bool Ask) {
    // Pending input in the editor is settled first; if that fails, neither Ada nor the list is
    // touched.
    if (!Host().EditorCheckAndSave()) {
        return false;
    }
    TBaseModel* model = Model();
    if (!model) {
        return false;
    }
    if (!Ada) {
        TAdaptationList& list = model->Adaptations();
        // The first adaptation of an empty list is created without asking, even when Ask is set.
        if (Ask && !list.IsEmpty() &&
            AskYesNoFmt("Neue Adaption %d anlegen?", {list.NextItemId()}) != IDYES) {
            return false;
        }
        // Ada is a reference to the caller's pointer, so the caller receives the new adaptation.
        Ada = &list.CreateNew();
        RebuildRPSAdaGrid();
        MarkProjectModified();
    }
    RefreshNavi();
    // Leaves out row 0 and the last row: with a RowCount() of 5, rows 1 to 3 are searched.
    for (int r = 1; r < RowCount() - 1; ++r) {
        if (RowAda(r) == Ada) {
            SetRowAlone(r);
        }
    }
    return true;
}

void TRPSForm::BuildStndSLForMeasure(TAdaptation& Ada) {
    Host().UpdateRefDir(Ada);
    Ada.IndiSL.Clear();
    // Takes the lines up to and including the first whose third field is below 900: of the codes
    // 910, 905, 120, 300 the first three lines stay. A missing or non-numeric code counts as 0 and
    // also ends the list.
    for (int i = 0; i < Ada.StndSL.Count(); ++i) {
        const std::string& line = Ada.StndSL[i];
        Ada.IndiSL.Add(line);
        const std::vector<std::string> fields = RPSSplit(line, ';');
        const int code = fields.size() > 2 ? StrToIntDef(Trim(fields[2]), 0) : 0;
        if (code < 900) {
            break;
        }
    }
    // Written back only after the loop, which is still reading from StndSL.
    Ada.StndSL.SetText(Ada.IndiSL.Text());
    Ada.IsRovedid = true;
    Host().EditorReloadICBuilder();
}

void TRPSForm::GenStdAda(int Row) {
    TAdaptation* a = RowAda(Row);
    if (!a) {
        return;
    }
    a->SetAktiv(true);
    a->SetFixed(false);
    a->SetStatus(astOk);
    // The order matters: the variant is read from the number behind "V" in DimAn, 0 if there is
    // none, and then helps to choose DimSp. The arguments anBmB, clKnieh and cnStnd stand for the
    // standard, so the first two must match Anlage and Spanner set below.
    a->DimAn = TGlobalUtils::GetVorgabeA(anBmB, a->SysKTRX());
    int variant = 0;
    TryScanIntDef("V", a->DimAn, variant, 0);
    a->DimSp =
        TGlobalUtils::GetVorgabeS(AdaptationObjects::clKnieh, cnStnd, a->BaseProfile(), variant);
    a->X = a->Y = a->Z = "0";
    a->VerstellXY = vxyNone;
    a->VerstellZ = vzNone;
    a->DrehSchwenk = vrNone;
    a->CP = cplNone;
    a->Dir = dirZP;
    a->Anlage = anBmB;
    a->Spanner = AdaptationObjects::clKnieh;
    a->Pass = psMax;
    a->Abst = abstNone;
    a->SpConn = cnNone;
}
