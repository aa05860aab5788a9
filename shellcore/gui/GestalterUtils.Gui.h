// The window side of the shell utilities: the console tree of an adaptation in a tree widget,
// the enumeration combo boxes, the drag-and-drop cursors, pictures of the images folder, the
// colour of a checked dimension edit and the dialog position below the main window.
#pragma once

#include <QCursor>
#include <QIcon>
#include <QPixmap>
#include <string>
#include <vector>

#include "BaseModelObjects.h"
#include "GestalterUtils.h"
#include "SysCombo.h"

class QDialog;
class QLineEdit;
class QTreeWidget;
class QWidget;

using TComboGPS = TSysComboBox<TGPSystem>;
using TComboDeaAdapter = TSysComboBox<TDeaAdapterTyp>;
using TComboFR = TSysComboBox<TBauart>;
using TComboMF = TSysComboBox<TMultiFrameMode>;
using TComboC = TSysComboBox<TRahmenCalc>;
using TComboPF = TSysComboBox<TProfil>;
using TComboGPR = TSysComboBox<TGPRaster>;
using TComboLG = TSysComboBox<TLenMode>;
using TComboVB = TSysComboBox<TVerbindung>;
using TComboSP = TSysComboBox<TSprossenMode>;
using TComboFRAL = TSysComboBox<TAusrichtungAmRahmen>;
using TComboDir = TSysComboBox<TDir>;
using TComboAnlage = TSysComboBox<TAnlage>;
using TComboSpann = TSysComboBox<TSpann>;
using TComboPass = TSysComboBox<TPass>;
using TComboAbst = TSysComboBox<TAbst>;
using TComboSpConn = TSysComboBox<TSpConn>;
using TComboVerstellXY = TSysComboBox<TVerstellXY>;
using TComboVZ = TSysComboBox<TVerstellZ>;
using TComboDrehSchwenk = TSysComboBox<TDrehSchwenk>;
using TComboCPL = TSysComboBox<TCPL>;

namespace GestalterUtilsGui {
// Fills the tree with the adaptation's console items (nothing without one), expands it and
// selects node SelIdx when there is such a node. Each node keeps its image index (role
// Qt::UserRole) and shows that image of Images when there is one.
void RefreshTV(QTreeWidget* TreeView, const TBaseModel::TAdaptation* Ada, int SelIdx,
               const std::vector<QIcon>& Images = {});
// The main window's client origin as the next dialog's position.
void SetWindowXYToMainFormButtonPanel(const QWidget* MainForm);
bool DialogExecute(const QWidget* MainForm, QDialog* Dialog, int W, int H);

// Loads "cursor\csDragDrop<N>.cur" of the images folder into the first free cursor slot
// (from 1) and returns the slot; 0 when the file cannot be loaded.
int LoadDragDropCursor(int N);
QCursor DragDropCursor(int Slot);
void ClearDragDropCursors();
// The three cursors of the console editors, loaded at start when the images folder exists;
// DragDropCursorSlot(1..3) is the slot of each (0: not loaded).
void InitDragDropCursors();
int DragDropCursorSlot(int N);
// A picture of the images folder, the placeholder when it is missing.
QPixmap LoadImagesPixmap(const std::string& Name);
QImage LoadImagesImage(const std::string& Name);

// The check of a dimension string colours the line edit it came from.
class TLineEditDimension : public TDimensionEdit {
public:
    explicit TLineEditDimension(QLineEdit* Edit) : FEdit(Edit) {}
    void SetColor(TColor Color) override;

private:
    QLineEdit* FEdit;
};

// The modified mark goes to the global status bar from now on.
void InstallMarkProjectModified();
} // namespace GestalterUtilsGui
