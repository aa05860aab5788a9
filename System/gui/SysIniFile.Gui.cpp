// Control states kept in ini files.
#include "SysIniFile.Gui.h"

#include <charconv>

#include <QAbstractSlider>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSlider>
#include <QTabWidget>
#include <QTextEdit>

#include "SysGuiApp.Gui.h"
#include "SysHelper.Gui.h"
#include "SysObj.Gui.h"
#include "SysWin.h"

namespace {
// Saves the state of controls to ini entries and reads it back, mostly as Read and Write pairs
// that must agree on section, entry name and format. Where a caller gives no section or entry, the
// names come from the object names, so renaming a control loses its stored state. Most readers
// pass the control's present state as the default, so a missing entry changes nothing.
// VisitControl handles a whole tree of controls in one section, using the check box and list
// functions and the silent setters. Fonts and colours are stored as texts.
std::string NameOf(const QObject* c) {
    return StdStr(c->objectName());
}
// Qt's own inner widgets carry no name of the form or a "qt_" name.
bool IsNamed(const QObject* c) {
    const QString n = c->objectName();
    return !n.isEmpty() && !n.startsWith("qt_");
}
// The overloads without an entry pass an empty string and get the object name here.
std::string EntryOf(const std::string& entry, const QObject* c) {
    return entry.empty() ? NameOf(c) : entry;
}
// The whole text must be a number: "", " 5" and "12x" fail. For "12x" v has already become 12 by
// then, so callers must set their default again after a failure.
bool TryInt(const std::string& s, int& v) {
    auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}
// The tokens of a value, split at white space.
std::vector<std::string> Tokens(const std::string& value) {
    std::vector<std::string> out;
    size_t i = 0;
    while (i < value.size()) {
        // Only blanks separate, and runs of them give no empty tokens. Quotes do not group: 2 80
        // "My col" gives four tokens, the last two being "My and col".
        while (i < value.size() && value[i] == ' ') {
            ++i;
        }
        size_t j = value.find(' ', i);
        if (j == std::string::npos) {
            j = value.size();
        }
        if (j > i) {
            out.push_back(value.substr(i, j - i));
        }
        i = j;
    }
    return out;
}
} // namespace

// A given section wins; otherwise a control Combo1 in a window Main gets "Main.Combo1", and the
// window itself "Main.Main".
std::string ControlSection(const std::string& section, const QWidget* c) {
    if (!section.empty()) {
        return section;
    }
    return SafeFormat("%s.%s", {NameOf(c->window()), NameOf(c)});
}

void ReadCheckBox(TSysIniFile& ini, const std::string& section, const std::string& entry,
                  QCheckBox* cb) {
    PutState(cb, CheckStateOf(ini.ReadIntegerDef(section, EntryOf(entry, cb),
                                                 CheckStateNumber(cb->checkState()))));
}
void ReadCheckBox(TSysIniFile& ini, const std::string& section, QCheckBox* cb) {
    ReadCheckBox(ini, section, std::string(), cb);
}
void WriteCheckBox(TSysIniFile& ini, const std::string& section, const std::string& entry,
                   QCheckBox* cb) {
    ini.WriteInteger(section, EntryOf(entry, cb), CheckStateNumber(cb->checkState()));
}
void WriteCheckBox(TSysIniFile& ini, const std::string& section, QCheckBox* cb) {
    WriteCheckBox(ini, section, std::string(), cb);
}

void ReadActionCheckBox(TSysIniFile& ini, const std::string& section, QAction* act) {
    // Odd numbers mean checked, so a stored 2, the grayed state of a check box, reads as
    // unchecked. Unlike the check box readers, this does not mute the action's signals.
    act->setChecked(ini.ReadIntegerDef(section, NameOf(act), act->isChecked() ? 1 : 0) % 2 != 0);
}
void WriteActionCheckBox(TSysIniFile& ini, const std::string& section, QAction* act) {
    ini.WriteInteger(section, NameOf(act), act->isChecked() ? 1 : 0);
}
void ReadMenuItem(TSysIniFile& ini, const std::string& section, QAction* mi) {
    mi->setChecked(ini.ReadBoolDef(section, NameOf(mi), mi->isChecked()));
}
void WriteMenuItem(TSysIniFile& ini, const std::string& section, QAction* mi) {
    ini.WriteBool(section, NameOf(mi), mi->isChecked());
}

