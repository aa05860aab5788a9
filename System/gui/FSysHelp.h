// The help authoring form "HelpShot" and the base of help-aware forms: shots of the program's
// forms for the help viewer, saving them, help pages for picked or dropped-on controls and
// menu shots that the viewer asks for.
#pragma once

#include <QImage>
#include <QPointer>
#include <QWidget>
#include <string>
#include <vector>

#include "SysHelpTools.Gui.h"

class QDialog;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPushButton;
class QTimer;
class QTreeWidget;
class TDockedWindows;

class TSysHelpForm : public QWidget {
public:
    explicit TSysHelpForm(QWidget* parent = nullptr);
    ~TSysHelpForm() override;

    QMenuBar* MM;
    QMenu* PM;
    QLineEdit* eFName;
    QPushButton* bSaveComplete;
    QPushButton* bSaveJPG;
    QTreeWidget* CompList;
    QWidget* PB;
    QTimer* tmComponentShot;

    void OpenServer();
    void CloseServer();
    // The shot handlers of the screenshot client: each dumps the shot's component tree, then
    // shows and sends the shot. A form dump also keeps the forms that own its controls.
    void ScreenDumpForms(const QImage& bm, QWidget* fm);
    void ScreenDumpDialogs(const QImage& bm, TWindowHandle h, QDialog* dl, QWidget* fm);
    void ScreenDumpComponents(const QImage& bm, TWindowHandle h, QObject* c, QWidget* fm);
    void ScreenDumpUnknown(const QImage& bm, TWindowHandle h, QWidget* fm);
    void ShowShot(const QImage& bm);
    void eFNameChange();
    // "Speichern komplett": picture and tree; "nur Grafik speichern ": the picture only. Raise
    // the file errors of the platform.
    void SaveComplete();
    void SaveJPG();
    // The viewer asked for a component shot; it follows 100 ms later.
    void ComponentShot();
    void Execute(QWidget* helpControl, TDockedWindows* dockedWindows) {
        Pick.Execute(helpControl, dockedWindows);
    }
    void HelpShow(const std::string& key, TWindowHandle window) { Requests.HelpShow(key, window); }
    void HelpStartDrag(QWidget* sender) { Drag.HelpStartDrag(sender); }
    void HelpEndDrag(QWidget* target) { Drag.HelpEndDrag(target); }
    void BeginDragOver(QWidget* root) { Drag.BeginDragOver(root); }
    void EndDragOver(QWidget* root) { Drag.EndDragOver(root); }

    std::string FName;
    std::string JName;
    int LIdx = 0;
    QImage B;
    QByteArray J;
    std::string TreeText;
    std::vector<QPointer<QWidget>> OwnerList;
    std::string DirevovuPath;
    bool DoCloseServer = false;

    THelpRequests Requests;
    THelpDrag Drag;
    THelpPickMode Pick;
    THelpMenuShot MenuShot;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void ShowDump(const std::vector<THelpTreeNode>& tree, const QImage& bm, QWidget* fm);
    void DoComponentShot();
    void Preview();
    void SaveWithErrorBox(bool complete);
};

// The help form while it exists.
TSysHelpForm* SysHelpForm();

// Base of the help-aware forms: answers the help viewer's and the help form's questions about
// its controls.
class THelpClientForm : public QWidget {
public:
    explicit THelpClientForm(QWidget* parent = nullptr);
    TWindowHandle HelpHandle() const { return FHelpHandle; }

private:
    TWindowHandle FHelpHandle = 0;
};
