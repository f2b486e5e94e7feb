/*
 * Drives event pages step by step and compares the order of performed and awaited commands with an
 * expected list. A run is built from a page, stepped until it stops, answered if it is waiting,
 * and stepped again until it reports Done. The burst helper does the stepping, so the tests
 * themselves deal with stops and answers. The run object holds all progress between calls.
 */
#include "morva/morva-rpg/events/event_run.h"

#include <gtest/gtest.h>

namespace morva::rpg {
namespace {

using SK = RunStep::Kind;

EventCommand cmd(CommandKind kind, std::string name = "") {
    EventCommand c;
    c.kind = kind;
    c.name = std::move(name);
    return c;
}

/// Steps until the run stops on something other than Perform; the performed names.
std::vector<std::string> burst(EventRun& run, SK* stopped) {
    std::vector<std::string> names;
    for (;;) {
        RunStep step = next_event_step(run);
        if (step.kind != SK::Perform) {
            *stopped = step.kind;
            // A Wait step carries the command being waited on, while Yield and Done carry none, so
            // the pointer is tested first. The prefix lets one list show both what ran and what
            // paused the run.
            if (step.command) names.push_back("wait:" + step.command->name);
            return names;
        }
        names.push_back(step.command->name);
    }
}

// The 64-step limit applies per burst and starts afresh after a Yield: 100 commands split into 64
// and 36, and the second burst opens with the command named 64, so none is lost or repeated at the
// break.
TEST(EventRun, BurstsOf64ThenYield) {
    std::vector<EventCommand> page;
    for (int i = 0; i < 100; ++i) page.push_back(cmd(CommandKind::Gold, std::to_string(i)));
    EventRun run = new_event_run(page, false);
    SK stop{};
    EXPECT_EQ(burst(run, &stop).size(), 64u);
    EXPECT_EQ(stop, SK::Yield);
    const auto rest = burst(run, &stop);
    EXPECT_EQ(rest.size(), 36u);
    EXPECT_EQ(rest.front(), "64");
    EXPECT_EQ(stop, SK::Done);
}

TEST(EventRun, WaitsAndParallelSkips) {
    EventCommand move = cmd(CommandKind::Move, "walk");
    EventCommand stroll = cmd(CommandKind::Move, "stroll");
    // A Move waits by default; clearing the flag makes it an ordinary performed step.
    stroll.wait = false;
    const std::vector<EventCommand> page{cmd(CommandKind::Text, "hello"),
                                         cmd(CommandKind::Battle, "fight"),
                                         cmd(CommandKind::Recruit, "join"),
                                         stroll,
                                         move,
                                         cmd(CommandKind::Script, "hook")};
    // A parallel run drops the Text and Battle commands without stopping for them, but still waits
    // on the Move and the Script.
    struct Case {
        bool parallel;
        std::vector<std::string> sequence;
    } cases[] = {
        {false, {"wait:hello", "wait:fight", "join", "stroll", "wait:walk", "wait:hook"}},
        {true, {"join", "stroll", "wait:walk", "wait:hook"}},
    };
    for (const Case& c : cases) {
        EventRun run = new_event_run(page, c.parallel);
        std::vector<std::string> seen;
        // The bound keeps a run that never reaches Done from hanging the test.
        for (int guard = 0; guard < 20; ++guard) {
            SK stop{};
            for (auto& n : burst(run, &stop)) seen.push_back(n);
            if (stop == SK::Done) break;
            ASSERT_EQ(stop, SK::Wait);
            // Stepping a run that still lacks its answer reports Waiting and moves nothing, so a
            // caller may poll it before resuming.
            EXPECT_EQ(next_event_step(run).kind, SK::Waiting);
            resume_waiting_event(run, RunAnswer{RunAnswer::Kind::Continue});
        }
        EXPECT_EQ(seen, c.sequence) << c.parallel;
    }
}

TEST(EventRun, ChoicesPushBranchesAndReturn) {
    EventCommand inner = cmd(CommandKind::Choice, "inner");
    inner.options = {"x"};
    inner.branches = {{cmd(CommandKind::Gold, "deep")}};
    EventCommand choice = cmd(CommandKind::Choice, "ask");
    choice.options = {"a", "b"};
    choice.branches = {{cmd(CommandKind::Gold, "a1"), inner}, {cmd(CommandKind::Gold, "b1")}};
    const std::vector<EventCommand> page{choice, cmd(CommandKind::Gold, "after")};
    // Picking 0 twice enters a branch inside a branch: deep runs last in the inner one, then both
    // levels end and the page goes on at after. An index past the branches, such as 2 here, or a
    // plain Continue enters no branch.
    struct Case {
        std::vector<RunAnswer> answers;
        std::vector<std::string> sequence;
    } cases[] = {
        {{{RunAnswer::Kind::Picked, 0}, {RunAnswer::Kind::Picked, 0}},
         {"wait:ask", "a1", "wait:inner", "deep", "after"}},
        {{{RunAnswer::Kind::Picked, 1}}, {"wait:ask", "b1", "after"}},
        {{{RunAnswer::Kind::Picked, 2}}, {"wait:ask", "after"}},
        {{{RunAnswer::Kind::Continue}}, {"wait:ask", "after"}},
    };
    for (const Case& c : cases) {
        EventRun run = new_event_run(page, false);
        std::vector<std::string> seen;
        std::size_t answer = 0;
        for (;;) {
            SK stop{};
            for (auto& n : burst(run, &stop)) seen.push_back(n);
            if (stop == SK::Done) break;
            ASSERT_LT(answer, c.answers.size());
            resume_waiting_event(run, c.answers[answer++]);
        }
        EXPECT_EQ(seen, c.sequence);
    }
}

TEST(EventRun, LostBattleEndsThePageUnlessItContinues) {
    // Only the exact lower-case word lets the page go on after a loss; the capitalised form counts
    // as no setting and ends the page.
    for (const char* on_defeat : {"", "continue", "Continue"}) {
        EventCommand battle = cmd(CommandKind::Battle, "fight");
        battle.on_defeat = on_defeat;
        EventRun run = new_event_run({battle, cmd(CommandKind::Gold, "after")}, false);
        EXPECT_EQ(next_event_step(run).kind, SK::Wait);
        resume_waiting_event(run, RunAnswer{RunAnswer::Kind::Lost});
        const RunStep next = next_event_step(run);
        if (std::string(on_defeat) == "continue") {
            EXPECT_EQ(next.kind, SK::Perform);
        } else {
            EXPECT_EQ(next.kind, SK::Done) << on_defeat;
        }
    }
    // An answer sent to a run that isn't waiting is ignored, and the run stays equal to its
    // earlier copy.
    EventRun idle = new_event_run({cmd(CommandKind::Gold)}, false);
    const EventRun before = idle;
    resume_waiting_event(idle, RunAnswer{RunAnswer::Kind::Won});
    EXPECT_EQ(idle, before);
}

}  // namespace
}  // namespace morva::rpg
