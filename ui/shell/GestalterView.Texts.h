// The window's texts: its caption and title, the commands' captions and hints, the status bar.
#pragma once

#include <string>

#include "GestalterMain.Controls.h"
#include "SysColors.h"

class TViewTexts {
public:
    virtual ~TViewTexts() = default;
    virtual void SetCaption(const std::string& Caption) = 0;
    virtual void SetCaption(TGestalterControl Control, const std::string& Caption) = 0;
    virtual void SetHint(TGestalterControl Control, const std::string& Hint) = 0;
    virtual void SetProgramTitle(const std::string& Caption) = 0;
    virtual void SetStatusPanel(int Panel, const std::string& Text) = 0;
    virtual void SetStatusBarColor(TColor Color) = 0;
    // Status panel 2: which builder preview runs.
    virtual void SetPreviewText(const std::string& Text) = 0;
};

// Without a window there is no text to show.
template <class Base> class THeadlessViewTexts : public Base {
public:
    void SetCaption(const std::string& Caption) override {}
    void SetCaption(TGestalterControl Control, const std::string& Caption) override {}
    void SetHint(TGestalterControl Control, const std::string& Hint) override {}
    void SetProgramTitle(const std::string& Caption) override {}
    void SetStatusPanel(int Panel, const std::string& Text) override {}
    void SetStatusBarColor(TColor Color) override {}
    void SetPreviewText(const std::string& Text) override {}
};
