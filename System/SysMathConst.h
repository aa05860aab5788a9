// The circle constant, one definition for every unit (units are compiled in batches, where two
// file-local copies would clash).
#pragma once

constexpr double Pi = 3.14159265358979323846;
constexpr double TwoPi = 2 * Pi;
