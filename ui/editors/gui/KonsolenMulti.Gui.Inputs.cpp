/*
 * Turns the raw Qt events of the adaptation panel into calls on its form model and shows the parts
 * of the model's state that the panel's general synchronising leaves out. One event filter object,
 * owned by the panel, watches the control widgets and tells them apart by object name. It passes
 * keys, double clicks, hints and menu choices to the model, and most handlers then call the
 * panel's Sync, which ends up in the sync function here. The filter has to be installed after the
 * panel has made and wired its widgets.
 */
#include "KonsolenMulti.Gui.Inputs.h"

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QToolTip>
#include <QGridLayout>
#include <QHBoxLayout>

#include "GestalterUtils.Gui.h"
#include "GestalterUtils.h"
#include "KonsolenMulti.Gui.h"
#include "SysBitmap.h"
#include "SysGuiApp.Gui.h"

namespace {

// The kind combos' items: background by the combo's state, the kind's picture at the item's
// corner, the caption beside it.
class TKindItemDelegate : public QStyledItemDelegate {
public:
    // The combo is both the delegate's owner and the source of the enabled state. The image list
    // name is kept as a bare pointer, so it must be a text that lives as long as the delegate,
    // such as a literal.
    TKindItemDelegate(QComboBox* Combo, const char* ImageList)
        : QStyledItemDelegate(Combo), FCombo(Combo), FImageList(ImageList) {}
    // Paints the whole item without the base class, so no selection highlight is drawn. The
    // painter is shared between items, hence save and restore.
    void paint(QPainter* P, const QStyleOptionViewItem& Option,
               const QModelIndex& Index) const override {
        P->save();
        P->fillRect(Option.rect, ToQColor(FCombo->isEnabled() ? clWindow : clBtnFace));
        std::string file;
        // The row picks the picture: row 2 of "ilSpann" asks for ilSpann\2.png. When no file is
        // found the item shows its text alone, still indented by 20 pixels so that the captions
        // line up.
        if (TryGetImagesFileFmt("%s\\%d.png", {FImageList, Index.row()}, file)) {
            P->drawPixmap(Option.rect.topLeft(), QPixmap(QStr(file)));
        }
        P->drawText(Option.rect.adjusted(20, 1, 0, 0), Qt::AlignLeft | Qt::AlignTop,
                    Index.data().toString() + QString(31, ' '));
        P->restore();
    }

private:
    QComboBox* FCombo;
    const char* FImageList;
};

// Has no signals or slots of its own and therefore needs no Q_OBJECT; the connections are lambdas
// with this object as context, so they end with it.
class TKonBaseInputs : public QObject {
public:
    explicit TKonBaseInputs(TKonBasePanel& Panel) : QObject(&Panel), FPanel(Panel) {
        // The panel's own filter was installed earlier, and Qt asks the latest filter first. A
        // true from this class therefore keeps the event from the panel's filter as well as from
        // the widget. Controls without a widget are passed over.
        for (const auto& [name, c] : Model().Controls()) {
            if (QWidget* w = FPanel.Widget(name)) {
                w->installEventFilter(this);
            }
        }
        // Without tracking, Qt reports mouse moves only while a button is held down.
        for (const char* n : {"pnAdaRefId", "PosPanel"}) {
            if (QWidget* w = FPanel.Widget(n)) {
                w->setMouseTracking(true);
            }
        }
        if (auto* c = qobject_cast<QComboBox*>(FPanel.Widget("cbAnlageOrg"))) {
            c->setItemDelegate(new TKindItemDelegate(c, "ilAnlage"));
        }
        if (auto* c = qobject_cast<QComboBox*>(FPanel.Widget("cbSpannOrg"))) {
            c->setItemDelegate(new TKindItemDelegate(c, "ilSpann"));
        }
        FPanel.setContextMenuPolicy(Qt::CustomContextMenu);
        connect(&FPanel, &QWidget::customContextMenuRequested, this,
                [this](const QPoint& P) { KonPop(FPanel.mapToGlobal(P)); });
        AddFwdBwd();
        AddCheckedImage();
        // The field gets a menu of its own in place of the line edit's standard one; its right
        // click does not lead to the panel's menu.
        if (QWidget* dimAn = FPanel.Widget("meDimAn")) {
            dimAn->setContextMenuPolicy(Qt::CustomContextMenu);
            connect(dimAn, &QWidget::customContextMenuRequested, this,
                    [this, dimAn](const QPoint& P) { AnlagePopup(dimAn->mapToGlobal(P)); });
        }
    }

protected:
    // True swallows the event, false lets it go on to the widget. Mouse presses, moves and focus
    // changes are only noted and passed on. The focus entry keeps FocusedControl current for the
    // popup menu.
    bool eventFilter(QObject* Watched, QEvent* Event) override {
        const std::string name = Watched->objectName().toStdString();
        switch (Event->type()) {
        case QEvent::KeyPress:
            return KeyPress(name, static_cast<QKeyEvent*>(Event), qobject_cast<QWidget*>(Watched));
        case QEvent::MouseButtonPress:
            TakeFocus(qobject_cast<QWidget*>(Watched));
            return false;
        case QEvent::MouseButtonDblClick:
            return DoubleClick(name);
        case QEvent::MouseMove:
            if (name == "pnAdaRefId") {
                Model().PnAdaRefIdMouseMove();
            } else if (name == "PosPanel") {
                Model().PosPanelMouseMove();
            }
            return false;
        case QEvent::ToolTip:
            return ToolTip(name, static_cast<QHelpEvent*>(Event));
        case QEvent::FocusIn:
            Model().FocusedControl = name;
            return false;
        default:
            return false;
        }
    }

private:
    TKonsolenMultiForm& Model() { return FPanel.Model(); }

