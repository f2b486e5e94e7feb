#pragma once
// The room tick's timings and its metrics line: per-tick durations in microseconds, their p50
// and p99, and the bytes each client was sent per second, printed at most every 10 seconds.

#include <chrono>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "dravo/dravo-net/conn.h"

namespace dravo::server {

/// Seconds between two metrics lines.
inline constexpr std::chrono::seconds metrics_every{10};

/// What the tick keeps for its metrics line between two lines.
struct TickTimes {
    /// From the start of each tick to the end of its world updates (µs).
    std::vector<std::uint64_t> tick;
    /// From the start of each tick to the end of the game step (µs).
    std::vector<std::uint64_t> step;
    /// The script step inside each game step (µs).
    std::vector<std::uint64_t> script;
    /// Unreliable messages (snapshots, relayed voice) dropped because a client's queue was full.
    std::uint64_t unreliable_dropped = 0;
    /// When the last metrics line was printed; the room's creation at first.
    std::chrono::steady_clock::time_point since{};
};

/// A duration in whole microseconds; negative counts as 0, past the largest u64 saturates.
std::uint64_t micros(std::chrono::nanoseconds duration);

/// The 50th and 99th percentile of a list sorted ascending (0 for an empty list).
struct Percentiles {
    std::uint64_t p50 = 0;
    std::uint64_t p99 = 0;
};

/// Sorts the list and takes its percentiles: entry max(ceil(p·n/100), 1) − 1.
Percentiles percentiles(std::vector<std::uint64_t>& values);

/// Bytes per second per client over `seconds`: the average and the largest.
struct TxRates {
    std::uint64_t avg = 0;
    std::uint64_t max = 0;
    std::size_t clients = 0;
};

/// The rates of the byte counters over `seconds` (0 without clients).
TxRates tx_rates(const std::map<net::ConnId, std::uint64_t>& bytes_sent, double seconds);

/// "metrics: tick p50=…µs p99=…µs; step …; script …; tx avg=… B/s/client max=… B/s/client (…
/// clients)"; "; dropped … unreliable for a full queue" follows when the window dropped any.
std::string metrics_line(const Percentiles& tick, const Percentiles& step,
                         const Percentiles& script, const TxRates& tx,
                         std::uint64_t unreliable_dropped = 0);

/// When 10 seconds have passed since the last line: sorts the lists, makes the line, empties
/// the lists, zeroes the counters (keeping their entries, and the dropped count) and restarts
/// the clock. None before.
std::optional<std::string> take_metrics_line(TickTimes& times,
                                             std::map<net::ConnId, std::uint64_t>& bytes_sent,
                                             std::chrono::steady_clock::time_point now);

}  // namespace dravo::server
