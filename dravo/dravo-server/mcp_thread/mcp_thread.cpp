/*
 * Checks the MCP options, binds the listening socket and hands it to a detached thread that serves
 * the endpoint on a runtime of its own. Binding is done on the caller's thread, so a bad address
 * or a taken port comes back as an error at start. Afterwards the two sides share the ask channel,
 * with the sender in the thread and the receiver at the caller. A failure while serving has no
 * caller left to return to and is printed to stderr.
 */
#include "dravo/dravo-server/mcp_thread/mcp_thread.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <boost/asio/io_context.hpp>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>
#include <thread>

namespace dravo::server {
namespace {

bool is_loopback_text(const std::string& ip) {
    in_addr v4{};
    if (::inet_pton(AF_INET, ip.c_str(), &v4) == 1) return (ntohl(v4.s_addr) >> 24) == 127;
    in6_addr v6{};
    if (::inet_pton(AF_INET6, ip.c_str(), &v6) == 1) return IN6_IS_ADDR_LOOPBACK(&v6);
    return false;
}

// A blocking listening socket on `address`, with its bound address.
base::Result<std::pair<int, BindAddress>> bind_listener(const BindAddress& address) {
    // Large enough for either family, and zeroed so that the fields not set below stay 0.
    sockaddr_storage storage{};
    socklen_t length = 0;
    int family = AF_INET;
    if (auto* v4 = reinterpret_cast<sockaddr_in*>(&storage);
        ::inet_pton(AF_INET, address.ip.c_str(), &v4->sin_addr) == 1) {
        v4->sin_family = AF_INET;
        v4->sin_port = htons(address.port);
        length = sizeof(sockaddr_in);
    } else if (auto* v6 = reinterpret_cast<sockaddr_in6*>(&storage);
               ::inet_pton(AF_INET6, address.ip.c_str(), &v6->sin6_addr) == 1) {
        v6->sin6_family = AF_INET6;
        v6->sin6_port = htons(address.port);
        length = sizeof(sockaddr_in6);
        family = AF_INET6;
    } else {
        return base::fail("{} is not an IP address", address.ip);
    }
    const int fd = ::socket(family, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return base::fail(base::Error::from_errno("socket", errno));
    const int on = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&storage), length) != 0 || ::listen(fd, 128) != 0) {
        // Saved first, because `close` may overwrite `errno`.
        const int error = errno;
        ::close(fd);
        return base::fail(base::Error(std::strerror(error)));
    }
    // Read back from the socket because port 0 lets the system choose; the caller needs the port
    // really bound.
    sockaddr_storage bound{};
    socklen_t bound_length = sizeof bound;
    if (::getsockname(fd, reinterpret_cast<sockaddr*>(&bound), &bound_length) != 0) {
        const int error = errno;
        ::close(fd);
        return base::fail(base::Error(std::strerror(error)).context("the MCP listener's address"));
    }
    char text[INET6_ADDRSTRLEN] = {};
    BindAddress out;
    if (bound.ss_family == AF_INET) {
        const auto* v4 = reinterpret_cast<const sockaddr_in*>(&bound);
        ::inet_ntop(AF_INET, &v4->sin_addr, text, sizeof text);
        out.port = ntohs(v4->sin_port);
    } else {
        const auto* v6 = reinterpret_cast<const sockaddr_in6*>(&bound);
        ::inet_ntop(AF_INET6, &v6->sin6_addr, text, sizeof text);
        out.port = ntohs(v6->sin6_port);
    }
    out.ip = text;
    return std::pair{fd, out};
}

void mcp_thread_main(std::optional<std::string> token, int listener,
                     net::QueueSender<StudioAsk> asks, ServeMcp serve) {
    // The hint 1 tells Asio that a single thread runs this context.
    boost::asio::io_context io(1);
    // The ask sender goes only after the report, so the server sees the channel close last.
    auto served = serve(io, listener, token, asks);
    if (!served) {
        std::fprintf(stderr, "error: the MCP server stopped: %s\n",
                     served.error().to_string().c_str());
    }
}

}  // namespace

bool valid_mcp_path_token(std::string_view token) {
    if (token.empty() || token.size() > 64) return false;
    for (const char c : token) {
        // Plain ASCII ranges keep the result independent of the locale; the token goes into the
        // URL path as it stands.
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                        c == '_' || c == '-';
        if (!ok) return false;
    }
    return true;
}

base::Result<std::optional<McpThread>> spawn_mcp_thread(const ServerOptions& options,
                                                        ServeMcp serve) {
    // No MCP address is a success that holds nothing, not an error.
    if (!options.mcp_addr) return std::optional<McpThread>{};
    if (!options.studio_token) return base::fail("--mcp needs --studio");
    if (!is_loopback_text(options.mcp_addr->ip) && !options.mcp_path_token) {
        return base::fail("--mcp on an address other than loopback needs a path token");
    }
    if (options.mcp_path_token && !valid_mcp_path_token(*options.mcp_path_token)) {
        return base::fail("the MCP path token is 1 to 64 of A-Z, a-z, 0-9, _ and -");
    }
    if (!serve) return base::fail("--mcp: the MCP endpoint is not part of this build");
    auto bound = bind_listener(*options.mcp_addr);
    if (!bound) return base::fail(std::move(bound.error()));
    auto [sender, receiver] = net::QueueReceiver<StudioAsk>::make(mcp_ask_capacity);
    try {
        // The thread owns its token, sender and `serve`, since it outlives this call. If it can't
        // be started, nobody has taken over the descriptor, so the handler closes it.
        std::thread thread(mcp_thread_main, options.mcp_path_token, bound->first, std::move(sender),
                           std::move(serve));
        ::pthread_setname_np(thread.native_handle(), "tovlen-mcp");
        thread.detach();
    } catch (const std::system_error& error) {
        ::close(bound->first);
        return base::fail(base::Error(error.what()).context("spawning the MCP thread"));
    }
    return std::optional<McpThread>(McpThread{std::move(receiver), bound->second});
}

}  // namespace dravo::server
