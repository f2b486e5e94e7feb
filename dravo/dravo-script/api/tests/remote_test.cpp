// Remote events: declarations, sends into the outbox, handlers, and the masking of what
// clients send.

#include <gtest/gtest.h>

#include "dravo/dravo-script/host/inbound.h"
#include "dravo/dravo-script/api/player_filter.h"
#include "dravo/dravo-script/api/remote_events.h"
#include "dravo/dravo-script/host/step.h"
#include "dravo/dravo-script/tests/world_fixture.h"
#include "morva/morva-world/blocks/world_events.h"
#include "morva/morva-world/players/players.h"

namespace dravo::script {
namespace {

using morva::schema::Value;
using testing::WorldFixture;

// Masks every listed word wherever it stands; the words marked for all chat also at the
// standard level.
class ListFilter final : public WordFilter {
  public:
    // A call to mask() uses one list alone, so a word to be hidden at both levels has to stand in
    // both, as "darn" does in the test below.
    ListFilter(std::vector<std::string> strict, std::vector<std::string> standard)
        : strict_(std::move(strict)), standard_(std::move(standard)) {}
    std::string mask(std::string_view text, int level) const override {
        std::string out(text);
        for (const std::string& word : level == 1 ? strict_ : standard_) {
            // The search resumes at the place just replaced. It moves on because the stars there
            // no longer match, so a listed word must be neither empty nor made of stars.
            for (std::size_t at = out.find(word); at != std::string::npos;
                 at = out.find(word, at)) {
                // One star per byte keeps the length and the position of everything around the
                // word: "oh heck" becomes "oh ****".
                out.replace(at, word.size(), std::string(word.size(), '*'));
            }
        }
        return out;
    }

