// The adaptation dimensioning: show and close, the view slots and the dimension items.
#include "AdaMeasure.h"

#include <cmath>

#include "FICMain.h"
#include "FQBMain.h"
#include "FQvViewer.h"
#include "FViewer.Print.h"
#include "GestalterUtils.h"
#include "SysMath.h"
#include "SysTicket.h"
#include "SysWin.h"
#include "SysUiHook.h"
#include "SysWin.Messages.h"

namespace AdaMeasure {
namespace {
// Holds the dimensioning window's working state: which view sits in which grid cell, which view is
// current, and what the builder view draws. FormShow selects the adaptation's or the frame's
// measure data through SetMode, then asks the builder view by ticket for the reference list and
// for draw calls; FormClose writes the current view back and switches the drawing off. In between,
// grid and button clicks change FCurrView and send it to the builder view, while AssignView,
// DeleteView and DragDrop change the stored view slots. The free functions ahead of the form carry
// the rules that need no form state.
struct TCell {
    int Col, Row;
};
// The index is the slot number: slot 0 is the main view in the centre, slots 1 to 8 form the cross
// around it and slot 9 is the perspective cell at (3, 3). Stored views are found by slot number,
// so reordering the entries would show them in other cells.
constexpr TCell SlotCells[AdaViewSlots] = {{2, 2}, {3, 2}, {4, 2}, {2, 1}, {2, 0},
                                           {1, 2}, {0, 2}, {2, 3}, {2, 4}, {3, 3}};
// The signs a measure type sets by itself. PutSignChar overwrites them, and SignFieldsOfType takes
// them out of the field where they no longer belong.
bool IsSignChar(const std::string& S) {
    return S == "R" || S == "°" || S == "ø";
}
// One character of UTF-8 text.
bool IsOneChar(const std::string& S) {
    if (S.empty())
        return false;
    const auto Lead = static_cast<unsigned char>(S[0]);
    // The lead byte gives the length of the UTF-8 sequence: "ø" starts with 0xC3 and has 2 bytes,
    // "□" starts with 0xE2 and has 3. "ab" expects 1 byte but has 2, so it is not one character.
    const std::size_t Len = Lead < 0x80 ? 1 : Lead < 0xE0 ? 2 : Lead < 0xF0 ? 3 : 4;
    return S.size() == Len;
}
} // namespace

// Cells off the cross, such as (0, 0), and coordinates outside the grid match no entry and give
// NoSlot, which SlotView accepts and turns into null.
int SlotOfCell(int Col, int Row) {
    for (int S = 0; S < AdaViewSlots; ++S) {
        if (SlotCells[S].Col == Col && SlotCells[S].Row == Row)
            return S;
    }
    return NoSlot;
}

// The reverse of SlotOfCell. NoSlot is not accepted here, so callers must check the slot first.
void CellOfSlot(int Slot, int& Col, int& Row) {
    QV_ASSERT(Slot >= 0 && Slot < AdaViewSlots);
    Col = SlotCells[Slot].Col;
    Row = SlotCells[Slot].Row;
}

bool IsPerspective(TViewDir D) {
    return D == vdirPP || D == vdirPM;
}

bool IsMinus(TViewDir D) {
    return D == vdirXM || D == vdirYM || D == vdirZM || D == vdirPM;
}

// Cuts the four characters of "vdir" off the enum name, so the names in TViewDir have to keep that
// prefix.
std::string ViewDirCaption(TViewDir D) {
    return TEnum<TViewDir>::Name(D).substr(4);
}

std::string PutSignChar(const std::string& Field, const std::string& Ch) {
    // A sign is replaced instead of extended, so changing from radius to diameter turns "R" into
    // "ø" and not into "Rø".
    if (Field.empty() || IsSignChar(Field))
        return Ch;
    // A single other character is kept in front: "x" with "ø" becomes "xø". A second call finds
    // two characters and leaves the text alone.
    if (IsOneChar(Field))
        return Field + Ch;
    return Field;
}

// Moves the sign to the side the type needs. Going from radius to angle, prefix "R" is cleared and
// an empty suffix becomes "°"; going on to diameter, the suffix is cleared and the prefix becomes
// "ø". Other types leave both fields as they are.
void SignFieldsOfType(TMeasureType T, std::string& Prefix, std::string& Suffix) {
    switch (T) {
    case tmtAngle:
        Suffix = PutSignChar(Suffix, "°");
        if (IsSignChar(Prefix))
            Prefix.clear();
        break;
    case tmtRadius:
    case tmtDiameter:
        Prefix = PutSignChar(Prefix, T == tmtRadius ? "R" : "ø");
        if (IsSignChar(Suffix))
            Suffix.clear();
        break;
    default:
        break;
    }
}

std::string PrefixDblClick(const std::string& S) {
    if (S.empty() || S == "D")
        return "ø";
    if (S == "q" || S == "Q")
        return "□";
    return S;
}

std::string SuffixDblClick(const std::string& S) {
    return S.empty() ? "µ" : S;
}

std::string TolDblClick(const std::string& S) {
    return S.empty() || S == "+/-" ? "±" : S;
}

// Toggles between the two positions; an empty or any other text counts as not "1" and becomes "1".
std::string TopDblClick(const std::string& S) {
    return S == "1" ? "0" : "1";
}

std::string TopTyped(const std::string& S) {
    return S == "0" || S == "1" ? S : "1";
}

bool ReferencesValid(const TAdaMeasureItem& Item, const TStringList& List) {
    if (Item.R1.empty() || Item.R2.empty())
        return true;
    const auto Agrees = [&List](const std::string& Name, const TVector3D& P) {
        const int I = List.IndexOfName(Name);
        // A point with NaN coordinates has no position to compare, so it passes just like a name
        // the list does not have.
        if (I < 0 || Vector3DHasNaN(P))
            return true;
        const TVector3D Q = ReadVector3D(List.ValueFromIndex(I), "P");
        for (int K = 0; K < 3; ++K) {
            if (std::fabs(P[K] - Q[K]) > 1e-6)
                return false;
        }
        return true;
    };
    return Agrees(Item.R1, Item.P1) && Agrees(Item.R2, Item.P2) &&
           (Item.R3.empty() || Agrees(Item.R3, Item.P3));
}

TPageLayout PageLayout(const std::vector<TPrintCell>& Views, int Border) {
    TPageLayout L;
    L.Border = Border;
    // Integer division: a border of 20 gives a gap of 10, a border of 5 a gap of 2.
    L.Gap = Border / 2;
    // Without views the size stays 0 and Places stays empty; this also protects the access to
    // Views[0] below.
    if (Views.empty())
        return L;
    // The step from one cell to the next, picture plus gap. With a border of 20 that is 330 by 210
    // mm.
    const int CW = ViewWidthMM + L.Gap, CH = ViewHeightMM + L.Gap;
    int MinX = Views[0].Col * CW, MaxX = MinX, MinY = Views[0].Row * CH, MaxY = MinY;
    for (const TPrintCell& V : Views) {
        MinX = std::min(MinX, V.Col * CW);
        MaxX = std::max(MaxX, V.Col * CW);
        MinY = std::min(MinY, V.Row * CH);
        MaxY = std::max(MaxY, V.Row * CH);
    }
    const int SX = (MaxX - MinX) / ViewWidthMM, SY = (MaxY - MinY) / ViewHeightMM;
    L.Width = ViewWidthMM + MaxX + Border + SX * L.Gap - MinX;
    L.Height = ViewHeightMM + MaxY + Border + SY * L.Gap - MinY;
    // Positions are relative to the leftmost and topmost view used, so empty outer columns and
    // rows take no space. With a border of 20, views in columns 2 and 3 start at 660 and 990, and
    // land at X 20 and 350.
    for (const TPrintCell& V : Views)
        L.Places.push_back(
            {V.Slot, double(V.Col * CW + Border - MinX), double(V.Row * CH + Border - MinY)});
    return L;
}

std::string PdfName(const std::string& Project, int RefId) {
    return SafeFormat("%s_%d", {Project, RefId});
}

// Both axes are scaled separately, so a picture that is not square is distorted to fill the cell.
// An empty source gives a bitmap of the full size with no pixels copied.
TBitmap24 StretchToCell(const TBitmap24& Source, int Size) {
    TBitmap24 Res(Size, Size);
    if (Source.Empty())
        return Res;
    for (int Y = 0; Y < Size; ++Y) {
        // Multiplying before dividing keeps the integer index exact enough and below the source
        // size: for 88 source pixels and Size 44, X 43 reads pixel 86.
        for (int X = 0; X < Size; ++X)
            Res.SetPixel(X, Y, Source.Pixel(X * Source.Width() / Size, Y * Source.Height() / Size));
    }
    return Res;
}
} // namespace AdaMeasure

