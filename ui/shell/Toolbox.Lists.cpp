// The toolbox: the sub-designs of a multi-frame system or the external frame file, and the
// workpiece face files.
#include "Toolbox.h"

#include "FaceData.h"
#include "Pathes.h"
#include "RtlStrings.h"
#include "SysTicket.h"
#include "SysWin.Files.h"
#include "SysWin.Messages.h"

namespace Toolbox {

namespace {
// Edits two lists of the toolbox: the frame entries, which are either the sub-designs of a
// multi-frame system or one external frame file, and the face files of the workpiece. Adding or
// deleting an entry changes State, which holds the lists, marks the project as modified and then
// calls Changed(). Face entries hold plain pointers to records owned by the model's FacePropList,
// so a record and its entry have to come and go together. Files are picked in the host's dialog,
// and frame names are stored relative to the project's folder when there is a project.
std::string StartFolder() {
    const std::string project = GetCurrentProjectFileName();
    return project.empty() ? PathSettings().DataPath : ExtractFilePath(project);
}
// Without a project there is no folder to relate to, and the name comes back unchanged. With a
// project in /a/b, the file /a/b/sub/x.qvx becomes sub/x.qvx.
std::string RelativeToProject(const std::string& FileName) {
    const std::string project = GetCurrentProjectFileName();
    return project.empty() ? FileName : ExtractRelativePathTo(FileName, ExtractFilePath(project));
}
} // namespace

// ---- multi-frame and external frame ------------------------------------------------------------

void TToolboxForm::MFHinzufuegenClick() {
    TBaseModel* model = CurrentBaseModel();
    if (!model) {
        return;
    }
    std::string chosen;
    // A multi-frame system collects sub-designs in a list; in the other branch there is one
    // external frame, and a new choice replaces the old one.
    if (model->System == sysMultiFr) {
        if (!FHost.OpenFile(TranslateText("Qvx-Datei|*.qvx"), "qvx", StartFolder(), "", chosen)) {
            return;
        }
        // A true result from the dialog is not taken as proof that the file is there.
        if (!FileExists(chosen)) {
            ShowErrorFmt(TranslateText("Datei \"%s\" nicht vorhanden"), {chosen});
            return;
        }
        // Made relative before the comparison, because added entries are stored in that form; an
        // absolute name would not match its own entry.
        const std::string entry = RelativeToProject(chosen);
        for (const auto& e : State.Frames) {
            if (e.Text == entry) {
                ShowErrorFmt(TranslateText("Datei \"%s\" ist bereits in der Liste!"), {entry});
                return;
            }
        }
        // The entry has to be in the list, and checked, before the refresh, which gives nodes to
        // checked entries only. Called with false, the refresh also selects the root while tree
        // events are on, and that saves the current design.
        State.Frames.push_back({entry, true, nullptr});
        RefreshProjektUebersicht(false);
        MarkProjectModified();
    } else {
        // Opens where the present frame file lies, and in the start folder only when none is set.
        const std::string folder =
            model->ExtRahmenName.empty() ? StartFolder() : ExtractFilePath(model->ExtRahmenName);
        if (!FHost.OpenFile(TranslateText("Externer Rahmen|*.exr"), "exr", folder,
                            model->ExtRahmenName, chosen)) {
            return;
        }
        model->ExtRahmenName = RelativeToProject(chosen);
        // Replaces the list, so it holds exactly one unchecked entry that mirrors ExtRahmenName.
        State.Frames = {{model->ExtRahmenName, false, nullptr}};
        MarkProjectModified();
    }
    Changed();
}

// Removes the selected frame entry; an index out of range, such as the -1 set at the end, does
// nothing. The tree is trimmed directly instead of being rebuilt, so no design is saved or loaded
// on the way.
void TToolboxForm::MFLoeschenClick() {
    const int i = State.FrameSelected;
    if (i < 0 || i >= static_cast<int>(State.Frames.size())) {
        return;
    }
    const std::string text = State.Frames[static_cast<size_t>(i)].Text;
    // Tree nodes and frame entries are linked by their text alone, so each node with this text
    // goes.
    std::erase_if(State.Tree, [&](const TProjectNode& n) { return n.Text == text; });
    State.Frames.erase(State.Frames.begin() + i);
    // With no selection left, a second click does not delete the entry that moved up.
    State.FrameSelected = -1;
    MarkProjectModified();
    Changed();
}

// Rebuilds the tree, since only checked entries have a node there. Index serves just as a range
// test.
void TToolboxForm::FrameCheckClick(int Index) {
    if (Index >= 0 && Index < static_cast<int>(State.Frames.size())) {
        RefreshProjektUebersicht(false);
    }
}

// ---- faces ------------------------------------------------------------------------------------

void TToolboxForm::FacesClick(int Index) {
    if (Index < 0 || Index >= static_cast<int>(State.Faces.size())) {
        return;
    }
    // Selecting a face also puts its colour and file into State: PnColorClick starts from that
    // colour, and the next bFacesAddClick opens its dialog at that file. An entry without a face
    // record leaves the former values in place.
    State.FaceSelected = Index;
    if (auto* face = dynamic_cast<TFaceProp*>(State.Faces[static_cast<size_t>(Index)].Object)) {
        State.FaceColor = face->Color();
        State.FaceDialogFile = face->FileName();
        State.FaceDialogFolder = ExtractFilePath(face->FileName());
    }
    Changed();
}

// Carries the check mark from the entry over to the face record, so the entry must already have
// its new state when this is called. The load message goes out last, after the record has changed.
void TToolboxForm::FaceCheckClick(int Index) {
    if (Index < 0 || Index >= static_cast<int>(State.Faces.size())) {
        return;
    }
    auto& entry = State.Faces[static_cast<size_t>(Index)];
    if (auto* face = dynamic_cast<TFaceProp*>(entry.Object)) {
        face->SetEnabled(entry.Checked);
    }
    MarkProjectModified();
    SendBuilderFacesLoad(this);
}

void TToolboxForm::PnColorClick() {
    const int i = State.FaceSelected;
    if (i < 0 || i >= static_cast<int>(State.Faces.size())) {
        return;
    }
    auto* face = dynamic_cast<TFaceProp*>(State.Faces[static_cast<size_t>(i)].Object);
    // The dialog works on a copy, so a cancelled choice leaves State as it was.
    TColor color = State.FaceColor;
    // The face is tested first: without a record no dialog opens.
    if (face && FHost.ChooseColor(color)) {
        face->SetColor(color);
        MarkProjectModified();
        State.FaceColor = color;
        Changed();
        TGestalterUtils::RefreshView();
    }
}

namespace {
// A face file outside the design's folder is one the batch refuses to load: the user copies it
// into the folder, keeps it where it is, or leaves it out (empty).
std::string FaceFileInDesign(const std::string& File, const std::string& Folder) {
    // A missing file passes through unchanged, because bFacesAddClick has already asked whether to
    // use it and there is nothing to copy.
    if (!FileExists(File) || TFaceDataList::IsInsideTree(File, Folder)) {
        return File;
    }
    const int answer = AskYesNoAbortFmt(
        TranslateText("Datei \"%s\"\rliegt außerhalb des Projektordners \"%s\"; die "
                      "Stapelberechnung lädt sie dort nicht.\rIn den Projektordner kopieren "
                      "(=Ja), am bisherigen Ort verwenden (=Nein) oder nicht übernehmen "
                      "(=Abbruch) ?"),
        {File, ExcludeTrailingPathDelimiter(Folder)});
    if (answer == IDNO) {
        return File;
    }
    // Any answer other than yes or no counts as abort; the empty result tells the caller to add
    // nothing.
    if (answer != IDYES) {
        return {};
    }
    // Only the file name is kept, so /x/y/part.stp lands directly in Folder as part.stp.
    const std::string copy = JoinPath(Folder, ExtractFileName(File));
    // Declining to overwrite leaves the face out altogether; it does not fall back to the file at
    // its old place.
    if (FileExists(copy) &&
        AskYesNoFmt(TranslateText("Datei \"%s\" existiert bereits - überschreiben ?"), {copy}) !=
            IDYES) {
        return {};
    }
    if (!CopyFileToTarget(File, copy, true)) {
        ShowErrorFmt(TranslateText("Datei \"%s\" konnte nicht nach \"%s\" kopiert werden"),
                     {File, copy});
        return {};
    }
    return copy;
}
} // namespace

void TToolboxForm::bFacesAddClick() {
    TBaseModel* model = CurrentBaseModel();
    if (!model) {
        return;
    }
    if (State.FaceDialogFolder.empty()) {
        State.FaceDialogFolder = StartFolder();
    }
    const std::string filter =
        TranslateText("STEP-Datei|*.stp;*.step|") + TranslateText("IGES-Datei|*.igs;*.iges|") +
        TranslateText("STL-Datei|*.stl|") + TranslateText("WRL-Datei|*.wrl|") +
        TranslateText("alle Flächendateien|*.stp;*.step;*.igs;*.iges;*.stl;*.wrl");
    std::string file;
    // Repeats until a file is settled. For a missing file, yes takes it anyway, no opens the
    // dialog again, and abort ends without adding a face.
    for (;;) {
        if (!FHost.OpenFile(filter, "", State.FaceDialogFolder, State.FaceDialogFile, file)) {
            return;
        }
        if (FileExists(file)) {
            break;
        }
        const int answer = AskYesNoAbortFmt(
            TranslateText("Datei \"%s\"\rnicht gefunden - trotzdem verwenden ?"), {file});
        if (answer == IDYES) {
            break;
        }
        if (answer != IDNO) {
            return;
        }
    }
    // Set before the question about copying, so the next dialog opens here even if the user drops
    // the file there. Once a face is added, FacesClick sets the folder from the face's own file
    // name.
    State.FaceDialogFolder = ExtractFilePath(file);
    const std::string project = GetCurrentProjectFileName();
    // a new design not saved yet has no folder of its own: its temporary one is not asked for
    if (!project.empty() && !StartsText("$(Temp)", FolderToMacroPath(ExtractFilePath(project)))) {
        file = FaceFileInDesign(file, ExtractFilePath(project));
        if (file.empty()) {
            return;
        }
    }
    // The button stays off while the face loads. Both ways out, the normal end and the catch
    // block, have to switch it on again.
    State.Enabled[bFacesAdd] = false;
    FHost.SetStatusPanel(3, TranslateFormat("Bauteildaten %s werden geladen...", {file}));
    try {
        auto face = std::make_unique<TFaceProp>();
        if (project.empty()) {
            face->Init(file);
        } else {
            face->Init(file, ExtractFilePath(project));
        }
        // Add takes over ownership and the local pointer is empty afterwards, so the entry must
        // take its address from the returned reference.
        TFaceProp& added = model->FacePropList.Add(std::move(face));
        MarkProjectModified();
        State.Faces.push_back({"", added.Enabled(), &added});
        // Selects the new entry through the click handler, so colour and dialog folder follow it.
        // This relies on the entry being the last one.
        FacesClick(static_cast<int>(State.Faces.size()) - 1);
        SendBuilderFacesLoad(this);
        // Asked only while no default folder is set. The folder offered is the one FacesClick has
        // just set, which is the project's own folder if the file was copied there.
        if (PathSettings().DataPath.empty() &&
            AskYesNo(TranslateText("Soll dieses Verzeichnis das Standardverzeichnis werden?")) ==
                IDYES) {
            PathSettings().DataPath = State.FaceDialogFolder;
        }
    } catch (...) {
        // Repeats the closing steps of the normal end, then passes the error on to the caller.
        FHost.SetStatusPanel(3, TranslateFormat("Bauteildaten %s geladen...", {file}));
        State.Enabled[bFacesAdd] = true;
        Changed();
        throw;
    }
    FHost.SetStatusPanel(3, TranslateFormat("Bauteildaten %s geladen...", {file}));
    State.Enabled[bFacesAdd] = true;
    Changed();
}

void TToolboxForm::bFacesDeleteClick() {
    TBaseModel* model = CurrentBaseModel();
    const int i = State.FaceSelected;
    if (!model || i < 0 || i >= static_cast<int>(State.Faces.size())) {
        return;
    }
    auto* face = dynamic_cast<TFaceProp*>(State.Faces[static_cast<size_t>(i)].Object);
    if (!face) {
        return;
    }
    // Adaptations refer to a face by its source name. Their numbers are shown counting from 1:
    // uses at indices 0 and 2 give " 1 3".
    std::string users;
    const auto& list = model->Adaptations();
    for (int a = 0; a < list.Count(); ++a) {
        if (list.Items(a).FaceCutData.CutFilenames.IndexOf(face->SourceName()) >= 0) {
            users += SafeFormat(" %d", {a + 1});
        }
    }
    if (!users.empty() &&
        AskYesNoFmt(
            TranslateText("Die Flächendatei wird in Adaption (en) %s benutzt, trotzdem löschen?"),
            {users}) != IDYES) {
        return;
    }
    // Sent while the record still exists, so receivers can drop their pointers to it; it must stay
    // ahead of the Delete below.
    TSysTicket::SendAndFree(
        std::make_unique<TSysStringTicket>(this, "cmd.BeforeDestruction", "", face));
    for (int f = 0; f < model->FacePropList.Count(); ++f) {
        // Compared by address, so another record with the same file name is not hit.
        if (&model->FacePropList.Items(f) == face) {
            model->FacePropList.Delete(f);
            break;
        }
    }
    MarkProjectModified();
    // The entry goes before the load message and Changed(), since its Object pointed at the
    // deleted record.
    State.Faces.erase(State.Faces.begin() + i);
    // Keeps the position, or moves to the new last entry: deleting index 2 of three entries
    // selects 1, and deleting the only one gives -1.
    State.FaceSelected =
        State.Faces.empty() ? -1 : std::min(i, static_cast<int>(State.Faces.size()) - 1);
    SendBuilderFacesLoad(this);
    Changed();
}

} // namespace Toolbox
