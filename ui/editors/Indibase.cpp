// The individual base editor's model: the construction tree over the individual-base list,
// the builder's reports, the commands to the freestyle builder and the exchanges.
#include "Indibase.h"

#include <algorithm>

#include "BaseModelObjects.h"
#include "DbUtils.h"
#include "GestalterUtils.h"
#include "RtlStrings.h"
#include "SysKernel.h"
#include "SysWin.Messages.h"
#include "SysWin.Scan.h"
#include "SysWin.h"

namespace {

// An empty text, a sign, a blank or a decimal point makes this false.
bool IsWholeNumber(const std::string& S) {
    return !S.empty() &&
           std::all_of(S.begin(), S.end(), [](char C) { return C >= '0' && C <= '9'; });
}

// Upper-casing makes the comparison blind to case. The Strivon name is searched as a part of the
// text because more follows it, such as the number and the raster; the other names must match in
// full.
bool IsProfilePart(const std::string& Bez) {
    const std::string u = UpperCase(Bez);
    return u == "TQVQUADERQV" || u == "QUADER LIGHT" || u == "QUADER" || u == "BAR LIGHT" ||
           u == "BAR" || u.find("STRIVONPROFIL SV") != std::string::npos;
}

// The three numbers of a dimension text such as "50x50x300": blanks are skipped, "X" starts
// the next number, anything else ends the reading.
std::array<double, 3> ThreeDims(const std::string& Dim) {
    std::array<std::string, 3> texts;
    size_t n = 0;
    for (char c : UpperCase(Dim)) {
        if (c == ' ') {
            continue;
        }
        if ((c >= '0' && c <= '9') || c == '.') {
            // The n < 2 test below keeps this index inside the array: a third "X" ends the reading
            // instead of starting a fourth number.
            texts[n] += c;
        } else if (c == 'X' && n < 2) {
            ++n;
        } else {
            break;
        }
    }
    std::array<double, 3> res{};
    for (size_t i = 0; i < 3; ++i) {
        // Numbers that were not reached are empty texts and become 0, so "50x50|M8" gives 50, 50
        // and 0.
        res[i] = StrToFloatDotNoExpDef(texts[i], 0);
    }
    return res;
}

} // namespace

TProfileExchangeTable LoadProfileExchangeTable(const std::string& KitTablesFile) {
    return LoadKitTableRows(KitTablesFile, "ProfileExchange");
}

// The callbacks capture this, so the editor must stay at its address as long as Accept can call
// them. An empty line list is passed on as a null pointer, the form the editor's own commands
// without lines use.
TIndibaseEditor::TIndibaseEditor() : Tree(TAuswahlParams::ForIndibase()), Accept(Tree) {
    Accept.SendFS = [this](TFSBuilderCommand C, const TStringList& L, int P) {
        Send(C, L.Count() > 0 ? &L : nullptr, P);
    };
    Accept.ShowPreview = [this](const std::string& Text, int Image) {
        PreviewImage = Image;
        SetPreviewText(Text);
    };
    FindByNameAndDims = FindArticleByNameAndDims;
}

TIndibaseEditor::~TIndibaseEditor() = default;

// Points at the list inside the current model, so edits through it change the model directly. It
// is null without a model, and callers have to test for that.
TStringList* TIndibaseEditor::List() const {
    return HasCurrentBaseModel() ? &CurrentBaseModel()->IndibaseSL : nullptr;
}

bool TIndibaseEditor::IsCnc() const {
    return HasCurrentBaseModel() && CurrentBaseModel()->System == sysCNC;
}

void TIndibaseEditor::Send(TFSBuilderCommand Cmd, const TStringList* Lines, int Param) {
    if (SendFS) {
        SendFS(Cmd, Lines, Param);
    }
}

// Sends the complete list with no line selected and marks the project. Callers run Refresh first,
// so the tree already matches what the builder receives.
void TIndibaseEditor::HandOver() {
    Send(fsbLoadEdit, List(), -1);
    MarkProjectModified();
}

// ---- construction tree -----------------------------------------------------------------------

std::string TIndibaseEditor::ArticleDescription(const std::string& Number, const std::string& Bez) {
    try {
        TSysQuery& q = ArtQuery();
        // ArtQuery may return a query that failed to open, hence the test before Locate. A number
        // that is not found falls through to the translated designation, or to the number itself.
        if (q.Active() && q.Locate("ArtNr", Number)) {
            return q.FieldByName("NBezeichnung").AsString();
        }
    } catch (const std::exception&) {
        return {};
    }
    return Bez.empty() ? Number : TranslateText(Bez);
}