using namespace AdaMeasure;

namespace {
TAdaMeasureForm* GInstance = nullptr;
} // namespace

TAdaMeasureForm::TAdaMeasureForm() : FCurrView(std::make_unique<TAdaViewItem>()) {
    GInstance = this;
}

TAdaMeasureForm::~TAdaMeasureForm() {
    SetMode(AdaMeasure::mmNone);
    // A form built later may have taken over the pointer already, and that one must stay
    // reachable.
    if (GInstance == this)
        GInstance = nullptr;
}

TAdaMeasureForm* TAdaMeasureForm::Instance() {
    return GInstance;
}

// The adaptation has to be stored before the window is shown, because FormShow derives the mode
// from it: null means the frame is dimensioned. The form does not own it.
void TAdaMeasureForm::AdaMeasureShow(TBaseModel::TAdaptation* Ada) {
    FCurrAda = Ada;
    if (OnShowWindow)
        OnShowWindow();
    else
        FormShow();
}

void TAdaMeasureForm::AdaMeasureClear() {
    if (TAdaMeasureDrawList* L = GlobalAdaDrawList()) {
        // Takes entries off the end until the global list is empty, so no index shifts on the way.
        while (L->Count() > 0)
            L->Remove(L->Items(L->Count() - 1));
    }
}

