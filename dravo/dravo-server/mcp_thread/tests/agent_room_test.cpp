// A studio room with an AI agent on a real game folder: the fake agent program plays the
// outside agent, editors send agent requests through the room's message handling, and the room
// steps over ticks until the expected chat entries arrive.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <thread>

#include "dravo/dravo-server/mcp_thread/agent_chat.h"
#include "dravo/dravo-server/mcp_thread/agent_events.h"
#include "dravo/dravo-server/mcp_thread/agent_run.h"
#include "dravo/dravo-server/tests/hosted_fixture.h"
#include "dravo/dravo-server/tests/room_fixture.h"
#include "dravo/dravo-server/tests/studio_fixture.h"
#include "lib/base/function_ref.h"

namespace dravo::server {
namespace {

using namespace testing;
using namespace std::chrono_literals;
namespace request = net::studio_request;
namespace answer = net::studio_answer;
namespace fs = std::filesystem;

// A line of the fake agent's script: the JSON after "out" is what it prints. This closing result
// carries neither a session id nor a cost.
const std::string k_result =
    R"(out {"type":"result","subtype":"success","num_turns":2,"duration_ms":3000})";

// A file that can't be opened reads as an empty string, so the comparison in the test fails
// instead of the read.
std::string read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A room whose agent is the fake program, with alice and bob as its editors. `seen_` is filled by
// `pump_until` alone, from alice's queue; texts a test takes from her directly never get there,
// and bob's stay queued until a test takes them.
class AgentRoom : public RoomTest {
  protected:
    AgentRoom() : RoomTest("studio", "secret") {}

    void SetUp() override {
        RoomTest::SetUp();
        // Makes the side folder as well, which has to exist before the script is written into it.
        fs::create_directories(side() / "prompts");
        AgentChat chat;
        chat.config = agent::default_agent_config();
        chat.config.prompts_dir = side() / "prompts";
        for (const char* name : {"edit.md", "new_game.md", "fix.md"}) {
            std::ofstream(chat.config.prompts_dir / name) << "prompt " << name;
        }
        chat.config.command = {FAKE_AGENT, script_path().string()};
        // Nothing is in the template folder yet; a test that builds from it writes the files
        // first.
        chat.config.templates = {agent::make_agent_template(template_folder(), "a tiny game")};
        chat.mcp_url = "http://127.0.0.1:9/mcp/tok";
        chat.fresh = true;
        // Looks at `checks_fail_` on each call, so a test can change the outcome between two
        // rounds of checks. A positive value gives one error line, whatever its size.
        chat.check_calls.check_package_scripts = [this](const fs::path&, const luau::HeapLane*) {
            return std::vector<std::string>(checks_fail_ > 0 ? 1 : 0, "server/main.luau:1: bad");
        };
        chat.check_calls.run_playtest = [](const fs::path&, const ProbeOptions&) {
            return ProbeResult{true, "passed"};
        };
        room_.agent = std::move(chat);
        // Leaves an empty script behind, so the command has a file to read in tests that write
        // none.
        script("");
        alice_ = connect();
        bob_ = connect();
        // The Hello with the studio's token makes the connections editors. What they were sent so
        // far is then thrown away, so the tests see later messages only.
        for (const net::ConnId editor : {alice_, bob_}) ask(editor, request::Hello{"secret"});
        client(alice_).take();
        client(bob_).take();
    }
    void TearDown() override {
        // A test that stopped early may leave its program running, so the run goes before the
        // files it uses.
        if (room_.agent && room_.agent->run) agent::discard_agent_run(*room_.agent->run);
        // With an error code, a failed removal does not throw out of the teardown.
        std::error_code ec;
        fs::remove_all(side(), ec);
    }

    // Files of the test beside the game folder: prompts, the script, templates, records.
    fs::path side() const { return fs::path(folder_.path().string() + "-agent"); }
    fs::path script_path() const { return side() / "agent-script"; }
    fs::path template_folder() const { return side() / "tpl"; }
    void script(const std::string& text) { std::ofstream(script_path()) << text; }

