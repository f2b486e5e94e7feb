// The per-tick step: block events to handlers and waiting callbacks, the refresh, the output
// order; inbound remote events with their rate, drop lines and masking of quoted text.

#include "dravo/dravo-script/host/step.h"

#include <gtest/gtest.h>

#include "dravo/dravo-script/load/load.h"
#include "dravo/dravo-script/tests/host_fixture.h"
#include "morva/morva-world/blocks/block_context.h"
#include "morva/morva-world/blocks/world_events.h"
#include "morva/morva-world/new_world.h"

namespace dravo::script {
namespace {

using morva::blocks::BlockEvent;
using morva::schema::FieldType;
using morva::schema::Value;
using package::Side;
using testing::HostFixture;

// A deterministic host with two empty scripts, "a" at index 0 and "b" at 1, and a world with the
// door block at index 0 and the bell at 1. Tests put handlers into the host's state by script
// index, then run a tick with step_with and read its output. The order of the blocks matters,
// since some tests build event handles from those numbers.
struct StepFixture : HostFixture {
    explicit StepFixture(bool client = false)
        : HostFixture(testing::deterministic_config(), client) {
        // The signature goes to the registry and declares Opened only; the descriptors go to the
        // world and hold the full event lists. The door's descriptor copies the signature's
        // events, so the signature may be moved away only after that.
        morva::world::BlockSignature block;
        block.name = "door";
        block.events.push_back({"Opened",
                                {{FieldType::enumeration({"front", "back"}), "side"},
                                 {FieldType::list(FieldType::integer(), 8), "codes"}}});
        // The world's door block declares Opened with those fields, then Closed, Answered and
        // Knocked without fields; a bell block Rang and Answered.
        morva::blocks::BlockDescriptor door;
        door.name = "door";
        door.events = block.events;
        door.events.push_back({"Closed", {}});
        door.events.push_back({"Answered", {}});
        door.events.push_back({"Knocked", {}});
        morva::blocks::BlockDescriptor bell;
        bell.name = "bell";
        bell.events = {{"Rang", {}}, {"Answered", {}}};
        world.blocks.push_back(morva::world::block_config_defaults(std::move(door)));
        world.blocks.push_back(morva::world::block_config_defaults(std::move(bell)));
        world.registry.blocks.push_back(std::move(block));
        Side side = client ? Side::Client : Side::Server;
        // The sources are empty; the load is there to give host.scripts the two entries that
        // listen and the handler records refer to.
        auto errors = load_scripts(
            host, std::vector<package::Script>{{side, "a", ""}, {side, "b", ""}}, world);
        EXPECT_FALSE(errors);
    }

    // Adds the record straight to the state, without add_event_handler and its need for a running
    // script. The body is a chunk that returns the handler, made under the name of the script that
    // owns it, so script must be the index of a loaded one.
    void listen(std::size_t script, std::string block, std::string event, const char* body) {
        host.state->block_handlers.push_back({std::move(block), std::move(event),
                                              function(host.scripts[script].name, body), script});
    }

    /// The world's event of that block and name, queued with its ids.
    BlockEvent ev(std::string_view block, std::string_view event,
                  morva::schema::ValueList payload) const {
        // Looks the names up in the world's blocks, so the event carries the ids that the dispatch
        // goes by.
        return morva::world::find_block_event(world.blocks, block, event)
            .queued(std::move(payload));
    }

