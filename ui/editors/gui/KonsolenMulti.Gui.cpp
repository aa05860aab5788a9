// The adaptation editor's panel: widgets made from the form model's control table, kept in
// step with it, and the user's input handed to it.
#include "KonsolenMulti.Gui.h"

#include <algorithm>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "KonsolenMulti.Gui.Inputs.h"
#include "FaceCutStatPictures.Gui.h"
#include "SysBitmap.h"
#include "SysGuiApp.Gui.h"
#include "SysWin.Messages.h"

namespace {
using F = TKonsolenMultiForm;

// The panel each value control sits in; the rest goes to the position panel.
const char* PanelOf(const std::string& Name) {
    // The values must be names of frames the constructor makes, because PanelLayout looks them up
    // with at(). "meDimSp" leads to "SpSelPanel", while "meX" is not listed and falls to
    // "PosPanel". The table is built once, on the first call.
    static const std::map<std::string, const char*> panels{
        {"cbAnlageOrg", "AnSelPanel"},
        {"meDimAn", "AnSelPanel"},
        {"bArtDB", "AnSelPanel"},
        {"bDimArt", "AnSelPanel"},
        {"meOff", "AnSelPanel"},
        {"spRotAnlage", "AnSelPanel"},
        {"cbPassOrg", "AnSelPanel"},
        {"cbAbstOrg", "AnSelPanel"},
        {"cbVerstellXYOrg", "AnSelPanel"},
        {"spRotVerstellXY", "AnSelPanel"},
        {"cbAbstecker", "AnSelPanel"},
        {"cbVzOrg", "AnSelPanel"},
        {"edVerstellZParams", "AnSelPanel"},
        {"spKroeX", "AnSelPanel"},
        {"spKroeY", "AnSelPanel"},
        {"spKroeZ", "AnSelPanel"},
        {"cbDrehSchwenkOrg", "AnSelPanel"},
        {"edDrehSchwenkParams", "AnSelPanel"},
        {"cbStirnadapterKolbrin", "AnSelPanel"},
        {"spStirnadapterAngle", "AnSelPanel"},
        {"cbQuickCplOrg", "AnSelPanel"},
        {"spDrombelKroepf", "AnSelPanel"},
        {"spDrombelRot", "AnSelPanel"},
        {"edQFParams", "AnDimPanel"},
        {"spCrankplateAngle", "AnDimPanel"},
        {"spCrankplateLen", "AnDimPanel"},
        {"cbkProfil1Org", "AnDimPanel"},
        {"cbkProfil2Org", "AnDimPanel"},
        {"cbkProfil3Org", "AnDimPanel"},
        {"cbkProfil4Org", "AnDimPanel"},
        {"cbkSonder", "AnDimPanel"},
        {"cbkStumpf", "AnDimPanel"},
        {"cbkKanR", "AnDimPanel"},
        {"cbkYNotMerge", "AnDimPanel"},
        {"edFix", "AnDimPanel"},
        {"cbSpannOrg", "SpSelPanel"},
        {"cbSpConnOrg", "SpSelPanel"},
        {"meDimSp", "SpSelPanel"},
        {"bDimSpann", "SpSelPanel"},
        {"bSpannDB", "SpSelPanel"},
        {"spRotSpanner", "SpSelPanel"},
    };
    auto it = panels.find(Name);
    return it == panels.end() ? "PosPanel" : it->second;
}

// Captions of the check boxes and buttons.
std::string CaptionOf(const std::string& Name) {
    // CreateWidget puts these on the check boxes and buttons. A name that is not listed gives an
    // empty text, and the widget then shows none; some check boxes have their words in
    // FieldCaptionOf instead.
    static const std::map<std::string, std::string> captions{
        {"cbkMirror", "Spiegeln"},
        {"cbkRerovazo", "Individual-Adaption"},
        {"cbAktiv", "Aktiv"},
        {"cbkOnlyAda", "Nur Anlage bauen"},
        {"cbKugelanlageOrthonormal", "Kugelanlage orthogonal"},
        {"cbkSonder", "Sonderlängen verwenden"},
        {"cbkStumpf", "Stumpf an Rahmen"},
        {"cbkKanR", "Konsole muss an Rahmen"},
        {"cbkYNotMerge", "Quader nicht verschmelzen"},
        {"cbShowFrame", "Rahmen zeigen"},
        {"cbShowConsole", "Konsolen zeigen"},
        {"cbShowAdapter", "Adaptionen zeigen"},
        {"bArtDB", "DB"},
        {"bDimArt", "Dim."},
        {"bDimSpann", "Dim."},
        {"bSpannDB", "DB"},
        {"bSolidPS", "Solid-PS"},
        {"bAdaMeasure", "Bemaßung"},
        {"btnFaceLineSec", "Schnittpunkt"},
        {"btnRemoteStart", "   Start"},
        {"btnRemoteCatOut", "   Catia"},
    };
    auto it = captions.find(Name);
    return it == captions.end() ? "" : it->second;
}

// The captions beside the value fields.
std::string FieldCaptionOf(const std::string& Name) {
    // Asked only for fields that open a row. An empty answer makes the constructor stretch the
    // field over both columns instead of placing a label before it, as for "meOff".
    static const std::map<std::string, std::string> captions{
        {"cbAnlageOrg", "Anlage"},
        {"cbPassOrg", "Passstück"},
        {"cbAbstOrg", "Abstimmblock"},
        {"cbVerstellXYOrg", "Verstell XY "},
        {"cbVzOrg", "Verstell  Z"},
        {"spKroeX", "P-Kröpf XYZ"},
        {"cbDrehSchwenkOrg", "Dreh+Schwenk"},
        {"cbStirnadapterKolbrin", "Stirnadapter"},
        {"cbQuickCplOrg", "Kupplung"},
        {"edBez", "Bez."},
        {"meX", "X"},
        {"meY", "Y"},
        {"meZ", "Z"},
        {"meU", "U"},
        {"meV", "V"},
        {"meW", "W"},
        {"cbDirOrg", "Richtung"},
        {"spParentAda", "Parent"},
        {"edAdaOptions", "Optionen"},
        {"edQFParams", "Quaderfortsetzung"},
        {"spCrankplateAngle", "Kröpfplatte"},
        {"cbkProfil1Org", "ab Rahmen"},
        {"cbkProfil2Org", "zur Adaption"},
        {"cbkProfil3Org", "Zwischen-Q"},
        {"cbkProfil4Org", "ab Adaption"},
        {"edFix", "Fix an Element"},
        {"cbSpannOrg", "Spanner"},
        {"cbSpConnOrg", "Anbindung"},
        {"spRotSpanner", "Sp.-Rot."},
    };
    auto it = captions.find(Name);
    return it == captions.end() ? "" : it->second;
}

// Fields that stand beside another field on its row, after it: the row's caption names them all.
std::string RowOwnerOf(const std::string& Name) {
    // An owner must open a row itself, since only such fields are entered in the constructor's row
    // table. That is why "cbAbstecker" names "cbVerstellXYOrg" and not its neighbour
    // "spRotVerstellXY". The owner must also come earlier in FieldRank; otherwise its row does not
    // exist yet and the field opens its own.
    static const std::map<std::string, std::string> owners{
        {"spRotAnlage", "meOff"},
        {"spRotVerstellXY", "cbVerstellXYOrg"},
        {"cbAbstecker", "cbVerstellXYOrg"},
        {"edVerstellZParams", "cbVzOrg"},
        {"spKroeY", "spKroeX"},
        {"spKroeZ", "spKroeX"},
        {"edDrehSchwenkParams", "cbDrehSchwenkOrg"},
        {"spStirnadapterAngle", "cbStirnadapterKolbrin"},
        {"spDrombelKroepf", "cbQuickCplOrg"},
        {"spDrombelRot", "cbQuickCplOrg"},
    };
    auto it = owners.find(Name);
    return it == owners.end() ? "" : it->second;
}

// The order of the fields in their panels, as a designer reads them; others follow by name.
int FieldRank(const std::string& Name) {
    // The position in this list is the rank: "cbAnlageOrg" has 0, "meDimAn" 1. A field that joins
    // another's row has to stand after that field here, or RowOwnerOf has no effect for it.
    static const std::vector<std::string> order{"cbAnlageOrg",
                                                "meDimAn",
                                                "bArtDB",
                                                "bDimArt",
                                                "meOff",
                                                "spRotAnlage",
                                                "cbPassOrg",
                                                "cbAbstOrg",
                                                "cbVerstellXYOrg",
                                                "spRotVerstellXY",
                                                "cbAbstecker",
                                                "cbVzOrg",
                                                "edVerstellZParams",
                                                "spKroeX",
                                                "spKroeY",
                                                "spKroeZ",
                                                "cbDrehSchwenkOrg",
                                                "edDrehSchwenkParams",
                                                "cbStirnadapterKolbrin",
                                                "spStirnadapterAngle",
                                                "cbQuickCplOrg",
                                                "spDrombelKroepf",
                                                "spDrombelRot",
                                                "edBez",
                                                "meX",
                                                "meY",
                                                "meZ",
                                                "meU",
                                                "meV",
                                                "meW",
                                                "cbDirOrg",
                                                "spParentAda",
                                                "cbkMirror",
                                                "cbkRerovazo",
                                                "cbAktiv",
                                                "cbkOnlyAda",
                                                "cbKugelanlageOrthonormal",
                                                "edAdaOptions",
                                                "edQFParams",
                                                "spCrankplateAngle",
                                                "spCrankplateLen",
                                                "cbkProfil1Org",
                                                "cbkProfil2Org",
                                                "cbkProfil3Org",
                                                "cbkProfil4Org",
                                                "cbkSonder",
                                                "cbkStumpf",
                                                "cbkKanR",
                                                "cbkYNotMerge",
                                                "edFix",
                                                "cbSpannOrg",
                                                "cbSpConnOrg",
                                                "meDimSp",
                                                "bDimSpann",
                                                "bSpannDB",
                                                "spRotSpanner"};
    const auto it = std::find(order.begin(), order.end(), Name);
    // Names not listed share one rank behind the last entry, so the stable sort leaves them in the
    // order in which the control table gave them.
    return it == order.end() ? static_cast<int>(order.size())
                             : static_cast<int>(it - order.begin());
}

bool IsPanelName(const std::string& Name) {
    // These controls stand for frames the constructor has already made and entered in FWidgets.
    // They get no widget of their own, but Sync still applies their state to the frame.
    return Name == "IndiPanel" || Name == "AnSelPanel" || Name == "SpSelPanel" ||
           Name == "AnDimPanel";
}
} // namespace

