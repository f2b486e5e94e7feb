/*
 * Prepares everything a server run needs on the calling thread, then hands it to a new thread and
 * waits for the first notice. Three queues of capacity 1 link the two sides: the notice and the
 * end signal come back from the server, the stop request goes to it. `LocalServer` holds the
 * caller's ends together with the thread's id. Stopping sends on the stop queue, waits for the end
 * queue to finish and then joins, in that order.
 */
#include "dravo/dravo-server/session/local_server.h"

#include <pthread.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>

#include "dravo/dravo-package/loader/loader.h"
#include "morva/morva-world/package/validate.h"

namespace dravo::server {
namespace {

struct ThreadData {
    ServerInputs inputs;
    net::QueueSender<Unit> ended;
};

// Takes ownership of the heap block first, so it is freed when the thread function returns.
void* server_thread_entry(void* raw) {
    std::unique_ptr<ThreadData> data(static_cast<ThreadData*>(raw));
    server_thread_main(std::move(data->inputs), std::move(data->ended));
    return nullptr;
}

}  // namespace

base::Result<LocalServer> spawn_server(ServerInputs inputs) {
    auto [notice_tx, notice_rx] = net::QueueReceiver<Notice>::make(1);
    auto [ended_tx, ended_rx] = net::QueueReceiver<Unit>::make(1);
    auto [stop_tx, stop_rx] = net::QueueReceiver<Unit>::make(1);
    inputs.notice = std::move(notice_tx);
    inputs.stop_request = std::move(stop_rx);
    auto data = std::make_unique<ThreadData>(ThreadData{std::move(inputs), std::move(ended_tx)});

    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setstacksize(&attr, server_stack_size);
    pthread_t thread;
    const int started = pthread_create(&thread, &attr, server_thread_entry, data.get());
    pthread_attr_destroy(&attr);
    // On failure no thread took the block, and `data` still frees it here. After a success the new
    // thread owns it, so `release` must follow, or it would be deleted twice.
    if (started != 0) {
        return base::fail(
            base::Error(std::strerror(started)).context("spawning the server thread"));
    }
    data.release();
    pthread_setname_np(thread, "tovlen-server");
    auto owned = std::make_shared<ServerThread>();
    owned->id = thread;

    auto ready = wait_for_notice(notice_rx);
    // Returning here drops `owned`, whose destructor detaches the failed server's thread instead
    // of joining it.
    if (!ready) return base::fail(std::move(ready.error()));
    return LocalServer{std::move(*ready), std::move(ended_rx), std::move(owned),
                       std::move(stop_tx)};
}

ServerThread::~ServerThread() {
    // A thread that is neither joined nor detached keeps its resources after it exits; an id
    // already joined must not be used again, hence the flag.
    if (!joined) pthread_detach(id);
}

void join_ended_server(LocalServer& server) {
    while (!server.ended.finished()) (void)server.ended.take_for(std::chrono::milliseconds(200));
    // `joined` makes a second call harmless, as joining the same pthread twice is undefined.
    if (server.thread && !server.thread->joined) {
        pthread_join(server.thread->id, nullptr);
        server.thread->joined = true;
    }
}

bool join_ended_server(LocalServer& server, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    // The end is tested before the time, so a server that has already ended gives true even with a
    // limit of 0. With 500 ms and a server that keeps running, the waits are about 200, 200 and
    // 100 ms, then false.
    while (!server.ended.finished()) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            end - std::chrono::steady_clock::now());
        if (left <= std::chrono::milliseconds(0)) return false;
        (void)server.ended.take_for(std::min(left, std::chrono::milliseconds(200)));
    }
    // The server has ended: what is left of its thread is the end of its function.
    join_ended_server(server);
    return true;
}

void stop_local_server(LocalServer& server) {
    server.stop.offer(Unit{});
    join_ended_server(server);
}

bool stop_local_server(LocalServer& server, std::chrono::milliseconds limit) {
    server.stop.offer(Unit{});
    return join_ended_server(server, limit);
}

base::Result<ServerReady> wait_for_notice(net::QueueReceiver<Notice>& notices) {
    for (;;) {
        // The outer optional tells whether a notice came within 200 ms, the inner result whether
        // the server is ready or failed. Taking comes before the finished check, so a notice
        // already queued wins over the queue's end.
        if (auto notice = notices.take_for(std::chrono::milliseconds(200))) {
            if (!*notice) return base::fail(std::move(notice->error()));
            return std::move(**notice);
        }
        if (notices.finished()) return base::fail("server thread exited before listening");
    }
}

base::Result<LocalServer> start_local_server(ServerOptions options, ServerHooks hooks) {
    // Must precede the package load: it may copy the starter into an empty game folder, which is
    // then the folder loaded below.
    auto agent = load_agent_options(options);
    if (!agent) return base::fail(std::move(agent.error()));
    auto loaded = package::load_package_folder(options.game_folder,
                                               morva::world::package::package_load_options());
    if (!loaded) {
        const auto lines = problem_messages(loaded.error());
        std::string message;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            if (i > 0) message += '\n';
            message += lines[i];
        }
        return base::fail(base::Error(std::move(message)));
    }
    if (options.tell_warnings) {
        for (const package::Issue& warning : loaded->warnings) {
            std::fprintf(stderr, "warning: %s\n", problem_line(warning).c_str());
        }
    }
    auto hosted = load_hosted_link(options);
    if (!hosted) return base::fail(std::move(hosted.error()));
    std::optional<TlsPem> tls;
    if (options.tls_files) {
        auto pem = read_tls_files(*options.tls_files);
        if (!pem) return base::fail(std::move(pem.error()));
        tls = std::move(*pem);
    }
    // Braced initializers run left to right and `options` is moved first, so whatever reads the
    // options has to be done above. `spawn_server` fills in the notice and stop queues.
    ServerInputs inputs{std::move(options), std::move(*hosted), std::move(loaded->package),
                        std::move(*agent),  std::move(tls),     {},
                        std::move(hooks)};
    return spawn_server(std::move(inputs));
}

}  // namespace dravo::server
