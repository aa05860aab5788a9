// Control utilities: a recorder of layout changes that can undo them, and a disable/enable
// pair that re-enables exactly what it disabled.
#pragma once

#include <string>

#include <QWidget>

#include "RtlClasses.h"

class TSysControlPropertyLogger {
public:
    TSysControlPropertyLogger();
    // Each setter records the old value, then sets the new one.
    void SetLeft(QWidget* control, int value);
    void SetTop(QWidget* control, int value);
    void SetWidth(QWidget* control, int value);
    void SetHeight(QWidget* control, int value);
    void SetPos(QWidget* control, int left, int top);
    void SetDim(QWidget* control, int width, int height);
    void SetPosDim(QWidget* control, int left, int top, int width, int height);
    void SetAnchorRight(QWidget* control);
    void SetConstraints(QWidget* control, int minWidth, int minHeight, int maxWidth, int maxHeight);
    // Replays the records from the last to the first without recording; they stay.
    void Restore();
    void Clear();
    void Dump(const std::string& fileName) const;
    bool IsEmpty() const { return FSL.Count() == 0; }
    const TStringList& Records() const { return FSL; }

private:
    void Record(QWidget* control, const std::string& prop);
    void RecordBounds(QWidget* control);
    void Apply(QWidget* control, const std::string& prop, const std::string& value);
    std::string FCurrCmd;
    TStringList FSL;
};

class TSysControlAddOns {
public:
    // Disables an enabled control (and the children of a panel or toolbar) and marks it;
    // controls disabled by someone else stay as they are.
    static void DisableControl(QWidget* ctrl);
    // Enables what DisableControl disabled, nothing else.
    static void EnableControl(QWidget* ctrl);
};

void DisableWinControl(QWidget* ctrl);
void EnableWinControl(QWidget* ctrl);
