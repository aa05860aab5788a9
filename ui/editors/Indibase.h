// The individual base editor's model: the base model's individual-base list shown as the
// construction tree, the builder's reports, the commands sent to the freestyle builder (reset,
// delete, standard template, drag and drop), the exchange of profile parts and of rasters, and
// the selection tree with its accept. The window shows it and forwards its events.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "AuswahlBaum.h"
#include "IAComm.h"
#include "IndiAccept.Base.h"
#include "SysDatabase.h"

// One node of the construction tree; node i shows line i of the list.
struct TConstructionNode {
    std::string Text;
    int ImageIndex = -1;
    int Parent = -1;
};

// Profile exchange rows: an article number and its counterparts for "QEM", "Strivon" and
// "Torbal" (empty: none).
using TProfileExchangeTable = std::vector<std::array<std::string, 4>>;
// The rows of section [ProfileExchange] of the kit tables; none without the file.
TProfileExchangeTable LoadProfileExchangeTable(const std::string& KitTablesFile);

QV_ENUM(TProfileTarget, ptNone, ptQem, ptStrivon, ptTorbal)

class TIndibaseEditor {
public:
    TIndibaseEditor();
    ~TIndibaseEditor();
    TIndibaseEditor(const TIndibaseEditor&) = delete;
    TIndibaseEditor& operator=(const TIndibaseEditor&) = delete;

    TAuswahlBaum Tree;
    TIndibaseAccept Accept;
    TRasterExchangeTable RasterExchange;
    TProfileExchangeTable ProfileExchange;

    // Commands to the freestyle builder (the window: TGestalterUtils::ExecFSBuilder).
    std::function<void(TFSBuilderCommand, const TStringList*, int)> SendFS;
    // The preview (the window: TGestalterUtils::ExecPreviewer on its preview page).
    std::function<void(const std::string&)> ExecPreviewer;
    // The construction tree is to be drawn anew from Nodes().
    std::function<void()> OnTreeChanged;
    // The construction tree gets the focus when the form is visible and the tree can take it.
    std::function<void()> FocusConstruction;
    // The article lookup of the profile exchange (a spy in tests).
    std::function<std::string(const std::string&, int, double, double, double)> FindByNameAndDims;

    // The current base model's individual-base list; null without a base model.
    TStringList* List() const;
    bool IsCnc() const;

    // ---- construction tree ----
    const std::vector<TConstructionNode>& Nodes() const { return FNodes; }
    int Selected() const { return FSelected; }
    int TopIndex() const { return FTopIndex; }
    void SetTopIndex(int Index) { FTopIndex = Index; }
    // The tree's own selection (a click or a key) without telling the builder.
    void SetSelected(int Index) { FSelected = Index; }
    std::string NodeText(const std::string& Line);
    // Draws the list anew selecting Wanted (-1: the node selected now).
    void Refresh(int Wanted);

    // ---- reports of the builder ----
    void SelektionVomBuilder(int SelIndex);
    void ItemVomBuilder(const std::string& Text, int Index);
    void VorlageVomBuilder(const std::string& Text, int SelIndex);
    void UpdateSelection(int AbsIndex);

    // ---- activation and preview ----
    void DoActivate();
    // After a translation of the form: the selection tree anew, the construction tree kept.
    void AfterTranslation();
    bool IsActive() const { return FIsActive; }
    void SetIsActive(bool Value);
    bool PreviewPageActive = false;
    // The preview page is enabled once an item was previewed; its image is the item's.
    bool PreviewEnabled = false;
    int PreviewImage = -1;
    void SetPreviewText(const std::string& Text);
    const std::string& PreviewText() const { return FPreviewText; }
    void PreviewShow();
    void PreviewHide();

    // ---- commands ----
    void ConstructionClick();
    void Reset();
    void AllesLoeschen();
    void EinzelnLoeschen();
    void StandardAlsVorlage();
    // An accept button (Tag 1 to 5) or the selection tree's own click (-1) on a node.
    void AcceptEntry(int Tag, const std::string& ControlName, const TAuswahlNode* Node);
    void SaveAsTemplate(const std::string& FileName);
    int ExchangeRaster(int SearchRaster);
    int ExchangeProfiles(TProfileTarget Target);

    // ---- drag and drop ----
    static TFSBuilderCommand DragMode(bool Shift, bool Ctrl);
    // The drag cursor of the mode (3, 2, 1), the no-drop cursor (-13) when not accepted.
    static int DragCursor(TFSBuilderCommand Mode, bool Accepted);
    static int PackDragParam(int From, int To) { return To * 65536 + (From & 0xFFFF); }
    void StartDrag() { FDragFrom = FSelected; }
    // Answers whether a drop on To is accepted; the mode follows the keys.
    bool DragOver(int To, bool Shift, bool Ctrl);
    TFSBuilderCommand DragDropCmd() const { return FDragDropCmd; }
    void Drop();

    // The article descriptions (made on first use); only null may be written.
    TSysQuery& ArtQuery();
    void SetArtQuery(TSysQuery* Value);

private:
    void HandOver();
    void Send(TFSBuilderCommand Cmd, const TStringList* Lines, int Param);
    bool ExchangeProfilePart(int Index, TProfileTarget Target, int Raster);
    int ExchangeByTable(int Index, TProfileTarget Target);
    bool ReplaceLine(int Index, const std::string& ArtNr, int ImageIndex);
    std::string ArticleDescription(const std::string& Number, const std::string& Bez);

    std::vector<TConstructionNode> FNodes;
    int FSelected = -1, FTopIndex = -1;
    TStringList FResetSL;
    std::string FPreviewText;
    bool FIsActive = false;
    int FDragFrom = -1, FDragTo = -1;
    TFSBuilderCommand FDragDropCmd = fsbNone;
    std::unique_ptr<TSysQuery> FArtQuery;
};