// Binds the form to a viewer and to the measure data it edits, both borrowed from their owners.
// Asking for the mode already set returns at once and keeps the old pointers, so binding to
// another adaptation needs a change to mmNone first, as FormClose does.
void TAdaMeasureForm::SetMode(AdaMeasure::TMeasureMode Mode) {
    if (Mode == FMode)
        return;
    // Dropped before the new mode is set up, so mmNone ends with both pointers null and SlotView
    // then returns null.
    FAdaMeasure = nullptr;
    FCurrViewerForm = nullptr;
    FMode = Mode;
    if (Mode == AdaMeasure::mmAda) {
        QV_ASSERT_MSG(FCurrAda, "TAdaMeasureForm.SetMode: AdaMeasure::mmAda without adaptation");
        FCurrViewerForm = ICView ? ICView() : TICMF::Instance();
        FAdaMeasure = &FCurrAda->Measure;
    } else if (Mode == AdaMeasure::mmAll) {
        // The two modes exclude each other: the frame may be dimensioned only while no adaptation
        // is set.
        QV_ASSERT_MSG(!FCurrAda, "TAdaMeasureForm.SetMode: AdaMeasure::mmAll with adaptation");
        FCurrViewerForm = QBView ? QBView() : TQBMF::Instance();
        TBaseModel* M = BaseModel ? BaseModel() : CurrentBaseModel();
        QV_ASSERT_MSG(M, "TAdaMeasureForm.SetMode: AdaMeasure::mmAll without design");
        FAdaMeasure = &M->Measure;
    }
}

bool TAdaMeasureForm::Send(TSysTicket& Ticket) {
    return OnSendTicket ? OnSendTicket(Ticket) : Ticket.Send();
}

void TAdaMeasureForm::SendCmd(TGlobalMeasureTicketCmd Cmd) {
    TGlobalMeasureTicket T(this, Cmd, static_cast<TObject*>(FCurrViewerForm));
    Send(T);
}

// Sends the view to the builder and records it as the current one. vdirUndefined is sent too but
// leaves FCurrView untouched; FormClose uses this with rotation -1.
void TAdaMeasureForm::SendPrintView(TViewDir Dir, int Rot, int EdgeWidth) {
    auto T = TGlobalMeasureTicket::CreateSetPrintDir(this, FCurrViewerForm, Dir, Rot, EdgeWidth);
    Send(*T);
    if (Dir != vdirUndefined) {
        FCurrView->Dir = Dir;
        FCurrView->Rot = Rot;
    }
}

