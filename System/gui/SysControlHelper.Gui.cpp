// Control utilities: layout-change recorder and the disable/enable pair.
#include "SysControlHelper.Gui.h"

#include <map>

#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QAbstractScrollArea>
#include <QToolBar>

#include "RtlStrings.h"
#include "SysGuiApp.Gui.h"
#include "SysHelper.Gui.h"
#include "SysWin.h"

namespace {

// The controls are kept as objects of the record lines.
class TControlRef : public TObject {
public:
    explicit TControlRef(QWidget* w) : Control(w) {}
    // Becomes null when the control is deleted, so Restore can detect that instead of following a
    // dangling pointer.
    QPointer<QWidget> Control;
};

// Accepts only text that is a number as a whole: " 12 " gives 12, while "12px", an empty text and
// a number too large for int give 0.
int ToInt(const std::string& s) {
    try {
        size_t used = 0;
        const int v = std::stoi(Trim(s), &used);
        return used == Trim(s).size() ? v : 0;
    } catch (...) {
        return 0;
    }
}

// Writes the current value in the form that Apply reads back, so a property added here needs its
// counterpart there under the same name.
std::string PropertyText(QWidget* c, const std::string& prop) {
    if (prop == "Left") {
        return std::to_string(c->x());
    }
    if (prop == "Top") {
        return std::to_string(c->y());
    }
    if (prop == "Width") {
        return std::to_string(c->width());
    }
    if (prop == "Height") {
        return std::to_string(c->height());
    }
    if (prop == "AnchorRight") {
        return (Anchors(c) & akRight) ? "1" : "0";
    }
    if (prop == "Constraints.MinWidth") {
        return std::to_string(c->minimumWidth());
    }
    if (prop == "Constraints.MinHeight") {
        return std::to_string(c->minimumHeight());
    }
    if (prop == "Constraints.MaxWidth") {
        // QWIDGETSIZE_MAX is Qt's value for "no limit"; it is recorded as 0, which Apply turns
        // back into QWIDGETSIZE_MAX.
        return std::to_string(c->maximumWidth() == QWIDGETSIZE_MAX ? 0 : c->maximumWidth());
    }
    if (prop == "Constraints.MaxHeight") {
        return std::to_string(c->maximumHeight() == QWIDGETSIZE_MAX ? 0 : c->maximumHeight());
    }
    QV_ASSERT_MSG(false, "TSysControlPropertyLogger: " + prop);
    return std::string();
}

} // namespace

TSysControlPropertyLogger::TSysControlPropertyLogger() : FSL(true) {}

// Must run before the change, because it reads the value from the control itself. A line looks
// like "Panel1:QFrame.Width=120", and Restore takes it apart at the same separators.
void TSysControlPropertyLogger::Record(QWidget* control, const std::string& prop) {
    FCurrCmd = SafeFormat("%s:%s.%s=%s", {StdStr(control->objectName()),
                                          std::string(control->metaObject()->className()), prop,
                                          PropertyText(control, prop)});
    FSL.AddObject(FCurrCmd, new TControlRef(control));
}

void TSysControlPropertyLogger::RecordBounds(QWidget* control) {
    for (const char* p : {"Left", "Top", "Height", "Width"}) {
        Record(control, p);
    }
}

// A size constraint of 0 means "no limit", as for the designer's constraints.
void TSysControlPropertyLogger::Apply(QWidget* c, const std::string& prop,
                                      const std::string& value) {
    const int v = ToInt(value);
    if (prop == "Left") {
        c->move(v, c->y());
    } else if (prop == "Top") {
        c->move(c->x(), v);
    } else if (prop == "Width") {
        c->resize(v, c->height());
    } else if (prop == "Height") {
        c->resize(c->width(), v);
    } else if (prop == "AnchorRight") {
        // Changes just the right anchor and keeps the others: an odd number sets it, an even one
        // clears it.
        SetAnchors(c, (v % 2 != 0) ? (Anchors(c) | akRight) : (Anchors(c) & ~akRight));
    } else if (prop == "Constraints.MinWidth") {
        c->setMinimumWidth(v);
        // Qt bounds a minimum it cannot use, such as a negative one, so reading it back shows
        // whether the value was taken. FCurrCmd names the record concerned.
        QV_ASSERT_MSG(c->minimumWidth() == v, FCurrCmd);
    } else if (prop == "Constraints.MinHeight") {
        c->setMinimumHeight(v);
        QV_ASSERT_MSG(c->minimumHeight() == v, FCurrCmd);
    } else if (prop == "Constraints.MaxWidth") {
        c->setMaximumWidth(v > 0 ? v : QWIDGETSIZE_MAX);
        QV_ASSERT_MSG(v <= 0 || c->maximumWidth() == v, FCurrCmd);
    } else if (prop == "Constraints.MaxHeight") {
        c->setMaximumHeight(v > 0 ? v : QWIDGETSIZE_MAX);
        QV_ASSERT_MSG(v <= 0 || c->maximumHeight() == v, FCurrCmd);
    } else {
        QV_ASSERT_MSG(false, "TSysControlPropertyLogger: " + prop);
    }
}

