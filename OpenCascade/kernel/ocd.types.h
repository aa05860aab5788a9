// The kernel's enumerations on the program side, and the addresses of single values inside
// kernel objects that wrappers hand out.
//
// The enumerations come from bridge/tables/KernelEnumerations.txt, which also checks them
// against the installed kernel when the bridges are built. A value crosses a bridge as a
// 32-bit integer equal to its number, both ways.
#pragma once

#include <cstdint>

#include "ocd.types.enums.h"

void OcdTypesInitialize();
void OcdTypesFinalize();

// The address of a value inside a kernel object, valid while that object lives: read and
// written through it in place.
using TStandard_Real_Ref = double*;
using TStandard_ShortReal_Ref = float*;
using TStandard_Integer_Ref = int32_t*;
// The kernel's Boolean is one byte holding 0 or 1.
using TStandard_Boolean_Ref = uint8_t*;
// The kernel keeps an orientation as a 32-bit enumeration (checked with the enumerations).
using TTopAbs_Orientation_Ref = int32_t*;