// Composes number, profile, description and dimensions. Only the part of the dimensions before "|"
// is shown; from the rest a kind item takes just its "Name=" value. The final Trim removes the
// outer blanks that empty parts leave.
std::string TIndibaseEditor::NodeText(const std::string& Line) {
    const TIndiData item(Line);
    std::string dim = item.Dim(), rest;
    const size_t bar = dim.find('|');
    if (bar != std::string::npos) {
        rest = Trim(dim.substr(bar + 1));
        dim = dim.substr(0, bar);
    }
    dim = Trim(dim);
    std::string number, desc;
    int code = -1;
    if (TryGetIndiKindCode(item.Bez(), code)) {
        desc = Trim(GetIndiKindCaption(code) + " " + ScanString("Name=", rest));
    } else {
        // An article number that is not purely digits is left out of the caption and not looked
        // up.
        number = IsWholeNumber(item.ArtNr()) ? item.ArtNr() : std::string();
        desc = number.empty() ? TranslateText(item.Bez()) : ArticleDescription(number, item.Bez());
    }
    if (StartsText("TQv", desc)) {
        desc.erase(0, 3);
    }
    return Trim(number + " " + item.Profil() + " " + desc + " " + dim);
}

// Rebuilds all nodes from the list. A negative Wanted keeps the present selection; selection and
// top line survive only if their index still exists, otherwise they become -1. Listeners are told
// even when there is no list.
void TIndibaseEditor::Refresh(int Wanted) {
    const int top = FTopIndex;
    if (Wanted < 0) {
        Wanted = FSelected;
    }
    FNodes.clear();
    FSelected = FTopIndex = -1;
    if (const TStringList* list = List()) {
        for (int i = 0; i < list->Count(); ++i) {
            const TIndiData item((*list)[i]);
            const int parent =
                item.ParentIndex() >= 0 && item.ParentIndex() < i ? item.ParentIndex() : -1;
            FNodes.push_back({NodeText((*list)[i]), item.ImageIndex(), parent});
        }
    }
    const int count = static_cast<int>(FNodes.size());
    if (Wanted >= 0 && Wanted < count) {
        FSelected = Wanted;
    }
    if (top >= 0 && top < count) {
        FTopIndex = top;
    }
    if (OnTreeChanged) {
        OnTreeChanged();
    }
}

// ---- reports of the builder ------------------------------------------------------------------

void TIndibaseEditor::SelektionVomBuilder(int SelIndex) {
    // Takes over the builder's selection without sending it back, which would echo the report;
    // UpdateSelection is the way that also tells the builder.
    FSelected = SelIndex >= 0 && SelIndex < static_cast<int>(FNodes.size()) ? SelIndex : -1;
    if (OnTreeChanged) {
        OnTreeChanged();
    }
}

void TIndibaseEditor::ItemVomBuilder(const std::string& Text, int Index) {
    TStringList* list = List();
    // The builder's index is checked against the list, and the nodes are checked separately below,
    // since the list may have grown without a Refresh.
    if (!list || Index < 0 || Index >= list->Count()) {
        return;
    }
    list->SetStrings(Index, Text);
    if (Index < static_cast<int>(FNodes.size())) {
        FNodes[Index].Text = NodeText(Text);
    }
    if (OnTreeChanged) {
        OnTreeChanged();
    }
}

void TIndibaseEditor::VorlageVomBuilder(const std::string& Text, int SelIndex) {
    if (FocusConstruction) {
        FocusConstruction();
    }
    // The builder's text replaces the whole list, so the nodes are rebuilt afterwards rather than
    // patched.
    if (TStringList* list = List()) {
        list->SetText(Text);
    }
    Refresh(SelIndex);
}

void TIndibaseEditor::UpdateSelection(int AbsIndex) {
    SelektionVomBuilder(AbsIndex);
    Send(fsbSelect, nullptr, AbsIndex);
}

// ---- activation and preview ------------------------------------------------------------------

void TIndibaseEditor::DoActivate() {
    // a tree of another raster is filled anew in raster 25
    if (!Tree.SwitchRaster(25) && !Tree.Initialized()) {
        // Needed only for the first activation, when the raster is already 25 and SwitchRaster
        // therefore has nothing to fill.
        Tree.Rebuild();
    }
    // Takes the snapshot that Reset restores. Clearing first leaves it empty when there is no
    // model, so no lines of an earlier one remain.
    FResetSL.Clear();
    if (const TStringList* list = List()) {
        FResetSL.Assign(*list);
    }
}

void TIndibaseEditor::AfterTranslation() {
    // Captions are built with translated texts, so both the selection tree and the construction
    // nodes have to be made again.
    Tree.Rebuild();
    if (List()) {
        Refresh(-1);
    }
}

