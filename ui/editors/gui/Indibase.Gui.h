// The individual base editor's window: the construction tree with drag and drop and its
// context menu, the preview page, the profile exchange, "Reset", the selection tree and the
// accept buttons, all forwarding to the editor's model.
#pragma once

#include <QTreeWidget>
#include <QWidget>

#include <functional>
#include <string>

#include "BuilderDragTree.Gui.h"
#include "Indibase.h"

class QComboBox;
class QMenu;
class QPushButton;
class QTabWidget;
class TAuswahlBaumView;
class TIndibaseForm;

// The construction tree; the freestyle builder moves the dragged part.
class TConstructionTree : public TBuilderDragTree {
    Q_OBJECT
public:
    TConstructionTree(TIndibaseForm& Form, QWidget* Parent);
    // The absolute index of an item (the line it shows); -1 for none.
    static int IndexOf(const QTreeWidgetItem* Item);

protected:
    int BeginDrag() override;
    bool MoveOver(int To, QDragMoveEvent* Event, int& Cursor) override;
    void Dropped() override;
    void DropEnded() override;

private:
    TIndibaseForm& FForm;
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
