// The adaptation table's grid: rows over the adaptation list, cell texts and colours, the
// selection, the navigator, the status line and the ticket that repaints it.
#include "RPS.h"

#include <algorithm>
#include <chrono>
#include <ctime>

#include "GestalterUtils.h"
#include "IAComm.h"
#include "ModelQv.h"
#include "QvZylinder.h"
#include "RerovazoStandardGenerieren.h"
#include "RtlStrings.h"
#include "SysIniFile.h"
#include "SysRtti.h"
#include "SysTicket.h"
#include "SysWin.h"
#include "SysWin.Messages.h"

using TAdaptation = TBaseModel::TAdaptation;
using TAdaptationList = TBaseModel::TAdaptationList;

// Every separator ends a field and the rest is always added, so the result has at least one entry:
// "a;;b" split at ';' gives "a", "" and "b", and "a;" gives "a" and "".
std::vector<std::string> RPSSplit(std::string_view S, char Sep) {
    std::vector<std::string> r;
    size_t start = 0;
    for (;;) {
        const size_t p = S.find(Sep, start);
        // Without a further separator p is npos and substr takes all that is left. After a
        // trailing separator start equals S.size(), which substr still accepts and answers with an
        // empty field.
        r.emplace_back(S.substr(start, p == std::string_view::npos ? p : p - start));
        if (p == std::string_view::npos) {
            return r;
        }
        start = p + 1;
    }
}

// ---- host defaults ----

bool TRPSHost::TryFindPropertyInfo(const std::string& Section, std::string& Info) const {
    // No model, no built QvModel, one of another class or an empty text all end as false, so
    // ShowStatusLine may print Info whenever this returns true.
    TBaseModel* model = HasCurrentBaseModel() ? CurrentBaseModel() : nullptr;
    auto* qv = model ? dynamic_cast<TModelQv*>(model->QvModel) : nullptr;
    return qv && qv->TryFindSubPropertyInfo(Section, Info) && !Info.empty();
}

void TRPSHost::GenerateStandardList(TAdaptation& Ada) {
    TRerovazoStandardGenerieren::Execute(Ada);
}

void TRPSHost::UpdateRefDir(TAdaptation& Ada) {
    TRerovazoStandardGenerieren::UpdateRefDir(Ada, Ada.StndSL);
}

std::string TRPSHost::ShortDate() const {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    // tm_mon counts from 0 and tm_year from 1900, hence the two corrections: day 5 with tm_mon 2
    // begins "05.03.".
    return SafeFormat("%.2d.%.2d.%d", {tm.tm_mday, tm.tm_mon + 1, tm.tm_year + 1900});
}

// ---- keyword articles ----

namespace {

// Borrowed, not owned: the articles passed to SetRPSKeywordArticles must live until they are
// replaced or null is set.
const TRPSKeywordArticles* GArticlesOverride = nullptr;
std::unique_ptr<TRPSKeywordArticles> GArticles;

bool IsCatalogueNumber(const std::string& S) {
    // The length is tested first, so S[0] is only read on a text that has it. "N12345" and
    // "N123456" pass; "n12345" and "N1234" do not.
    if ((S.size() != 6 && S.size() != 7) || S[0] != 'N') {
        return false;
    }
    for (size_t i = 1; i < S.size(); ++i) {
        if (S[i] < '0' || S[i] > '9') {
            return false;
        }
    }
    return true;
}

} // namespace

void TRPSKeywordArticles::LoadFromFile(const std::string& FileName) {
    TSysIniFile ini(FileName, TSysIniFile::iReadOnly);
    auto read = [&ini](const char* Key) {
        const std::string v = Trim(ini.ReadString("KeywordArticles", Key));
        if (!IsCatalogueNumber(v)) {
            throw eMinor(SafeFormat("KeywordArticles: %s=\"%s\"", {Key, v}));
        }
        return v;
    };
    STD = read("STD");
    PT = read("PT");
    PT2 = read("PT2");
    CL = read("CL");
    MBS = read("MBS");
}