    // A click into a field gives it the keys, also when the page's window (the tool window
    // beside the main window) was not the active one: a list opened by the click takes them
    // after it closes.
    static void TakeFocus(QWidget* W) {
        // Widgets that do not take the focus by click, such as plain labels, are left alone.
        // Qt::StrongFocus contains the click bit, so the panel's spin boxes and combos pass.
        if (!W || !(W->focusPolicy() & Qt::ClickFocus)) {
            return;
        }
        if (!W->window()->isActiveWindow()) {
            W->window()->activateWindow();
        }
        W->setFocus(Qt::MouseFocusReason);
    }

    // The mark beside a checked box that unchecks it with one click.
    void AddCheckedImage() {
        auto* mark = new QToolButton(&FPanel);
        mark->setObjectName("CheckedImage");
        mark->setText(QString::fromUtf8("\u2714"));
        mark->setAutoRaise(true);
        mark->hide();
        connect(mark, &QToolButton::clicked, this, [this] {
            Model().Click("CheckedImage");
            FPanel.Sync();
        });
    }

    // The up-down control that steps through the adaptations.
    void AddFwdBwd() {
        auto* frame = FPanel.Widget("PosPanel");
        auto* grid = frame ? qobject_cast<QGridLayout*>(frame->layout()) : nullptr;
        // Without the position panel or its grid nothing is built, and SyncKonBaseInputs then
        // finds no "FwdBwd" and skips it.
        if (!grid) {
            return;
        }
        auto* box = new QWidget(frame);
        box->setObjectName("FwdBwd");
        auto* row = new QHBoxLayout(box);
        row->setContentsMargins(0, 0, 0, 0);
        // The down arrow comes first and stands on the left. The flag is captured by value, so
        // each button passes its own direction to the model.
        for (bool up : {false, true}) {
            auto* b = new QToolButton(box);
            b->setArrowType(up ? Qt::UpArrow : Qt::DownArrow);
            b->setObjectName(up ? "FwdBwdUp" : "FwdBwdDown");
            connect(b, &QToolButton::clicked, this, [this, up] {
                Model().FwdBwdClick(up);
                FPanel.Sync();
            });
            row->addWidget(b);
        }
        // rowCount() is the next free row. As the panel has placed its fields by now, the box
        // lands below them.
        grid->addWidget(box, grid->rowCount(), 0);
    }

