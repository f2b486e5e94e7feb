/*
 * Works out what an editor is told about publishing over the live version. A request goes to the
 * report at once when the bundle is held, a fetch is running or there is nothing to fetch;
 * otherwise it leaves a job in `room.checkpoints.impact`. The tick's poll empties that slot, keeps
 * a good bundle in `live_bytes` and calls the same report.
 */
#include "dravo/dravo-server/drafts/checkpoint_impact.h"

#include "dravo/dravo-server/drafts/checkpoints.h"
#include "dravo/dravo-server/drafts/drafts.h"
#include "dravo/dravo-server/jobs/jobs_spawn.h"
#include "dravo/dravo-server/studio/events.h"
#include "dravo/dravo-studio/doc/doc_from_package.h"
#include "morva/morva-agent/rpg_impact.h"

namespace dravo::server {

void request_publish_impact(Room& room, net::ConnId editor) {
    CheckpointState& state = room.checkpoints;
    // The running job remembers only the editor who started it, so a second one gets the wait line
    // and has to ask again.
    if (state.impact) return report_publish_impact(room, editor, std::nullopt);
    if (state.live_bytes) return report_publish_impact(room, editor, BundleFetch{*state.live_bytes});
    HostedStudio* studio = hosted_studio(room);
    if (state.live_ref && studio) {
        state.impact = CheckpointState::ImpactJob{
            editor, spawn_job(*studio->runtime,
                              fetch_bundle(state.live_ref->address, state.live_ref->digest))};
        return;
    }
    report_publish_impact(room, editor, BundleFetch{BundleBytes{}});
}

void report_publish_impact(Room& room, net::ConnId editor, const LiveVersion& live) {
    if (!room.studio) return;
    const studio::StudioDoc& draft = room.studio->doc;
    const std::optional<std::uint32_t> version = morva::agent::rpg_save_version(draft);
    net::studio_answer::PublishImpact answer{version.has_value(), version.value_or(0), {}};
    if (version) {
        // An empty bundle matches no branch here, so an rpg draft with no live version is answered
        // with no lines.
        if (!live) {
            answer.lines = {"Still checking the live version: ask again in a moment."};
        } else if (!*live) {
            answer.lines = {"The live version couldn't be fetched: " + live->error()};
        } else if (!(*live)->empty()) {
            auto package = read_checkpoint(**live);
            if (!package) {
                answer.lines = {"The live version couldn't be read: " + package.error()};
            } else {
                answer.lines =
                    morva::agent::rpg_save_impact(studio::doc_from_package(*package), draft);
            }
        }
    }
    send_studio_answer(room, editor, answer);
}

void take_impact_result(Room& room) {
    CheckpointState& state = room.checkpoints;
    if (!state.impact) return;
    std::optional<BundleFetch> fetched;
    const JobState job = poll_job(state.impact->result, fetched);
    if (job == JobState::Running) return;
    const net::ConnId editor = state.impact->editor;
    state.impact.reset();
    if (job == JobState::Vanished) fetched = std::unexpected(std::string("the fetch stopped"));
    // A failed fetch leaves `live_ref` in place, so the next request starts a new fetch.
    if (*fetched) {
        state.live_bytes = **fetched;
        state.live_ref.reset();
    }
    report_publish_impact(room, editor, *fetched);
}

}  // namespace dravo::server
