// The emotes block over ticks: wheel picks and their one-second window, each refusal, "/e " in
// chat, UI wheel replies, `auto` off, the short-emote hold, emotes ended by moving, by expiry
// and by death, and the calls with their argument errors; seats taken and left by presses and
// calls, the nearby seat's reach and angle, and the Emote action's key.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "morva/morva-blocks/blocks/emotes/emote_settings.h"
#include "morva/morva-blocks/blocks/emotes/emotes_block.h"
#include "morva/morva-blocks/blocks/emotes/live/emote_lookups.h"
#include "morva/morva-blocks/blocks/emotes/live/emote_play.h"
#include "morva/morva-blocks/blocks/emotes/live/seats.h"
#include "morva/morva-blocks/live/tests/mechanism_world.h"
#include "morva/morva-blocks/live/tests/random_calls.h"
#include "morva/morva-blocks/live/tests/settings_agreement.h"
#include "morva/morva-blocks/settings/config_reads.h"
#include "morva/morva-gameui/records.h"
#include "morva/morva-world/actions/actions.h"
#include "morva/morva-world/actions/press_layout.h"
#include "morva/morva-world/actions/press_routing.h"
#include "morva/morva-world/players/player_mode.h"
#include "morva/morva-world/tests/event_texts.h"

namespace morva::blocks {
namespace {

using schema::Vec3;
using testing::call;
using testing::MechanismWorld;
using world::ControlInput;

// Comes first in each world's game text; a test appends its settings table and further blocks
// behind it.
const std::string k_emotes = "[blocks.emotes]\nversion = \"1\"\n";
// The blocks whose events the emotes block hears.
const std::string k_heard = "[blocks.chat]\nversion = \"1\"\n[blocks.health]\nversion = \"1\"\n";

// A block event as the world queues it (with its block's and event's positions).
BlockEvent queued(world::World& world, std::string_view block, std::string_view event,
                  ValueList payload) {
    // The event is taken straight back out of the world's queue, so the test can hand it to
    // `emotes_on_events` itself and later steps do not find it there.
    world::emit_block_event(world, block, event, std::move(payload));
    BlockEvent e = std::move(world.events.back());
    world.events.pop_back();
    return e;
}

// A world with the emotes block, ground and one joined player. The first step and the clearing
// leave the tests an empty event list, free of what joining brought.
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
        // Slots count from 1: with the default wheel, slot 1 is "wave" and slot 3 is "cheer".
        in.press = world::flag_press(world::PressKind::Emote, slot);
        input(player, in);
        step();
    }
    // The emotes events since the last call, as "Emoted wave", "Refused wave too_fast".
    std::vector<std::string> heard() {
        std::vector<std::string> out;
        // Events lie in two places: those the steps have collected, and those still queued in the
        // world because the test called a function directly. The collected ones are older and go
        // first; both lists are emptied, so the next call starts afresh.
        std::vector<BlockEvent> all = std::exchange(events, {});
        for (BlockEvent& e : std::exchange(world.events, {})) all.push_back(std::move(e));
        for (const BlockEvent& e : all) {
            if (!world::testing::of_block(world, e, "emotes")) continue;
            std::string text = world::testing::event_name(world, e);
            // The first payload value is skipped and only texts are added. `Sat` carries a player
            // and a seat, both entities, so it reads as plain "Sat".
            for (std::size_t i = 1; i < e.payload.size(); ++i)
                if (e.payload[i].as_str()) text += " " + *e.payload[i].as_str();
            out.push_back(text);
        }
        return out;
    }
    // An empty text means no emote is playing; "(error)" means the call itself failed, so the two
    // cannot be mixed up in a comparison.
    std::string playing(ScriptId id) {
        auto r = call(world, "emotes", "playing", {Value::entity(id)});
        return r && *r ? *(*r)->as_str() : "(error)";
    }
    ScriptId player = 0;
};

using Texts = std::vector<std::string>;