void TIndibaseEditor::SetIsActive(bool Value) {
    if (Value == FIsActive) {
        return;
    }
    if (FIsActive) {
        // The preview is taken away before the flag changes; the activation below loads the list
        // first and shows the preview after it.
        PreviewHide();
    }
    FIsActive = Value;
    if (FIsActive) {
        Send(fsbLoadEdit, List(), FSelected);
        if (PreviewPageActive) {
            PreviewShow();
        }
    }
}

void TIndibaseEditor::SetPreviewText(const std::string& Text) {
    FPreviewText = Text;
    // Once a text has enabled the preview it stays enabled, even when a category later clears the
    // text.
    PreviewEnabled = PreviewEnabled || !Text.empty();
    if (PreviewPageActive) {
        PreviewShow();
    }
}

void TIndibaseEditor::PreviewShow() {
    if (ExecPreviewer) {
        ExecPreviewer(FPreviewText);
    }
}

void TIndibaseEditor::PreviewHide() {
    if (ExecPreviewer) {
        // A single zero character means hide. It differs from the empty string, which PreviewShow
        // passes for a preview without content.
        ExecPreviewer(std::string(1, '\0'));
    }
}

// ---- commands --------------------------------------------------------------------------------

void TIndibaseEditor::ConstructionClick() {
    if (FSelected >= 0) {
        Send(fsbSelect, nullptr, FSelected);
    }
}

// Goes back to the state of the last DoActivate, not to the state before the last command.
void TIndibaseEditor::Reset() {
    if (TStringList* list = List()) {
        list->Assign(FResetSL);
    }
    Refresh(-1);
    HandOver();
}

void TIndibaseEditor::AllesLoeschen() {
    if (TStringList* list = List()) {
        list->Clear();
    }
    Refresh(-1);
    HandOver();
}

// Only the command goes out; the list is not touched here, and the nodes change when the builder
// reports back.
void TIndibaseEditor::EinzelnLoeschen() {
    Send(fsbDelete, nullptr, -1);
    MarkProjectModified();
}

void TIndibaseEditor::StandardAlsVorlage() {
    const TStringList* list = List();
    // An absent or empty list has nothing to lose, so the question is skipped.
    if (!list || list->Count() == 0 ||
        AskYesNo(TranslateText("Vorhandene Einträge überschreiben? ")) != IDNO) {
        Send(fsbMakeTemplate, nullptr, -1);
    }
}

void TIndibaseEditor::AcceptEntry(int Tag, const std::string& ControlName,
                                  const TAuswahlNode* Node) {
    // Set before each accept, because the current model and its system may have changed since the
    // last one.
    Accept.Cnc = IsCnc();
    // Cleared first, so that a change from an earlier accept does not mark the project again.
    Accept.Modified = false;
    Accept.Accept(Tag, ControlName, Node);
    if (Accept.Modified) {
        MarkProjectModified();
    }
}

void TIndibaseEditor::SaveAsTemplate(const std::string& FileName) {
    TAuswahlBaum::SaveTemplate(FileName, List() ? *List() : TStringList());
    Tree.AddTemplateEntry(FileName);
}

// ---- exchanges -------------------------------------------------------------------------------

int TIndibaseEditor::ExchangeRaster(int SearchRaster) {
    TStringList* list = List();
    if (!list) {
        return 0;
    }
    // The exchange works on separate items; the list is written back only when something changed,
    // so a count of 0 leaves it and the builder alone.
    TIndiData::TList items(true);
    items.AssignFrom(*list);
    const bool cnc = IsCnc();
    const int count = Tree.ExchangeRaster(
        items, SearchRaster, RasterExchange,
        [cnc](const std::string& ArtNr, const std::string& Para, const std::string& Vari) {
            return GetDBData(ArtNr, Para, Vari, "", cnc);
        });
    if (count > 0) {
        items.AssignTo(*list);
        Refresh(-1);
        HandOver();
    }
    return count;
}

// Needs a model and a valid Index, as neither is tested here. Position parameters, variators and
// parent come from the old line; designation and dimensions come from the database row of the new
// article.
bool TIndibaseEditor::ReplaceLine(int Index, const std::string& ArtNr, int ImageIndex) {
    TStringList& list = *List();
    const TIndiData old(list[Index]);
    auto item = GetDBData(ArtNr, old.Para(), old.Vari(), "", IsCnc());
    if (!item) {
        // a counterpart the database lacks keeps the line as it was
        return false;
    }
    item->SetParentIndex(old.ParentIndex());
    item->SetImageIndex(ImageIndex);
    list.SetStrings(Index, item->Text());
    return true;
}