void ReadCheckListBox(TSysIniFile& ini, const std::string& section, const std::string& entry,
                      QListWidget* clb) {
    const std::string key = EntryOf(entry, clb);
    if (!ini.EntryExists(section, key)) {
        return;
    }
    const std::string v = ini.ReadString(section, key);
    // Items and characters are matched by position. With five items, "102" makes the first three
    // checked, unchecked and grayed and leaves the last two as they are; surplus characters are
    // ignored.
    const int n = std::min(clb->count(), static_cast<int>(v.size()));
    for (int i = 0; i < n; ++i) {
        const char c = v[i];
        // Letters are accepted besides the digits that WriteCheckListBox produces; any other
        // character means unchecked.
        const Qt::CheckState s = (c == '1' || c == 'C' || c == 'c')   ? Qt::Checked
                                 : (c == '2' || c == 'G' || c == 'g') ? Qt::PartiallyChecked
                                                                      : Qt::Unchecked;
        SetStateSilent(clb, i, s);
    }
}
void ReadCheckListBox(TSysIniFile& ini, const std::string& section, QListWidget* clb) {
    ReadCheckListBox(ini, section, std::string(), clb);
}
void WriteCheckListBox(TSysIniFile& ini, const std::string& section, const std::string& entry,
                       QListWidget* clb) {
    std::string v;
    for (int i = 0; i < clb->count(); ++i) {
        // One digit for each item, without separators, as the reader expects.
        v += static_cast<char>('0' + CheckStateNumber(clb->item(i)->checkState()));
    }
    ini.WriteString(section, EntryOf(entry, clb), v);
}
void WriteCheckListBox(TSysIniFile& ini, const std::string& section, QListWidget* clb) {
    WriteCheckListBox(ini, section, std::string(), clb);
}

void ReadComboBox(TSysIniFile& ini, const std::string& section, QComboBox* cb) {
    const std::string sec = ControlSection(section, cb);
    // Clearing, refilling and selecting below would each fire OnChange; the mute lasts until the
    // function returns.
    TEventMute<TNotifyEvent> mute(OnChange(cb));
    // Without a stored section the items already in the box stay.
    if (ini.SectionExists(sec)) {
        TStringList items;
        ini.ReadStringList(sec, items);
        cb->clear();
        for (const auto& item : items) {
            cb->addItem(QStr(item.S));
        }
    }
    // The default is taken after the refill, so without a "Value" entry the text is the one
    // current in the new list, not the one from before.
    const QString text = QStr(ini.ReadStringDef(sec, "Value", StdStr(cb->currentText())));
    const int i = cb->findText(text);
    if (cb->isEditable()) {
        cb->setEditText(text);
    } else {
        // A text that is not among the items gives index -1, which leaves nothing selected; an
        // editable box above keeps such a text.
        cb->setCurrentIndex(i);
    }
}

void WriteComboBox(TSysIniFile& ini, const std::string& section, QComboBox* cb) {
    const std::string sec = ControlSection(section, cb);
    // Removes items left from a longer list. Everything else in the section goes too, so a section
    // passed in must belong to this box alone.
    ini.EraseSection(sec);
    TStringList items;
    for (int i = 0; i < cb->count(); ++i) {
        items.Add(StdStr(cb->itemText(i)));
    }
    ini.WriteStringList(sec, items);
    ini.WriteString(sec, "Value", StdStr(cb->currentText()));
}

// Restores order and widths from left to right: after step i, positions 0 to i are final. Stored
// ids 2, 0, 1 move section 2 to the front, after which 0 and 1 already stand right. Each position
// is read from "Index.i", holding id and width, or else from the separate "Id" and "W" entries.
void ReadHeaderControl(TSysIniFile& ini, const std::string& section, QHeaderView* hc) {
    const std::string sec = ControlSection(section, hc);
    const int count = hc->count();
    for (int i = 0; i < count; ++i) {
        int id = i;
        int width = -1;
        const std::string key = "Index." + std::to_string(i);
        if (ini.EntryExists(sec, key)) {
            const auto t = Tokens(ini.ReadString(sec, key));
            if (t.empty() || !TryInt(t[0], id)) {
                // TryInt may have left a partly read number in id.
                id = i;
            }
            if (t.size() < 2 || !TryInt(t[1], width)) {
                width = -1;
            }
        } else {
            id = ini.ReadIntegerDef(sec, "Id" + std::to_string(i), i);
            width = ini.ReadIntegerDef(sec, "W" + std::to_string(i), -1);
        }
        // The section with that ID at position i or later, else the one at position i.
        int logical = hc->logicalIndex(i);
        // An id out of range or already placed further left is not used. With ids 1, 1, 0 the
        // first step gives the order 1, 0, 2, and the later steps leave it so.
        if (id >= 0 && id < count && hc->visualIndex(id) >= i) {
            logical = id;
        }
        // moveSection takes visual positions, while resizeSection below takes the logical index.
        hc->moveSection(hc->visualIndex(logical), i);
        // -1 stands for no usable width, and the present one stays.
        if (width >= 0) {
            hc->resizeSection(logical, width);
        }
    }
}