// The hand-written reader the settings table replaced, kept to check that both read alike.
EmoteSettings former_emote_settings(std::span<const Value> values) {
    // A value that is absent or not a boolean gives the default.
    auto flag_at = [&](std::size_t at, bool fallback) {
        const Value* v = item_at(values, at);
        return v && v->as_bool() ? *v->as_bool() : fallback;
    };
    EmoteSettings out;
    // It filled a struct whose wheel started empty; a made struct now holds the default wheel.
    out.wheel.clear();
    const Value* wheel = item_at(values, 0);
    // Only an absent or non-list value brings the default wheel. A list that is present but empty
    // leaves the wheel empty, which is a valid setting.
    if (!wheel || !wheel->as_list()) {
        out.wheel = {"wave", "dance1", "cheer", "clap", "laugh", "point", "sit", "dance2"};
    } else {
        for (std::string& id : list_text_items(wheel)) {
            if (!id.empty()) out.wheel.push_back(std::move(id));
        }
    }
    // The positions 1 to 5 follow the order of the block's settings and must match the table's
    // order for the comparison to mean anything.
    out.in_combat = flag_at(1, false);
    out.auto_play = flag_at(2, true);
    out.sit = flag_at(3, true);
    out.chat = flag_at(4, true);
    out.ui = flag_at(5, true);
    return out;
}

TEST(Emotes, TheTableReadsAsTheFormerReader) {
    // A wheel with an empty text and a number among its ids: both are dropped, and the other two
    // keep their order.
    const ValueList odd_wheel{Value::list(
        {Value::string("wave"), Value::string(""), Value::integer(3), Value::string("clap")})};
    for (const testing::SettingsCase& c :
         testing::settings_cases(emote_settings_table().fields(), {odd_wheel})) {
        EXPECT_EQ(read_emote_settings(c.values), former_emote_settings(c.values))
            << c.field << " with " << c.values.size() << " values";
    }
    EXPECT_EQ(read_emote_settings(odd_wheel).wheel, (std::vector<std::string>{"wave", "clap"}));
    const EmoteSettings plain = read_emote_settings({});
    EXPECT_EQ(plain.wheel.size(), 8u);
    EXPECT_FALSE(plain.in_combat);
    EXPECT_TRUE(plain.auto_play && plain.sit && plain.chat && plain.ui);
    // An empty list is not the same as no value: the wheel stays empty instead of taking the eight
    // defaults.
    const EmoteSettings empty = read_emote_settings(ValueList{Value::list({})});
    EXPECT_TRUE(empty.wheel.empty());
}

TEST(Emotes, WheelPicksAndTheOneSecondWindow) {
    EmoteWorld w;
    w.pick(1);
    EXPECT_EQ(w.heard(), (Texts{"Emoted wave"}));
    EXPECT_EQ(w.playing(w.player), "wave");
    // One tick after the accepted wave, so still inside its one-second window.
    w.pick(3);
    EXPECT_EQ(w.heard(), (Texts{"Refused cheer too_fast"}));
    w.pick(9);  // past the wheel: nothing
    EXPECT_TRUE(w.heard().empty());
    // Twenty ticks make one second. Together with the picks in between, the accepted wave is now
    // more than a second old.
    w.step(20);
    // Drained here so that `later` holds only what the next pick brings. Only its last event is
    // compared, because the new emote may first end an old one.
    Texts ended = w.heard();
    w.pick(3);
    Texts later = w.heard();
    EXPECT_EQ(later.back(), "Emoted cheer") << "a refusal never restarts the window";
    (void)ended;
}

TEST(Emotes, RefusalsInOrder) {
    // The wheel holds just "wave", so "clap" is a known emote that is off the wheel. The health
    // block is needed for its `Damaged` event.
    EmoteWorld w("[blocks.emotes.settings]\nwheel = [\"wave\"]\n" + k_heard);
    EXPECT_FALSE(request_emote(w.world, w.player, "moonwalk", false));
    // The same "clap" is refused here for coming from input; the later requests pass false and get
    // past the wheel check.
    EXPECT_FALSE(request_emote(w.world, w.player, "clap", true));
    EXPECT_EQ(w.heard(), (Texts{"Refused moonwalk unknown", "Refused clap not_on_wheel"}));
    const BlockEvent damaged =
        queued(w.world, "health", "Damaged", {Value::entity(w.player), Value::number(5)});
    // Damage is noted by the hook, with no step in between, so the next request falls at the same
    // world time and is refused as combat.
    emotes_on_events(w.world, std::span(&damaged, 1));
    EXPECT_FALSE(request_emote(w.world, w.player, "clap", false));
    EXPECT_EQ(w.heard(), (Texts{"Refused clap combat"}));
    // 61 ticks are 3.05 s, just beyond the three seconds that damage blocks emotes.
    w.step(61);  // three seconds later
    w.heard();
    EXPECT_TRUE(request_emote(w.world, w.player, "clap", false));
    EXPECT_EQ(w.heard(), (Texts{"Emoted clap"}));
    EXPECT_FALSE(request_emote(w.world, 424242, "clap", false)) << "not a player";
}

