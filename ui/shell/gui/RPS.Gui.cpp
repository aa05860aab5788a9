// The adaptation table's panel: table view, delegate, navigator, buttons, popup, hint window
// and printout over the Qt-free table.
#include "RPS.Gui.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCursor>
#include <QFileDialog>
#include <QGridLayout>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include "AdaMeasure.h"
#include "GestalterMain.Projects.h"
#include "GestalterMain.h"
#include "Hint.Gui.h"
#include "Pathes.h"
#include "RtlStrings.h"
#include "SysHelper.Gui.h"
#include "SysKernel.h"
#include "SysPrintTarget.h"
#include "SysProject.h"
#include "SysWin.Messages.h"

using TAdaptation = TBaseModel::TAdaptation;

namespace {

// Shows the adaptation table as a Qt panel over TRPSForm, which holds rows, selection and commands
// without knowing Qt. User events go from the views to the form, mostly through Guarded, and the
// form calls back into the panel for redrawing, dialogs, hints and the neighbouring windows. The
// form counts its header as row 0, so model row r is form row r + 1 throughout. FSyncing marks
// selection changes that come from the form, so that they are not read back as a user's choice.
QColor Q(TColor C) {
    int r = 0, g = 0, b = 0;
    ColorToRGBInts(C, r, g, b);
    return QColor(r, g, b);
}

QString S(const std::string& Text) {
    return QString::fromStdString(Text);
}

} // namespace

// The data rows of the grid; the header row of the table is the view's header.
class TRPSGridModel : public QAbstractTableModel {
public:
    explicit TRPSGridModel(TRPSForm& Form, QObject* Parent)
        : QAbstractTableModel(Parent), F(Form) {}
    int rowCount(const QModelIndex& Parent = {}) const override {
        // The header is not a data row: 11 form rows give 10 model rows. A valid parent means a
        // cell, and cells have no children.
        return Parent.isValid() ? 0 : F.RowCount() - 1;
    }
    int columnCount(const QModelIndex& Parent = {}) const override {
        return Parent.isValid() ? 0 : TRPSForm::ColCount;
    }
    QVariant data(const QModelIndex& I, int Role) const override {
        // Supplies the text alone; colours and symbols come from the delegate, which asks the form
        // directly.
        if (Role == Qt::DisplayRole) {
            return S(F.CellText(I.column(), I.row() + 1));
        }
        return {};
    }
    QVariant headerData(int Section, Qt::Orientation O, int Role) const override {
        if (O == Qt::Horizontal && Role == Qt::DisplayRole) {
            return S(F.CellText(Section, 0));
        }
        if (O == Qt::Horizontal && Role == Qt::BackgroundRole) {
            return Q(TRPSForm::HeaderColor);
        }
        return {};
    }
    Qt::ItemFlags flags(const QModelIndex& I) const override {
        // Without the editable flag the cells can be selected but not typed into.
        return I.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
    }
    void Reset() {
        // A reset makes the views read everything again and drops their selection, which Repaint
        // restores afterwards.
        beginResetModel();
        endResetModel();
    }

private:
    TRPSForm& F;
};