bool TIndibaseEditor::ExchangeProfilePart(int Index, TProfileTarget Target, int Raster) {
    const TIndiData line((*List())[Index]);
    auto [a, b, c] = ThreeDims(line.Dim());
    std::string art;
    int image = 0;
    if (Target == ptStrivon) {
        // a raster of 0 or less would never shorten the length
        while (art.empty() && c > 0 && Raster > 0) {
            art = FindByNameAndDims(SafeFormat("Strivonprofil SV%d mit Raster", {Raster}), Raster,
                                    a, b, c);
            c -= Raster;
        }
        image = 45;
    } else if (Target == ptTorbal) {
        // Torbal columns are square, and only the line's length is taken over: raster 25 looks for
        // 64 x 64, raster 40 for 80 x 80.
        const double side = Raster < 26 ? 64 : 80;
        art = FindByNameAndDims("Torbalsäule Typ C1", 0, side, side, c);
        image = 44;
    }
    // With no article found the line stays as it is and false keeps it out of the count.
    return !art.empty() && ReplaceLine(Index, art, image);
}

int TIndibaseEditor::ExchangeByTable(int Index, TProfileTarget Target) {
    int count = 0;
    for (const auto& row : ProfileExchange) {
        // Read anew for every row, since ReplaceLine may have changed the line in the meantime.
        const TIndiData line((*List())[Index]);
        // The first cell holds the number to be replaced, and the value of Target picks the column
        // of its counterpart. An empty cell means there is none.
        const std::string& partner = row[static_cast<size_t>(Target)];
        if (row[0] == line.ArtNr() && !partner.empty() && ReplaceLine(Index, partner, 0)) {
            ++count;
        }
    }
    return count;
}

int TIndibaseEditor::ExchangeProfiles(TProfileTarget Target) {
    TStringList* list = List();
    int count = 0;
    // Lines are replaced in place, so the indices and the count stay valid during the loop.
    // Without a list, or with ptNone, it does not run and the message reports 0.
    for (int i = 0; list && Target != ptNone && i < list->Count(); ++i) {
        const TIndiData line((*list)[i]);
        if (IsProfilePart(line.Bez())) {
            // A profile text that is not a number counts as raster 25.
            count += ExchangeProfilePart(i, Target, StrToIntDef(line.Profil(), 25)) ? 1 : 0;
        } else {
            count += ExchangeByTable(i, Target);
        }
    }
    // Refreshed and handed over once after the loop, so the builder loads the finished list
    // instead of every single step.
    if (count > 0) {
        Refresh(-1);
        HandOver();
    }
    ShowInfoFmt(TranslateText("Anzahl der geänderten Einträge: %d"), {count});
    return count;
}

// ---- drag and drop ---------------------------------------------------------------------------

TFSBuilderCommand TIndibaseEditor::DragMode(bool Shift, bool Ctrl) {
    // Shift wins when both keys are held.
    if (Shift) {
        return fsbDragDropAsChild;
    }
    return Ctrl ? fsbDragDropAsChildEx : fsbDragDropAsSibbling;
}

int TIndibaseEditor::DragCursor(TFSBuilderCommand Mode, bool Accepted) {
    if (!Accepted) {
        return -13;
    }
    switch (Mode) {
    case fsbDragDropAsChild:
        return 2;
    case fsbDragDropAsChildEx:
        return 1;
    default:
        return 3;
    }
}

// Stores target and mode even when it refuses, because Drop takes both from the last call. A drop
// needs two different existing nodes, so a node cannot be dropped on itself.
bool TIndibaseEditor::DragOver(int To, bool Shift, bool Ctrl) {
    FDragTo = To;
    FDragDropCmd = DragMode(Shift, Ctrl);
    const int count = static_cast<int>(FNodes.size());
    return FDragFrom >= 0 && FDragFrom < count && To >= 0 && To < count && To != FDragFrom;
}

// Checks nothing itself: it may only follow a DragOver that returned true. The list is not changed
// here; the builder receives both indices packed into one parameter.
void TIndibaseEditor::Drop() {
    MarkProjectModified();
    Send(FDragDropCmd, nullptr, PackDragParam(FDragFrom, FDragTo));
}

// ---- article query ---------------------------------------------------------------------------

TSysQuery& TIndibaseEditor::ArtQuery() {
    // Opened on first use and kept. If opening fails the message appears once, and the inactive
    // query is kept as well, so later calls do not try again; callers test Active for that reason.
    if (!FArtQuery) {
        FArtQuery = GetSysDatabase().CreateQuery("select distinct ArtNr, NBezeichnung, NDims, "
                                                 "Gewicht, Preis, Memo, Raster from Artikel");
        try {
            FArtQuery->Open();
        } catch (const std::exception& e) {
            ShowExceptionMessage(e);
        }
    }
    return *FArtQuery;
}

void TIndibaseEditor::SetArtQuery(TSysQuery* Value) {
    // Only null is accepted: the setter serves to drop the kept query, and the next ArtQuery call
    // creates and opens a new one.
    QV_ASSERT(Value == nullptr);
    FArtQuery.reset();
}