// Builds the panel once from the model's control table and later only synchronises it. Frames come
// first, then the tree, then the fields in rank order with their wiring. The model's callback, the
// extra inputs and the first Sync follow at the end, as they need the finished widgets.
TKonBasePanel::TKonBasePanel(TKonsolenMultiForm& Model, QWidget* Parent)
    : QWidget(Parent), FModel(Model) {
    setObjectName("KonBasePanel");
    // A page lower than the fields scrolls rather than pressing their rows into each other.
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName("KonBaseScroll");
    // The inner widget follows the width of the view. As there is no horizontal scroll bar, the
    // fields have to fit that width, which is why their minimum sizes are kept small below.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* inner = new QWidget(scroll);
    scroll->setWidget(inner);
    outer->addWidget(scroll);
    auto* main = new QVBoxLayout(inner);
    // The order here is the order on the page. Each name is entered twice: in FPanels for placing
    // fields and in FWidgets so that Widget() finds the frame.
    for (const char* p : {"IndiPanel", "AnSelPanel", "PosPanel", "AnDimPanel", "SpSelPanel"}) {
        auto* frame = new QFrame(inner);
        frame->setObjectName(p);
        FPanels[p] = new QGridLayout(frame);
        // Column 0 holds the captions, column 1 the fields; the fields get the spare width.
        FPanels[p]->setColumnStretch(1, 1);
        FWidgets[p] = frame;
        main->addWidget(frame);
    }
    // Takes the height left over, so the panels stay together at the top of a tall page.
    main->addStretch(1);
    FIndiTV = new QTreeWidget(FWidgets["IndiPanel"]);
    FIndiTV->setObjectName("IndiTV");
    FIndiTV->setHeaderHidden(true);
    FPanels["IndiPanel"]->addWidget(FIndiTV, 0, 0);
    // The node number is read before Sync, because Sync rebuilds the tree and thereby deletes the
    // clicked item.
    connect(FIndiTV, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* Item) {
        FModel.IndiTVClick(Item->data(0, Qt::UserRole).toInt());
        Sync();
    });
    // The console tree always stays expanded.
    connect(FIndiTV, &QTreeWidget::itemCollapsed, this,
            [](QTreeWidgetItem* Item) { Item->setExpanded(true); });
    std::vector<const TKonsolenMultiForm::TControl*> fields;
    for (const auto& [name, c] : FModel.Controls()) {
        if (!IsPanelName(name)) {
            fields.push_back(&c);
        }
    }
    // The stable sort matters for fields of equal rank, which keep the order of the control table.
    std::stable_sort(fields.begin(), fields.end(), [](const auto* A, const auto* B) {
        return FieldRank(A->Name) < FieldRank(B->Name);
    });
    // One row a field with its caption before it (the page is narrow); a field that belongs to
    // another joins that field's row.
    std::map<std::string, QHBoxLayout*> rows;
    for (const TKonsolenMultiForm::TControl* c : fields) {
        const std::string& name = c->Name;
        // Name and table entry come before the inputs are installed, as those find a widget by
        // Widget() and recognise it in events by its object name.
        QWidget* w = CreateWidget(*c);
        w->setObjectName(QStr(name));
        FWidgets[name] = w;
        Wire(*c, w);
        // A field without an owner asks for the empty name, which is not in the table, and so
        // opens its own row. "spKroeX" opens a row this way; "spKroeY" and "spKroeZ" then find it
        // and are added to its right.
        if (auto owner = rows.find(RowOwnerOf(name)); owner != rows.end()) {
            // a few characters suffice beside the row's own field: the page is no wider
            if (auto* box = qobject_cast<QComboBox*>(w)) {
                box->setMinimumContentsLength(2);
            }
            w->setMinimumWidth(36);
            owner->second->addWidget(w);
            continue;
        }
        QGridLayout* l = PanelLayout(name);
        // An empty grid already counts one row, so the first field lands in row 1, the next in row
        // 2. Taking the count anew for each field keeps the rows apart.
        const int row = l->rowCount();
        auto* line = new QHBoxLayout;
        line->setContentsMargins(0, 0, 0, 0);
        // The owner's widget has the stretch and takes the spare width; fields that join later are
        // added without one.
        line->addWidget(w, 1);
        rows[name] = line;
        const std::string caption = FieldCaptionOf(name);
        if (caption.empty()) {
            // Without a caption the row covers both columns, so no gap is left where the label
            // would stand.
            l->addLayout(line, row, 0, 1, 2);
        } else {
            auto* label = new QLabel(QStr(TranslateText(caption)), this);
            label->setObjectName(QStr("lb:" + name));
            label->setBuddy(w);
            // Kept so that SyncWidget can hide the caption together with its field. Only fields
            // that open a row have an entry.
            FCaptions[name] = label;
            l->addWidget(label, row, 0);
            l->addLayout(line, row, 1);
        }
    }
    // Changes the model makes without an input from this panel also reach the widgets through this
    // callback.
    FModel.OnStateChanged = [this] { Sync(); };
    // Must come after all Wire calls: Qt asks the filter installed last first, so the inputs
    // object sees an event before this panel's eventFilter and can keep it to itself.
    InstallKonBaseInputs(*this);
    Sync();
}

