// The kernel's 8-bit and UTF-16 strings, TTCollection_AsciiString and
// TTCollection_ExtendedString (generated from ocd.TCollection.wrap.tsv).
//
// An 8-bit text parameter is a std::string in UTF-8, the program's 8-bit text, so nothing is
// lost on the way to the kernel; a UTF-16 parameter is a std::u16string. Both are passed as
// the address of their zero-terminated characters for the duration of the call. ToCString
// and ToExtString give the kernel string's own characters, valid while it lives unchanged:
// copy them at once.
#pragma once

#include "ocd.kernel.h"
#include "ocd.TCollection.gen.h"

void OcdTCollectionInitialize();
void OcdTCollectionFinalize();
