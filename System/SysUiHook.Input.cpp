/*
 * Serves the installed input, or a shared headless one while the pointer is null; scopes save and
 * restore that pointer, so they must nest.
 */
#include "SysUiHook.Input.h"

namespace {
TUiInput* GInput = nullptr;

TUiInput& HeadlessInput() {
    static TUiInput input;
    return input;
}
} // namespace

TUiInput& UiInput() {
    return GInput ? *GInput : HeadlessInput();
}

void SetUiInput(TUiInput* Input) {
    GInput = Input;
}

TUiInputScope::TUiInputScope(TUiInput& Input) : FPrevious(GInput) {
    GInput = &Input;
}

TUiInputScope::~TUiInputScope() {
    GInput = FPrevious;
}
