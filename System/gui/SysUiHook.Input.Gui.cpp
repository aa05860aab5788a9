/*
 * Answers the UI layer's questions about the Shift key and the clipboard text from Qt, through one
 * static object that SetUiInput installs and nullptr removes.
 */
#include "SysUiHook.Input.Gui.h"

#include <QClipboard>
#include <QGuiApplication>

bool TQtUiInput::ShiftDown() const {
    return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ShiftModifier);
}

std::string TQtUiInput::ClipboardText() const {
    QClipboard* c = QGuiApplication::clipboard();
    return c ? c->text().toStdString() : std::string();
}

void InstallQtUiInput() {
    static TQtUiInput input;
    SetUiInput(&input);
}

void UninstallQtUiInput() {
    SetUiInput(nullptr);
}