    void ask(net::ConnId conn, net::StudioRequest request) {
        send(conn, net::ClientMessage{net::ClientMessage::Studio{std::move(request)}});
    }
    // Sends the text unparsed, so malformed requests can be tried too.
    void say(net::ConnId conn, const std::string& json) { ask(conn, request::Agent{json}); }

    // The agent texts (StateWire JSON) an editor was sent since the last call.
    std::vector<std::string> agent_texts(net::ConnId conn) {
        // Taking empties the client's queue; messages that are not agent texts are dropped with
        // it.
        std::vector<std::string> out;
        for (const auto& a : studio_answers(client(conn).take())) {
            if (const auto* agent = std::get_if<answer::Agent>(&a)) out.push_back(agent->msg);
        }
        return out;
    }
    // Ticks the agent step until `until` holds (20 s at most), keeping every text alice got.
    bool pump_until(base::FunctionRef<bool()> until) {
        // The condition is looked at after a step, so even one that already holds costs one tick.
        // The pause gives the agent's process and the threads behind the channels time to produce
        // their answers.
        for (int i = 0; i < 4000; ++i) {
            pump_agent_run(room_);
            for (auto& text : agent_texts(alice_)) seen_.push_back(std::move(text));
            if (until()) return true;
            std::this_thread::sleep_for(5ms);
        }
        return false;
    }
    // Compares whole texts; an entry that merely contains `text` does not count.
    bool saw(const std::string& text) const {
        return std::find(seen_.begin(), seen_.end(), text) != seen_.end();
    }
    bool idle() const { return !agent_busy(*room_.agent); }

    net::ConnId alice_ = 0;
    net::ConnId bob_ = 0;
    // Atomic because the checks run on a thread of their own while the test sets it.
    std::atomic<int> checks_fail_ = 0;
    std::vector<std::string> seen_;
};

TEST_F(AgentRoom, RequestsAreRefusedToTheAskerAlone) {
    struct Case {
        std::string json;
        std::string reason;
    };
    // Three cases: broken JSON, a text of blanks alone, which counts as empty, and 8001
    // characters, one over `k_agent_text_chars`.
    const std::vector<Case> cases = {
        {"{", "bad agent message: EOF while parsing an object at line 1 column 1"},
        {R"({"say":{"text":"   "}})", "empty message"},
        {R"({"say":{"text":")" + std::string(8001, 'x') + "\"}}",
         "message too long (max 8000 chars)"},
    };
    for (const Case& c : cases) {
        say(alice_, c.json);
        // Comparing the whole list also shows that a refusal brings no echo of the text and no
        // state update.
        EXPECT_EQ(
            agent_texts(alice_),
            std::vector<std::string>{R"({"entry":{"failed":{"reason":")" + c.reason + R"("}}})"})
            << c.json;
        EXPECT_TRUE(agent_texts(bob_).empty());
    }
    // Exactly 8000 characters, multi-byte ones, pass the length check (and the gate).
    std::string long_text;
    // Each é is two bytes in UTF-8, so this text has 8000 characters but 16000 bytes. The gate is
    // called directly and no run begins; false means it gave no steering answer.
    for (int i = 0; i < 8000; ++i) long_text += "\u00e9";
    EXPECT_FALSE(answer_if_off_topic(room_, std::nullopt, long_text, false));

    // Connected without a Hello, so the room does not take it for an editor.
    const net::ConnId stranger = connect();
    say(stranger, R"({"say":{"text":"make it red"}})");
    EXPECT_EQ(agent_texts(stranger),
              std::vector<std::string>{R"({"entry":{"failed":{"reason":"not an editor"}}})"});
    auto kept = std::move(room_.agent);
    // A moved-from optional still holds a value, so the reset is what makes the room one without
    // an agent. The stranger now hears about the missing agent, which shows that this is checked
    // before the editor rule.
    room_.agent.reset();
    say(stranger, R"({"say":{"text":"make it red"}})");
    EXPECT_EQ(agent_texts(stranger),
              std::vector<std::string>{
                  R"({"entry":{"failed":{"reason":"this server has no AI agent"}}})"});
    room_.agent = std::move(kept);

