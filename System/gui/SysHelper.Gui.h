// Helper operations on the program's controls: event properties wired to the Qt signals,
// silent setters, geometry helpers, tab pages, grids, memo columns and canvas text.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScreen>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeWidget>

#include "SysBase.h"
#include "SysEvent.h"

using TNotifyEvent = TEvent<void(QObject* Sender)>;
using TTabChangingEvent = TEvent<void(QObject* Sender, bool& AllowChange)>;
using TMouseEvent = TEvent<void(QObject* Sender, Qt::MouseButton Button,
                                Qt::KeyboardModifiers Shift, int X, int Y)>;

// The event properties of one control, created on first use and wired once to the control's
// signals: OnChange (texts, values, item index, active page), OnClick (check boxes, buttons,
// radio groups, item check states), OnChanging (page controls, asked before a page change),
// OnShow and OnHide (pages), and for plain panels and labels OnClick and OnDblClick from
// the mouse; OnPopup (menus, before they show); OnEnter/OnExit (focus), OnMouseDown/OnMouseUp,
// and OnActivate/OnDeactivate of windows.
class TEventProperties : public QObject {
public:
    explicit TEventProperties(QWidget* control);
    TNotifyEvent OnChange;
    TNotifyEvent OnClick;
    TTabChangingEvent OnChanging;
    TNotifyEvent OnShow;
    TNotifyEvent OnHide;
    TNotifyEvent OnDblClick;
    TNotifyEvent OnPopup;
    TNotifyEvent OnEnter;
    TNotifyEvent OnExit;
    TMouseEvent OnMouseDown;
    TMouseEvent OnMouseUp;
    TNotifyEvent OnActivate;
    TNotifyEvent OnDeactivate;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool FMouseClicks = false;
};

TEventProperties& EventsOf(QWidget* control);
inline TNotifyEvent& OnChange(QWidget* c) {
    return EventsOf(c).OnChange;
}
inline TNotifyEvent& OnClick(QWidget* c) {
    return EventsOf(c).OnClick;
}

// A group of exclusive radio buttons with an item index (-1: none).
class TRadioGroup : public QGroupBox {
public:
    explicit TRadioGroup(QWidget* parent = nullptr);
    void SetItems(const std::vector<std::string>& items);
    int Count() const;
    int ItemIndex() const;
    void SetItemIndex(int index);
    QAbstractButton* Button(int index) const;
    std::function<void()> Changed; // wired to OnClick by TEventProperties

private:
    std::vector<QAbstractButton*> FButtons;
};

// Check states as stored numbers: 0 unchecked, 1 checked, 2 grayed (any other: unchecked).
int CheckStateNumber(Qt::CheckState s);
Qt::CheckState CheckStateOf(int v);

// Setting values without firing the control's event; the handler is restored also on error.
void PutText(QLineEdit* edit, const std::string& text);
void PutText(QPlainTextEdit* edit, const std::string& text);
void PutValue(QSpinBox* edit, int value);
void PutValueSilent(QSpinBox* edit, int value);
void PutChecked(QCheckBox* box, bool checked);
void PutState(QCheckBox* box, Qt::CheckState state);
void SetCheckedSilent(QCheckBox* box, bool checked);
void SetStateSilent(QCheckBox* box, Qt::CheckState state);
void SetCheckedSilent(QListWidget* list, int index, bool checked);
void SetStateSilent(QListWidget* list, int index, Qt::CheckState state);
void SetCheckedSilent(QAbstractButton* button, bool checked);
void SetTextSilent(QLineEdit* edit, const std::string& text);
void SetTextSilent(QPlainTextEdit* edit, const std::string& text);
void SetItemIndexSilent(TRadioGroup* group, int index);
void SetItemIndexSilent(QComboBox* combo, int index);
void SetPositionSilent(QSlider* bar, int position);
void SetActivePageIndexSilent(QTabWidget* pages, int index);