// The owner-drawn cells: background by selection, state circle, activity box, the position
// texts aligned at their decimal point. The column fixer learns its offsets from the first
// cells of columns 0 and 1 and then widens every cell, so that neighbouring cells meet.
class TRPSCellDelegate : public QStyledItemDelegate {
public:
    // The form and the fixer are kept by reference and must outlive painting. Both views use this
    // one delegate and thus one fixer.
    TRPSCellDelegate(TRPSForm& Form, TStringGridColumFixer& Fixer, std::function<void()> OnFixed,
                     QObject* Parent)
        : QStyledItemDelegate(Parent), F(Form), FFixer(Fixer), FOnFixed(std::move(OnFixed)) {}
    void paint(QPainter* P, const QStyleOptionViewItem& O, const QModelIndex& I) const override {
        const int col = I.column(), row = I.row() + 1;
        QRect r = O.rect;
        // Until the fixer is valid, cells are drawn in their plain rectangle, and those of columns
        // 0 and 1 are used to teach it.
        if (FFixer.Valid()) {
            r = FFixer.Fix(r);
        } else if (col <= 1) {
            if (col == 0) {
                FFixer.SetRect1(r);
            } else {
                FFixer.SetRect2(r);
            }
            // Cells drawn before this moment still have the unfixed size, so the callback asks
            // both views to draw again.
            if (FFixer.Valid()) {
                FOnFixed();
            }
        }
        P->save();
        P->fillRect(r, Q(F.CellBackground(col, row)));
        P->setPen(Qt::black);
        // Null for a row without an adaptation; columns 1 and 2 then show their text like an
        // ordinary cell.
        const TAdaptation* a = F.RowAda(row);
        const QString text = S(F.CellText(col, row));
        const QFontMetrics fm(O.font);
        if (col == 1 && a) {
            TColor c = 0;
            if (TRPSForm::CircleColor(*a, c)) {
                P->setRenderHint(QPainter::Antialiasing);
                P->setPen(Q(c));
                P->setBrush(Q(c));
                P->drawEllipse(QRect(r.left() + 3, r.top() + 3, 9, 9));
            }
        } else if (col == 2 && a) {
            const int image = TRPSForm::ActivityImage(a);
            const QRect box(r.left() + 2, r.top() + 2, 11, 11);
            P->setPen(Qt::black);
            // State 2 gets a grey box, and each state above 0 gets the tick drawn below.
            P->setBrush(image == 2 ? QColor(200, 200, 200) : QColor(Qt::white));
            P->drawRect(box);
            if (image > 0) {
                // For a box at 0,0 with 11 pixels a side, the tick runs from 2,5 down to 5,8 and
                // up to 8,2.
                P->drawLine(box.left() + 2, box.center().y(), box.center().x(), box.bottom() - 2);
                P->drawLine(box.center().x(), box.bottom() - 2, box.right() - 2, box.top() + 2);
            }
        } else if (col == 0) {
            P->drawText(r.adjusted(0, 0, -2, 0), Qt::AlignRight | Qt::AlignVCenter, text);
        } else if (col == 4) {
            P->drawText(r.adjusted(0, 0, -10, 0), Qt::AlignRight | Qt::AlignVCenter, text);
        } else if (col >= 5 && col <= 7) {
            // Puts the decimal point 24 pixels left of the right edge in each row: for "12.5" the
            // text starts there minus the width of "12". A text without a point ends at that
            // place.
            const int dot = text.indexOf('.');
            const int before = fm.horizontalAdvance(dot < 0 ? text : text.left(dot));
            // The y value is the baseline: with a row of 16 pixels and an ascent of 12 it lies 13
            // pixels below the top.
            P->drawText(
                QPoint(r.right() - 24 - before, r.top() + (r.height() + fm.ascent()) / 2 - 1),
                text);
        } else {
            P->drawText(r.adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, text);
        }
        // The painter is shared with the other cells, so pen, brush and antialiasing must not leak
        // into them.
        P->restore();
    }

private:
    TRPSForm& F;
    TStringGridColumFixer& FFixer;
    std::function<void()> FOnFixed;
};

void PaintRPSPages(const std::vector<std::vector<std::string>>& Pages, QPainter& P,
                   QPagedPaintDevice& Device) {
    QFont font("DejaVu Sans");
    // A page holds 60 lines, and the letters take three quarters of a line: a height of 6000 gives
    // lines of 100 and a font of 75. The lower limit of 1 is there because Qt rejects a pixel size
    // of 0.
    font.setPixelSize(std::max(1, Device.height() / 60 * 3 / 4));
    P.setFont(font);
    const int lineHeight = Device.height() / 60;
    for (size_t i = 0; i < Pages.size(); ++i) {
        // The device starts on its first page, so a new one is begun only before the second and
        // later pages; this avoids an empty sheet.
        if (i > 0) {
            Device.newPage();
        }
        int y = 0;
        // Lines are neither wrapped nor moved to the next sheet; the split into pages must already
        // fit 60 lines.
        for (const std::string& line : Pages[i]) {
            P.drawText(QRect(0, y, Device.width(), lineHeight), Qt::AlignLeft | Qt::AlignTop,
                       S(line));
            y += lineHeight;
        }
    }
}

void PrintRPSPages(const std::vector<std::vector<std::string>>& Pages, QPagedPaintDevice& Device) {
    QPainter p;
    // Fails when the device cannot be opened for drawing.
    if (!p.begin(&Device)) {
        throw TRPSForm::eMinor("Drucker nicht bereit");
    }
    PaintRPSPages(Pages, p, Device);
    p.end();
}

// ---- panel ----

TRPSPanel::TRPSPanel(QWidget* Parent) : QWidget(Parent) {
    setObjectName("pnRPS");
    setWindowTitle(S(TranslateText("Positionstabelle")));
    // The form gets this panel as its host and must exist before BuildControls, whose model and
    // delegate refer to it.
    FForm = std::make_unique<TRPSForm>(this);
    // Has no parent and so is a window of its own, which can lie outside the panel.
    FHint = std::make_unique<THintForm>();
    FHint->setVisible(false);
    // Not started here; the form starts and stops it through StartHintTimer and StopHintTimer. It
    // repeats until stopped.
    FHintTimer = new QTimer(this);
    connect(FHintTimer, &QTimer::timeout, this,
            [this] { Guarded([this] { FForm->HintTimerTimer(); }); });
    BuildControls();
    // The box was checked before its signal was connected, so the form learns the initial state
    // here.
    FForm->SetSpannerAktiv(FSpannerAktiv->isChecked());
    // Comes last because callbacks from the form may touch the views and buttons.
    FForm->RebuildRPSAdaGrid();
}