    // The model filters typed characters: the same character back lets the widget handle the key,
    // 0 swallows it, and another one is inserted in its place. If a comma came back as a point,
    // the field would receive the point and the comma would be dropped.
    bool KeyPress(const std::string& Name, QKeyEvent* E, QWidget* W) {
        if (Name == "spRotAnlage") {
            Model().SpRotKeyDown(Name);
        }
        const QString text = E->text();
        // Arrow and modifier keys carry no text and go straight to the widget. Backspace does
        // carry a character and so passes through the model's filter too.
        if (text.isEmpty()) {
            return false;
        }
        const char32_t key = text.toUcs4().value(0);
        const char32_t res = Model().KeyPress(Name, key);
        if (res == key) {
            return false;
        }
        if (res != 0) {
            if (auto* e = qobject_cast<QLineEdit*>(W)) {
                // insert() does not emit textEdited, so the panel's own connection stays silent
                // and the model has to be told the new text here.
                e->insert(QString::fromUcs4(&res, 1));
                Model().UserSetText(Name, e->text().toStdString());
                FPanel.Sync();
            }
        }
        return true;
    }

    // Returning true for these fields also keeps the panel's filter from treating the double click
    // as its GrayClick; for other names false lets that happen.
    bool DoubleClick(const std::string& Name) {
        if (Name == "meU" || Name == "meV" || Name == "meW") {
            Model().NegUVW(Name);
        } else if (Name == "cbDirOrg") {
            Model().CbDirOrgDblClick();
        } else {
            return false;
        }
        FPanel.Sync();
        return true;
    }

    // The control's own hint, or an empty one for an unknown name, is offered to the model. If the
    // model declines, false leaves Qt's normal tooltip in place. Carriage returns become line
    // feeds, so "a\rb" shows as two lines.
    bool ToolTip(const std::string& Name, QHelpEvent* E) {
        std::string hint = Model().HasCtrl(Name) ? Model().Ctrl(Name).Hint : std::string();
        if (!Model().ShowFieldHint(Name, hint)) {
            return false;
        }
        FPanel.Sync();
        QToolTip::showText(E->globalPos(), QStr(hint).replace('\r', '\n'));
        return true;
    }

    void KonPop(const QPoint& At) {
        // The menu depends on the field that has the focus. The focus may sit in an inner widget,
        // so the walk goes up the parents to the nearest one the model knows. A focus outside the
        // panel clears the name. This must be settled before FillPopupMenu.
        if (QWidget* f = QApplication::focusWidget(); f && FPanel.isAncestorOf(f)) {
            for (QWidget* w = f; w && w != &FPanel; w = w->parentWidget()) {
                if (Model().HasCtrl(w->objectName().toStdString())) {
                    Model().FocusedControl = w->objectName().toStdString();
                    break;
                }
            }
        } else {
            Model().FocusedControl.clear();
        }
        Model().FillPopupMenu();
        QMenu menu;
        menu.setObjectName("KonPop");
        for (size_t i = 0; i < Model().KonPop.size(); ++i) {
            const TKonsolenMultiForm::TMenuItem& m = Model().KonPop[i];
            if (m.Caption == "-") {
                menu.addSeparator();
                continue;
            }
            QAction* a = menu.addAction(QStr(m.Caption));
            a->setEnabled(m.Enabled);
            a->setStatusTip(QStr(m.Hint));
            // The position counts the separators too, because KonPopClick expects an index into
            // KonPop. In the list A, "-", B the entry B passes 2, not 1.
            const int index = static_cast<int>(i);
            connect(a, &QAction::triggered, this, [this, index] { Model().KonPopClick(index); });
        }
        // exec() returns after the chosen action has run, so the Sync below shows its result; it
        // also runs when the menu was closed without a choice.
        menu.exec(At);
        FPanel.Sync();
    }

