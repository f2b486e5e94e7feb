// The obby starter under `dev --headless` with two real clients, one sending its input at the
// tick and one every 50 ms: each walks and jumps from the start over the gaps to checkpoints
// 1, 2 and 3 in turn, its stage following each checkpoint, and a step onto the hazard beside
// the third checkpoint sends it back there.

#include <gtest/gtest.h>
#include <signal.h>

#include <cmath>
#include <filesystem>
#include <optional>
#include <set>
#include <string>

#include "tests/e2e/support/dev_server.h"
#include "tests/e2e/support/headless.h"
#include "tests/e2e/support/play_client.h"
#include "tests/e2e/support/process.h"
#include "tests/e2e/support/running.h"

namespace {

namespace fs = std::filesystem;
using morva::schema::ValueList;

// The course: stage n's pad is 6 m square, its middle at z −11 − 8 (n − 1), its top at 0.6 n;
// the start pad's far edge is at z −6, so each gap is 2 m wide. A hazard stands 2.3 m to the
// side of each of the checkpoints 3 to 6.
double stage_z(int n) { return -11.0 - 8.0 * (n - 1); }
double stage_top(int n) { return 0.6 * n; }
double near_edge(int n) { return n == 1 ? -6.0 : stage_z(n - 1) - 3.0; }

// The single number a component of the player's own entity of `kind` holds, if any.
std::optional<double> number_of(const e2e::PlayClient& p, std::uint16_t kind) {
    const e2e::EntityView* view = p.view_of(p.entity);
    if (!view) return std::nullopt;
    const auto found = view->components.find(kind);
    if (found == view->components.end() || found->second.size() != 1) return std::nullopt;
    const auto& v = found->second[0];
    if (v.as_int()) return static_cast<double>(*v.as_int());
    if (v.as_float()) return *v.as_float();
    return std::nullopt;
}

// The kinds of the player's own entity that hold one number equal to `value`.
std::set<std::uint16_t> kinds_holding(const e2e::PlayClient& p, double value) {
    std::set<std::uint16_t> kinds;
    const e2e::EntityView* view = p.view_of(p.entity);
    if (!view) return kinds;
    for (const auto& [kind, values] : view->components) {
        if (number_of(p, kind) == value) kinds.insert(kind);
    }
    return kinds;
}

// From the pad before stage `n`: up to its far edge, then on over the gap with a jump at the
// edge, and on to the checkpoint in the pad's middle.
bool hop_to(e2e::PlayClient& p, int n) {
    const double edge = near_edge(n);
    if (!p.walk_to(0, edge + 0.8, 0.2)) return false;
    bool jumped = false;
    int held = 0;
    for (int i = 0; i < 45; ++i) {
        const auto at = p.position();
        if (!at) return p.fail("no position");
        // Landed on the pad: standing on its top past its edge.
        if (at->z < edge - 1.0 && std::fabs(at->y - (stage_top(n) + 0.9)) < 0.15) break;
        dravo::net::InputState run;
        run.move_z = -1;
        if (!jumped && at->z <= edge + 0.5) jumped = true;
        if (jumped && held < 10) {
            run.jump = true;
            ++held;
        }
        if (!p.exchange(run)) return false;
    }
    return p.walk_to(0, stage_z(n), 0.3);
}

void run_course(e2e::PlayClient& p, e2e::Running& dev) {
    ASSERT_TRUE(p.idle_until([&] { return p.position().has_value(); }, 300, "position"))
        << p.failure;
    ASSERT_TRUE(p.idle_for(30)) << p.failure;
    // The stage is one of the player's single-number components, 0 at the start; the one that
    // then reads 1, 2 and 3 with the checkpoints.
    std::set<std::uint16_t> stage_kinds = kinds_holding(p, 0);
    ASSERT_FALSE(stage_kinds.empty());
    for (int n = 1; n <= 3; ++n) {
        ASSERT_TRUE(hop_to(p, n)) << "stage " << n << ": " << p.failure << dev.err;
        ASSERT_TRUE(p.idle_until(
            [&] {
                for (std::uint16_t kind : stage_kinds) {
                    if (number_of(p, kind) == n) return true;
                }
                return false;
            },
            30, "stage " + std::to_string(n)))
            << p.failure;
        std::set<std::uint16_t> kept;
        for (std::uint16_t kind : stage_kinds) {
            if (number_of(p, kind) == n) kept.insert(kind);
        }
        stage_kinds = kept;
        const auto at = p.position();
        EXPECT_NEAR(at->y, stage_top(n) + 0.9, 0.3) << "stage " << n;
    }

    // Onto the hazard beside the third checkpoint: back on the checkpoint at once.
    double furthest = 0;
    bool sent_back = false;
    dravo::net::InputState aside;
    aside.move_x = 1;
    for (int i = 0; i < 60 && !sent_back; ++i) {
        ASSERT_TRUE(p.exchange(aside)) << p.failure;
        const auto at = p.position();
        furthest = std::max<double>(furthest, at->x);
        sent_back = furthest > 0.6 && at->x < 0.3;
    }
    ASSERT_TRUE(sent_back) << "never sent back; furthest x " << furthest;
    ASSERT_TRUE(p.idle_for(20)) << p.failure;
    const auto back = p.position();
    EXPECT_NEAR(back->x, 0, 0.5);
    EXPECT_NEAR(back->z, stage_z(3), 0.5);
    EXPECT_NEAR(back->y, stage_top(3) + 0.9, 0.3);
    bool still_three = false;
    for (std::uint16_t kind : stage_kinds) still_three |= number_of(p, kind) == 3;
    EXPECT_TRUE(still_three);
    // Out of the way of whoever runs the course next.
    ASSERT_TRUE(p.walk_to(-2.2, stage_z(3) + 2.2, 0.6)) << p.failure;
}

TEST(CliStarterObby, CheckpointsOneToThreeAndBackToTheLastAfterAHazard) {
    e2e::TempDir home;
    const fs::path dir = e2e::init_starter(home.path(), "obby");
    ASSERT_FALSE(dir.empty());
    e2e::Running dev({"dev", "--headless", dir.string()});
    const std::string url = e2e::server_url(dev);
    ASSERT_FALSE(url.empty()) << dev.out << dev.err;
    e2e::PlayClient quick, slow;
    quick.dev = slow.dev = &dev;
    slow.pace = e2e::Pace::every_50ms;
    ASSERT_TRUE(quick.join(url, "quick")) << quick.failure;
    ASSERT_NO_FATAL_FAILURE(run_course(quick, dev));
    ASSERT_TRUE(slow.join(url, "slow")) << slow.failure;
    slow.company = {&quick};
    ASSERT_NO_FATAL_FAILURE(run_course(slow, dev));
    slow.company = {};
    EXPECT_EQ(dev.stop(SIGINT), 0) << dev.err;
    EXPECT_EQ(dev.out.find("Runtime: "), std::string::npos) << dev.out;
    EXPECT_EQ(dev.err.find("Runtime: "), std::string::npos) << dev.err;
}

}  // namespace
