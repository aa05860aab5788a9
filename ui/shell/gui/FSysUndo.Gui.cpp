// The diagnostic window mirrors its core.
#include "FSysUndo.Gui.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "SysGuiApp.Gui.h"

// The widgets come first and the callback last: Mirror() writes into SG and Memo, so both must
// exist before the parameters can report a change. The number of grid columns is taken from
// Headers() and stays fixed from here on; only the rows follow the data.
TSysUndoForm::TSysUndoForm(QWidget* Parent) : QWidget(Parent) {
    setObjectName("SysUndoForm");
    setWindowTitle("SysUndoForm");
    auto* layout = new QVBoxLayout(this);
    SG = new QTableWidget(this);
    SG->setObjectName("SG");
    SG->setColumnCount(static_cast<int>(TSysUndoFormParams::Headers().size()));
    QStringList headers;
    for (const std::string& h : TSysUndoFormParams::Headers()) {
        headers << QStr(h);
    }
    SG->setHorizontalHeaderLabels(headers);
    SG->setColumnWidth(0, 15);
    SG->verticalHeader()->hide();
    SG->setSelectionBehavior(QAbstractItemView::SelectRows);
    layout->addWidget(SG);
    auto* buttons = new QHBoxLayout;
    for (int i = 1; i <= 8; ++i) {
        auto* b = new QToolButton(this);
        b->setText(QString::number(i));
        b->setObjectName("SpeedButton" + QString::number(i));
        b->setCheckable(true);
        // The clicked signal tells only of a finished click. Press, release and double click reach
        // TestButton through eventFilter(), under the same button number.
        b->installEventFilter(this);
        connect(b, &QToolButton::clicked, this, [this, b] {
            FParams.TestButton("OnClick", b->text().toStdString(), b->isChecked());
        });
        buttons->addWidget(b);
    }
    layout->addLayout(buttons);
    Memo = new QPlainTextEdit(this);
    Memo->setObjectName("Memo");
    Memo->setReadOnly(true);
    layout->addWidget(Memo);
    // From here each change the parameters report redraws the window; the direct call after it
    // shows the state they already have.
    FParams.OnChanged = [this] { Mirror(); };
    Mirror();
}

// The filter runs before the button handles the event, so isChecked() is still the old state. A
// click on a raised button gives OnMouseUp with false and then OnClick with true. Returning false
// lets the button go on to handle the event itself, without which it would neither toggle nor
// click.
bool TSysUndoForm::eventFilter(QObject* Watched, QEvent* Event) {
    if (auto* b = qobject_cast<QToolButton*>(Watched)) {
        const char* name = Event->type() == QEvent::MouseButtonPress      ? "OnMouseDown"
                           : Event->type() == QEvent::MouseButtonRelease  ? "OnMouseUp"
                           : Event->type() == QEvent::MouseButtonDblClick ? "OnDblClick"
                                                                          : nullptr;
        if (name) {
            FParams.TestButton(name, b->text().toStdString(), b->isChecked());
        }
    }
    return false;
}

void TSysUndoForm::Mirror() {
    setWindowTitle(QStr(FParams.Caption()));
    const auto& rows = FParams.Rows();
    SG->setRowCount(static_cast<int>(rows.size()));
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
        for (int c = 0; c < static_cast<int>(rows[r].size()); ++c) {
            // The table owns its items and deletes the one that a new item replaces, so refilling
            // the grid leaks nothing.
            SG->setItem(r, c, new QTableWidgetItem(QStr(rows[r][c])));
        }
    }
    SG->selectRow(FParams.SelectedRow());
    QStringList lines;
    for (const std::string& l : FParams.Memo()) {
        lines << QStr(l);
    }
    Memo->setPlainText(lines.join("\n"));
}
