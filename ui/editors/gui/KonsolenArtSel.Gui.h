// The console article picker's window: a grid over the group's articles, OK, abort, the
// search and the panel that hosts the preview.
#pragma once

#include <QDialog>

#include <memory>
#include <string>
#include <vector>

#include "KonsolenArtSel.h"

class QLineEdit;
class QPushButton;
class QStandardItemModel;
class QTableView;
class QWidget;

class TKonsolenArtSelForm : public QDialog {
    Q_OBJECT
public:
    explicit TKonsolenArtSelForm(QWidget* Parent = nullptr);
    ~TKonsolenArtSelForm() override;

    // The single instance, made on first use and kept to the end of the program.
    static TKonsolenArtSelForm& Instance();
    // Runs the picker modally on the caller's text; true when it closed with OK.
    static bool ExecModal(const std::string& CurrentText);

    TKonsolenArtSel& Model() { return FModel; }
    void SetPreview(TArtSelPreview* Preview) { FPreviewTarget = Preview; }
    QWidget* PreviewPanel() const { return FPVPanel; }
    QTableView* Grid() const { return FGrid; }
    QLineEdit* SearchEdit() const { return FSearch; }

protected:
    void showEvent(QShowEvent* Event) override;
    void hideEvent(QHideEvent* Event) override;

private:
    void BuildGrid();
    void BuildButtons();
    void FillGrid();
    void OnCellClick(int Row);
    void OnOk();
    void OnSearch();

    TKonsolenArtSel FModel;
    TArtSelPreview* FPreviewTarget = nullptr;
    QTableView* FGrid = nullptr;
    QStandardItemModel* FRows = nullptr;
    QWidget* FPVPanel = nullptr;
    QLineEdit* FSearch = nullptr;
    QPushButton* FOk = nullptr;
    QPushButton* FAbort = nullptr;
    QPushButton* FFind = nullptr;
    QPushButton* FKatalog = nullptr;
};
