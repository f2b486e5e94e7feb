/*
 * Pushes lines through a feed that keeps a bounded ring of recent text and also passes new lines
 * to a capture and a hub when these are set. The other tests cover pure helpers: one turns a
 * script error into a log line with a file path, one shortens a digest and one derives a view
 * period from a tick rate. The helpers share no state with the feed, so each test stands alone.
 */
#include "dravo/dravo-game/line_feed.h"

#include <gtest/gtest.h>

namespace dravo::game {
namespace {

TEST(LineFeed, RingKeepsTheLast50AndCaptureAndHubSeeEveryLine) {
    TestFeed feed;
    for (int i = 1; i <= 60; ++i) feed_push(feed, 0, "line " + std::to_string(i));
    ASSERT_EQ(feed.ring.size(), 50u);
    EXPECT_EQ(feed.ring.front(), "line 11");
    EXPECT_EQ(feed.ring.back(), "line 60");
    EXPECT_FALSE(feed.capture.has_value());

    // Capturing starts here, not at the first push, so the capture holds just "a" and "b" while
    // the ring still has the earlier lines.
    feed.capture.emplace();
    std::vector<std::pair<std::uint32_t, std::string>> hub;
    // The hub also receives the tick given to the push. The lambda holds the local vector by
    // reference, so the vector must outlive the pushes.
    feed.hub = [&](std::uint32_t tick, const std::string& text) { hub.emplace_back(tick, text); };
    feed_push(feed, 12, "a");
    feed_push(feed, 13, "b");
    EXPECT_EQ(*feed.capture, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(hub, (std::vector<std::pair<std::uint32_t, std::string>>{{12, "a"}, {13, "b"}}));
    EXPECT_EQ(feed.ring.back(), "b");
}

// Table of error lines. A chunk such as main becomes server/main.luau, a name under shared/ keeps
// its folder, and an @std name stays as it is. If the message already gives the chunk's position,
// the kind comes first and the path replaces the name in place; otherwise the path is put in front
// of the kind.
TEST(LineFeed, FormatScriptError) {
    using script::ScriptErrorKind;
    struct Case {
        std::string chunk, message;
        ScriptErrorKind kind;
        std::string line;
    };
    // The bare name "shared" is a server script, since only the "shared/" prefix marks a shared
    // one. Where a name occurs several times, as in the loop case and the tracebacks, each
    // position is rewritten.
    const std::vector<Case> cases{
        {"main", "main:4: attempt to call a nil value", ScriptErrorKind::Runtime,
         "Runtime: server/main.luau:4: attempt to call a nil value"},
        {"shared/util", "out of memory", ScriptErrorKind::Memory,
         "shared/util.luau: Memory: out of memory"},
        {"@std/hud", "@std/hud:2: bad", ScriptErrorKind::Compile, "Compile: @std/hud:2: bad"},
        {"", "boom", ScriptErrorKind::Timeout, "server/.luau: Timeout: boom"},
        {"loop", "loop:1: a; loop:2: b", ScriptErrorKind::Paused,
         "Paused: server/loop.luau:1: a; server/loop.luau:2: b"},
        {"shared", "shared:1: x", ScriptErrorKind::Runtime, "Runtime: server/shared.luau:1: x"},
        // A chunk name at the end of a longer name is not the script's position.
        {"runs", "World.system obby_runs: unknown component Mover", ScriptErrorKind::Runtime,
         "server/runs.luau: Runtime: World.system obby_runs: unknown component Mover"},
        {"main", "x/main: y; main:3: z", ScriptErrorKind::Runtime,
         "Runtime: x/main: y; server/main.luau:3: z"},
        // An engine call's failure in a built-in module's menu listener carries no position;
        // the traceback under it names the module, the line's start must too.
        {"@std/trading",
         "entity 25 is not a player\nstack traceback:\n\t[C]: in function 'accept'\n"
         "\t@std/trading:143: in function <@std/trading:136>",
         ScriptErrorKind::Runtime,
         "@std/trading: Runtime: entity 25 is not a player\nstack traceback:\n\t[C]: in function "
         "'accept'\n\t@std/trading:143: in function <@std/trading:136>"},
        {"main", "main:3: entity 5 is not a player\nstack traceback:\n\tmain:3: in function <main:2>",
         ScriptErrorKind::Runtime,
         "Runtime: server/main.luau:3: entity 5 is not a player\nstack traceback:\n"
         "\tserver/main.luau:3: in function <server/main.luau:2>"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(format_script_error({c.chunk, c.message, c.kind}), c.line) << c.chunk;
    }
}

TEST(LineFeed, ShortDigestAndViewPeriod) {
    blake3::Digest digest{};
    // Multiplying by 17 gives bytes with two equal hex digits (0x00, 0x11, 0x22), so the expected
    // text shows that the first six bytes are printed in order.
    for (std::size_t i = 0; i < digest.size(); ++i) digest[i] = static_cast<std::uint8_t>(i * 17);
    EXPECT_EQ(short_digest(digest), "001122334455");
    // The cases fit a tenth of the tick rate, rounded down, with a floor of 1: 30 gives 3, while 9
    // and 0 both give 1.
    EXPECT_EQ(view_every_for(30), 3u);
    EXPECT_EQ(view_every_for(20), 2u);
    EXPECT_EQ(view_every_for(9), 1u);
    EXPECT_EQ(view_every_for(0), 1u);
}

}  // namespace
}  // namespace dravo::game