void TSysControlPropertyLogger::SetLeft(QWidget* control, int value) {
    Record(control, "Left");
    Apply(control, "Left", std::to_string(value));
}
void TSysControlPropertyLogger::SetTop(QWidget* control, int value) {
    Record(control, "Top");
    Apply(control, "Top", std::to_string(value));
}
void TSysControlPropertyLogger::SetWidth(QWidget* control, int value) {
    Record(control, "Width");
    Apply(control, "Width", std::to_string(value));
}
void TSysControlPropertyLogger::SetHeight(QWidget* control, int value) {
    Record(control, "Height");
    Apply(control, "Height", std::to_string(value));
}
void TSysControlPropertyLogger::SetPos(QWidget* control, int left, int top) {
    SetLeft(control, left);
    SetTop(control, top);
}
void TSysControlPropertyLogger::SetDim(QWidget* control, int width, int height) {
    SetWidth(control, width);
    SetHeight(control, height);
}
void TSysControlPropertyLogger::SetPosDim(QWidget* control, int left, int top, int width,
                                          int height) {
    SetPos(control, left, top);
    SetDim(control, width, height);
}

void TSysControlPropertyLogger::SetAnchorRight(QWidget* control) {
    Record(control, "AnchorRight");
    SetAnchors(control, Anchors(control) | akRight);
}

void TSysControlPropertyLogger::SetConstraints(QWidget* control, int minWidth, int minHeight,
                                               int maxWidth, int maxHeight) {
    // A constraint can resize the control at once, so the bounds are recorded first. For a width
    // of 100 and a new minimum of 150 the control grows to 150; Restore, going backwards, first
    // resets the minimum and only then sets the width to 100, which the minimum would otherwise
    // prevent.
    RecordBounds(control);
    const std::pair<const char*, int> items[] = {{"Constraints.MinWidth", minWidth},
                                                 {"Constraints.MaxWidth", maxWidth},
                                                 {"Constraints.MaxHeight", maxHeight},
                                                 {"Constraints.MinHeight", minHeight}};
    for (const auto& [prop, v] : items) {
        Record(control, prop);
        Apply(control, prop, std::to_string(v));
    }
}

void TSysControlPropertyLogger::Restore() {
    // Going backwards makes the oldest record win. If Left went from 10 to 20 to 30, the records
    // hold 10 and 20; replayed in reverse they end at 10, while forwards they would end at 20.
    for (int i = FSL.Count() - 1; i >= 0; --i) {
        const std::string& line = FSL[i];
        // The first occurrence of each separator counts, so an object name must not contain ':',
        // '.' or '='. A class name with "::" still works, since the colon after the object name
        // comes first.
        const auto colon = line.find(':');
        const auto dot = line.find('.');
        const auto eq = line.find('=');
        QV_ASSERT_MSG(colon != std::string::npos && dot != std::string::npos && colon < dot, line);
        QV_ASSERT_MSG(eq != std::string::npos && dot < eq, line);
        const std::string name = Trim(line.substr(0, colon));
        const std::string cls = Trim(line.substr(colon + 1, dot - colon - 1));
        const std::string prop = Trim(line.substr(dot + 1, eq - dot - 1));
        const std::string value = Trim(line.substr(eq + 1));
        auto* ref = dynamic_cast<TControlRef*>(FSL.Objects(i));
        QWidget* c = ref ? ref->Control.data() : nullptr;
        // A recorded control must still exist when Restore runs, so call Clear before deleting
        // controls whose changes need no undoing.
        QV_ASSERT_MSG(c != nullptr, line);
        // The control comes from the stored reference; name and class only confirm that the line
        // belongs to it. Renaming a control after recording therefore trips this check.
        QV_ASSERT_MSG(SameText(name, StdStr(c->objectName())), line);
        QV_ASSERT_MSG(SameText(cls, c->metaObject()->className()), line);
        // Lets the assertions in Apply name the record being replayed.
        FCurrCmd = line;
        Apply(c, prop, value);
    }
}

