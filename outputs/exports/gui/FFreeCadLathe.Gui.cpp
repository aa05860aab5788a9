// The lathe program window.
#include "FFreeCadLathe.Gui.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include "FPVLathe.Gui.h"

namespace {
std::string DefinitionOfShowModal; // kept while ShowModal runs

TStringList LinesOf(const QPlainTextEdit* E) {
    TStringList l;
    l.SetText(E->toPlainText().toStdString());
    return l;
}

// Replacing the text moves the cursor to the start and clears the undo history, so an editor that
// already shows these lines is left alone while the user types.
void SetLines(QPlainTextEdit* E, const TStringList& L) {
    const QString text = QString::fromStdString(L.Text());
    if (E->toPlainText() != text) {
        E->setPlainText(text);
    }
}

Qt::CheckState QtCheckState(FaceDataObjects::TCheckState S) {
    switch (S) {
    case FaceDataObjects::cbChecked:
        return Qt::Checked;
    case FaceDataObjects::cbGrayed:
        return Qt::PartiallyChecked;
    default:
        return Qt::Unchecked;
    }
}

QPlainTextEdit* Editor(TLatheHighlighter::TKind Kind, bool ReadOnly) {
    auto* e = new QPlainTextEdit;
    e->setLineWrapMode(QPlainTextEdit::NoWrap);
    e->setReadOnly(ReadOnly);
    e->setFont(QFont("DejaVu Sans Mono", 9));
    // The highlighter becomes a child of the document it is given, so it is deleted together with
    // the editor and needs no owner here.
    new TLatheHighlighter(e->document(), Kind);
    return e;
}
} // namespace

// Formats one line at a time and keeps no state between lines. Ini texts get one format by the
// first rule that matches; Python texts are formatted in two passes, where the later one
// overwrites the earlier.
void TLatheHighlighter::highlightBlock(const QString& Text) {
    QTextCharFormat comment, key, section;
    comment.setForeground(Qt::darkGreen);
    key.setForeground(Qt::darkBlue);
    section.setForeground(Qt::darkRed);
    section.setFontWeight(QFont::Bold);
    if (FKind == hkIni) {
        const QString t = Text.trimmed();
        if (t.startsWith('[')) {
            setFormat(0, Text.size(), section);
        } else if (t.startsWith(';') || t.startsWith('#') || t.startsWith('(')) {
            setFormat(0, Text.size(), comment);
        } else if (const int eq = Text.indexOf('='); eq > 0) {
            // Only the part before the sign is coloured: "Feed=0.2" gives eq 4 and colours "Feed".
            // A line starting with "=" gives 0 and has no key.
            setFormat(0, eq, key);
        } else if (!t.isEmpty() && (t[0] == 'G' || t[0] == 'M')) {
            // Program words such as "G1 X5" are coloured up to the first space, here two
            // characters; without a space the whole line is.
            setFormat(0, Text.indexOf(' ') > 0 ? Text.indexOf(' ') : Text.size(), key);
        }
        return;
    }
    // Static, so the pattern is compiled once and not for each highlighted line.
    static const QRegularExpression keywords(
        "\\b(def|class|return|import|from|if|elif|else|for|while|in|not|and|or|try|except|"
        "finally|with|as|None|True|False|pass|lambda)\\b");
    for (auto it = keywords.globalMatch(Text); it.hasNext();) {
        const auto m = it.next();
        setFormat(m.capturedStart(), m.capturedLength(), key);
    }
    // Runs after the keywords so that a keyword behind the hash loses its colour again. In "if x:
    // # for" the hash is at 6, and everything from there on is formatted as a comment; a line
    // containing "#$$" gets the section format instead.
    if (const int hash = Text.indexOf('#'); hash >= 0) {
        setFormat(hash, Text.size() - hash, Text.contains("#$$") ? section : comment);
    }
}