TKonBasePanel::~TKonBasePanel() {
    // The model is only referenced and does not end with the panel. Without this a later change of
    // state would call Sync on a destroyed panel.
    FModel.OnStateChanged = nullptr;
}

QGridLayout* TKonBasePanel::PanelLayout(const std::string& ControlName) {
    // at() throws when PanelOf names a frame that was not made, so a wrong table entry shows up
    // while the panel is built.
    return FPanels.at(PanelOf(ControlName));
}

// Gives null for an unknown name instead of adding an entry as operator[] would. Callers test the
// result, so a control missing from the model is simply passed over.
QWidget* TKonBasePanel::Widget(const std::string& Name) const {
    auto it = FWidgets.find(Name);
    return it == FWidgets.end() ? nullptr : it->second;
}

// Chooses the widget class by the control's kind and gives it what stays fixed, such as caption
// and item list. Value, colour, hint and visibility come later from SyncWidget.
QWidget* TKonBasePanel::CreateWidget(const TKonsolenMultiForm::TControl& C) {
    switch (C.Kind) {
    case F::ckCheck:
        return new QCheckBox(QStr(CaptionOf(C.Name)), this);
    case F::ckInt: {
        auto* s = new QSpinBox(this);
        // A spin box starts with the range 0 to 99; without a wider one it would cut negative and
        // large values from the model down to its limits.
        s->setRange(-100000, 100000);
        // the wheel that scrolls the page gives no focus and turns no value
        s->setFocusPolicy(Qt::StrongFocus);
        return s;
    }
    case F::ckCombo: {
        auto* b = new QComboBox(this);
        // long item texts must not widen the narrow page
        b->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        b->setMinimumContentsLength(8);
        b->setFocusPolicy(Qt::StrongFocus);
        // The items are filled in here once. SyncWidget later sets only the selected row, so the
        // list itself does not follow the model afterwards.
        for (const std::string& i : C.Items) {
            b->addItem(QStr(i));
        }
        return b;
    }
    case F::ckButton:
        return new QPushButton(QStr(CaptionOf(C.Name)), this);
    case F::ckPanel:
    case F::ckLabel: {
        auto* l = new QLabel(this);
        // A label normally lets its parent show through; this makes it paint the background colour
        // SyncWidget puts into its palette.
        l->setAutoFillBackground(true);
        return l;
    }
    default:
        // Any kind not named above becomes a line edit, the text field being the general case.
        return new QLineEdit(this);
    }
}

