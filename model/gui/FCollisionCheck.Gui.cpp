// The collision check window's side: the list mirrors the core's entries after every change;
// clicks and ticks go to the core.
#include "FCollisionCheck.Gui.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <functional>

#include "SysGuiApp.Gui.h"
#include "SysHelper.Gui.h"

namespace {
// Names the place where position and size are kept; loading and saving must use the same name to
// find each other.
const char* const Section = "TCollisionCheckForm";
using TForm = TCollisionCheckForm;

} // namespace

TCollisionCheckFormGui::TCollisionCheckFormGui(TCollisionCheckForm& Core, QWidget* Parent)
    : TFormPositions<QWidget>(Parent), FCore(Core) {
    setObjectName("CollisionCheckForm");
    setWindowTitle(QStr("CollisionCheckForm"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    auto* layout = new QVBoxLayout(this);
    auto* client = new QWidget(this);
    client->setObjectName("pnClient");
    auto* clientLayout = new QVBoxLayout(client);
    clientLayout->setContentsMargins(0, 0, 0, 0);
    FItems = new QListWidget(client);
    FItems->setObjectName("cbCollisionItems");
    clientLayout->addWidget(FItems);
    layout->addWidget(client, 1);
    // Must run before UpdateControls, which sets the two check boxes created in there.
    layout->addWidget(BuildBottomPanel());
    FControls["pnClient"] = client;
    FControls["cbCollisionItems"] = FItems;

    // Fires for changes made by the program too, so FUpdating keeps the texts and ticks written by
    // UpdateControls from being taken for user input.
    connect(FItems, &QListWidget::itemChanged, this, [this](QListWidgetItem* Item) {
        if (!FUpdating) {
            ItemChanged(FItems->row(Item));
        }
    });
    // Comes only from a mouse click and needs no such test. A click on the tick box raises both
    // signals, so the core hears of the toggle and of the click.
    connect(FItems, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* Item) { FCore.ItemClick(FItems->row(Item)); });
    FCore.OnEntriesChanged = [this] { UpdateControls(); };
    FCore.OnShowRequest = [this] { show(); };
    UpdateControls();
}

TCollisionCheckFormGui::~TCollisionCheckFormGui() {
    // Both callbacks capture this window and must not outlast it. The core is only referenced and
    // has to live longer than the window.
    FCore.OnEntriesChanged = nullptr;
    FCore.OnShowRequest = nullptr;
}

QWidget* TCollisionCheckFormGui::Control(const std::string& Name) const {
    const auto it = FControls.find(Name);
    return it == FControls.end() ? nullptr : it->second;
}

QWidget* TCollisionCheckFormGui::BuildBottomPanel() {
    auto* bottom = new QWidget(this);
    bottom->setObjectName("pnBottom");
    auto* row = new QHBoxLayout(bottom);
    FControls["pnBottom"] = bottom;
    // One row per button ties the control name and caption to the core method that the click runs,
    // so a further button needs just another row.
    const struct {
        const char* Name;
        const char* Caption;
        void (TForm::*Click)();
    } buttons[] = {
        {"btnCheckPairs", " Qv-Bauteile gegeneinander prüfen", &TForm::CheckPairsClick},
        {"btnCheckFaceData", "Qv-Bauteile gegen Flächen prüfen", &TForm::CheckFaceDataClick},
        {"btnMarkAll", "btnMarkAll", &TForm::MarkAllClick},
        {"btnUnmarkAll", "btnUnmarkAll", &TForm::UnmarkAllClick}};
    for (const auto& b : buttons) {
        // The cast gives both branches a common type, since QToolButton and QPushButton pointers
        // do not convert to each other.
        QAbstractButton* w = b.Click == &TForm::MarkAllClick || b.Click == &TForm::UnmarkAllClick
                                 ? static_cast<QAbstractButton*>(new QToolButton(bottom))
                                 : new QPushButton(bottom);
        w->setObjectName(b.Name);
        w->setText(QStr(b.Caption));
        row->addWidget(w);
        FControls[b.Name] = w;
        // Click is copied into the handler because the table is local and gone once this method
        // returns. FCore is reached through this and stays a reference to the same core.
        connect(w, &QAbstractButton::clicked, this,
                [this, Click = b.Click] { std::invoke(Click, FCore); });
    }
    FHideNoCollision = new QCheckBox(QStr("cbHideNoCollision"), bottom);
    FHideNoCollision->setObjectName("cbHideNoCollision");
    FIgnoreSibblings = new QCheckBox(QStr("cbIgnoreSibblings"), bottom);
    FIgnoreSibblings->setObjectName("cbIgnoreSibblings");
    for (QCheckBox* box : {FHideNoCollision, FIgnoreSibblings}) {
        row->addWidget(box);
        // The key is taken from the object name, so the lookup in Control and the widget's own
        // name cannot drift apart.
        FControls[box->objectName().toStdString()] = box;
    }
    // clicked is not sent by setChecked, so UpdateControls can show the core's values without
    // triggering these handlers.
    connect(FHideNoCollision, &QCheckBox::clicked, this,
            [this](bool Checked) { FCore.HideNoCollisionClick(Checked); });
    connect(FIgnoreSibblings, &QCheckBox::clicked, this,
            [this](bool Checked) { FCore.IgnoreSibblingsClick(Checked); });
    return bottom;
}

// The user toggled an entry: the core decides, the list shows its answer.
void TCollisionCheckFormGui::ItemChanged(int Row) {
    if (Row >= 0) {
        // The tick is already changed in the list at this point and is passed on as a request,
        // converted through its number to the core's state type.
        FCore.ItemClickCheck(Row, static_cast<TForm::TCheckState>(
                                      CheckStateNumber(FItems->item(Row)->checkState())));
        // Refreshes even if the core reported no change, so a tick the core did not accept is set
        // back to the stored state.
        UpdateControls();
    }
}

void TCollisionCheckFormGui::UpdateControls() {
    FUpdating = true;
    // Items are kept where they can be: this may run inside a signal of one of them.
    const auto& entries = FCore.Entries();
    // takeItem hands the item over to the caller, hence the delete. With five items and three
    // entries, rows 4 and 3 go and rows 0 to 2 are reused.
    while (FItems->count() > static_cast<int>(entries.size())) {
        delete FItems->takeItem(FItems->count() - 1);
    }
    for (std::size_t i = 0; i < entries.size(); ++i) {
        QListWidgetItem* item = FItems->item(static_cast<int>(i));
        // item returns null past the last row. A new item created with the list as parent appends
        // itself, so it lands in row i and list rows stay equal to entry indices.
        if (!item) {
            item = new QListWidgetItem(FItems);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        }
        item->setText(QStr(entries[i].Text));
        item->setCheckState(CheckStateOf(TEnum<TForm::TCheckState>::Ord(entries[i].State)));
    }
    FHideNoCollision->setChecked(FCore.HideNoCollision());
    FIgnoreSibblings->setChecked(FCore.IgnoreSibblings());
    FUpdating = false;
}

void TCollisionCheckFormGui::showEvent(QShowEvent* Event) {
    TFormPositions<QWidget>::showEvent(Event);
    // Spontaneous events come from the window system, for instance when a minimised window is
    // restored. Loading then would throw away a move made since the last save, so only a show by
    // the program loads the place.
    if (!Event->spontaneous()) {
        LoadPosSize(Section);
    }
}

void TCollisionCheckFormGui::hideEvent(QHideEvent* Event) {
    // The same test for hiding: minimising does not save, a hide by the program does. An accepted
    // close also hides the window and so passes through here after closeEvent.
    if (!Event->spontaneous()) {
        SavePosSize(Section);
    }
    TFormPositions<QWidget>::hideEvent(Event);
}

// Closing is always allowed; the place is kept first.
void TCollisionCheckFormGui::closeEvent(QCloseEvent* Event) {
    SavePosSize(Section);
    Event->accept();
}
