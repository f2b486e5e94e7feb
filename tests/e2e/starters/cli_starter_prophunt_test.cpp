// The prophunt starter under `dev --headless` with four real clients, two sending their input
// at the tick and two every 50 ms, its clocks shortened: a round goes from the lobby through
// hiding and seeking, the seeker walks up to each hider, aims at them from the eye point the
// tag is cast from and presses primary, each tag is told to everyone, and the last one ends
// the round with the seekers' win. The next round, where nobody tags, ends on the clock with
// the hiders' win.

#include <gtest/gtest.h>
#include <signal.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "lib/base/function_ref.h"
#include "tests/e2e/support/dev_server.h"
#include "tests/e2e/support/headless.h"
#include "tests/e2e/support/play_client.h"
#include "tests/e2e/support/process.h"
#include "tests/e2e/support/running.h"

namespace {

namespace fs = std::filesystem;
using morva::schema::ValueList;

// How far above a character's middle its aim starts, in the third-person view.
constexpr double eye_height = 1.5;

// The `Team` of an entity as `p` sees it: the one component holding only a team's name.
std::optional<std::string> team_of(const e2e::PlayClient& p, std::uint32_t id) {
    const e2e::EntityView* view = p.view_of(id);
    if (!view) return std::nullopt;
    for (const auto& [kind, values] : view->components) {
        if (values.size() != 1 || !values[0].as_str()) continue;
        const std::string& name = *values[0].as_str();
        if (name == "hiders" || name == "seekers") return name;
    }
    return std::nullopt;
}

// The state of the rounds block's `Round` (state, seconds left) as `p` sees it.
std::optional<std::string> round_state(const e2e::PlayClient& p) {
    for (const auto& [id, view] : p.entities) {
        for (const auto& [kind, values] : view.components) {
            if (values.size() != 2 || !values[0].as_str() || !values[1].as_int()) continue;
            const std::string& state = *values[0].as_str();
            if (state == "waiting" || state == "hiding" || state == "seeking" || state == "ended")
                return state;
        }
    }
    return std::nullopt;
}

void replace(std::string& text, const std::string& from, const std::string& to) {
    const auto at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
}

struct Room {
    e2e::Running& dev;
    std::vector<e2e::PlayClient>& players;