TEST(Emotes, ChatCommandAndUiReplies) {
    EmoteWorld w("[blocks.emotes.settings]\nwheel = [\"wave\"]\n" + k_heard);
    auto say = [&](const char* text) {
        const BlockEvent e =
            queued(w.world, "chat", "Message", {Value::entity(w.player), Value::string(text)});
        emotes_on_events(w.world, std::span(&e, 1));
    };
    // Blanks around the message are trimmed and the id is matched in lower case, so this asks for
    // "shrug".
    say("  /e SHRUG  ");
    EXPECT_EQ(w.heard(), (Texts{"Emoted shrug"})) << "chat plays emotes off the wheel too";
    // Four seconds, so that the window opened by the shrug cannot be what silences the messages
    // below.
    w.step(80);
    w.heard();
    // None of these three is a command: one has two words, one has no id, and one has a no-break
    // space where the blank belongs. They are ignored without even a `Refused`.
    say("/e two words");
    say("/e    ");
    say("/e\xC2\xA0wave");
    EXPECT_TRUE(w.heard().empty());

    dravo::net::ui_reply::MenuPick pick;
    // The reply counts only with the emote wheel's own menu id; a pick from another menu, such as
    // 4 below, gives false.
    pick.menu = gameui::emote_menu_id;
    pick.id = "wave";
    EXPECT_TRUE(emote_ui_reply(w.world, w.player, pick));
    EXPECT_EQ(w.heard(), (Texts{"Emoted wave"}));
    pick.menu = 4;
    EXPECT_FALSE(emote_ui_reply(w.world, w.player, pick));
}

TEST(Emotes, AutoOffOnlyAnnounces) {
    EmoteWorld w("[blocks.emotes.settings]\nauto = false\n");
    w.pick(1);
    // With `auto` off an accepted pick is only announced, leaving it to scripts to play something,
    // so `playing` stays empty.
    EXPECT_EQ(w.heard(), (Texts{"Requested wave"}));
    EXPECT_EQ(w.playing(w.player), "");
    w.pick(1);
    EXPECT_EQ(w.heard(), (Texts{"Refused wave too_fast"})) << "the window started anyway";
}

TEST(Emotes, EndingsByMoveExpiryAndDeath) {
    // The endings by death need the health block, whose `Died` event the hook listens for.
    EmoteWorld w(k_heard);
    // A looping emote runs until the player moves.
    ASSERT_EQ(**call(w.world, "emotes", "play",
                     {Value::entity(w.player), Value::string("dance1"),
                      Value::list({Value::boolean(true)}), Value::list({})}),
              Value::boolean(true));
    // A looping emote stores 0 as its end time, the third value of the record.
    EXPECT_EQ(w.get(w.player, "Emote")[2], Value::number(0));
    // One and a half seconds without input: the emote must still be running, so that the stop
    // below can only come from the walk.
    w.step(30);
    EXPECT_EQ(w.playing(w.player), "dance1");
    ControlInput walk;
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
    // Half a second is 10 ticks; two more make sure the end has been passed.
    w.step(12);
    EXPECT_EQ(w.playing(statue), "");

    // A short emote holds the player; death stops a running one.
    ASSERT_TRUE(request_emote(w.world, w.player, "wave", false));
    const EmoteState* state = w.world.store.resource<EmoteState>();
    ASSERT_TRUE(state);
    EXPECT_EQ(state->held, std::vector<ScriptId>{w.player});
    // Drops the `Emoted` of the request, so that the list below holds only what the death caused.
    w.heard();
    const BlockEvent died = queued(w.world, "health", "Died", {Value::entity(w.player)});
    emotes_on_events(w.world, std::span(&died, 1));
    EXPECT_EQ(w.heard(), (Texts{"Stopped wave"}));
    // The accepted wave had entered this player in `last_request`, so an empty map shows that the
    // entry was removed.
    emotes_player_left(w.world, w.player);
    EXPECT_TRUE(w.world.store.resource<EmoteState>()->last_request.empty());
}

