#pragma once
// The game-server round trip: the state every tool shares (the ask channel to the room, the
// sequence counter of studio requests, the tool lock, the pool for blocking work) and the four
// round trips (`Doc`, `Studio`, `Folder`, `Console`), each one ask with a one-shot answer that
// tells when the room dropped it. A round trip waits at most `answer_limit`.

#include <atomic>
#include <boost/asio/awaitable.hpp>
#include <chrono>
#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <string>

#include "dravo/dravo-net/queue.h"
#include "dravo/dravo-server/mcp_thread/mcp_thread.h"
#include "lib/mcp/async_mutex.h"
#include "lib/mcp/protocol.h"

namespace boost::asio {
class thread_pool;
}

namespace dravo::mcp_tools {

using server::StudioAsk;

/// The failure texts of a round trip.
inline constexpr std::string_view server_stopped = "the game server has stopped";
inline constexpr std::string_view server_silent = "the game server did not answer (is the studio on?)";

/// What every tool shares, for the life of the endpoint.
struct ToolServer {
    net::QueueSender<StudioAsk> asks;
    std::shared_ptr<std::atomic<std::uint32_t>> seq_counter =
        std::make_shared<std::atomic<std::uint32_t>>(0);
    mcp::AsyncMutex tool_lock;
    std::shared_ptr<boost::asio::thread_pool> blocking;
    /// The longest wait for one answer of the room.
    std::chrono::milliseconds answer_limit{60000};
};

template <class T>
using Asked = std::expected<T, std::string>;

boost::asio::awaitable<Asked<studio::StudioDoc>> ask_doc(ToolServer& tools);
boost::asio::awaitable<Asked<net::StudioAnswer>> ask_studio(ToolServer& tools,
                                                            net::StudioRequest request);
boost::asio::awaitable<Asked<server::FolderAnswer>> ask_folder(ToolServer& tools);
boost::asio::awaitable<Asked<server::ConsoleSince>> ask_console(ToolServer& tools,
                                                                std::optional<std::uint64_t> since);

/// The next sequence number: never 0 (a wrap to 0 gives 1).
std::uint32_t next_seq(ToolServer& tools);

/// A text item with two-space indentation, members in byte order of their keys.
mcp::ToolResult json_answer(const mcp::Json& value);

/// The debug form of a studio answer that failure texts quote, e.g.
/// `Rejected { seq: 4, reason: "not editable" }`; a token is never shown.
std::string answer_debug(const net::StudioAnswer& answer);

}  // namespace dravo::mcp_tools
