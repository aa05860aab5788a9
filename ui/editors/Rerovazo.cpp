// The individual console editor's model: activation with the console templates, the commands
// on the console list, and the commands it sends to the individual-console builder.
#include "Rerovazo.h"

#include "RerovazoStandardGenerieren.h"
#include "SysIniFile.h"
#include "SysLogger.h"
#include "SysWin.Messages.h"

// Keeps the console list of one adaptation, IndiSL, and the tree drawn from it in step. Methods
// that change the list here write to IndiSL first and then call Refresh, which derives TreeNodes
// and Selected anew. Single deletes and drops go as commands to the individual-console builder,
// and TVKonsoleFromICBuilder takes in a complete list text. DoActivateX must run before Reset is
// of use, because it fills the snapshot that Reset restores.
QV_RTTI_CLASS(Rerovazo, TRerovazoForm) {}

TRerovazoForm::TRerovazoForm() = default;
TRerovazoForm::~TRerovazoForm() = default;

void TRerovazoForm::Refresh(int Index) {
    TreeNodes = TGestalterUtils::ConsoleTreeNodes(FCurrAda);
    // An index outside the new tree becomes -1: with three nodes, 0 to 2 are kept and 3 selects
    // nothing.
    Selected = Index >= 0 && Index < static_cast<int>(TreeNodes.size()) ? Index : -1;
    if (FCurrAda) {
        TGestalterUtils::RefreshTV(FCurrAda, Index);
    }
}

void TRerovazoForm::DoActivateX() {
    const std::string start = StartMenuProjectFile ? StartMenuProjectFile() : "";
    StartTemplateName = start.empty() ? "" : ChangeFileExt(start, ".tpl");
    if (!FCurrAda) {
        return;
    }
    const int raster = static_cast<int>(TProfilHelper::GetRaster(FCurrAda->BaseProfile()));
    // A selection tree built for another raster is stale, so clearing the flag makes the end of
    // this method build it again.
    if (raster != TVAuswahlRaster) {
        TVAuswahlRaster = raster;
        TVAuswahlInitialized = false;
    }
    Refresh(-1);
    // Only an empty list is filled, from the start template if that file exists and otherwise from
    // the standard list. Existing entries are never replaced on activation.
    if (FCurrAda->IndiSL.Count() == 0) {
        if (!StartTemplateName.empty() && FileExists(StartTemplateName)) {
            TSysIniFile ini(StartTemplateName, TSysIniFile::iReadOnly);
            ini.ReadStringList("INDITPL", FCurrAda->IndiSL);
            Refresh(-1);
        } else {
            StandardAlsVorlage();
        }
    }
    // The snapshot is taken after the fill, so Reset goes back to the template's entries and not
    // to an empty list.
    FResetSL.Assign(FCurrAda->IndiSL);
    if (!TVAuswahlInitialized) {
        if (RebuildSelectionTree) {
            RebuildSelectionTree(TVAuswahlRaster);
        }
        TVAuswahlInitialized = true;
    }
}

void TRerovazoForm::StandardAlsVorlage() {
    if (!FCurrAda) {
        return;
    }
    // An empty list is overwritten without asking, which keeps DoActivateX free of a question.
    if (FCurrAda->IndiSL.Count() > 0 &&
        AskYesNo(TranslateText("Vorhandene Einträge überschreiben?")) == IDNO) {
        return;
    }
    // The standard list as it stands: the console starts from what the generator last made.
    FCurrAda->IndiSL.Assign(FCurrAda->StndSL);
    Refresh(-1);
}

void TRerovazoForm::Reset() {
    if (!FCurrAda) {
        return;
    }
    FCurrAda->IndiSL.SetText(FResetSL.Text());
    // This sets Selected to -1, so the refresh inside DoOk also runs without a selection.
    Refresh(-1);
    DoOk();
}