    void AnlagePopup(const QPoint& At) {
        // Lets the model prepare its two entries before their captions and enabled states are read
        // below.
        Model().PmAnlagePopup();
        QMenu menu;
        QAction* visual =
            menu.addAction(QStr(TranslateText(Model().MiAnlageVisualisierung.Caption)));
        visual->setEnabled(Model().MiAnlageVisualisierung.Enabled);
        connect(visual, &QAction::triggered, this,
                [this] { Model().MiAnlageVisualisierungClick(); });
        QAction* lathe = menu.addAction(QStr(TranslateText(Model().MiDrehprogramm.Caption)));
        lathe->setEnabled(Model().MiDrehprogramm.Enabled);
        connect(lathe, &QAction::triggered, this, [this] { Model().MiDrehprogrammClick(); });
        menu.exec(At);
        FPanel.Sync();
    }

    TKonBasePanel& FPanel;
};
} // namespace

void InstallKonBaseInputs(TKonBasePanel& Panel) {
    // The object makes itself a child of the panel and is deleted with it, so no pointer is kept.
    new TKonBaseInputs(Panel);
}

// Must run after the panel has synchronised its widgets, since that step sets the palette colours
// which the hint field's part below replaces.
void SyncKonBaseInputs(TKonBasePanel& Panel) {
    TKonsolenMultiForm& m = Panel.Model();
    for (const auto& [name, color] : m.FontColor) {
        if (QWidget* w = Panel.Widget(name)) {
            QPalette p = w->palette();
            // Edit fields draw with Text and labels with WindowText; setting both serves either
            // kind of widget.
            p.setColor(QPalette::Text, ToQColor(color));
            p.setColor(QPalette::WindowText, ToQColor(color));
            w->setPalette(p);
        }
    }
    if (auto* mark = Panel.findChild<QWidget*>("CheckedImage")) {
        const TKonsolenMultiForm::TCheckedMark& c = m.CheckedMark;
        // The tag chooses the box the mark belongs to: 1 for cbkOnlyAda, any other for cbkKanR.
        QWidget* box = Panel.Widget(c.Tag == 1 ? "cbkOnlyAda" : "cbkKanR");
        QWidget* host = Panel.Widget(c.Panel);
        if (c.Visible && box && host) {
            // mapTo needs host to be an ancestor of box. Left and Top count from the box's corner:
            // a box at 10, 40 in the host with 3 and 2 puts the mark at 13, 42. Changing the
            // parent hides a widget, so show() has to follow, and raise() lifts it above its
            // neighbours.
            mark->setParent(host);
            mark->move(box->mapTo(host, QPoint(c.Left, c.Top)));
            mark->show();
            mark->raise();
        } else {
            mark->hide();
        }
    }
    if (auto* fwdBwd = Panel.findChild<QWidget*>("FwdBwd")) {
        fwdBwd->setEnabled(m.FwdBwd.Enabled);
        fwdBwd->setToolTip(QStr(m.FwdBwd.Hint));
    }
    if (QWidget* hint = Panel.Widget("mmHint")) {
        QPalette p = hint->palette();
        // With MmHintParentColor set the field takes the panel's background and blends in;
        // otherwise it has its control's own colour.
        p.setColor(QPalette::Base, m.MmHintParentColor ? Panel.palette().color(QPalette::Window)
                                                       : ToQColor(m.Ctrl("mmHint").Color));
        hint->setPalette(p);
    }
}

std::string ExecPatternFileDialog(const QWidget* MainForm, bool Save, const std::string& Folder) {
    QFileDialog dialog;
    dialog.setAcceptMode(Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // Saving accepts a name that does not exist yet, opening demands an existing file. A name
    // typed without an ending gets the default one when saving: "corner" becomes "corner.ada".
    dialog.setFileMode(Save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setDefaultSuffix("ada");
    dialog.setNameFilter(QStr(TranslateText("Adaptions-Muster")) + " (*.ada)");
    dialog.setDirectory(QStr(Folder));
    if (!GestalterUtilsGui::DialogExecute(MainForm, &dialog, 0, 0) ||
        dialog.selectedFiles().isEmpty()) {
        return {};
    }
    return dialog.selectedFiles().front().toStdString();
}
