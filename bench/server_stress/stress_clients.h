#pragma once
// Game clients for the stress benchmarks: one blocking client that joins and measures how long
// its admission took, and a crowd of clients on one thread of their own that join, send an input
// per tick, acknowledge every snapshot and note the longest gap between two snapshots.
// Also the server's metrics lines read back from standard error.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <expected>
#include <memory>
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

/// Clients that play at `tick_hz` on a thread of their own.
class Crowd {
  public:
    /// `players` join as "player{i}", then `spectators` as "watcher{i}".
    Crowd(std::uint16_t port, int players, int spectators, std::uint32_t tick_hz);
    ~Crowd();
    /// How many have their Welcome.
    int welcomed() const;
    /// The longest time between two snapshots of one client since the last call (ms).
    double take_longest_gap_ms();
    /// Why the set-up failed; empty when every client connected.
    const std::string& error() const { return error_; }

    struct Impl;

  private:
    std::unique_ptr<Impl> impl_;
    std::string error_;
};

/// Standard error of this process, captured into a pipe and passed on, with the tick figures of
/// the server's metrics lines ("metrics: tick p50=…µs p99=…µs") kept.
class MetricsLines {
  public:
    MetricsLines();
    ~MetricsLines();
    /// The p50 and p99 of each metrics line so far (µs).
    std::vector<std::pair<double, double>> ticks() const;

    struct Impl;

  private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace stress
