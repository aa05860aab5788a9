// The position operations every form of the program carries: its place and size kept in the
// settings store under a section name, and a form brought back onto a monitor.
#pragma once

#include <string>

#include <QWidget>

#include "SysWin.Gui.h"

template <class TBase> class TFormPositions : public TBase {
public:
    using TBase::TBase;
    void SavePosSize(const std::string& section) { SaveFormPosition(this, section); }
    void LoadPosSize(const std::string& section) { RestorePosSize(this, section); }
    void LoadPos(const std::string& section) { RestorePos(this, section); }
    void LoadSize(const std::string& section) { RestoreSize(this, section); }
    static void ForceInsideDesktop(QWidget* form, int minOverlap) {
        EnsureFormOnMonitor(form, minOverlap);
    }
};
