// The property window's dialog and the library view (see FProp.Gui.h).
#include "FProp.Gui.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "SysWin.Files.h"
#include "SysWin.Messages.h"

namespace {
// Creates a titled box of radio buttons and numbers them from 0 in the order of Items. The core
// stores these numbers, so in the profile list "QEM" is 2, and reordering the texts changes what a
// stored number selects. The group belongs to the box and goes with it.
QButtonGroup* Choice(QWidget* Parent, QLayout* Into, const char* Caption,
                     std::initializer_list<const char*> Items) {
    auto* box = new QGroupBox(QString::fromUtf8(Caption), Parent);
    auto* l = new QVBoxLayout(box);
    auto* group = new QButtonGroup(box);
    int i = 0;
    for (const char* t : Items) {
        auto* r = new QRadioButton(QString::fromUtf8(t), box);
        group->addButton(r, i++);
        l->addWidget(r);
    }
    Into->addWidget(box);
    return group;
}
} // namespace

// The dialog holds only the controls; the values live in FCore. ShowValues copies them to the
// controls and TakeValues copies them back, and the callbacks set at the end let the core trigger
// both.
TPropFormGui::TPropFormGui(TJobScheduler& Scheduler, QWidget* Parent)
    : QDialog(Parent), FCore(Scheduler) {
    setWindowTitle(QString::fromStdString(TranslateText(TPropForm::Caption)));
    auto* main = new QVBoxLayout(this);
    auto* form = new QFormLayout();
    const QString hint =
        QString::fromUtf8("kann in der Adaption zur fixierten Anbindung verwendet werden");
    edName = new QLineEdit(this);
    edName->setObjectName("edName");
    edName->setToolTip(hint);
    cbAktiv = new QCheckBox("Aktiv", this);
    cbAktiv->setObjectName("cbAktiv");
    edEbene = new QSpinBox(this);
    edEbene->setObjectName("edEbene");
    // The spin box limits what it is given: a stored layer of 12 would be shown, and later taken
    // back, as 9.
    edEbene->setRange(0, 9);
    edOptions = new QLineEdit(this);
    edOptions->setObjectName("edOptions");
    edOptions->setToolTip(hint);
    form->addRow("Name", edName);
    form->addRow(cbAktiv);
    form->addRow("Ebene", edEbene);
    form->addRow("Optionen", edOptions);
    auto* offsets = new QHBoxLayout();
    // The loop runs over the addresses of the members, so that it can assign the new edits to edX,
    // edY and edZ themselves.
    for (QLineEdit** e : {&edX, &edY, &edZ}) {
        *e = new QLineEdit(this);
        offsets->addWidget(*e);
    }
    edX->setObjectName("edX");
    edY->setObjectName("edY");
    edZ->setObjectName("edZ");
    form->addRow("verschieben", offsets);
    main->addLayout(form);
    auto* choices = new QHBoxLayout();
    rgProfil =
        Choice(this, choices, "Profil", {"wie Vorgabe", "classic", "QEM", "ZUK", "YRX", "HRV52Q"});
    rgQuerschnitt = Choice(this, choices, "Querschnitt",
                           {"wie Vorgabe", "Einfach", "Flach", "Flach 90°", "Flach 180°",
                            "Flach 270°", "Doppel", "Rechteck", "Rechteck 90°", "Rechteck 180°",
                            "Rechteck 270°", "Dreifach"});
    main->addLayout(choices);
    auto* buttons = new QDialogButtonBox(
        QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help, this);
    main->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    // Every change restarts the preview's wait.
    const auto changed = [this] {
        // While ShowValues fills the controls nothing is taken back, as half the controls would
        // still hold old values. Otherwise the core gets the values before it is told of the
        // change.
        if (!FShowing) {
            TakeValues();
            FCore.Changed();
        }
    };
    // Offsets, options and the two choices report each change at once. Name, active state and
    // layer are not connected; they reach the core with the next TakeValues.
    for (QLineEdit* e : {edX, edY, edZ, edOptions}) {
        connect(e, &QLineEdit::textEdited, this, changed);
    }
    for (QButtonGroup* g : {rgProfil, rgQuerschnitt}) {
        connect(g, &QButtonGroup::idClicked, this, changed);
    }
    FCore.OnControlsChanged = [this] { ShowValues(); };
    FCore.ShowModal = [this] {
        const bool ok = exec() == QDialog::Accepted;
        // The values are taken after Cancel too; the returned flag tells the core which way the
        // dialog was closed.
        TakeValues();
        return ok;
    };
}

