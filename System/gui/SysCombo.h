// A combo box that offers enumeration values: captions from the items typed in at design
// time, one per value, the enumeration name where none was given.
#pragma once

#include <string>
#include <vector>

#include <QComboBox>

#include "RtlClasses.h"
#include "SysBase.h"
#include "SysGuiApp.Gui.h"
#include "SysHelper.Gui.h"
#include "SysKernel.h"
#include "SysVCLColors.h"
#include "SysWin.Messages.h"
#include "SysWin.h"

// Fills an existing QComboBox with the values of an enumeration and keeps a caption for each
// value. The constructor takes the captions from the items already in the box, then rebuilds the
// box; each new item carries its value's ordinal as item data, through which IndexOf and
// IndexToType translate between positions and values. FList repeats the offered values in box
// order, so Add, TryRemove and Clear change both together, and items changed directly through
// Control() would put them out of step.
template <class T> class TSysComboBox {
public:
    QV_EXCEPTIONS_NAMED("TSysComboBox<" + TEnum<T>::HelperClassName().substr(6)); // "TEnum<" off

    TSysComboBox(QComboBox* comboBox, int startsAt)
        : FComboBox(comboBox), FComboBoxStartsAt(startsAt) {
        LoadCaptions();
    }

    void Add(T item) {
        FComboBox->addItem(QStr(FCaptions[TEnum<T>::Ord(item)]), TEnum<T>::Ord(item));
        FList.push_back(item);
    }
    bool TryRemove(T item) {
        const int i = IndexOf(item);
        if (i < 0) {
            return false;
        }
        FComboBox->removeItem(i);
        FList.erase(FList.begin() + i);
        return true;
    }
    void Remove(T item) {
        if (!TryRemove(item)) {
            throw eMinor(SafeFormat("remove %s: item not found", {TEnum<T>::Name(item)}));
        }
    }
    void Clear() {
        FComboBox->clear();
        FList.clear();
    }
    void BeginUpdate() { FComboBox->setUpdatesEnabled(false); }
    void EndUpdate() { FComboBox->setUpdatesEnabled(true); }

    // An index outside the box has no item data, which Qt converts to 0, so the result is then the
    // value cast from 0.
    T IndexToType(int index) const { return TEnum<T>::Cast(FComboBox->itemData(index).toInt()); }
    T ItemIndex() const {
        const int i = FComboBox->currentIndex();
        return i < 0 ? TEnum<T>::First() : IndexToType(i);
    }
    // For a value that is not in the box IndexOf gives -1, which clears the selection.
    void SetItemIndex(T item) { FComboBox->setCurrentIndex(IndexOf(item)); }
    void SetItemIndexSilent(T item) { ::SetItemIndexSilent(FComboBox, IndexOf(item)); }
    std::string ItemIndexName() const { return TEnum<T>::Name(ItemIndex()); }
    std::string ItemIndexText() const {
        const int i = FComboBox->currentIndex();
        return i < 0 ? std::string() : StdStr(FComboBox->itemText(i));
    }

    const std::string& Items(T item) const { return FCaptions[TEnum<T>::Ord(item)]; }
    // The caption is stored even when the value is not in the box at present; a later Add then
    // shows it.
    void SetItems(T item, const std::string& caption) {
        std::string& current = FCaptions[TEnum<T>::Ord(item)];
        if (current == caption) {
            return;
        }
        current = caption;
        const int i = IndexOf(item);
        if (i >= 0) {
            FComboBox->setItemText(i, QStr(caption));
        }
    }
    std::string Text() const { return StdStr(FComboBox->currentText()); }
    // Renames the selected value's item and leaves the selection alone.
    void SetText(const std::string& value) { SetItems(ItemIndex(), value); }

    int Count() const { return static_cast<int>(FList.size()); }
    bool Enabled() const { return FComboBox->isEnabled(); }
    void SetEnabled(bool value) { FComboBox->setEnabled(value); }
    // Qt reports a control as invisible while a parent is hidden, so this can be false right after
    // SetVisible(true).
    bool Visible() const { return FComboBox->isVisible(); }
    void SetVisible(bool value) { FComboBox->setVisible(value); }
    TColor Color() const { return PanelColor(FComboBox); }
    void SetColor(TColor value) { SetPanelColor(FComboBox, value); }
    QComboBox* Control() const { return FComboBox; }

    auto begin() const { return FList.begin(); }
    auto end() const { return FList.end(); }

private:
    int IndexOf(T item) const {
        const int ord = TEnum<T>::Ord(item);
        for (int i = 0; i < FComboBox->count(); ++i) {
            if (FComboBox->itemData(i).toInt() == ord) {
                return i;
            }
        }
        return -1;
    }

    // The old texts must be read before Clear removes them. With four values, a start of 1 and the
    // items "A", "", "C", captions 1 and 3 become "A" and "C", caption 2 keeps the enumeration
    // name, and the box then offers values 1 to 3.
    void LoadCaptions() {
        const int n = TEnum<T>::Count();
        const int m = FComboBox->count();
        FCaptions.clear();
        for (int i = 0; i < n; ++i) {
            FCaptions.push_back(TEnum<T>::Name(i));
        }
        int i = FComboBoxStartsAt;
        for (int k = 0; k < m; ++k) {
            const std::string text = StdStr(FComboBox->itemText(k));
            // Only a line with text is checked against the range, so blank lines at the end do no
            // harm.
            if (!Trim(text).empty()) {
                if (i >= n) {
                    ShowErrorFmt("Zeile \"%s\": zu viele Einträge (%d) in der ComboBox (max=%d)",
                                 {text, m, n - 1});
                    break;
                }
                FCaptions[i] = text;
            }
            ++i;
        }
        BeginUpdate();
        Clear();
        for (int o = FComboBoxStartsAt; o < n; ++o) {
            Add(TEnum<T>::Cast(o));
        }
        EndUpdate();
    }

    QComboBox* FComboBox;
    int FComboBoxStartsAt;
    // Indexed by ordinal, from 0 to Count() - 1, including values below the start that get no
    // item.
    std::vector<std::string> FCaptions;
    std::vector<T> FList;
};