// Anchors as the designer sets them; controls without a stored value are anchored left and
// top.
enum TAnchorKind { akLeft = 1, akTop = 2, akRight = 4, akBottom = 8 };
void SetAnchors(QWidget* control, int anchors);
int Anchors(const QWidget* control);

int ControlBottom(const QWidget* c);
int ControlRight(const QWidget* c);
QPoint TopLeft(const QWidget* c);
QPoint ScreenTopLeft(const QWidget* c);
void SetTopLeft(QWidget* c, const QPoint& p);
// The largest right edge of the child controls anchored left and not right; 0 for none.
int ContentRight(const QWidget* panel);
bool CanFocusVisible(const QWidget* c);
QScreen* Monitor(const QWidget* c);
double ScaleFactor(const QScreen* monitor);
double ScaleFactor(const QWidget* c);
// The control's text, trimmed, as an integer; 0 when it is none.
int EditTextToInt(const QWidget* c);

void ForEachItem(QListWidget* list,
                 const std::function<void(Qt::CheckState& state, const std::string& text,
                                          QListWidgetItem* item)>& callback);
void SelectIndex(QListWidget* list, int index);
int SelectedAbsoluteIndex(const QTreeWidget* tree);
void PopupBelow(QMenu* menu, const QWidget* control);

// Page controls: a page is the widget of a tab.
bool ChangePage(QTabWidget* pages, QWidget* page);
// Mode 0 hides the page's tab, 1 shows it, 2 shows it and activates the page, with the page
// control's OnChanging/OnChange (and the page's OnShow/OnHide when MuteShowHide) off.
void SetTabStateSilent(QTabWidget* pages, QWidget* page, int mode, bool muteShowHide);
void HideTabSheet(QTabWidget* pages, QWidget* page);
void SetTabVisibleSilent(QTabWidget* pages, QWidget* page, bool visible);
void ActivateSilent(QTabWidget* pages, QWidget* page, bool muteShowHide);

// The controls that a control owns (its child widgets, in creation order), for range loops.
std::vector<QWidget*> OwnedControls(const QWidget* control);

// Canvas text.
void TextRectAt(QPainter& canvas, const QRect& rect, const std::string& text, int dx, int dy);
// Draws the text so that the part before Marker ends at Rect.Right - DX (numbers aligned on
// their decimal separator).
void TextRectAlignRight(QPainter& canvas, const QRect& rect, const std::string& text,
                        const std::string& marker, int dx, int dy);
QSize TextExtentWithFont(const QFont& font, const std::string& text);

int LineHeight(const QPlainTextEdit* memo);
int DialogUnitsToPixelsX(int d);
int PixelsToDialogUnitsX(int p);
// Width and height of a memo's text with tab-separated columns lined up; TabStops gets the
// column stops in dialog units (left unchanged for fewer than two columns).
void MeasureTabbedMemo(const QPlainTextEdit* memo, QSize& size, std::vector<int>& tabStops);
void SetMemoTabStops(QPlainTextEdit* memo, const std::vector<int>& tabStops);

// Columns given by index share the free (or missing) client width in proportion to their
// widths, each at least the default column width.
void StretchColumns(QTableWidget* grid, const std::vector<int>& columns);

// Widens painted cells of a grid so that neighbouring cells meet.
class TStringGridColumFixer {
public:
    explicit TStringGridColumFixer(QTableWidget* grid) : FStringGrid(grid) {}
    const QRect& Rect1() const { return FRect1; }
    const QRect& Rect2() const { return FRect2; }
    void SetRect1(const QRect& r);
    void SetRect2(const QRect& r);
    bool Valid() const { return FValid; }
    QRect Fix(const QRect& rect) const;
    int LeftOffs() const { return FLeftOffs; }
    int RightOffs() const { return FRightOffs; }

private:
    void Recompute();
    QTableWidget* FStringGrid;
    bool FValid = false;
    QRect FRect1, FRect2;
    int FLeftOffs = 0;
    int FRightOffs = 0;
};
