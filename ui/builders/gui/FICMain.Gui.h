// The individual-console builder's window: the builder view around the core TICMF (FICMain.h)
// with the move, turn, size and button panels on the 3D panel, one row per variator, the
// option page "Adaptionsbearbeitung" and the context menu items.
#pragma once

#include <vector>

#include "BuilderDockPanel.Gui.h"
#include "FICMain.h"
#include "FQvViewer.Gui.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

class TICMFGui : public TQvViewerFormGui {
public:
    TICMFGui(TJobScheduler& Scheduler, std::unique_ptr<TICBuildPort> Port,
             QWidget* Parent = nullptr);
    TICMF& IC() { return static_cast<TICMF&>(Core()); }

    QWidget *pnSize1, *pnSize2, *pnTranslate, *pnRotate, *BPanel;
    QPushButton *btnAlignIndi, *btnPlaceIndi, *btnTranslateStep, *btnRotateStep, *btnSizeStep;
    QLabel* SizeLabels[6];
    QCheckBox *cbRahmenIC, *cbKonsolenIC, *cbAdaptionenIC, *cbAutoAlign, *cbAutoPlace, *cbAutoSolid,
        *cbAutoSpannerFix;
    QComboBox* cbAutoSolidMode;
    QPushButton *btnSolidNow, *btnAlignNow, *btnPlaceNow, *btnSpannerFixNow;
    // The variator rows on the 3D panel, in the core's order.
    const std::vector<QWidget*>& Rows() const { return FRows; }

protected:
    void changeEvent(QEvent* Event) override;

private:
    void FormCreate();
    QWidget* MakeOptionPage();
    QWidget* MakeStepPanel(const char* Letters[3], int FirstTag, QPushButton*& StepButton,
                           const char* StepText);
    QWidget* MakeSizePanel(int FirstIndex);
    void RebuildRows();
    void RefreshRows();
    void RefreshSizes();
    void LayoutPanels();
    void OptionsToCore();
    std::vector<QWidget*> FRows;
};
