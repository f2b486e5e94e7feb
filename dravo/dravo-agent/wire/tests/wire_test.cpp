/*
 * Checks both directions of the agent's wire format: requests read from JSON and updates written
 * to it. Accepted requests are written back with agent_request_json and compared as text, which
 * covers reader and writer together. Refused requests are matched by the start of their message
 * plus the presence of a position. Updates are compared as complete strings, so key order and
 * spacing count.
 */
#include <gtest/gtest.h>

#include "dravo/dravo-agent/wire/agent_update.h"
#include "dravo/dravo-agent/wire/request_reader.h"

namespace dravo::agent {
namespace {

TEST(AgentWire, RequestsReadAndWriteBack) {
    struct Case {
        const char* text;
        const char* written;
    };
    // The written text differs from the input wherever the reader is lenient. Both cancel forms
    // become the bare string, the unknown keys "x" and "more" vanish, a missing about becomes [],
    // and the array form of say becomes an object. The entity has its kind after its other fields,
    // and the image uses 4294967295 and 0, the two ends of the u32 range.
    const Case cases[] = {
        {"\"cancel\"", "\"cancel\""},
        {" {\"cancel\":null} ", "\"cancel\""},
        {"{\"say\":{\"text\":\"hi\"}}", "{\"say\":{\"text\":\"hi\",\"about\":[]}}"},
        {"{\"say\":{\"x\":{\"deep\":[1]},\"text\":\"hi\",\"about\":[{\"name\":\"Door\",\"id\":"
         "\"17\","
         "\"kind\":\"entity\",\"more\":1},{\"kind\":\"error\",\"text\":\"e\"},{\"kind\":\"image\","
         "\"path\":\"images/a.png\",\"width\":4294967295,\"height\":0}]}}",
         "{\"say\":{\"text\":\"hi\",\"about\":[{\"kind\":\"entity\",\"id\":\"17\",\"name\":"
         "\"Door\"},"
         "{\"kind\":\"error\",\"text\":\"e\"},{\"kind\":\"image\",\"path\":\"images/a.png\","
         "\"width\":4294967295,\"height\":0}]}}"},
        {"{\"say\":[\"hi\",[]]}", "{\"say\":{\"text\":\"hi\",\"about\":[]}}"},
        {"{\"new_game\":{\"text\":\"a kart race\"}}", "{\"new_game\":{\"text\":\"a kart race\"}}"},
        {"{\"approve\":{}}", "{\"approve\":{\"edits\":null}}"},
        {"{\"approve\":{\"edits\":\"higher\"}}", "{\"approve\":{\"edits\":\"higher\"}}"},
    };
    for (const Case& c : cases) {
        auto request = parse_agent_request(c.text);
        // This must be an ASSERT, because the next line dereferences the request. A failure ends
        // the test, so the later cases don't run.
        ASSERT_TRUE(request) << c.text << ": " << request.error();
        EXPECT_EQ(agent_request_json(*request), c.written) << c.text;
    }
}

TEST(AgentWire, BadRequestsSayWhatIsWrong) {
    struct Case {
        const char* text;
        const char* starts_with;
    };
    // Several inputs pin which stage refuses them. The trailing "x" is stopped by the JSON parser,
    // the two-key object by the member count before either request is read, and the "door" item
    // only after the text of its say was accepted. The empty arrays check the singular "1
    // element", and 4294967296 is one past the largest u32.
    const Case cases[] = {
        {"\"say\"", "invalid type: unit variant, expected struct variant at line 1"},
        {"\"go\"", "unknown variant `go`, expected one of `say`, `new_game`, `approve`, `cancel`"},
        {"{\"say\":{\"about\":[]}}", "missing field `text` at line 1"},
        {"{\"say\":{\"text\":\"a\",\"text\":\"b\"}}", "duplicate field `text`"},
        {"{\"say\":{\"text\":\"a\"},\"cancel\":null}",
         "invalid length 2, expected map with a single key"},
        {"{\"say\":{\"text\":5}}", "invalid type: integer `5`, expected a string"},
        {"{\"say\":[\"a\"]}",
         "invalid length 1, expected struct variant Request::Say with 2 elements"},
        {"{\"new_game\":[]}",
         "invalid length 0, expected struct variant Request::NewGame with 1 element"},
        {"{\"approve\":[]}",
         "invalid length 0, expected struct variant Request::Approve with 1 element"},
        {"{\"cancel\":1}", "invalid type: integer `1`, expected unit variant"},
        {"{\"say\":{\"text\":\"a\",\"about\":[{\"kind\":\"door\"}]}}",
         "unknown variant `door`, expected one of `entity`, `error`, `image`"},
        {"{\"say\":{\"text\":\"a\",\"about\":[{\"id\":\"1\"}]}}", "missing field `kind`"},
        {"{\"say\":{\"text\":\"a\",\"about\":[{\"kind\":\"entity\",\"id\":\"1\"}]}}",
         "missing field `name`"},
        {"{\"say\":{\"text\":\"a\",\"about\":[3]}}",
         "invalid type: integer `3`, expected internally tagged enum AboutWire"},
        {"{\"say\":{\"text\":\"a\",\"about\":[{\"kind\":\"image\",\"path\":\"p\",\"width\":-1,"
         "\"height\":1}]}}",
         "invalid value: integer `-1`, expected u32"},
        {"{\"say\":{\"text\":\"a\",\"about\":[{\"kind\":\"image\",\"path\":\"p\",\"width\":1,"
         "\"height\":4294967296}]}}",
         "invalid value: integer `4294967296`, expected u32"},
        {"{\"say\":{\"text\":\"a\"}} x", "trailing characters"},
        {"[1]", "invalid type: sequence, expected enum Request"},
    };
    for (const Case& c : cases) {
        auto request = parse_agent_request(c.text);
        // The lines below call error(), which may be used only when the result holds no request.
        ASSERT_FALSE(request) << c.text;
        EXPECT_TRUE(request.error().starts_with(c.starts_with))
            << c.text << ": " << request.error();
        // The expected texts mostly stop before the position, so this checks that one follows
        // without fixing the column.
        EXPECT_NE(request.error().find(" at line "), std::string::npos) << request.error();
    }
}

TEST(AgentWire, UpdatesAreCompactStateWireTexts) {
    // Done is tested with and without a checkpoint, since that is its only field that can turn
    // into null.
    EXPECT_EQ(agent_update_json(AgentEvent{event::Done{12, 95, std::nullopt}}),
              "{\"entry\":{\"done\":{\"turns\":12,\"seconds\":95,\"checkpoint\":null}}}");
    EXPECT_EQ(agent_update_json(AgentEvent{event::Done{1, 2, "c7"}}),
              "{\"entry\":{\"done\":{\"turns\":1,\"seconds\":2,\"checkpoint\":\"c7\"}}}");
    // The braces follow the member order phase, busy, fresh, while the JSON puts busy first and
    // names the phase "pipeline".
    EXPECT_EQ(agent_update_json(AgentStateView{std::nullopt, false, true}),
              "{\"state\":{\"busy\":false,\"pipeline\":null,\"fresh\":true}}");
    EXPECT_EQ(agent_update_json(AgentStateView{"awaiting_approval", true, false}),
              "{\"state\":{\"busy\":true,\"pipeline\":\"awaiting_approval\",\"fresh\":false}}");
    EXPECT_EQ(agent_update_json(AgentHistory{}), "{\"history\":[]}");
    // One history holds every event kind except Done, which is covered above. It also checks the
    // commas between entries and the escaping of quotes within a message.
    EXPECT_EQ(
        agent_update_json(AgentHistory{{event::Creator{"Ann", "hi \"you\""}, event::Agent{"Done."},
                                        event::Tool{"t", "a=1"}, event::Plan{"p"},
                                        event::Status{"s"}, event::Failed{"no"}}}),
        "{\"history\":[{\"creator\":{\"name\":\"Ann\",\"text\":\"hi \\\"you\\\"\"}},"
        "{\"agent\":{\"text\":\"Done.\"}},{\"tool\":{\"name\":\"t\",\"summary\":\"a=1\"}},"
        "{\"plan\":{\"text\":\"p\"}},{\"status\":{\"text\":\"s\"}},"
        "{\"failed\":{\"reason\":\"no\"}}]}");
}

}  // namespace
}  // namespace dravo::agent
