// The face data window's side: the page is made once and mirrors the core; docking moves the
// page and the face display controls and hands the viewer's draw context to the core.
#include "FFaceData.Gui.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>

#include "FFaceVisuSettings.Gui.h"
#include "FViewer.Form.Gui.h"
#include "FViewer.Gui.h"
#include "SysGuiApp.Gui.h"
#include "SysHelper.Gui.h"

namespace {
// Shows the core's file names, visibility and placement text on one page that lives either in this
// window's tabs or in a viewer's. Input goes to the core, and UpdateControls copies the core's
// state back with FUpdating set, so that its own changes are not taken for input. SetParentForm
// does the docking: it first undoes the current dock, then moves the page, places the settings'
// panels and connects the draw context. The core and the settings must outlive this window, as the
// destructor uses both.
const char* const PageCaption = "Flächen";
}

TFaceDataFormGui::TFaceDataFormGui(TFaceDataForm& Core, TFaceVisuSettingsFormGui& Settings,
                                   QWidget* Parent)
    : QWidget(Parent), FCore(Core), FSettings(Settings) {
    setObjectName("FaceDataForm");
    setWindowTitle(QStr("FaceDataForm"));
    auto* layout = new QVBoxLayout(this);
    FPages = new QTabWidget(this);
    FPages->setObjectName("pcTFD");
    layout->addWidget(FPages);
    FParamsPage = BuildParamsPage();
    FPages->addTab(FParamsPage, QStr(PageCaption));
    FCore.SetVisuSettingsForm(&FSettings.Core());
    FCore.OnNamesChanged = [this] { UpdateControls(); };
    UpdateControls();
}

// Undocking brings the page back under FPages, so it is destroyed with this window and does not
// stay behind in the viewer. The callbacks go first, so the core cannot call into a half-destroyed
// window.
TFaceDataFormGui::~TFaceDataFormGui() {
    FCore.OnNamesChanged = nullptr;
    FCore.OnRefreshParent = nullptr;
    if (FParentForm) {
        SetParentForm(nullptr);
    }
}

QWidget* TFaceDataFormGui::Control(const std::string& Name) const {
    const auto it = FControls.find(Name);
    return it == FControls.end() ? nullptr : it->second;
}

QWidget* TFaceDataFormGui::BuildParamsPage() {
    auto* page = new QWidget(FPages);
    page->setObjectName("tsTFDParams");
    FControls["tsTFDParams"] = page;
    auto* layout = new QVBoxLayout(page);
    auto* active = new QGroupBox(QStr("aktive Dateien"), page);
    active->setObjectName("gbAktiv");
    auto* activeLayout = new QVBoxLayout(active);
    FNames = new QListWidget(active);
    FNames->setObjectName("lbTFDNames");
    activeLayout->addWidget(FNames);
    FVisible = new QCheckBox(QStr("aktive Flächen sichtbar"), active);
    FVisible->setObjectName("cbVisible");
    activeLayout->addWidget(FVisible);
    auto* tmxRow = new QHBoxLayout;
    FTmx = new QLineEdit(active);
    FTmx->setObjectName("edTmx");
    tmxRow->addWidget(FTmx, 1);
    auto* save = new QPushButton(QStr("speichern"), active);
    save->setObjectName("btnSaveTmx");
    tmxRow->addWidget(save);
    activeLayout->addLayout(tmxRow);
    layout->addWidget(active, 1);
    // The names are the keys by which SetParentForm finds these places again.
    for (const char* name : {"pnAnzeigeModus", "pnAusleuchtung"}) {
        // Places of the face display boxes, which bring their own size.
        auto* place = new QWidget(page);
        place->setObjectName(name);
        layout->addWidget(place);
        FControls[name] = place;
    }
    FControls["gbAktiv"] = active;
    FControls["lbTFDNames"] = FNames;
    FControls["cbVisible"] = FVisible;
    FControls["edTmx"] = FTmx;
    FControls["btnSaveTmx"] = save;

    connect(FNames, &QListWidget::currentRowChanged, this, [this](int Row) {
        if (!FUpdating) {
            FCore.NamesClick(Row);
            UpdateControls();
        }
    });
    // The core gets the new state before the redraw is requested, so the view is drawn with it.
    connect(FVisible, &QCheckBox::toggled, this, [this](bool Checked) {
        if (!FUpdating) {
            FCore.SetVisible(Checked);
            FCore.RefreshParent();
        }
    });
    // textChanged is also sent by setText, so without the check each refresh would come back as an
    // edit.
    connect(FTmx, &QLineEdit::textChanged, this, [this](const QString& Text) {
        if (!FUpdating) {
            FCore.TmxChange(Text.toStdString());
        }
    });
    connect(save, &QPushButton::clicked, this, [this] { FCore.SaveTmxClick(); });
    return page;
}

