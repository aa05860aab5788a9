// The adaptation dimensioning's window around the core TAdaMeasureForm (AdaMeasure.h): the 5 x 5
// grid of 44-pixel cells, the view buttons, the item list and fields, and the PDF page of the
// printout.
#pragma once

#include <memory>
#include <string>

#include <QWidget>

#include "AdaMeasure.h"

class QButtonGroup;
class QCheckBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;
class TIterationProgressGui;
class TSysPdfDocument;

// The printout's page as a PDF document of the landed writer at 300 dots per inch.
class TAdaPdfPage : public TAdaPrintPage {
public:
    TAdaPdfPage();
    ~TAdaPdfPage() override;
    void Begin(const std::string& Folder, double WidthMM, double HeightMM) override;
    void DrawBitmap(double XMM, double YMM, double WMM, double HMM, const TBitmap24& Bmp) override;
    void DrawText(double XMM, double YMM, const std::string& Text) override;
    void HalveFont() override { FFontDots /= 2; }
    bool Save(const std::string& Name) override;

private:
    std::unique_ptr<TSysPdfDocument> FDoc;
    // The writer's page font, 60 dots.
    int FFontDots = 60;
};

class TAdaMeasureFormGui : public QWidget {
public:
    explicit TAdaMeasureFormGui(QWidget* Parent = nullptr);
    ~TAdaMeasureFormGui() override;
    TAdaMeasureForm& Core() { return FCore; }
    // The controls show the core's state.
    void RefreshControls();

    QWidget* Grid;
    QPushButton *BtnP, *BtnX, *BtnY, *BtnZ, *BtnPM, *bAdaNewMeasure, *bAdaEditMeasure,
        *bAdaDelMeasure, *bAdaPrintAll, *bAdaHelp, *bSave;
    QSpinBox *eAdaViewRotZ, *eAdaVar, *eAdaOff, *spePrtBorder;
    QListWidget* lbAdaMeasures;
    QButtonGroup *rgAdaMeasuretype, *rgAdaMeasureLinetype, *rgAdaLabelPos;
    QLineEdit *eAdaMeasureP[3], *eAdaPrefix, *eAdaSuffix, *eAdaTol, *eAdaTrueDim, *eAdaOutDim,
        *eAdaTop, *eAdaOutDescription;
    QCheckBox* cbRefPt;
    // The printout's progress; its Cancel stops the printout.
    TIterationProgressGui* PrintProgress;

protected:
    void showEvent(QShowEvent* Event) override;
    void closeEvent(QCloseEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    class TGrid;
    void Build();
    QWidget* BuildViewButtons();
    QWidget* BuildFields();
    void Handle(TSysTicket* Ticket);
    TAdaMeasureForm FCore;
    struct THandler;
    std::unique_ptr<THandler> FHandler;
    bool FRefreshing = false;
};
