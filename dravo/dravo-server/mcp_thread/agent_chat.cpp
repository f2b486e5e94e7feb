/*
 * Turns one editor's request text into work for the agent. A request passes the editor and agent
 * checks, the parser and the text checks, then the off-topic gate, and only then starts a run,
 * steps the pipeline or cancels. Everything shares the room's agent chat: its flags say whether
 * the folder is fresh and whether the agent is busy, and the pipeline reads them back when a new
 * game gives up. Requests that mention images can be held first and go through the same path when
 * released.
 */
#include "dravo/dravo-server/mcp_thread/agent_chat.h"

#include <fmt/format.h>

#include <algorithm>

#include "dravo/dravo-agent/wire/request_reader.h"
#include "dravo/dravo-server/drafts/drafts.h"
#include "dravo/dravo-server/drafts/images.h"
#include "dravo/dravo-server/mcp_thread/agent_events.h"
#include "dravo/dravo-server/mcp_thread/agent_run.h"
#include "lib/base/text.h"
#include "morva/morva-agent/prompts.h"
#include "morva/morva-agent/topic_gate.h"

namespace dravo::server {

const std::string_view k_off_topic_answer =
    "I can only help build and change this game. Try asking for something in it, like "
    "\u201cmake the jump pad launch higher\u201d.";

namespace {

namespace ev = agent::event;
namespace rq = agent::request;

void refuse(Room& room, net::ConnId conn, std::string reason) {
    send_agent_update_to(room, conn, agent::AgentEvent{ev::Failed{std::move(reason)}});
}

std::string too_long_text() {
    return fmt::format("message too long (max {} chars)", k_agent_text_chars);
}

std::string creator_name(const Room& room, net::ConnId conn) {
    const auto found = room.sessions.find(conn);
    if (found != room.sessions.end() && found->second.player &&
        found->second.player->display_name) {
        return *found->second.player->display_name;
    }
    // A spectator is known by its own name; "editor" is the fallback that restricted viewers
    // without a name get too, so that both sides match when messages are masked.
    if (found != room.sessions.end() && found->second.spectator) return *found->second.spectator;
    return "editor";
}

// Step 4 of a say or new-game request; the refusal text, or none.
std::optional<std::string> text_refusal(const Room& room, const std::string& text, bool has_about,
                                        bool new_game) {
    // The order decides which refusal is shown: a blank text sent while the agent is busy gets
    // "empty message". A text of spaces passes when the message refers to something.
    if (base::trim_white_space(text).empty() && !has_about) return "empty message";
    if (base::count_chars(text) > k_agent_text_chars) return too_long_text();
    if (agent_busy(*room.agent)) return "the agent is busy; wait or cancel";
    if (new_game && !room.agent->fresh) return "a new game starts only in a fresh studio folder";
    return std::nullopt;
}

}  // namespace

// The gate's answer is an event for every editor and enters the history, unlike a refusal, which
// one connection gets. Without a creator only the answer is pushed.
bool answer_if_off_topic(Room& room, const std::optional<std::string>& creator,
                         const std::string& text, bool has_about) {
    if (!morva::agent::is_off_topic(text, has_about)) return false;
    if (creator) push_agent_event(room, ev::Creator{*creator, text});
    push_agent_event(room, ev::Agent{std::string(k_off_topic_answer)});
    return true;
}

void start_edit_run(Room& room, const std::string& creator, const std::string& text,
                    std::span<const agent::AboutWire> about) {
    push_agent_event(room, ev::Creator{creator, text});
    // Kept for the checkpoint that begin_agent_run makes, perhaps some ticks later when a grant
    // must be answered first.
    room.agent->request_text = text;
    request_or_begin_run(room, agent::RouteKind::Edit,
                         morva::agent::say_prompt(creator, text, about));
}

void start_new_game(Room& room, const std::optional<std::string>& creator,
                    const std::string& text) {
    if (creator) push_agent_event(room, ev::Creator{*creator, text});
    AgentChat& chat = *room.agent;
    // Must be read before fresh is cleared below. step_agent_pipeline makes the folder fresh again
    // only if the new game began from a fresh one, gave up and changed nothing.
    chat.new_game_from_fresh = chat.fresh;
    chat.folder_changed = false;
    chat.fresh = false;
    chat.request_text = text;
    std::vector<morva::agent::TemplateChoice> templates;
    for (const agent::AgentTemplate& t : chat.config.templates)
        templates.emplace_back(t.name, t.about);
    chat.pipeline = morva::agent::new_pipeline(std::move(templates), chat.config.max_fix_rounds);
    // Comes last, since the step may start a run at once and that run reads the request text set
    // above.
    step_agent_pipeline(room, morva::agent::input::Start{text});
}

void approve_plan(Room& room, const std::string& creator,
                  const std::optional<std::string>& changes) {
    // Blank changes count as a plain approval and skip the gate. Changes that are off topic leave
    // the plan waiting, as the pipeline is not stepped.
    if (changes && !base::trim_white_space(*changes).empty() &&
        answer_if_off_topic(room, creator, *changes, false)) {
        return;
    }
    step_agent_pipeline(room, morva::agent::input::Approve{changes});
}

void cancel_agent(Room& room) {
    AgentChat& chat = *room.agent;
    const bool had_grant = std::holds_alternative<grant::Open>(chat.pending_grant);
    // Only an open request becomes Idle. NotNeeded has to stay, because request_or_begin_run takes
    // it as leave to start without asking.
    if (had_grant) chat.pending_grant = grant::Idle{};
    if (chat.run && !chat.run->finished) {
        // The pipeline hears of the end through the run's own Done on the next tick.
        agent::cancel_agent_run(*chat.run);
        return;
    }
    const bool had_checks = chat.checks_answer.has_value();
    // Dropping the receiver gives up the verdict only; the detached checks thread runs on to its
    // end.
    chat.checks_answer.reset();
    // Also a plan that waits for approval is given up: nothing else would end it.
    if (had_checks || had_grant || chat.pipeline) {
        step_agent_pipeline(room, morva::agent::input::Cancel{});
    }
}

// Refusals return before anything is pushed or changed, and without sending the state. After that
// point the state goes to every editor, even when the text was off topic.
void handle_agent_request(Room& room, net::ConnId conn, std::string_view text) {
    const bool editor =
        room.studio && std::find(room.studio->editors.begin(), room.studio->editors.end(), conn) !=
                           room.studio->editors.end();
    if (!editor)
        return refuse(room, conn, room.agent ? "not an editor" : "this server has no AI agent");
    if (!room.agent) return refuse(room, conn, "this server has no AI agent");
    auto request = agent::parse_agent_request(text);
    if (!request) return refuse(room, conn, "bad agent message: " + request.error());
    // The text checks come before the off-topic gate, so a refused message never reaches the
    // shared history.
    if (const auto* say = std::get_if<rq::Say>(&*request)) {
        if (auto refused = text_refusal(room, say->text, !say->about.empty(), false)) {
            return refuse(room, conn, std::move(*refused));
        }
    } else if (const auto* game = std::get_if<rq::NewGame>(&*request)) {
        if (auto refused = text_refusal(room, game->text, false, true)) {
            return refuse(room, conn, std::move(*refused));
        }
    }
    const std::string creator = creator_name(room, conn);
    if (const auto* say = std::get_if<rq::Say>(&*request)) {
        if (!answer_if_off_topic(room, creator, say->text, !say->about.empty())) {
            start_edit_run(room, creator, say->text, say->about);
        }
    } else if (const auto* game = std::get_if<rq::NewGame>(&*request)) {
        if (!answer_if_off_topic(room, creator, game->text, false)) {
            start_new_game(room, creator, game->text);
        }
    } else if (const auto* approve = std::get_if<rq::Approve>(&*request)) {
        approve_plan(room, creator, approve->edits);
    } else {
        cancel_agent(room);
    }
    send_agent_state(room);
}

bool hold_agent_request(Room& room, net::ConnId conn, std::string_view text) {
    const HostedStudio* studio = hosted_studio(room);
    if (!room.studio || !studio || !studio->link) return false;
    const auto request = agent::parse_agent_request(text);
    // A request that can't be parsed is not held; the caller's normal path then refuses it with
    // the parser's error.
    const auto* say = request ? std::get_if<rq::Say>(&*request) : nullptr;
    if (!say || std::none_of(say->about.begin(), say->about.end(), [](const agent::AboutWire& a) {
            return std::holds_alternative<agent::about::Image>(a);
        })) {
        return false;
    }
    // The raw text is kept and parsed again on release, so the editor, length and busy checks use
    // the room as it is then.
    room.images.held_agent_requests.emplace_back(conn, std::string(text));
    refresh_draft_images(room);
    return true;
}

void release_held_agent_requests(Room& room) {
    // The list is taken out first, so the loop walks its own copy whatever the handlers do to the
    // room. If two edit requests were held and the first starts a run, the second is refused as
    // busy.
    auto held = std::move(room.images.held_agent_requests);
    room.images.held_agent_requests.clear();
    for (const auto& [conn, text] : held) handle_agent_request(room, conn, text);
}

void start_new_game_from_text(Room& room, const std::string& text) {
    if (!room.agent) return;
    if (!room.agent->fresh) {
        // No connection asked for this, so there is nobody to refuse; the failure is an event
        // instead.
        return push_agent_event(room,
                                ev::Failed{"a new game starts only in a fresh studio folder"});
    }
    if (base::count_chars(text) > k_agent_text_chars) {
        return push_agent_event(room, ev::Failed{too_long_text()});
    }
    if (morva::agent::is_off_topic(text, false)) {
        return push_agent_event(room, ev::Agent{std::string(k_off_topic_answer)});
    }
    // Set before the start, because the first pipeline step already looks at it once a plan waits
    // for approval.
    room.agent->auto_approve = true;
    start_new_game(room, std::nullopt, text);
}

void note_agent_folder_edited(Room& room) {
    if (!room.agent) return;
    // Set even when the folder is no longer fresh: a new game clears fresh at its start, and this
    // flag is what keeps a later give-up from restoring it.
    room.agent->folder_changed = true;
    if (!room.agent->fresh) return;
    room.agent->fresh = false;
    send_agent_state(room);
}

}  // namespace dravo::server
