// C prototypes of the test bridges' exports, in the form of the generated bridge headers.
#pragma once

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef void (*TestShape_00_FreeHandle_fn)(void* self);
typedef void* (*TestShape_01_CreateHandle_fn)(int32_t theValue);
typedef int32_t (*TestShape_02_Value_fn)(const void* self);
typedef void (*TestShape_03_Gone_fn)(void* self);
typedef void (*TestShape_04_ThrowStd_fn)(const void* self);
typedef void (*TestShape_05_ThrowPlain_fn)(const void* self);
typedef void (*TestShape_06_ThrowFailure_fn)(const void* self);
typedef int32_t (*TestShape_07_Add_fn)(const void* self, const void* theOther);
typedef void* (*Standard_GUID_00_Copy_fn)(const void* self);

#ifdef __cplusplus
}
#endif
