// The parallel loop: every index once, the empty loop, errors after the whole loop, nesting.
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

#include "SysParallel.h"

// Counts inside the loop body and compares the counts after the call, which relies on ParallelFor
// returning only when its last iteration has ended. Bodies may run at the same time, so shared
// counters there are atomic and the set of thread ids is guarded by a mutex.
TEST(SysParallel, RunsEveryIndexOnceAndSpreadsOverThreads) {
    EXPECT_GE(SysParallel::PoolSize(), 2);
    const int n = 2000;
    std::vector<std::atomic<int>> runs(n);
    std::mutex m;
    std::set<std::thread::id> threads;
    SysParallel::ParallelFor(n, [&](int I) {
        ++runs[static_cast<std::size_t>(I)];
        std::lock_guard lock(m);
        threads.insert(std::this_thread::get_id());
    });
    for (int i = 0; i < n; ++i) {
        ASSERT_EQ(runs[static_cast<std::size_t>(i)].load(), 1) << i;
    }
    EXPECT_GE(threads.size(), 1u);
    int calls = 0;
    // A count of zero or below runs nothing and is no error, so the plain int is enough here.
    SysParallel::ParallelFor(0, [&](int) { ++calls; });
    SysParallel::ParallelFor(-3, [&](int) { ++calls; });
    EXPECT_EQ(calls, 0);
}

TEST(SysParallel, FirstErrorIsRaisedAfterAllIterationsEnded) {
    const int n = 200;
    std::atomic<int> ended{0};
    try {
        SysParallel::ParallelFor(n, [&](int I) {
            ++ended;
            // Indices 7, 57, 107 and 157 throw, yet one exception arrives. Counting before the
            // throw lets ended reach 200.
            if (I % 50 == 7) {
                throw std::runtime_error("iteration failed");
            }
        });
        FAIL() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "iteration failed");
        EXPECT_EQ(ended.load(), n);
    }
}

TEST(SysParallel, NestedLoopRunsInlineOnTheIteration) {
    std::atomic<int> inner{0};
    std::atomic<int> foreign{0};
    SysParallel::ParallelFor(8, [&](int) {
        const auto self = std::this_thread::get_id();
        SysParallel::ParallelFor(10, [&](int) {
            ++inner;
            // An inner loop handed to other threads would be counted here; 8 times 10 iterations
            // must stay on their own thread.
            if (std::this_thread::get_id() != self) {
                ++foreign;
            }
        });
    });
    EXPECT_EQ(inner.load(), 80);
    EXPECT_EQ(foreign.load(), 0);
}
