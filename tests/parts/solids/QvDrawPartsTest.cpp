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
#include "OpenBinGL.Direct.h"
#include "RtlClasses.h"
TEST_F(QvDrawParts, Dump2) {
    TOpenBinaryDirect r(0);
    r.CompileBegin();
    K.SetDrawNames(false); DrawTipFE(10, 30, 50); DrawClaw("PR", 100, 40, 20, 10);
    r.CompileEnd();
    TStringList sl;
    r.Dump(sl);
    for (int i = 0; i < sl.Count(); ++i) std::cout << sl[i] << "\n";
}
