// The external frame: catalogue parts read from a part list file, 13 lines a part (article
// number, then the four rows of the placement's first three columns).
#pragma once

#include <string>

class TStringList;
class TQvContainer;

namespace RahmenExtern {
// Places the parts of Lines in Group; unknown articles and a cut-off last part go to builder
// message log 2.
void ReadPartList(const TStringList& Lines, TQvContainer& Group);
} // namespace RahmenExtern
