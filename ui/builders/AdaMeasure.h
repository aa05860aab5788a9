// The adaptation dimensioning without its widgets: the ten view slots on the 5 x 5 grid, the
// views assigned, deleted and dragged, the dimension items added and changed with the points
// picked in the builder view, the sign characters, the reference check, the page of the printout
// and the temporary copy. The window's controls are plain fields here; AdaMeasure.Gui mirrors them.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "AdaMeasureObjects.h"
#include "BaseModelObjects.h"
#include "IAComm.h"
#include "RtlClasses.h"
#include "SysKernel.h"

class TProgress;
class TProgressView;
class TQvViewerForm;
class TSysTicket;

namespace AdaMeasure {
// No dimensioning, an adaptation's, the frame's.
QV_ENUM(TMeasureMode, mmNone, mmAda, mmAll)
constexpr int GridCells = 5;
constexpr int CellPixels = 44;
constexpr int StartCol = 2, StartRow = 2;
constexpr int PerspectiveSlot = 9;
constexpr int NoSlot = -1;
// The cell's slot, NoSlot for a cell that never holds a view.
int SlotOfCell(int Col, int Row);
void CellOfSlot(int Slot, int& Col, int& Row);
bool IsPerspective(TViewDir D);
bool IsMinus(TViewDir D);
// "XM" for vdirXM.
std::string ViewDirCaption(TViewDir D);

// ---- Sign characters ----
// A character into a sign field: an empty field or one holding "R", "°" or "ø" gets it, a field
// of one other character gets it appended, longer texts stay.
std::string PutSignChar(const std::string& Field, const std::string& Ch);
// The field after the measure type's change: prefix and suffix.
void SignFieldsOfType(TMeasureType T, std::string& Prefix, std::string& Suffix);
// The double-click characters.
std::string PrefixDblClick(const std::string& S);
std::string SuffixDblClick(const std::string& S);
std::string TolDblClick(const std::string& S);
std::string TopDblClick(const std::string& S);
// The top position field takes "0" and "1"; any other typed character becomes "1".
std::string TopTyped(const std::string& S);

// ---- Reference check ----
// Valid when the item lacks FR1 or FR2, or each of its given points equals the point of the same
// reference name in List ("name=PX.. PY.. PZ..") within 1e-6 per coordinate; names missing
// from List do not count.
bool ReferencesValid(const TAdaMeasureItem& Item, const TStringList& List);

// ---- Printed page ----
constexpr int ViewWidthMM = 320, ViewHeightMM = 200;
struct TPagePlace {
    int Slot = 0;
    // Top-left corner of the view's picture on the page, millimetres.
    double X = 0, Y = 0;
};
struct TPageLayout {
    double Width = 0, Height = 0;
    int Border = 0, Gap = 0;
    std::vector<TPagePlace> Places;
};
// Views: the print columns and rows of the defined views in slot order, with their slots.
struct TPrintCell {
    int Slot, Col, Row;
};
TPageLayout PageLayout(const std::vector<TPrintCell>& Views, int Border);
// "<project>_<refid>", the file's name without ".pdf".
std::string PdfName(const std::string& Project, int RefId);

// The picture stretched into a square of Size pixels (nearest pixel).
TBitmap24 StretchToCell(const TBitmap24& Source, int Size);
} // namespace AdaMeasure

// The page the printout draws on: the PDF document of the shell, a recorder in tests.
class TAdaPrintPage {
public:
    virtual ~TAdaPrintPage() = default;
    // A landscape page of the size in millimetres in Folder.
    virtual void Begin(const std::string& Folder, double WidthMM, double HeightMM) = 0;
    virtual void DrawBitmap(double XMM, double YMM, double WMM, double HMM,
                            const TBitmap24& Bmp) = 0;
    virtual void DrawText(double XMM, double YMM, const std::string& Text) = 0;
    virtual void HalveFont() = 0;
    // True when the file was written.
    virtual bool Save(const std::string& Name) = 0;
};

class TAdaMeasureForm : public TObject {
public:
    TAdaMeasureForm();
    ~TAdaMeasureForm() override;
    static TAdaMeasureForm* Instance();

    // ---- Interfaces ----
    void AdaMeasureShow(TBaseModel::TAdaptation* Ada);
    static void AdaMeasureClear();
    void SetMode(AdaMeasure::TMeasureMode Mode);
    AdaMeasure::TMeasureMode Mode() const { return FMode; }
    TAdaMeasure* AdaMeasure() const { return FAdaMeasure; }
    TQvViewerForm* CurrViewerForm() const { return FCurrViewerForm; }
    TBaseModel::TAdaptation* CurrAda() const { return FCurrAda; }
    const TAdaViewItem& CurrView() const { return *FCurrView; }
    int CurrMeasureItemIdx() const { return CurrMeasureItemIdxValue; }
    TStringList& MeasureReferenceList() { return FMeasureReferenceList; }
    TStringList& ShapeSL() { return FShapeSL; }

    void FormShow();
    void FormClose();
    // Tickets of the builder view; true when taken.
    bool HandleTicket(TSysTicket& Ticket);
    // The view's draw event.
    void DrawEvent();

    // ---- Choosing a view ----
    // 'X', 'Y', 'Z' or 'P': the direction button pressed; ResetRot: the rotation back to 0.
    void DirButtonClick(char Axis, bool ResetRot = true);
    void PMClick();
    void RotChanged(int Value);
    void GridClick(int Col, int Row);
    // The popup on the current cell.
    void AssignView();
    void DeleteView();
    void MoveViewCheck();
    // A press on the cell; true when it starts dragging.
    bool DragStart(int Col, int Row);
    bool DragOver(int Col, int Row);
    void DragDrop(int Col, int Row);

