// The chamfer/fillet dialog's window side: controls made once, filled from the core after
// every change; clicks, ticks and edits go to the core.
#include "FChamFill.Gui.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "SysGuiApp.Gui.h"

namespace {
// Shared by all dialogs and built on first use, so a page can register at any time without
// depending on the start-up order of static objects. The map owns neither the hosts nor the pages.
std::map<TObject*, QWidget*>& Hosts() {
    static std::map<TObject*, QWidget*> hosts;
    return hosts;
}

// TColor keeps red in the lowest byte: 0xB3DEF5 gives red 0xF5, green 0xDE and blue 0xB3.
QColor QColorOf(TColor C) {
    return QColor(C & 0xFF, (C >> 8) & 0xFF, (C >> 16) & 0xFF);
}
} // namespace

void TChamFillFormGui::RegisterHost(TObject* Host, QWidget* Page) {
    // Registering a host again replaces its page.
    Hosts()[Host] = Page;
}

void TChamFillFormGui::UnregisterHost(TObject* Host) {
    // To be called before the page widget dies, since PlacePanel would otherwise move the panel
    // into a deleted widget. An unknown host is ignored.
    Hosts().erase(Host);
}

TChamFillFormGui::TChamFillFormGui(TChamFillForm& Core, QWidget* Parent)
    : TFormPositions<QWidget>(Parent), FCore(Core) {
    setObjectName("ChamFillForm");
    auto* layout = new QVBoxLayout(this);
    // Must come first: UpdateControls and the core's callbacks use the controls made here without
    // a null check.
    BuildPanel();
    layout->addWidget(FPanel);
    FCore.OnPlacePanel = [this](TObject* Host) { PlacePanel(Host); };
    FCore.OnChanged = [this] { UpdateControls(); };
    UpdateControls();
}

TChamFillFormGui::~TChamFillFormGui() {
    // The callbacks capture this window, so they are taken back before it goes; a later change in
    // the core would otherwise call into a destroyed object. The core is held by reference and
    // must outlive the window.
    FCore.OnPlacePanel = nullptr;
    FCore.OnChanged = nullptr;
}

QWidget* TChamFillFormGui::Control(const std::string& Name) const {
    const auto it = FControls.find(Name);
    return it == FControls.end() ? nullptr : it->second;
}

void TChamFillFormGui::BuildPanel() {
    FPanel = new QWidget(this);
    FPanel->setObjectName("pnChamFillForm");
    auto* grid = new QGridLayout(FPanel);
    FEdges = new QListWidget(FPanel);
    FFaces = new QListWidget(FPanel);
    FSolidName = new QLineEdit(FPanel);
    FSolidName->setReadOnly(true);
    grid->addWidget(new QLabel(QStr("Kanten"), FPanel), 0, 0);
    grid->addWidget(FEdges, 1, 0);
    grid->addWidget(new QLabel(QStr("Flächen"), FPanel), 0, 1);
    grid->addWidget(FFaces, 1, 1);
    grid->addWidget(FSolidName, 2, 0, 1, 2);

    auto* modes = new QGroupBox(QStr("Kantenmodus"), FPanel);
    auto* modeLayout = new QVBoxLayout(modes);
    FMode = new QButtonGroup(modes);
    // The button ids count from 0 in caption order, "Radius" 0 and "Fase" 1. ClickMode receives
    // them and UpdateControls compares them with the core's Mode, so reordering the captions
    // changes their meaning.
    int id = 0;
    for (const char* caption : {"Radius", "Fase"}) {
        auto* rb = new QRadioButton(QStr(caption), modes);
        modeLayout->addWidget(rb);
        FMode->addButton(rb, id++);
    }
    grid->addWidget(modes, 3, 0, 1, 2);
    FDefault = new QLineEdit(FPanel);
    FSecond = new QLineEdit(FPanel);
    grid->addWidget(FDefault, 4, 0);
    grid->addWidget(new QLabel(QStr("mm (Standardwert für Rundungen und Fasen)"), FPanel), 4, 1);
    grid->addWidget(FSecond, 5, 0);
    grid->addWidget(new QLabel(QStr("mm (zweiter Wert für asymetrische Fasen)"), FPanel), 5, 1);
    auto* exec = new QPushButton(QStr("Runden/Fasen ausführen"), FPanel);
    FPreview = new QCheckBox(QStr("cbPreview"), FPanel);
    auto* save = new QPushButton(QStr("Bestätigen und Beenden"), FPanel);
    auto* abort = new QPushButton(QStr("Abbruch und Beenden"), FPanel);
    grid->addWidget(exec, 6, 0);
    grid->addWidget(FPreview, 6, 1);
    grid->addWidget(save, 7, 0);
    grid->addWidget(abort, 7, 1);
    FControls = {{"clbEdges", FEdges},
                 {"clbFaces", FFaces},
                 {"edSolidName", FSolidName},
                 {"rgChamFillMode", modes},
                 {"edChamFillDefaultValue", FDefault},
                 {"edChamFillSecondValue", FSecond},
                 {"btnExecCF", exec},
                 {"cbPreview", FPreview},
                 {"btnSaveCF", save},
                 {"btnAbort", abort}};

    // idClicked, textEdited and clicked are sent for user actions only, not for setText or
    // setChecked. UpdateControls can therefore write these controls without calling back into the
    // core, and they need no FUpdating test.
    connect(FMode, &QButtonGroup::idClicked, this, [this](int Id) { FCore.ClickMode(Id); });
    connect(FDefault, &QLineEdit::textEdited, this,
            [this](const QString& T) { FCore.ChangeDefaultValue(StdStr(T)); });
    connect(FSecond, &QLineEdit::textEdited, this,
            [this](const QString& T) { FCore.ChangeSecondValue(StdStr(T)); });
    connect(exec, &QPushButton::clicked, this, [this] { FCore.ClickExec(); });
    connect(FPreview, &QCheckBox::clicked, this, [this](bool On) { FCore.SetPreview(On); });
    connect(save, &QPushButton::clicked, this, [this] { FCore.ClickSave(); });
    connect(abort, &QPushButton::clicked, this, [this] { FCore.ClickAbort(); });
    // This signal also comes when the program changes the list, hence the FUpdating test. Row is
    // -1 when no row is current, for instance after the list is cleared.
    connect(FEdges, &QListWidget::currentRowChanged, this, [this](int Row) {
        if (!FUpdating && Row >= 0) {
            FCore.ClickEdge(Row);
        }
    });
    connect(FEdges, &QListWidget::itemChanged, this,
            [this](QListWidgetItem* I) { EdgeChanged(I); });
    connect(FFaces, &QListWidget::currentRowChanged, this, [this](int Row) {
        if (!FUpdating && Row >= 0) {
            FCore.ClickFace(Row);
        }
    });
}

