// Window side of the shell utilities.
#include "GestalterUtils.Gui.h"

#include <algorithm>
#include <iterator>
#include <map>

#include <QDialog>
#include <QImage>
#include <QLineEdit>
#include <QTreeWidget>

#include "SysGuiApp.Gui.h"
#include "SysIAComm.Gui.h"
#include "SysObj.Gui.h"
#include "SysVCLColors.h"
#include "SysWinDirs.h"

namespace {
// The cursor table: slots from 1; a slot without entry holds the default cursor.
std::map<int, QCursor>& CursorSlots() {
    // Built on the first call and shared by loading, lookup and clearing.
    static std::map<int, QCursor> table;
    return table;
}

// Index N - 1 holds the slot of cursor N; 0 marks one that is not loaded.
int GDragDropSlots[3] = {0, 0, 0};

QColor QColorOf(TColor Color) {
    int r = 0, g = 0, b = 0;
    ColorToRGBInts(Color, r, g, b);
    return QColor(r, g, b);
}
} // namespace

namespace GestalterUtilsGui {

// Items are collected in node order, so items[i] belongs to node i and ParentNode can be used
// directly as an index. A parent must therefore come before its children: node 2 with ParentNode 0
// hangs under items[0], and a negative ParentNode makes a top-level item.
void RefreshTV(QTreeWidget* TreeView, const TBaseModel::TAdaptation* Ada, int SelIdx,
               const std::vector<QIcon>& Images) {
    TreeView->clear();
    std::vector<QTreeWidgetItem*> items;
    for (const TConsoleTreeNode& n : TGestalterUtils::ConsoleTreeNodes(Ada)) {
        auto* item = n.ParentNode >= 0
                         ? new QTreeWidgetItem(items[static_cast<size_t>(n.ParentNode)])
                         : new QTreeWidgetItem(TreeView);
        item->setText(0, QStr(n.Text));
        item->setData(0, Qt::UserRole, n.ImageIndex);
        if (n.ImageIndex >= 0 && n.ImageIndex < static_cast<int>(Images.size())) {
            item->setIcon(0, Images[static_cast<size_t>(n.ImageIndex)]);
        }
        items.push_back(item);
    }
    TreeView->expandAll();
    TreeView->update();
    // SelIdx counts nodes in the same order as items; -1 or an index past the end selects nothing.
    if (SelIdx >= 0 && SelIdx < static_cast<int>(items.size())) {
        TreeView->setCurrentItem(items[static_cast<size_t>(SelIdx)]);
    }
}

void SetWindowXYToMainFormButtonPanel(const QWidget* MainForm) {
    // The frame includes title bar and borders while width() and height() cover the client area
    // only. The core gets both sizes and can derive the decoration: a frame 1016 wide around a
    // client of 1000 leaves 16 pixels for both borders.
    const QRect frame = MainForm->frameGeometry();
    TGestalterUtils::SetWindowXYToMainFormButtonPanel(frame.left(), frame.top(), frame.width(),
                                                      frame.height(), MainForm->width(),
                                                      MainForm->height());
}

bool DialogExecute(const QWidget* MainForm, QDialog* Dialog, int W, int H) {
    // This has to come first, because the position read back from TMainFormParams in the next line
    // is the one set here.
    SetWindowXYToMainFormButtonPanel(MainForm);
    return ExecuteDialogAt(Dialog, TMainFormParams::WindowX(), TMainFormParams::WindowY(), W, H);
}

int LoadDragDropCursor(int N) {
    const std::string file = GetImagesFileFmt("cursor\\csDragDrop%d.cur", {N});
    QPixmap pixmap;
    // A failed load returns before a slot is taken, so the table stays unchanged.
    if (!pixmap.load(QStr(file))) {
        return 0;
    }
    // Takes the lowest free number: with 1 and 2 in use the loop stops at 3. Counting starts at 1
    // because 0 reports a failed load.
    int slot = 1;
    while (CursorSlots().count(slot)) {
        ++slot;
    }
    CursorSlots().emplace(slot, QCursor(pixmap));
    return slot;
}

QCursor DragDropCursor(int Slot) {
    // An unknown slot, 0 included, gives the default cursor, so callers can pass on the result of
    // a failed load.
    const auto it = CursorSlots().find(Slot);
    return it == CursorSlots().end() ? QCursor() : it->second;
}

// Both tables are emptied together; otherwise DragDropCursorSlot would still hand out slots that
// no longer have a cursor.
void ClearDragDropCursors() {
    CursorSlots().clear();
    std::fill(std::begin(GDragDropSlots), std::end(GDragDropSlots), 0);
}

// Clear the cursors before calling this again: earlier ones keep their slots, so three new ones
// would go to 4, 5 and 6.
void InitDragDropCursors() {
    std::string res;
    if (!TryGetAppResDir(res) || !FolderExists(JoinPath(res, "images"))) {
        return;
    }
    for (int n = 1; n <= 3; ++n) {
        GDragDropSlots[n - 1] = LoadDragDropCursor(n);
    }
}

int DragDropCursorSlot(int N) {
    return N >= 1 && N <= 3 ? GDragDropSlots[N - 1] : 0;
}

QImage LoadImagesImage(const std::string& Name) {
    std::string path;
    TryGetImagesFile(Name, path);
    return QImage(QStr(path));
}

QPixmap LoadImagesPixmap(const std::string& Name) {
    return QPixmap::fromImage(LoadImagesImage(Name));
}

void TLineEditDimension::SetColor(TColor Color) {
    // Works on a copy of the edit's palette and replaces only the background role, so text and
    // selection colours stay as they were.
    QPalette p = FEdit->palette();
    p.setColor(QPalette::Base, QColorOf(Color));
    FEdit->setPalette(p);
}

void InstallMarkProjectModified() {
    SetMarkProjectModifiedHandler([] { TGlobalStatusBar::SetModified(false); });
}

} // namespace GestalterUtilsGui