    // Set by hand, as if a game had already been started in the folder.
    room_.agent->fresh = false;
    say(alice_, R"({"new_game":{"text":"a maze"}})");
    EXPECT_EQ(
        agent_texts(alice_),
        std::vector<std::string>{
            R"({"entry":{"failed":{"reason":"a new game starts only in a fresh studio folder"}}})"});
}

TEST_F(AgentRoom, OffTopicTextsGetTheSteeringAnswer) {
    // Both editors get the same three texts in this order: the echo, the fixed answer and the idle
    // state. `fresh` stays true because no new game began.
    say(alice_, R"({"say":{"text":"hi"}})");
    const std::vector<std::string> expected = {
        R"({"entry":{"creator":{"name":"editor","text":"hi"}}})",
        std::string(R"({"entry":{"agent":{"text":")") + std::string(k_off_topic_answer) + "\"}}}",
        R"({"state":{"busy":false,"pipeline":null,"fresh":true}})"};
    EXPECT_EQ(agent_texts(alice_), expected);
    EXPECT_EQ(agent_texts(bob_), expected);
    EXPECT_FALSE(room_.agent->run);
    // A new wording of another length has to change this number too.
    EXPECT_EQ(k_off_topic_answer.size(), 119u);
}

TEST_F(AgentRoom, AnEditRunStreamsToEveryEditorAndResumesItsSession) {
    const fs::path rec = side() / "rec";
    // "record" names the folder where the fake agent leaves its input, arguments and environment.
    // The expected entries follow from these lines: three elements in `ops` become "3 ops",
    // `mcp__tovlen__edit` is shortened to "edit", and 3000 ms become 3 seconds.
    script(
        "record " + rec.string() + "\n" +
        R"(out {"type":"system","subtype":"init","session_id":"sess-1"})"
        "\n" +
        R"(out {"type":"assistant","message":{"content":[{"type":"text","text":"Making it red."},{"type":"tool_use","name":"mcp__tovlen__edit","input":{"ops":[1,2,3]}}]}})"
        "\n" +
        R"(out {"type":"result","subtype":"success","session_id":"sess-1","num_turns":2,"duration_ms":3000,"total_cost_usd":2.5})"
        "\n");
    say(alice_, R"({"say":{"text":"make the crate red"}})");
    // Without platform access no grant is needed, so the run exists before the first tick.
    ASSERT_TRUE(room_.agent->run);
    EXPECT_TRUE(agent_busy(*room_.agent));
    ASSERT_TRUE(pump_until([&] { return idle(); }));
    // The id differs from run to run, so it is read here and put into the expected done entry. A
    // missing one becomes "" and fails the length check.
    const std::string checkpoint = room_.agent->run_checkpoint.value_or("");
    EXPECT_EQ(checkpoint.size(), 64u);
    for (const std::string& text :
         {std::string(R"({"entry":{"agent":{"text":"Making it red."}}})"),
          std::string(R"({"entry":{"tool":{"name":"edit","summary":"3 ops"}}})"),
          R"({"entry":{"done":{"turns":2,"seconds":3,"checkpoint":")" + checkpoint + "\"}}}",
          std::string(R"({"state":{"busy":false,"pipeline":null,"fresh":true}})")}) {
        EXPECT_TRUE(saw(text)) << text;
    }
    // The cost is looked for among the room's lines, written with four decimals: 2.5 becomes
    // $2.5000.
    EXPECT_EQ(lines_starting(room_, "agent: cost $2.5000"), 1u);
    // The task reaches the program on its standard input, not as an argument.
    EXPECT_EQ(read(rec / "stdin"), "editor says:\n\nmake the crate red");
    EXPECT_EQ(room_.agent->last_session_id, "sess-1");

