/*
 * Runs queued jobs on one worker thread that the first call to run starts. run and serve share the
 * job queue and the stop flag under one mutex. The destructor sets the flag, wakes the worker and
 * joins it once the queue is empty, so jobs already handed in still run.
 */
#include "platform/TransferThread.h"

TransferThread::~TransferThread() {
    {
        const std::lock_guard guard(lock_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
}

std::future<QByteArray> TransferThread::run(std::function<QByteArray()> job) {
    std::packaged_task<QByteArray()> task(std::move(job));
    std::future<QByteArray> result = task.get_future();
    {
        const std::lock_guard guard(lock_);
        jobs_.push_back(std::move(task));
        // The thread is started under the lock, so two first calls cannot both start one.
        if (!thread_.joinable()) thread_ = std::thread([this] { serve(); });
    }
    wake_.notify_one();
    return result;
}

void TransferThread::serve() {
    std::unique_lock guard(lock_);
    for (;;) {
        wake_.wait(guard, [this] { return stopping_ || !jobs_.empty(); });
        if (jobs_.empty()) return; // stopping, and every job handed in has run
        std::packaged_task<QByteArray()> task = std::move(jobs_.front());
        jobs_.pop_front();
        // The lock is released while the job runs, so run can queue more jobs meanwhile.
        guard.unlock();
        task(); // its result or exception goes to the future
        guard.lock();
    }
}