const TRPSKeywordArticles& RPSKeywordArticles() {
    if (GArticlesOverride) {
        return *GArticlesOverride;
    }
    if (!GArticles) {
        GArticles = std::make_unique<TRPSKeywordArticles>();
        const std::string file = KitTablesFileName();
        if (!file.empty()) {
            GArticles->LoadFromFile(file);
        }
    }
    return *GArticles;
}

// Null also drops the cached articles, so a reference obtained earlier from RPSKeywordArticles
// must not be kept across such a call. Setting others leaves the cache alone and merely hides it.
void SetRPSKeywordArticles(const TRPSKeywordArticles* Articles) {
    GArticlesOverride = Articles;
    if (!Articles) {
        GArticles.reset();
    }
}

// ---- construction ----

QV_RTTI_CLASS(RPS, TRPSForm) {}

// The index is the Col that CellText and AdaGridSelectCell work with, so moving a column means
// changing their numbers too. The titles of 3, 4 and 8 go to TranslateText with their leading
// blanks.
const std::array<const char*, TRPSForm::ColCount> TRPSForm::ColHeaders = {
    "Id", "St", "A", " Art", "Richt.", "   X", "   Y", "   Z", " [Id] Bezeichnung"};
const std::array<int, TRPSForm::ColCount> TRPSForm::ColWidths = {16, 16, 16, 200, 32,
                                                                 48, 48, 48, 0};

// Without a host the table answers through its own headless one. FHost may therefore point into
// this object, one reason why a table must not be copied.
TRPSForm::TRPSForm(TRPSHost* Host)
    : FHost(Host ? Host : &FDefaultHost),
      FCurrSelection(std::make_unique<TAdaptationList>(nullptr)),
      FCopySelection(std::make_unique<TAdaptationList>(nullptr)) {
    TicketController().RegisterTicketHandler(this, &TRPSForm::TicketHandler);
    SpannerAktiv = true; // the box "Spanner aktiv" is ticked when the table is made
}

TRPSForm::~TRPSForm() {
    // The controller was given this object's address, so the registration must end with the object
    // or a later ticket would reach a destroyed table.
    TicketController().UnregisterTicketHandler(this, &TRPSForm::TicketHandler);
}

TBaseModel* TRPSForm::Model() const {
    return HasCurrentBaseModel() ? CurrentBaseModel() : nullptr;
}

std::string TRPSForm::Text(const char* List, int Value, const std::string& Name) const {
    return Host().ItemText(List, Value, Name);
}

void TRPSForm::TicketHandler(TSysTicket* Ticket) {
    // Tickets with another command, or whose data is not an adaptation, are ignored. The rest mark
    // the project as modified and repaint, but FRows stays as it is: added or deleted adaptations
    // need RebuildRPSAdaGrid.
    if (!SameText(Ticket->Command(), "cmd.RefreshView") ||
        !dynamic_cast<TAdaptation*>(Ticket->Data())) {
        return;
    }
    MarkProjectModified();
    RefreshRPSAdaGrid();
    RefreshNavi();
}

void TRPSForm::SetInfoHints(bool On) {
    FInfoHints = On;
    Host().Repaint();
}

void TRPSForm::SetSpannerAktiv(bool On) {
    SpannerAktiv = On;
}

// ---- rows and selection ----

