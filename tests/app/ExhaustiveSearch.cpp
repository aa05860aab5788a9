// Linked into a copy of the program for the corpus checks: every console variant is built, none
// left out by its lower bound, so that a bounded build can be compared with the full search.
#include "KonsolenVarianten.h"

namespace {
[[maybe_unused]] const bool Exhaustive = (KonsolenExhaustive = true);
} // namespace