void TRerovazoForm::AllesLoeschen() {
    if (!FCurrAda) {
        return;
    }
    const TAdaptation& a = *FCurrAda;
    // The list does not end up empty: one 997 record with the adaptation's reference direction and
    // position remains. X 10, Y 0 and Z 5 end the text with " X10 Y0 Z5".
    TIndiData ref("", "", "997", "",
                  "|" + a.RefTransDirSeq() + " X" + a.X + " Y" + a.Y + " Z" + a.Z, "");
    ref.SetImageIndex(TIndiData::GetImageIndex(TIndiData::imRV, 0));
    FCurrAda->IndiSL.Clear();
    FCurrAda->IndiSL.Add(ref.SaveToString());
    Refresh(-1);
}

void TRerovazoForm::EinzelnLoeschen() {
    TGestalterUtils::ExecICBuilder(icbDelete, nullptr, -1, false);
    MarkProjectModified();
}

void TRerovazoForm::TreeClick(int AbsIndex) {
    if (AbsIndex < 0 || AbsIndex >= static_cast<int>(TreeNodes.size()) || !FCurrAda) {
        return;
    }
    Selected = AbsIndex;
    TGestalterUtils::ExecICBuilder(icbSelect, nullptr, AbsIndex, false);
    // The node index doubles as the line index in IndiSL. A node beyond the last line gets an
    // empty Bez, which hides DimArt.
    const std::string bez =
        AbsIndex < FCurrAda->IndiSL.Count() ? TIndiData(FCurrAda->IndiSL[AbsIndex]).Bez() : "";
    DimArtVisible = bez == "992" || bez == "950";
    const std::string& text = TreeNodes[static_cast<size_t>(AbsIndex)].Text;
    if (text.find(TranslateText("Bolzen mit Bund")) != std::string::npos ||
        text.find(TranslateText("Bolzen ohne Bund")) != std::string::npos) {
        const std::string letters = GetAnlageParamLetters(FCurrAda->Anlage);
        // The edit starts at the first parameter letter found in the node text. If that letter is
        // D, "Bolzen mit Bund D8" is offered as "D8"; without a match the whole text is offered.
        const std::string first = FirstToken(letters, 0);
        const size_t at = first.empty() ? std::string::npos : text.find(first);
        EdIndiTVText = at == std::string::npos ? text : text.substr(at);
        EdIndiTVVisible = true;
    }
    TGestalterUtils::ExecICBuilder(icbRefresh, nullptr, AbsIndex, false);
}

void TRerovazoForm::EdIndiTVDblClick() {
    EdIndiTVVisible = false;
    if (!FCurrAda) {
        return;
    }
    TStringList& sl = FCurrAda->IndiSL;
    int line = -1;
    // The second name is searched only if no line holds the first, and the first matching line
    // wins.
    for (const char* name : {"Bolzen mit Bund", "Bolzen ohne Bund"}) {
        const std::string t = TranslateText(name);
        for (int i = 0; i < sl.Count() && line < 0; ++i) {
            if (sl[i].find(t) != std::string::npos) {
                line = i;
            }
        }
        if (line >= 0) {
            break;
        }
    }
    if (line >= 0) {
        TStringList fields;
        SplitIntoList(sl[line], fields, ';', '\0', '\0', true);
        // Index 3 must exist before it is set, so a line of three fields gets an empty fourth one
        // that then takes the edited text.
        while (fields.Count() < 4) {
            fields.Add("");
        }
        fields.SetStrings(3, EdIndiTVText);
        std::string joined;
        for (int i = 0; i < fields.Count(); ++i) {
            // The separator precedes each field but the first, so empty fields keep their place.
            joined += (i ? ";" : "") + fields[i];
        }
        sl.SetStrings(line, joined);
    }
    Refresh(-1);
    MarkProjectModified();
}

void TRerovazoForm::Back() {
    EdIndiTVVisible = false;
    EdIndiTVText.clear();
    PnMainInForm = true;
    TSysTicket::SendAndFree(new TSysStringTicket(this, "cmd.Close", "", FCurrAda));
}

void TRerovazoForm::TVKonsoleFromICBuilder(const std::string& S, int RefId, int SelIndex) {
    GlobalLogger().Add(lcInfo, "TVKonsoleFromICBuilder %d %d", {RefId, SelIndex});
    // A list meant for another adaptation is dropped, since it would overwrite the entries of the
    // one shown now.
    if (FCurrAda && RefId == FCurrAda->RefId()) {
        FCurrAda->IndiSL.SetText(S);
        Refresh(SelIndex);
    }
}