// The common guard for slot access: it gives null without measure data and for numbers outside the
// slots, NoSlot included. The item stays owned by the measure data.
TAdaViewItem* TAdaMeasureForm::SlotView(int Slot) const {
    return FAdaMeasure && Slot >= 0 && Slot < AdaViewSlots ? FAdaMeasure->ViewItems().Items(Slot)
                                                           : nullptr;
}

void TAdaMeasureForm::LoadShape() {
    const std::string FN = MeasureShapeFileName();
    // A missing file is no error; FShapeSL then keeps the content it had.
    if (!FN.empty() && FileExists(FN))
        FShapeSL.LoadFromFile(FN);
}

// Brings the form to its starting state and connects it to the builder view. The order matters:
// the mode supplies the measure data used by the steps after it, and the reference list must be
// there before drawing is switched on.
void TAdaMeasureForm::FormShow() {
    if (OnMainControls)
        OnMainControls(false);
    CurrCol = StartCol;
    CurrRow = StartRow;
    FCurrView->Dir = vdirUndefined;
    FCurrView->Rot = 0;
    CurrMeasureItemIdxValue = -1;
    SetMode(FCurrAda ? AdaMeasure::mmAda : AdaMeasure::mmAll);
    if (FAdaMeasure && FAdaMeasure->MeasureItems().Count() > 0) {
        CurrMeasureItemIdxValue = 0;
        if (TAdaViewItem* V = SlotView(0)) {
            FCurrView->Dir = V->Dir;
            FCurrView->Rot = V->Rot;
            ViewRotZ = V->Rot;
        }
        LoadShape();
        FillList();
        ListClick(0);
    }
    Description = FAdaMeasure ? FAdaMeasure->Description : std::string();
    ItemFieldsEnabled = false;
    // Makes the next DrawEvent complete the items and check their references once.
    FirstEntry = true;
    {
        // The builder fills FMeasureReferenceList through the pointer in the ticket. The first
        // draw compares the items with this list, so it is fetched before gmDrawOn.
        TGlobalMeasureTicket T(this, gmGetReferenceList,
                               static_cast<TObject*>(&FMeasureReferenceList));
        Send(T);
    }
    {
        TGlobalMeasureTicket T(this, gmDrawOn, [this](TObject*) { DrawEvent(); });
        Send(T);
    }
    if (TAdaViewItem* V = SlotView(0))
        SendPrintView(V->Dir, V->Rot, 2);
    if (OnViewDecoration)
        OnViewDecoration(false);
    // Comes last so that the redraw sees the main view's direction and the reduced decoration.
    SendCmd(gmRefreshView);
}

void TAdaMeasureForm::FormClose() {
    if (OnViewDecoration)
        OnViewDecoration(true);
    // Writes the current view back to its slot. This has to happen while the mode is still set,
    // since SlotView gives null afterwards.
    if (TAdaViewItem* V = SlotView(FCurrView->Id)) {
        if (FCurrView->Dir != vdirUndefined) {
            V->Dir = FCurrView->Dir;
            V->Rot = FCurrView->Rot;
        }
    }
    {
        TGlobalMeasureTicket T(this, gmDrawOff, static_cast<TObject*>(FCurrViewerForm));
        Send(T);
    }
    // Releases a button that is still down through its own click method, while the measure data is
    // still bound.
    if (NewDown)
        NewMeasureClick(false);
    if (EditDown)
        EditMeasureClick(false);
    Prefix.clear();
    Suffix.clear();
    Tol.clear();
    OutDim.clear();
    Description.clear();
    ListLines.clear();
    ListIndex = -1;
    SendPrintView(vdirUndefined, -1, 2);
    // Follows the last tickets, because they still need FCurrViewerForm, which is cleared here.
    SetMode(AdaMeasure::mmNone);
    if (OnMainControls)
        OnMainControls(true);
}