void TChamFillFormGui::EdgeChanged(QListWidgetItem* Item) {
    // itemChanged also reports the text, flags and ticks that UpdateControls sets. Without this
    // return the refill would be sent to the core as if the user had ticked the edges.
    if (FUpdating) {
        return;
    }
    FCore.TickEdge(FEdges->row(Item), Item->checkState() == Qt::Checked);
}

void TChamFillFormGui::PlacePanel(TObject* Host) {
    const auto it = Hosts().find(Host);
    // A null or unregistered host brings the panel back into the dialog itself.
    QWidget* target = Host && it != Hosts().end() ? it->second : this;
    // setParent hides the widget, which is why show follows at the end even if the panel was
    // visible before.
    FPanel->setParent(target);
    if (target->layout()) {
        target->layout()->addWidget(FPanel);
    }
    FPanel->show();
}

void TChamFillFormGui::UpdateControls() {
    // Holds off the list handlers while the lists are refilled. The other controls do not need it,
    // as their signals report user input only.
    FUpdating = true;
    // Both lists are rebuilt from nothing, with row numbers equal to the core's indices, which
    // ClickEdge, TickEdge and ClickFace rely on. The current row is not restored.
    FEdges->clear();
    for (int i = 0; i < FCore.EdgeCount(); ++i) {
        auto* item = new QListWidgetItem(QStr(FCore.EdgeText(i)), FEdges);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(FCore.EdgeChecked(i) ? Qt::Checked : Qt::Unchecked);
        if (FCore.EdgeBackground(i) == TChamFillForm::WheatColor) {
            item->setBackground(QColorOf(TChamFillForm::WheatColor));
        }
    }
    FFaces->clear();
    for (int i = 0; i < FCore.FaceCount(); ++i) {
        new QListWidgetItem(QStr(FCore.FaceText(i)), FFaces);
    }
    FSolidName->setText(QStr(FCore.SolidName()));
    // An exclusive group refuses to uncheck its checked button. With exclusivity off, each button
    // simply follows the core, and a mode that matches no id leaves both unchecked.
    FMode->setExclusive(false);
    for (QAbstractButton* b : FMode->buttons()) {
        b->setChecked(FMode->id(b) == FCore.Mode());
    }
    FMode->setExclusive(true);
    FDefault->setText(QStr(FCore.DefaultValue()));
    FSecond->setText(QStr(FCore.SecondValue()));
    FPreview->setChecked(FCore.Preview());
    FUpdating = false;
}