// Each connection follows one path: the user's input goes to the model, then Sync brings all
// widgets in line, since one value can change others. The name is copied into the handlers because
// they outlive this call. Which signal is used depends on the class of the widget, not on the
// control's kind.
void TKonBasePanel::Wire(const TKonsolenMultiForm::TControl& C, QWidget* W) {
    const std::string name = C.Name;
    if (auto* e = qobject_cast<QLineEdit*>(W)) {
        // textEdited comes from typing only, not from setText, so a text written by SyncWidget
        // does not return to the model as input.
        connect(e, &QLineEdit::textEdited, this, [this, name](const QString& T) {
            FModel.UserSetText(name, T.toStdString());
            Sync();
        });
        // a text put back from outside (the undo) ends with the edit's own exit
        connect(e, &QLineEdit::editingFinished, this, [this, name, e] {
            // Leaving a field whose text the model already has does nothing; otherwise merely
            // passing through a field would count as an input.
            if (e->text().toStdString() != FModel.Ctrl(name).Text) {
                FModel.UserSetText(name, e->text().toStdString());
                Sync();
            }
        });
        e->installEventFilter(this);
    } else if (auto* s = qobject_cast<QSpinBox*>(W)) {
        // Unlike the signals of the other classes, valueChanged is also emitted when the value is
        // set by code. SyncWidget therefore blocks the widget's signals; otherwise Sync would call
        // itself through this handler.
        connect(s, qOverload<int>(&QSpinBox::valueChanged), this, [this, name](int V) {
            FModel.UserSetText(name, std::to_string(V));
            Sync();
        });
        s->installEventFilter(this);
    } else if (auto* b = qobject_cast<QComboBox*>(W)) {
        connect(b, qOverload<int>(&QComboBox::activated), this, [this, name](int I) {
            // The model counts items from Offset, the combo from 0. With an Offset of 1 the first
            // row reaches the model as 1; SyncWidget subtracts the same amount on the way back.
            FModel.UserSetItem(name, I + FModel.Ctrl(name).Offset);
            Sync();
        });
        b->installEventFilter(this);
    } else if (auto* c = qobject_cast<QCheckBox*>(W)) {
        connect(c, &QCheckBox::clicked, this, [this, name](bool V) {
            FModel.UserSetChecked(name, V);
            Sync();
        });
    } else if (auto* p = qobject_cast<QPushButton*>(W)) {
        connect(p, &QPushButton::clicked, this, [this, name] {
            FModel.Click(name);
            Sync();
        });
    } else {
        // Panels and labels have no signal for a click, so the lamp and the reference field are
        // served by eventFilter.
        W->installEventFilter(this);
    }
}