    // ---- Items ----
    void NewMeasureClick(bool Down);
    void EditMeasureClick(bool Down);
    void DeleteMeasure();
    void ListClick(int Index);
    void FillList();
    // The field changes: each takes the field into the current item.
    enum TField {
        fMeasureType,
        fLineType,
        fLabelPos,
        fVariant,
        fOffset,
        fOutValue,
        fPrefix,
        fSuffix,
        fTolerance,
        fTop,
        fDescription
    };
    void FieldChanged(TField F);
    void PrefixDblClick();
    void SuffixDblClick();
    void TolDblClick();
    void TopDblClick();
    void OffsetDblClick();
    void PointFieldClick(int I);
    // The item's reference check against the builder's reference list.
    bool ItemValid(const TAdaMeasureItem& Item) const;

    // ---- Print, temporary copy, help ----
    void Print();
    // The progress window's Cancel: no further view is rendered and no file written.
    void PrintCancel();
    // Shift: read the copies back.
    void TempSave(bool Shift);
    static std::string TempFileAda();
    static std::string TempFileFrame();
    void Help();

    // ---- The controls' state ----
    int CurrCol = AdaMeasure::StartCol, CurrRow = AdaMeasure::StartRow;
    char DirButton = 0; // 'X', 'Y', 'Z', 'P' or 0 for none down
    bool BtnPMDown = false;
    std::string BtnPMCaption = "+";
    int ViewRotZ = 0;
    std::vector<std::string> ListLines;
    int ListIndex = -1;
    bool NewDown = false, EditDown = false;
    std::string NewCaption = "Maß anfügen", EditCaption = "Maß ändern  ";
    bool GridEnabled = true, ListEnabled = true, DirButtonsEnabled = true, NewEnabled = true,
         EditEnabled = true, DelEnabled = true, PrintEnabled = true, ItemFieldsEnabled = false;
    int MeasureTypeIdx = tmtCarthesic, LineTypeIdx = tmlInner, LabelPosIdx = tmlpCenter;
    std::array<std::string, 3> PText;
    int ActiveP = 0;
    bool RefPt = false;
    std::string Prefix, Suffix, Tol, TrueDim, OutDim, Top = "1", Description;
    std::string PrefixHint, SuffixHint, TolHint;
    int Var = 1, Off = 50, Border = 20;

    // ---- What the shell provides ----
    // Sends a ticket to the builder views; Ticket.Send() when unset.
    std::function<bool(TSysTicket& Ticket)> OnSendTicket;
    // The builder views of the two modes; the individual-console and standard builders' when
    // unset.
    std::function<TQvViewerForm*()> ICView, QBView;
    // The base model whose frame is dimensioned; CurrentBaseModel() when unset.
    std::function<TBaseModel*()> BaseModel;
    // The picture of the view as it shows now; the view drawn into a bitmap when unset.
    std::function<TBitmap24()> OnViewPicture;
    // The page of the printout; no printout without it.
    std::function<std::unique_ptr<TAdaPrintPage>()> OnCreatePage;
    // The shown project's folder and name.
    std::function<std::string()> ProjectFolder, ProjectName;
    // Today's date as printed.
    std::function<std::string()> Today;
    // Lets messages run for the milliseconds given (the view settles between pictures).
    std::function<void(int MSec)> OnDelay;
    // The progress window of the printout, a step per view; headless when null.
    TProgressView* PrintProgressView = nullptr;
    // The view's edge drawing, triads and "Detail" off while shown (false) and back (true).
    std::function<void(bool Restore)> OnViewDecoration;
    // The toolbox's adaptation controls and the main tool bar disabled while shown.
    std::function<void(bool Enabled)> OnMainControls;
    // Grid and list repaint.
    std::function<void()> OnRepaint;
    // The window shown (its show runs FormShow); FormShow at once when unset.
    std::function<void()> OnShowWindow;
    // The view scale, black and white and print states of the view for the draw event.
    std::function<double()> ViewScale;
    // The resources folder of the manual.
    std::function<std::string()> ResourcesDir;
    // Opens a file with the shell; ShellOpen when unset.
    std::function<bool(const std::string& File)> OnShellOpen;

    bool MeasureItemEditMode = false;
    bool FirstEntry = false;
    bool IsPrinting = false;
    int FromAdaViewIdx = -1, ToAdaViewIdx = -1;

private:
    bool Send(TSysTicket& Ticket);
    void SendCmd(TGlobalMeasureTicketCmd Cmd);
    void SendPrintView(TViewDir Dir, int Rot, int EdgeWidth);
    TViewDir ButtonDir(char Axis, bool Minus) const;
    int CurrSlot() const { return AdaMeasure::SlotOfCell(CurrCol, CurrRow); }
    TAdaViewItem* SlotView(int Slot) const;
    TBitmap24 ViewPicture();
    void LoadShape();
    void SetEditMode(bool On);
    std::unique_ptr<TAdaMeasureItem> NewItemFromFields() const;
    void FieldsIntoItem(TAdaMeasureItem& Item) const;
    void ClearItemFields();
    void ShowMeasure();
    void PickResPoint(const TGlobalMeasureTicket& Ticket);
    TAdaMeasureItem* CurrItem() const;
    void ItemChanged();

    TStringList FMeasureReferenceList;
    TStringList FShapeSL;
    std::unique_ptr<TAdaViewItem> FCurrView;
    TQvViewerForm* FCurrViewerForm = nullptr;
    TBaseModel::TAdaptation* FCurrAda = nullptr;
    AdaMeasure::TMeasureMode FMode = AdaMeasure::mmNone;
    TAdaMeasure* FAdaMeasure = nullptr;
    int CurrMeasureItemIdxValue = -1;
    TProgress* FPrintProgress = nullptr;
};
