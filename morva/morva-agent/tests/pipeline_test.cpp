#include "morva/morva-agent/pipeline.h"

#include <gtest/gtest.h>

#include "morva/morva-agent/prompts.h"

namespace morva::agent {
namespace {

namespace ev = dravo::agent::event;

const std::vector<TemplateChoice> k_templates = {{"obby", "jumps"}, {"platformer-2d", "side"}};

// Each action as a short text, so that whole sequences compare in one line.
std::vector<std::string> shown(const std::vector<PipelineAction>& actions) {
    std::vector<std::string> out;
    for (const PipelineAction& a : actions) {
        if (const auto* e = std::get_if<AgentEvent>(&a)) {
            if (const auto* s = std::get_if<ev::Status>(e)) out.push_back("status " + s->text);
            if (const auto* f = std::get_if<ev::Failed>(e)) out.push_back("failed " + f->reason);
            if (const auto* p = std::get_if<ev::Plan>(e)) out.push_back("plan " + p->text);
        } else if (const auto* run = std::get_if<action::StartRun>(&a)) {
            out.push_back(std::string(run->kind == RouteKind::Fix ? "fix " : "new_game ") +
                          run->prompt.substr(0, run->prompt.find('\n')));
        } else if (const auto* copy = std::get_if<action::CopyTemplate>(&a)) {
            out.push_back("copy " + copy->name);
        } else {
            out.push_back("checks");
        }
    }
    return out;
}

using Lines = std::vector<std::string>;

TEST(AgentPipeline, TheWholeWayThroughFixRounds) {
    AgentPipeline p = new_pipeline(k_templates, 2);
    EXPECT_EQ(shown(advance_pipeline(p, input::Start{"a race"})),
              Lines{"new_game The creator wants a new game:"});
    EXPECT_EQ(p.phase, AgentPhase::planning);
    EXPECT_EQ(shown(advance_pipeline(p, input::Approve{})), Lines{});  // not yet
    EXPECT_EQ(shown(advance_pipeline(
                  p, input::RunFinished{true, "\n Template: PlatFormer-2D \nRun\nJump\n"})),
              Lines{"plan Run\nJump"});
    EXPECT_EQ(p.phase, AgentPhase::awaiting_approval);
    EXPECT_EQ(p.template_name, "platformer-2d");
    EXPECT_EQ(shown(advance_pipeline(p, input::RunFinished{true, "x"})), Lines{});
    EXPECT_EQ(p.phase, AgentPhase::awaiting_approval);
    EXPECT_EQ(shown(advance_pipeline(p, input::Approve{"higher"})),
              (Lines{"copy platformer-2d",
                     "new_game The package is now a copy of the `platformer-2d` template. Build "
                     "this plan on it with the tovlen tools:"}));
    EXPECT_EQ(shown(advance_pipeline(p, input::RunFinished{true, ""})), Lines{"checks"});
    EXPECT_EQ(shown(advance_pipeline(p, input::ChecksDone{false, "bad"})),
              (Lines{"status checks failed: fix round 1 of 2",
                     "fix The checks failed (fix round 1 of 2). Fix only these problems, then run "
                     "validate and playtest again:"}));
    EXPECT_EQ(p.phase, AgentPhase::fixing);
    EXPECT_EQ(shown(advance_pipeline(p, input::RunFinished{true, ""})), Lines{"checks"});
    advance_pipeline(p, input::ChecksDone{false, "bad"});
    advance_pipeline(p, input::RunFinished{true, ""});
    EXPECT_EQ(shown(advance_pipeline(p, input::ChecksDone{false, "still bad"})),
              (Lines{"failed checks still fail after 2 fix rounds", "status still bad"}));
    EXPECT_EQ(p.phase, AgentPhase::gave_up);
    EXPECT_EQ(shown(advance_pipeline(p, input::Cancel{})), Lines{});  // final
}

TEST(AgentPipeline, EndingsAndRetries) {
    AgentPipeline ready = new_pipeline(k_templates, 0);
    ready.phase = AgentPhase::checking;
    EXPECT_EQ(shown(advance_pipeline(ready, input::ChecksDone{true, ""})),
              Lines{"status ready: press Play"});
    EXPECT_EQ(ready.phase, AgentPhase::ready);

    AgentPipeline none = new_pipeline(k_templates, 0);
    none.phase = AgentPhase::checking;
    EXPECT_EQ(shown(advance_pipeline(none, input::ChecksDone{false, "r"})),
              (Lines{"failed checks still fail after 0 fix rounds", "status r"}));

    AgentPipeline retry = new_pipeline(k_templates, 3);
    advance_pipeline(retry, input::Start{"x"});
    auto again = advance_pipeline(retry, input::RunFinished{true, "template: obby"});
    ASSERT_EQ(again.size(), 1u);
    const std::string& prompt = std::get<action::StartRun>(again[0]).prompt;
    EXPECT_TRUE(prompt.ends_with("\n\nYour last reply could not be used (no Template: line)."));
    EXPECT_EQ(shown(advance_pipeline(retry, input::RunFinished{true, "Template: kart"})),
              Lines{"failed no usable plan: unknown template kart"});
    EXPECT_EQ(retry.phase, AgentPhase::gave_up);

    for (AgentPhase phase : {AgentPhase::describing, AgentPhase::planning, AgentPhase::building,
                             AgentPhase::checking, AgentPhase::fixing}) {
        AgentPipeline failed = new_pipeline(k_templates, 3);
        failed.phase = phase;
        EXPECT_EQ(shown(advance_pipeline(failed, input::RunFinished{false, ""})), Lines{});
        EXPECT_EQ(failed.phase, AgentPhase::gave_up);
        AgentPipeline cancelled = new_pipeline(k_templates, 3);
        cancelled.phase = phase;
        EXPECT_EQ(shown(advance_pipeline(cancelled, input::Cancel{})), Lines{"status cancelled"});
    }
    EXPECT_EQ(phase_text(AgentPhase::awaiting_approval), "awaiting_approval");
    EXPECT_EQ(phase_text(AgentPhase::gave_up), "gave_up");
}

TEST(AgentPrompts, PlansAreReadFromTheFirstLine) {
    struct Case {
        const char* answer;
        const char* name_or_error;
        const char* text;
    };
    const Case cases[] = {
        {"Template: PlatFormer-2D\nrules", "platformer-2d", "rules"},
        {"  \n\tTemplate:obby", "obby", ""},
        {"Template: obby\n\n  lines  \n", "obby", "lines"},
        {"template: obby\nx", "no Template: line", nullptr},
        {"Template:", "unknown template ", nullptr},
        {"Plan: obby", "no Template: line", nullptr},
        {"Template: Kart Race\n", "unknown template Kart Race", nullptr},
    };
    for (const Case& c : cases) {
        auto plan = parse_plan(c.answer, k_templates);
        if (c.text == nullptr) {
            ASSERT_FALSE(plan) << c.answer;
            EXPECT_EQ(plan.error(), c.name_or_error);
        } else {
            ASSERT_TRUE(plan) << c.answer << ": " << plan.error();
            EXPECT_EQ(plan->template_name, c.name_or_error);
            EXPECT_EQ(plan->text, c.text);
        }
    }
}

TEST(AgentPrompts, Goldens) {
    EXPECT_EQ(new_game_prompt("A maze.", k_templates),
              "The creator wants a new game:\n\nA maze.\n\nPick the template closest to it:\n"
              "- obby: jumps\n- platformer-2d: side\n\nA game's view is fixed by its template. "
              "When the description is a 2D game (2D, pixel art, retro, side-scrolling, a "
              "platformer, top-down or overhead), pick a 2D template: platformer-2d for one seen "
              "from the side, topdown-2d for one seen from above. When it is an RPG (an RPG or "
              "JRPG, turn-based battles, a party of heroes who level up, or a quest or story "
              "adventure with towns and dungeons), pick rpg-2d. When it is about running a place "
              "with workers (a colony, a base, a shelter or vault, a shop or cafe with staff, a "
              "station, managing or building up rooms), pick management-2d.\n\nDo not edit "
              "anything yet. Reply with the plan only. Its first line must be `Template: <name>`. "
              "Then, in at most 12 lines: Rules, Roles, Map and Win.");
    const std::string guidance(BUILD_GUIDANCE);
    EXPECT_TRUE(guidance.starts_with("Use the engine's UI: actions for what players do,"));
    EXPECT_TRUE(guidance.ends_with("api_reference has a guide for each."));
    EXPECT_EQ(build_prompt("obby", "P", std::nullopt),
              "The package is now a copy of the `obby` template. Build this plan on it with the "
              "tovlen tools:\n\nP\n\n" +
                  guidance + "\n\nRun validate, then playtest, before you say you are done.");
    EXPECT_EQ(build_prompt("obby", "P", "C"),
              "The package is now a copy of the `obby` template. Build this plan on it with the "
              "tovlen tools:\n\nP\n\nThe creator changed the plan:\n\nC\n\n" +
                  guidance + "\n\nRun validate, then playtest, before you say you are done.");
    EXPECT_EQ(fix_prompt(1, 3, "R"),
              "The checks failed (fix round 1 of 3). Fix only these problems, then run validate "
              "and playtest again:\n\nR\n\nA validate warning names what to use instead. " +
                  guidance);
    namespace ab = dravo::agent::about;
    const std::vector<dravo::agent::AboutWire> about = {ab::Entity{"17", "Door"},
                                                        ab::Error{"server/main.luau:3: boom"},
                                                        ab::Image{"images/cat.png", 64, 32}};
    EXPECT_EQ(say_prompt("Ann", "make it red", about),
              "Ann says:\n\nmake it red\n\nThey are asking about Door (scene id `17`). Start with "
              "`get_entity` on it.\n\nThe error:\nserver/main.luau:3: boom\n\nThey attached the "
              "image `images/cat.png` (64x32 pixels); it is in the game's images now. Look at it "
              "with `view_image` before using it: for a sprite sheet, find its frame size there "
              "(`view_image` with `frame` draws the grid) and what each row shows.");
    EXPECT_EQ(say_prompt("Ann", "hi", {}), "Ann says:\n\nhi");
}

}  // namespace
}  // namespace morva::agent
