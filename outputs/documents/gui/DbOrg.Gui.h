// The window "Artikelverwaltung": the quantity grid over the article query, the quantity file
// and the price import.
#pragma once

#include <QDialog>

#include "DbOrg.h"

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

protected:
    void showEvent(QShowEvent* Event) override;

private:
    void BuildButtons(QHBoxLayout* Row);
    void PostRow(int Row);
    TDBOrg FModel;
    QTableWidget* FGrid = nullptr;
    bool FFilling = false;
};
