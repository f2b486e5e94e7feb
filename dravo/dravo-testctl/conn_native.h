#pragma once
// The test runner's end of its hub connection: a handle that the runner's thread uses without
// ever waiting on the network, and a connection thread that owns the socket and runs the
// WebSocket session. Messages are opaque bytes both ways; the status tells an empty queue from
// an ended connection.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace dravo::testctl {

/// Where the connection stands.
enum class ConnPhase { Connecting, Open, Closed };

/// The connection's status; `text` says why a Closed connection ended.
struct ConnStatus {
    ConnPhase phase = ConnPhase::Connecting;
    std::string text;
    bool operator==(const ConnStatus&) const = default;
};

struct ConnShared;

/// The runner's handle of one connection (moved, never copied). Dropping it sends what is
/// queued, then closes with 1000 "client closed".
class TestctlConn {
  public:
    explicit TestctlConn(std::shared_ptr<ConnShared> shared);
    TestctlConn(TestctlConn&&) noexcept = default;
    TestctlConn& operator=(TestctlConn&&) noexcept;
    TestctlConn(const TestctlConn&) = delete;
    TestctlConn& operator=(const TestctlConn&) = delete;
    ~TestctlConn();

    /// Queues one message; discarded once the connection has ended.
    void send(std::vector<std::uint8_t> message);
    /// The oldest received message, or none (queue empty, or closed and empty); never waits.
    std::optional<std::vector<std::uint8_t>> try_recv();
    /// Ends the connection from this side with `reason` (sent with code 1002 once open);
    /// received messages not yet taken are dropped.
    void close(const std::string& reason);
    /// A copy of the status.
    ConnStatus status() const;

  private:
    void release();
    std::shared_ptr<ConnShared> shared_;
};

/// Opens a connection to `address` ("ws://host:port/path" or "wss://…") on its own thread;
/// never fails (a failure shows as a Closed status).
TestctlConn open_testctl(const std::string& address);

}  // namespace dravo::testctl
