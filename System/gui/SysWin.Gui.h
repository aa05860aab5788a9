// Window shortcuts: menu captions, forms kept on a visible monitor, the screen cursor,
// keyboard filters for number fields and window utilities for diagnostics.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <QAction>
#include <QMenu>
#include <QRect>
#include <QWidget>

#include "SysKernel.h"
#include "SysVarRec.h"
#include "SysWin.h"

class QTreeWidget;
class QTreeWidgetItem;

// Module start and end: the stacking order of the windows is kept from here on.
void SysWinGuiInitialize();
void SysWinGuiFinalize();

// Menus.
void SetMenuItemHeader(QAction* item, const std::string& caption);
void SetMenuItemCaption(QAction* item, bool enabled, const std::string& caption);
void SetMenuItemCaptionFmt(QAction* item, bool enabled, const std::string& fmt, TVarRecs args);
void SetCaptionText(QAction* item, const std::string& caption);
void SetCaptionFmt(QAction* item, const std::string& fmt, TVarRecs args);
// Moves every item of Menu into Target at Index (< 0: at the end), keeping their order; the
// OnPopup handler goes along (an assertion fails when Target has one already).
void MoveItemsTo(QMenu* menu, QMenu* target, int index);

// Forms and positions, kept in the settings store (AppSettings); afterwards the form is
// brought back onto a monitor.
void RestorePosSize(QWidget* form, const std::string& section);
void RestorePos(QWidget* form, const std::string& section);
void RestoreSize(QWidget* form, const std::string& section);
void SaveFormPosition(QWidget* form, const std::string& section);

// Forms and positions.
// Brings a form that lies outside every monitor back by Margin pixels.
void EnsureFormOnMonitor(QWidget* form, int margin);
QWidget* ParentFormOf(QWidget* control);
// The smallest rectangle holding the child controls not placed by the panel's layout; the
// client rectangle without children; the empty start rectangle when all are laid out.
QRect ChildControlsBounds(const QWidget* panel);
extern const QRect EmptyStartRect;

// Screen cursor: the cursor kinds of the program.
enum TCursor : int {
    crDefault = 0,
    crNone = -1,
    crArrow = -2,
    crCross = -3,
    crIBeam = -4,
    crSizeNESW = -6,
    crSizeNS = -7,
    crSizeNWSE = -8,
    crSizeWE = -9,
    crUpArrow = -10,
    crHourGlass = -11,
    crDrag = -12,
    crNoDrop = -13,
    crHSplit = -14,
    crVSplit = -15,
    crMultiDrag = -16,
    crSQLWait = -17,
    crNo = -18,
    crAppStart = -19,
    crHelp = -20,
    crHandPoint = -21,
    crSizeAll = -22,
};
// Sets the screen cursor and returns the previous one (crSQLWait is refused by an
// assertion, set all the same, and given back as crDefault).
int SetScreenCursor(int cursor);
int ScreenCursor();
// Loads a cursor picture into the lowest free slot from 1 up; 0 when it cannot be loaded.
int RegisterCursorFile(const std::string& fileName);

// Keyboard.
enum : int {
    VK_LBUTTON = 1,
    VK_RBUTTON = 2,
    VK_MBUTTON = 4,
    VK_SHIFT = 0x10,
    VK_CONTROL = 0x11,
    VK_MENU = 0x12
};
// True while the key is down: mouse buttons and the modifier keys can be asked.
bool IsKeyDown(int vk);
// Key-press filter of number fields: digits, ",", "-", "." and Ctrl+A/C/V/X and Backspace
// pass; anything else becomes #0.
void FilterNumberKey(char& key, bool integerOnly, bool allowNegative);

// Names of shift-state members and mouse buttons, as the enumeration helper names them.
struct TShiftStateHelper {
    QV_NESTED_ENUM(TShiftStateHelper, TItem, _ssShift, _ssAlt, _ssCtrl, _ssLeft, _ssRight,
                   _ssMiddle, _ssDouble, _ssTouch, _ssPen, _ssCommand, _ssHorizontal)
};
using TShiftState = unsigned; // one bit per TItem
TShiftState ShiftStateOf(Qt::KeyboardModifiers mods, Qt::MouseButtons buttons, bool dbl = false);
// The member names joined with ", "; empty for an empty set.
std::string ShiftStateToStr(TShiftState s);
std::string MouseButtonToStr(TMouseButton b);

// Window utilities for diagnostics; a window is named by its widget.
using THWnd = QWidget*;
using THWndArray = std::vector<THWnd>;

// Forms are the program's top-level windows other than popup menus, tool tips and the
// toolkit's common dialogs (file, colour, font, print).
bool IsForm(const QWidget* w);
bool IsCommonDialog(const QObject* c);
// The window of the control's form; nullptr for none.
THWnd ParentFormHandle(QWidget* control);
// These compare handles before they touch a widget, so a handle of a window that is gone
// gives nullptr.
QWidget* FindFormByHandle(THWnd h);
// The first form below H in the stacking order of its level; nullptr when none.
QWidget* FindFormBelow(THWnd h);
// C itself when it is H, else the first of the objects C owns (depth first) that is H.
QWidget* FindComponentByHandle(QObject* c, THWnd h);
QWidget* FindAppComponentByHandle(THWnd h);
// True while H names a widget of the program.
bool IsWindowHandle(THWnd h);

void ForceForegroundWindow(THWnd h);
// The window's text: a window's title, the text of an edit, button, label or memo, the title
// of a group box.
std::string GetWindowTextOf(THWnd h);
void SetWindowTextOf(THWnd h, const std::string& s);
// The same from any thread: the call is handed to the window's thread and waited for, at most
// TimeoutMs; when the window's thread does not take it in time (it may be waiting on the
// caller) or the window goes first, the read gives "" and the write does nothing.
std::string WindowTextByMessage(THWnd h, int timeoutMs = 5000);
void SetWindowTextByMessage(THWnd h, const std::string& s, int timeoutMs = 5000);
std::string GetWindowClassText(THWnd h);
std::string WindowHandleText(THWnd h);
std::string WindowCaptionText(THWnd h);
std::string WindowInfoText(THWnd h);
void SetWindowBoundsRect(THWnd h, const QRect& r);
// Top-level windows, the top of the stacking order first.
void EnumTopLevelWindows(THWndArray& list);
THWnd GetNextWindowOf(THWnd h);
THWnd GetPrevWindowOf(THWnd h);
THWnd GetOwnerWindowOf(THWnd h);
THWnd GetParentWindowOf(THWnd h);

// Fills Nodes (cleared first; a new tree owned by the caller when nullptr) with H as root and
// every child window below its parent; node texts from TextOf (WindowCaptionText when
// empty). Each node carries its window (WindowOfNode).
using TWindowTextFunc = std::function<std::string(THWnd)>;
QTreeWidget* BuildWindowTree(THWnd h, const TWindowTextFunc& textOf, QTreeWidget* nodes);
THWnd WindowOfNode(const QTreeWidgetItem* node);
