// One process-wide pool of worker threads and a parallel loop over it.
#pragma once

#include <cstddef>
#include <functional>

namespace SysParallel {
// The pool's size: the hardware's threads, two at least.
int PoolSize();
// Runs Body(0) .. Body(Count - 1), in any order and on any thread of the pool or the caller,
// and returns when every index has run. The first exception of an iteration is raised here
// after all iterations have ended. A call made inside an iteration runs its loop inline, so
// nested loops never wait on the threads they occupy.
void ParallelFor(int Count, const std::function<void(int Index)>& Body);
} // namespace SysParallel
