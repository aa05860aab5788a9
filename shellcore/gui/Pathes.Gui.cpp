// The directories window.
#include "Pathes.Gui.h"

#include <QEvent>
#include <QFileSystemModel>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

#include "IAComm.h"
#include "SysGuiApp.Gui.h"
#include "SysVCLColors.h"
#include "SysWin.Messages.h"

// Edits the folder settings through FParams, with the line edits as a mere view of it. FillEdits
// copies from FParams to the edits and TakeEdits copies back, both using the edit's name as key.
// Each action takes the typed texts first, lets FParams apply its rule and refills the edits if
// something changed. OK ends with FParams.Ok(), while "Abbruch" only rejects the dialog.
TPathForm::TPathForm(QWidget* Parent) : QDialog(Parent) {
    setObjectName("PathForm");
    setWindowTitle(QStr(TranslateText("Verzeichnisse")));
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(BuildFields(), 1);
    auto* right = new QVBoxLayout;
    right->addWidget(BuildTree(), 1);
    right->addWidget(BuildButtons());
    layout->addLayout(right, 1);
}

QWidget* TPathForm::BuildFields() {
    auto* fields = new QWidget(this);
    auto* column = new QVBoxLayout(fields);
    // Maps a panel name to its form layout. A new entry is null, so the first field of a panel
    // creates the group box and later ones join it, even if the fields are not adjacent. The boxes
    // stand in order of first appearance.
    std::map<std::string, QFormLayout*> panels;
    for (const TPathField& f : PathFields()) {
        QFormLayout*& form = panels[f.Panel];
        if (!form) {
            auto* panel = new QGroupBox(fields);
            panel->setObjectName(f.Panel);
            form = new QFormLayout(panel);
            column->addWidget(panel);
        }
        auto* edit = new QLineEdit(fields);
        edit->setObjectName(f.EditName);
        // Lets eventFilter see double clicks on the edit without a subclass of QLineEdit.
        edit->installEventFilter(this);
        form->addRow(QStr(TranslateText(f.Label)), edit);
        // The name must be unique, as it is the key here and in FParams; a second edit of the same
        // name would replace the first in the map.
        FEdits[f.EditName] = edit;
    }
    auto* standard = new QPushButton(QStr(TranslateText("zurücksetzen auf Standardwerte")), fields);
    standard->setObjectName("btnStandard");
    connect(standard, &QPushButton::clicked, this, [this] { ResetToDefaults(); });
    column->addWidget(standard);
    column->addStretch();
    return fields;
}

QWidget* TPathForm::BuildTree() {
    auto* panel = new QWidget(this);
    panel->setObjectName("pnShellTreeView");
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    // The model watches the file system itself.
    FModel = new QFileSystemModel(panel);
    FModel->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::Drives);
    // QFileSystemModel reads no folders until a root path is set.
    FModel->setRootPath(QDir::rootPath());
    FTree = new QTreeView(panel);
    FTree->setObjectName("ShellTreeView");
    FTree->setModel(FModel);
    FTree->setIndentation(19);
    // Hides everything but column 0, the name.
    for (int c = 1; c < FModel->columnCount(); ++c) {
        FTree->hideColumn(c);
    }
    SetPanelColor(FTree, clCream);
    // a right click selects as well
    FTree->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(FTree, &QTreeView::customContextMenuRequested, this, [this](const QPoint& Pos) {
        const QModelIndex i = FTree->indexAt(Pos);
        // A click beside the entries gives an invalid index and leaves the selection as it is.
        if (i.isValid()) {
            FTree->setCurrentIndex(i);
        }
    });
    layout->addWidget(FTree);
    return panel;
}

QWidget* TPathForm::BuildButtons() {
    auto* buttons = new QWidget(this);
    auto* layout = new QHBoxLayout(buttons);
    auto* ok = new QPushButton(QStr(TranslateText("OK")), buttons);
    ok->setObjectName("bOk");
    auto* cancel = new QPushButton(QStr(TranslateText("Abbruch")), buttons);
    cancel->setObjectName("bAbbr");
    connect(ok, &QPushButton::clicked, this, [this] { OkClick(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    layout->addStretch();
    layout->addWidget(ok);
    layout->addWidget(cancel);
    return buttons;
}

// Returns null for a name that no field of the table has.
QLineEdit* TPathForm::Edit(const std::string& EditName) const {
    const auto it = FEdits.find(EditName);
    return it == FEdits.end() ? nullptr : it->second;
}

std::string TPathForm::SelectedFolder() const {
    const QModelIndex i = FTree->currentIndex();
    return i.isValid() ? StdStr(FModel->filePath(i)) : std::string();
}

void TPathForm::FillEdits() {
    for (const auto& [name, edit] : FEdits) {
        edit->setText(QStr(FParams.EditText(name)));
    }
}

void TPathForm::TakeEdits() {
    for (const auto& [name, edit] : FEdits) {
        FParams.SetEditText(name, StdStr(edit->text()));
    }
}

// The typed texts are taken first because FillEdits rewrites every edit from FParams; without
// this, unsaved input in the other fields would be lost.
void TPathForm::EditDoubleClick(const std::string& EditName) {
    TakeEdits();
    if (FParams.EditDoubleClick(EditName, SelectedFolder())) {
        FillEdits();
    }
}

void TPathForm::ResetToDefaults() {
    TakeEdits();
    // Without a change the edits are left alone, but FParams already holds the typed texts.
    if (FParams.ResetToDefaults()) {
        FillEdits();
    }
}

// The order counts: Ok() works on the texts that TakeEdits has just stored, and the dialog closes
// only afterwards.
void TPathForm::OkClick() {
    TakeEdits();
    FParams.Ok();
    accept();
}

void TPathForm::showEvent(QShowEvent* Event) {
    move(TMainFormParams::WindowX(), TMainFormParams::WindowY());
    // FParams is refilled first and the edits from it second, so text left over from a cancelled
    // session disappears at the next show.
    FParams.FillEdits();
    FillEdits();
    QDialog::showEvent(Event);
}

bool TPathForm::eventFilter(QObject* Watched, QEvent* Event) {
    if (Event->type() == QEvent::MouseButtonDblClick) {
        if (auto* edit = qobject_cast<QLineEdit*>(Watched)) {
            // The object name set in BuildFields leads back to the field. Returning true keeps the
            // line edit from also handling the double click, which would select a word.
            EditDoubleClick(StdStr(edit->objectName()));
            return true;
        }
    }
    return QDialog::eventFilter(Watched, Event);
}
