#pragma once
// The room's agent chat state: the runner's settings, the one running agent, the open run
// grant, the checks' answer, the new-game pipeline and the chat history. Owned by the room and
// touched only on the server thread; answers from the grant task, the run's pipe threads and
// the checks thread come through channels polled once a tick.

#include <cstdint>
#include <deque>
#include <expected>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <variant>

#include "dravo/dravo-agent/config/agent_config.h"
#include "dravo/dravo-agent/run/agent_run.h"
#include "dravo/dravo-agent/wire/agent_update.h"
#include "dravo/dravo-net/conn.h"
#include "dravo/dravo-platform-api/hosted/client_credits.h"
#include "dravo/dravo-server/jobs/jobs.h"
#include "dravo/dravo-server/mcp_thread/agent_checks.h"
#include "morva/morva-agent/pipeline.h"

namespace dravo::server {

/// Chat events kept for editors who connect later.
inline constexpr std::size_t k_agent_history = 500;
/// Longest say or new-game text (characters).
inline constexpr std::size_t k_agent_text_chars = 8000;

/// Agent updates one editor is sent per tick at most: half its outbound queue, so that a burst
/// leaves room for the room's other messages and the queue drains between ticks.
inline constexpr std::size_t k_agent_updates_per_tick = net::outbound_capacity / 2;
// A tick's events (each may become two updates) fit that pace, so a reading editor's backlog
// never grows from tick to tick.
static_assert(2 * agent::k_events_per_poll <= k_agent_updates_per_tick);

/// One agent update waiting for its editor's turn: its JSON text, and whether it is a state
/// update (a newer state replaces a waiting one).
struct AgentOutboxItem {
    std::string json;
    bool state = false;
};

/// The agent updates waiting for one editor, oldest first, and how many it was sent this tick.
struct AgentOutbox {
    std::deque<AgentOutboxItem> items;
    std::size_t sent_this_tick = 0;
};

/// The agent updates that wait per editor.
struct AgentRelay {
    std::map<net::ConnId, AgentOutbox> waiting;
};

/// What a grant request answers: the grant, or the platform's message.
using GrantOutcome = std::expected<platform_api::AiRunGrant, std::string>;

/// Starts one grant request of a run kind and gives the receiving end of its answer.
using GrantStarter = std::function<JobResult<GrantOutcome>(agent::RouteKind)>;

/// Where the run grants stand.
namespace grant {
/// Runs start at once: the settings carry no platform access.
struct NotNeeded {};
/// No request under way.
struct Idle {};
/// A request under way, with the run it is for.
struct Open {
    std::string prompt;
    agent::RouteKind kind = agent::RouteKind::Edit;
    JobResult<GrantOutcome> answer;
};
}  // namespace grant
using PendingGrant = std::variant<grant::NotNeeded, grant::Idle, grant::Open>;

/// The agent side of a studio room.
struct AgentChat {
    agent::AgentConfig config;
    /// The MCP endpoint address every run gets.
    std::string mcp_url;
    /// The running agent, when one runs.
    std::optional<agent::AgentRun> run;
    /// The checks' answer while they run.
    std::optional<JobResult<Verdict>> checks_answer;
    /// How the checks validate and play; real ones at server start, stand-ins in tests.
    AgentCheckCalls check_calls;
    PendingGrant pending_grant = grant::NotNeeded{};
    /// Starts grant requests (set with platform access).
    GrantStarter start_grant;
    /// The newest chat events, oldest first.
    std::deque<agent::AgentEvent> history;
    /// The latest accepted say or new-game text; labels the checkpoint before a run.
    std::string request_text;
    std::optional<morva::agent::AgentPipeline> pipeline;
    /// The studio folder is fresh: a new game is accepted.
    bool fresh = false;
    /// Every plan is approved as soon as it is ready.
    bool auto_approve = false;
    /// The checkpoint taken before the current or last run.
    std::optional<std::string> run_checkpoint;
    /// The latest text block of the running agent.
    std::string last_agent_text;
    /// The session the last finished run reported.
    std::optional<std::string> last_session_id;
    /// The current run is a new-game or fix run: a restart after it places players afresh.
    bool full_restart = false;
    /// Scripts were reloaded without a rebuild while the run was under way.
    bool reloaded_during_run = false;
    /// The kind of the current or last run; only new-game and fix runs step the pipeline.
    agent::RouteKind run_kind = agent::RouteKind::Edit;
    /// The current new game began in a fresh folder, and since then a template was copied or an
    /// edit applied; a new game that gives up with the folder unchanged leaves it fresh.
    bool new_game_from_fresh = false;
    bool folder_changed = false;
    /// The tick at which the still-broken status is due.
    std::optional<std::uint32_t> live_errors_due;
};

/// A grant request is under way, a run runs or checks run.
bool agent_busy(const AgentChat& chat);

}  // namespace dravo::server
