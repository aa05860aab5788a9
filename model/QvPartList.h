// The part-list file the outputs read: the written elements and the connections between
// touching elements, found on the elements' extents.
#pragma once

#include <string>
#include <vector>

class TQvContainer;
class TQvElement;
class TSysIniFile;

// Writes the elements below Container into FileName, with the connections when CalcVB is set.
void WritePartList(TQvContainer& Container, const std::string& FileName, bool CalcVB);
// Every pair of candidates, and for a pair with an end-to-end side every later element as a
// third member, in list order; pairs apart on an axis are left out before the codes are
// computed. Elements drops those that cannot take part.
void WriteConnections(std::vector<TQvElement*>& Elements, TSysIniFile& IniFile, int& Count);
// "S", "P", "E" or "M" for one touching and two overlapping axes, "X" for two touching axes
// when allowed, empty otherwise.
std::string RelationCode(TQvElement& X, TQvElement& Y, bool AllowX);
