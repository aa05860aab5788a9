// The window of the bill of materials.
#include "Stueckliste.Gui.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateTime>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QFontMetricsF>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QResizeEvent>
#include <QShowEvent>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include "DbOrg.Gui.h"
#include "GestalterUtils.h"
#include "IAComm.h"
#include "RtlStrings.h"
#include "SysKernel.h"
#include "SysPrint.h"
#include "SysPrintTarget.h"
#include "SysWin.Files.h"
#include "SysWin.Messages.h"
#include "SysWinDirs.h"

// Shows a bill of materials in a grid and drives its building, printing and saving. TStklWindow is
// the dialog and the TStklForm core in one, and the grid model reads the core's Rows in place, so
// a change of Rows needs a Refresh. PrepareShow exports the part list, resets the core and sets
// BuildOnShow; the next show event then queues RunMode, which builds the list and enables printing
// and saving. Row 0 of Rows holds the titles, so five entries make four grid rows.
int TStklGridModel::rowCount(const QModelIndex& Parent) const {
    return Parent.isValid() ? 0 : static_cast<int>(FForm.Rows.size()) - 1;
}

int TStklGridModel::columnCount(const QModelIndex& Parent) const {
    return Parent.isValid() ? 0 : StklColumns;
}

QVariant TStklGridModel::data(const QModelIndex& Index, int Role) const {
    if (Role != Qt::DisplayRole || !Index.isValid()) {
        return {};
    }
    // Grid row 0 is Rows[1], because the titles come first.
    return QString::fromStdString(FForm.Rows[Index.row() + 1][Index.column()]);
}

QVariant TStklGridModel::headerData(int Section, Qt::Orientation O, int Role) const {
    if (Role != Qt::DisplayRole || O != Qt::Horizontal || FForm.Rows.empty()) {
        return {};
    }
    return QString::fromStdString(FForm.Rows[0][Section]);
}

// Called after Rows has changed. The empty reset makes the view ask for all counts and texts
// again, and it drops the selection.
void TStklGridModel::Refresh() {
    beginResetModel();
    endResetModel();
}

namespace {
// The start widths of the eight visible columns. resizeEvent adds to these values, not to the
// current widths.
const int BaseWidths[8] = {30, 30, 55, 195, 30, 160, 60, 80};
constexpr int MinWidth = 706;
constexpr int MinHeight = 401;
} // namespace

TStklWindow::TStklWindow(QWidget* Parent) : QDialog(Parent) {
    setWindowTitle(QString::fromStdString(TranslateText("Stückliste")));
    setMinimumSize(MinWidth, MinHeight);
    auto* v = new QVBoxLayout(this);
    auto* buttons = new QHBoxLayout();
    auto button = [&](const char* text) {
        auto* b = new QPushButton(QString::fromStdString(TranslateText(text)), this);
        buttons->addWidget(b);
        return b;
    };
    bSchraub = button("Schraubverbinder");
    bSchnell = button("Schnellverbinder  ");
    bOhneVB = button("Keine Verbinder");
    bOnlyVB = button("Nur Verbinder");
    cbStrukturStkl = new QCheckBox(QString::fromStdString(TranslateText("Struktur")), this);
    buttons->addWidget(cbStrukturStkl);
    bDruck = button("Drucken");
    bSave = button("Speichern");
    bSave->setToolTip(QString::fromStdString(TranslateText("Mit Shift ursprüngliche Ausgabe")));
    bBestand = button("Bestandspflege");
    v->addLayout(buttons);
    gStklV = new QTableView(this);
    Model = new TStklGridModel(*this, this);
    gStklV->setModel(Model);
    // The header has no columns until a model is set, so hiding and sizing must follow setModel.
    // Index 8 is the ninth column.
    gStklV->setColumnHidden(8, true);
    for (int c = 0; c < 8; ++c) {
        gStklV->setColumnWidth(c, BaseWidths[c]);
    }
    gStklV->verticalHeader()->hide();
    v->addWidget(gStklV);
    prB = new QProgressBar(this);
    prB->setRange(0, 100);
    v->addWidget(prB);
    StatusBar = new QLabel(this);
    v->addWidget(StatusBar);
    connect(bSchraub, &QPushButton::clicked, this, [this] { RunMode(vbmSchraub); });
    connect(bSchnell, &QPushButton::clicked, this, [this] { RunMode(vbmSchnell); });
    connect(bOhneVB, &QPushButton::clicked, this, [this] { RunMode(vbmNone); });
    connect(bOnlyVB, &QPushButton::clicked, this, [this] { RunMode(vbmOnly); });
    connect(bDruck, &QPushButton::clicked, this, [this] { Print(true); });
    connect(bBestand, &QPushButton::clicked, this, [this] {
        TDBOrgForm form(this);
        form.ExecuteModal(Model, 2, 1);
    });
    connect(bSave, &QPushButton::clicked, this, [this] {
        // Read before the dialog opens, because the keys held at the click may be released by the
        // time it closes.
        const Qt::KeyboardModifiers m = QApplication::keyboardModifiers();
        const std::string project = GetShownProjectFileName();
        // Without a slash rfind gives npos, and adding 1 wraps to 0, which keeps the whole name.
        // "/a/Haus.x" becomes "Haus.x", then "Haus", and the proposal is "Haus_STKL.csv" or, with
        // InternalMode, "Haus_STKL.xlsx".
        std::string base = project.substr(project.rfind('/') + 1);
        base = base.substr(0, base.rfind('.'));
        const std::string proposed =
            JoinPath(GetShownProjectFolder(), base + (InternalMode ? "_STKL.xlsx" : "_STKL.csv"));
        bSave->setEnabled(false);
        const QString f = QFileDialog::getSaveFileName(
            this, QString::fromStdString(TranslateText("Sichern Stückliste")),
            QString::fromStdString(proposed),
            QStringLiteral("Trivex-Stkl-Datei (*.csv *.xlsx);;alle (*.*)"), nullptr,
            QFileDialog::DontConfirmOverwrite);
        if (!f.isEmpty()) {
            Save(f.toStdString(), m & Qt::ControlModifier, m & Qt::ShiftModifier);
        }
        bSave->setEnabled(true);
    });
    UpdateButtons(true);
}