  private:
    std::vector<std::string> strict_, standard_;
};

// A world with Ana (entity 2) joined, scripts loading.
struct RemoteFixture : WorldFixture {
    explicit RemoteFixture(bool client = false) : WorldFixture(client, client) {
        // Only the player record is inserted, under entity id 2, so E2 passes as a player in the
        // sends while E1 does not.
        EXPECT_TRUE(morva::world::insert_player(world.players, 2, "Ana", false));
        // Added before index 0 is made current, so the index refers to a loaded script. Its name
        // is the prefix of the log lines the tests compare.
        host.scripts.push_back(LoadedScript{"main"});
        host.state->current_script = 0;
        host.state->loading = true;
    }
    // Renders each queued send as one line, such as "to 2: say true yo", and empties the outbox,
    // so every call shows only what was sent since the last one.
    std::vector<std::string> outbox() {
        std::vector<std::string> out;
        for (const ScriptOutput& entry : host.state->outbox) {
            std::visit(
                [&](const auto& e) {
                    std::string text = e.message.event;
                    for (const Value& v : e.message.args) {
                        // At most one of the three probes matches a value. A value of another type
                        // would add nothing to the line.
                        if (auto* s = v.as_str()) text += " " + *s;
                        if (auto* d = v.as_float()) text += " " + base::number_text(*d);
                        if (auto* b = v.as_bool()) text += *b ? " true" : " false";
                    }
                    using T = std::decay_t<decltype(e)>;
                    // The branch has to be resolved at compile time, because the player member is
                    // read for this alternative alone and the lambda is instantiated for each of
                    // them.
                    if constexpr (std::is_same_v<T, RemoteToPlayer>) {
                        text = "to " + std::to_string(e.player) + ": " + text;
                    } else if constexpr (std::is_same_v<T, RemoteToAll>) {
                        text = "all: " + text;
                    } else {
                        text = "server: " + text;
                    }
                    out.push_back(text);
                },
                entry);
        }
        host.state->outbox.clear();
        return out;
    }
};

TEST(RemoteEvents, DeclarationsAndSchemas) {
    RemoteFixture f;
    struct Row {
        const char* source;
        const char* expected;
    } rows[] = {
        {"return Remote.event('hit', {damage = 5, crit = false})", "hit"},
        {"return Remote.event('hit', {damage = 5, crit = false})", "hit"},
        {"return Remote.event('hit', {damage = 5, crit = false}, {rate = 20})",
         "error: snippet:1: Remote.event hit: already declared with a different schema"},
        {"return Remote.event('hit', {damage = 6, crit = false})",
         "error: snippet:1: Remote.event hit: already declared with a different schema"},
        {"return Remote.event('low', {}, {rate = -5}), Remote.event('high', {}, {rate = 1e12}), "
         "Remote.event('mid', {}, {rate = 2.9}), Remote.event('nan', {}, {rate = 0/0})",
         "low | high | mid | nan"},
        {"return Remote.event('bad', {x = {}})",
         "error: snippet:1: Remote.event bad: x: cannot infer a field type from a table"},
        {"return Remote.event('r', {}, {rate = 'fast'})",
         "error: snippet:1: Remote.event: rate must be a number, got string"},
        {"return Remote.event('e', 5)",
         "error: snippet:1: invalid argument #2 (table expected, got integer)"},
    };
    // An event may be declared again only if everything matches, including the rate and the
    // default values: damage 6 instead of 5 is already a different schema.
    for (const Row& row : rows) EXPECT_EQ(f.run(row.source), row.expected) << row.source;
    const auto& events = f.host.state->remote.events;
    // The rate is stored as an unsigned whole number, so any input is brought into its range: -5
    // and NaN become 0, 1e12 becomes the largest 32-bit value, and 2.9 loses its fraction.
    EXPECT_EQ(events.at("low").rate, 0u);
    EXPECT_EQ(events.at("high").rate, 4294967295u);
    EXPECT_EQ(events.at("mid").rate, 2u);
    EXPECT_EQ(events.at("nan").rate, 0u);
    // Fields are sorted by name, so crit comes before damage although the script wrote it second.
    // Message arguments follow the same order.
    EXPECT_EQ(events.at("hit").fields[0].name, "crit");
    // Once loading is over even an identical declaration is refused, although it would change
    // nothing.
    f.host.state->loading = false;
    EXPECT_EQ(f.run("return Remote.event('hit', {damage = 5, crit = false})"),
              "error: snippet:1: Remote.event: definitions are allowed only while scripts load");
}

TEST(RemoteEvents, SendsGoToTheOutbox) {
    RemoteFixture f;
    ASSERT_EQ(f.run("return Remote.event('say', {text = 'hi', loud = false})"), "say");
    // Sending works after the load phase, but the event had to be declared during it.
    f.host.state->loading = false;
    struct Row {
        const char* source;
        const char* expected;
    } rows[] = {
        {"Remote.broadcast('say')", ""},
        {"Remote.sendTo(E2, 'say', {text = 'yo', loud = true})", ""},
        {"Remote.sendTo(E1, 'say')", "error: snippet:1: Remote.sendTo: entity 1 is not a player"},
        {"Remote.sendTo(5, 'say')",
         "error: snippet:1: Remote.sendTo: expected an entity, got integer"},
        {"Remote.broadcast('nope')",
         "error: snippet:1: Remote.broadcast: no remote event nope; declare it with Remote.event"},
        {"Remote.broadcast('say', {volume = 1})",
         "error: snippet:1: Remote.broadcast: say has no field volume"},
        {"Remote.broadcast('say', {text = 5})",
         "error: snippet:1: Remote.broadcast: say.text: expected string, got integer"},
        {"Remote.broadcast('say', {text = string.rep('x', 300)})", ""},
        {"Remote.send('say')", "error: snippet:1: Remote.send is only available on the client"},
        {"Remote.on('nope', function() end)",
         "error: snippet:1: Remote.on: no remote event nope; declare it with Remote.event"},
        {"Remote.on('say', 5)",
         "error: snippet:1: invalid argument #2 (function expected, got integer)"},
    };
    for (const Row& row : rows) EXPECT_EQ(f.run(row.source), row.expected) << row.source;
    std::vector<std::string> out = f.outbox();
    // Seven sends and two handler registrations were refused or unavailable, and none of them left
    // an entry; the three accepted sends remain in call order.
    ASSERT_EQ(out.size(), 3u);
    // With no arguments table both fields take their defaults, loud before text by name.
    EXPECT_EQ(out[0], "all: say false hi");
    EXPECT_EQ(out[1], "to 2: say true yo");
    EXPECT_EQ(out[2].size(), std::string("all: say false ").size() + 256);  // fitted to 256 bytes
    f.host.state->current_script.reset();
    EXPECT_EQ(f.run("Remote.on('say', function() end)"),
              "error: snippet:1: Remote.on: needs a running script");

    // On the client the roles are reversed: send works, while broadcast and sendTo are refused. It
    // also succeeds with loading still true, so sends are not tied to a phase.
    RemoteFixture client(/*client=*/true);
    ASSERT_EQ(client.run("return Remote.event('say', {text = 'hi'})"), "say");
    EXPECT_EQ(client.run("Remote.send('say', {text = 'up'})"), "");
    EXPECT_EQ(client.run("Remote.broadcast('say')"),
              "error: snippet:1: Remote.broadcast is only available on the server");
    EXPECT_EQ(client.run("Remote.sendTo(E2, 'say')"),
              "error: snippet:1: Remote.sendTo is only available on the server");
    EXPECT_EQ(client.outbox(), std::vector<std::string>{"server: say up"});
}

// Follows one sender through masking, recording, rate limiting and leaving. The steps share one
// host and one clock, so the counts further down depend on the messages delivered before.
TEST(RemoteEvents, InboundTextsAreMaskedAndRecorded) {
    RemoteFixture f;
    ASSERT_EQ(f.run(R"(
        Remote.event("ChatSay", {text = ""})
        Remote.event("ping", {n = 0})
        Remote.on("ChatSay", function(player, args) log(player.id, args.text) end)
        Remote.on("ping", function(player, args) log("ping", args.n) end)
        Remote.on("ping", function(player, args) log("again", args.n) end)
        return "ok")"),
              "ok");
    f.host.state->loading = false;
    // "heck" is listed for level 1 alone and "darn" for both, which makes the two levels
    // distinguishable in the viewer checks.
    set_word_filter(f.host, std::make_shared<ListFilter>(std::vector<std::string>{"darn", "heck"},
                                                         std::vector<std::string>{"darn"}));
    // Takes one message through dispatch and the due tasks and returns what the handlers logged.
    // Notices about dropped messages are removed, so a message over its rate gives an empty list.
    auto deliver = [&](std::uint32_t sender, RemoteMessage message) {
        std::vector<InboundEvent> events;
        events.push_back(inbound::Remote{std::move(message), sender});
        dispatch_inbound_events(f.host, f.world, std::move(events));
        with_world_scope(f.host, f.world, [](ScriptHost& h) { run_due_tasks(h); });
        std::vector<std::string> log = f.take_log();
        std::erase_if(log,
                      [](const std::string& line) { return line.starts_with("remote dropped"); });
        return log;
    };
    EXPECT_EQ(deliver(2, {"ChatSay", {Value::string("oh heck, darn it")}}),
              std::vector<std::string>{"main: 2 oh ****, **** it"});
    // The sender's record supplies a milder version of the masked text. With false the viewer gets
    // the standard level, where only "darn" is hidden; with true the strict one stays.
    EXPECT_EQ(player_text_for_viewer(f.host, 2, "oh ****, ****", false), "oh heck, ****");
    EXPECT_EQ(player_text_for_viewer(f.host, 2, "oh ****, ****", true), "oh ****, ****");
    // The original is found by the complete masked text together with the sender, which is why it
    // comes back in full here.
    EXPECT_EQ(player_text_as_typed(f.host, 2, "oh ****, **** it"), "oh heck, darn it");
    // A run of stars that is only part of a record fetches nothing.
    EXPECT_EQ(player_text_as_typed(f.host, 2, "****"), "****");
    // Player 3 has sent nothing, so there is no record to match and the text is returned
    // unchanged.
    EXPECT_EQ(player_text_as_typed(f.host, 3, "oh ****, **** it"), "oh ****, **** it");
    // Texts of other events are masked too, but not recorded.
    EXPECT_EQ(deliver(2, {"ping", {Value::number(1)}}),
              (std::vector<std::string>{"main: ping 1", "main: again 1"}));
    // Still the one record from ChatSay after the ping was delivered.
    EXPECT_EQ(f.host.state->texts.records.at(2).size(), 1u);
    // The default rate of 10 at 30 Hz: a burst of ten, then one every three ticks.
    std::vector<InboundEvent> burst;
    for (int i = 0; i < 15; ++i) {
        burst.push_back(inbound::Remote{{"ping", {Value::number(i)}}, 2});
    }
    dispatch_inbound_events(f.host, f.world, std::move(burst));
    with_world_scope(f.host, f.world, [](ScriptHost& h) { run_due_tasks(h); });
    std::vector<std::string> log = f.take_log();
    // Each ping reaches two handlers, so only the lines of the first are kept and the count equals
    // the number of messages let through.
    std::erase_if(log, [](const std::string& line) { return !line.starts_with("main: ping"); });
    // Ten minus the one used gives nine. The ChatSay message took nothing from this allowance, so
    // the limit is counted per event.
    EXPECT_EQ(log.size(), 9u);  // the ping of the masking check above took one
    EXPECT_EQ(deliver(2, {"ping", {Value::number(50)}}), std::vector<std::string>{});
    // Ten messages per second at 30 ticks per second make one every three ticks, so exactly one
    // more ping fits.
    f.world.tick += 3;
    f.sync();
    EXPECT_EQ(deliver(2, {"ping", {Value::number(51)}}),
              (std::vector<std::string>{"main: ping 51", "main: again 51"}));
    // The step forgets the records of a player who left.
    std::vector<morva::blocks::BlockEvent> left{
        morva::world::players_left.queued({Value::entity(2)})};
    (void)step_scripts(f.host, f.world, left, {});
    // Without this cleanup the typed texts would outlive the player. The next check shows the
    // effect: the masked text is no longer turned back.
    EXPECT_FALSE(f.host.state->texts.records.contains(2));
    EXPECT_EQ(player_text_as_typed(f.host, 2, "oh ****, **** it"), "oh ****, **** it");
}

// Records are kept oldest first and capped at four per player. After appending 0 to 5, the texts 0
// and 1 have been pushed out and 2 is at the front.
TEST(PlayerFilter, RecordsKeepTheNewestFour) {
    PlayerTexts texts;
    for (int i = 0; i < 6; ++i) {
        append_player_text(texts, 1, {std::to_string(i), std::to_string(i), std::to_string(i)});
    }
    // An ASSERT, because front() on an empty list would be undefined.
    ASSERT_EQ(texts.records[1].size(), 4u);
    EXPECT_EQ(texts.records[1].front().typed, "2");
}

}  // namespace
}  // namespace dravo::script
