#pragma once
// Game clients for the stress benchmarks: one blocking client that joins and measures how long
// its admission took, and a crowd of clients on threads of their own that join, send an input
// per tick, acknowledge every snapshot, count the snapshots each received and note the longest
// gap between two. Also the server's metrics lines read back from standard error, and the CPU
// time of the server's thread.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace stress {

/// How long one admission took: to the Welcome, and to the last byte of the bundle.
struct Admission {
    std::chrono::nanoseconds welcome{};
    std::chrono::nanoseconds bundle{};
};

/// A blocking client on 127.0.0.1:`port`.
class Joiner {
  public:
    explicit Joiner(std::uint16_t port);
    ~Joiner();
    /// Connects, upgrades and joins as `name`; the times from the start of the connect.
    std::expected<Admission, std::string> join(const std::string& name);
    /// Reads (and so answers pings and the Close) on a thread of its own until the end.
    void keep_reading();

    struct Impl;

  private:
    std::unique_ptr<Impl> impl_;
    std::thread reader_;
};

/// What one client of a crowd received since the last look.
struct ClientTally {
    /// Snapshots received.
    std::uint64_t snapshots = 0;
    /// The longest time between two of its snapshots (ms).
    double longest_gap_ms = 0;
    /// The ticks of its first and last snapshot (both 0 without one).
    std::uint32_t first_tick = 0;
    std::uint32_t last_tick = 0;
};

/// Clients that play at `tick_hz` on `threads` threads of their own (the clients dealt out in
/// turn), none of them the server's.
class Crowd {
  public:
    /// `players` join as "player{i}", then `spectators` as "watcher{i}".
    Crowd(std::uint16_t port, int players, int spectators, std::uint32_t tick_hz, int threads = 1);
    ~Crowd();
    /// How many have their Welcome.
    int welcomed() const;
    /// The longest time between two snapshots of one client since the last call (ms).
    double take_longest_gap_ms();
    /// Each client's tally since the last call (of this or `take_longest_gap_ms`), in join
    /// order; the tallies start again.
    std::vector<ClientTally> take_tallies();
    /// Why the set-up failed; empty when every client connected.
    const std::string& error() const { return error_; }

    struct Impl;

  private:
    std::unique_ptr<Impl> impl_;
    std::string error_;
};

/// Standard error of this process, captured into a pipe and passed on, with the tick figures of
/// the server's metrics lines ("metrics: tick p50=…µs p99=…µs") kept, and the unreliable
/// messages they say were dropped for a full queue.
class MetricsLines {
  public:
    MetricsLines();
    ~MetricsLines();
    /// The p50 and p99 of each metrics line so far (µs).
    std::vector<std::pair<double, double>> ticks() const;
    /// The dropped messages of each metrics line so far.
    std::vector<std::uint64_t> dropped() const;

    struct Impl;

  private:
    std::unique_ptr<Impl> impl_;
};

/// The CPU time so far of this process's thread named `name` (the game server's is
/// "tovlen-server"); none when no thread has that name.
std::optional<std::chrono::nanoseconds> thread_cpu_time_of(const std::string& name);

}  // namespace stress