    // The next edit continues the session.
    say(alice_, R"({"say":{"text":"and bigger"}})");
    // The script is unchanged, so the second run plays it again and records its own arguments, now
    // with the session id the first one reported.
    ASSERT_TRUE(pump_until([&] { return idle(); }));
    const std::string args = read(rec / "args");
    EXPECT_NE(args.find("--resume\nsess-1\n"), std::string::npos) << args;

    // A joining editor gets the history and the state.
    const net::ConnId carol = connect();
    ask(carol, request::Hello{"secret"});
    const auto welcome = agent_texts(carol);
    // The whole history comes as one text, followed by the state. Only its beginning is compared,
    // since later events hold the checkpoint's id.
    ASSERT_EQ(welcome.size(), 2u);
    EXPECT_TRUE(welcome[0].starts_with(
        R"({"history":[{"creator":{"name":"editor","text":"make the crate red"}})"));
    EXPECT_EQ(welcome[1], R"({"state":{"busy":false,"pipeline":null,"fresh":true}})");
}

TEST_F(AgentRoom, ANewGameGoesThroughPlanningBuildingAndFixRounds) {
    // The template borrows the game's own settings and scene so that it loads; the script's text
    // is what tells the copy from the original.
    write_file(template_folder() / "tovlen.toml", read(folder_.path() / "tovlen.toml"));
    write_file(template_folder() / "scene.json", read(folder_.path() / "scene.json"));
    write_file(template_folder() / "server/main.luau", "-- from the template\n");
    // The first line names the template and is cut from the plan that editors see. Planning,
    // building and fixing all play this one script.
    script(
        R"(out {"type":"assistant","message":{"content":[{"type":"text","text":"Template: tpl\nRace to the goal."}]}})"
        "\n" +
        k_result + "\n");
    // Can be set this early because a planning run has no checks; the build's checks are the first
    // to read it.
    checks_fail_ = 1;
    say(alice_, R"({"new_game":{"text":"a race game"}})");
    // The folder stops being fresh when the new game is accepted, before any plan exists.
    EXPECT_FALSE(room_.agent->fresh);
    ASSERT_TRUE(
        pump_until([&] { return saw(R"({"entry":{"plan":{"text":"Race to the goal."}}})"); }));
    // The plan's entry may come before the run has ended, so the phase is read once the agent is
    // idle.
    ASSERT_TRUE(pump_until([&] { return idle(); }));
    EXPECT_EQ(room_.agent->pipeline->phase, morva::agent::AgentPhase::awaiting_approval);
    EXPECT_TRUE(saw(R"({"state":{"busy":false,"pipeline":"awaiting_approval","fresh":false}})"));

    say(alice_, R"({"approve":{}})");
    // The template is copied while the approval is handled, so the file is there before another
    // tick.
    EXPECT_EQ(read(folder_.path() / "server/main.luau"), "-- from the template\n");
    EXPECT_TRUE(pump_until(
        [&] { return saw(R"({"entry":{"status":{"text":"started from the tpl template"}}})"); }));
    ASSERT_TRUE(pump_until(
        [&] { return saw(R"({"entry":{"status":{"text":"checks failed: fix round 1 of 3"}}})"); }));
    // The failed verdict is already in, so this reaches the checks after the fix run and lets them
    // pass.
    checks_fail_ = 0;
    ASSERT_TRUE(
        pump_until([&] { return saw(R"({"entry":{"status":{"text":"ready: press Play"}}})"); }));
    ASSERT_TRUE(pump_until([&] { return idle(); }));
    EXPECT_EQ(room_.agent->pipeline->phase, morva::agent::AgentPhase::ready);
}

