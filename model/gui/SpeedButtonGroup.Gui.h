// A row of speed buttons of one group: at most one is down; with AllowAllUp a click on the
// button that is down raises it, without it one button always stays down. QButtonGroup knows
// no all-up state, hence this small group of our own.
#pragma once

#include <functional>
#include <vector>

#include <QObject>

class QToolButton;

class TSpeedButtonGroup : public QObject {
public:
    explicit TSpeedButtonGroup(bool AllowAllUp, QObject* Parent = nullptr);

    bool AllowAllUp() const { return FAllowAllUp; }
    // Index is the button's position in the group.
    void Add(QToolButton* Button);
    int Count() const { return static_cast<int>(FButtons.size()); }
    QToolButton* Button(int Index) const { return FButtons.at(static_cast<std::size_t>(Index)); }
    // -1: none down (also when the group does not allow it; the caller shows a state).
    int Down() const;
    // Shows the state without a click.
    void SetDown(int Index);
    // After the group has settled a click: the index clicked.
    std::function<void(int Index)> OnClick;

private:
    void Clicked(int Index);

    bool FAllowAllUp;
    std::vector<QToolButton*> FButtons;
};
