// Tests of the ordered handler lists: insert positions of the four orders, replacing and
// deleting by method, the two handler kinds, and a raising handler.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "SysEvent.h"
#include "SysWin.h"

namespace {

struct TRecorder {
    std::string* Log;
    char Tag;
    void A() { *Log += std::string(1, Tag) + "a"; }
    void B() { *Log += std::string(1, Tag) + "b"; }
    void C() { *Log += std::string(1, Tag) + "c"; }
    void D() { *Log += std::string(1, Tag) + "d"; }
    void V(const TVector3D& P) { *Log += std::string(1, Tag) + "v" + std::to_string(int(P[0])); }
    void Raise() { throw std::runtime_error("raised"); }
};

struct TOrderCase {
    const char* Why;
    TSysEventPrioOrder PrioOrder;
    TSysEventServeOrder ServeOrder;
    const char* Expected;
};

// Registrations a (normal), b (low), c (normal), d (high), in that order.
class TSysEventOrderTest : public testing::TestWithParam<TOrderCase> {};

TEST_P(TSysEventOrderTest, InsertPositions) {
    std::string log;
    TRecorder r{&log, 'x'};
    TSysEventHandler h(GetParam().PrioOrder, GetParam().ServeOrder);
    h.Add(SysEvent(&r, &TRecorder::A), seNormal);
    h.Add(SysEvent(&r, &TRecorder::B), seLow);
    h.Add(SysEvent(&r, &TRecorder::C), seNormal);
    h.Add(SysEvent(&r, &TRecorder::D), seHigh);
    h.Execute();
    EXPECT_EQ(log, GetParam().Expected) << GetParam().Why;
}

INSTANTIATE_TEST_SUITE_P(
    Orders, TSysEventOrderTest,
    testing::Values(
        // The viewer's lists: ascending priority, equal ones in registration order.
        TOrderCase{"low to high, last come", seLowToHigh, seLastComeFirstServed, "xbxaxcxd"},
        TOrderCase{"low to high, first come: a newer equal one goes first", seLowToHigh,
                   seFirstComeFirstServed, "xbxcxaxd"},
        TOrderCase{"high to low, first come", seHighToLow, seFirstComeFirstServed, "xdxaxcxb"},
        TOrderCase{"high to low, last come", seHighToLow, seLastComeFirstServed, "xdxcxaxb"}));

TEST(TSysEventHandlerTest, AddReplacesTheMethodOfAnyObjectAndDeleteRemovesIt) {
    std::string log;
    TRecorder r1{&log, '1'};
    TRecorder r2{&log, '2'};
    TSysEventHandler h(seLowToHigh, seLastComeFirstServed);
    h.Add(SysEvent(&r1, &TRecorder::A), seLow);
    h.Add(SysEvent(&r1, &TRecorder::B), seNormal);
    // Same method, another object: replaces the first registration and moves it.
    h.Add(SysEvent(&r2, &TRecorder::A), seHigh);
    EXPECT_EQ(h.Count(), 2);
    h.Execute();
    EXPECT_EQ(log, "1b2a");

    log.clear();
    h.Delete(SysEvent(&r1, &TRecorder::A)); // by method: the other object's goes too
    h.Delete(SysEvent(&r1, &TRecorder::C)); // not registered: nothing
    h.Execute();
    EXPECT_EQ(log, "1b");
}

TEST(TSysEventHandlerTest, EachExecuteCallsOnlyItsOwnKind) {
    std::string log;
    TRecorder r{&log, 'x'};
    TSysEventHandler h(seLowToHigh, seLastComeFirstServed);
    h.Add(SysEvent(&r, &TRecorder::A), seNormal);
    h.Add(SysEventVector3D(&r, &TRecorder::V), seLow);
    h.Execute();
    EXPECT_EQ(log, "xa");
    log.clear();
    h.Execute(TVector3D{{7, 0, 0}});
    EXPECT_EQ(log, "xv7");
}

TEST(TSysEventHandlerTest, ARaisingHandlerStopsTheRun) {
    std::string log;
    TRecorder r{&log, 'x'};
    TSysEventHandler h(seLowToHigh, seLastComeFirstServed);
    h.Add(SysEvent(&r, &TRecorder::A), seLow);
    h.Add(SysEvent(&r, &TRecorder::Raise), seNormal);
    h.Add(SysEvent(&r, &TRecorder::B), seHigh);
    EXPECT_THROW(h.Execute(), std::runtime_error);
    EXPECT_EQ(log, "xa");
}

} // namespace
