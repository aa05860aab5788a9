// The 34 basic maths wrappers (Tgp_Pnt for gp_Pnt, ...), generated from ocd.gp.wrap.tsv.
//
// Every class follows the same rules: a static Create per constructor export gives a new
// owning wrapper; a forward runs the kernel member on the receiver; a cached accessor
// (XYZ, Location, ...) returns the receiver's child wrapper re-pointed at a part of the
// receiver's kernel object, valid until the next call of that accessor or the end or
// re-binding of the receiver; a Create_ method returns a new wrapper that the caller owns.
// Nothing is checked or converted beyond that: kernel errors reach the caller unchanged.
#pragma once

#include "ocd.collections.h"
#include "ocd.kernel.h"
#include "ocd.gp.gen.h"

void OcdGpInitialize();
void OcdGpFinalize();
