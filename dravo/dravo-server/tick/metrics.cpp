/*
 * Turns the timings and byte counters gathered over a window into one text line. take_metrics_line
 * drives the rest: once the window is long enough it sorts the lists for their percentiles, works
 * out the send rates, formats the line and resets the window's state.
 */
#include "dravo/dravo-server/tick/metrics.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace dravo::server {
namespace {

constexpr std::uint64_t u64_max = std::numeric_limits<std::uint64_t>::max();

// round(x) as a u64: negative and NaN to 0, too large to the largest.
std::uint64_t rounded_u64(double x) {
    const double r = std::round(x);
    // Written as a negated comparison so that NaN, which fails every ordering test, also ends up
    // as 0.
    if (!(r > 0)) return 0;
    // As a double this literal is 2^64, so whatever passes the test fits the cast below.
    if (r >= 18446744073709551615.0) return u64_max;
    return static_cast<std::uint64_t>(r);
}

std::uint64_t at_percent(const std::vector<std::uint64_t>& sorted, std::uint64_t percent) {
    if (sorted.empty()) return 0;
    const std::uint64_t n = sorted.size();
    // Adding 99 rounds the division up. For 10 values, p50 gives 599 / 100 = 5, the fifth entry,
    // and p99 gives 1089 / 100 = 10, the last.
    const std::uint64_t rank = std::max<std::uint64_t>((percent * n + 99) / 100, 1);
    return sorted[rank - 1];
}

}  // namespace

std::uint64_t micros(std::chrono::nanoseconds duration) {
    const auto ns = duration.count();
    if (ns <= 0) return 0;
    // Part microseconds are cut off: 1999 ns counts as 1.
    return static_cast<std::uint64_t>(ns) / 1000;
}

Percentiles percentiles(std::vector<std::uint64_t>& values) {
    std::sort(values.begin(), values.end());
    return {at_percent(values, 50), at_percent(values, 99)};
}

TxRates tx_rates(const std::map<net::ConnId, std::uint64_t>& bytes_sent, double seconds) {
    TxRates out;
    out.clients = bytes_sent.size();
    // Returning here also keeps the integer division by the client count away from zero.
    if (out.clients == 0) return out;
    double sum = 0;
    std::uint64_t largest = 0;
    for (const auto& [conn, bytes] : bytes_sent) {
        sum += static_cast<double>(bytes);
        largest = std::max(largest, bytes);
    }
    // The total rate is rounded first and then divided as integers: 1000 bytes over 2 seconds for
    // 3 clients is 500 / 3 = 166.
    out.avg = rounded_u64(sum / seconds) / out.clients;
    out.max = rounded_u64(static_cast<double>(largest) / seconds);
    return out;
}

std::string metrics_line(const Percentiles& tick, const Percentiles& step,
                         const Percentiles& script, const TxRates& tx,
                         std::uint64_t unreliable_dropped) {
    std::string line = fmt::format(
        "metrics: tick p50={}\u00b5s p99={}\u00b5s; step p50={}\u00b5s p99={}\u00b5s; script "
        "p50={}\u00b5s p99={}\u00b5s; tx avg={} B/s/client max={} B/s/client ({} clients)",
        tick.p50, tick.p99, step.p50, step.p99, script.p50, script.p99, tx.avg, tx.max, tx.clients);
    // Only a window that lost messages says so: the usual line stays as it always reads.
    if (unreliable_dropped > 0)
        line += fmt::format("; dropped {} unreliable for a full queue", unreliable_dropped);
    return line;
}

std::optional<std::string> take_metrics_line(TickTimes& times,
                                             std::map<net::ConnId, std::uint64_t>& bytes_sent,
                                             std::chrono::steady_clock::time_point now) {
    // A time before the window's start counts as no time passed, so no line is made.
    const auto elapsed = now > times.since ? now - times.since : std::chrono::nanoseconds{0};
    if (elapsed < metrics_every) return std::nullopt;
    const double seconds = std::chrono::duration<double>(elapsed).count();
    const Percentiles tick = percentiles(times.tick);
    const Percentiles step = percentiles(times.step);
    const Percentiles script = percentiles(times.script);
    std::string line =
        metrics_line(tick, step, script, tx_rates(bytes_sent, seconds), times.unreliable_dropped);
    // The reset must follow the formatting, which still reads these values.
    times.since = now;
    times.unreliable_dropped = 0;
    times.tick.clear();
    times.step.clear();
    times.script.clear();
    // Entries stay at 0, so a client that is sent nothing still counts in the next average.
    for (auto& [conn, bytes] : bytes_sent) bytes = 0;
    return line;
}

}  // namespace dravo::server
