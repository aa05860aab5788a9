// The CNC simulation window (see FCncSimulation.Gui.h).
#include "FCncSimulation.Gui.h"

#include <QCloseEvent>
#include <QFileDialog>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include "SysDraw2D.Gui.h"
#include "SysWin.Messages.h"
#include "SysWin.Tools.h"
#include "SysGuiApp.Gui.h"

namespace {
// Binds the CNC program model to a modal dialog with three text pages, a picture and a menu.
// Clicks, drags and menu entries change only the core; ShowProgram then fills the table and the
// CNC text anew from it, and the picture is painted by the core on the surface FDS. The core asks
// for repaints and for the program page through two hooks that live as long as the window.
// InstallCncSimulationGui must run first, since it gives the core the hooks that open the file
// dialog and this window.
QString Tr(const char* S) {
    return QStr(TranslateText(S));
}
// Joins with line breaks between the entries and none after the last; an empty list gives an empty
// text.
QString Lines(const std::vector<std::string>& L) {
    QStringList Out;
    for (const std::string& S : L)
        Out << QStr(S);
    return Out.join('\n');
}
} // namespace

TCncSimulationFormGui::TCncSimulationFormGui(TCncSimulationForm& Core, QWidget* Parent)
    : QDialog(Parent), FCore(Core) {
    setObjectName("CncSimulationForm");
    setWindowTitle(Tr("CNC-Simulation"));
    auto* Layout = new QVBoxLayout(this);
    auto* Split = new QSplitter(this);
    Layout->addWidget(Split);
    Pages = new QTabWidget(Split);
    Info = new QPlainTextEdit(Pages);
    Info->setObjectName("Info");
    Info->setReadOnly(true);
    Prog = new QTableWidget(Pages);
    Prog->setObjectName("Prog");
    Prog->setColumnCount(2);
    Prog->verticalHeader()->hide();
    Prog->horizontalHeader()->hide();
    Prog->setEditTriggers(QAbstractItemView::NoEditTriggers);
    CncProg = new QPlainTextEdit(Pages);
    CncProg->setObjectName("CncProg");
    CncProg->setReadOnly(true);
    Pages->addTab(Info, "Info");
    Pages->addTab(Prog, "Programm");
    Pages->addTab(CncProg, "CNC-Programm");
    PaintBox = new TDrawPaintBoxQt(Split);
    PaintBox->setObjectName("PaintBox");
    PaintBox->setMinimumSize(300, 200);
    // The surface keeps a reference to the paint box, so the box is made first; the paint and
    // mouse handlers in WirePicture then work through this surface.
    FDS = std::make_unique<TDrawStructure>(*PaintBox, false);
    BuildMenu();
    WirePicture();
    WireGrid();
    FCore.OnRepaint = [this] { PaintBox->update(); };
    FCore.OnShowProgramPage = [this] {
        ShowProgram();
        Pages->setCurrentWidget(Prog);
    };
}

// Both hooks capture this window while the core is only held by reference, so they are emptied
// here; a later repaint request would otherwise call into a destroyed window.
TCncSimulationFormGui::~TCncSimulationFormGui() {
    FCore.OnRepaint = nullptr;
    FCore.OnShowProgramPage = nullptr;
}

void TCncSimulationFormGui::BuildMenu() {
    auto* Bar = new QMenuBar(this);
    layout()->setMenuBar(Bar);
    QMenu* File = Bar->addMenu(Tr("&Datei"));
    QMenu* New = File->addMenu(Tr("&Neu"));
    // Makes one menu handler for each core method that fills in a program. Run is captured by
    // value because the handler is called long after BuildMenu has returned.
    const auto Template = [this](void (TCncSimulationForm::*Run)()) {
        return [this, Run] {
            (FCore.*Run)();
            ShowProgram();
            Pages->setCurrentWidget(Prog);
        };
    };
    New->addAction(Tr("leer"), this, Template(&TCncSimulationForm::ProgClear));
    New->addAction(Tr("1..n"), this, Template(&TCncSimulationForm::ProgStandard1));
    New->addAction(Tr("längster Weg zuerst"), this, Template(&TCncSimulationForm::ProgStandard2));
    New->addAction(Tr("kürzester Weg zuerst"), this, Template(&TCncSimulationForm::ProgStandard3));
    File->addAction(Tr("&Speichern"), this, [this] {
        FCore.ProgSave();
        ShowProgram();
    });
    File->addAction(Tr("Änderungen &verwerfen"), this, [this] { FCore.ProgLoad(); });
    File->addAction(Tr("Beenden"), this, [this] { close(); });
    // The CNC text is validated and fetched again each time its page comes to the front, so it
    // follows changes made on the other pages.
    connect(Pages, &QTabWidget::currentChanged, this, [this](int) {
        if (Pages->currentWidget() == CncProg) {
            FCore.CNCProgValidate();
            CncProg->setPlainText(Lines(FCore.CncProg()));
        }
    });
}