// The bar moves while the build runs, before the event loop gets control again.
void TStklWindow::SetProgress(int Value) {
    TStklForm::SetProgress(Value);
    prB->setValue(Value);
    if (isVisible()) {
        prB->repaint();
    }
}

// A window that opens on a design shows its bill of materials at once, with screw connectors
// as the first mode button offers; the build runs once the window is on the screen.
void TStklWindow::showEvent(QShowEvent* E) {
    QDialog::showEvent(E);
    if (!BuildOnShow) {
        return;
    }
    // Cleared before queueing, so a further show event does not start a second build.
    BuildOnShow = false;
    // The zero timer fires once control is back in the event loop. With this as its context the
    // call is dropped if the window is destroyed first.
    QTimer::singleShot(0, this, [this] {
        if (ProjectShown && ModeButtonsEnabled) {
            RunMode(vbmSchraub);
        }
    });
}

void TStklWindow::resizeEvent(QResizeEvent* E) {
    QDialog::resizeEvent(E);
    // Each of the three columns gets a third of the width beyond the minimum. At 1006 pixels that
    // is 300 / 3 = 100, giving 155, 295 and 260. Starting from the base widths keeps repeated
    // resizing from adding up, but replaces widths the user dragged in these columns.
    const int extra = static_cast<int>(std::lround((width() - MinWidth) / 3.0));
    for (int c : {2, 3, 5}) {
        gStklV->setColumnWidth(c, BaseWidths[c] + std::max(extra, 0));
    }
}

void TStklWindow::UpdateButtons(bool Enabled) {
    for (QPushButton* b : {bSchraub, bSchnell, bOhneVB, bOnlyVB}) {
        // Both conditions must hold: the caller's wish and the core's ModeButtonsEnabled. Printing
        // and saving are switched elsewhere.
        b->setEnabled(Enabled && ModeButtonsEnabled);
    }
}

void TStklWindow::PrepareShow() {
    StklClear();
    const bool Written = TGestalterUtils::PrepareExport(true);
    const bool HasProject = !GetShownProjectFileName().empty();
    // Without a fresh part list the runs would read the last design's.
    ProjectShown = HasProject && Written;
    StklReset();
    // Set after StklReset, so this message is the one the status label shows.
    if (HasProject && !Written)
        StatusText = TranslateText("Die Bauteilliste konnte nicht geschrieben werden");
    // the dictionary trims its texts, which would join the words to the file name
    Caption = Trim(TranslateText("Stückliste für")) + " " + GetShownProjectFileName();
    setWindowTitle(QString::fromStdString(Caption));
    // There is nothing to print or save until RunMode has finished, which enables both again.
    bDruck->setEnabled(false);
    bSave->setEnabled(false);
    StatusBar->setText(QString::fromStdString(StatusText));
    UpdateButtons(true);
    Model->Refresh();
    BuildOnShow = true;
}

