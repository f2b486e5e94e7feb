// The Hud and Input tables on the client's world.

#include <gtest/gtest.h>

#include "dravo/dravo-script/tests/world_fixture.h"
#include "morva/morva-world/scene/client_ui.h"

namespace dravo::script {
namespace {

using testing::Case;
using testing::WorldFixture;
namespace scene = morva::world::scene;

// The client world with one script marked as running. The script is only a name in the list; the
// snippets come from the tests and run as if it had called them.
struct HudFixture : WorldFixture {
    HudFixture() : WorldFixture(true, true) {
        host.scripts.push_back(LoadedScript{"main"});
        // Index 0 is the script just pushed. Without a running script a button with onPress is
        // refused, as the end of the first test shows.
        host.state->current_script = 0;
    }
    scene::ClientUi& ui() { return scene::client_ui(world); }
    // The reference points into the live list, so read it before the next run that may add or
    // remove widgets. A wrong index throws through at() and fails the test.
    const scene::HudElement& widget(std::size_t i) { return ui().hud_elements.at(i); }
};

TEST(HudTable, WidgetsAndTheirHandlers) {
    HudFixture f;
    EXPECT_EQ(f.run("Hud.button('b', 'Go', {onPress = function() end, key = 'g'}) "
                    "Hud.text('t', 'Hi', {anchor = 'Top', size = 2}) "
                    "Hud.input('i', 'Name', {onChange = function() end})"),
              "");
    ASSERT_EQ(f.ui().hud_elements.size(), 3u);
    // Handlers are kept under the widget's id, so the button and the input each have an entry.
    EXPECT_TRUE(f.host.state->hud_handlers.contains("b"));
    EXPECT_TRUE(f.host.state->hud_handlers.contains("i"));
    const auto& text = std::get<scene::HudText>(f.widget(1).payload);
    EXPECT_EQ(text.anchor, scene::HudAnchor::Top);
    EXPECT_EQ(text.size, 2.0f);
    // A bar under the button's key takes its place and releases its handler.
    EXPECT_EQ(f.run("Hud.bar('b', {value = 150, label = string.rep('l', 30)})"), "");
    // The list grew in the order of the calls, b, t, i, so index 0 was the button. The bar with
    // the same id is found there instead of at the end.
    const auto& bar = std::get<scene::HudBar>(f.widget(0).payload);
    // No max was given, so it is 100, and the value of 150 is held down to it.
    EXPECT_EQ(bar.value, 100);
    EXPECT_EQ(bar.max, 100);
    EXPECT_FALSE(f.host.state->hud_handlers.contains("b"));
    EXPECT_EQ(f.run("Hud.bar('c', {value = -3})"), "");
    // The id c is new, so the bar is appended at index 3, and its -3 is raised to 0.
    EXPECT_EQ(std::get<scene::HudBar>(f.widget(3).payload).value, 0);
    EXPECT_EQ(
        f.run("Hud.counter('n', {value = 12}) Hud.counter('m', {value = 2.5, region = 'currency'}) "
              "Hud.counter('s', {value = string.rep('x', 20)})"),
        "");
    // Counters store text: the number 12 is written without decimals and 2.5 keeps its own.
    EXPECT_EQ(std::get<scene::HudCounter>(f.widget(4).payload).value, "12");
    EXPECT_EQ(std::get<scene::HudCounter>(f.widget(5).payload).value, "2.5");
    EXPECT_EQ(std::get<scene::HudCounter>(f.widget(5).payload).region, "currency");
    // A counter's string of 20 characters is cut to 16 rather than refused.
    EXPECT_EQ(std::get<scene::HudCounter>(f.widget(6).payload).value, std::string(16, 'x'));
    // Without a world nothing changes: the input keeps its handlers.
    EXPECT_EQ(f.eval_outside("Hud.remove('i')"),
              "error: snippet:1: the world is only available while the host runs");
    EXPECT_TRUE(f.host.state->hud_handlers.contains("i"));
    EXPECT_EQ(f.run("Hud.remove('i')"), "");
    EXPECT_FALSE(f.host.state->hud_handlers.contains("i"));
    // Seven widgets stood in the list (b, t, i, c, n, m, s), and removing i leaves six.
    EXPECT_EQ(f.ui().hud_elements.size(), 6u);
    // Out-of-range bar values are clamped, but these are refused. 0/0 is NaN, which has the type
    // number yet compares false with both ends of a range, so it needs a check of its own. A
    // button fails both with neither action nor onPress and with both of them.
    const std::vector<Case> refused = {
        {"Hud.bar('x', {})", "error: snippet:1: Hud.bar: needs a value"},
        {"Hud.bar('x', {value = 1, max = 0})",
         "error: snippet:1: Hud.bar: max must be a positive number"},
        {"Hud.bar('x', {value = 1, max = -1})",
         "error: snippet:1: Hud.bar: max must be a positive number"},
        {"Hud.bar('x', {value = 0/0})", "error: snippet:1: Hud.bar: value must be a number"},
        {"Hud.bar('x', {value = 1, color = 'red'})",
         "error: snippet:1: Hud.bar: color must be a Color"},
        {"Hud.counter('x', {value = true})",
         "error: snippet:1: Hud.counter: value must be a number or a string"},
        {"Hud.counter('x', {value = 1, region = 'gold'})",
         "error: snippet:1: Hud.counter: region must be \"status\" or \"currency\""},
        {"Hud.button('x', 'X', {})",
         "error: snippet:1: Hud.button: give exactly one of action and onPress"},
        {"Hud.button('x', 'X', {action = 'jump', onPress = function() end})",
         "error: snippet:1: Hud.button: give exactly one of action and onPress"},
        {"Hud.button('x', 'X', {action = 'jump', key = 'ab'})",
         "error: snippet:1: Hud.button: key must be one character"},
        {"Hud.text('x', 'X', {anchor = 'Left'})",
         "error: snippet:1: Hud.text: anchor must be one of TopLeft, Top, TopRight, Center, "
         "BottomLeft, "
         "Bottom, BottomRight"},
        {"Hud.text('x', 'X', {size = 0})",
         "error: snippet:1: Hud.text: size must be a positive number"},
        {"Hud.timer(-1)", "error: snippet:1: Hud.timer: seconds must be a number, 0 or more"},
    };
    for (const auto& c : refused) {
        // The id x is not in the list, so a widget added by a refused call would show up as a
        // larger size.
        const std::size_t before = f.ui().hud_elements.size();
        EXPECT_EQ(f.run(c.source), c.expected) << c.source;
        EXPECT_EQ(f.ui().hud_elements.size(), before) << c.source;
    }
    // A handler has to belong to a script. This stays last because nothing sets the index again.
    f.host.state->current_script.reset();
    EXPECT_EQ(f.run("Hud.button('x', 'X', {onPress = function() end})"),
              "error: snippet:1: Hud.button: needs a running script");
}

TEST(HudTable, ObjectiveTimerToastsBannerVisible) {
    HudFixture f;
    // A time other than zero tells a timer that ends now apart from one that ends at 0.
    f.world.tick = 60;  // 3 s at 20 ticks a second
    const double now = f.world.tick / double(f.world.tick_hz);
    EXPECT_EQ(f.run("Hud.objective('Find the key') Hud.timer(0) Hud.banner(string.rep('b', 90)) "
                    "Hud.setVisible(nil)"),
              "");
    EXPECT_EQ(f.ui().objective, "Find the key");
    // Hud.timer(0) is a timer with an absolute end of 3.0, not a cleared one; only the call
    // without an argument below clears it.
    EXPECT_EQ(f.ui().timer_end, now);
    // A banner of 90 characters is cut to 80.
    EXPECT_EQ(f.ui().banner->text, std::string(80, 'b'));
    // The argument is taken by Lua's truth rules: nil hides the HUD, and the number 1 below shows
    // it.
    EXPECT_FALSE(f.ui().hud_visible);
    EXPECT_EQ(f.run("Hud.objective('   ') Hud.timer() Hud.setVisible(1)"), "");
    // Text of nothing but spaces clears the objective.
    EXPECT_EQ(f.ui().objective, std::nullopt);
    EXPECT_EQ(f.ui().timer_end, std::nullopt);
    EXPECT_TRUE(f.ui().hud_visible);
    EXPECT_EQ(f.run("for i = 1, 17 do Hud.toast('t' .. i) end"), "");
    // The queue holds 16 toasts. The seventeenth push raises no error but is left out, so the last
    // one is still t16 and no waiting toast is lost.
    ASSERT_EQ(f.ui().toasts.size(), 16u);
    EXPECT_EQ(f.ui().toasts.back().text, "t16");
    f.world.tick += 3 * f.world.tick_hz;  // the first three have shown; thirteen still wait
    EXPECT_EQ(f.run("Hud.toast('late', {icon = 'bell'})"), "");
    // Of the 16 toasts t1 to t3 are dropped, and the new one makes 13 + 1 = 14.
    ASSERT_EQ(f.ui().toasts.size(), 14u);
    EXPECT_EQ(f.ui().toasts.front().text, "t4");
    EXPECT_EQ(f.ui().toasts.back().icon, "bell");
    // Rows start at 3, 6, 9, 12 and 15 s. The sixteenth toast opens the row at 18 s, and this one
    // joins it: 3 + 15 = 18.
    EXPECT_EQ(f.ui().toasts.back().shown_at, now + 15) << "behind the five rows of three";
}

// A script's toasts show three at a time, 3 s each, in the order pushed: a push drops only the
// toasts that have shown, and the waiting ones keep their turns.
TEST(HudTable, ToastsWaitTheirTurns) {
    HudFixture f;
    // Moves the clock by setting the tick. Whole seconds divide evenly, so the times below can be
    // compared exactly as doubles.
    const auto seconds = [&](std::uint32_t s) { f.world.tick = s * f.world.tick_hz; };
    const auto queue = [&] {
        std::vector<std::pair<std::string, double>> out;
        for (const scene::HudToast& t : f.ui().toasts) out.emplace_back(t.text, t.shown_at);
        return out;
    };
    using Queue = std::vector<std::pair<std::string, double>>;
    seconds(0);
    EXPECT_EQ(f.run("for i = 1, 5 do Hud.toast('t' .. i) end"), "");
    // The first three take the three places at once; t4 and t5 wait until those end at 3 s.
    EXPECT_EQ(queue(), (Queue{{"t1", 0}, {"t2", 0}, {"t3", 0}, {"t4", 3}, {"t5", 3}}));
    seconds(4);
    EXPECT_EQ(f.run("Hud.toast('six')"), "");
    // At 4 s the first three are over, and t4 and t5 hold two places until 6 s. The third is free,
    // so the new toast starts right away.
    EXPECT_EQ(queue(), (Queue{{"t4", 3}, {"t5", 3}, {"six", 4}}));
    seconds(5);
    EXPECT_EQ(f.run("Hud.toast('seven')"), "");
    // All three places are taken, until 6, 6 and 7 s, so the new toast gets the earliest end, 6 s.
    EXPECT_EQ(queue(), (Queue{{"t4", 3}, {"t5", 3}, {"six", 4}, {"seven", 6}}));
    seconds(8);
    EXPECT_EQ(f.run("Hud.toast('eight')"), "");
    // Only the toast that runs from 6 to 9 s is left, so the next one starts at the current time.
    EXPECT_EQ(queue(), (Queue{{"seven", 6}, {"eight", 8}}));
}

// The client's calls that take a short name (an option's one of a few names, an action id) refuse
// a long text without reading it and show its first 64 characters where they quote it; so does
// the warning of an input name that is no action.
TEST(HudTable, LongNamesAreRefusedUnreadAndShownCut) {
    HudFixture f;
    const std::string shown(64, 'x');
    // 2 ^ 20 is 1,048,576 characters, far beyond any name the calls accept.
    const std::string huge = "local huge = string.rep('x', 2 ^ 20) ";
    // Owns its strings, because the sources are joined at run time.
    struct TextCase {
        std::string source, expected;
    };
    // Most of these messages list the accepted names and leave the given one out. Actions.show
    // quotes it, so only its expected text holds the 64 characters.
    const std::vector<TextCase> refused = {
        {huge + "Hud.text('t', 'Hi', {anchor = huge})",
         "error: snippet:1: Hud.text: anchor must be one of TopLeft, Top, TopRight, Center, "
         "BottomLeft, Bottom, BottomRight"},
        {huge + "Hud.button('b', 'Go', {action = huge})",
         "error: snippet:1: Hud.button: action must be primary, interact or jump"},
        {huge + "Hud.button('b', 'Go', {action = 'jump', key = huge})",
         "error: snippet:1: Hud.button: key must be one character"},
        {huge + "Hud.counter('n', {value = 1, region = huge})",
         "error: snippet:1: Hud.counter: region must be \"status\" or \"currency\""},
        {huge + "Camera.moveTo(Vector3.new(0, 0, 0), {ease = huge})",
         "error: snippet:1: Camera.moveTo: expected one of \"linear\", \"easeIn\", \"easeOut\", "
         "\"easeInOut\""},
        {huge + "Actions.show(huge, true)",
         "error: snippet:1: Actions.show: no action \"" + shown + "\""},
    };
    for (const auto& c : refused) EXPECT_EQ(f.run(c.source), c.expected) << c.source;
    // Unlike the calls above, Input.isDown raises no error for an unknown name: it reads false and
    // logs a warning.
    EXPECT_EQ(f.run(huge + "return Input.isDown(huge)"), "false");
    const auto& lines = f.host.state->log_lines;
    ASSERT_FALSE(lines.empty());
    // The quote marks on both sides pin the cut at exactly 64 characters.
    EXPECT_NE(lines.back().find("\"" + shown + "\""), std::string::npos) << lines.back();
    // Bounds the whole line, so the long name can't slip in elsewhere. On failure only the length
    // is printed.
    EXPECT_LT(lines.back().size(), 300u) << lines.back().size();
}

TEST(HudTable, SidesAndInput) {
    HudFixture client;
    EXPECT_EQ(client.run("return Input.isDown('jump'), Input.isDown('dash'), Input.isDown('dash')"),
              "false | false | false");
    ASSERT_FALSE(client.host.state->log_lines.empty());
    EXPECT_EQ(client.host.state->log_lines.back(),
              "warning: Input.isDown: \"dash\" is not a built-in or a defined game action; it "
              "reads false");
    // The unknown name was asked for twice but is warned about once, which keeps a script that
    // polls it from flooding the log.
    EXPECT_EQ(client.host.state->log_lines.size(), 1u);
    // The side is decided for each function, not for the table: Input.isDown works here while
    // Input.onTap belongs to the server.
    EXPECT_EQ(client.run("Input.onTap(function() end)"),
              "error: snippet:1: Input.onTap is only available on the server");
    WorldFixture server;
    for (const char* call :
         {"Hud.text('a', 'b')", "Hud.bar('a', {value = 1})", "Hud.objective('x')",
          "Hud.setVisible(true)", "Input.isDown('jump')"}) {
        // Takes the name in front of the parenthesis, "Hud.text" from "Hud.text('a', 'b')". Each
        // call in the list must contain one, or the length would be npos and the constructor would
        // throw.
        std::string name(call, std::string_view(call).find('('));
        EXPECT_EQ(server.run(call),
                  "error: snippet:1: " + name + " is only available on the client");
    }
}

}  // namespace
}  // namespace dravo::script
