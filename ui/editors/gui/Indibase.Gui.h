// The individual base editor's window: the construction tree with drag and drop and its
// context menu, the preview page, the profile exchange, "Reset", the selection tree and the
// accept buttons, all forwarding to the editor's model.
#pragma once

#include <QTreeWidget>
#include <QWidget>

#include <functional>
#include <string>

#include "Indibase.h"

class QComboBox;
class QMenu;
class QPushButton;
class QTabWidget;
class TAuswahlBaumView;
class TIndibaseForm;

// The construction tree; a drag moves nothing itself, the freestyle builder does.
class TConstructionTree : public QTreeWidget {
    Q_OBJECT
public:
    TConstructionTree(TIndibaseForm& Form, QWidget* Parent);
    // The absolute index of an item (the line it shows); -1 for none.
    static int IndexOf(const QTreeWidgetItem* Item);
    // The cursor number of the last drag move (3, 2, 1 or the no-drop -13).
    int LastDragCursor() const { return FLastCursor; }

protected:
    void startDrag(Qt::DropActions Actions) override;
    void dragEnterEvent(QDragEnterEvent* Event) override;
    void dragMoveEvent(QDragMoveEvent* Event) override;
    void dropEvent(QDropEvent* Event) override;

private:
    TIndibaseForm& FForm;
    int FLastCursor = 0;
    bool FAccepted = false;
};

class TIndibaseForm : public QWidget {
    Q_OBJECT
public:
    explicit TIndibaseForm(QWidget* Parent = nullptr);
    ~TIndibaseForm() override;

    TIndibaseEditor& Model() { return FModel; }
    TConstructionTree* Construction() const { return FConstruction; }
    TAuswahlBaumView* Auswahl() const { return FAuswahl; }
    QTabWidget* Pages() const { return FPages; }
    QMenu* Popup() const { return FPopup; }
    QComboBox* ChangeProfile() const { return FChangePFS; }

    // How "als Muster speichern" asks for the file; empty: cancelled. The save dialog by
    // default.
    std::function<std::string()> AskTemplateFile;

    // Registers the window with the language manager: after each translation the selection
    // tree is filled anew and the construction tree redrawn.
    void PrepareLM();
    // Called when the base system is chosen.
    void DoActivate();
    // The construction tree drawn anew from the model.
    void SyncConstruction();
    // Opens the context menu's state as it is shown.
    void UpdatePopup();

private:
    void BuildPages();
    void BuildToolRow();
    void BuildAcceptButtons();
    void BuildPopup();
    void ConnectModel();
    void AcceptFrom(int Tag, const std::string& Name, const TAuswahlNode* Node);
    void SaveTemplate();
    std::string AskTemplateFileByDialog();

    TIndibaseEditor FModel;
    QTabWidget* FPages = nullptr;
    TConstructionTree* FConstruction = nullptr;
    QWidget* FPreviewPage = nullptr;
    TAuswahlBaumView* FAuswahl = nullptr;
    QComboBox* FChangePFS = nullptr;
    QMenu* FPopup = nullptr;
    QAction* FClearFavorites = nullptr;
};
