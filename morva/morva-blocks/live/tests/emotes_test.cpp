// The emotes block over ticks: wheel picks and their one-second window, each refusal, "/e " in
// chat, UI wheel replies, `auto` off, the short-emote hold, emotes ended by moving, by expiry
// and by death, and the calls with their argument errors.
#include <gtest/gtest.h>

#include <random>

#include "morva/morva-blocks/blocks/emotes/emotes_block.h"
#include "morva/morva-blocks/blocks/emotes/live/emote_lookups.h"
#include "morva/morva-blocks/blocks/emotes/live/emote_play.h"
#include "morva/morva-blocks/live/tests/mechanism_world.h"
#include "morva/morva-blocks/live/tests/random_calls.h"
#include "morva/morva-gameui/records.h"
#include "morva/morva-world/actions/press_layout.h"

namespace morva::blocks {
namespace {

using testing::call;
using testing::MechanismWorld;
using world::ControlInput;

// Ends before any settings table, so a test can append its own "[blocks.emotes.settings]" section.
const std::string k_emotes = "[blocks.emotes]\nversion = \"1\"\n";

// A world with the emotes block, ground and one joined player. The constructor runs one step and
// then clears `events`, so what joining raised never shows up in the first `heard()`.
struct EmoteWorld : MechanismWorld {
    explicit EmoteWorld(const std::string& more = "") : MechanismWorld(k_emotes + more) {
        ground();
        player = join();
        step();
        events.clear();
    }
    // Picks wheel slot `slot` in the next tick (a one-off press), then runs it.
    void pick(std::uint8_t slot) {
        ControlInput in;
        in.press = world::flag_press(world::PressKind::Emote, slot);
        input(player, in);
        step();
    }
    // The emotes events since the last call, as "Emoted wave", "Refused wave too_fast".
    std::vector<std::string> heard() {
        std::vector<std::string> out;
        // Events sit in two places: those gathered in `events`, and those still queued in the
        // world because a test called the block directly without a step. Both are emptied, the
        // gathered ones first, and other blocks' events are dropped with them.
        std::vector<BlockEvent> all = std::exchange(events, {});
        for (BlockEvent& e : std::exchange(world.events, {})) all.push_back(std::move(e));
        for (const BlockEvent& e : all) {
            if (e.block != "emotes") continue;
            std::string text = e.event;
            // Starts at 1 to skip the entity that leads the payload; values that are not strings
            // are left out. A refusal holding "cheer" and "too_fast" thus becomes "Refused cheer
            // too_fast".
            for (std::size_t i = 1; i < e.payload.size(); ++i)
                if (e.payload[i].as_str()) text += " " + *e.payload[i].as_str();
            out.push_back(text);
        }
        return out;
    }
    std::string playing(ScriptId id) {
        auto r = call(world, "emotes", "playing", {Value::entity(id)});
        // A failed call gives a text of its own, so it cannot be mistaken for an emote's id or for
        // a player with nothing playing.
        return r && *r ? *(*r)->as_str() : "(error)";
    }
    ScriptId player = 0;
};

using Texts = std::vector<std::string>;

// The settings are read by their place in the list, so the constants in `emote_setting` must
// follow the order of the declaration. Adding or moving a setting on one side only would make the
// block read the wrong value.
TEST(Emotes, SettingsByPosition) {
    const BlockDescriptor d = declare_emotes_block();
    const std::pair<const char*, std::size_t> settings[] = {
        {"wheel", emote_setting::wheel},    {"in_combat", emote_setting::in_combat},
        {"auto", emote_setting::auto_play}, {"sit", emote_setting::sit},
        {"chat", emote_setting::chat},      {"ui", emote_setting::ui}};
    for (const auto& [name, at] : settings) {
        ASSERT_LT(at, d.settings.size());
        EXPECT_EQ(d.settings[at].name, name);
    }
    // With no values at all, every setting falls back to its default.
    const EmoteSettings plain = read_emote_settings({});
    EXPECT_EQ(plain.wheel.size(), 8u);
    EXPECT_FALSE(plain.in_combat);
    EXPECT_TRUE(plain.auto_play && plain.sit && plain.chat && plain.ui);
    // A wheel that is given but has no entries stays empty; the default eight are used only when
    // the value is missing.
    const EmoteSettings empty = read_emote_settings(ValueList{Value::list({})});
    EXPECT_TRUE(empty.wheel.empty());
}

TEST(Emotes, WheelPicksAndTheOneSecondWindow) {
    EmoteWorld w;
    w.pick(1);
    EXPECT_EQ(w.heard(), (Texts{"Emoted wave"}));
    EXPECT_EQ(w.playing(w.player), "wave");
    // This pick runs in the very next tick, well inside the second started by the accepted one.
    w.pick(3);
    EXPECT_EQ(w.heard(), (Texts{"Refused cheer too_fast"}));
    w.pick(9);  // past the wheel: nothing
    EXPECT_TRUE(w.heard().empty());
    // With these twenty steps the next pick comes 23 ticks after the accepted one, and a second is
    // 20 ticks.
    w.step(20);
    // Takes away whatever the wait raised, so that `later` holds only the events of the last pick.
    // They are not checked here.
    Texts ended = w.heard();
    w.pick(3);
    Texts later = w.heard();
    // Looks at the last event only, so an earlier one from the same tick does not matter.
    EXPECT_EQ(later.back(), "Emoted cheer") << "a refusal never restarts the window";
    (void)ended;
}

TEST(Emotes, RefusalsInOrder) {
    // A wheel of one emote leaves "clap" known to the block but not on the wheel.
    EmoteWorld w("[blocks.emotes.settings]\nwheel = [\"wave\"]\n");
    EXPECT_FALSE(request_emote(w.world, w.player, "moonwalk", false));
    // The last argument asks for the wheel check. The later requests for "clap" pass false, so the
    // missing slot no longer stops them and the combat rule is what refuses.
    EXPECT_FALSE(request_emote(w.world, w.player, "clap", true));
    EXPECT_EQ(w.heard(), (Texts{"Refused moonwalk unknown", "Refused clap not_on_wheel"}));
    // Damage handed straight to the block's event handler puts the player in combat without any
    // real fight.
    const BlockEvent damaged{"health", "Damaged", {Value::entity(w.player), Value::number(5)}};
    emotes_on_events(w.world, std::span(&damaged, 1));
    EXPECT_FALSE(request_emote(w.world, w.player, "clap", false));
    EXPECT_EQ(w.heard(), (Texts{"Refused clap combat"}));
    // Three seconds are 60 ticks; the extra step goes past the edge.
    w.step(61);  // three seconds later
    w.heard();
    EXPECT_TRUE(request_emote(w.world, w.player, "clap", false));
    EXPECT_EQ(w.heard(), (Texts{"Emoted clap"}));
    EXPECT_FALSE(request_emote(w.world, 424242, "clap", false)) << "not a player";
}

TEST(Emotes, ChatCommandAndUiReplies) {
    EmoteWorld w("[blocks.emotes.settings]\nwheel = [\"wave\"]\n");
    auto say = [&](const char* text) {
        const BlockEvent e{"chat", "Message", {Value::entity(w.player), Value::string(text)}};
        emotes_on_events(w.world, std::span(&e, 1));
    };
    // Spaces around the command are dropped and the name is matched in any letter case.
    say("  /e SHRUG  ");
    EXPECT_EQ(w.heard(), (Texts{"Emoted shrug"})) << "chat plays emotes off the wheel too";
    // Four seconds clear the request window and whatever "shrug" still had to report, so the
    // silence checked below comes from the texts themselves.
    w.step(80);
    w.heard();
    // A second word, a missing name and a non-breaking space in place of the plain one are not
    // emote commands. They raise no event at all, not even a refusal.
    say("/e two words");
    say("/e    ");
    say("/e\xC2\xA0wave");
    EXPECT_TRUE(w.heard().empty());

    dravo::net::ui_reply::MenuPick pick;
    pick.menu = gameui::emote_menu_id;
    pick.id = "wave";
    // True tells the caller the reply was for this block. The pick also plays, which shows that
    // the ignored chat lines started no window.
    EXPECT_TRUE(emote_ui_reply(w.world, w.player, pick));
    EXPECT_EQ(w.heard(), (Texts{"Emoted wave"}));
    // A reply from another menu is turned down even though its id is a real emote.
    pick.menu = 4;
    EXPECT_FALSE(emote_ui_reply(w.world, w.player, pick));
}

TEST(Emotes, AutoOffOnlyAnnounces) {
    EmoteWorld w("[blocks.emotes.settings]\nauto = false\n");
    w.pick(1);
    // The request passes the same checks, but the game is only told of it: "Requested" replaces
    // "Emoted" and nothing plays.
    EXPECT_EQ(w.heard(), (Texts{"Requested wave"}));
    EXPECT_EQ(w.playing(w.player), "");
    w.pick(1);
    EXPECT_EQ(w.heard(), (Texts{"Refused wave too_fast"})) << "the window started anyway";
}

TEST(Emotes, EndingsByMoveExpiryAndDeath) {
    // `play` takes its optional arguments as lists, where an empty list means not given. The first
    // is the loop flag and the second the length in seconds.
    EmoteWorld w;
    // A looping emote runs until the player moves.
    ASSERT_EQ(**call(w.world, "emotes", "play",
                     {Value::entity(w.player), Value::string("dance1"),
                      Value::list({Value::boolean(true)}), Value::list({})}),
              Value::boolean(true));
    // A looping emote keeps zero in the third field, and the thirty steps below do not end it.
    EXPECT_EQ(w.get(w.player, "Emote")[2], Value::number(0));
    w.step(30);
    EXPECT_EQ(w.playing(w.player), "dance1");
    ControlInput walk;
    // One tick of stick input is enough to end the loop and raise "Stopped".
    walk.stick.y = -1;
    w.input(w.player, walk);
    w.step();
    EXPECT_EQ(w.playing(w.player), "");
    EXPECT_EQ(w.heard(), (Texts{"Stopped dance1"}));

    // A part's emote is never cancelled by input; it ends at its time.
    const ScriptId statue = w.part({4, 1, 4}, {1, 2, 1});
    ASSERT_EQ(**call(w.world, "emotes", "play",
                     {Value::entity(statue), Value::string("bow"), Value::list({}),
                      Value::list({Value::number(0.5)})}),
              Value::boolean(true));
    // Half a second is 10 ticks, so twelve steps pass the end with two to spare.
    w.step(12);
    EXPECT_EQ(w.playing(statue), "");

    // A short emote holds the player; death stops a running one.
    ASSERT_TRUE(request_emote(w.world, w.player, "wave", false));
    const EmoteState* state = w.world.store.resource<EmoteState>();
    ASSERT_TRUE(state);
    EXPECT_EQ(state->held, std::vector<ScriptId>{w.player});
    // Drops the "Emoted wave" event so that the next check sees only what the death raised.
    w.heard();
    const BlockEvent died{"health", "Died", {Value::entity(w.player)}};
    emotes_on_events(w.world, std::span(&died, 1));
    EXPECT_EQ(w.heard(), (Texts{"Stopped wave"}));
    // Leaving must also remove the player's entry in `last_request`, or entries would pile up as
    // players come and go.
    emotes_player_left(w.world, w.player);
    EXPECT_TRUE(w.world.store.resource<EmoteState>()->last_request.empty());
}

TEST(Emotes, CallErrorsAndNames) {
    EmoteWorld w;
    // An empty entity value and an id that is not in the world are separate errors, each with its
    // own text.
    EXPECT_EQ(call(w.world, "emotes", "stop", {Value::entity(std::nullopt)}).error(),
              "expected an entity");
    EXPECT_EQ(call(w.world, "emotes", "playing", {Value::entity(999999)}).error(),
              "no entity 999999");
    EXPECT_EQ(**call(w.world, "emotes", "name", {Value::string("dance2")}), Value::string("Spin"));
    // An unknown id is not an error; it comes back unchanged as its own name.
    EXPECT_EQ(**call(w.world, "emotes", "name", {Value::string("zzz")}), Value::string("zzz"));
    EXPECT_EQ(**call(w.world, "emotes", "ui", {}), Value::boolean(true));
    // Stopping a player with nothing playing answers false and does not fail.
    EXPECT_EQ(**call(w.world, "emotes", "stop", {Value::entity(w.player)}), Value::boolean(false));
}

}  // namespace
}  // namespace morva::blocks

namespace morva::blocks {
namespace {

// Nothing is expected of the answers; the test passes when every call returns.
TEST(Emotes, ValuesOfAnyKindNeverCrash) {
    EmoteWorld w;
    (void)w.part({1, 1, 1}, {1, 1, 1}, 1);
    testing::call_natives_at_random(w.world, "emotes", 60);
    // Wheel slots and chat texts of any shape from the player.
    std::mt19937 random(3);
    for (int i = 0; i < 40; ++i) {
        // The cast keeps the low eight bits, so slots from 0 to 255 are tried, mostly past the end
        // of the wheel.
        w.pick(static_cast<std::uint8_t>(random()));
        std::string text = "/e ";
        // Adds zero to five bytes of any value, including zero bytes and sequences that are not
        // valid UTF-8.
        for (int n = random() % 6; n > 0; --n) text += static_cast<char>(random());
        const BlockEvent said{"chat", "Message", {Value::entity(w.player), Value::string(text)}};
        emotes_on_events(w.world, std::span(&said, 1));
    }
}

}  // namespace
}  // namespace morva::blocks