bool TAdaMeasureForm::HandleTicket(TSysTicket& Ticket) {
    auto* T = dynamic_cast<TGlobalMeasureTicket*>(&Ticket);
    // The form's own tickets are turned away, so it does not answer what it sent itself.
    if (!T || T->Sender() == this)
        return false;
    switch (T->Cmd()) {
    case gmPickResPoint:
        T->Done(this);
        PickResPoint(*T);
        return true;
    case gmPickMeasItem:
        T->Done(this);
        // While an item is being edited the pick is taken but changes nothing, so the selection
        // cannot jump away from that item.
        if (!MeasureItemEditMode && FAdaMeasure) {
            if (auto* Item = dynamic_cast<TAdaMeasureItem*>(T->Data())) {
                for (int I = 0; I < FAdaMeasure->MeasureItems().Count(); ++I) {
                    // Compared by address, so an item from other measure data selects nothing.
                    if (&FAdaMeasure->MeasureItems().Items(I) == Item)
                        ListClick(I);
                }
            }
        }
        return true;
    case gmTrueDim:
        T->Done(this);
        return true;
    default:
        return false;
    }
}

// Updates the items first and then draws the global list. In edit mode the items with a second
// point are completed on each draw; otherwise that happens only on the first draw after FormShow,
// which also marks whether the references still hold.
void TAdaMeasureForm::DrawEvent() {
    if (!FAdaMeasure)
        return;
    const double Scale = ViewScale ? ViewScale() : 1.0;
    TAdaMeasureItemList& Items = FAdaMeasure->MeasureItems();
    for (int I = 0; I < Items.Count(); ++I) {
        TAdaMeasureItem& It = Items.Items(I);
        // A NaN in P2 means there is no second point yet, so there is no true value to show and
        // nothing to complete.
        const bool HasP2 = !Vector3DHasNaN(It.P2);
        if (MeasureItemEditMode) {
            if (I == CurrMeasureItemIdxValue) {
                It.DrawTemp(Scale);
                if (HasP2)
                    TrueDim = FormatFloatAligned(It.MTrueValue, 0, 3, false, false);
            }
            if (HasP2)
                It.MakeComplete(It.Id(), It.MOutValue, Scale, true);
        } else if (FirstEntry) {
            It.MakeComplete(It.Id(), It.MOutValue, Scale, ItemValid(It));
        }
    }
    if (TAdaMeasureDrawList* L = GlobalAdaDrawList()) {
        const bool BW = FCurrViewerForm && FCurrViewerForm->GetEdgeMode() == ecBlackWhite;
        const bool Picking = FCurrViewerForm && (FCurrViewerForm->DrawStatus() == dsPicking ||
                                                 FCurrViewerForm->DrawStatus() == dsColorPicking);
        L->Draw(CurrMeasureItemIdxValue, BW, Picking, IsPrinting, MeasureItemEditMode,
                FCurrView->Dir, Scale);
    }
    TAdaMeasure::DrawShape(FShapeSL);
    FirstEntry = false;
}

bool TAdaMeasureForm::ItemValid(const TAdaMeasureItem& Item) const {
    return ReferencesValid(Item, FMeasureReferenceList);
}

// ---- Choosing a view ----

TViewDir TAdaMeasureForm::ButtonDir(char Axis, bool Minus) const {
    switch (Axis) {
    case 'X':
        return Minus ? vdirXM : vdirXP;
    case 'Y':
        return Minus ? vdirYM : vdirYP;
    case 'Z':
        return Minus ? vdirZM : vdirZP;
    case 'P':
        return Minus ? vdirPM : vdirPP;
    default:
        return vdirUndefined;
    }
}

// Shows the chosen axis with the sign of the plus/minus button. GridClick passes ResetRot as false
// to keep the rotation stored with the view.
void TAdaMeasureForm::DirButtonClick(char Axis, bool ResetRot) {
    DirButton = Axis;
    if (ResetRot)
        ViewRotZ = 0;
    const TViewDir D = ButtonDir(Axis, BtnPMDown);
    SendPrintView(D, ViewRotZ, 2);
    // SendPrintView does not record vdirUndefined, so the direction is set here for that case as
    // well.
    FCurrView->Dir = D;
}