void TStklWindow::RunMode(TVBMode Mode) {
    UpdateButtons(false);
    // The hook is tested first, because calling an empty std::function throws; without a hook the
    // flag is false.
    const bool black = BlackFlag && BlackFlag();
    if (cbStrukturStkl->isChecked()) {
        StklStruktur(Mode, nullptr, false, black);
    } else {
        // The previous run's list is cleared before the new build, and the grid is refreshed only
        // when the rows are complete.
        StklClear();
        StklBuild(Mode, black);
        Model->Refresh();
    }
    StatusBar->setText(QString::fromStdString(StatusText));
    // a finished build shows a full bar rather than an empty one
    prB->setValue(100);
    bDruck->setEnabled(true);
    bSave->setEnabled(true);
    UpdateButtons(true);
}

std::string TStklWindow::Print(bool Open) {
    bDruck->setEnabled(false);
    // The destructor enables the button on each way out: cancel, failed print, success or
    // exception.
    struct TEnable {
        QPushButton* B;
        ~TEnable() { B->setEnabled(true); }
    } enable{bDruck};
    const std::string caption =
        Caption + " " + QDateTime::currentDateTime().toString("dd.MM.yyyy hh:mm:ss").toStdString();
    const std::string project = GetShownProjectFileName();
    // Without a project the proposal is a file in the user folder; otherwise it lies beside the
    // project, "/a/Haus.x" giving "/a/Haus_STKL.pdf".
    const std::string pdf = project.empty() ? JoinPath(AppUserDir(), TranslateText("stkl") + ".pdf")
                                            : ChangeFileExt(project, "") + "_STKL.pdf";
    TSysPrintTarget target;
    if (!target.Choose(this, TranslateText("Stückliste"), pdf)) {
        return "";
    }
    const auto pages = PrintPages(caption);
    const bool printed = target.Print([&](QPainter& P, QPrinter& Printer) {
        // The columns are padded with blanks: a face of one width keeps them aligned.
        QFont font("DejaVu Sans Mono");
        // Millimetres to device dots: 600 dpi gives about 23.6 dots per mm, so a 3.2 mm face is 75
        // pixels. The lower limit of 1 keeps the pixel size valid.
        const double dotsPerMM = Printer.resolution() / 25.4;
        font.setPixelSize(std::max(1, static_cast<int>(3.2 * dotsPerMM)));
        // The widest line fits between the margins: a smaller face where the columns are wide.
        double widest = 0;
        for (const auto& page : pages) {
            for (const std::string& line : page) {
                widest = std::max(
                    widest,
                    QFontMetricsF(font, &Printer).horizontalAdvance(QString::fromStdString(line)));
            }
        }
        // The text starts 15 mm from the left, so taking off 25 mm leaves 10 mm on the right.
        const double room = Printer.pageRect(QPrinter::DevicePixel).width() - 25 * dotsPerMM;
        if (widest > room && room > 0) {
            // Shrinks in proportion and rounds down: 75 pixels with a widest line of 6000 and room
            // for 4500 becomes 56. All pages share this one size.
            font.setPixelSize(std::max(1, static_cast<int>(font.pixelSize() * room / widest)));
        }
        P.setFont(font);
        for (size_t p = 0; p < pages.size(); ++p) {
            // The printer already starts on a first page, so a break is needed only between pages.
            if (p > 0) {
                Printer.newPage();
            }
            for (size_t l = 0; l < pages[p].size(); ++l) {
                // This is the baseline, 12 mm down for the first line and 4.4 mm more for each
                // further one; line index 10 lies at 56 mm. The step stays the same when the face
                // shrinks.
                const double y = (12 + 4.4 * static_cast<double>(l)) * dotsPerMM;
                P.drawText(QPointF(15 * dotsPerMM, y), QString::fromStdString(pages[p][l]));
            }
        }
    });
    if (!printed) {
        return "";
    }
    const std::string file = target.TargetName();
    StatusBar->setText(QString::fromStdString(TranslateFormat("Gedruckt auf %s", {file})));
    // Only PDF output leaves a file to open; on a real printer just the status line tells of it.
    if (Open && target.Printer().outputFormat() == QPrinter::PdfFormat) {
        ShellOpen(file, "");
    }
    return file;
}

void TStklWindow::Save(const std::string& FileName, bool Ctrl, bool Shift) {
    const std::string written = SaveAs(FileName, Ctrl, Shift, Version);
    // An empty name means nothing was written, and the status line keeps its text. Otherwise it
    // shows the name SaveAs returned, not the one passed in.
    if (!written.empty()) {
        StatusBar->setText(
            QString::fromStdString(TranslateFormat("Stückliste gespeichert: %s", {written})));
    }
}
