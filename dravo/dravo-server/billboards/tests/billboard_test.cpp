// The billboard ad over passes against the fake platform: the fetch cadence (the first pass
// that finds a billboard, then 600 s after each start, never while the game has none) and the
// texts on the billboards (80 characters, null answers, blanks, two texts in one pass).
#include <gtest/gtest.h>

#include "dravo/dravo-server/tests/services_fixture.h"
#include "morva/morva-world/command/command.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/registry/registry.h"

namespace dravo::server {
namespace {

using namespace std::chrono_literals;
using testing::ServicesRoom;

constexpr const char* k_billboard = "/api/hosted/g/billboard";

/// The texts on the game's billboards.
std::vector<std::string> billboard_texts(const ServicesRoom& s) {
    const auto& world = s.room.host.world;
    const auto kind = morva::world::component_by_name(world.registry, "Billboard");
    std::vector<std::string> texts;
    for (const auto entity : billboard_entities(world)) {
        const auto values = morva::world::get_component(world, entity, *kind);
        texts.push_back(values ? *values->at(0).as_str() : "?");
    }
    return texts;
}

TEST(Billboard, FetchesAtTheFirstBillboardThenEvery600SecondsFromEachStart) {
    ServicesRoom s;
    s.platform.services().set_billboard("Play Zoomers!");
    s.pass();
    ASSERT_TRUE(s.settle([&] { return !s.room.services.billboard->texts.empty(); }));
    s.pass();
    EXPECT_EQ(billboard_texts(s), std::vector<std::string>{"Play Zoomers!"});
    // A failing fetch does not move the next one: it counts from the start.
    s.platform.script("GET", k_billboard, {.status = 500, .body = "{}"});
    s.advance(599s);
    s.pass();
    s.idle();
    EXPECT_EQ(s.requests_to("GET", k_billboard), 1u);
    s.advance(1s);
    ::testing::internal::CaptureStderr();
    s.pass();
    ASSERT_TRUE(s.settle([&] { return s.requests_to("GET", k_billboard) == 2; }));
    s.idle();
    EXPECT_NE(::testing::internal::GetCapturedStderr().find(
                  "warning: asking for the billboard ad: http (500): {}"),
              std::string::npos);
    EXPECT_EQ(billboard_texts(s), std::vector<std::string>{"Play Zoomers!"});
    s.advance(600s);
    s.pass();
    ASSERT_TRUE(s.settle([&] { return s.requests_to("GET", k_billboard) == 3; }));
}

TEST(Billboard, NoBillboardNoFetchAndOneAddedLaterIsFetchedForAtOnce) {
    ServicesRoom s;
    auto& world = s.room.host.world;
    const auto sign = billboard_entities(world).at(0);
    EXPECT_EQ(billboard_count(world), 1u);
    EXPECT_EQ(set_billboard_text(world, "Hello"), 1u);
    ASSERT_TRUE(morva::world::apply_world_op(world, morva::world::op::Destroy{sign}));
    EXPECT_EQ(billboard_count(world), 0u);
    for (int i = 0; i < 3; ++i) {
        s.advance(1800s);
        s.pass();
    }
    s.idle();
    EXPECT_EQ(s.requests_to("GET", k_billboard), 0u);
    const auto kind = morva::world::component_by_name(world.registry, "Billboard");
    ASSERT_TRUE(morva::world::apply_world_op(
        world, morva::world::op::Spawn{{{*kind, {morva::world::Value::string("")}}}}));
    s.pass();
    ASSERT_TRUE(s.settle([&] { return s.requests_to("GET", k_billboard) == 1; }));
}

TEST(Billboard, TextsKeepTheirFirst80CharactersAndTheLastOneStays) {
    ServicesRoom s;
    const std::string hundred(100, 'x');
    // 90 characters of two bytes each: cut to 80 characters here, the field keeps 80 bytes.
    std::string accents;
    for (int i = 0; i < 90; ++i) accents += "\xC3\xA9";
    const std::string forty = accents.substr(0, 80);
    struct Case {
        std::vector<std::optional<std::string>> answers;  // none: null
        std::string shown;
    };
    const Case cases[] = {
        {{hundred}, std::string(80, 'x')},
        {{accents}, forty},
        {{"\xC3\xA9t\xC3\xA9"}, "\xC3\xA9t\xC3\xA9"},
        {{std::nullopt}, "\xC3\xA9t\xC3\xA9"},  // a null ad changes nothing
        {{""}, ""},
        {{"first", "second"}, "second"},
    };
    auto& link = *s.room.services.billboard;
    link.last_fetch = s.room.clocks.monotonic();  // the pass fetches nothing of its own here
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        for (const auto& answer : c.answers) {
            s.platform.services().set_billboard(answer);
            const std::size_t asked = s.requests_to("GET", k_billboard) + 1;
            // Waits for the fetch to end, so that its text (if any) is in the link's channel
            // however long the answer takes on a loaded machine.
            bool fetched = false;
            spawn_service_task(s.io, [](boost::asio::awaitable<void> fetch,
                                        bool& done) -> boost::asio::awaitable<void> {
                co_await std::move(fetch);
                done = true;
            }(fetch_billboard_ad(link.client, link.game, link.texts.sender()), fetched));
            ASSERT_TRUE(s.settle([&] { return fetched; }));
            EXPECT_EQ(s.requests_to("GET", k_billboard), asked);
        }
        s.pass();
        EXPECT_EQ(billboard_texts(s), std::vector<std::string>{c.shown});
    }
}

TEST(Billboard, AGameWithoutTheKindHasNoBillboards) {
    testing::GameFolder plain("tiny");
    Room room = testing::make_room(plain);
    EXPECT_TRUE(billboard_entities(room.host.world).empty());
    EXPECT_EQ(billboard_count(room.host.world), 0u);
    EXPECT_EQ(set_billboard_text(room.host.world, "ignored"), 0u);  // no kind: nothing happens
    EXPECT_FALSE(start_billboards(default_server_options()));
}

}  // namespace
}  // namespace dravo::server
