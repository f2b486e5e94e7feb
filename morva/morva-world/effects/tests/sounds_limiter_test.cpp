// Sound names from package paths, and the per-player event rate limiter.

#include <gtest/gtest.h>

#include "morva/morva-world/tick/event_limiter.h"
#include "morva/morva-world/effects/sounds.h"

namespace morva::world {
namespace {

TEST(Sounds, NamesFromPaths) {
    const std::string n32(32, 'a'), n33(33, 'a');
    const std::pair<std::string, std::optional<std::string>> cases[] = {
        {"sounds/x.ogg", "x"},
        {"sounds/.ogg", std::nullopt},
        {"sounds/" + n32 + ".ogg", n32},
        {"sounds/" + n33 + ".ogg", std::nullopt},
        {"sounds/Boom.ogg", std::nullopt},
        {"sounds/a/b.ogg", std::nullopt},
        {"sounds/boom.wav", std::nullopt},
        {"sounds/big-boom.ogg", std::nullopt},
        {"sound/boom.ogg", std::nullopt},
        {"sounds/hit_2.ogg", "hit_2"},
    };
    for (const auto& [path, name] : cases) {
        auto got = sound_name(path);
        EXPECT_EQ(got ? std::optional<std::string>(*got) : std::nullopt, name) << path;
    }
    dravo::package::Package package;
    EXPECT_TRUE(list_sounds(package).empty());
    for (const char* p : {"sounds/b.ogg", "sounds/B.ogg", "sounds/a.ogg"}) {
        package.sounds.push_back({p, {}});
    }
    EXPECT_EQ(list_sounds(package), (std::vector<std::string>{"b", "a"}));
}

TEST(EventLimiter, TokenBuckets) {
    auto limiter = event_rate_limiter(30);
    EXPECT_TRUE(allow_event(limiter, 1, "shoot", 2, 100));
    EXPECT_TRUE(allow_event(limiter, 1, "shoot", 2, 100));
    EXPECT_FALSE(allow_event(limiter, 1, "shoot", 2, 100));
    EXPECT_FALSE(allow_event(limiter, 1, "shoot", 2, 101));
    EXPECT_TRUE(allow_event(limiter, 1, "shoot", 2, 115));
    EXPECT_TRUE(allow_event(limiter, 2, "shoot", 2, 115));  // another player's bucket
    EXPECT_TRUE(allow_event(limiter, 1, "jump", 2, 115));   // another event's bucket
    EXPECT_FALSE(allow_event(limiter, 1, "shoot", 2, 50));  // earlier tick: nothing earned
    EXPECT_FALSE(allow_event(limiter, 1, "shoot", 2, 115));

    forget_player_events(limiter, 1);
    EXPECT_TRUE(allow_event(limiter, 1, "shoot", 2, 116));
    EXPECT_EQ(limiter.buckets.size(), 2u);

    // Rates clamp to 1..60; a tick rate of 0 is 1.
    auto fast = event_rate_limiter(0);
    EXPECT_EQ(fast.tick_rate, 1u);
    int passed = 0;
    for (int i = 0; i < 100; ++i) passed += allow_event(fast, 1, "e", 1000, 0);
    EXPECT_EQ(passed, 60);
    passed = 0;
    for (int i = 0; i < 5; ++i) passed += allow_event(fast, 1, "z", 0, 0);
    EXPECT_EQ(passed, 1);
}

}  // namespace
}  // namespace morva::world
