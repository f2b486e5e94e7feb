/*
 * Turns lines of JSON on a file descriptor into bot counts for the server. A detached thread cuts
 * the bytes into lines, hands each to the parser and queues the counts it accepts. The thread
 * holds a sender on the closed queue and sends nothing on it: its end, which drops that sender, is
 * the signal.
 */
#include "dravo/dravo-server/session/stdin_reader.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <system_error>
#include <thread>

#include "lib/base/text.h"
#include "lib/json/document.h"

namespace dravo::server {
namespace {

// The longest line kept (bytes); a longer one is read to its end and ignored.
constexpr std::size_t k_line_limit = 1 << 20;

void stdin_reader_main(int fd, net::QueueSender<Unit> closed,
                       net::QueueSender<std::uint32_t> bots) {
    std::string line;
    bool overlong = false;
    char buffer[4096];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        // A signal that interrupts the read is no end of input; without the retry it would stop
        // the server.
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        for (ssize_t i = 0; i < got; ++i) {
            if (buffer[i] != '\n') {
                if (line.size() < k_line_limit) {
                    line.push_back(buffer[i]);
                } else {
                    overlong = true;
                }
                continue;
            }
            if (!overlong) {
                if (auto count = parse_host_line(line)) bots.offer(*count);
            }
            // Both are reset together, so an overlong line does not spoil the next one.
            line.clear();
            overlong = false;
        }
    }
    // A last line without a line feed counts as a line.
    if (!line.empty() && !overlong) {
        if (auto count = parse_host_line(line)) bots.offer(*count);
    }
    (void)closed;  // dropping it tells the server that input ended
}

}  // namespace

std::optional<std::uint32_t> parse_host_line(std::string_view line) {
    if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (!base::is_valid_utf8(line)) return std::nullopt;
    const auto value = json::parse_document(line);
    if (!value || !value->is_object()) return std::nullopt;
    const auto bots = value->find("bots");
    if (bots == value->end()) return std::nullopt;
    // Tested before the signed case, which also matches unsigned values but casts without a cap:
    // 5,000,000,000 becomes 4,294,967,295 here.
    if (bots->is_number_unsigned()) {
        const auto n = bots->get<std::uint64_t>();
        return static_cast<std::uint32_t>(
            std::min<std::uint64_t>(n, std::numeric_limits<std::uint32_t>::max()));
    }
    // Negative integers end up here, so -1 gives nothing.
    if (bots->is_number_integer()) {
        const auto n = bots->get<std::int64_t>();
        if (n >= 0) return static_cast<std::uint32_t>(n);
        return std::nullopt;
    }
    return std::nullopt;
}

StdinReader spawn_stdin_reader(int fd) {
    auto [closed_tx, closed_rx] = net::QueueReceiver<Unit>::make(1);
    auto [bots_tx, bots_rx] = net::QueueReceiver<std::uint32_t>::make();
    StdinReader reader{std::move(closed_rx), std::move(bots_rx), {}};
    try {
        // `closed_tx` is copied, not moved, so that the catch still has a sender to keep. On
        // success the local copy goes on return and the thread's is the last.
        std::thread(stdin_reader_main, fd, closed_tx, std::move(bots_tx)).detach();
    } catch (const std::system_error& error) {
        // Without a reader the host cannot steer the server; it keeps running all the same.
        std::fprintf(stderr, "error: starting the standard-input reader: %s\n", error.what());
        reader.keep_open = std::move(closed_tx);
    }
    return reader;
}

}  // namespace dravo::server