void WriteHeaderControl(TSysIniFile& ini, const std::string& section, QHeaderView* hc) {
    const std::string sec = ControlSection(section, hc);
    // Also drops "Id" and "W" entries and those of columns that no longer exist.
    ini.EraseSection(sec);
    for (int i = 0; i < hc->count(); ++i) {
        const int logical = hc->logicalIndex(i);
        const QString caption =
            hc->model() ? hc->model()->headerData(logical, hc->orientation()).toString() : "";
        // The reader uses the first two values only; the caption may therefore contain blanks or
        // quotes.
        ini.WriteString(
            sec, "Index." + std::to_string(i),
            SafeFormat("%d %d \"%s\"", {logical, hc->sectionSize(logical), StdStr(caption)}));
    }
}

namespace {
// Writes or reads a control and then its children, depth first. All of them share one section, so
// entries carry the control's name, as in "Edit1.Text", and two controls of the same kind and name
// would share an entry. A control without a usable name stores nothing itself, but its children
// are still visited.
void VisitControl(TSysIniFile& ini, const std::string& sec, QWidget* c, bool write) {
    if (IsNamed(c)) {
        const std::string name = NameOf(c);
        auto key = [&](const char* prop) { return SafeFormat("%s.%s", {name, prop}); };
        if (auto* pages = qobject_cast<QTabWidget*>(c)) {
            if (write) {
                ini.WriteInteger(sec, key("ActivePageIndex"), pages->currentIndex());
            } else {
                SetActivePageIndexSilent(
                    pages, ini.ReadIntegerDef(sec, key("ActivePageIndex"), pages->currentIndex()));
            }
        } else if (auto* group = dynamic_cast<TRadioGroup*>(c)) {
            // TRadioGroup has no Q_OBJECT macro, so the branch is chosen with dynamic_cast.
            if (write) {
                ini.WriteInteger(sec, key("ItemIndex"), group->ItemIndex());
            } else {
                SetItemIndexSilent(group,
                                   ini.ReadIntegerDef(sec, key("ItemIndex"), group->ItemIndex()));
            }
        } else if (auto* bar = qobject_cast<QSlider*>(c)) {
            if (write) {
                ini.WriteInteger(sec, key("Position"), bar->value());
            } else {
                SetPositionSilent(bar, ini.ReadIntegerDef(sec, key("Position"), bar->value()));
            }
        } else if (qobject_cast<QPlainTextEdit*>(c) || qobject_cast<QTextEdit*>(c)) {
            // memos keep their text elsewhere
        } else if (auto* edit = qobject_cast<QLineEdit*>(c)) {
            // The echo mode selects the format, so it must be the same when writing and reading;
            // otherwise scrambled text would be taken as plain or the reverse. A missing entry is
            // read as an empty text here, not as the present one.
            if (edit->echoMode() == QLineEdit::Password) {
                if (write) {
                    ini.WriteString(sec, key("Text"),
                                    ScrambleText(StdStr(edit->text()), ScrambleKey()));
                } else {
                    SetTextSilent(edit, UnscrambleText(ini.ReadStringDef(sec, key("Text"), ""),
                                                       ScrambleKey()));
                }
            } else if (write) {
                ini.WriteString(sec, key("Text"), StdStr(edit->text()));
            } else {
                SetTextSilent(edit, ini.ReadStringDef(sec, key("Text"), StdStr(edit->text())));
            }
        } else if (auto* box = qobject_cast<QCheckBox*>(c)) {
            if (write) {
                // The full key is passed as the entry, so EntryOf does not fall back to the bare
                // name.
                WriteCheckBox(ini, sec, key("State"), box);
            } else {
                ReadCheckBox(ini, sec, key("State"), box);
            }
        } else if (auto* list = qobject_cast<QListWidget*>(c)) {
            if (write) {
                WriteCheckListBox(ini, sec, key("State"), list);
            } else {
                // The items must already be in the list, since only states are stored.
                ReadCheckListBox(ini, sec, key("State"), list);
            }
        } else if (auto* combo = qobject_cast<QComboBox*>(c)) {
            if (write) {
                // Only the index is kept, unlike in WriteComboBox, so the same items in the same
                // order must be there before reading.
                ini.WriteInteger(sec, key("ItemIndex"), combo->currentIndex());
            } else {
                SetItemIndexSilent(
                    combo, ini.ReadIntegerDef(sec, key("ItemIndex"), combo->currentIndex()));
            }
        }
    }
    for (QObject* o : c->children()) {
        // A dialog owned by this control is a window of its own and is left out. The starting
        // control is not tested, so a whole window can be passed.
        if (auto* w = qobject_cast<QWidget*>(o); w && !w->isWindow()) {
            VisitControl(ini, sec, w, write);
        }
    }
}
} // namespace

