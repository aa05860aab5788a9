// The window "Import aus CSV-Datei": the position grid, the result memo, the four mode buttons,
// OK and Cancel over the import core.
#pragma once

#include <QDialog>

#include <string>

#include "ImportCSV.h"

class QButtonGroup;
class QPlainTextEdit;
class QTableWidget;

class TImportCSVForm : public QDialog {
    Q_OBJECT
public:
    explicit TImportCSVForm(QWidget* Parent = nullptr);
    ~TImportCSVForm() override;

    TImportCSV& Model() { return FModel; }
    QTableWidget* Grid() const { return FGrid; }
    QPlainTextEdit* Memo() const { return FMemo; }

protected:
    void showEvent(QShowEvent* Event) override;

private:
    void BuildModeButtons(class QHBoxLayout* Row);
    // The column count and widths the grid had when the window was last closed.
    void LoadLayout();
    void ShowRun();

    TImportCSV FModel;
    QTableWidget* FGrid = nullptr;
    QPlainTextEdit* FMemo = nullptr;
    QButtonGroup* FModes = nullptr;
};

// Runs the form modally on the file; true and the result lines when it closed with OK.
bool ExecuteImportCSV(const std::string& FileName, bool FDCMode, TStringList& Lines);