TRPSPanel::~TRPSPanel() {
    FHintTimer->stop();
    // The form is a member and is destroyed before Qt deletes the child views. Taking the model
    // away first keeps the views from reading through it in between.
    FFixedCols->setModel(nullptr);
    FGrid->setModel(nullptr);
}

void TRPSPanel::Guarded(const std::function<void()>& Action) {
    // Exceptions must not travel through Qt's event handling, so an action started by a signal
    // ends here with a message. What does not derive from std::exception passes on.
    try {
        Action();
    } catch (const std::exception& e) {
        ShowExceptionMessage(e);
    }
}

void TRPSPanel::BuildControls() {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    FGrid = new QTableView(this);
    FGrid->setObjectName("AdaGrid");
    FModel = new TRPSGridModel(*FForm, FGrid);
    FGrid->setModel(FModel);
    // The fixer reads line widths from string grids only; this view counts as one without.
    FAdaGridColFixer = std::make_unique<TStringGridColumFixer>(nullptr);
    auto* delegate = new TRPSCellDelegate(
        *FForm, *FAdaGridColFixer,
        [this] {
            FGrid->viewport()->update();
            FFixedCols->viewport()->update();
        },
        FGrid);
    SetUpView(FGrid, delegate);
    FGrid->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    // The last column is left out since it stretches over the remaining width.
    for (int c = 0; c + 1 < TRPSForm::ColCount; ++c) {
        FGrid->setColumnWidth(c, TRPSForm::ColWidths[static_cast<size_t>(c)]);
    }
    FGrid->horizontalHeader()->setStretchLastSection(true);
    // After the widths are set, because the fixed columns copy them.
    BuildFixedColumns(delegate);
    FGrid->installEventFilter(this);
    // Connected after setModel, which creates the selection model. The fixed columns share that
    // object, so a selection made there arrives here too.
    connect(FGrid->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { ReadViewSelection(); });
    connect(FGrid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& I) {
                // The current row is passed on separately from the selected range; an invalid
                // index, as after a reset, is skipped.
                if (!FSyncing && I.isValid()) {
                    FForm->SetCurrentRow(I.row() + 1);
                }
            });
    ConnectViewEvents(FGrid);
    ConnectViewEvents(FFixedCols);
    layout->addWidget(FGrid, 1);

    auto* bottom = new QWidget(this);
    bottom->setObjectName("pnBottom");
    auto* bottomLayout = new QHBoxLayout(bottom);
    FNaviPanel = new QWidget(bottom);
    FNaviPanel->setObjectName("RPSNavi");
    auto* label = new QLabel(S(TranslateText("Adaptions-Navigator")), FNaviPanel);
    label->setObjectName("lblRPSNavi");
    label->move(4, 2);
    // The label needs its final size now, since the buttons are placed below its bottom edge.
    label->adjustSize();
    const int top = label->geometry().bottom() + 1;
    for (int n = 1; n <= TRPSForm::NaviCount; ++n) {
        auto* b = new QPushButton(FNaviPanel);
        b->setObjectName(S(TRPSForm::CompName(n)));
        b->setFlat(true);
        b->setAutoFillBackground(true);
        // Ten buttons to a row at steps of 18 pixels: n = 13 lands in column 2 of the second row,
        // at x = 40 and y = top + 22.
        b->setGeometry(4 + 18 * ((n - 1) % 10), top + 4 + 18 * ((n - 1) / 10), 16, 16);
        QFont f = b->font();
        f.setPointSize(6);
        b->setFont(f);
        // Delivers mouse moves without a pressed button, which eventFilter needs to show the hint.
        b->setMouseTracking(true);
        b->installEventFilter(this);
        connect(b, &QPushButton::clicked, this,
                [this, n] { Guarded([this, n] { FForm->NaviClick(n); }); });
        // Button n is stored at index n - 1, the order RefreshNaviButtons relies on.
        FNavi.push_back(b);
    }
    // Leaves room for five rows of ten buttons.
    FNaviPanel->setFixedSize(4 + 18 * 10, top + 4 + 18 * 5);
    bottomLayout->addWidget(FNaviPanel);

    auto* buttons = new QVBoxLayout;
    auto button = [&](const char* Name, const char* Caption, const char* Hint) {
        auto* b = new QPushButton(S(TranslateText(Caption)), bottom);
        b->setObjectName(Name);
        // An empty hint text gives no tooltip.
        if (*Hint) {
            b->setToolTip(S(TranslateText(Hint)));
        }
        buttons->addWidget(b);
        return b;
    };
    connect(button("bDruck", " Drucken         ", ""), &QPushButton::clicked, this,
            [this] { Guarded([this] { Drucken(); }); });
    FImport = button("bImport", " Import            ", "Neuanlage von RPS-Punkten aus CSV-Datei ");
    connect(FImport, &QPushButton::clicked, this, [this] {
        // Locked while the import and its dialogs run, so a second click cannot start another one.
        // Guarded returns even after a reported exception, and the form then decides whether the
        // button opens again.
        FImport->setEnabled(false);
        Guarded([this] { FForm->bImportClick(); });
        FImport->setEnabled(FForm->ImportEnabled());
    });
    connect(button("bExport", "Export            ", ""), &QPushButton::clicked, this,
            [this] { Guarded([this] { FForm->bExportClick(); }); });
    connect(button("bChangeImp", " Aktualisierung",
                   "Überschreiben der vorhandenen RPS-Punkte aus CSV-Datei  (ggf. Neuanlage)"),
            &QPushButton::clicked, this, [this] { Guarded([this] { FForm->bChangeImpClick(); }); });
    FShowInfoHint = new QCheckBox(S(TranslateText("Adaptions-Info ")), bottom);
    FShowInfoHint->setObjectName("cbShowInfoHint");
    connect(FShowInfoHint, &QCheckBox::toggled, this, [this](bool On) { SetInfoHintsOption(On); });
    buttons->addWidget(FShowInfoHint);
    FSpannerAktiv = new QCheckBox(S(TranslateText("Spanner aktiv")), bottom);
    FSpannerAktiv->setObjectName("cbSpannerAktiv");
    // Set before connecting, so no signal goes out during construction; the constructor passes the
    // state on.
    FSpannerAktiv->setChecked(true);
    connect(FSpannerAktiv, &QCheckBox::toggled, this,
            [this](bool On) { FForm->SetSpannerAktiv(On); });
    buttons->addWidget(FSpannerAktiv);
    bottomLayout->addLayout(buttons);
    bottomLayout->addStretch(1);
    layout->addWidget(bottom);

    FPopup = new QMenu(this);
    FPopup->setObjectName("popRPS");
}

