// A small always-on-top window that shows the logger's new entries, filtered and coloured
// by category.
#pragma once

#include <string>

#include <QListWidget>
#include <QWidget>

#include "SysFormPositions.Gui.h"
#include "SysLogger.h"

class TSysLogForm : public TFormPositions<QWidget> {
public:
    TSysLogForm();
    ~TSysLogForm() override;

    // Unchecked hides the window; checked shows info, hints, warnings and errors; partially
    // checked all but info. Shift empties the list first.
    void Init(Qt::CheckState state, bool shift);
    const TLogFilter& Filter() const { return FFilter; }
    void SetFilter(const TLogFilter& filter) { FFilter = filter; }

    // The logger's notification; safe on any thread (entries reach the window through the
    // event loop when they come from another thread).
    void AddToLogForm(const TLogItem& item);
    // Adds a line with its category, keeping at most 1000 older lines.
    void AddToLogForm(const std::string& s, TLogCategory cat);

    QListWidget* LogMemo;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void Attach(bool on);
    TLogFilter FFilter;
    bool FAttached = false;
};

// The program's one log window, created on first use.
TSysLogForm& GlobalLogForm();
void SysLogFormFinalize();
