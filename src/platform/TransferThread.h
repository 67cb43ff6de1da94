#pragma once
#include <QByteArray>

#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <thread>

// A thread kept for the life of its owner that runs the jobs handed to it, one at a time and in
// the order given; each job's result (or the exception it raised) comes back through a future.
// Handing a job to a running thread costs a wake-up; starting a thread for each job costs far
// more on a busy machine (milliseconds before the new thread gets to run).
class TransferThread {
public:
    TransferThread() = default;
    // Waits for the jobs handed in to end, then ends the thread.
    ~TransferThread();
    TransferThread(const TransferThread&) = delete;
    TransferThread& operator=(const TransferThread&) = delete;

    // Hands a job to the thread (started at the first job) and returns at once.
    std::future<QByteArray> run(std::function<QByteArray()> job);

private:
    void serve();

    std::mutex lock_;
    std::condition_variable wake_;
    std::deque<std::packaged_task<QByteArray()>> jobs_;
    bool stopping_ = false;
    std::thread thread_;
};