// Whole rows selected in one range, no editing, rows of 16 pixels, the owner-drawn cells.
void TRPSPanel::SetUpView(QTableView* View, QAbstractItemDelegate* Delegate) {
    View->setItemDelegate(Delegate);
    View->setSelectionBehavior(QAbstractItemView::SelectRows);
    // One unbroken range matches the form, which keeps a selection as top and bottom row.
    View->setSelectionMode(QAbstractItemView::ContiguousSelection);
    View->setEditTriggers(QAbstractItemView::NoEditTriggers);
    View->verticalHeader()->hide();
    View->verticalHeader()->setDefaultSectionSize(16);
    // Needed for hints while no button is pressed.
    View->setMouseTracking(true);
    View->setContextMenuPolicy(Qt::CustomContextMenu);
}

// A second view of the same rows and selection, showing columns 0 and 1 only, lies over the
// grid's left edge; the grid's other columns scroll sideways beneath it.
void TRPSPanel::BuildFixedColumns(QAbstractItemDelegate* Delegate) {
    // A child of the grid, so it moves, hides and dies with it.
    FFixedCols = new QTableView(FGrid);
    FFixedCols->setObjectName("AdaGridFixedCols");
    FFixedCols->setModel(FModel);
    // One selection model for both views keeps highlight and current row the same on either side.
    FFixedCols->setSelectionModel(FGrid->selectionModel());
    SetUpView(FFixedCols, Delegate);
    // Keys thus stay with the grid, whose event filter handles them.
    FFixedCols->setFocusPolicy(Qt::NoFocus);
    FFixedCols->setFrameShape(QFrame::NoFrame);
    FFixedCols->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    FFixedCols->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    FFixedCols->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Columns from 2 on are hidden rather than left out, so column numbers are equal in both
    // views.
    for (int c = 0; c < TRPSForm::ColCount; ++c) {
        if (c < 2) {
            FFixedCols->setColumnWidth(c, FGrid->columnWidth(c));
        } else {
            FFixedCols->setColumnHidden(c, true);
        }
    }
    // Keeps the overlay above the grid's own cells.
    FGrid->viewport()->stackUnder(FFixedCols);
    // The two scroll bars drive each other. This does not loop, because setting an unchanged value
    // sends no signal.
    connect(FGrid->verticalScrollBar(), &QAbstractSlider::valueChanged,
            FFixedCols->verticalScrollBar(), &QAbstractSlider::setValue);
    connect(FFixedCols->verticalScrollBar(), &QAbstractSlider::valueChanged,
            FGrid->verticalScrollBar(), &QAbstractSlider::setValue);
    connect(FGrid->horizontalHeader(), &QHeaderView::sectionResized, this,
            [this](int Col, int, int Size) {
                // A wider column 0 or 1 also needs a wider overlay.
                if (Col < 2) {
                    FFixedCols->setColumnWidth(Col, Size);
                    PlaceFixedColumns();
                }
            });
    // Watching the viewports, not the views, is what brings in mouse events and the resizing of
    // the cell area.
    FGrid->viewport()->installEventFilter(this);
    FFixedCols->viewport()->installEventFilter(this);
    PlaceFixedColumns();
}

