/*
 * Pins the arithmetic behind the periodic metrics line: percentiles, time conversion and transmit
 * rates, then the line that puts them together. The last test passes its own time points, so no
 * real time has to go by.
 */
#include "dravo/dravo-server/tick/metrics.h"

#include <gtest/gtest.h>

#include <numeric>

namespace dravo::server {
namespace {

using namespace std::chrono_literals;

// The rank is the fraction times the count, rounded up. For {5, 5, 9, 1}, sorted to 1, 5, 5, 9,
// p50 takes the 2nd value, 5, and p99 takes ceil(3.96) = 4th, 9.
TEST(TickMetrics, PercentilesOfSortedLists) {
    struct Case {
        std::vector<std::uint64_t> values;
        Percentiles want;
    };
    std::vector<std::uint64_t> hundred(100);
    std::iota(hundred.rbegin(), hundred.rend(), 1);  // 100 .. 1, sorted by the call
    const std::vector<Case> cases = {
        {{}, {0, 0}},        {{7}, {7, 7}},
        {{3, 1, 2}, {2, 3}},  // ceil(1.5) = 2nd, ceil(2.97) = 3rd
        {hundred, {50, 99}}, {{5, 5, 9, 1}, {5, 9}},
    };
    for (Case c : cases) {
        const Percentiles got = percentiles(c.values);
        EXPECT_EQ(got.p50, c.want.p50);
        EXPECT_EQ(got.p99, c.want.p99);
    }
}

// Parts of a microsecond are cut off, not rounded: 1500 ns gives 1.
TEST(TickMetrics, MicrosecondsSaturateAndNeverGoNegative) {
    EXPECT_EQ(micros(1500ns), 1u);
    EXPECT_EQ(micros(2s + 999ns), 2'000'000u);
    EXPECT_EQ(micros(-5ms), 0u);
}

TEST(TickMetrics, TransmitRatesPerClient) {
    EXPECT_EQ(tx_rates({}, 10.0).clients, 0u);
    EXPECT_EQ(tx_rates({}, 10.0).avg, 0u);
    // 1000 + 3005 bytes over 10 s: 400.5 B/s rounds to 401, split over 2 clients: 200.
    const TxRates tx = tx_rates({{1, 1000}, {7, 3005}}, 10.0);
    EXPECT_EQ(tx.clients, 2u);
    EXPECT_EQ(tx.avg, 200u);
    EXPECT_EQ(tx.max, 301u);  // 300.5 rounds up
}

TEST(TickMetrics, LineEveryTenSecondsResetsTheCounters) {
    const auto t0 = std::chrono::steady_clock::time_point{} + 100s;
    TickTimes times;
    times.since = t0;
    // Sorted to 10, 20, 30, these give the p50 of 20 and p99 of 30 in the line below.
    times.tick = {30, 10, 20};
    times.step = {8};
    times.script = {};
    std::map<net::ConnId, std::uint64_t> sent = {{3, 10'000}};
    // A refused call must leave the counters alone, since the line at ten seconds still reports
    // them.
    EXPECT_FALSE(take_metrics_line(times, sent, t0 + 9999ms));
    EXPECT_FALSE(take_metrics_line(times, sent, t0 - 1s));  // a clock going back waits
    const auto line = take_metrics_line(times, sent, t0 + 10s);
    ASSERT_TRUE(line);
    EXPECT_EQ(*line,
              "metrics: tick p50=20\u00b5s p99=30\u00b5s; step p50=8\u00b5s p99=8\u00b5s; script "
              "p50=0\u00b5s p99=0\u00b5s; tx avg=1000 B/s/client max=1000 B/s/client (1 clients)");
    EXPECT_TRUE(times.tick.empty());
    EXPECT_TRUE(times.step.empty());
    EXPECT_EQ(times.since, t0 + 10s);
    // The client keeps its entry at zero, so it still counts as a client in the next window.
    EXPECT_EQ(sent, (std::map<net::ConnId, std::uint64_t>{{3, 0}}));
    // Snapshots dropped for a full queue are told in the window that dropped them.
    times.unreliable_dropped = 3;
    std::map<net::ConnId, std::uint64_t> none;
    const auto dropped = take_metrics_line(times, none, t0 + 20s);
    ASSERT_TRUE(dropped);
    EXPECT_TRUE(dropped->ends_with(
        "tx avg=0 B/s/client max=0 B/s/client (0 clients); dropped 3 unreliable for a full queue"))
        << *dropped;
    EXPECT_EQ(times.unreliable_dropped, 0u);
}

}  // namespace
}  // namespace dravo::server
