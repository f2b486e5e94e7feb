/*
 * Checks the two pure halves of a backend on literal inputs: how one output line becomes events,
 * and which arguments, files and environment pairs a launch consists of. No process is started and
 * no file is written; the paths are only compared as text.
 */
#include "dravo/dravo-agent/run/stream.h"

#include <gtest/gtest.h>

namespace dravo::agent {
namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

// Uses EXPECT and a default result because a fatal ASSERT works only in functions returning void.
// The type is tested before `std::get`, which would throw on another kind of event and hide the
// line at fault.
run_event::Done only_done(std::string_view line) {
    auto events = parse_stream_line(line);
    EXPECT_EQ(events.size(), 1u) << line;
    if (events.size() != 1 || !std::holds_alternative<run_event::Done>(events[0])) return {};
    return std::get<run_event::Done>(events[0]);
}

TEST(AgentStream, LinesWithoutEvents) {
    // Covers broken JSON, JSON that is not an object, a "type" that is missing or not a text, an
    // init without its type, and "content" that is not a list. Each must give an empty list and no
    // exception.
    for (const char* line : {"", "not json", "[1,2]", "{\"type\":5}", "{\"subtype\":\"init\"}",
                             "{\"type\":\"system\"}", "{\"type\":\"user\"}",
                             "{\"type\":\"assistant\",\"message\":{\"content\":\"x\"}}",
                             "{\"type\":\"assistant\"}", "\"result\""}) {
        EXPECT_TRUE(parse_stream_line(line).empty()) << line;
    }
}

TEST(AgentStream, SessionsTextsAndTools) {
    auto session = parse_stream_line(R"({"type":"system","subtype":"init","session_id":"s-1"})");
    ASSERT_EQ(session.size(), 1u);
    EXPECT_EQ(std::get<run_event::Session>(session[0]).id, "s-1");
    // A missing session id still gives the event, with an empty id.
    auto unnamed = parse_stream_line(R"({"type":"system","subtype":"init"})");
    ASSERT_EQ(unnamed.size(), 1u);
    EXPECT_EQ(std::get<run_event::Session>(unnamed[0]).id, "");

    // The adjoining literals form one line of four blocks. The image and the tool call without a
    // name give nothing, so two events remain, in the order of their blocks.
    auto blocks = parse_stream_line(
        R"({"type":"assistant","message":{"content":[{"type":"text","text":"hi"},)"
        R"({"type":"image"},{"type":"tool_use","input":{}},)"
        R"({"type":"tool_use","name":"mcp__tovlen__edit","input":{"b":[1,2],"a":"x","c":true,"d":null,"e":{},"f":-3,"g":2.5}}]}})");
    ASSERT_EQ(blocks.size(), 2u);
    EXPECT_EQ(std::get<run_event::Text>(blocks[0]).text, "hi");
    const auto& tool = std::get<run_event::Tool>(blocks[1]);
    EXPECT_EQ(tool.name, "mcp__tovlen__edit");
    // The pairs come sorted by key, not in the order of the line, where "b" stands first. Texts
    // stay as they are and numbers become text, while the boolean, the null and the object are
    // left out.
    EXPECT_EQ(tool.input, (Pairs{{"a", "x"}, {"b", "2"}, {"f", "-3"}, {"g", "2.5"}}));
}

TEST(AgentStream, ResultLines) {
    struct Case {
        const char* line;
        bool ok;
        std::optional<std::string> error;
        std::uint64_t cost;
        std::uint32_t turns;
        std::uint32_t seconds;
    };
    // Cost is in millionths, rounded: 0.0123456 gives 12346. Time is cut to whole seconds, so 1999
    // ms gives 1. Only a real `true` in "is_error" turns a success into a failure; the text "yes"
    // does not. A failure takes the result text as its error, or names the subtype when that text
    // is empty. Negative numbers and a fractional turn count become 0, and a cost too large for 64
    // bits stops at the largest value.
    const Case cases[] = {
        {R"({"type":"result","subtype":"success","result":"ok","session_id":"s","num_turns":3,"duration_ms":1999,"total_cost_usd":0.0123456})",
         true, std::nullopt, 12346, 3, 1},
        {R"({"type":"result","subtype":"success","result":"ok","is_error":true})", false, "ok", 0,
         0, 0},
        {R"({"type":"result","subtype":"success","is_error":"yes"})", true, std::nullopt, 0, 0, 0},
        {R"({"type":"result"})", false, "the agent stopped (no result)", 0, 0, 0},
        {R"({"type":"result","subtype":"error_max_turns","result":""})", false,
         "the agent stopped (error_max_turns)", 0, 0, 0},
        {R"({"type":"result","subtype":"success","total_cost_usd":-1,"num_turns":2.5,"duration_ms":-5})",
         true, std::nullopt, 0, 0, 0},
        {R"({"type":"result","subtype":"success","total_cost_usd":1e300})", true, std::nullopt,
         18446744073709551615u, 0, 0},
        {R"({"type":"result","subtype":"success","total_cost_usd":2,"num_turns":4294967297})", true,
         std::nullopt, 2000000, 1, 0},
    };
    for (const Case& c : cases) {
        const run_event::Done done = only_done(c.line);
        EXPECT_EQ(done.ok, c.ok) << c.line;
        EXPECT_EQ(done.error, c.error) << c.line;
        EXPECT_EQ(done.cost_micros, c.cost) << c.line;
        EXPECT_EQ(done.turns, c.turns) << c.line;
        EXPECT_EQ(done.seconds, c.seconds) << c.line;
    }
    // The session id is carried even though this result, having no subtype, is a failure.
    EXPECT_EQ(only_done(R"({"type":"result","session_id":"abc"})").session_id, "abc");
}

TEST(AgentStream, LaunchLists) {
    LaunchInputs inputs{"opus", "/tmp/b.md", "http://127.0.0.1:7000/mcp/x", "/tmp/b", std::nullopt};
    const Launch claude = build_launch(AgentBackend::Claude, inputs);
    // The empty texts after "--setting-sources" and "--tools" are arguments of their own. Without
    // them the program would see the next flag in the place of the value.
    EXPECT_EQ(claude.args,
              (std::vector<std::string>{"-p", "--output-format", "stream-json", "--verbose",
                                        "--model", "opus", "--append-system-prompt-file",
                                        "/tmp/b.md", "--strict-mcp-config", "--mcp-config",
                                        "/tmp/b.json", "--setting-sources", "", "--tools", "",
                                        "--allowedTools", "mcp__tovlen__*"}));
    ASSERT_EQ(claude.files.size(), 1u);
    EXPECT_EQ(claude.files[0].first, "/tmp/b.json");
    EXPECT_EQ(claude.files[0].second,
              R"({"mcpServers":{"tovlen":{"type":"http","url":"http://127.0.0.1:7000/mcp/x"}}})");
    EXPECT_TRUE(claude.environment.empty());

    const Launch messages = build_launch(AgentBackend::Messages, inputs);
    EXPECT_EQ(messages.args,
              (std::vector<std::string>{"--model", "opus", "--system-prompt-file", "/tmp/b.md"}));
    EXPECT_TRUE(messages.files.empty());
    // The endpoint travels in the environment here and in the configuration file above, so each
    // backend leaves the other's way empty.
    EXPECT_EQ(messages.environment, (Pairs{{"TOVLEN_MCP_URL", "http://127.0.0.1:7000/mcp/x"}}));

    inputs.resume = "sess_1-A";
    // Resuming adds two arguments, the flag and the session: 17 become 19, and 4 become 6 with the
    // session last, at index 5.
    EXPECT_EQ(build_launch(AgentBackend::Claude, inputs).args.size(), 19u);
    EXPECT_EQ(build_launch(AgentBackend::Messages, inputs).args.size(), 6u);
    EXPECT_EQ(build_launch(AgentBackend::Messages, inputs).args[5], "sess_1-A");
    // "-rf" could be read as an option, and "ä" consists of bytes outside the allowed letters. A
    // refused id does not fail the launch; it starts without the resume pair, hence 17.
    for (const char* bad : {"-rf", "", "a b", "a;b", "ä"}) {
        inputs.resume = bad;
        EXPECT_EQ(build_launch(AgentBackend::Claude, inputs).args.size(), 17u) << bad;
    }
    // The longest id allowed; one character more, below, is left out like the bad ones.
    inputs.resume = std::string(128, 'a');
    EXPECT_EQ(build_launch(AgentBackend::Claude, inputs).args.size(), 19u);
    inputs.resume = std::string(129, 'a');
    EXPECT_EQ(build_launch(AgentBackend::Claude, inputs).args.size(), 17u);
}

}  // namespace
}  // namespace dravo::agent