    StepOutput step_with(std::vector<BlockEvent> events, std::vector<InboundEvent> inbound = {}) {
        // The tick moves on before the step, so each call is a tick of its own; the rate tests
        // count ticks by their calls.
        ++world.tick;
        return step_scripts(host, world, events, std::move(inbound));
    }
};

TEST(StepScripts, HandlersOfOneEventShareTheConvertedValues) {
    StepFixture f;
    // The first handler writes 99 into the list and the second reads 99 where the event held 5:
    // the payload is converted once and both get the same table. The enumeration value 1 arrives
    // as "back", the second of the declared names.
    f.listen(0, "door", "Opened",
             "return function(side, codes) log(side, #codes) codes[1] = 99 end");
    f.listen(1, "door", "Opened", "return function(side, codes) log(side, codes[1]) end");
    f.listen(1, "door", "Closed", "return function() log('never') end");
    auto out = f.step_with(
        {f.ev("door", "Opened",
              {Value::enumeration(1), Value::list({Value::integer(5), Value::integer(6)})})});
    EXPECT_TRUE(out.errors.empty());
    EXPECT_EQ(out.log_lines, (std::vector<std::string>{"a: back 2", "b: back 99"}));
}

// A block's event is heard by the ids it carries, never by its names: the handler of "Opened"
// hears the event at Opened's place whatever its texts say, and not the one at Closed's; a
// waiting call completes on the event at its block's Answered place.
TEST(StepScripts, BlockEventsReachHandlersByTheirIds) {
    StepFixture f;
    f.listen(0, "door", "Opened", "return function(side, codes) log('opened', side, #codes) end");
    f.listen(1, "door", "Closed", "return function() log('closed') end");
    // The record holds the block, the id of the call, the callback and the script's index. The
    // answer below starts with the integer 3, which picks this call, and only the "ok" after it is
    // passed on.
    f.host.state->waiting_answers.push_back(
        {"door", 3, f.function("a", "return function(...) log('answer', ...) end"), 0});
    // Events at the door's places: Opened 0, Closed 1, Answered 2.
    const BlockEvent opened = morva::world::EventHandle{0, 0}.queued(
        {Value::enumeration(0), Value::list({Value::integer(5)})});
    const BlockEvent closed = morva::world::EventHandle{0, 1}.queued({});
    const BlockEvent answered =
        morva::world::EventHandle{0, 2}.queued({Value::integer(3), Value::string("ok")});
    auto out = f.step_with({opened, closed, answered});
    EXPECT_TRUE(out.errors.empty());
    EXPECT_EQ(out.log_lines,
              (std::vector<std::string>{"a: opened front 1", "b: closed", "a: answer ok"}));
    // A completed call leaves the list, so a second answer with the same id finds nothing to call.
    EXPECT_TRUE(f.host.state->waiting_answers.empty());
}

// The events the world raises itself reach the handlers the scripts set through Players and
// Input by their ids, an action's once a client has listed it; a block's events of the same
// names reach that block's handlers only.
TEST(StepScripts, TheWorldsOwnEventsReachTheirHandlersByIds) {
    HostFixture f;
    morva::blocks::BlockDescriptor door;
    door.name = "door";
    // The door's events have the same names as the world's own, so a dispatch by name would run
    // the wrong handlers too and add lines to the log.
    door.events = {{"Joined", {}}, {"Tap", {}}, {"dash", {}}};
    f.world.blocks.push_back(morva::world::block_config_defaults(std::move(door)));
    auto errors = load_scripts(f.host,
                               std::vector<package::Script>{{Side::Server, "a", R"(
Players.onJoined(function() log('joined') end)
Players.onAction("jump", function() log('jump') end)
Players.onAction("dash", function() log('dash') end)
Input.onTap(function() log('tap') end)
)"},
                                                            {Side::Server, "b", ""}},
                               f.world);
    ASSERT_FALSE(errors);
    auto step = [&] {
        ++f.world.tick;
        // Takes the raised events out of the world and leaves its list empty, so an event is
        // handed to one step only.
        std::vector<BlockEvent> events = std::exchange(f.world.events, {});
        return step_scripts(f.host, f.world, events, {});
    };
    EXPECT_TRUE(step().errors.empty());  // the scripts' top level sets the handlers
    for (auto [event, body] :
         {std::pair{"Joined", "log('door joined')"}, std::pair{"Tap", "log('door tap')"},
          std::pair{"dash", "log('door dash')"}}) {
        f.host.state->block_handlers.push_back(
            {"door", event, f.function("b", std::string("return function() ") + body + " end"), 1});
    }
    namespace mw = morva::world;
    // The listing has to come before the lookup: it is what gives the player's first action an
    // event index. The jump below needs no listing, as its index is a constant.
    mw::note_player_actions(f.world, 1, {"dash"});
    const std::uint32_t dash = mw::player_action_event(f.world, 1, 0);
    ASSERT_NE(dash, BlockEvent::no_index);
    // Events of the world and of the door alternate under the same names. Each must add one line,
    // from its own side and in the order raised; "a: joined" twice would mean that the door's
    // Joined had reached the Players handler.
    mw::emit_world_event(f.world, mw::players_joined, {});
    mw::emit_block_event(f.world, mw::EventHandle{0, 0}, {});
    mw::emit_world_event(f.world, mw::input_tap, {});
    mw::emit_block_event(f.world, mw::EventHandle{0, 1}, {});
    mw::emit_world_event(f.world, {mw::action_events, mw::jump_press}, {});
    mw::emit_world_event(f.world, {mw::action_events, dash}, {});
    mw::emit_block_event(f.world, mw::EventHandle{0, 2}, {});
    auto out = step();
    EXPECT_TRUE(out.errors.empty());
    EXPECT_EQ(out.log_lines,
              (std::vector<std::string>{"a: joined", "b: door joined", "a: tap", "b: door tap",
                                        "a: jump", "a: dash", "b: door dash"}));
}

// Events whose declarations name no payload fields reach their handlers with the values as
// they are.
TEST(StepScripts, EventsWithoutPayloadFieldsReachHandlersAsTheyAre) {
    StepFixture f;
    // Knocked declares no field type to name the enumeration value by, so 1 reaches the handler as
    // a number, unlike the side of Opened. Rang has no values and its handler gets no arguments at
    // all, not a nil.
    f.listen(0, "door", "Knocked", "return function(n, e) log(n, e) end");
    f.listen(0, "bell", "Rang", "return function(...) log(select('#', ...)) end");
    auto out = f.step_with({f.ev("door", "Knocked", {Value::enumeration(1), Value::number(0.5)}),
                            f.ev("bell", "Rang", {})});
    EXPECT_EQ(out.log_lines, (std::vector<std::string>{"a: 1 0.5", "a: 0"}));
}

TEST(StepScripts, AnsweredEventsCompleteTheMatchingWaitingCall) {
    StepFixture f;
    // Logs the number of arguments before the arguments, which shows that the id is taken off: the
    // answer 7 with "ok" logs "seven 1 ok", and the answer 8 alone logs "eight 0".
    auto callback = [&](const char* tag) {
        return f.function(
            "a", std::string("return function(...) log('") + tag + "', select('#', ...), ...) end");
    };
    auto& answers = f.host.state->waiting_answers;
    answers.push_back({"door", 7, callback("seven"), 0});
    answers.push_back({"door", 8, callback("eight"), 0});
    answers.push_back({"door", 9, callback("nine"), 1});
    // The call with id 9 belongs to this script. Its answer removes the record without running the
    // callback, while the handler of script "a" still hears the event.
    f.host.scripts[1].paused = true;
    f.listen(0, "door", "Answered", "return function(...) log('handler', ...) end");
    auto out = f.step_with({
        f.ev("door", "Answered", {Value::number(7), Value::string("x")}),  // a Float: nothing
        f.ev("bell", "Answered", {Value::integer(7)}),                     // another block
        f.ev("door", "Answered", {Value::integer(7), Value::string("ok")}),
        f.ev("door", "Answered", {Value::integer(8)}),
        f.ev("door", "Answered", {Value::integer(9)}),  // paused: dropped, not called
    });
    // The waiting callback runs before the handlers of the same event. The first event holds 7 as
    // a number, not an integer, so it reaches the handler and completes nothing; the bell's 7 does
    // not count for the door's call.
    EXPECT_EQ(out.log_lines,
              (std::vector<std::string>{"a: handler 7 x", "a: seven 1 ok", "a: handler 7 ok",
                                        "a: eight 0", "a: handler 8", "a: handler 9"}));
    EXPECT_TRUE(answers.empty());
}

TEST(StepScripts, AFailedConversionLeavesTheCallWaiting) {
    StepFixture f;
    // The limit is set after the fixture has loaded its scripts, so that the large answer is what
    // runs into it.
    f.host.lua->set_memory_limit(1'048'576);
    f.host.state->waiting_answers.push_back(
        {"door", 5, f.function("a", "return function(...) log('answered', ...) end"), 0});
    morva::schema::ValueList huge;
    // The number in front makes each string different. Luau keeps equal strings once, so equal
    // ones would take the room of one; these hold over 2 MB of text against a limit of 1 MiB.
    for (int i = 0; i < 20000; ++i)
        huge.push_back(Value::string(std::to_string(i) + std::string(100, 'x')));
    auto out = f.step_with({f.ev("door", "Answered", {Value::integer(5), Value::list(huge)})});
    ASSERT_EQ(out.errors.size(), 1u);
    // No script code was running when the conversion failed, so the error is under the host's name
    // and counts against no script.
    EXPECT_EQ(out.errors[0].script, "<host>");
    EXPECT_EQ(out.errors[0].kind, ScriptErrorKind::Memory);
    EXPECT_EQ(f.host.state->waiting_answers.size(), 1u);
    // The call was kept, so a later answer with the same id still completes it.
    out = f.step_with({f.ev("door", "Answered", {Value::integer(5), Value::string("ok")})});
    EXPECT_EQ(out.log_lines, std::vector<std::string>{"a: answered ok"});
    EXPECT_TRUE(f.host.state->waiting_answers.empty());
}

TEST(StepScripts, PausedScriptsHandlersAreSkippedAndCpuTimeResetsEachTick) {
    StepFixture f;
    f.listen(0, "door", "Opened", "return function() log('a') end");
    f.listen(1, "door", "Opened", "return function() log('b') end");
    f.host.scripts[0].paused = true;
    // The whole budget is marked as used, yet "b" runs: the time belongs to a tick, and the first
    // work in a new one starts again from zero.
    f.host.scripts[1].cpu_used = f.host.cpu_budget;
    auto out = f.step_with({f.ev("door", "Opened", {Value::enumeration(0), Value::list({})})});
    EXPECT_EQ(out.log_lines, std::vector<std::string>{"b: b"});
    EXPECT_EQ(f.host.state->tick, f.world.tick);
    EXPECT_EQ(f.host.scripts[1].cpu_tick, f.world.tick);
}

TEST(StepScripts, OutputPutsTheHostsOwnLinesFirstAndLeavesTheHostEmpty) {
    StepFixture f;
    f.listen(0, "door", "Opened", "return function() log('script') error('bad', 0) end");
    // The host's own lines and the scripts' lines are kept in two lists. The step joins them, the
    // host's first, and empties both.
    f.host.log_lines.push_back("note: reloaded");
    f.host.outbox.push_back(RemoteToAll{{"Ping", {}}});
    auto out = f.step_with({f.ev("door", "Opened", {Value::enumeration(0), Value::list({})})});
    // The line logged before the error is kept; a failing handler loses no output.
    EXPECT_EQ(out.log_lines, (std::vector<std::string>{"note: reloaded", "a: script"}));
    ASSERT_EQ(out.errors.size(), 1u);
    EXPECT_EQ(out.errors[0], (ScriptError{"a", "bad", ScriptErrorKind::Runtime}));
    EXPECT_EQ(out.outbox.size(), 1u);
    EXPECT_TRUE(f.host.errors.empty() && f.host.log_lines.empty() && f.host.outbox.empty());
    EXPECT_TRUE(f.host.state->log_lines.empty());
}

// Declares the remote event "Say" with one text field and a handler in script "a". The handler's
// form depends on the side: on the server it gets the sending player and then the table of values,
// on a client the table alone.
struct RemoteFixture : StepFixture {
    explicit RemoteFixture(bool client = false, std::uint32_t rate = 10) : StepFixture(client) {
        host.state->remote.events["Say"] = {
            "Say", {{FieldType::string(100), "text", Value::string("")}}, rate};
        host.state->remote.handlers.push_back(
            {"Say",
             function("a", client ? "return function(args) log(args.text) end"
                                  : "return function(p, args) log(p, args.text) end"),
             0});
    }
    // The sender is entity 3 unless the test says otherwise; nullopt is an event without a sending
    // player, which the drop lines call "server".
    static InboundEvent say(std::string text, std::optional<std::uint32_t> from = 3,
                            std::string name = "Say") {
        return inbound::Remote{{std::move(name), {Value::string(std::move(text))}}, from};
    }
};

TEST(InboundRemote, TheRateAllowsItsCountAtOnceThenItsRateASecond) {
    RemoteFixture f;
    std::vector<InboundEvent> burst;
    // One more than the rate of 10: ten pass at once and the eleventh is refused.
    for (int i = 0; i < 11; ++i) burst.push_back(RemoteFixture::say("m"));
    auto out = f.step_with({}, std::move(burst));
    // The dispatch writes its drop lines before the handlers run in the task phase.
    ASSERT_EQ(out.log_lines.size(), 11u);
    EXPECT_EQ(out.log_lines[0], "remote dropped: entity 3 Say: over the rate limit");
    EXPECT_EQ(out.log_lines[10], "a: entity 3 m");
    // At 30 ticks a second a rate of 10 gives back one event every three ticks. "early" comes two
    // ticks after the burst, with 2/3 of an event regained, and "late" one tick later, with a
    // whole one. The refused "early" costs nothing, or "late" would be refused too.
    f.step_with({});
    out = f.step_with({}, {RemoteFixture::say("early")});
    EXPECT_TRUE(out.log_lines.empty());  // refused, and the drop line waits 10 s
    out = f.step_with({}, {RemoteFixture::say("late")});
    EXPECT_EQ(out.log_lines, std::vector<std::string>{"a: entity 3 late"});
}

TEST(InboundRemote, RatesAreClampedToOneAndSixty) {
    // With 70 at once a rate of 0 lets 1 pass and a rate of 100 lets 60 pass. The one line added
    // to each count is the drop line, which all the refused events share.
    for (auto [rate, passes] : {std::pair{0u, 1}, std::pair{100u, 60}}) {
        RemoteFixture f(false, rate);
        std::vector<InboundEvent> burst;
        for (int i = 0; i < 70; ++i) burst.push_back(RemoteFixture::say("m"));
        auto out = f.step_with({}, std::move(burst));
        EXPECT_EQ(out.log_lines.size(), static_cast<std::size_t>(passes) + 1) << rate;
    }
}

TEST(InboundRemote, RefusedEventsWriteOneEscapedLinePerSenderAndKindIn10Seconds) {
    RemoteFixture f;
    // The name has 75 characters: five up to the newline, then 70 times x. It is cut to 64 before
    // it is escaped, so 59 x remain, and the two escapes make the written text longer than 64.
    std::string long_name = "Ab\"c\n" + std::string(70, 'x');
    auto out =
        f.step_with({}, {RemoteFixture::say("t", 4, long_name), RemoteFixture::say("t", 4, "Other"),
                         RemoteFixture::say("t", std::nullopt),
                         inbound::Remote{{"Say", {Value::integer(1), Value::integer(2)}}, 4}});
    // Four events, three lines: "Other" is refused for the same reason and from the same sender as
    // the long name, so it adds none. The last event has two integers where one text is declared,
    // another reason and so a line of its own.
    ASSERT_EQ(out.log_lines.size(), 3u);
    EXPECT_EQ(out.log_lines[0], "remote dropped: entity 4 Ab\\\"c\\n" + std::string(59, 'x') +
                                    ": no such remote event");
    EXPECT_EQ(out.log_lines[1], "remote dropped: server Say: no sending player");
    EXPECT_TRUE(out.log_lines[2].starts_with("remote dropped: entity 4 Say: ")) << out.log_lines[2];
}

TEST(InboundRemote, ClientsPassTheTableOnlyAndNeedNoSender) {
    RemoteFixture f(true);
    // The server refuses an event without a sender; a client accepts it, as its remote events come
    // from the server.
    auto out = f.step_with({}, {RemoteFixture::say("hello", std::nullopt)});
    EXPECT_EQ(out.log_lines, std::vector<std::string>{"a: hello"});
}

TEST(InboundHud, ButtonsAndInputsQueueTheirHandlers) {
    StepFixture f(true);
    auto& huds = f.host.state->hud_handlers;
    // The record holds the script's index and then the handlers for press, change and submit. An
    // empty one is skipped, as the typed text for "go" shows.
    huds["go"] = {
        0, f.function("a", "return function(...) log('press', select('#', ...)) end"), {}, {}};
    huds["name"] = {1,
                    {},
                    f.function("b", "return function(t, open) log('change', t, open) end"),
                    f.function("b", "return function(t) log('submit', t) end")};
    auto out = f.step_with({}, {inbound::Hud{"go", {HudEventKind::Press, ""}},
                                inbound::Hud{"go", {HudEventKind::Typed, "x"}},
                                inbound::Hud{"name", {HudEventKind::Typed, "Ad"}},
                                inbound::Hud{"name", {HudEventKind::Submitted, "Ada"}},
                                inbound::Hud{"missing", {HudEventKind::Press, ""}}});
    // A submit runs the change handler first, with an empty text and false, and then the submit
    // handler with the text sent. That empty text is why "change  false" has two spaces. The event
    // for "missing" has no record and is dropped without a line.
    EXPECT_EQ(out.log_lines, (std::vector<std::string>{"a: press 0", "b: change Ad true",
                                                       "b: change  false", "b: submit Ada"}));
}

TEST(QuotedClientText, CutsAndEscapes) {
    struct Case {
        std::string in, out;
    };
    // The text with a NUL needs its length given, or the string would end before it. The literal
    // with the accent is split because the e would otherwise be read as part of the hex escape. A
    // combining accent is escaped at the start, where it has no letter to join, and kept after the
    // e. The mark that reverses the writing direction and a byte that is not UTF-8 are written as
    // escapes.
    for (const Case& c : std::vector<Case>{
             {"plain", "plain"},
             {"a\\b'c\"\t\r\n", "a\\\\b\\'c\\\"\\t\\r\\n"},
             {std::string("nul\0", 4), "nul\\0"},
             {"\x1b[31m", "\\u{1b}[31m"},
             {"\xcc\x81"
              "e\xcc\x81",
              "\\u{301}e\xcc\x81"},
             {"bad\xff", "bad\\u{ff}"},
             {std::string(65, 'y'), std::string(64, 'y')},
             {"\xe2\x80\xae"
              "rtl",
              "\\u{202e}rtl"},
         }) {
        EXPECT_EQ(quoted_client_text(c.in), c.out) << c.in;
    }
}

}  // namespace
}  // namespace dravo::script