// Builds the editors above the preview panel and the job list, with the buttons and status bar
// below. The signals are connected last because their handlers use the widgets created before, and
// because adding the tabs already changes the current page.
TFreeCadLatheFormGui::TFreeCadLatheFormGui(QWidget* Parent) : TFormPositions<QDialog>(Parent) {
    setObjectName("TFreeCadLatheForm");
    setWindowTitle(QString::fromUtf8(TFreeCadLatheForm::kCaption));
    auto* splHori = new QSplitter(Qt::Vertical);
    splHori->addWidget(BuildEditors());
    auto* pnClientClient = new QSplitter(Qt::Horizontal);
    FPVPanel = new QWidget;
    FPVPanel->setObjectName("PVPanel");
    FPVPanel->setLayout(new QVBoxLayout);
    // Without margins a widget placed in this layout fills the panel up to its edge.
    FPVPanel->layout()->setContentsMargins(0, 0, 0, 0);
    FClbJobs = new QListWidget;
    FClbJobs->setObjectName("clbJobs");
    pnClientClient->addWidget(FPVPanel);
    pnClientClient->addWidget(FClbJobs);
    pnClientClient->setStretchFactor(0, 3);
    splHori->addWidget(pnClientClient);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(splHori, 1);
    layout->addWidget(BuildButtons());
    FStatus = new QStatusBar;
    layout->addWidget(FStatus);
    connect(FClbJobs, &QListWidget::itemClicked, this, [this](QListWidgetItem* Item) {
        // A check mark changed by hand changes nothing in the job.
        FForm.SelectJob(FClbJobs->row(Item));
        // Rebuilds the list from the form model, which puts a check mark changed by the click back
        // to the job's own state.
        Refresh();
    });
    connect(FSeConfig, &QPlainTextEdit::textChanged, this, [this] {
        // Refresh itself sets this text; without the guard its own output would come back to the
        // model as a user's edit.
        if (!FRefreshing) {
            FForm.ConfigChanged(LinesOf(FSeConfig));
        }
    });
    connect(FPcEditView, &QTabWidget::currentChanged, this, [this](int Index) {
        if (!FRefreshing) {
            // The tab index is cast straight to the page, so the order of the addTab calls in
            // BuildEditors must match TPage.
            FForm.SetPage(static_cast<TFreeCadLatheForm::TPage>(Index));
        }
    });
    // With tracking on, mouse moves arrive without a pressed button. The filter sits on the
    // viewport because that child, not the editor itself, receives the mouse events.
    FSeProg->viewport()->setMouseTracking(true);
    FSeProg->viewport()->installEventFilter(this);
    FForm.OnChanged = [this] { Refresh(); };
}

TFreeCadLatheFormGui::~TFreeCadLatheFormGui() {
    // FForm is destroyed only after this body, so the callback is removed first and no late change
    // can call Refresh on a window being torn down.
    FForm.OnChanged = nullptr;
}

QWidget* TFreeCadLatheFormGui::BuildEditors() {
    auto* splVertTop = new QSplitter(Qt::Horizontal);
    FPcEditView = new QTabWidget;
    FPcEditView->setObjectName("pcEditView");
    FSeConfig = Editor(TLatheHighlighter::hkIni, false);
    FSeJob = Editor(TLatheHighlighter::hkPython, false);
    FSeProg = Editor(TLatheHighlighter::hkIni, true);
    FSeWire = Editor(TLatheHighlighter::hkIni, true);
    FPcEditView->addTab(FSeConfig, "Konfiguration");
    FPcEditView->addTab(FSeJob, "Job");
    FPcEditView->addTab(FSeProg, "Programm");
    splVertTop->addWidget(FPcEditView);
    splVertTop->addWidget(FSeWire);
    splVertTop->setStretchFactor(0, 2);
    return splVertTop;
}

QWidget* TFreeCadLatheFormGui::BuildButtons() {
    auto* pnBot = new QWidget;
    auto* l = new QHBoxLayout(pnBot);
    // Each button runs its action and then refreshes the window, so the actions need not do so
    // themselves. Click is captured by value because the parameter is gone when the button is
    // pressed.
    auto add = [&](const char* Name, const char* Caption, std::function<void()> Click) {
        auto* b = new QPushButton(QString::fromUtf8(Caption));
        b->setObjectName(Name);
        connect(b, &QPushButton::clicked, this, [this, Click] {
            Click();
            Refresh();
        });
        l->addWidget(b);
        return b;
    };
    add("btnMakeTool", "Werkzeug", [this] { FForm.MakeTool(); });
    add("btnPrepareJob", "Job vorbereiten", [this] { FForm.PrepareJob(); });
    add("btnMakeProg", "Programm", [this] { FForm.MakeProg(); });
    l->addStretch(1);
    add("bOk", "OK", [this] {
        FForm.Ok();
        // Closing hides the dialog but does not delete it, so the Refresh after the click still
        // works on a living object.
        done(TFreeCadLatheForm::mrOk);
    });
    FBAbbr = add("bAbbr", "Abbrechen", [this] {
        FForm.Abort();
        done(TFreeCadLatheForm::mrAbort);
    });
    return pnBot;
}

