// The start menu without its widgets: the project templates of the template folder as a grid
// of picture buttons, and what a click on one hands on.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "SysRegistry.h"

class TStartForm {
public:
    struct TButton {
        std::string FileName; // the panel caption: the button's identity
        std::string Label;    // translated
        std::string Picture;  // the ".jpg" beside the template
        TFormRect Rect;
    };
    // The hidden pattern button.
    static constexpr TFormRect VPanel{8, 8, 149, 110};

    bool AutoStart = false;
    // The number of buttons built; 0: none yet.
    int Tag = 0;
    std::vector<TButton> Buttons;
    int Width = 327, Height = 146;

    // The template folder: the directories window's "SystemPath".
    std::string TemplateFolder() const;
    bool CreateButton(const std::string& FileName);
    // Shows the menu: false when it closes itself again (CloseLater has been asked).
    bool FormShow();
    // A click on a button's picture.
    void VImageClick(int Button);

    // The window's side: closing after a delay, closing now, the foreground switch.
    std::function<void(int DelayMs)> CloseLater;
    std::function<void()> Close;
    std::function<void()> BringToFront;
    // Stores the start-menu template name (the main window's).
    std::function<void(const std::string&)> SetTemplateName;
    // Whether the main window holds this file as its current project now; the current
    // project file of the project manager unless set.
    std::function<bool(const std::string&)> IsLoaded;

private:
    void BuildButtons();
};