void TRPSForm::RebuildRPSAdaGrid() {
    // Both lists hold plain pointers to the model's adaptations, which may have gone since the
    // last build, so they are emptied before anything reads them.
    FCurrSelection->Clear();
    FRows.clear();
    TBaseModel* model = Model();
    if (model) {
        const TAdaptationList& list = model->Adaptations();
        for (int i = 0; i < list.Count(); ++i) {
            FRows.push_back(&list.Items(i));
        }
    }
    // What was copied from another design or deleted since may not be pasted.
    for (int i = FCopySelection->Count() - 1; i >= 0; --i) {
        // Entries are matched by address against the new rows. The loop runs downwards so that
        // taking one out does not shift those still to be checked.
        const TAdaptation* c = &FCopySelection->Items(i);
        if (std::find(FRows.begin(), FRows.end(), c) == FRows.end()) {
            FCopySelection->Extract(i);
        }
    }
    // With nothing in the editor, the first adaptation that is active and not fixed is activated.
    // If there is none, the editor stays empty.
    if (model && !Host().EditorAdaptation()) {
        const TAdaptationList& list = model->Adaptations();
        for (int i = 0; i < list.Count(); ++i) {
            TAdaptation& a = list.Items(i);
            if (a.Aktiv() && !a.Fixed()) {
                Host().EditorActivate(&a, true);
                break;
            }
        }
    }
    // Asked only now, since the activation above may have changed the answer. With no current
    // adaptation no row matches and the empty last row is chosen: three adaptations give RowCount
    // 5 and row 4.
    TAdaptation* current = Host().EditorAdaptation();
    int row = RowCount() - 1;
    for (int i = 0; i < static_cast<int>(FRows.size()); ++i) {
        if (FRows[static_cast<size_t>(i)] == current) {
            row = i + 1;
        }
    }
    // This refills the selection and must come before RefreshNavi, which colours the buttons by
    // it.
    SetRowAlone(row);
    Host().Repaint();
    RefreshNavi();
}

void TRPSForm::RefreshRPSAdaGrid() {
    Host().Repaint();
}

TAdaptation* TRPSForm::RowAda(int Row) const {
    if (Row < 1 || Row > static_cast<int>(FRows.size())) {
        return nullptr;
    }
    // Row 0 is the header, so row r shows FRows[r - 1].
    return FRows[static_cast<size_t>(Row - 1)];
}

int TRPSForm::RowOf(const TAdaptation* Ada) const {
    for (int i = 0; i < static_cast<int>(FRows.size()); ++i) {
        if (FRows[static_cast<size_t>(i)] == Ada) {
            return i + 1;
        }
    }
    QV_ASSERT_MSG(false, "rps 213");
    return 0;
}

void TRPSForm::SetSelection(int Top, int Bottom) {
    // RowCount is at least 2, even without a model, so last is at least 1 and the clamp range is
    // valid. The ends may come in either order; FRow is not moved here.
    const int last = RowCount() - 1;
    FSelTop = std::clamp(std::min(Top, Bottom), 1, last);
    FSelBottom = std::clamp(std::max(Top, Bottom), 1, last);
    ReadSelection();
}

void TRPSForm::SetRow(int Row, bool RangeSelect) {
    const int last = RowCount() - 1;
    Row = std::clamp(Row, 1, last);
    // The anchor is the end of the range opposite the current row and must be read before FRow
    // changes. With rows 3 to 6 selected and FRow 6, extending to row 2 keeps 3 and selects 2 to
    // 3; extending on to row 5 then selects 3 to 5.
    const int anchor = RangeSelect ? (FRow == FSelTop ? FSelBottom : FSelTop) : Row;
    FRow = Row;
    SetSelection(anchor, Row);
}

void TRPSForm::SetRowAlone(int Row) {
    SetRow(Row, false);
}

void TRPSForm::ReadSelection() {
    FCurrSelection->Clear();
    for (int r = FSelTop; r <= FSelBottom; ++r) {
        // The empty last row has no adaptation and adds nothing, so the selection can be empty
        // although a row is current.
        if (TAdaptation* a = RowAda(r)) {
            FCurrSelection->Add(a);
        }
    }
}

