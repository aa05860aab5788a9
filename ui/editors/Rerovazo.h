// The individual console editor as a widget-free form model: the console tree of one
// adaptation, console templates, Reset and the delete commands, tree click and inline edit,
// drag and drop, and the hand-over with the individual-console builder.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "BaseModelObjects.h"
#include "GestalterUtils.h"

class TRerovazoForm : public TObject {
    QV_CLASS(TRerovazoForm, TObject)
public:
    using TAdaptation = TBaseModel::TAdaptation;

    TRerovazoForm();
    ~TRerovazoForm() override;
    TRerovazoForm(const TRerovazoForm&) = delete;
    TRerovazoForm& operator=(const TRerovazoForm&) = delete;

    // ---- what the shell fills in ----
    // The start-menu file the project was opened from (empty: none).
    std::function<std::string()> StartMenuProjectFile;
    // Where console templates are saved.
    std::string TemplateFolder;
    // Rebuilds the selection tree for a raster (the tree of the selection editor).
    std::function<void(int Raster)> RebuildSelectionTree;
    // The preview page as the previewer's host.
    TObject* PreviewPage = nullptr;

    // ---- operations ----
    void SelectAda(TAdaptation* A) { FCurrAda = A; }
    TAdaptation* CurrAda() const { return FCurrAda; }
    void DoActivateX();
    void Rebuild();
    void SetIsActive(bool Value);
    bool IsActive() const { return FIsActive; }
    void UpdateSelection(int AbsIndex);
    void TVKonsoleFromICBuilder(const std::string& S, int RefId, int SelIndex);
    void TVKonsoleChangeSelByICBuilder(int Sel);
    void DoOk();
    // Fills the console tree from the console list, selecting Index when valid, and asks the
    // other views of the list to refresh.
    void Refresh(int Index);
    void ShowFirstPage();
    // After each translation: the selection tree is built anew for its raster and the console
    // tree refreshed with its selection.
    void AfterTranslation();
    // The raster button 25 (the catalogue opens the form so); false when the tree already has
    // that raster.
    bool SpB25Click();

    // ---- commands ----
    void StandardAlsVorlage();
    void Reset();
    void AllesLoeschen();
    void EinzelnLoeschen();
    void Kopieren() {}
    void DimArtClick() {}
    void TreeClick(int AbsIndex);
    void EdIndiTVDblClick();
    void Back();
    void DragStart(int Node) { DragFromNode = Node; }
    // The cursor while dragging over Node (-1: none): -12 with Ctrl, -16 without, -13 refused.
    int DragOver(int Node, bool Ctrl);
    void DragDrop();
    bool TreeCollapsing() const { return false; }
    void SetPreviewText(const std::string& Text);
    void PreviewPageShown(bool Shown);

    // ---- state ----
    std::vector<TConsoleTreeNode> TreeNodes;
    int Selected = -1;
    std::string EdIndiTVText;
    bool EdIndiTVVisible = false;
    bool DimArtVisible = false;
    bool PreviewPageActive = false;
    bool PreviewPageEnabled = false;
    bool PnMainInForm = true;
    int TVAuswahlRaster = 25;
    bool TVAuswahlInitialized = false;
    std::string StartTemplateName;
    const TStringList& ResetSL() const { return FResetSL; }
    const std::string& PreviewText() const { return FPreviewText; }
    int DragFromNode = -1, DragToNode = -1;

private:
    void ShowPreview(const std::string& Text);
    TAdaptation* FCurrAda = nullptr;
    TStringList FResetSL;
    std::string FPreviewText;
    bool FIsActive = false;
    bool Busy = false;
};
