// Window helpers of the forms: windows docked into placeholders of a main window, dialogs
// opened at a given place, event switches for all controls of a form, and client panels
// moved into other parents such as tab pages.
#pragma once

#include <memory>
#include <vector>

#include <QDialog>
#include <QFont>
#include <QPointer>
#include <QWidget>

#include "SysBase.h"
#include "SysColors.h"
#include "SysHelper.Gui.h"
#include "SysObj.h"

// Scoped so that it can meet the element model's TQvAlign (which also has alNone) in one file.
enum class TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient, alCustom };

class TDockedWindow {
public:
    TDockedWindow(QWidget* handle, TAlign align, QWidget* localHandle)
        : FHandle(handle), FAlign(align), FLocalHandle(localHandle) {}
    QWidget* Handle() const { return FHandle; }
    TAlign Align() const { return FAlign; }
    QWidget* LocalHandle() const { return FLocalHandle; }
    Qt::WindowFlags OldFlags;

private:
    QPointer<QWidget> FHandle;
    TAlign FAlign;
    QPointer<QWidget> FLocalHandle;
};

// Keeps windows glued to a main window beside or over placeholder areas. A docked window
// becomes a child of the main window, so it moves, hides and shows with it.
class TDockedWindows : public QObject {
public:
    explicit TDockedWindows(QWidget* ownHandle);
    ~TDockedWindows() override;
    void Add(QWidget* h, TAlign a, QWidget* hLocal);
    void Delete(QWidget* h);
    void Clear();
    int Count() const { return static_cast<int>(FItems.size()); }
    TDockedWindow& DW(int i) const;
    // Places every docked window by its alignment to its placeholder.
    void Refresh();
    // The owner is being minimised (false) or restored (true); only the most recently
    // created live list reacts.
    void ShowWindow(bool ownerOpening);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Undock(TDockedWindow& d);
    QWidget* OwnHandle;
    bool Active = false;
    std::vector<std::unique_ptr<TDockedWindow>> FItems;
};

const std::vector<TDockedWindows*>& DockedWindowsList();

// Runs a dialog modally at (X, Y), with W x H when they are above 0 (else its own size).
bool ExecuteDialogAt(QDialog* dialog, int x, int y, int w, int h);

// Switches the event handlers of one control off and on.
class TControlEvents {
public:
    explicit TControlEvents(QWidget* c);
    ~TControlEvents();
    void Disable();
    void Enable();
    QWidget* Control() const { return FControl; }

private:
    QPointer<QWidget> FControl;
    bool FDisabled = false;
    bool FIsEdit = false;
    TNotifyEvent::THandler FOnChange, FOnEnter, FOnExit, FOnClick;
    TMouseEvent::THandler FMouseDown, FMouseUp;
};

// The event switches of every control below a control, depth first. Disable and Enable
// nest: the handlers come back with the Enable that matches the first Disable.
class TControlEventsList {
public:
    explicit TControlEventsList(QWidget* wc);
    void Disable();
    void Enable();
    bool Enabled() const { return FDisableCount <= 0; }
    int Count() const { return static_cast<int>(FItems.size()); }

private:
    std::vector<std::unique_ptr<TControlEvents>> FItems;
    int FDisableCount = 0;
};

// Moves a client control into another parent and forwards a tab page's show and hide to
// the client's form.
class TSysViewParent {
public:
    QV_EXCEPTIONS(TSysViewParent);
    explicit TSysViewParent(QWidget* client);
    void Assign(QWidget* value);
    QWidget* ViewParent() const { return FViewParent; }

private:
    QPointer<QWidget> FClient;
    QPointer<QWidget> FClientParent;
    QPointer<QWidget> FViewParent;
    TNotifyEvent::THandler FViewParentOnShow, FViewParentOnHide;
};

// The page widget's tab control, when the widget is a tab page.
QTabWidget* TabControlOfPage(QWidget* page);

// A font with its colour as one line of text, the form in which fonts are kept in settings
// and ini files: "Name" /Size=10 /Color=$0 /Style=BI.
class TSysFont {
public:
    TSysFont() = default;
    TSysFont(const QFont& font, TColor color) : Font(font), Color(color) {}
    std::string Text() const;
    TSysFontParams Params() const;
    // Name from the header, then colour, size and style where the text has them.
    void SetText(const std::string& text);
    // The letters of the set styles in the order B, I, U, S.
    std::string StyleAsString() const;
    // Clears the style, then sets each of B, I, U, S found (upper case only).
    void SetStyleAsString(const std::string& value);

    QFont Font;
    TColor Color = clWindowText;
};

std::string FontToText(const QFont& font, TColor color);
void SetFontText(QFont& font, TColor& color, const std::string& text);