void TPropFormGui::ShowValues() {
    FShowing = true;
    edName->setText(QString::fromStdString(FCore.edName));
    cbAktiv->setChecked(FCore.cbAktiv);
    // The core keeps the layer as text. An empty or non-numeric text gives 0.
    edEbene->setValue(std::atoi(FCore.edEbene.c_str()));
    edOptions->setText(QString::fromStdString(FCore.edOptions));
    edX->setText(QString::fromStdString(FCore.edX));
    edY->setText(QString::fromStdString(FCore.edY));
    edZ->setText(QString::fromStdString(FCore.edZ));
    // An id without a button yields null, and the previous choice then stays checked.
    if (QAbstractButton* b = rgProfil->button(FCore.rgProfil)) {
        b->setChecked(true);
    }
    if (QAbstractButton* b = rgQuerschnitt->button(FCore.rgQuerschnitt)) {
        b->setChecked(true);
    }
    FShowing = false;
}

// Reads every control, not just the changed one, so the core always receives a complete set.
void TPropFormGui::TakeValues() {
    FCore.edName = edName->text().toStdString();
    FCore.cbAktiv = cbAktiv->isChecked();
    FCore.edEbene = std::to_string(edEbene->value());
    FCore.edOptions = edOptions->text().toStdString();
    FCore.edX = edX->text().toStdString();
    FCore.edY = edY->text().toStdString();
    FCore.edZ = edZ->text().toStdString();
    // checkedId is -1 when no button is checked; that becomes 0, the entry "wie Vorgabe".
    FCore.rgProfil = std::max(rgProfil->checkedId(), 0);
    FCore.rgQuerschnitt = std::max(rgQuerschnitt->checkedId(), 0);
}

// Sets up an empty tree only; the entries are loaded when the widget is shown.
TFLibViewFormGui::TFLibViewFormGui(QWidget* Parent) : QWidget(Parent) {
    setWindowTitle("OpenBinary Library-Entries");
    auto* l = new QVBoxLayout(this);
    TreeView1 = new QTreeWidget(this);
    TreeView1->setObjectName("TreeView1");
    TreeView1->setHeaderHidden(true);
    l->addWidget(TreeView1);
}

// Loads the file anew on each showing, since hideEvent empties the tree. Without a FileName it
// reads Lib.txt from the application's temporary files, and if the file does not exist the tree is
// left as it is.
void TFLibViewFormGui::showEvent(QShowEvent* Event) {
    QWidget::showEvent(Event);
    const std::string fn = FileName.empty() ? AppTempFile("Lib.txt") : FileName;
    if (!FileExists(fn)) {
        return;
    }
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    // Painting is held back while the items are added, so a large file does not redraw the tree
    // for each one.
    TreeView1->setUpdatesEnabled(false);
    TreeView1->clear();
    // Holds the path from the root to the item added last, so its length is that item's depth plus
    // one.
    std::vector<QTreeWidgetItem*> parents;
    for (const TLibViewNode& n : LoadLibViewTree(fn)) {
        // An entry can be at most one level below its predecessor: after an item of depth 0, a
        // depth of 3 is treated as 1.
        const std::size_t depth =
            std::min<std::size_t>(static_cast<std::size_t>(n.Depth), parents.size());
        // Cuts the path back to the ancestors of the new item. For the depths 0, 1, 2, 1 the
        // fourth entry shortens the path from three items to one and becomes a second child of the
        // first.
        parents.resize(depth);
        auto* item =
            depth == 0 ? new QTreeWidgetItem(TreeView1) : new QTreeWidgetItem(parents.back());
        item->setText(0, QString::fromStdString(n.Text));
        parents.push_back(item);
    }
    TreeView1->setUpdatesEnabled(true);
    QGuiApplication::restoreOverrideCursor();
}

// Frees the items while the widget is hidden; the next showEvent reads them again.
void TFLibViewFormGui::hideEvent(QHideEvent* Event) {
    TreeView1->clear();
    QWidget::hideEvent(Event);
}
