// The kernel that draws nothing, and the kind of kernel a view uses.
#include "DrawKernelDummy.h"

#include "SysRegistry.h"
#include "SysRtti.h"

// Gives the empty pick results of a kernel without a picture, and holds one process-wide kernel
// kind that is loaded from and saved to the settings by name.
QV_RTTI_CLASS(DrawKernelDummy, TDrawKernelDummy) {}

TPickResult TDrawKernelDummy::OnPick() {
    TPickResult r;
    r.Clear();
    return r;
}

TPickResult TDrawKernelDummy::OnColorPick() {
    return OnPick();
}

TDrawKernelType& DrawKernelType() {
    // A function-local static is built on first use, so callers need no start-up order.
    static TDrawKernelType value = dkOpenGL;
    return value;
}

void LoadDrawKernelType() {
    DrawKernelType() = TEnum<TDrawKernelType>::Value(
        AppSettings().ReadString("Graphic3D", "Kernel", ""), dkOpenGL);
}

void SaveDrawKernelType() {
    AppSettings().WriteString("Graphic3D", "Kernel",
                              TEnum<TDrawKernelType>::Name(DrawKernelType()));
}
