// A console profile as the designer reads it, for the reports and the printout.
#pragma once

#include <string>

#include "AdaptationObjects.h"

// "Qv40 zweifach"; pfUndefined, which the profile boxes show as "- auto -", likewise.
std::string ProfileCaption(TProfil P);
