// The measuring window: a small always-on-top tool window over the measuring core (FMeasure.h)
// with the point radio buttons, the value labels, "Nebenachsen runden", the accept button and
// the menu of copy and coordinate-system functions.
#pragma once

#include <map>
#include <memory>
#include <string>

#include <QWidget>

#include "FMeasure.h"
#include "SysFormPositions.Gui.h"

class QCheckBox;
class QLabel;
class QMenu;
class QPushButton;
class QRadioButton;

class TMeasureFormGui : public TFormPositions<QWidget> {
public:
    explicit TMeasureFormGui(QWidget* Parent = nullptr);
    ~TMeasureFormGui() override;

    TMeasureForm& Core() { return *FCore; }
    // A control by its name ("lbX1", "rb2", "cbRoundSecondaryAxis", "btnAccept", ...).
    QWidget* Control(const std::string& Name) const;
    QMenu* AdditionalFunctions() const { return FMenu; }

    // Shows the core's state in the controls.
    void UpdateControls();

private:
    QLabel* AddLabel(const std::string& Name, TMeasureLabel& Value);

    std::unique_ptr<TMeasureForm> FCore;
    std::map<std::string, QWidget*> FControls;
    std::map<QLabel*, TMeasureLabel*> FValueLabels;
    QRadioButton* FRadio[3] = {};
    QLabel* FKreisMessung = nullptr;
    QCheckBox* FRound = nullptr;
    QPushButton* FAccept = nullptr;
    QMenu* FMenu = nullptr;
};