TEST(Emotes, CallErrorsAndNames) {
    EmoteWorld w;
    // An entity value that is not set is told apart from one whose id does not exist; each has its
    // own message.
    EXPECT_EQ(call(w.world, "emotes", "stop", {Value::entity(std::nullopt)}).error(),
              "expected an entity");
    EXPECT_EQ(call(w.world, "emotes", "playing", {Value::entity(999999)}).error(),
              "no entity 999999");
    EXPECT_EQ(**call(w.world, "emotes", "name", {Value::string("dance2")}), Value::string("Spin"));
    // An unknown id comes back unchanged instead of as an error.
    EXPECT_EQ(**call(w.world, "emotes", "name", {Value::string("zzz")}), Value::string("zzz"));
    EXPECT_EQ(**call(w.world, "emotes", "ui", {}), Value::boolean(true));
    // Nothing is playing, so there is nothing to stop; that is a plain false, not an error.
    EXPECT_EQ(**call(w.world, "emotes", "stop", {Value::entity(w.player)}), Value::boolean(false));
}

// A world with a seat: a low box whose seat point lies 0.92 m above its top.
struct SeatWorld : EmoteWorld {
    explicit SeatWorld(const std::string& more = "") : EmoteWorld(more) {
        // The box stands on the ground with its top at 0.5, which puts the seat point at y 1.42,
        // 1.5 m ahead of the origin.
        seat = seat_box({0, 0.25f, -1.5f});
    }
    ScriptId seat_box(Vec3 at, Vec3 size = {1, 0.5f, 1}) {
        const ScriptId id = part(at, size);
        // No offset and no turn of its own, so the seat point depends on the part alone.
        put(id, "Sittable", {Value::vec3(0, 0, 0), Value::number(0)});
        return id;
    }
    // Presses interact at the seat in the next tick, after a tick with the button up.
    void press_seat(ScriptId who) {
        // The tick that only aims releases the button, so a second call counts as a new press and
        // not as one held down.
        aim(who, {0, 0.25f, -1.5f});
        step();
        press(who, {0, 0.25f, -1.5f});
        step();
    }
    ScriptId seat = 0;
};

TEST(Seats, PressesSitDownAndStandUp) {
    SeatWorld w;
    w.aim(w.player, {0, 0.25f, -1.5f});
    // Claims are read after a step, once the new aim has reached the world.
    w.step();
    EXPECT_EQ(world::first_press_claim(w.world, w.player), "Sit");
    w.press_seat(w.player);
    EXPECT_EQ(w.heard(), (Texts{"Sat"}));
    ASSERT_EQ(w.playing(w.player), "seated");
    // The seat is the last value of the `Emote` record.
    EXPECT_EQ(w.get(w.player, "Emote").back(), Value::entity(w.seat));
    const Vec3 sat = w.position(w.player);
    EXPECT_NEAR(sat.x, 0, 1e-3);
    EXPECT_NEAR(sat.z, -1.5, 1e-3);
    // 0.25 for the box's centre, 0.25 for half its height and 0.92 of sitting height.
    EXPECT_NEAR(sat.y, 1.42, 0.05);
    EXPECT_EQ(world::first_press_claim(w.world, w.player), "Stand");
    w.step(40);
    EXPECT_EQ(w.playing(w.player), "seated") << "sitting does not end by itself";
    w.press_seat(w.player);
    // Standing up is stopping the emote, so `Stopped` comes first and `Stood` follows.
    EXPECT_EQ(w.heard(), (Texts{"Stopped seated", "Stood"}));

    // The seat part going away stands the sitter up.
    ASSERT_EQ(**call(w.world, "emotes", "sit", {Value::entity(w.player), Value::entity(w.seat)}),
              Value::boolean(true));
    w.heard();
    ASSERT_TRUE(world::apply_world_op(w.world, world::op::Destroy{w.seat}));
    // Destroying the part does not stop the emote by itself; the system notices the lost seat in
    // the next tick.
    w.step();
    EXPECT_EQ(w.heard(), (Texts{"Stopped seated", "Stood"}));
}