TEST_F(AgentRoom, CancelStopsTheRunAndGivesTheNewGameUp) {
    // The sleep keeps the program alive, so that the run ends through the cancel and not by
    // itself.
    script("out {\"type\":\"system\",\"subtype\":\"init\",\"session_id\":\"s\"}\nsleep 60000\n");
    say(alice_, R"({"new_game":{"text":"a castle game"}})");
    ASSERT_TRUE(room_.agent->run);
    // Drops what bob got when the new game started, so the refusal is his first text below.
    agent_texts(bob_);
    say(bob_, R"({"say":{"text":"add a tower"}})");
    EXPECT_EQ(agent_texts(bob_).front(),
              R"({"entry":{"failed":{"reason":"the agent is busy; wait or cancel"}}})");
    // A cancel is a bare JSON string, not an object. Bob stops a run that alice asked for: it
    // belongs to the room, not to the asker.
    say(bob_, "\"cancel\"");
    ASSERT_TRUE(pump_until([&] { return idle() && !room_.agent->run; }));
    EXPECT_TRUE(saw(R"({"entry":{"failed":{"reason":"cancelled"}}})"));
    EXPECT_EQ(room_.agent->pipeline->phase, morva::agent::AgentPhase::gave_up);
    // Nothing was copied or edited: the folder is fresh again for another try.
    EXPECT_TRUE(room_.agent->fresh);
}

