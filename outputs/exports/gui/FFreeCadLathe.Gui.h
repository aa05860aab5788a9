// The lathe program window "Drehprogramm erstellen": editors for configuration, job script
// and program, the wire list, the job list and the job buttons around the docked preview; the
// form model (FFreeCadLathe.h) does the work.
#pragma once

#include <QDialog>
#include <QSyntaxHighlighter>
#include <string>

#include "FFreeCadLathe.h"
#include "SysFormPositions.Gui.h"

class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QStatusBar;
class QTabWidget;

// Sections, keys and comments of ini texts; keywords, strings and comments of Python.
class TLatheHighlighter : public QSyntaxHighlighter {
public:
    enum TKind { hkIni, hkPython };
    TLatheHighlighter(QTextDocument* Doc, TKind Kind) : QSyntaxHighlighter(Doc), FKind(Kind) {}

protected:
    void highlightBlock(const QString& Text) override;

private:
    TKind FKind;
};

class TFreeCadLatheFormGui : public TFormPositions<QDialog> {
public:
    explicit TFreeCadLatheFormGui(QWidget* Parent = nullptr);
    ~TFreeCadLatheFormGui() override;

    // Shows the window modally for a contact's definition; the modal result.
    static int ShowModal(const std::string& DimAn);

    TFreeCadLatheForm& Form() { return FForm; }
    QPlainTextEdit* SeConfig() const { return FSeConfig; }
    QPlainTextEdit* SeJob() const { return FSeJob; }
    QPlainTextEdit* SeProg() const { return FSeProg; }
    QPlainTextEdit* SeWire() const { return FSeWire; }
    QListWidget* ClbJobs() const { return FClbJobs; }
    QTabWidget* PcEditView() const { return FPcEditView; }
    QWidget* PVPanel() const { return FPVPanel; }
    void Open(const std::string& DimAn);

protected:
    void hideEvent(QHideEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    QWidget* BuildEditors();
    QWidget* BuildButtons();
    void Refresh();

    TFreeCadLatheForm FForm;
    QTabWidget* FPcEditView = nullptr;
    QPlainTextEdit* FSeConfig = nullptr;
    QPlainTextEdit* FSeJob = nullptr;
    QPlainTextEdit* FSeProg = nullptr;
    QPlainTextEdit* FSeWire = nullptr;
    QListWidget* FClbJobs = nullptr;
    QWidget* FPVPanel = nullptr;
    QPushButton* FBAbbr = nullptr;
    QStatusBar* FStatus = nullptr;
    bool FRefreshing = false;
};