TEST(Seats, APressSitsOnTheSeatAheadWithoutAimingAtIt) {
    SeatWorld w;
    // A level look passes over the low seat 1.5 m ahead.
    const Vec3 ahead{0, 1.5f, -20};
    w.aim(w.player, ahead);
    w.step();
    // The aimed handler finds nothing because the look misses the box; the nearby handler takes
    // over with the seat ahead.
    EXPECT_FALSE(sit_press(w.world, w.player));
    EXPECT_EQ(sit_press_nearby(w.world, w.player), "Sit");
    w.press(w.player, ahead);
    w.step();
    EXPECT_EQ(w.heard(), (Texts{"Sat"}));
    EXPECT_FALSE(sit_press_nearby(w.world, w.player)) << "no nearby claim while seated";
}

TEST(Seats, SharingSittingAgainAndTheCalls) {
    SeatWorld w;
    // A second player, to show that one seat holds one figure.
    const ScriptId other = w.join(3, 0);
    auto sit = [&](ScriptId who, Value where) {
        return call(w.world, "emotes", "sit", {Value::entity(who), std::move(where)});
    };
    EXPECT_EQ(**sit(w.player, Value::entity(w.seat)), Value::boolean(true));
    EXPECT_EQ(**sit(other, Value::entity(w.seat)), Value::boolean(false)) << "taken";
    // Each player is shown the seats of the others: the second one finds the seat occupied, the
    // sitter itself finds none.
    EXPECT_EQ(occupied_seats(w.world, other), std::vector<ScriptId>{w.seat});
    EXPECT_TRUE(occupied_seats(w.world, w.player).empty());
    w.heard();
    // A sitter may take its own seat again, since that seat does not count as taken for it. The
    // running emote ends first, which gives the three events in this order.
    EXPECT_EQ(**sit(w.player, Value::entity(w.seat)), Value::boolean(true));
    EXPECT_EQ(w.heard(), (Texts{"Stopped seated", "Stood", "Sat"}));
    // Standing up someone who is not seated gives false and leaves the real sitter alone.
    EXPECT_EQ(**call(w.world, "emotes", "stand", {Value::entity(other)}), Value::boolean(false));
    EXPECT_EQ(**call(w.world, "emotes", "stand", {Value::entity(w.player)}), Value::boolean(true));

    // A seat needs `Sittable` and a `Part`; a failed sit leaves the player where it stood.
    const Vec3 before = w.position(other);
    // Has a `Part` but no `Sittable`.
    const ScriptId box = w.part({3, 0.25f, -2}, {1, 0.5f, 1});
    EXPECT_EQ(**sit(other, Value::entity(box)), Value::boolean(false));
    // The reverse: `Sittable` and a `Transform`, but no `Part`, so it has no seat point.
    const ScriptId bare = w.spawn_bare();
    w.world.store.insert(*world::entity_by_id(w.world, bare), world::Transform{{3, 1, 3}, {}});
    w.put(bare, "Sittable", {Value::vec3(0, 0, 0), Value::number(0)});
    EXPECT_EQ(**sit(other, Value::entity(bare)), Value::boolean(false));
    EXPECT_FALSE(seat_point(w.world, bare));
    // Compared exactly: both attempts fail for want of a seat point, before the player is moved at
    // all.
    EXPECT_EQ(w.position(other), before);

    // The player argument is checked before the seat. The second entry passes an entity that
    // exists but is no player, the fourth a valid player with an id that no entity has.
    struct Refusal {
        ValueList args;
        std::string text;
    } refusals[] = {
        {{Value::string("x"), Value::entity(w.seat)}, "argument 0: expected a player entity"},
        {{Value::entity(w.seat), Value::entity(w.seat)},
         "entity " + std::to_string(w.seat) + " is not a player"},
        {{Value::entity(w.player), Value::number(1)}, "expected an entity"},
        {{Value::entity(w.player), Value::entity(999999)}, "no entity 999999"},
    };
    for (const Refusal& r : refusals) EXPECT_EQ(emotes_sit_call(w.world, r.args).error(), r.text);
    EXPECT_EQ(emotes_stand_call(w.world, {}).error(), "argument 0: expected a player entity");
}