void TAdaMeasureForm::PMClick() {
    BtnPMDown = !BtnPMDown;
    BtnPMCaption = BtnPMDown ? "-" : "+";
    // With no direction button down there is no view to flip; the new sign waits for the next
    // DirButtonClick.
    if (!DirButton)
        return;
    SendPrintView(ButtonDir(DirButton, BtnPMDown), DirButton == 'P' ? 0 : ViewRotZ, 2);
}

void TAdaMeasureForm::RotChanged(int Value) {
    ViewRotZ = Value;
    // Perspective views are not turned by this value, so no ticket goes out for 'P'.
    if (DirButton && DirButton != 'P')
        SendPrintView(ButtonDir(DirButton, BtnPMDown), Value, 2);
    FCurrView->Rot = Value;
}

// Selects a cell and, if it holds a view, makes that view current. On an empty cell FCurrView
// stays as it is, which lets AssignView place the view shown now into that cell.
void TAdaMeasureForm::GridClick(int Col, int Row) {
    CurrCol = Col;
    CurrRow = Row;
    if (TAdaViewItem* V = SlotView(SlotOfCell(Col, Row))) {
        FCurrView->Dir = V->Dir;
        FCurrView->Rot = V->Rot;
        FCurrView->Id = V->Id;
        // Set before DirButtonClick, which reads BtnPMDown to choose between the plus and the
        // minus direction.
        BtnPMDown = IsMinus(V->Dir);
        BtnPMCaption = BtnPMDown ? "-" : "+";
        // Indexed by the value of TViewDir, so the table must follow the order of that enum.
        static const char Axes[] = {0, 'X', 'Y', 'Z', 'X', 'Y', 'Z', 'P', 'P'};
        const int Rot = V->Rot;
        ViewRotZ = Rot;
        DirButtonClick(Axes[V->Dir], false);
        ViewRotZ = Rot;
    }
    if (OnRepaint)
        OnRepaint();
    MarkProjectModified();
}

TBitmap24 TAdaMeasureForm::ViewPicture() {
    if (OnViewPicture)
        return OnViewPicture();
    TBitmap24 Res;
    if (FCurrViewerForm)
        FCurrViewerForm->PrintView(Res);
    return Res;
}

// Stores the current view with a small picture in the selected cell. The checks run from general
// to special, and the question about replacing comes after them, so the user is not asked about
// something that would be refused anyway.
void TAdaMeasureForm::AssignView() {
    const int S = CurrSlot();
    if (FCurrView->Dir == vdirUndefined) {
        ShowError(TranslateText("Ansicht ist nicht definiert, mit [P][X][Y][Z][+] auswählen!"));
        return;
    }
    if (S == NoSlot) {
        ShowError(TranslateText("Auf diesem Feld kann keine neue Ansicht definiert werden!"));
        return;
    }
    // The main view has to be placed first; the other slots are refused until slot 0 is filled.
    if (S != 0 && !SlotView(0)) {
        ShowError(TranslateText("Hauptansicht auf Startfeld noch nicht definiert!"));
        return;
    }
    // Together with the next check this keeps perspective views and slot 9 tied to each other in
    // both directions.
    if (S == PerspectiveSlot && !IsPerspective(FCurrView->Dir)) {
        ShowError(TranslateText("Auf dem P-Feld ist nur eine Perspektivansicht erlaubt!"));
        return;
    }
    if (S != PerspectiveSlot && IsPerspective(FCurrView->Dir)) {
        ShowError(TranslateText("Auf diesem Feld ist keine Perspektivansicht erlaubt!"));
        return;
    }
    if (SlotView(S) && AskYesNo(TranslateText("Ansicht ist bereits definiert, ändern?")) != IDYES)
        return;
    if (S == 0)
        LoadShape();
    auto Item = std::make_unique<TAdaViewItem>();
    Item->Init(S, FCurrView->Dir, FCurrView->Rot,
               std::make_unique<TBitmap24>(StretchToCell(ViewPicture(), CellPixels)));
    FAdaMeasure->ViewItems().SetItems(S, std::move(Item));
    if (OnRepaint)
        OnRepaint();
}

