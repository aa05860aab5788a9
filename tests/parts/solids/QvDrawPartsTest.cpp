// The part shapes as call sequences for one set of dimensions each.
#include <gtest/gtest.h>

#include <iostream>

#include "QvDrawParts.h"
#include "SolidsTestSupport.h"

namespace {
class QvDrawParts : public TSolidsDrawTest {};

TEST_F(QvDrawParts, Dump) {
    std::cout << JoinCalls(Calls([] { DrawTipFE(10, 30, 50); })) << "\n";
    std::cout << JoinCalls(Calls([] { DrawClaw("PR", 100, 40, 20, 10); })) << "\n";
    std::cout << JoinCalls(Calls([] { DrawMeasuringColumn(100, 500, "S1"); })) << "\n";
    std::cout << JoinCalls(RecordedCalls([] { DrawTipFE(10, 30, 50); })) << "\n";
}
} // namespace
