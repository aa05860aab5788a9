// The settings store's window operations.
#include "SysRegistry.Gui.h"

#include "SysGuiApp.Gui.h"
#include "SysHelper.Gui.h"
#include "SysVarRec.h"

// Window placement and control values travel between widgets and the settings store here. Reading
// and writing pass through the same helpers for section, entry and rectangle, so a value is found
// again under the key it was stored with. The overloads without an entry pass an empty one, which
// stands for the control's object name.
std::string FormSection(const TSysRegistry& reg, const QWidget* form, const std::string& section) {
    // typeid on the dereferenced form gives its actual class, so windows of the same class share a
    // section.
    return section.empty() ? DemangledTypeName(typeid(*form)) : reg.NormalizeSection(section);
}

namespace {
// The outer rectangle of the normal (not maximised) state.
TFormRect NormalRect(const QWidget* form) {
    const QRect g = form->isMaximized() ? form->normalGeometry() : form->geometry();
    const QRect f = form->frameGeometry();
    // move() places the frame while geometry() describes the area inside it, so the frame's offset
    // is taken off: an inner area at (108, 131) in a frame at (100, 100) is stored as 100, 100.
    // Width and height stay those of the inner area, as resize() expects.
    const QPoint frameOffset = form->isMaximized() ? QPoint() : g.topLeft() - f.topLeft();
    return TFormRect{g.left() - frameOffset.x(), g.top() - frameOffset.y(), g.width(), g.height()};
}
} // namespace

TFormRect ReadFormPosition(TSysRegistry& reg, QWidget* form, const std::string& section,
                           TFormMode mode) {
    const std::string sec = FormSection(reg, form, section);
    // The current rectangle is passed as the default, so missing values leave the form where it
    // is.
    const TFormRect rect = reg.ReadFormRect(sec, NormalRect(form));
    if (mode == fmSilent) {
        return rect;
    }
    const bool created = form->testAttribute(Qt::WA_WState_Created) && form->isVisible();
    if (mode == fmPosSize && created) {
        // The normal-state rectangle only; the show state stays as it is.
        const bool maximized = form->isMaximized();
        if (maximized) {
            // Move and resize should affect the normal rectangle, so a maximised window is
            // restored for the moment and maximised again afterwards.
            form->showNormal();
        }
        form->move(rect.Left, rect.Top);
        form->resize(rect.Width, rect.Height);
        if (maximized) {
            form->showMaximized();
        }
        return rect;
    }
    // The flag goes first so that the rectangle set below becomes the normal one, to which the
    // window returns when the user restores it.
    form->setWindowState(form->windowState() & ~Qt::WindowMaximized);
    if (mode == fmPos || mode == fmPosSize) {
        form->move(rect.Left, rect.Top);
    }
    if (mode == fmSize || mode == fmPosSize) {
        form->resize(rect.Width, rect.Height);
    }
    // Applied in each mode that gets this far, also when only position or size was asked for; a
    // missing value means not maximised.
    if (reg.ReadBool(sec, "Maximized", false)) {
        form->setWindowState(form->windowState() | Qt::WindowMaximized);
    }
    return rect;
}

void WriteFormPosition(TSysRegistry& reg, QWidget* form, const std::string& section) {
    const std::string sec = FormSection(reg, form, section);
    reg.WriteFormRect(sec, NormalRect(form), form->isMaximized());
}

namespace {
std::string EntryOf(const std::string& entry, const QWidget* control) {
    // The control needs an object name when no entry is given, otherwise the key is empty.
    return entry.empty() ? StdStr(control->objectName()) : entry;
}
} // namespace

void ReadCheckBox(TSysRegistry& reg, const std::string& section, const std::string& entry,
                  QCheckBox* box) {
    // The box's present state is the default, so a missing entry leaves it as it is.
    const int v =
        reg.ReadInteger(section, EntryOf(entry, box), CheckStateNumber(box->checkState()));
    PutState(box, CheckStateOf(v));
}
void ReadCheckBox(TSysRegistry& reg, const std::string& section, QCheckBox* box) {
    ReadCheckBox(reg, section, std::string(), box);
}
void WriteCheckBox(TSysRegistry& reg, const std::string& section, const std::string& entry,
                   QCheckBox* box) {
    reg.WriteInteger(section, EntryOf(entry, box), CheckStateNumber(box->checkState()));
}
void WriteCheckBox(TSysRegistry& reg, const std::string& section, QCheckBox* box) {
    WriteCheckBox(reg, section, std::string(), box);
}

void ReadCustomEdit(TSysRegistry& reg, const std::string& section, const std::string& entry,
                    QLineEdit* edit) {
    PutText(edit, reg.ReadString(section, EntryOf(entry, edit), std::string()));
}
void ReadCustomEdit(TSysRegistry& reg, const std::string& section, QLineEdit* edit) {
    ReadCustomEdit(reg, section, std::string(), edit);
}
void WriteCustomEdit(TSysRegistry& reg, const std::string& section, const std::string& entry,
                     QLineEdit* edit) {
    reg.WriteString(section, EntryOf(entry, edit), StdStr(edit->text()));
}
void WriteCustomEdit(TSysRegistry& reg, const std::string& section, QLineEdit* edit) {
    WriteCustomEdit(reg, section, std::string(), edit);
}
