// Readers of the creation parameters shared by the kit's part kinds: values from parameter texts
// never assert, a bad one raises the element's eMinor.
#pragma once

#include "QvBase.h"

// The profile named by "Profil="; an unknown name raises "%s: unbekanntes Profil \"%s\"".
TQvProfile KinParamProfil(const TQvElement& E);
// The raster of that profile, which must have one: grid counts divide by it.
double KinParamRasterRequired(const TQvElement& E);