void TRPSPanel::PlaceFixedColumns() {
    const int frame = FGrid->frameWidth();
    // Starts inside the grid's frame and covers the header too, as the overlay has a header of its
    // own. Widths of 30 and 40 give an overlay 70 pixels wide.
    FFixedCols->setGeometry(frame, frame, FGrid->columnWidth(0) + FGrid->columnWidth(1),
                            FGrid->viewport()->height() + FGrid->horizontalHeader()->height());
}

void TRPSPanel::ConnectViewEvents(QTableView* View) {
    connect(View, &QTableView::clicked, this, [this](const QModelIndex& I) {
        Guarded([&] { FForm->AdaGridSelectCell(I.column(), I.row() + 1); });
    });
    connect(View, &QTableView::doubleClicked, this,
            [this] { Guarded([this] { FForm->AdaGridDblClick(); }); });
    // The position is given relative to the viewport, so that widget has to translate it to the
    // screen.
    connect(View, &QTableView::customContextMenuRequested, this,
            [this, View](const QPoint& P) { ShowPopup(View->viewport()->mapToGlobal(P)); });
}

void TRPSPanel::ShowPopup(const QPoint& Global) {
    // The right click may have changed the selection, and the popup state is worked out from what
    // the form knows.
    ReadViewSelection();
    const TRPSForm::TPopupState s = FForm->PopRPSPopup();
    // The menu is filled anew each time, because the enabled entries depend on the state just
    // read.
    FPopup->clear();
    auto item = [this](const char* Name, const char* Caption, bool Enabled, auto Action) {
        QAction* a = FPopup->addAction(S(TranslateText(Caption)));
        a->setObjectName(Name);
        a->setEnabled(Enabled);
        // Action is copied into the slot, since this helper's arguments are gone by the time an
        // entry is chosen.
        connect(a, &QAction::triggered, this, [this, Action] { Guarded(Action); });
    };
    item("miFixOrRelease", "fixieren / lösen (F)", true, [this] { FForm->ToggleCommand('F'); });
    item("miShowOrHide", "sichtbar / unsichtbar (S)", true, [this] { FForm->ToggleCommand('S'); });
    item("miActiveOrNot", "aktivieren / deaktivieren (A)", true,
         [this] { FForm->ToggleCommand('A'); });
    FPopup->addSeparator();
    item("miKopieren", "Kopieren", s.Kopieren, [this] { FForm->Kopieren(); });
    item("miEinfuegen", "Einfügen", s.Einfuegen, [this] { FForm->Einfuegen(); });
    item("miLoeschen", "Löschen", s.Loeschen, [this] { FForm->Loeschen(); });
    FPopup->addSeparator();
    item("miMultiEditing", "Multi-Editing", s.MultiEditing, [this] { FForm->MultiEditing(); });
    FPopup->addSeparator();
    item("miNeueAdaption", "Neue Adaption", s.NeueAdaption, [this] { FForm->NewAdaptation(); });
    // Returns at once; the chosen entry runs later through its slot.
    FPopup->popup(Global);
}