void TFreeCadLatheFormGui::Open(const std::string& DimAn) {
    FBAbbr->setVisible(true);
    // Show comes before the caption is read, so that the title reflects the definition just
    // opened.
    FForm.Show(DimAn, FPVPanel);
    setWindowTitle(QString::fromStdString(FForm.Caption()));
    // ShowModal sets the default size before calling Open, so a stored position and size, loaded
    // here, takes precedence. hideEvent saves under the same name.
    LoadPosSize("TFreeCadLatheForm");
    Refresh();
}

void TFreeCadLatheFormGui::hideEvent(QHideEvent* Event) {
    // Spontaneous hide events come from the window system, for example on minimizing; the form
    // model must stay open then. Only a hide by the program, such as done(), saves the position
    // and ends the form's work.
    if (!Event->spontaneous()) {
        SavePosSize("TFreeCadLatheForm");
        FForm.Hide();
    }
    QDialog::hideEvent(Event);
}

bool TFreeCadLatheFormGui::eventFilter(QObject* Watched, QEvent* Event) {
    if (Watched == FSeProg->viewport() && Event->type() == QEvent::MouseMove) {
        auto* m = static_cast<QMouseEvent*>(Event);
        if (m->modifiers() & Qt::AltModifier) {
            const QPointF p = m->position();
            // The viewport size goes along with the position, so the receiver can relate the point
            // to the visible area.
            FForm.AltMouseMove(static_cast<int>(p.x()), static_cast<int>(p.y()),
                               FSeProg->viewport()->width(), FSeProg->viewport()->height());
        }
    }
    // The move is only observed: it is passed on, so the editor still handles it as usual.
    return QDialog::eventFilter(Watched, Event);
}

// Copies the whole state of the form model into the widgets. It runs after each button and job
// click and whenever the model reports a change; a call made while it is already running returns
// at once.
void TFreeCadLatheFormGui::Refresh() {
    if (FRefreshing) {
        return;
    }
    FRefreshing = true;
    SetLines(FSeConfig, FForm.SeConfig());
    SetLines(FSeJob, FForm.SeJob());
    SetLines(FSeProg, FForm.SeProg());
    SetLines(FSeWire, FForm.SeWire());
    // The rows are rebuilt in the order of JobItems because a click passes its row number to
    // SelectJob. Clearing loses the current row, so it is set again after the loop.
    FClbJobs->clear();
    for (const auto& item : FForm.JobItems()) {
        auto* w = new QListWidgetItem(QString::fromStdString(item.Caption), FClbJobs);
        w->setFlags(w->flags() | Qt::ItemIsUserCheckable);
        w->setCheckState(QtCheckState(item.State));
    }
    FClbJobs->setCurrentRow(FForm.JobIndex());
    FPcEditView->setCurrentIndex(static_cast<int>(FForm.Page()));
    FRefreshing = false;
}

// The window lives inside run and is destroyed before this returns; the result stays 0 until exec
// has delivered one.
int TFreeCadLatheFormGui::ShowModal(const std::string& DimAn) {
    DefinitionOfShowModal = DimAn;
    int result = 0;
    auto run = [&] {
        TFreeCadLatheFormGui form(QApplication::activeWindow());
        form.resize(TFreeCadLatheForm::kWidth, TFreeCadLatheForm::kHeight);
        form.Open(DefinitionOfShowModal);
        result = form.exec();
    };
    // With a preview present, its viewer core runs the modal loop; otherwise the window is run
    // directly.
    if (TPVLF* preview = GlobalPVLF()) {
        preview->Viewer().Core().ExecuteModal(run);
    } else {
        run();
    }
    DefinitionOfShowModal.clear();
    return result;
}