void TRPSForm::AdaGridSelectCell(int Col, int Row) {
    TAdaptation* a = RowAda(Row);
    // A click on the header or the empty last row leaves the current row and the selection as they
    // were.
    if (!a) {
        return;
    }
    FRow = Row;
    FSelTop = FSelBottom = Row;
    ReadSelection();
    // A click in the column "A" takes the same path as the space key in AdaGridKeyDown. It comes
    // before the status line and the navigator so that these show the state after the command.
    if (Col == 2) {
        ToggleCommand(' ');
    }
    ShowStatusLine(*a);
    RefreshNavi();
}

// The empty last row stands for the next adaptation, which the activation makes.
void TRPSForm::AdaGridDblClick() {
    Host().ClearMeasureViews();
    TGestalterUtils::ActivateAdaptation(RowAda(FRow), true);
}

void TRPSForm::NewAdaptation() {
    Host().ClearMeasureViews();
    TGestalterUtils::ActivateAdaptation(nullptr, true);
}

void TRPSForm::AdaGridKeyDown(char Key) {
    ToggleCommand(Key);
}

bool TRPSForm::AdaGridSelectionByRefId(int RefId) {
    TBaseModel* model = Model();
    TAdaptation* a = model ? model->Adaptations().GetByRefId(RefId) : nullptr;
    if (!a) {
        return false;
    }
    // The model finds the adaptation but RowOf searches FRows, so the grid must have been rebuilt
    // since the adaptation was made.
    SetRowAlone(RowOf(a));
    RefreshNavi();
    Host().EditorActivate(a, false);
    return true;
}

// ---- cells ----

bool TRPSForm::CircleColor(const TAdaptation& Ada, TColor& Color) {
    const TAdaStatus s = Ada.Status();
    const bool error = s == astErrorInternal || s == astErrorExternal;
    // Fixed comes before the status: a fixed adaptation always gets a circle, and an error only
    // changes its colour. One that is not fixed may have none, and Color is then left untouched.
    if (Ada.Fixed()) {
        Color = error ? RGBToColor(186, 85, 211) : RGBToColor(65, 105, 225);
        return true;
    }
    switch (s) {
    case astReady:
    case astChanged:
        Color = StatusWarningColor;
        return true;
    case astOk:
        Color = RGBToColor(144, 238, 144);
        return true;
    case astErrorInternal:
    case astErrorExternal:
        Color = RGBToColor(255, 69, 0);
        return true;
    default:
        return false;
    }
}

int TRPSForm::ActivityImage(const TAdaptation* Ada) {
    if (!Ada) {
        return -1;
    }
    if (!Ada->Aktiv()) {
        return 0;
    }
    return Ada->Visible() ? 1 : 2;
}

std::string TRPSForm::SummaryText(const TAdaptation& Ada) const {
    std::string s = Ada.Bez + " ";
    s += Ada.IsRovedid && !Ada.HasMeasureInfo() ? TranslateText("Individuell")
                                                : EnumText("FcbAnlage", Ada.Anlage);
    std::string fixed = Ada.Fixed() ? "F" : "";
    if (Ada.ParentAda > 0) {
        fixed += IntToStr(Ada.ParentAda);
    }
    // A mirrored, fixed adaptation "K1" with parent 4 begins ": F4 K1 "; one with none of these
    // begins ".  K1 ", with two blanks because the middle part is empty.
    s = SafeFormat("%s%s %s", {std::string(Ada.Spiegeln() ? ":" : ".") + " ", fixed, s});
    for (TProfil p : {Ada.KPF1, Ada.KPF2, Ada.KPF3, Ada.KPF4}) {
        if (p != pfUndefined) {
            s += " " + EnumText("FComboPF", p);
        }
    }
    return s;
}

std::string TRPSForm::CellText(int Col, int Row) const {
    const TAdaptation* a = RowAda(Row);
    // The header must be handled before the null test, as RowAda is null for row 0 too.
    if (Row == 0) {
        const std::string h = ColHeaders[static_cast<size_t>(Col)];
        return Col == 3 || Col == 4 || Col == 8 ? TranslateText(h) : h;
    }
    if (!a) {
        return {};
    }
    switch (Col) {
    case 0:
        return IntToStr(a->RefId());
    case 3:
        return SummaryText(*a);
    case 4:
        return EnumText("FcbDir", a->Dir);
    case 5:
        return a->X;
    case 6:
        return a->Y;
    case 7:
        return a->Z;
    case 8:
        return a->Bez;
    default:
        return {};
    }
}

