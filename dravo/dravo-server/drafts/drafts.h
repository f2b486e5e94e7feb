#pragma once
// The hosted studio's drafts and publishing: the bundle of the current game folder, the
// periodic draft upload, the publish an editor asks for, and the last draft and checkpoints
// kept within a 20-second budget when the server stops. Jobs run on the server runtime and
// their results are taken once per tick by `handle_draft_task`.

#include <boost/asio/awaitable.hpp>
#include <chrono>
#include <expected>
#include <string>

#include "dravo/dravo-server/room/room.h"

namespace dravo::server {

/// The bundle of the current game: its digest (64 lower-case hex digits) and bytes.
struct GameBundle {
    std::string digest;
    BundleBytes bytes;
};

/// The time budget of the last draft and checkpoints when the server stops.
inline constexpr std::chrono::seconds exit_save_budget{20};

/// The hosted-studio state from the host options' studio part: a link only with the platform's
/// base address, the host's token and the game slug; the first draft save one period from now.
HostedStudio new_hosted_studio(const HostOptions& host,
                               HostedStudio::Clock::time_point now = HostedStudio::Clock::now());

/// The room's hosted studio, when it is one.
HostedStudio* hosted_studio(Room& room);

/// Loads the game folder (after the studio saved its pending edits) and bundles it; the
/// failure is the problem lines joined by "\n".
std::expected<GameBundle, std::string> bundle_current_game(Room& room);

/// An editor's publish: refused to that editor with `PublishFailed`, or a "Before publishing"
/// checkpoint and a publish job.
void start_publish(Room& room, net::ConnId editor, const std::string& notes);

/// Once per tick: the draft, publish and connect results, then a draft save when one is due.
void handle_draft_task(Room& room,
                       HostedStudio::Clock::time_point now = HostedStudio::Clock::now());

/// The room tick's studio step: `handle_draft_task`, then the checkpoint upload and revert
/// results and the draft image fetch.
void take_studio_jobs(Room& room);

/// The last draft and the pending checkpoints, uploaded within `budget`; true when the draft
/// was saved or unchanged (and on a server that keeps no hosted drafts).
boost::asio::awaitable<bool> save_drafts_on_exit(
    Room& room, std::chrono::milliseconds budget = exit_save_budget);

/// For a stop that keeps no draft (the client connections closed): prints that the last draft
/// and the pending checkpoints were not kept, when the draft differs from the last one saved
/// (or the game doesn't load) and when checkpoints wait for their upload. Sends nothing.
void report_unkept_draft(Room& room);

}  // namespace dravo::server