TEST(Seats, NearbySeatsByReachAndAngle) {
    // `dx` and `dz` are the seat point's offset from the eye across, with -z ahead; `rise` is its
    // height above the eye. The distances lie just on either side of the limits: 0.5 m in any
    // direction, 3 m ahead and 2 m up.
    struct Case {
        const char* name;
        float dx, dz, rise;
        bool found;
    } cases[] = {
        {"0.4 m behind", 0, 0.4f, 1.5f, true},
        {"2 m ahead", 0, -2, 1.5f, true},
        {"2 m at 45 degrees", 1.414f, -1.414f, 1.5f, true},
        {"2 m to the side", 2, 0, 1.5f, false},
        {"3.1 m ahead", 0, -3.1f, 1.5f, false},
        {"1.9 m above the eye", 0, -1, 1.9f, true},
        {"2.1 m above the eye", 0, -1, 2.1f, false},
    };
    for (const Case& c : cases) {
        // A fresh world for each case, so no seat of an earlier one can be found.
        EmoteWorld w;
        w.aim(w.player, {0, 1.5f, -20});
        w.step();
        const auto ray = world::player_aim_ray(w.world, w.player);
        ASSERT_TRUE(ray);
        const Vec3 eye = ray->origin;
        // A small floating seat whose point lies at the offset from the eye.
        const ScriptId seat =
            w.part({eye.x + c.dx, eye.y + c.rise - 0.97f, eye.z + c.dz}, {0.1f, 0.1f, 0.1f});
        w.put(seat, "Sittable", {Value::vec3(0, 0, 0), Value::number(0)});
        EXPECT_EQ(nearest_free_seat(w.world, w.player).has_value(), c.found) << c.name;
    }
}

// The setting turns off both press handlers and so the press itself, while the script call below
// still seats the player.
TEST(Seats, SitOffLeavesTheCallsOnly) {
    SeatWorld w("[blocks.emotes.settings]\nsit = false\n");
    w.aim(w.player, {0, 0.25f, -1.5f});
    w.step();
    EXPECT_FALSE(sit_press(w.world, w.player));
    EXPECT_FALSE(sit_press_nearby(w.world, w.player));
    w.press_seat(w.player);
    EXPECT_EQ(w.playing(w.player), "");
    EXPECT_EQ(**call(w.world, "emotes", "sit", {Value::entity(w.player), Value::entity(w.seat)}),
              Value::boolean(true));
}

TEST(Emotes, TheEmoteActionTakesAFreeKey) {
    using dravo::package::ActionDef;
    // Makes one action per character, named after it and bound to it, so that those keys count as
    // taken.
    auto with_keys = [](std::u32string keys) {
        std::vector<ActionDef> actions;
        for (char32_t k : keys) {
            ActionDef a = dravo::package::new_action(std::string(1, static_cast<char>(k)));
            a.key = k;
            actions.push_back(a);
        }
        return actions;
    };
    // Keys are tried in the order g, v, x, z, and the first free one is used. With all four taken
    // the action is still added, only without a key.
    struct Case {
        std::u32string taken;
        std::optional<char32_t> key;
    } cases[] = {{U"", U'g'}, {U"gv", U'x'}, {U"gvx", U'z'}, {U"gvxz", std::nullopt}};
    EmoteWorld w;
    for (const Case& c : cases) {
        std::vector<ActionDef> actions = with_keys(c.taken);
        add_emote_action(w.world, actions);
        // The action is appended, which is why the checks read the last element.
        ASSERT_EQ(actions.size(), c.taken.size() + 1);
        const ActionDef& emote = actions.back();
        EXPECT_EQ(emote.id, "emote");
        EXPECT_EQ(emote.label, "Emote");
        EXPECT_EQ(emote.icon, "star");
        EXPECT_EQ(emote.priority, 7);
        EXPECT_EQ(emote.key, c.key);
        // A second call finds the action already there and adds nothing.
        add_emote_action(w.world, actions);
        EXPECT_EQ(actions.size(), c.taken.size() + 1) << "added once";
    }
    // An empty wheel leaves nothing to pick, so no action is added.
    EmoteWorld empty("[blocks.emotes.settings]\nwheel = []\n");
    std::vector<ActionDef> none;
    add_emote_action(empty.world, none);
    EXPECT_TRUE(none.empty());
}