bool TRPSPanel::eventFilter(QObject* Watched, QEvent* Event) {
    auto* button = qobject_cast<QPushButton*>(Watched);
    // Hovering over a navigator button shows a hint, with the button's object name telling the
    // form which one it is.
    if (button && Event->type() == QEvent::MouseMove && FForm->InfoHints()) {
        FForm->ShowRPSHint(nullptr, button->objectName().toStdString(), 0, true);
    }
    if (Watched == FGrid && Event->type() == QEvent::KeyPress) {
        const QString t = static_cast<QKeyEvent*>(Event)->text();
        // Lets through a single ASCII character. Arrow keys have no text and umlauts lie above
        // 127, so these go on to the grid.
        if (t.size() == 1 && t[0].unicode() < 128) {
            Guarded([&] { FForm->AdaGridKeyDown(static_cast<char>(t[0].unicode())); });
            // The space is kept from the grid, which would use it for its own selection; other
            // characters still reach it.
            return t == " ";
        }
    }
    if (Watched == FGrid->viewport() && Event->type() == QEvent::Resize) {
        // The overlay has no layout and must follow the grid's height by hand. The event continues
        // on its normal way.
        PlaceFixedColumns();
    }
    QTableView* view = Watched == FGrid->viewport()        ? FGrid
                       : Watched == FFixedCols->viewport() ? FFixedCols
                                                           : nullptr;
    if (!view) {
        return QWidget::eventFilter(Watched, Event);
    }
    // Null for other kinds of events; the cases below that use it are mouse events.
    auto* mouse = dynamic_cast<QMouseEvent*>(Event);
    switch (Event->type()) {
    case QEvent::MouseButtonPress:
        // Compares the full set of pressed buttons, so left together with right does not begin a
        // drag.
        FPressed = mouse->buttons() == Qt::LeftButton;
        FPressPos = mouse->position().toPoint();
        FDragging = false;
        break;
    case QEvent::MouseMove: {
        // Outside the rows rowAt gives -1, so row becomes 0, which the hint check below excludes.
        const int row = view->rowAt(mouse->position().toPoint().y()) + 1;
        // Small movements of the hand remain a click. With a drag distance of 10, a move by 4 and
        // 7 pixels adds up to 11 and starts dragging.
        if (FPressed && !FDragging &&
            (mouse->position().toPoint() - FPressPos).manhattanLength() >=
                QApplication::startDragDistance()) {
            FDragging = true;
            // Takes the row where the button went down, as the pointer may already be over another
            // one.
            FForm->SetRow(view->rowAt(FPressPos.y()) + 1);
            FForm->StartDrag();
        }
        if (FDragging) {
            FForm->DragOver(row);
            // Hides the move from the view, which would otherwise stretch the selection along with
            // the drag.
            return true;
        }
        if (FForm->InfoHints() && row > 0) {
            FForm->ShowRPSHint(nullptr, "AdaGrid", row, true);
        }
        break;
    }
    case QEvent::MouseButtonRelease:
        FPressed = false;
        if (FDragging) {
            // Cleared before the drop, so an exception reported by Guarded leaves no drag behind.
            FDragging = false;
            Guarded([this] { FForm->DragDrop(); });
            // The view does not see the release that ended a drag.
            return true;
        }
        break;
    default:
        break;
    }
    return QWidget::eventFilter(Watched, Event);
}

// ---- selection ----

void TRPSPanel::ReadViewSelection() {
    // During a sync the view is being set from the form; reading it back could pass on a
    // half-finished selection.
    if (FSyncing) {
        return;
    }
    const QModelIndexList rows = FGrid->selectionModel()->selectedRows();
    // An empty view selection leaves the form's range as it was.
    if (rows.isEmpty()) {
        return;
    }
    // The list is in no promised order, so smallest and largest are searched: model rows 4, 2, 3
    // become form rows 3 to 5.
    int top = rows.front().row(), bottom = top;
    for (const QModelIndex& i : rows) {
        top = std::min(top, i.row());
        bottom = std::max(bottom, i.row());
    }
    FForm->SetSelection(top + 1, bottom + 1);
    // The navigator's look is refreshed along with the selection.
    RefreshNaviButtons();
}

void TRPSPanel::SyncSelectionToView() {
    FSyncing = true;
    // Goes from form rows back to model rows, hence the minus 1, and spans the full width to the
    // last column.
    QItemSelection sel(FModel->index(FForm->SelTop() - 1, 0),
                       FModel->index(FForm->SelBottom() - 1, TRPSForm::ColCount - 1));
    FGrid->selectionModel()->select(sel, QItemSelectionModel::ClearAndSelect);
    // NoUpdate moves the current row without touching the range selected just before.
    FGrid->selectionModel()->setCurrentIndex(FModel->index(FForm->Row() - 1, 0),
                                             QItemSelectionModel::NoUpdate);
    FSyncing = false;
}

void TRPSPanel::RefreshNaviButtons() {
    // Lets the form bring its button states up to date before they are copied to the widgets.
    FForm->RefreshNavi();
    for (int i = 0; i < TRPSForm::NaviCount; ++i) {
        const TRPSNaviButton& n = FForm->Navi()[static_cast<size_t>(i)];
        QPushButton* b = FNavi[static_cast<size_t>(i)];
        b->setText(S(n.Caption));
        b->setStyleSheet(
            QString("QPushButton { background-color: %1; color: %2; font-weight: %3; "
                    "border: 1px solid gray; padding: 0; }")
                .arg(Q(n.Color).name(), Q(n.FontColor).name(), n.Bold ? "bold" : "normal"));
    }
}

// ---- host ----

