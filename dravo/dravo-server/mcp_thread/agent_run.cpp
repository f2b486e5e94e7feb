/*
 * Drives the agent from the room's tick: pump_agent_run polls the grant, the run and the checks,
 * and feeds their results to the pipeline. The pipeline answers with actions that start runs, copy
 * a template or start checks, whose results come back on later ticks. All state lies in the room's
 * agent chat. A step can start the next run at once, so what belongs to the ended run must be read
 * or cleared before stepping.
 */
#include "dravo/dravo-server/mcp_thread/agent_run.h"

#include <fmt/format.h>

#include "dravo/dravo-agent/config/template_copy.h"
#include "dravo/dravo-agent/reference.h"
#include "dravo/dravo-server/drafts/checkpoints.h"
#include "dravo/dravo-server/drafts/drafts.h"
#include "dravo/dravo-server/mcp_thread/agent_events.h"
#include "dravo/dravo-server/studio/events.h"
#include "dravo/dravo-studio/saver/saver.h"
#include "morva/morva-agent/run_events.h"
#include "morva/morva-world/package/validate.h"

namespace dravo::server {

namespace {

namespace ev = agent::event;
namespace re = agent::run_event;
namespace in = morva::agent::input;

// 1. The grant's answer: the run it was for starts, or fails.
void take_grant_answer(Room& room) {
    AgentChat& chat = *room.agent;
    auto* open = std::get_if<grant::Open>(&chat.pending_grant);
    if (open == nullptr) return;
    std::optional<GrantOutcome> outcome;
    const JobState state = poll_job(open->answer, outcome);
    if (state == JobState::Running) return;
    // A lost answer becomes an ordinary error, so one path below handles both.
    if (state == JobState::Vanished)
        outcome = std::unexpected(std::string("the platform didn't answer"));
    // Taken out first, because setting the grant to Idle destroys the open request that holds
    // them.
    const std::string prompt = std::move(open->prompt);
    const agent::RouteKind kind = open->kind;
    chat.pending_grant = grant::Idle{};
    if (!*outcome) {
        push_agent_event(room, ev::Failed{outcome->error()});
        // Only new-game and fix runs are pipeline steps. Without this the pipeline would wait for
        // a run that never started.
        if (kind != agent::RouteKind::Edit) step_agent_pipeline(room, in::RunFinished{false, ""});
        send_agent_state(room);
        return;
    }
    const platform_api::AiRunGrant& granted = **outcome;
    std::optional<std::string> model;
    // Strong needs both the grant's leave and a configured model; otherwise the route keeps its
    // own model.
    if (granted.strong && chat.config.strong_model) model = chat.config.strong_model;
    push_agent_event(room, ev::Status{fmt::format("{} AI runs left today", granted.runs_left)});
    std::vector<std::pair<std::string, std::string>> environment;
    if (granted.proxy) {
        environment = {{"ANTHROPIC_BASE_URL", granted.proxy->base_url},
                       {"ANTHROPIC_AUTH_TOKEN", granted.proxy->token},
                       {"ANTHROPIC_API_KEY", ""}};
    }
    begin_agent_run(room, kind, prompt, model, environment);
    send_agent_state(room);
}

// The checks' answer, when it came (or their channel closed).
std::optional<Verdict> take_checks_answer(AgentChat& chat) {
    if (!chat.checks_answer) return std::nullopt;
    std::optional<Verdict> verdict;
    const JobState state = poll_job(*chat.checks_answer, verdict);
    if (state == JobState::Running) return std::nullopt;
    // A closed channel counts as failed checks, so the pipeline still gets an answer.
    if (state == JobState::Vanished) verdict = Verdict{false, "the checks stopped"};
    // Cleared before the pipeline is stepped: the step may start new checks, which use the same
    // field.
    chat.checks_answer.reset();
    return verdict;
}

void push_still_broken(Room& room) {
    AgentChat& chat = *room.agent;
    if (!chat.live_errors_due || room.host.world.tick < *chat.live_errors_due) return;
    // Cleared before the report, so it is made at most once for each run that ended.
    chat.live_errors_due.reset();
    const auto texts = live_script_error_texts(room.live_script_errors);
    if (auto line = agent::still_broken_line(texts)) push_agent_event(room, ev::Status{*line});
}

}  // namespace

std::string_view route_kind_text(agent::RouteKind kind) {
    switch (kind) {
        case agent::RouteKind::Edit:
            return "edit";
        case agent::RouteKind::NewGame:
            return "new_game";
        case agent::RouteKind::Fix:
            return "fix";
    }
    return "edit";
}

void pump_agent_run(Room& room) {
    // Updates that waited for room in the editors' queues go before this tick's events.
    flush_agent_relay(room);
    if (!room.agent) return;
    take_grant_answer(room);
    AgentChat& chat = *room.agent;
    std::vector<agent::RunEvent> events;
    if (chat.run) events = agent::poll_agent_run(*chat.run);
    std::optional<bool> ended;
    // This first pass only gathers facts. The events are shown in a second pass, when a finished
    // run is already gone from the chat.
    for (const agent::RunEvent& event : events) {
        if (const auto* text = std::get_if<re::Text>(&event)) chat.last_agent_text = text->text;
        if (const auto* done = std::get_if<re::Done>(&event)) {
            // The cost goes to stderr and the feed but not into the chat history; 12345 micros
            // print as $0.0123.
            if (done->cost_micros != 0) {
                const std::string line = fmt::format(
                    "agent: cost ${:.4f}", static_cast<double>(done->cost_micros) / 1'000'000.0);
                std::fprintf(stderr, "%s\n", line.c_str());
                game::feed_push(room.feed, room.host.world.tick, line);
            }
            // An empty id keeps the earlier one, so the next edit run can still resume that
            // session.
            if (!done->session_id.empty()) chat.last_session_id = done->session_id;
            ended = done->ok;
        }
    }
    // Dropped before the pipeline step below, which may put a new run in this field.
    if (ended && chat.run) {
        agent::discard_agent_run(*chat.run);
        chat.run.reset();
    }
    // Taken before the finished run is reported, as that step may start other checks.
    const std::optional<Verdict> verdict = take_checks_answer(chat);
    for (const agent::RunEvent& event : events) {
        for (agent::AgentEvent shown : morva::agent::events_for_run_event(event)) {
            // Done carries the digest of the game as it was before the run; it is unset when no
            // checkpoint was taken.
            if (auto* done = std::get_if<ev::Done>(&shown))
                done->checkpoint = room.agent->run_checkpoint;
            push_agent_event(room, std::move(shown));
        }
    }
    if (ended) {
        // Reloads during a run lead to one restart at its end. It must precede the pipeline step,
        // since a run begun there resets both flags.
        if (room.agent->reloaded_during_run) {
            room.agent->reloaded_during_run = false;
            restart_studio_world(room, room.agent->full_restart);
        }
        // Three seconds of game ticks: at 20 ticks a second, a run that ends at tick 1000 is
        // looked at from tick 1060. A run begun by the step below clears it again.
        room.agent->live_errors_due = room.host.world.tick + 3 * room.host.world.tick_hz;
        // Emptied as it is read, so a later run without text doesn't hand in this answer.
        std::string answer = std::exchange(room.agent->last_agent_text, std::string());
        // An editor's own edit run is no step of the pipeline, even while a plan waits.
        if (room.agent->run_kind != agent::RouteKind::Edit) {
            step_agent_pipeline(room, in::RunFinished{*ended, std::move(answer)});
        }
        send_agent_state(room);
    }
    if (verdict) {
        Verdict checked = *verdict;
        const auto texts = live_script_error_texts(room.live_script_errors);
        // Live errors overrule a passed playtest: one listed error turns the verdict to failed and
        // adds its text to the report.
        if (!texts.empty()) {
            checked.report += '\n';
            checked.report += agent::script_errors_report(texts);
            checked.passed = false;
        }
        step_agent_pipeline(room, in::ChecksDone{checked.passed, checked.report});
        send_agent_state(room);
    }
    push_still_broken(room);
}

void begin_agent_run(Room& room, agent::RouteKind kind, const std::string& prompt,
                     const std::optional<std::string>& model,
                     const std::vector<std::pair<std::string, std::string>>& environment) {
    AgentChat& chat = *room.agent;
    // A pending look at live errors belongs to the run before, and so does its checkpoint.
    chat.live_errors_due.reset();
    chat.run_checkpoint.reset();
    if (room.studio) {
        // The checkpoint is taken before the agent can touch the folder. If bundling fails, an
        // error is printed and the run goes on without one.
        auto bundle = bundle_current_game(room);
        if (!bundle) {
            game::feed_print(room.feed, room.host.world.tick,
                             "error: no checkpoint taken: " + bundle.error());
        } else {
            add_checkpoint(room, CheckpointKind::Run, 0, room.agent->request_text, bundle->digest,
                           bundle->bytes);
            room.agent->run_checkpoint = bundle->digest;
        }
    }
    AgentChat& now = *room.agent;
    // A new game or a fix asks for a full restart; an edit does not.
    now.full_restart = kind != agent::RouteKind::Edit;
    now.run_kind = kind;
    now.reloaded_during_run = false;
    std::optional<std::string> resume;
    // Edits continue the last known session; the other kinds start without one.
    if (kind == agent::RouteKind::Edit) resume = now.last_session_id;
    agent::AgentRoute route = agent::route_for(now.config, kind);
    if (model) route.model = *model;
    auto started =
        agent::start_agent_run(now.config, route, prompt, resume, now.mcp_url, environment);
    if (!started) {
        push_agent_event(room, ev::Failed{started.error()});
        // This may happen inside step_agent_pipeline's own loop, which then goes on with its local
        // list of actions.
        if (kind != agent::RouteKind::Edit) step_agent_pipeline(room, in::RunFinished{false, ""});
        return;
    }
    now.run = std::move(*started);
}

void request_or_begin_run(Room& room, agent::RouteKind kind, const std::string& prompt) {
    AgentChat& chat = *room.agent;
    // Without a need for a grant, or a way to ask for one, the run starts within this call.
    // Otherwise take_grant_answer starts it on a later tick, and the open grant keeps the agent
    // busy until then.
    if (std::holds_alternative<grant::NotNeeded>(chat.pending_grant) || !chat.start_grant) {
        begin_agent_run(room, kind, prompt, std::nullopt, {});
        return;
    }
    // An open request before this one is dropped: its answer goes nowhere.
    chat.pending_grant = grant::Open{prompt, kind, chat.start_grant(kind)};
}

void step_agent_pipeline(Room& room, const morva::agent::PipelineInput& input) {
    // Without a pipeline this does nothing, so callers such as cancel_agent need not check.
    if (!room.agent || !room.agent->pipeline) return;
    auto actions = morva::agent::advance_pipeline(*room.agent->pipeline, input);
    for (morva::agent::PipelineAction& action : actions) {
        if (auto* event = std::get_if<agent::AgentEvent>(&action)) {
            push_agent_event(room, std::move(*event));
        } else if (const auto* run = std::get_if<morva::agent::action::StartRun>(&action)) {
            request_or_begin_run(room, run->kind, run->prompt);
        } else if (const auto* copy = std::get_if<morva::agent::action::CopyTemplate>(&action)) {
            // Building on a folder that is not the template's would build on the wrong game.
            if (!copy_agent_template(room, copy->name)) {
                if (room.agent && room.agent->pipeline) {
                    // The phase is set directly, as no input tells the pipeline of a failed copy.
                    // The break drops the remaining actions, but the code after the loop still
                    // runs: an unknown template name changed no files, so the folder may become
                    // fresh again.
                    room.agent->pipeline->phase = morva::agent::AgentPhase::gave_up;
                }
                break;
            }
        } else {
            // The checks read the game folder, so the studio's project is saved there before they
            // start.
            if (room.studio) {
                deliver_studio_update(room,
                                      studio::save_now(*room.studio, room.clocks.monotonic()));
            }
            room.agent->checks_answer =
                start_agent_checks(room.game_folder, room.agent->check_calls);
            push_agent_event(room, ev::Status{"checking: validate, then a bot playtest"});
        }
        // Looked at again after each action, since an action can reach far into the room.
        if (!room.agent) return;
    }
    AgentChat& chat = *room.agent;
    // A new game that gave up before changing the folder leaves it fresh for another try.
    if (chat.pipeline && chat.pipeline->phase == morva::agent::AgentPhase::gave_up &&
        !chat.folder_changed && chat.new_game_from_fresh) {
        chat.fresh = true;
    }
    if (room.agent->auto_approve && room.agent->pipeline &&
        room.agent->pipeline->phase == morva::agent::AgentPhase::awaiting_approval) {
        // Approves without changes, for the game started from the server's text. The nested call
        // repeats this test after its own actions.
        step_agent_pipeline(room, in::Approve{});
    }
}

bool copy_agent_template(Room& room, const std::string& name) {
    const agent::AgentTemplate* chosen = nullptr;
    for (const agent::AgentTemplate& t : room.agent->config.templates) {
        // With two templates of one name, the first listed is used.
        if (t.name == name) {
            chosen = &t;
            break;
        }
    }
    if (chosen == nullptr) {
        push_agent_event(room, ev::Failed{"no template " + name});
        return false;
    }
    if (auto copied = agent::copy_template_into(chosen->path, room.game_folder); !copied) {
        room.agent->folder_changed = true;  // a copy that failed midway may have changed files
        push_agent_event(room, ev::Failed{fmt::format("copying {}: {}", name, copied.error())});
        return false;
    }
    // Set before loading, so a template that was copied but doesn't load still counts as a change
    // and the folder is not offered as fresh.
    room.agent->folder_changed = true;
    auto loaded = package::load_package_folder(room.game_folder,
                                               morva::world::package::package_load_options());
    if (!loaded) {
        std::string joined;
        // The problems become one line: "a" and "b" read "a; b".
        for (const std::string& line : problem_messages(loaded.error())) {
            if (!joined.empty()) joined += "; ";
            joined += line;
        }
        push_agent_event(room, ev::Failed{fmt::format("loading {}: {}", name, joined)});
        return false;
    }
    // The room takes over the loaded package only after both copy and load succeeded, so on
    // failure it keeps the project it had.
    sync_studio_project(room, std::move(loaded->package));
    push_agent_event(room, ev::Status{fmt::format("started from the {} template", name)});
    return true;
}

}  // namespace dravo::server