TEST_F(AgentRoom, GrantsStartRunsWithTheProxyAndReportRunsLeft) {
    const fs::path rec = side() / "rec";
    script("record " + rec.string() + "\n" + k_result + "\n");
    // The test holds the sending end, so it decides when the platform answers, and whether it does
    // at all.
    std::optional<net::QueueSender<GrantOutcome>> answer_to;
    std::vector<agent::RouteKind> asked;
    // Replaces `NotNeeded`, which would start the run without asking.
    room_.agent->pending_grant = grant::Idle{};
    room_.agent->start_grant = [&](agent::RouteKind kind) {
        asked.push_back(kind);
        auto [sender, receiver] = JobResult<GrantOutcome>::make(1);
        answer_to = std::move(sender);
        return std::move(receiver);
    };
    room_.agent->config.strong_model = "big-model";
    say(alice_, R"({"say":{"text":"make the crate red"}})");
    ASSERT_EQ(asked, std::vector<agent::RouteKind>{agent::RouteKind::Edit});
    // An open request already counts as busy, although no run exists yet.
    EXPECT_TRUE(agent_busy(*room_.agent));
    EXPECT_FALSE(room_.agent->run);
    answer_to->offer(platform_api::AiRunGrant{
        true, 3, platform_api::AiProxy{"http://proxy", "ptok"}, "anthropic", ""});
    ASSERT_TRUE(
        pump_until([&] { return saw(R"({"entry":{"status":{"text":"3 AI runs left today"}}})"); }));
    ASSERT_TRUE(pump_until([&] { return idle() && !room_.agent->run; }));
    const std::string env = read(rec / "env");
    EXPECT_NE(env.find("ANTHROPIC_BASE_URL=http://proxy\n"), std::string::npos);
    EXPECT_NE(env.find("ANTHROPIC_AUTH_TOKEN=ptok\n"), std::string::npos);
    EXPECT_EQ(env.find("ANTHROPIC_API_KEY="), std::string::npos);
    EXPECT_NE(read(rec / "args").find("--model\nbig-model\n"), std::string::npos);

    // A refusal is told with the platform's words; a vanished task with the fixed text.
    say(alice_, R"({"say":{"text":"make the crate blue"}})");
    // The refusal travels as the error side of the outcome; its text is shown unchanged.
    answer_to->offer(std::unexpected(std::string("No AI runs left today.")));
    ASSERT_TRUE(pump_until(
        [&] { return saw(R"({"entry":{"failed":{"reason":"No AI runs left today."}}})"); }));
    say(alice_, R"({"say":{"text":"make the crate green"}})");
    // Dropping the sender closes the channel without an answer, which is how a task that died
    // looks to the room.
    answer_to.reset();
    ASSERT_TRUE(pump_until(
        [&] { return saw(R"({"entry":{"failed":{"reason":"the platform didn't answer"}}})"); }));

    // A cancel while the grant is asked for: its late answer starts nothing.
    say(alice_, R"({"say":{"text":"make the crate pink"}})");
    say(alice_, "\"cancel\"");
    answer_to->offer(platform_api::AiRunGrant{false, 1, std::nullopt, "anthropic", ""});
    // Nothing is expected to arrive, so there is no condition to wait for. The answer was offered
    // before the loop, and twenty ticks give the room ample chance to take it up wrongly.
    for (int i = 0; i < 20; ++i) pump_agent_run(room_);
    EXPECT_FALSE(room_.agent->run);
    EXPECT_FALSE(agent_busy(*room_.agent));
}

// A program that prints 3,000 lines at once: an editor that reads gets every entry in order and
// the end, never overflowing its queue; an editor that stopped reading is closed.
TEST_F(AgentRoom, AChattyRunReachesEveryReadingEditorAndClosesOneThatStopsReading) {
    script(std::string("stream 3000 0 ") +
           R"({"type":"assistant","message":{"content":[{"type":"text","text":"busy"}]}})" + "\n" +
           k_result + "\n");
    say(alice_, R"({"say":{"text":"make it chatty"}})");
    ASSERT_TRUE(room_.agent->run);
    // Waits for the done entry rather than for idle: an editor gets at most
    // `k_agent_updates_per_tick` updates a tick, so the backlog may outlast the run. Updates leave
    // oldest first, so this entry comes after all the others.
    ASSERT_TRUE(pump_until([&] {
        return std::any_of(seen_.begin(), seen_.end(), [](const std::string& text) {
            return text.starts_with(R"({"entry":{"done":)");
        });
    }));
    // An exact count catches lost entries as well as doubled ones.
    EXPECT_EQ(std::count(seen_.begin(), seen_.end(), R"({"entry":{"agent":{"text":"busy"}}})"),
              3000);
    EXPECT_EQ(client(alice_).close_reason(), std::nullopt);
    // Only alice's queue is drained while pumping; bob's fills up until the room closes him.
    EXPECT_EQ(client(bob_).close_reason(), "send queue full");
}

TEST_F(AgentRoom, HistoryIsBoundedAndRestrictedViewersSeeMaskedTexts) {
    for (int i = 0; i < 501; ++i) {
        push_agent_event(room_, agent::event::Status{"line " + std::to_string(i)});
    }
    ASSERT_EQ(room_.agent->history.size(), 500u);
    EXPECT_EQ(std::get<agent::event::Status>(room_.agent->history.front()).text, "line 1");
    // The history keeps the first 8000 of the 9000 characters instead of refusing the event.
    push_agent_event(room_, agent::event::Status{std::string(9000, 'y')});
    EXPECT_EQ(std::get<agent::event::Status>(room_.agent->history.back()).text.size(), 8000u);

    room_.word_filter =
        morva::moderation::build_word_filter({{morva::moderation::FilterTier::Strong, "darn"}});
    agent::AgentEvent creator = agent::event::Creator{"ann", "darn it"};
    // The four letters become four stars for bob, while ann, whose name is the creator's, reads
    // her own words unmasked.
    EXPECT_EQ(std::get<agent::event::Creator>(mask_agent_update(room_, creator, "bob")).text,
              "**** it");
    EXPECT_EQ(std::get<agent::event::Creator>(mask_agent_update(room_, creator, "ann")).text,
              "darn it");
    agent::AgentEvent tool = agent::event::Tool{"darn", "darn"};
    const auto masked = std::get<agent::event::Tool>(mask_agent_update(room_, tool, "bob"));
    // A tool's name passes as it is, even when it matches the filter; its summary is masked.
    EXPECT_EQ(masked.name, "darn");
    EXPECT_EQ(masked.summary, "****");
}

TEST_F(AgentRoom, ErrorsLeftByARunAreToldThreeSecondsOfTicksLater) {
    script(k_result + "\n");
    // Placed by hand, because the fake agent changes no script. The status quotes the first line
    // of the error and leaves out "at top".
    room_.live_script_errors = {
        {"server/main.luau", "script error in server/main.luau:1: boom\nat top"}};
    say(alice_, R"({"say":{"text":"make the crate red"}})");
    ASSERT_TRUE(pump_until([&] { return idle() && !room_.agent->run; }));
    ASSERT_TRUE(room_.agent->live_errors_due);
    // Counted in world ticks, not in wall time: at 60 ticks a second the status would be due 180
    // ticks after the run.
    EXPECT_EQ(*room_.agent->live_errors_due, room_.host.world.tick + 3 * room_.host.world.tick_hz);
    const std::string told =
        R"({"entry":{"status":{"text":"Still broken after this run: script error in server/main.luau:1: boom"}}})";
    pump_agent_run(room_);
    EXPECT_FALSE(saw(told));
    // Jumps straight to the due tick instead of stepping the world there.
    room_.host.world.tick = *room_.agent->live_errors_due;
    ASSERT_TRUE(pump_until([&] { return saw(told); }));
    // Clearing the due tick keeps the status from being told again on later ticks.
    EXPECT_FALSE(room_.agent->live_errors_due);
}

// Needs no room: it checks what the options loader does to the game folder and which settings it
// returns.
TEST(AgentOptions, TheStarterFillsOnlyAnEmptyFolder) {
    GameFolder base("tiny");
    const fs::path root = fs::path(base.path().string() + "-agent");
    fs::create_directories(root / "games/blank/server");
    std::ofstream(root / "games/blank/tovlen.toml") << "name = \"Blank\"\n";
    std::ofstream(root / "games/blank/server/main.luau") << "-- blank\n";
    // An empty file, so the loader works from its defaults; the starter game lies beside it under
    // games/blank.
    std::ofstream(root / "agent.toml") << "";
    ServerOptions options = default_server_options();
    options.studio_token = "s";
    options.mcp_addr = BindAddress{"127.0.0.1", 0};
    options.agent_config = root / "agent.toml";

    // A folder that does not exist counts as empty: it is created, filled with the starter and
    // reported as fresh.
    options.game_folder = root / "missing";
    auto fresh = load_agent_options(options);
    ASSERT_TRUE(fresh && *fresh) << (fresh ? "" : fresh.error().to_string());
    EXPECT_TRUE((*fresh)->fresh_folder);
    EXPECT_EQ(read(root / "missing/server/main.luau"), "-- blank\n");

    // One subfolder without any file is enough to make the folder not empty, so nothing is copied
    // into it.
    fs::create_directories(root / "only-a-folder/sub");
    options.game_folder = root / "only-a-folder";
    auto kept = load_agent_options(options);
    ASSERT_TRUE(kept && *kept);
    EXPECT_FALSE((*kept)->fresh_folder);
    EXPECT_FALSE(fs::exists(root / "only-a-folder/tovlen.toml"));

    // For a hosted studio the platform's address comes from the host options and the token from
    // its own option, although agent.toml names neither.
    options.hosted = HostOptions{};
    options.hosted->platform = "http://platform";
    options.agent_platform_token = "agent-token";
    auto hosted = load_agent_options(options);
    ASSERT_TRUE(hosted && *hosted);
    ASSERT_TRUE((*hosted)->config.platform);
    EXPECT_EQ((*hosted)->config.platform->url, "http://platform");
    EXPECT_EQ((*hosted)->config.platform->token, "agent-token");
    fs::remove_all(root);
}

}  // namespace
}  // namespace dravo::server