TAdaptation* TRPSPanel::EditorAdaptation() const {
    // The editor's adaptation, as long as it belongs to the design shown; the editor may have
    // moved on by itself (its navigation, a template loaded as new adaptation).
    TAdaptation* current =
        FLinks.ConsoleEditor ? FLinks.ConsoleEditor->CurrentAdaptation() : FCurrent;
    // Without an open design there is no list to look in, and the result is null.
    TBaseModel* model = HasCurrentBaseModel() ? CurrentBaseModel() : nullptr;
    // Looks the pointer up in the list without reading through it, so an adaptation that has left
    // the design gives null.
    return model && model->Adaptations().IndexOf(current) >= 0 ? current : nullptr;
}

void TRPSPanel::EditorActivate(TAdaptation* Ada, bool Silent) {
    // Remembered even when an editor is linked; EditorAdaptation falls back to it when none is.
    FCurrent = Ada;
    if (FLinks.ConsoleEditor) {
        FLinks.ConsoleEditor->Activate(Ada);
    }
}

void TRPSPanel::EditorDeactivate() {
    FCurrent = nullptr;
    if (FLinks.ConsoleEditor) {
        FLinks.ConsoleEditor->Deactivate();
    }
}

void TRPSPanel::EditorMultiEdit(const TAdaptationList& Selection) {
    if (FLinks.ConsoleEditor) {
        FLinks.ConsoleEditor->MultiEdit(Selection);
    }
}

void TRPSPanel::EditorReloadICBuilder() {
    if (FLinks.ConsoleEditor) {
        FLinks.ConsoleEditor->LoadICBuilderOfAdaptation();
    }
}

std::string TRPSPanel::ItemText(const std::string& List, int Value, const std::string& Name) const {
    const std::string text =
        FLinks.ConsoleEditor ? FLinks.ConsoleEditor->ItemText(List, Value) : std::string();
    // Falls back to the given name when there is no editor or it has no text for the value.
    return text.empty() ? Name : text;
}

bool TRPSPanel::EditorCheckAndSave() {
    // Without an editor nothing can be pending, so this counts as saved.
    return !FLinks.ConsoleEditor || FLinks.ConsoleEditor->CheckAndSavePending();
}

void TRPSPanel::ShowAdaptationTab() {
    if (FLinks.Toolbox) {
        FLinks.Toolbox->ShowAdaptationTab(true);
    }
}

void TRPSPanel::HideAdaptationTab() {
    if (FLinks.Toolbox) {
        FLinks.Toolbox->HideAdaptationTab();
    }
}

void TRPSPanel::CtrlsToBaseModel() {
    if (FLinks.Toolbox) {
        FLinks.Toolbox->CtrlsToBaseModel();
    }
}

void TRPSPanel::EnableShiftButton() {
    if (FLinks.View) {
        FLinks.View->SetEnabled(tbShift, true);
    }
}

void TRPSPanel::SetInfoHintsOption(bool On) {
    FForm->SetInfoHints(On);
    // A click toggles the menu item, so it is sent only when the item differs from the wanted
    // state; otherwise it would switch the option back.
    if (FLinks.Main && FLinks.Main->Checked(miRPSHints) != On) {
        FLinks.Main->Click(miRPSHints);
    }
}

void TRPSPanel::DockImportModule() {
    if (FLinks.Main) {
        FLinks.Main->Run(GestalterMain::dmImport, qvbNone);
    }
}

// The hint opens left of the toolbox, whose pages the table fills.
int TRPSPanel::ToolboxWidth() const {
    return width();
}

void TRPSPanel::ClearMeasureViews() {
    TAdaMeasureForm::AdaMeasureClear();
}

void TRPSPanel::SetStatusPanel(int Panel, const std::string& Text) {
    if (FLinks.View) {
        FLinks.View->SetStatusPanel(Panel, Text);
    }
}

void TRPSPanel::SetStatusColor(TColor Color) {
    if (FLinks.View) {
        FLinks.View->SetStatusBarColor(Color);
    }
}

void TRPSPanel::RestoreInfoPanels() {
    if (FLinks.Main) {
        OrEmpty(FLinks.Main->Companions().InfoWindow).TakeBackFromReportPage();
    }
}

bool TRPSPanel::ShiftHeld() const {
    // Asks the keyboard for its present state rather than the state at the last event Qt handled.
    return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ShiftModifier);
}