void TAdaMeasureForm::DeleteView() {
    const int S = CurrSlot();
    if (FCurrView->Dir == vdirUndefined || S == NoSlot) {
        ShowError(TranslateText("Keine Ansicht zum Löschen definiert!"));
        return;
    }
    TAdaViewItem* V = SlotView(S);
    if (!V) {
        ShowError(TranslateText("Auf diesem Feld ist keine Ansicht zum Löschen!"));
        return;
    }
    TAdaMeasureItemList& Items = FAdaMeasure->MeasureItems();
    std::vector<int> Of;
    for (int I = 0; I < Items.Count(); ++I) {
        // Dimension items refer to their view by direction, not by slot number.
        if (Items.Items(I).View == V->Dir)
            Of.push_back(I);
    }
    if (!Of.empty() &&
        AskYesNoFmt(
            TranslateText("Es sind %d Maß-Einträge für diese Ansicht vorhanden, trotzdem löschen?"),
            {static_cast<int>(Of.size())}) != IDYES)
        return;
    // Deleted from the back so the collected indices stay right: with 1 and 3, removing 1 first
    // would move the other item to 2.
    for (auto I = Of.rbegin(); I != Of.rend(); ++I)
        Items.Delete(*I);
    FAdaMeasure->ViewItems().DeleteItem(S);
    if (OnRepaint)
        OnRepaint();
    FillList();
}

// Moves nothing itself; it only tells why a view cannot be moved. The move is done by DragStart,
// DragOver and DragDrop.
void TAdaMeasureForm::MoveViewCheck() {
    const int S = CurrSlot();
    if (FCurrView->Dir == vdirUndefined)
        ShowError(TranslateText("Keine Ansicht zum Verschieben definiert!"));
    else if (S == NoSlot || !SlotView(S))
        ShowError(TranslateText("Auf diesem Feld ist keine Ansicht zum Verschieben!"));
    else if (S == PerspectiveSlot)
        ShowError(TranslateText("Die Perspektiv-Ansicht kann nicht verschoben werden!"));
}

bool TAdaMeasureForm::DragStart(int Col, int Row) {
    const int S = SlotOfCell(Col, Row);
    // The main view and the perspective view keep their fixed cells, and an empty cell has nothing
    // to drag.
    FromAdaViewIdx = S != NoSlot && S != 0 && S != PerspectiveSlot && SlotView(S) ? S : -1;
    return FromAdaViewIdx >= 0;
}

bool TAdaMeasureForm::DragOver(int Col, int Row) {
    const int S = SlotOfCell(Col, Row);
    // Only a free slot is a target, so a drop cannot overwrite a view.
    const bool Accept = S != NoSlot && S != PerspectiveSlot && !SlotView(S);
    ToAdaViewIdx = Accept ? S : -1;
    return Accept;
}

// Checks the target again for the drop cell instead of relying on the last DragOver. The direction
// is kept, so dimension items, which refer to the direction, stay with the moved view.
void TAdaMeasureForm::DragDrop(int Col, int Row) {
    DragOver(Col, Row);
    if (FromAdaViewIdx >= 0 && ToAdaViewIdx >= 0 && FromAdaViewIdx != ToAdaViewIdx) {
        TAdaViewItems& Views = FAdaMeasure->ViewItems();
        TAdaViewItem* From = Views.Items(FromAdaViewIdx);
        auto Moved = std::make_unique<TAdaViewItem>();
        // Copied with its picture before DeleteItem, because From points into the list that is
        // changed next.
        Moved->Init(ToAdaViewIdx, From->Dir, From->Rot,
                    From->Bmp ? std::make_unique<TBitmap24>(*From->Bmp) : nullptr);
        Views.DeleteItem(FromAdaViewIdx);
        Views.SetItems(ToAdaViewIdx, std::move(Moved));
        FromAdaViewIdx = ToAdaViewIdx = -1;
        if (OnRepaint)
            OnRepaint();
        // Selects the view in its new cell, which also updates FCurrView to the new slot number.
        GridClick(Col, Row);
        return;
    }
    FromAdaViewIdx = ToAdaViewIdx = -1;
}