// Handles wheel, double click and mouse press for the widgets Wire registered. Only a wheel turn
// diverted to the page is swallowed; the other events go on to the widget after the model was
// told.
bool TKonBasePanel::eventFilter(QObject* Watched, QEvent* Event) {
    if (Event->type() == QEvent::Wheel && ScrollsPastValue(Watched, Event)) {
        return true;
    }
    const std::string name = Watched->objectName().toStdString();
    // Double clicks that the inputs object handled itself, such as those on "meU", do not arrive
    // here, because it returned true for them.
    if (Event->type() == QEvent::MouseButtonDblClick && FModel.HasCtrl(name)) {
        FModel.GrayClick(name);
        Sync();
    } else if (Event->type() == QEvent::MouseButtonPress && FModel.HasCtrl(name)) {
        const bool left = static_cast<QMouseEvent*>(Event)->button() == Qt::LeftButton;
        // The lamp reacts to any mouse button and passes on whether it was the left one; the
        // reference field answers to the left button only.
        if (name == "shStatInner") {
            FModel.StatusLampMouseDown(left);
            Sync();
        } else if (name == "pnAdaRefId" && left) {
            FModel.Click(name);
            Sync();
        }
    }
    return QWidget::eventFilter(Watched, Event);
}

// A spin box or combo box under the pointer while the page scrolls: only one that has the
// focus takes the wheel; for the others the page scrolls on.
bool TKonBasePanel::ScrollsPastValue(QObject* Watched, QEvent* Event) {
    auto* W = qobject_cast<QWidget*>(Watched);
    // False means the widget handles the wheel as usual: it has the focus, or it is not a spin box
    // or combo. A wheel turn over an unfocused spin box would otherwise change its value while the
    // user only scrolls past.
    if (!W || W->hasFocus() ||
        (!qobject_cast<QAbstractSpinBox*>(W) && !qobject_cast<QComboBox*>(W))) {
        return false;
    }
    if (auto* Scroll = findChild<QScrollArea*>("KonBaseScroll")) {
        // The event is delivered at once and stays the property of the caller. The true below
        // keeps the box itself from handling it as well.
        QCoreApplication::sendEvent(Scroll->viewport(), Event);
    }
    return true;
}

