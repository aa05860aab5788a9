// The UI hook's input side: the keyboard's modifier state and the clipboard's text as the core
// reads them at the time of a user action. Headless defaults here (no key held, empty
// clipboard); the GUI installs the platform's, tests set their own.
#pragma once

#include <string>

class TUiInput {
public:
    virtual ~TUiInput() = default;
    virtual bool ShiftDown() const { return false; }
    virtual std::string ClipboardText() const { return {}; }
};

// Input that tests set by hand.
class TFixedUiInput : public TUiInput {
public:
    bool ShiftDown() const override { return Shift; }
    std::string ClipboardText() const override { return Clipboard; }
    bool Shift = false;
    std::string Clipboard;
};

// The input in use; the caller keeps ownership, nullptr puts the headless default back.
TUiInput& UiInput();
void SetUiInput(TUiInput* Input);

// Installs an input for the lifetime of the object and puts the previous one back.
class TUiInputScope {
public:
    explicit TUiInputScope(TUiInput& Input);
    ~TUiInputScope();
    TUiInputScope(const TUiInputScope&) = delete;
    TUiInputScope& operator=(const TUiInputScope&) = delete;

private:
    TUiInput* FPrevious;
};
