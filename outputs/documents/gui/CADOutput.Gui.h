// The modal window "CAD-Ausgabe": the written lines, the status list, the lamp and the start
// buttons; the form model (CADOutput.Form.h) does the work.
#pragma once

#include <QDialog>
#include <string>

#include "CADOutput.Form.h"
#include "SysFormPositions.Gui.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QStatusBar;
class QTabWidget;
class QTreeWidget;

class TCADOutFormGui : public TFormPositions<QDialog> {
public:
    explicit TCADOutFormGui(TCadOutEnvironment Env, QWidget* Parent = nullptr);

    // Shows the window modally for the extension ".ct5" or ".ugs".
    static int ShowModal(const std::string& Extension);

    TCADOutFormParams& Form() { return FForm; }
    // The model's FormShow with the widgets following it.
    void Open();
    QTreeWidget* TV() const;

private:
    QWidget* BuildHeader();
    QWidget* BuildButtons();
    QWidget* BuildPages();
    void Wire();
    void Refresh();
    void ShowNewLines();
    void Start(bool VB);

    TCADOutFormParams FForm;
    QStatusBar* FStatusBar = nullptr;
    QLineEdit *FPelmar = nullptr, *FCadOut = nullptr, *FSuche = nullptr;
    QPushButton *FStartMitVB = nullptr, *FStartOhneVB = nullptr, *FLink = nullptr;
    QPushButton *FSuchen = nullptr, *FWeitersuchen = nullptr;
    QWidget *FCatiaPanel = nullptr, *FSearchPanel = nullptr;
    QRadioButton *FWin = nullptr, *FUnix = nullptr;
    QComboBox* FTrenn = nullptr;
    QLabel *FLedGrn = nullptr, *FLedRed = nullptr;
    QTabWidget* FPC = nullptr;
    QTreeWidget *FTVCatia = nullptr, *FTVUG = nullptr;
    QPlainTextEdit* FSMemo = nullptr;
    QCheckBox *FAddNumbers = nullptr, *FMirror = nullptr;
    int FShown = 0; // lines already in the tree
};