// Trims surplus rows from the end, then rewrites or appends. With four rows and two names, rows 3
// and 2 go and rows 0 and 1 get new text. takeItem hands over ownership, hence the delete.
void TFaceDataFormGui::UpdateControls() {
    FUpdating = true;
    // Items are kept where they can be: this may run inside a signal of one of them.
    const auto& names = FCore.Names();
    while (FNames->count() > static_cast<int>(names.size())) {
        delete FNames->takeItem(FNames->count() - 1);
    }
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (QListWidgetItem* item = FNames->item(static_cast<int>(i))) {
            item->setText(QStr(names[i].Text));
        } else {
            FNames->addItem(QStr(names[i].Text));
        }
    }
    FNames->setCurrentRow(FCore.SelectedIndex());
    FVisible->setChecked(FCore.Visible());
    FTmx->setText(QStr(FCore.TmxText()));
    FUpdating = false;
}

// Can be called in either state: a page already in FPages is left alone. removeTab does not delete
// the page, so it can be added again here.
void TFaceDataFormGui::TakePageBack() {
    if (FParentForm) {
        QTabWidget* pages = FParentForm->Form().pcViewer;
        const int at = pages->indexOf(FParamsPage);
        if (at >= 0) {
            pages->removeTab(at);
        }
    }
    if (FPages->indexOf(FParamsPage) < 0) {
        FPages->addTab(FParamsPage, QStr(PageCaption));
    }
}

// The old dock is fully undone before a new one starts, so switching from one viewer to another
// needs no call with null in between.
void TFaceDataFormGui::SetParentForm(TViewerFormGui* Viewer) {
    TakePageBack();
    FSettings.Disconnect();
    FCore.SetDrawContext(nullptr);
    FCore.OnRefreshParent = nullptr;
    if (Viewer) {
        // Adding the page to the viewer's tabs gives it a new parent, which also takes it out of
        // FPages.
        Viewer->Form().pcViewer->addTab(FParamsPage, QStr(PageCaption));
        QWidget* top = Viewer->TopPanel();
        // The layout is brought up to date now because the buttons' position is measured from the
        // panel next. A right edge of 240 puts them at 250.
        if (top->layout()) {
            top->layout()->activate();
        }
        FSettings.AssignButtonPanel(top, 0, ContentRight(top) + 10);
        FSettings.AssignParamsPanel1(Control("pnAnzeigeModus"), 0, 0);
        FSettings.AssignParamsPanel2(Control("pnAusleuchtung"), 0, 0);
        // The places have no layout of their own, so they would not grow with the box moved into
        // them. The box is their direct child after the Assign calls, and its size hint becomes
        // the minimum.
        for (const char* name : {"pnAnzeigeModus", "pnAusleuchtung"}) {
            QWidget* place = Control(name);
            const QWidget* box = place->findChild<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
            place->setMinimumSize(box ? box->sizeHint() : QSize());
        }
        FSettings.Connect(TFaceDataForm::SettingsSection);
        FCore.SetDrawContext(Viewer->Core().DrawContext());
        // Holds the plain pointer, so the dock has to end before the viewer does.
        FCore.OnRefreshParent = [Viewer] { Viewer->Core().RefreshView(); };
    }
    FParentForm = Viewer;
}
