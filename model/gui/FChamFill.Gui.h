// The chamfer/fillet dialog ("ChamFillForm") over its core (FChamFill.h): the panel
// pnChamFillForm with the edge and face lists, the mode, the two values and the buttons. The
// core says where the panel sits; pages that take it register themselves by their core object.
#pragma once

#include <map>
#include <string>

#include <QWidget>

#include "FChamFill.h"
#include "SysFormPositions.Gui.h"

class QButtonGroup;
class QCheckBox;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;

class TChamFillFormGui : public TFormPositions<QWidget> {
public:
    explicit TChamFillFormGui(TChamFillForm& Core, QWidget* Parent = nullptr);
    ~TChamFillFormGui() override;

    TChamFillForm& Core() { return FCore; }
    QWidget* Panel() const { return FPanel; }
    // A control by its name ("clbEdges", "btnExecCF", ...).
    QWidget* Control(const std::string& Name) const;
    // The page widget that stands for a core page object.
    static void RegisterHost(TObject* Host, QWidget* Page);
    static void UnregisterHost(TObject* Host);
    // Fills the controls from the core.
    void UpdateControls();

private:
    void BuildPanel();
    void PlacePanel(TObject* Host);
    void EdgeChanged(QListWidgetItem* Item);

    TChamFillForm& FCore;
    QWidget* FPanel = nullptr;
    std::map<std::string, QWidget*> FControls;
    QListWidget* FEdges = nullptr;
    QListWidget* FFaces = nullptr;
    QLineEdit* FSolidName = nullptr;
    QButtonGroup* FMode = nullptr;
    QLineEdit* FDefault = nullptr;
    QLineEdit* FSecond = nullptr;
    QCheckBox* FPreview = nullptr;
    bool FUpdating = false;
};
