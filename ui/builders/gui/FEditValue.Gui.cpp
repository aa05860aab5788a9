// The one-value dialog's widgets.
#include "FEditValue.Gui.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Asks the user for one text or number in a small modal dialog. EditValue places and fills the
// form, runs it and writes the value back only when it was accepted; EditFloat goes the same way
// for numbers. While the user types, the form's event filter passes each plain character to
// EditValueKey, which may drop or replace it according to the mode. A runner set beforehand takes
// the place of exec.
TEditValueRunner& Runner() {
    static TEditValueRunner runner;
    return runner;
}

} // namespace

void SetEditValueRunner(TEditValueRunner R) {
    Runner() = std::move(R);
}

TEditValueForm::TEditValueForm(TEditMode Mode, QWidget* Parent) : QDialog(Parent), FEditMode(Mode) {
    setFixedSize(389, 103);
    auto* layout = new QVBoxLayout(this);
    EdValue = new QLineEdit(this);
    EdValue->installEventFilter(this);
    layout->addWidget(EdValue);
    auto* buttons = new QHBoxLayout;
    BitBtn1 = new QPushButton("OK", this);
    BitBtn1->setDefault(true);
    BitBtn2 = new QPushButton("Abbrechen", this);
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    layout->addLayout(buttons);
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    if (Mode == edUpper) {
        // textEdited reports user edits but not setText, so this does not call itself. setText
        // moves the cursor to the end: after a "b" typed into "AC" it would jump from 2 to 3,
        // hence the saved position.
        connect(EdValue, &QLineEdit::textEdited, this, [this](const QString& T) {
            const int pos = EdValue->cursorPosition();
            EdValue->setText(T.toUpper());
            EdValue->setCursorPosition(pos);
        });
    }
}

bool TEditValueForm::eventFilter(QObject* Watched, QEvent* Event) {
    if (Watched == EdValue && Event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(Event);
        const QString text = key->text();
        // Only single printable ASCII characters are checked. Enter, arrows and other control keys
        // go on to the edit untouched.
        if (text.size() == 1 && text[0].unicode() < 128 && text[0].isPrint()) {
            const auto c = EditValueKey(FEditMode, static_cast<char>(text[0].unicode()));
            // No result means the mode refuses the character, and returning true swallows the key.
            if (!c) {
                return true;
            }
            // For a replaced character the new one is inserted by hand and the key swallowed;
            // otherwise the edit would take the typed one as well.
            if (*c != text[0].unicode()) {
                EdValue->insert(QString(QChar(*c)));
                return true;
            }
        } else if (FEditMode == edNumeric && text.size() == 1 && text[0].isPrint()) {
            // Printable characters beyond ASCII, such as "Ä", are refused in numeric mode and
            // accepted in the others.
            return true;
        }
    }
    return QDialog::eventFilter(Watched, Event);
}

bool EditValue(const std::string& Caption, std::string& Value, TEditMode EditMode, QWidget* Control,
               int DX, int DY) {
    TEditValueForm dialog(EditMode, QApplication::activeWindow());
    TEditValuePlace place;
    // With a control the place is worked out from its screen corner and height, without one from
    // the dialog's own position.
    if (Control) {
        const QPoint origin = Control->mapToGlobal(QPoint(0, 0));
        place = {true, origin.x(), origin.y(), Control->height(), 0, 0};
    } else {
        place.OwnLeft = dialog.x();
        place.OwnTop = dialog.y();
    }
    int left = 0, top = 0;
    EditValuePlacement(place, DX, DY, left, top);
    dialog.move(left, top);
    dialog.setWindowTitle(QString::fromStdString(Caption));
    dialog.EdValue->setText(QString::fromStdString(
        EditMode == edUpper ? QString::fromStdString(Value).toUpper().toStdString() : Value));
    const int result = Runner() ? Runner()(dialog) : dialog.exec();
    if (result != QDialog::Accepted) {
        return false;
    }
    // Reached only after OK, so a cancelled dialog leaves the caller's Value as it was.
    Value = dialog.EdValue->text().toStdString();
    return true;
}

bool EditFloat(const std::string& Caption, double& Value, int Decimals, QWidget* Control, int DX,
               int DY) {
    return EditFloatWith(
        [&](std::string& Text, TEditMode Mode) {
            // Going through EditValue gives numbers the same placement, key filter and runner as
            // texts.
            return EditValue(Caption, Text, Mode, Control, DX, DY);
        },
        Value, Decimals);
}