void TRerovazoForm::TVKonsoleChangeSelByICBuilder(int Sel) {
    // Unlike in Refresh, an index out of range leaves the present selection alone.
    if (Sel >= 0 && Sel < static_cast<int>(TreeNodes.size())) {
        Selected = Sel;
    }
}

void TRerovazoForm::UpdateSelection(int AbsIndex) {
    Selected = AbsIndex >= 0 && AbsIndex < static_cast<int>(TreeNodes.size()) ? AbsIndex : -1;
    TGestalterUtils::ExecICBuilder(icbSelect, nullptr, AbsIndex, false);
    const std::string bez = FCurrAda && Selected >= 0 && Selected < FCurrAda->IndiSL.Count()
                                ? TIndiData(FCurrAda->IndiSL[Selected]).Bez()
                                : "";
    DimArtVisible = bez == "992" || bez == "950";
}

void TRerovazoForm::DoOk() {
    Refresh(Selected);
    MarkProjectModified();
}

void TRerovazoForm::Rebuild() {
    if (Busy || !FCurrAda) {
        return;
    }
    // Busy turns away a nested call while the generator runs. It is cleared on the exception path
    // too, or later rebuilds would do nothing.
    Busy = true;
    try {
        TRerovazoStandardGenerieren::Execute(*FCurrAda);
    } catch (...) {
        Busy = false;
        throw;
    }
    Busy = false;
    Refresh(-1);
}

void TRerovazoForm::ShowPreview(const std::string& Text) {
    TGestalterUtils::ExecPreviewer(PreviewPage, Text);
}

void TRerovazoForm::SetIsActive(bool Value) {
    if (Value == FIsActive) {
        return;
    }
    if (FIsActive) {
        // The string holds one NUL character and is not empty. It is sent while the form still
        // counts as active, and PreviewPageShown sends the same when the page is hidden.
        ShowPreview(std::string(1, '\0'));
    }
    FIsActive = Value;
    if (FIsActive && PreviewPageActive) {
        ShowPreview(FPreviewText);
    }
}

void TRerovazoForm::PreviewPageShown(bool Shown) {
    PreviewPageActive = Shown;
    ShowPreview(Shown ? FPreviewText : std::string(1, '\0'));
}

void TRerovazoForm::SetPreviewText(const std::string& Text) {
    // The text is kept even while the page is hidden, so that PreviewPageShown can show it later.
    FPreviewText = Text;
    if (PreviewPageActive) {
        ShowPreview(Text);
    }
}

void TRerovazoForm::ShowFirstPage() {
    PreviewPageActive = false;
    EdIndiTVVisible = false;
    EdIndiTVText.clear();
    PnMainInForm = false;
}

int TRerovazoForm::DragOver(int Node, bool Ctrl) {
    // DragDrop reads the target stored here, so the last DragOver decides where the node lands.
    DragToNode = Node;
    if (DragFromNode < 0 || DragToNode < 0) {
        return -13;
    }
    return Ctrl ? -12 : -16;
}

void TRerovazoForm::DragDrop() {
    if (DragFromNode < 0 || DragToNode < 0) {
        return;
    }
    // Both nodes travel in one integer, target in the upper part and source in the low 16 bits:
    // target 3 and source 5 give 3 * 65536 + 5 = 196613.
    TGestalterUtils::ExecICBuilder(icbDragDrop, nullptr,
                                   DragToNode * 65536 + (DragFromNode & 0xFFFF), false);
    MarkProjectModified();
}

void TRerovazoForm::AfterTranslation() {
    if (RebuildSelectionTree) {
        RebuildSelectionTree(TVAuswahlRaster);
    }
    if (FCurrAda) {
        Refresh(Selected);
    }
}

bool TRerovazoForm::SpB25Click() {
    if (TVAuswahlRaster == 25) {
        return false;
    }
    TVAuswahlRaster = 25;
    if (RebuildSelectionTree) {
        RebuildSelectionTree(25);
    }
    // The tree now fits raster 25, so the next activation builds it again only if the profile has
    // another raster.
    TVAuswahlInitialized = true;
    return true;
}
