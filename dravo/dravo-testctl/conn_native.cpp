/*
 * Implements the runner's handle as short operations on state it shares with a detached connection
 * thread. send queues a message and wakes that thread, try_recv takes from the incoming queue, and
 * close or dropping the handle marks both directions closed. The shared mutex guards each access
 * and is not recursive, so it must be released before poke or set_closed_text, which lock it
 * themselves.
 */
#include "dravo/dravo-testctl/conn_native.h"

#include <pthread.h>

#include <cstring>
#include <thread>

#include "dravo/dravo-testctl/conn_shared.h"
#include "dravo/dravo-testctl/conn_thread.h"

namespace dravo::testctl {

TestctlConn::TestctlConn(std::shared_ptr<ConnShared> shared) : shared_(std::move(shared)) {}

TestctlConn& TestctlConn::operator=(TestctlConn&& other) noexcept {
    if (this != &other) {
        // The old connection is let go first, as the destructor would do it.
        release();
        shared_ = std::move(other.shared_);
    }
    return *this;
}

TestctlConn::~TestctlConn() { release(); }

void TestctlConn::release() {
    // A handle that was moved from holds nothing, so its destructor ends here.
    if (!shared_) return;
    {
        std::lock_guard lock(shared_->mutex);
        shared_->outgoing_closed = true;
        shared_->incoming_closed = true;
    }
    shared_->poke();
    shared_.reset();
}

void TestctlConn::send(std::vector<std::uint8_t> message) {
    {
        std::lock_guard lock(shared_->mutex);
        if (shared_->outgoing_closed) return;
        shared_->outgoing.push_back(std::move(message));
    }
    shared_->poke();
}

std::optional<std::vector<std::uint8_t>> TestctlConn::try_recv() {
    std::lock_guard lock(shared_->mutex);
    if (shared_->incoming.empty()) return std::nullopt;
    auto message = std::move(shared_->incoming.front());
    shared_->incoming.pop_front();
    return message;
}

void TestctlConn::close(const std::string& reason) {
    // The first reason stays: if the status is already Closed, this text is ignored.
    shared_->set_closed_text(reason);
    {
        std::lock_guard lock(shared_->mutex);
        shared_->outgoing_closed = true;
        shared_->incoming_closed = true;
        shared_->incoming.clear();
    }
    shared_->poke();
}

ConnStatus TestctlConn::status() const {
    std::lock_guard lock(shared_->mutex);
    return shared_->status;
}

TestctlConn open_testctl(const std::string& address) {
    auto shared = std::make_shared<ConnShared>();
    try {
        // The thread holds its own reference, so the shared state outlives a dropped handle.
        std::thread thread([shared, address] {
            // The kernel keeps 15 bytes of a thread name.
            pthread_setname_np(pthread_self(), std::string(conn_thread_name).substr(0, 15).c_str());
            conn_thread_main(shared, address);
        });
        // If no thread can be started, the caller still gets a handle, already Closed with the
        // system's message.
        thread.detach();
    } catch (const std::system_error& error) {
        shared->set_closed_text(error.code().message());
        std::lock_guard lock(shared->mutex);
        shared->outgoing_closed = true;
        shared->incoming_closed = true;
    }
    return TestctlConn(shared);
}

}  // namespace dravo::testctl
