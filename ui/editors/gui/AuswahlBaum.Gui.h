// The selection tree's widgets, shared by both item editors: the tree view over the model's
// nodes, the raster buttons, "Qem", the search raster with its exchange button and, in the
// console editor, the search by article number.
#pragma once

#include <QWidget>

#include <map>

#include "AuswahlBaum.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

class TAuswahlBaumView : public QWidget {
    Q_OBJECT
public:
    TAuswahlBaumView(TAuswahlBaum& Tree, QWidget* Parent = nullptr);

    TAuswahlBaum& Model() { return FTree; }
    QTreeWidget* TreeWidget() const { return FView; }
    QToolButton* RasterButton(int Raster) const;
    QCheckBox* QemBox() const { return FQem; }
    QComboBox* SearchGrid() const { return FSGrid; }
    QPushButton* GridChangeButton() const { return FGridChange; }
    QLineEdit* ArtNrEdit() const { return FArtNrEdit; }
    QPushButton* ArtNrButton() const { return FArtNrButton; }

    // Brings the widget in line with the model; items of unchanged nodes keep their state.
    void Sync();
    const TAuswahlNode* SelectedNode() const;
    void SelectNode(const TAuswahlNode* Node);
    // The search raster of the combo box.
    int SearchRaster() const;
    // Presses the button of the model's raster.
    void ShowRaster();
    // The raster switch of a button and the rebuild of "Qem": the tree is collapsed first.
    void SwitchRaster(int Raster);
    void RebuildTree();

signals:
    // A click into the tree, or an up or down key before the selection moves.
    void Previewed(const TAuswahlNode* Node);
    void GridChangeClicked(int SearchRaster);

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void BuildRasterRow();
    void BuildExchangeRow();
    void BuildSearchRow();
    void SyncChildren(QTreeWidgetItem* Item, const TAuswahlNode& Node);
    QTreeWidgetItem* NewItem(const TAuswahlNode& Node);
    void SearchArtNr();

    TAuswahlBaum& FTree;
    QTreeWidget* FView = nullptr;
    std::map<int, QToolButton*> FRasterButtons;
    QCheckBox* FQem = nullptr;
    QComboBox* FSGrid = nullptr;
    QPushButton* FGridChange = nullptr;
    QLineEdit* FArtNrEdit = nullptr;
    QPushButton* FArtNrButton = nullptr;
};
