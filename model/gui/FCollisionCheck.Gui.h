// The collision check window over its core (FCollisionCheck.h): the check list of elements and
// pairs, the two check buttons, mark and unmark all and the two boxes. It stays on top and keeps
// its place in the settings store.
#pragma once

#include <map>
#include <string>

#include <QWidget>

#include "FCollisionCheck.h"
#include "SysFormPositions.Gui.h"

class QCheckBox;
class QListWidget;

class TCollisionCheckFormGui : public TFormPositions<QWidget> {
public:
    explicit TCollisionCheckFormGui(TCollisionCheckForm& Core, QWidget* Parent = nullptr);
    ~TCollisionCheckFormGui() override;

    TCollisionCheckForm& Core() { return FCore; }
    // A control by its name ("cbCollisionItems", "btnCheckPairs", ...).
    QWidget* Control(const std::string& Name) const;
    QListWidget* Items() const { return FItems; }
    void UpdateControls();

protected:
    void showEvent(QShowEvent* Event) override;
    void hideEvent(QHideEvent* Event) override;
    void closeEvent(QCloseEvent* Event) override;

private:
    QWidget* BuildBottomPanel();
    void ItemChanged(int Row);

    TCollisionCheckForm& FCore;
    std::map<std::string, QWidget*> FControls;
    QListWidget* FItems = nullptr;
    QCheckBox* FHideNoCollision = nullptr;
    QCheckBox* FIgnoreSibblings = nullptr;
    bool FUpdating = false;
};