// The dialog tells what the lines hold: nothing else in the window does.
bool TRPSPanel::ChooseOpenFile(const std::string& InitialDir, std::string& FileName) {
    QFileDialog d(this, S(TranslateText("Adaptionen aus Datei")), S(InitialDir),
                  "Excel-CSV-Datei (*.csv);;VDAFS-Datei (*.vda);;BOS-Datei (*.bos)");
    d.setObjectName("OpenDialog");
    // The hint label is added to the dialog's own grid layout, which exists only in Qt's dialog,
    // not in a native one.
    d.setOption(QFileDialog::DontUseNativeDialog);
    d.setWindowFlag(Qt::WindowStaysOnTopHint); // above the toolbox that holds the table
    d.setFileMode(QFileDialog::ExistingFile);
    // The hint text separates its lines with carriage returns, which the label needs as line
    // feeds.
    auto* hint = new QLabel(S(TRPSForm::ImportFormatHint()).replace('\r', '\n'), &d);
    hint->setObjectName("ImportFormatHint");
    hint->setWordWrap(true);
    hint->setTextInteractionFlags(Qt::TextSelectableByMouse);
    if (auto* grid = qobject_cast<QGridLayout*>(d.layout())) {
        // Row number rowCount is the first free one, so the label goes below the existing controls
        // over the full width.
        grid->addWidget(hint, grid->rowCount(), 0, 1, grid->columnCount());
    }
    // On cancel FileName stays untouched.
    if (d.exec() != QDialog::Accepted || d.selectedFiles().isEmpty()) {
        return false;
    }
    FileName = d.selectedFiles().front().toStdString();
    return true;
}

bool TRPSPanel::ChooseSaveFile(const std::string& Proposed, std::string& FileName) {
    QFileDialog d(this, QString(), S(Proposed), "Trivex RPS-Datei (*.csv)");
    d.setAcceptMode(QFileDialog::AcceptSave);
    d.setWindowFlag(Qt::WindowStaysOnTopHint); // above the toolbox that holds the table
    // A name typed without an extension gets one: "punkte" becomes "punkte.csv".
    d.setDefaultSuffix("csv");
    d.selectFile(S(Proposed));
    if (d.exec() != QDialog::Accepted || d.selectedFiles().isEmpty()) {
        return false;
    }
    FileName = d.selectedFiles().front().toStdString();
    return true;
}

std::string TRPSPanel::ClipboardText() const {
    return QGuiApplication::clipboard()->text().toStdString();
}

bool TRPSPanel::CsvImport(const std::string& FileName, int Mode, TStringList& Lines) {
    // With no import handler set the answer is false and Lines stays as it was.
    return OnCsvImport && OnCsvImport(FileName, Mode, Lines);
}

std::string TRPSPanel::DataPath() const {
    return PathSettings().DataPath;
}

void TRPSPanel::CursorPos(int& X, int& Y) const {
    const QPoint p = QCursor::pos();
    X = p.x();
    Y = p.y();
}

int TRPSPanel::ScreenWidth() const {
    const QScreen* s = QGuiApplication::primaryScreen();
    // Gives 0 when no screen is present.
    return s ? s->geometry().width() : 0;
}

void TRPSPanel::StartHintTimer(int IntervalMs) {
    // Starting a running timer begins its interval anew.
    FHintTimer->start(IntervalMs);
}

void TRPSPanel::StopHintTimer() {
    FHintTimer->stop();
}

void TRPSPanel::HintChanged() {
    const TRPSHintWindow& h = FForm->HintWindow();
    // The form decides on visibility, text and place; this method only carries that over to the
    // window.
    if (!h.Visible) {
        FHint->setVisible(false);
        return;
    }
    QStringList lines;
    for (int i = 0; i < h.Lines.Count(); ++i) {
        lines << S(h.Lines[i]);
    }
    FHint->HintMemo()->setPlainText(lines.join('\n'));
    FHint->setVisible(true);
    FHint->setGeometry(h.Left, h.Top, h.Width, h.Height);
}

void TRPSPanel::Repaint() {
    if (FShowInfoHint->isChecked() != FForm->InfoHints()) {
        // Without the blocker, setChecked would run SetInfoHintsOption and might click the menu
        // item again.
        const QSignalBlocker silent(FShowInfoHint);
        FShowInfoHint->setChecked(FForm->InfoHints());
    }
    // The reset drops the view's selection; the flag keeps this from reaching the form as a
    // choice.
    FSyncing = true;
    FModel->Reset();
    FSyncing = false;
    // Puts the form's selection back after the reset and has to follow it, since the old indexes
    // are no longer valid.
    SyncSelectionToView();
    FGrid->viewport()->update();
    FFixedCols->viewport()->update();
    RefreshNaviButtons();
}

void TRPSPanel::Drucken() {
    TSysPrintTarget target;
    const std::string title = TranslateText("Positionstabelle");
    // Proposes a PDF named after the project: "Stand.prj" gives "Stand_RPS.pdf". A cancelled
    // choice prints nothing.
    if (!target.Choose(this, title, ChangeFileExt(GetMainProjectFileName(), "_RPS.pdf"))) {
        return;
    }
    // The pages are fetched once before printing starts, so the whole printout shows one state of
    // the table.
    const auto pages = FForm->PrintPages();
    target.Print([&](QPainter& P, QPrinter& Printer) { PaintRPSPages(pages, P, Printer); });
}
