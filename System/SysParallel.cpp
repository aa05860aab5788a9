/*
 * Spreads the indices of a loop over a fixed set of worker threads and the calling thread. The
 * caller keeps the job on its own stack, queues pointers to it and then draws indices from the
 * same atomic counter as the workers. It returns only after every index has run and no worker
 * holds the pointer any longer. A thread-local flag makes loops started inside an iteration run
 * inline.
 */
#include "SysParallel.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace {
thread_local bool InsideIteration = false;

// Workers take jobs (one per loop) and pull indices from the job until it is exhausted.
class TPool {
public:
    explicit TPool(int Size) {
        for (int i = 0; i < Size; ++i) {
            FThreads.emplace_back([this] { Run(); });
        }
    }
    ~TPool() {
        {
            // Set under the mutex, so a worker that has just found nothing to do cannot fall
            // asleep past the wake-up.
            std::lock_guard lock(FMutex);
            FStop = true;
        }
        FWake.notify_all();
        for (std::thread& t : FThreads) {
            t.join();
        }
    }
    int Size() const { return static_cast<int>(FThreads.size()); }

    struct TJob {
        int Count = 0;
        const std::function<void(int)>* Body = nullptr;
        std::atomic<int> Next{0};
        std::atomic<int> Done{0};
        std::mutex Mutex;
        std::condition_variable Finished;
        std::exception_ptr Error;

        // Runs indices until none is left; true when this call ran the last one.
        void Work() {
            const bool outer = InsideIteration;
            InsideIteration = true;
            // Each draw raises Next, so no index runs twice: with Count 3 the draws give 0, 1 and
            // 2, and a later draw ends that thread's loop.
            for (int i = Next++; i < Count; i = Next++) {
                try {
                    (*Body)(i);
                } catch (...) {
                    std::lock_guard lock(Mutex);
                    if (!Error) {
                        Error = std::current_exception();
                    }
                }
                // Counted after a throw as well, or the caller would wait forever. The lock keeps
                // the notification from falling between the caller's test of Done and its sleep.
                if (++Done == Count) {
                    std::lock_guard lock(Mutex);
                    Finished.notify_all();
                }
            }
            InsideIteration = outer;
        }
    };

    void Post(TJob* Job, int Helpers) {
        {
            std::lock_guard lock(FMutex);
            for (int i = 0; i < Helpers; ++i) {
                FQueue.push_back(Job);
            }
        }
        FWake.notify_all();
    }
    // Removes the job's queue entries no worker took, so it may go out of scope.
    void Withdraw(TJob* Job) {
        std::unique_lock lock(FMutex);
        FQueue.erase(std::remove(FQueue.begin(), FQueue.end(), Job), FQueue.end());
        // Done reaching Count is not enough: a worker may still be inside Work, using the mutex of
        // a job that lives on the caller's stack.
        FIdle.wait(lock,
                   [&] { return FActive.end() == std::find(FActive.begin(), FActive.end(), Job); });
    }

private:
    void Run() {
        std::unique_lock lock(FMutex);
        for (;;) {
            FWake.wait(lock, [&] { return FStop || !FQueue.empty(); });
            if (FStop) {
                return;
            }
            TJob* job = FQueue.front();
            FQueue.pop_front();
            FActive.push_back(job);
            lock.unlock();
            job->Work();
            lock.lock();
            // A job stands here once per worker running it, so just one entry goes.
            FActive.erase(std::find(FActive.begin(), FActive.end(), job));
            FIdle.notify_all();
        }
    }

    std::mutex FMutex;
    std::condition_variable FWake;
    std::condition_variable FIdle;
    std::deque<TJob*> FQueue;
    std::vector<TJob*> FActive;
    bool FStop = false;
    std::vector<std::thread> FThreads;
};

TPool& Pool() {
    static TPool pool(std::max(2, static_cast<int>(std::thread::hardware_concurrency())));
    return pool;
}
} // namespace

int SysParallel::PoolSize() {
    return Pool().Size();
}

void SysParallel::ParallelFor(int Count, const std::function<void(int Index)>& Body) {
    if (Count <= 0) {
        return;
    }
    TPool::TJob job;
    job.Count = Count;
    job.Body = &Body;
    if (InsideIteration || Count == 1) {
        job.Work();
    } else {
        TPool& pool = Pool();
        // The caller works too, so Count 3 asks for 2 helpers at most.
        pool.Post(&job, std::min(Count - 1, pool.Size()));
        job.Work();
        {
            std::unique_lock lock(job.Mutex);
            job.Finished.wait(lock, [&] { return job.Done.load() == Count; });
        }
        pool.Withdraw(&job);
    }
    if (job.Error) {
        std::rethrow_exception(job.Error);
    }
}
