// The freestyle builder's window: the builder view around the core TFSMF (FFSMain.h) with the
// size, move, turn and button panels on the 3D panel (shown while manipulating), one row per
// variator and the context menu items.
#pragma once

#include <vector>

#include "BuilderDockPanel.Gui.h"
#include "FFSMain.h"
#include "FQvViewer.Gui.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TFSMFGui : public TQvViewerFormGui {
public:
    TFSMFGui(TJobScheduler& Scheduler, std::unique_ptr<TFSBuildPort> Port = nullptr,
             QWidget* Parent = nullptr);
    TFSMF& FS() { return static_cast<TFSMF&>(Core()); }

    QWidget *pnSize1, *pnSize2, *pnTranslate, *pnRotate, *pnButtons;
    QLabel* SizeLabels[6];
    QPushButton *btnAlign, *btnConnect, *btnKonsole, *btnResetTM;
    QCheckBox *cbNurRahmen, *cbAuchStumpfAnRahmen;
    QLineEdit* edTransform;

protected:
    void changeEvent(QEvent* Event) override;

private:
    void FormCreate();
    QWidget* MakeSteps(const char* const Letters[3], int FirstTag, int StepKind, const char* Step);
    QWidget* MakeSizes(int First);
    QWidget* MakeButtons();
    void Refresh();
    void LayoutPanels();
    std::vector<QWidget*> FRows;
};
