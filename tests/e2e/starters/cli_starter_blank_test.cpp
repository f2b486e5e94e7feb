// The blank starter under `dev --headless` with two real clients, one sending its input at the
// tick and one every 50 ms: the server's script greets on start, both players come in at the
// spawn ring and stand on the baseplate, each is sent the other, and a chat line from one
// reaches both, once each, though no script of the starter asks for chat.

#include <gtest/gtest.h>
#include <signal.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "tests/e2e/support/dev_server.h"
#include "tests/e2e/support/headless.h"
#include "tests/e2e/support/play_client.h"
#include "tests/e2e/support/process.h"
#include "tests/e2e/support/running.h"

namespace {

namespace fs = std::filesystem;

// A character standing on the baseplate (its top at y 0) has its middle 0.9 m above it.
constexpr double standing_y = 0.9;

TEST(CliStarterBlank, TwoPlayersJoinAndStandOnTheBaseplate) {
    e2e::TempDir home;
    const fs::path dir = e2e::init_starter(home.path(), "blank");
    ASSERT_FALSE(dir.empty());
    e2e::Running dev({"dev", "--headless", dir.string()});
    const std::string url = e2e::server_url(dev);
    ASSERT_FALSE(url.empty()) << dev.out << dev.err;
    EXPECT_TRUE(dev.wait_for_out("Hello from the server!", std::chrono::seconds(10))) << dev.out;

    e2e::PlayClient ann, bob;
    ann.dev = bob.dev = &dev;
    bob.pace = e2e::Pace::every_50ms;
    ASSERT_TRUE(ann.join(url, "ann")) << ann.failure;
    ASSERT_TRUE(bob.join(url, "bob")) << bob.failure;
    for (e2e::PlayClient* p : {&ann, &bob}) {
        e2e::PlayClient* other = p == &ann ? &bob : &ann;
        p->company = {other};
        ASSERT_TRUE(p->idle_until(
            [&] { return p->position().has_value() && p->position_of(other->entity); }, 300,
            "both players"))
            << p->failure;
    }
    // Two seconds after coming in, both stand still on the baseplate on the spawn ring.
    ann.company = {&bob};
    ASSERT_TRUE(ann.idle_for(60)) << ann.failure;
    for (e2e::PlayClient* p : {&ann, &bob}) {
        const auto start = p->position();
        ASSERT_TRUE(start);
        EXPECT_NEAR(start->y, standing_y, 0.15);
        EXPECT_NEAR(std::hypot(start->x, start->z), 6, 0.6) << start->x << ", " << start->z;
    }
    const auto before = ann.position(), other_before = ann.position_of(bob.entity);
    ASSERT_TRUE(ann.idle_for(30)) << ann.failure;
    const auto after = ann.position(), other_after = ann.position_of(bob.entity);
    ASSERT_TRUE(before && other_before && after && other_after);
    EXPECT_NEAR(after->y, before->y, 0.05);
    EXPECT_NEAR(other_after->y, other_before->y, 0.05);
    EXPECT_NEAR(other_after->x, bob.position()->x, 0.3) << "ann sees bob elsewhere";

    // Ann says a line: the chat block announces it and both players are sent it once.
    const std::size_t ann_mark = ann.remotes.size(), bob_mark = bob.remotes.size();
    ASSERT_TRUE(ann.client->send(
        {dravo::net::ClientMessage::Remote{"ChatSay", {morva::schema::Value::string("hi bob")}}}));
    auto lines = [](const e2e::PlayClient& p, std::size_t from) {
        std::vector<std::pair<std::string, std::string>> out;
        for (std::size_t at = from; at < p.remotes.size(); ++at) {
            const auto& remote = p.remotes[at];
            if (remote.name != "ChatLine" || remote.values.size() < 2) continue;
            const auto name = remote.values[0].as_str(), text = remote.values[1].as_str();
            if (name && text) out.emplace_back(*name, *text);
        }
        return out;
    };
    ASSERT_TRUE(ann.idle_until([&] { return !lines(bob, bob_mark).empty(); }, 300, "chat line"))
        << ann.failure << "\n" << dev.err;
    ASSERT_TRUE(ann.idle_for(30)) << ann.failure;
    const std::vector<std::pair<std::string, std::string>> said = {{"ann", "hi bob"}};
    EXPECT_EQ(lines(bob, bob_mark), said);
    EXPECT_EQ(lines(ann, ann_mark), said);
    ann.company = {};

    EXPECT_EQ(dev.stop(SIGINT), 0) << dev.err;
    EXPECT_NE(dev.out.find("@std/chat: chat: ann: hi bob"), std::string::npos) << dev.out;
    EXPECT_EQ(dev.out.find("Runtime: "), std::string::npos) << dev.out;
    EXPECT_EQ(dev.err.find("Runtime: "), std::string::npos) << dev.err;
}

}  // namespace