void TCncSimulationFormGui::WirePicture() {
    PaintBox->OnPaint = [this] { FCore.Paint(*FDS); };
    PaintBox->installEventFilter(this);
    PaintBox->OnMouseDown = [this](TMouseButton, TDrawShiftState, int X, int Y) {
        std::string Hit;
        // The core works in world points, so pixel positions pass through PosToV first. Its answer
        // decides whether this press may become a drag at all.
        FCanDrag = FCore.MouseDown(FDS->PosToV(X, Y), &Hit);
        if (IsDeveloperMode())
            setWindowTitle(QStr(Hit));
        FPressX = X;
        FPressY = Y;
        FDragging = false;
        PaintBox->update();
    };
    // With a press at (100, 100), a move to (105, 103) is still no drag, while (106, 103) starts
    // one. Once FDragging is set, moving back near the start keeps dragging. The limit counts in
    // pixels, so it does not change with the picture's scale.
    PaintBox->OnMouseMove = [this](TDrawShiftState, int X, int Y) {
        // The drag starts beyond 5 pixels.
        if (FCanDrag && (FDragging || std::abs(X - FPressX) > 5 || std::abs(Y - FPressY) > 5)) {
            FDragging = true;
            FCore.DragOver(FDS->PosToV(X, Y));
        } else {
            FCore.EndHighlight();
        }
        PaintBox->update();
    };
    // Drop is asked only after a real drag, so a plain click leaves the program alone. Both flags
    // are cleared whatever the result, ready for the next press.
    PaintBox->OnMouseUp = [this](TMouseButton, TDrawShiftState, int X, int Y) {
        if (FDragging && FCore.Drop(FDS->PosToV(X, Y)))
            ShowProgram();
        FDragging = FCanDrag = false;
        FCore.EndHighlight();
        PaintBox->update();
    };
}

// Returning true ends the event here, so the paint box does not handle the double click as well.
bool TCncSimulationFormGui::eventFilter(QObject* Watched, QEvent* Event) {
    if (Watched == PaintBox && Event->type() == QEvent::MouseButtonDblClick) {
        FCore.DoubleClick();
        ShowProgram();
        return true;
    }
    return QDialog::eventFilter(Watched, Event);
}

void TCncSimulationFormGui::WireGrid() {
    // Row 0 holds the titles and the current row is -1 when no cell is current, so only rows from
    // 1 on are program positions. FMuted keeps out the changes ShowProgram makes itself.
    const auto Follow = [this] {
        if (!FMuted && Prog->currentRow() > 0)
            FCore.SetProgPosition(Prog->currentRow());
    };
    connect(Prog, &QTableWidget::currentCellChanged, this, Follow);
    auto* Delete = new QAction(Prog);
    Delete->setShortcut(QKeySequence::Delete);
    // Limits the Delete key to the table's own focus, so pressing it elsewhere in the window
    // removes no program row.
    Delete->setShortcutContext(Qt::WidgetShortcut);
    connect(Delete, &QAction::triggered, this, [this] {
        FCore.ProgDelete(Prog->currentRow());
        ShowProgram();
    });
    Prog->addAction(Delete);
}

void TCncSimulationFormGui::ShowStructure() {
    Info->setPlainText(Lines(FCore.Info()));
    // Without a clip the surface keeps its former bounds. They are set before ShowProgram because
    // that call ends by asking for the repaint.
    if (FCore.HasClip()) {
        FDS->SetMin(FCore.ClipMin());
        FDS->SetMax(FCore.ClipMax());
    }
    ShowProgram();
}

void TCncSimulationFormGui::ShowProgram() {
    // Changing the row count or the current cell emits currentCellChanged. Unmuted, Follow would
    // write such passing rows into the core before ProgPosition is read below.
    FMuted = true;
    Prog->setRowCount(FCore.RowCount());
    Prog->setColumnWidth(0, 30);
    Prog->setColumnWidth(1, 200);
    const auto Set = [this](int R, int C, const std::string& S) {
        // The table owns its items and deletes the one it replaces, so refilling leaks nothing.
        Prog->setItem(R, C, new QTableWidgetItem(QStr(S)));
    };
    Set(0, 0, "");
    Set(0, 1, "cmd");
    for (int R = 1; R < FCore.RowCount(); ++R) {
        Set(R, 0, std::to_string(R));
        // Table rows count from 1 and the core's from 0. With three program rows, table rows 1 to
        // 3 show Rows()[0] to Rows()[2], and a table row 4 shows "end".
        Set(R, 1,
            R <= static_cast<int>(FCore.Rows().size())
                ? FCore.Rows()[static_cast<std::size_t>(R - 1)].Text
                : std::string("end"));
    }
    Prog->setCurrentCell(FCore.ProgPosition(), 1);
    FMuted = false;
    CncProg->setPlainText(Lines(FCore.CncProg()));
    PaintBox->update();
}

// The core may refuse the close, and the ignored event then keeps the window open. An accepted one
// hides the dialog, which ends exec and leads on to hideEvent.
void TCncSimulationFormGui::closeEvent(QCloseEvent* Event) {
    if (FCore.CloseQuery())
        Event->accept();
    else
        Event->ignore();
}

void TCncSimulationFormGui::hideEvent(QHideEvent* Event) {
    FCore.FormHide();
    QDialog::hideEvent(Event);
}

void InstallCncSimulationGui(TCncSimulationForm& Core, QWidget* Parent) {
    static TCncSimulationFormGui* Window = nullptr;
    Core.OnOpenDialog = [Parent](std::string& FN) {
        const QString Chosen = QFileDialog::getOpenFileName(Parent, QString(), QStr(FN), "*.txt");
        // A cancelled file dialog returns an empty name; FN then stays as it was.
        if (Chosen.isEmpty())
            return false;
        FN = Chosen.toStdString();
        return true;
    };
    Core.OnShowModal = [&Core, Parent] {
        // The window is made at the first show and reused afterwards, so ShowStructure has to
        // refill it before each exec.
        if (!Window)
            Window = new TCncSimulationFormGui(Core, Parent);
        Window->ShowStructure();
        return Window->exec() == QDialog::Accepted ? TCncSimulationForm::mrOk
                                                   : TCncSimulationForm::mrCancel;
    };
}
