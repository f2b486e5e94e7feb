#pragma once
// The connection thread's body: builds its runtime, connects within 5 s and runs the message
// loop until either side ends, then stores why it ended; after the hub's Close the connection
// ends within the close limit even if the hub holds it open, and so it does after a text message
// from the hub, whatever its bytes, which gets Close 1002 "protocol error" (never the WebSocket
// layer's 1007). Internal to conn_native.

#include <chrono>
#include <memory>
#include <string>
#include <string_view>

namespace dravo::testctl {

struct ConnShared;

/// The thread's name.
inline constexpr std::string_view conn_thread_name = "dravo-testctl-conn";
/// The limit of connecting, TCP, TLS and WebSocket handshake together.
inline constexpr std::chrono::milliseconds connect_limit{5000};

/// Runs the connection to its end and stores its closing text.
void conn_thread_main(std::shared_ptr<ConnShared> shared, std::string address);

}  // namespace dravo::testctl
