/*
 * Keeps a row of tool buttons in step by their index: each click first settles which button stays
 * down through SetDown, then reports the index to OnClick, so a handler that asks Down sees the
 * final state.
 */
#include "SpeedButtonGroup.Gui.h"

#include <QToolButton>

TSpeedButtonGroup::TSpeedButtonGroup(bool AllowAllUp, QObject* Parent)
    : QObject(Parent), FAllowAllUp(AllowAllUp) {}

void TSpeedButtonGroup::Add(QToolButton* Button) {
    const int index = Count();
    Button->setCheckable(true);
    FButtons.push_back(Button);
    // The index is captured by value, so buttons must keep their position once added.
    connect(Button, &QToolButton::clicked, this, [this, index] { Clicked(index); });
}

int TSpeedButtonGroup::Down() const {
    for (int i = 0; i < Count(); ++i) {
        if (FButtons[static_cast<std::size_t>(i)]->isChecked()) {
            return i;
        }
    }
    return -1;
}

void TSpeedButtonGroup::SetDown(int Index) {
    for (int i = 0; i < Count(); ++i) {
        FButtons[static_cast<std::size_t>(i)]->setChecked(i == Index);
    }
}

// Qt has toggled the button already; the group decides what stays down.
void TSpeedButtonGroup::Clicked(int Index) {
    const bool down = Button(Index)->isChecked();
    // With button 2 down, a click on it unchecks it: AllowAllUp passes -1 and raises all,
    // otherwise 2 is checked again.
    SetDown(down || !FAllowAllUp ? Index : -1);
    if (OnClick) {
        OnClick(Index);
    }
}