    // `driver` exchanges its input while everyone else keeps up.
    void lead(e2e::PlayClient& driver) {
        driver.company.clear();
        for (e2e::PlayClient& p : players) {
            p.company.clear();
            if (&p != &driver) driver.company.push_back(&p);
        }
    }
    // Everyone idles until `test` holds; false after `inputs` inputs.
    bool idle_until(base::FunctionRef<bool()> test, int inputs, const std::string& what) {
        lead(players[0]);
        return players[0].idle_until(test, inputs, what);
    }
    std::string failures() const {
        std::string all;
        for (const e2e::PlayClient& p : players) all += p.failure + " ";
        return all;
    }
    // Whether every player has been shown a banner starting with `text` at or after `marks`.
    bool all_shown(const std::vector<std::size_t>& marks, const std::string& text) const {
        const auto banner = e2e::banner_from(text);
        for (std::size_t i = 0; i < players.size(); ++i) {
            bool shown = false;
            for (std::size_t at = marks[i]; at < players[i].ui.size() && !shown; ++at) {
                shown = banner(players[i].ui[at]);
            }
            if (!shown) return false;
        }
        return true;
    }
    std::vector<std::size_t> marks() const {
        std::vector<std::size_t> at;
        for (const e2e::PlayClient& p : players) at.push_back(p.ui.size());
        return at;
    }
};

// Walks `walker` until their middle is within `reach` of (x, z) on the ground: straight at it,
// and whenever the props wedge them (no headway over a second) a step back and to one side,
// longer each time and to the other side the next, before going straight again.
bool approach(e2e::PlayClient& walker, double x, double z, double reach) {
    double best = std::numeric_limits<double>::infinity();
    int stalled = 0, detours = 0;
    for (int i = 0; i < 900; ++i) {
        const auto at = walker.position();
        if (!at) {
            if (!walker.idle()) return false;
            continue;
        }
        const double dx = x - at->x, dz = z - at->z, d = std::hypot(dx, dz);
        if (d <= reach) return true;
        if (d < best - 0.1) {
            best = d;
            stalled = 0;
        } else if (++stalled == 30) {
            ++detours;
            const double side = detours % 2 == 1 ? 1.0 : -1.0;
            dravo::net::InputState step;
            step.move_x = static_cast<float>((-dx - side * dz) / (d * std::sqrt(2.0)));
            step.move_z = static_cast<float>((-dz + side * dx) / (d * std::sqrt(2.0)));
            for (int s = 0; s < 10 * detours; ++s) {
                if (!walker.exchange(step)) return false;
            }
            best = std::numeric_limits<double>::infinity();
            stalled = 0;
            continue;
        }
        dravo::net::InputState input;
        input.move_x = static_cast<float>(dx / d);
        input.move_z = static_cast<float>(dz / d);
        if (!walker.exchange(input)) return false;
    }
    const auto at = walker.position();
    return walker.fail("never reached (" + std::to_string(x) + ", " + std::to_string(z) +
                       ") from " +
                       (at ? "(" + std::to_string(at->x) + ", " + std::to_string(at->z) + ")"
                           : std::string("nowhere")));
}

// `seeker` turns to `target`, aims at their middle from the eye point and presses primary.
void aim_and_press(e2e::PlayClient& seeker, std::uint32_t target) {
    const auto at = seeker.position_of(target);
    const auto from = seeker.position();
    ASSERT_TRUE(at && from) << "no positions";
    const double dx = at->x - from->x, dz = at->z - from->z;
    dravo::net::InputState aim;
    aim.yaw = static_cast<float>(std::atan2(-dx, -dz));
    aim.pitch =
        static_cast<float>(std::atan2(at->y - (from->y + eye_height), std::hypot(dx, dz)));
    ASSERT_TRUE(seeker.exchange(aim) && seeker.exchange(aim)) << seeker.failure;
    aim.primary = true;
    ASSERT_TRUE(seeker.exchange(aim) && seeker.exchange(aim)) << seeker.failure;
    aim.primary = false;
    ASSERT_TRUE(seeker.exchange(aim)) << seeker.failure;
}

// The seeker walks to 3 m of the standing hider and tags them, until everyone is told.
void tag(Room& room, e2e::PlayClient& seeker, std::uint32_t hider, const std::string& told) {
    room.lead(seeker);
    const std::size_t mark = seeker.ui.size();
    for (int attempt = 0; attempt < 5; ++attempt) {
        // The seeker's own view may still show the hiding for a moment; past the seeking, the
        // round is over.
        const auto state = round_state(seeker);
        ASSERT_TRUE(state == "hiding" || state == "seeking")
            << "the seeking ended before every tag: " << state.value_or("no round");
        const auto target = seeker.position_of(hider);
        const auto me = seeker.position();
        ASSERT_TRUE(target && me) << "no positions";
        const double dx = target->x - me->x, dz = target->z - me->z;
        const double d = std::hypot(dx, dz);
        if (d > 3.2) {
            // At the hider until within the tagging distance: a point short of them can lie
            // against a wall that stops the seeker half a metre away.
            ASSERT_TRUE(approach(seeker, target->x, target->z, 3.0)) << seeker.failure;
            ASSERT_TRUE(seeker.idle_for(5)) << seeker.failure;
        }
        ASSERT_NO_FATAL_FAILURE(aim_and_press(seeker, hider));
        for (int i = 0; i < 30; ++i) {
            ASSERT_TRUE(seeker.idle()) << seeker.failure;
            for (std::size_t at = mark; at < seeker.ui.size(); ++at) {
                if (e2e::toast_of(told)(seeker.ui[at])) return;
            }
        }
    }
    FAIL() << "never told \"" << told << "\"\n" << room.dev.out << room.dev.err;
}

// Whether some player has been shown a toast telling of a tag at or after `marks`.
bool any_tag_told(const Room& room, const std::vector<std::size_t>& marks) {
    for (std::size_t i = 0; i < room.players.size(); ++i) {
        const auto& ui = room.players[i].ui;
        for (std::size_t at = marks[i]; at < ui.size(); ++at) {
            const auto* toast = std::get_if<dravo::net::ui::kind::Toast>(&ui[at]);
            if (toast && toast->text.find(" found ") != std::string::npos) return true;
        }
    }
    return false;
}

TEST(CliStarterProphunt, TaggingEveryHiderWinsForTheSeekersAndTheClockForTheHiders) {
    e2e::TempDir home;
    const fs::path dir = e2e::init_starter(home.path(), "prophunt");
    ASSERT_FALSE(dir.empty());
    std::string manifest;
    {
        std::ifstream in(dir / "tovlen.toml", std::ios::binary);
        manifest.assign(std::istreambuf_iterator<char>(in), {});
    }
    // The seeking is long enough for one seeker to walk to each hider across a map on a loaded
    // machine; the second round waits all of it out.
    ASSERT_NO_FATAL_FAILURE(replace(manifest, "durations = [30, 180]", "durations = [10, 75]"));
    ASSERT_NO_FATAL_FAILURE(replace(manifest, "lobby_seconds = 15", "lobby_seconds = 2"));
    ASSERT_NO_FATAL_FAILURE(replace(manifest, "vote_seconds = 12", "vote_seconds = 2"));
    ASSERT_NO_FATAL_FAILURE(replace(manifest, "results_seconds = 6", "results_seconds = 2"));
    std::ofstream(dir / "tovlen.toml", std::ios::binary) << manifest;
    e2e::Running dev({"dev", "--headless", dir.string()});
    const std::string url = e2e::server_url(dev);
    ASSERT_FALSE(url.empty()) << dev.out << dev.err;
    std::vector<e2e::PlayClient> players(4);
    for (std::size_t i = 0; i < players.size(); ++i) {
        players[i].dev = &dev;
        if (i % 2 == 1) players[i].pace = e2e::Pace::every_50ms;
        ASSERT_TRUE(players[i].join(url, "p" + std::to_string(i))) << players[i].failure;
    }
    Room room{dev, players};

    // The lobby and the vote: the round starts with the hiding.
    auto marks = room.marks();
    ASSERT_TRUE(room.idle_until([&] { return round_state(players[0]) == "hiding"; }, 1500,
                                "hiding"))
        << room.failures() << dev.out << dev.err;
    ASSERT_TRUE(room.idle_until(
        [&] { return room.all_shown(marks, "Hide! The seekers are released soon"); }, 60,
        "hiding banner"))
        << room.failures();

    // One seeker for four players; every other player hides.
    ASSERT_TRUE(room.idle_until(
        [&] {
            for (const e2e::PlayClient& p : players) {
                if (!team_of(p, p.entity)) return false;
            }
            return true;
        },
        60, "teams"))
        << room.failures();
    e2e::PlayClient* seeker = nullptr;
    std::vector<e2e::PlayClient*> hiders;
    for (e2e::PlayClient& p : players) {
        const auto team = team_of(p, p.entity);
        ASSERT_TRUE(team) << "no team";
        if (*team == "seekers") {
            ASSERT_EQ(seeker, nullptr) << "two seekers";
            seeker = &p;
        } else {
            hiders.push_back(&p);
        }
    }
    ASSERT_NE(seeker, nullptr);
    ASSERT_EQ(hiders.size(), 3u);
    const std::string seeker_name = "p" + std::to_string(seeker - players.data());

    // While the seekers wait, a tag does not count: a hider stands before the frozen seeker,
    // who aims at them and presses.
    e2e::PlayClient& bold = *hiders[0];
    room.lead(bold);
    {
        const auto at = bold.position_of(seeker->entity);
        const auto me = bold.position();
        ASSERT_TRUE(at && me);
        const double dx = me->x - at->x, dz = me->z - at->z, d = std::hypot(dx, dz);
        ASSERT_TRUE(approach(bold, at->x + dx / d * 2.5, at->z + dz / d * 2.5, 0.4))
            << bold.failure;
    }
    marks = room.marks();
    room.lead(*seeker);
    ASSERT_TRUE(seeker->idle_for(5)) << seeker->failure;
    ASSERT_NO_FATAL_FAILURE(aim_and_press(*seeker, bold.entity));
    ASSERT_TRUE(seeker->idle_for(30)) << seeker->failure;
    ASSERT_EQ(round_state(*seeker), "hiding") << "the press came after the hiding";
    EXPECT_FALSE(any_tag_told(room, marks)) << "a frozen seeker tagged";

    // The seekers are let go.
    marks = room.marks();
    ASSERT_TRUE(room.idle_until([&] { return round_state(players[0]) == "seeking"; }, 450,
                                "seeking"))
        << room.failures();
    ASSERT_TRUE(room.idle_until([&] { return room.all_shown(marks, "The seekers are coming!"); },
                                60, "release banner"))
        << room.failures();

    // Every hider tagged: each tag is told, and the last ends the round for the seekers.
    marks = room.marks();
    for (const e2e::PlayClient* hider : hiders) {
        const std::string hider_name = "p" + std::to_string(hider - players.data());
        ASSERT_NO_FATAL_FAILURE(
            tag(room, *seeker, hider->entity, seeker_name + " found " + hider_name));
    }
    ASSERT_TRUE(room.idle_until(
        [&] { return room.all_shown(marks, "Every hider was found: the seekers win!"); }, 60,
        "seekers' win"))
        << room.failures();
    ASSERT_TRUE(room.idle_until([&] { return round_state(players[0]) == "ended"; }, 60, "end"))
        << room.failures();
    EXPECT_FALSE(room.all_shown(marks, "The hiders win!"));
    EXPECT_TRUE(dev.wait_for_out("round over: seekers", std::chrono::seconds(5))) << dev.out;

    // Back through the lobby to a round nobody tags in: the clock ends it for the hiders.
    marks = room.marks();
    ASSERT_TRUE(room.idle_until([&] { return round_state(players[0]) == "seeking"; }, 1500,
                                "second seeking"))
        << room.failures() << dev.out << dev.err;
    ASSERT_TRUE(room.idle_until([&] { return round_state(players[0]) == "ended"; }, 3000,
                                "second end"))
        << room.failures();
    ASSERT_TRUE(room.idle_until([&] { return room.all_shown(marks, "The hiders win!"); }, 60,
                                "hiders' win"))
        << room.failures();
    EXPECT_FALSE(room.all_shown(marks, "Every hider was found"));
    EXPECT_TRUE(dev.wait_for_out("round over: time", std::chrono::seconds(5))) << dev.out;

    EXPECT_EQ(dev.stop(SIGINT), 0) << dev.err;
    for (const std::string* text : {&dev.out, &dev.err}) {
        EXPECT_EQ(text->find("Runtime: "), std::string::npos) << *text;
    }
}

}  // namespace