// Carries one control's state to its widget, in the direction opposite to Wire. It runs for all
// controls after almost any input, so it must not trigger input handlers or disturb a field being
// typed in.
void TKonBasePanel::SyncWidget(const TKonsolenMultiForm::TControl& C, QWidget* W) {
    // Holds back the widget's signals until the end of this method, so that setting a value here
    // is not taken for an input by the user.
    const QSignalBlocker block(W);
    W->setEnabled(C.Enabled);
    W->setVisible(C.Visible);
    if (auto it = FCaptions.find(C.Name); it != FCaptions.end()) {
        it->second->setVisible(C.Visible);
    }
    W->setToolTip(QStr(C.Hint));
    if (auto* e = qobject_cast<QLineEdit*>(W)) {
        // setText moves the cursor to the end. While the user types in the middle of a text, the
        // model usually holds the same text already, and skipping the call leaves the cursor where
        // it is.
        if (e->text().toStdString() != C.Text) {
            e->setText(QStr(C.Text));
        }
    } else if (auto* s = qobject_cast<QSpinBox*>(W)) {
        // The model keeps the number as text. Blanks are cut off, so " 45" gives 45; an empty or
        // unreadable text gives 0, and the range of the spin box limits the rest.
        s->setValue(QString::fromStdString(C.Text).trimmed().toInt());
    } else if (auto* b = qobject_cast<QComboBox*>(W)) {
        // Reverses the shift made in Wire: ItemIndex 1 with Offset 1 selects row 0. A result of -1
        // shows the combo with nothing selected.
        b->setCurrentIndex(C.ItemIndex - C.Offset);
    } else if (auto* c = qobject_cast<QCheckBox*>(W)) {
        // The third state is allowed while the box is grey, even if the user may not choose it.
        // Once the model has left grey and AllowGrayed is off, the box is back to two states.
        c->setTristate(C.AllowGrayed || C.Grayed);
        c->setCheckState(C.Grayed ? Qt::PartiallyChecked
                                  : (C.Checked ? Qt::Checked : Qt::Unchecked));
    } else if (auto* l = qobject_cast<QLabel*>(W)) {
        l->setText(QStr(C.Text));
    }
    // Check boxes and buttons keep the colours of the style. Panels and labels paint their
    // background with Window, input fields with Base, so the control's colour goes to the matching
    // role.
    if (C.Kind != F::ckCheck && C.Kind != F::ckButton) {
        QPalette p = W->palette();
        p.setColor(C.Kind == F::ckPanel || C.Kind == F::ckLabel ? QPalette::Window : QPalette::Base,
                   ToQColor(C.Color));
        W->setPalette(p);
    }
}