void TSysControlPropertyLogger::Clear() {
    // Restore keeps the records, so without this call a later Restore would replay the earlier
    // changes as well.
    FSL.Clear();
}

void TSysControlPropertyLogger::Dump(const std::string& fileName) const {
    FSL.SaveToFile(fileName);
}

namespace {
// Holds 1 for a control that DisableControl has disabled and 0 for one it has seen but not
// disabled, or that has since been enabled again.
std::map<const QWidget*, int>& Marks() {
    static std::map<const QWidget*, int> marks;
    return marks;
}

// The control's own enabled state, apart from its parents'.
bool OwnEnabled(const QWidget* w) {
    // Qt sets WA_ForceDisabled on a control that was disabled itself. isEnabled() would also be
    // false for a control that merely sits in a disabled parent.
    return !w->testAttribute(Qt::WA_ForceDisabled);
}

// The order of the tests matters: QLabel and QAbstractScrollArea derive from QFrame and must be
// ruled out before the QFrame test. A plain QWidget is recognised by its exact meta-object,
// because a cast would match every control.
bool IsPanelOrToolbar(const QWidget* w) {
    if (qobject_cast<const QToolBar*>(w) || qobject_cast<const QGroupBox*>(w)) {
        return true;
    }
    if (qobject_cast<const QLabel*>(w) || qobject_cast<const QAbstractScrollArea*>(w)) {
        return false;
    }
    return qobject_cast<const QFrame*>(w) || w->metaObject() == &QWidget::staticMetaObject;
}

std::vector<QWidget*> ChildControls(QWidget* w) {
    std::vector<QWidget*> result;
    for (QObject* o : w->children()) {
        // Dialogs and other windows can be children of a control too; they are left out.
        if (auto* c = qobject_cast<QWidget*>(o); c && !c->isWindow()) {
            result.push_back(c);
        }
    }
    return result;
}

// A freed control's address may come back for a new control: its mark goes with it.
int& MarkOf(QWidget* ctrl) {
    // emplace leaves an existing mark alone, so the cleanup below is connected once per entry.
    auto [it, inserted] = Marks().emplace(ctrl, 0);
    if (inserted) {
        QObject::connect(ctrl, &QObject::destroyed, [ctrl] { Marks().erase(ctrl); });
    }
    return it->second;
}
} // namespace

void TSysControlAddOns::DisableControl(QWidget* ctrl) {
    int& mark = MarkOf(ctrl);
    if (OwnEnabled(ctrl)) {
        // An enabled control that still carries a mark was switched on by other code after
        // DisableControl had disabled it.
        QV_ASSERT_MSG(mark == 0, "DisableControl: " + StdStr(ctrl->objectName()) +
                                     " was enabled by someone else");
        mark = 1;
        // Disabling the parent first does not hide the children's own state: Qt disables them
        // along with it but does not set WA_ForceDisabled on them, so OwnEnabled still tells them
        // apart in the recursion below.
        ctrl->setEnabled(false);
    } else if (mark > 0) {
        return; // its children were handled when it was disabled
    }
    if (IsPanelOrToolbar(ctrl)) {
        for (QWidget* c : ChildControls(ctrl)) {
            DisableControl(c);
        }
    }
}

// Take a panel with button A enabled and button B disabled by other code. DisableControl marks the
// panel and A with 1 and leaves B at 0; this method then enables the panel and A and returns at B.
// Calls are not counted: one call here undoes several DisableControl calls on the same control.
void TSysControlAddOns::EnableControl(QWidget* ctrl) {
    // Looks the control up without MarkOf, so asking about an unknown control adds no entry.
    auto it = Marks().find(ctrl);
    if (it == Marks().end() || it->second == 0) {
        return;
    }
    ctrl->setEnabled(true);
    it->second = 0;
    if (IsPanelOrToolbar(ctrl)) {
        for (QWidget* c : ChildControls(ctrl)) {
            EnableControl(c);
        }
    }
}

void DisableWinControl(QWidget* ctrl) {
    TSysControlAddOns::DisableControl(ctrl);
}

void EnableWinControl(QWidget* ctrl) {
    TSysControlAddOns::EnableControl(ctrl);
}
