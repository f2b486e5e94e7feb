#pragma once
// The local server start of the `dev` and `test` commands: loads the game folder, prints its
// warnings, starts the server thread "tovlen-server" (2 MiB stack) and waits for its one notice.

#include <pthread.h>

#include <chrono>
#include <memory>

#include "dravo/dravo-net/queue.h"
#include "dravo/dravo-server/session/options.h"
#include "dravo/dravo-server/session/server.h"
#include "lib/base/error.h"

namespace dravo::server {

/// The server thread; it is detached when its owner goes without having joined it.
struct ServerThread {
    pthread_t id{};
    bool joined = false;
    ServerThread() = default;
    ServerThread(const ServerThread&) = delete;
    ServerThread& operator=(const ServerThread&) = delete;
    ~ServerThread();
};

/// A started local server: its ready notice, the end-of-server receiver, which finishes when
/// the server has ended, and the sender of its stop request. Dropping it stops nothing.
struct LocalServer {
    ServerReady ready;
    net::QueueReceiver<Unit> ended;
    std::shared_ptr<ServerThread> thread;
    net::QueueSender<Unit> stop;
};

/// After a stop: waits until the server has ended and its thread has exited, so that nothing
/// of the thread (its thread-local clean-up included) still runs while the process exits.
void join_ended_server(LocalServer& server);

/// As above, but gives up when the server has not ended within `limit`: false then, and the
/// thread is left running (the caller ends the process without exit-time clean-up).
bool join_ended_server(LocalServer& server, std::chrono::milliseconds limit);

/// Asks the server to stop (its interrupt path, without the "stopping" line) and waits as
/// `join_ended_server` does.
void stop_local_server(LocalServer& server);

/// As above, within `limit`; false when the server had not ended by then.
bool stop_local_server(LocalServer& server, std::chrono::milliseconds limit);

/// Stack of the server thread (bytes).
inline constexpr std::size_t server_stack_size = 2u << 20;

/// Starts the server; a folder that does not load fails before any thread exists.
base::Result<LocalServer> start_local_server(ServerOptions options, ServerHooks hooks = {});

/// The first notice: the ready notice, the server's error, or "server thread exited before
/// listening" when the channel closes without one.
base::Result<ServerReady> wait_for_notice(net::QueueReceiver<Notice>& notices);

/// Starts the server thread on `inputs` and waits for its notice: the ready notice, the
/// server's error, or "server thread exited before listening".
base::Result<LocalServer> spawn_server(ServerInputs inputs);

}  // namespace dravo::server
