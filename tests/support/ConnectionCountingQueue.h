#pragma once
#include "ConnectionCounts.h"

#include <httplib.h>

#include <algorithm>
#include <functional>
#include <thread>

// The task queue of a cpp-httplib server that counts the TCP connections the server accepts and
// those it has closed. The server queues one task per accepted connection, which serves every
// request that comes on it and closes it; so the count of tasks is the count of connections.
class ConnectionCountingQueue : public httplib::TaskQueue {
public:
    explicit ConnectionCountingQueue(ConnectionCounts& counts,
                                     size_t threads = std::max(8U, std::thread::hardware_concurrency()))
        : counts_(counts), pool_(threads) {}

    void enqueue(std::function<void()> serveConnection) override {
        ++counts_.accepted;
        pool_.enqueue([this, serve = std::move(serveConnection)] {
            serve();
            ++counts_.closed;
        });
    }
    void shutdown() override { pool_.shutdown(); }

private:
    ConnectionCounts& counts_;
    httplib::ThreadPool pool_;
};
