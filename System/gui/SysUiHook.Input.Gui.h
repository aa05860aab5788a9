// The UI hook's input side on Qt: the modifiers Qt reports now and the clipboard's text.
#pragma once

#include "SysUiHook.Input.h"

class TQtUiInput : public TUiInput {
public:
    bool ShiftDown() const override;
    std::string ClipboardText() const override;
};

void InstallQtUiInput();
void UninstallQtUiInput();