// The world's whole action list hands the game's own actions to the block, so the emote key
// keeps clear of them.
TEST(Emotes, TheEmoteKeyKeepsClearOfTheGamesActions) {
    EmoteWorld w;
    dravo::package::ActionDef gather = dravo::package::new_action("gather");
    gather.key = U'g';
    // The game's own action holds g, so the emote action has to move on to v.
    const auto merged = world::add_move_actions(w.world, {gather});
    const auto emote =
        std::ranges::find(merged, std::string("emote"), &dravo::package::ActionDef::id);
    ASSERT_NE(emote, merged.end());
    EXPECT_EQ(emote->key, U'v');
    EXPECT_EQ(std::ranges::count(merged, std::string("emote"), &dravo::package::ActionDef::id), 1);
    // A game that has an emote action of its own keeps it.
    dravo::package::ActionDef own = dravo::package::new_action("emote");
    own.label = "Dance";
    // An action with the id "emote" is already there, so the block adds none and the game's label
    // survives.
    const auto kept = world::add_move_actions(w.world, {own});
    ASSERT_EQ(std::ranges::count(kept, std::string("emote"), &dravo::package::ActionDef::id), 1);
    EXPECT_EQ(std::ranges::find(kept, std::string("emote"), &dravo::package::ActionDef::id)->label,
              "Dance");
}

TEST(Emotes, BotsSeeThePlayableWheel) {
    EmoteWorld w("[blocks.emotes.settings]\nwheel = [\"wave\", \"dance2\"]\n");
    using Pairs = std::vector<std::pair<std::string, std::string>>;
    using Query = Pairs (*)(const world::World&, ScriptId);
    // The query is looked up by name with its function type, so `Query` has to match the
    // registered signature. Both the pointer found and the function it points to are checked
    // before the call.
    const Query* q = block_behaviours().bot_query<Query>("emote_for_bot");
    ASSERT_TRUE(q && *q);
    // Pairs of id and shown name, in wheel order.
    EXPECT_EQ((*q)(w.world, w.player), (Pairs{{"wave", "Wave"}, {"dance2", "Spin"}}));
    world::set_player_mode(w.world, w.player, true);
    EXPECT_EQ((*q)(w.world, w.player), Pairs{}) << "nothing while spectating";
}
}  // namespace
}  // namespace morva::blocks

namespace morva::blocks {
namespace {

// Beyond the world's own set-up nothing is compared: the test passes when no call, pick or message
// brings the process down.
TEST(Emotes, ValuesOfAnyKindNeverCrash) {
    EmoteWorld w(k_heard);
    (void)w.part({1, 1, 1}, {1, 1, 1}, 1);
    testing::call_natives_at_random(w.world, "emotes", 60);
    // Wheel slots and chat texts of any shape from the player.
    std::mt19937 random(3);
    for (int i = 0; i < 40; ++i) {
        // The cast keeps the low eight bits, so slots range from 0 to 255, mostly past the wheel.
        w.pick(static_cast<std::uint8_t>(random()));
        std::string text = "/e ";
        // Zero to five bytes of any value, so the text may be empty after the command, hold zero
        // bytes or be invalid UTF-8.
        for (int n = random() % 6; n > 0; --n) text += static_cast<char>(random());
        const BlockEvent said =
            queued(w.world, "chat", "Message", {Value::entity(w.player), Value::string(text)});
        emotes_on_events(w.world, std::span(&said, 1));
    }
}

// A made settings struct is the block's settings as declared: every member initialiser is its
// field's default, so code that starts from `EmoteSettings{}` reads what a game that sets nothing
// gets.
TEST(MadeSettings, Emotes) { EXPECT_EQ(EmoteSettings{}, emote_settings_table().defaults()); }

}  // namespace
}  // namespace morva::blocks
