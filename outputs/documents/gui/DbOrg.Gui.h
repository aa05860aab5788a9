// The window "Artikelverwaltung": the quantity grid over the article query, the quantity file,
// booking a bill of materials in or out and the price import.
#pragma once

#include <QDialog>

#include "DbOrg.h"

class QAbstractItemModel;
class QHBoxLayout;
class QTableWidget;

class TDBOrgForm : public QDialog {
    Q_OBJECT
public:
    explicit TDBOrgForm(QWidget* Parent = nullptr);
    TDBOrg& Model() { return FModel; }
    QTableWidget* Grid() const { return FGrid; }
    // Fills the grid from the query.
    void ShowRows();
    // Shows the form modally over a bill of materials' grid (its header the title row), whose
    // columns IdxAnr and IdxStck give the article number and the count.
    int ExecuteModal(QAbstractItemModel* GridStkl, int IdxAnr, int IdxStck);
    // "Einbuchen" (In) and "Ausbuchen".
    void BookStkl(bool In);

protected:
    void showEvent(QShowEvent* Event) override;

private:
    void BuildButtons(QHBoxLayout* Row);
    void PostRow(int Row);
    TDBOrg FModel;
    QTableWidget* FGrid = nullptr;
    bool FFilling = false;
    QAbstractItemModel* FGridStkl = nullptr; // not owned, only while ExecuteModal runs
    int FIdxAnr = 0, FIdxStck = 0;
};
