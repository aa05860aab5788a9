// The windows "Spanten-Deklaration" (pages Allgemein, Spanten, Gitter, Rahmen-Verbinder, the
// rib clipboard menu and drag-up) and "rif", the one-row rib editor.
#pragma once

#include <QDialog>

#include <functional>
#include <string>
#include <vector>

#include "RibDeclaration.h"

class QCheckBox;
class QComboBox;
class QHBoxLayout;
class QLineEdit;
class QMenu;
class QPushButton;
class QSpinBox;
class QTableWidget;
class QTabWidget;

class TRibInputForm : public QDialog {
    Q_OBJECT
public:
    explicit TRibInputForm(QWidget* Parent = nullptr);
    void SetValues(const std::vector<std::string>& Values);
    std::vector<std::string> Values() const;
    QTableWidget* Grid() const { return FGrid; }

private:
    QTableWidget* FGrid = nullptr;
};

class TRibForm : public QDialog {
    Q_OBJECT
public:
    explicit TRibForm(QWidget* Parent = nullptr);
    ~TRibForm() override;

    TRibDeclaration& Model() { return FModel; }
    // Where the form gets the designation of the multi-console editor and the mask kind.
    std::function<std::string()> Designation;
    std::function<std::string()> MaskKind;
    // Edits the current rib row in the row editor; Run replaces its modal run in tests.
    void EditRow(int Row);
    std::function<bool(TRibInputForm&)> RunInput;
    QTableWidget* RibGrid() const { return FRibs; }
    // The rib grid's context menu, also opened by moving the mouse with the right button held.
    QMenu* RibMenu() const { return FRibMenu; }
    void CopyClick();
    void PasteClick();
    void DeleteClick();
    // The tables into the grids and back.
    void ShowTables();
    void TakeTables();

protected:
    void showEvent(QShowEvent* Event) override;
    void closeEvent(QCloseEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    QTableWidget* AddGrid(QTabWidget* Pages, const char* Name, const char* Caption,
                          TRibDeclaration::TTable& Table, bool Editable);
    void BuildCommonPage(QTabWidget* Pages);
    QHBoxLayout* BuildButtons();
    void BuildMenu();
    void ShowCommon();
    void TakeCommon();
    void SelectedRows(int& Top, int& Bottom) const;

    TRibDeclaration FModel;
    QTableWidget* FRibs = nullptr;
    QTableWidget* FGrids = nullptr;
    QTableWidget* FFrCos = nullptr;
    QSpinBox* FPinH = nullptr;
    QSpinBox* FPinD = nullptr;
    QSpinBox* FOff[4] = {};
    QComboBox* FQv = nullptr;
    QLineEdit* FGap = nullptr;
    QCheckBox* FRaw = nullptr;
    QCheckBox* FBeam = nullptr;
    QPushButton* FSave = nullptr;
    QPushButton* FEditor = nullptr;
    QMenu* FRibMenu = nullptr;
    bool FFilling = false;
};