// Brings the whole panel in line with the model. SyncKonBaseInputs comes after the loop because
// SyncWidget has just set the palettes, and its special colours would be lost the other way round.
void TKonBasePanel::Sync() {
    for (const auto& [name, c] : FModel.Controls()) {
        if (QWidget* w = Widget(name)) {
            SyncWidget(c, w);
        }
    }
    SyncIndiTV();
    SyncKonBaseInputs(*this);
    ShowFaceCutStat(Widget("pFaceCutStat"), FModel.FaceCutPicture());
}

// Builds the tree anew from the model's list, with items[i] as the item of node i. A parent must
// come before its children; one that is negative or not built yet makes the node a top level item.
// Node 2 with parent 5 would stand at the top.
void TKonBasePanel::SyncIndiTV() {
    // Keeps clearing, filling and selecting from being reported as actions of the user.
    const QSignalBlocker block(FIndiTV);
    FIndiTV->clear();
    std::vector<QTreeWidgetItem*> items;
    for (size_t i = 0; i < FModel.IndiTVNodes.size(); ++i) {
        const TConsoleTreeNode& n = FModel.IndiTVNodes[i];
        QTreeWidgetItem* item = n.ParentNode >= 0 && n.ParentNode < static_cast<int>(items.size())
                                    ? new QTreeWidgetItem(items[n.ParentNode])
                                    : new QTreeWidgetItem(FIndiTV);
        item->setText(0, QStr(n.Text));
        // The number the click handler in the constructor hands to IndiTVClick; it is the position
        // in IndiTVNodes.
        item->setData(0, Qt::UserRole, static_cast<int>(i));
        items.push_back(item);
    }
    FIndiTV->expandAll();
    // The index may be -1 or point past a list that has become shorter; in that case no item is
    // made current.
    if (FModel.IndiTVSelected >= 0 && FModel.IndiTVSelected < static_cast<int>(items.size())) {
        FIndiTV->setCurrentItem(items[FModel.IndiTVSelected]);
    }
}
