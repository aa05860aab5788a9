// The kernel's enumerations on the program side.
#include "ocd.types.h"

#include "SysRtti.h"

void OcdTypesInitialize() {
#define OCD_REGISTER_ENUM(T, K, N) RegisterRttiTypes<T>();
    OCD_KERNEL_ENUMERATIONS(OCD_REGISTER_ENUM)
#undef OCD_REGISTER_ENUM
}

void OcdTypesFinalize() {}
