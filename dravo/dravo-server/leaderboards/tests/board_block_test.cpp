// The leaderboards block's own calls behind the leaderboard step: submissions and page requests
// made by block calls leave the world at the platform pass, go to the fake platform (or to the
// world's local board store in local play), and come back as `NewBest` and `Answered` events
// with their page entities.
#include <gtest/gtest.h>

#include "dravo/dravo-server/tests/services_fixture.h"
#include "morva/morva-blocks/live/behaviours.h"
#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/registry/registry.h"

namespace dravo::server {
namespace {

using namespace std::chrono_literals;
using morva::schema::Value;
using testing::ServicesRoom;

constexpr const char* k_post = "/api/hosted/g/leaderboards";
constexpr const char* k_query = "/api/hosted/g/leaderboards/query";

// The room with the block's real board service in place of the recording fakes.
void use_block_calls(ServicesRoom& s) {
    s.room.host.hooks.boards = morva::blocks::block_behaviours().host.boards;
}

std::int64_t call_int(ServicesRoom& s, std::string_view f, std::vector<Value> args) {
    auto answer = morva::world::call_block_function(s.room.host.world, "leaderboards", f, args);
    EXPECT_TRUE(answer) << (answer ? "" : answer.error());
    if (!answer || !*answer) return -1;
    if (const auto* b = (*answer)->as_bool()) return *b;
    return (*answer)->as_int() ? *(*answer)->as_int() : -1;
}

// The block's events of that name, taken out of the world's queue.
std::vector<morva::blocks::BlockEvent> take(ServicesRoom& s, std::string_view name) {
    std::vector<morva::blocks::BlockEvent> out;
    auto& events = s.room.host.world.events;
    const morva::world::EventHandle wanted =
        morva::world::find_block_event(s.room.host.world.blocks, "leaderboards", name);
    for (auto at = events.begin(); at != events.end();) {
        if (wanted.matches(*at)) {
            out.push_back(std::move(*at));
            at = events.erase(at);
        } else {
            ++at;
        }
    }
    return out;
}

std::vector<Value> page_names(ServicesRoom& s, const morva::blocks::BlockEvent& answered) {
    const auto page = answered.payload.at(1).as_entity()->id;
    EXPECT_TRUE(page);
    if (!page) return {};
    auto kind = morva::world::component_by_name(s.room.host.world.registry, "BoardPage");
    auto values = morva::world::get_component(s.room.host.world, *page, *kind);
    EXPECT_TRUE(values);
    return values ? *values->at(5).as_list() : std::vector<Value>{};
}

TEST(BoardBlock, HostedPostsAndPagesComeBackAsEvents) {
    ServicesRoom s;
    use_block_calls(s);
    const auto ann = s.join("Ann", 42);
    s.platform.services().set_name(42, "Ann");
    s.pass();  // the accounts map learns Ann
    EXPECT_EQ(
        call_int(s, "submit", {Value::entity(ann), Value::string("coins"), Value::number(12)}), 1);
    const std::int64_t request = call_int(
        s, "topFor",
        {Value::entity(ann), Value::string("coins"), Value::string("all"), Value::integer(10)});
    s.pass();
    ASSERT_TRUE(s.settle(
        [&] { return s.requests_to("POST", k_post) == 1 && s.requests_to("POST", k_query) == 1; }));
    s.idle(100ms);
    s.pass();
    const auto bests = take(s, "NewBest");
    ASSERT_EQ(bests.size(), 1u);
    EXPECT_EQ(bests[0].payload.at(2), Value::number(12));
    const auto answered = take(s, "Answered");
    ASSERT_EQ(answered.size(), 1u);
    EXPECT_EQ(answered[0].payload.at(0), Value::integer(request));
    EXPECT_EQ(page_names(s, answered[0]), (std::vector<Value>{Value::string("Ann")}));
}

TEST(BoardBlock, LocalPlayAnswersInTheSamePass) {
    ServicesRoom s(false);
    use_block_calls(s);
    const auto ann = s.join("Ann", std::nullopt);
    const auto bo = s.join("Bo", std::nullopt);
    call_int(s, "submit", {Value::entity(ann), Value::string("coins"), Value::number(5)});
    call_int(s, "submit", {Value::entity(bo), Value::string("coins"), Value::number(9)});
    const std::int64_t request =
        call_int(s, "top", {Value::string("coins"), Value::string("weekly"), Value::integer(10)});
    s.pass();
    EXPECT_TRUE(take(s, "NewBest").empty());  // a sum board has no personal bests
    const auto answered = take(s, "Answered");
    ASSERT_EQ(answered.size(), 1u);
    EXPECT_EQ(answered[0].payload.at(0), Value::integer(request));
    EXPECT_EQ(page_names(s, answered[0]),
              (std::vector<Value>{Value::string("Bo"), Value::string("Ann")}));
}

}  // namespace
}  // namespace dravo::server