void ReadMultiControl(TSysIniFile& ini, const std::string& section, QWidget* c) {
    // The section is worked out once, from the starting control, and holds for the whole tree.
    VisitControl(ini, ControlSection(section, c), c, false);
}

void WriteMultiControl(TSysIniFile& ini, const std::string& section, QWidget* c) {
    VisitControl(ini, ControlSection(section, c), c, true);
}

void ReadControlRect(TSysIniFile& ini, const std::string& section, QWidget* c) {
    const std::string sec = ControlSection(section, c);
    // Each value is applied on its own with the present one as default, so a missing entry leaves
    // just that side unchanged.
    c->move(ini.ReadIntegerDef(sec, "Left", c->x()), c->y());
    c->move(c->x(), ini.ReadIntegerDef(sec, "Top", c->y()));
    c->resize(ini.ReadIntegerDef(sec, "Width", c->width()), c->height());
    c->resize(c->width(), ini.ReadIntegerDef(sec, "Height", c->height()));
}

void WriteControlRect(TSysIniFile& ini, const std::string& section, QWidget* c) {
    const std::string sec = ControlSection(section, c);
    ini.WriteInteger(sec, "Left", c->x());
    ini.WriteInteger(sec, "Top", c->y());
    ini.WriteInteger(sec, "Width", c->width());
    ini.WriteInteger(sec, "Height", c->height());
}

void ReadFont(TSysIniFile& ini, const std::string& section, const std::string& entry, QFont& font,
              TColor& color) {
    const std::string v = ini.ReadStringDef(section, entry + ".Font", "");
    // A missing or empty entry leaves both font and colour as they were; one text holds the two.
    if (!v.empty()) {
        SetFontText(font, color, v);
    }
}

void WriteFont(TSysIniFile& ini, const std::string& section, const std::string& entry,
               const QFont& font, TColor color) {
    ini.WriteString(section, entry + ".Font", FontToText(font, color));
}

bool ReadColor(TSysIniFile& ini, const std::string& section, const std::string& entry,
               TColor& value, TColor def) {
    // Set first, so that the caller has the default whenever the result is false.
    value = def;
    const std::string v = ini.ReadStringDef(section, entry + ".Color", "");
    // Parsed into a local, so a failed conversion cannot touch value.
    TColor c;
    if (v.empty() || !TryStringToColor(v, c)) {
        return false;
    }
    value = c;
    return true;
}

TColor ReadColor(TSysIniFile& ini, const std::string& section, const std::string& entry) {
    // A missing or unreadable entry cannot be told from a stored black here; the bool overload
    // tells them apart.
    return ReadColorDef(ini, section, entry, clBlack);
}

TColor ReadColorDef(TSysIniFile& ini, const std::string& section, const std::string& entry,
                    TColor def) {
    TColor c;
    // The result can be ignored because c is set in either case.
    ReadColor(ini, section, entry, c, def);
    return c;
}

void WriteColor(TSysIniFile& ini, const std::string& section, const std::string& entry,
                TColor color) {
    // The suffix must match the one in ReadColor.
    ini.WriteString(section, entry + ".Color", ColorToString(color));
}
