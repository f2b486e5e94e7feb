/*
 * Pins three small helpers of the tool server: the debug text of studio answers, the sorting of
 * console lines after a reload, and the sequence numbers for edits. They share no state, and each
 * test stands alone.
 */
#include <gtest/gtest.h>

#include "dravo/dravo-mcp/ask.h"
#include "dravo/dravo-mcp/edit.h"

namespace dravo::mcp_tools {
namespace {

namespace answer = net::studio_answer;

TEST(AnswerDebug, FormsOfEachShape) {
    struct Case {
        net::StudioAnswer answer;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {answer::Rejected{4, "not editable"}, R"(Rejected { seq: 4, reason: "not editable" })"},
        {answer::Saved{}, "Saved"},
        {answer::Rebuilding{}, "Rebuilding"},
        {answer::Applied{1, 2, {"a", "b\"c"}}, R"(Applied { seq: 1, version: 2, ops: ["a", "b\"c"] })"},
        {answer::Console{{}}, "Console { lines: [] }"},
        {answer::NotSaved{"tab\there\nnew\\ \x01"}, R"(NotSaved { reason: "tab\there\nnew\\ \u{1}" })"},
        {answer::ConnectAi{"http://127.0.0.1:9/mcp", "s3cret"},
         R"(ConnectAi { url: "http://127.0.0.1:9/mcp", token: <redacted> })"},
        {answer::PublishImpact{true, 3, {"x"}}, R"(PublishImpact { rpg: true, save_version: 3, lines: ["x"] })"},
        {answer::Checkpoints{{{"c1", "auto", "first", 17}}},
         R"(Checkpoints { rows: [CheckpointRow { id: "c1", kind: "auto", label: "first", at: 17 }] })"},
    };
    for (const Case& c : cases) EXPECT_EQ(answer_debug(c.answer), c.expected);
}

TEST(ReloadLines, WhichLinesShowAndWhichAreErrors) {
    struct Case {
        std::string line;
        bool shown, error;
    };
    // Position matters: "error:" shows at the start of a line but not further in. A failed reload
    // is both shown and an error.
    for (const Case& c : {Case{"reloaded scripts (2)", true, false},
                          Case{"reload failed, old scripts kept: x", true, true},
                          Case{"script error in server/main.luau", true, true},
                          Case{"error: something", true, true},
                          Case{"an error: inside", false, false},
                          Case{"studio: set crate", false, false}}) {
        const ReloadLine got = classify_reload_line(c.line);
        EXPECT_EQ(got.shown, c.shown) << c.line;
        EXPECT_EQ(got.error, c.error) << c.line;
    }
}

TEST(NextSeq, NeverZero) {
    ToolServer tools;
    EXPECT_EQ(next_seq(tools), 1u);
    // At the largest 32-bit value the next step would wrap to 0; 1 comes out instead. The call
    // after it gives 1 as well, then counting goes on with 2.
    tools.seq_counter->store(4294967295u);
    EXPECT_EQ(next_seq(tools), 1u);
    EXPECT_EQ(next_seq(tools), 1u);
    EXPECT_EQ(next_seq(tools), 2u);
}

}  // namespace
}  // namespace dravo::mcp_tools