TColor TRPSForm::CellBackground(int Col, int Row) const {
    if (Row == 0) {
        return HeaderColor;
    }
    return Col > 1 && RowSelected(Row) ? SelectedColor : CellColor;
}

// ---- navigator ----

std::string TRPSForm::CompName(int I) {
    return SafeFormat("bRPS%.2d", {I});
}

void TRPSForm::RefreshNavi() {
    // All buttons are reset first, so those past the end of the list, or all of them without a
    // model, lose their old adaptation and caption.
    for (TRPSNaviButton& b : FNavi) {
        b = TRPSNaviButton{};
    }
    TBaseModel* model = Model();
    if (!model) {
        return;
    }
    const TAdaptationList& list = model->Adaptations();
    // Only the first NaviCount adaptations get a button; later ones are reached through the grid
    // alone.
    for (int i = 0; i < list.Count() && i < NaviCount; ++i) {
        TAdaptation& a = list.Items(i);
        TRPSNaviButton& b = FNavi[static_cast<size_t>(i)];
        b.Tag = &a;
        const bool selected = FCurrSelection->IndexOf(&a) >= 0;
        if (selected && a.Aktiv()) {
            b.Color = SelectedColor;
        } else if (selected) {
            b.Color = NaviSelectedColor;
        } else if (a.Aktiv()) {
            // An adaptation neither selected nor active keeps the default button colour from the
            // reset.
            b.Color = CellColor;
        }
        b.Bold = a.Fixed();
        b.FontColor = a.Fixed() ? clBlue : clBlack;
        b.Caption = IntToStr(a.RefId());
    }
}

void TRPSForm::NaviClick(int I) {
    if (I < 1 || I > NaviCount) {
        return;
    }
    // a button without adaptation makes the next one
    Host().ClearMeasureViews();
    // Buttons count from 1, the array from 0. Tag is the pointer stored by the last RefreshNavi,
    // so that must run after adaptations are deleted and before the next click.
    TGestalterUtils::ActivateAdaptation(FNavi[static_cast<size_t>(I - 1)].Tag, true);
}

// ---- status line ----

void TRPSForm::ShowStatusLine(const TAdaptation& Ada) {
    // Cleared first because not every path below writes the panel: an error without a known cause
    // only turns the colour red.
    Host().SetStatusPanel(3, "");
    // The section name carries the id with at least two digits: RefId 7 looks up "Ada-07".
    const std::string section = SafeFormat("Ada-%.2d", {Ada.RefId()});
    std::string info;
    const bool hasInfo = Host().TryFindPropertyInfo(section, info);
    // An error outranks the property information, which then appears only as a possible cause
    // beside the fixed element.
    if (Ada.Status() == astErrorInternal || Ada.Status() == astErrorExternal) {
        const std::string fix = Ada.FixBuild.AsString();
        const std::string part1 = fix.empty() ? "" : SafeFormat("Fix an Element=%s", {fix});
        const std::string part2 =
            hasInfo ? SafeFormat("Eigenschaften für Konsolenquader: %s", {info}) : "";
        if (!part1.empty() || !part2.empty()) {
            Host().SetStatusPanel(
                3, SafeFormat("Fehlerursache möglicherweise:    %s    %s", {part1, part2}));
        }
        Host().SetStatusColor(clRed);
    } else if (hasInfo) {
        Host().SetStatusPanel(3, SafeFormat("Eigenschaften: %s", {info}));
        Host().SetStatusColor(StatusWarningColor);
    } else {
        Host().SetStatusColor(clWindow);
    }
}
