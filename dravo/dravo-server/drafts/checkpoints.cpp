/*
 * Runs the room's checkpoints from recording to revert, all through the shared `room.checkpoints`.
 * Recording puts an entry in the list and its bundle in `bytes`; uploads copy held bundles into a
 * background job, and a revert uses a held bundle or fetches one. The coroutines take no room and
 * work on their own copies; `take_checkpoint_results` brings their results in on the tick. A
 * revert checks the target first, then replaces the folder, then the running game, then updates
 * the list. `install_platform_checkpoints` resets the state, so it has to come before anything is
 * recorded.
 */
#include "dravo/dravo-server/drafts/checkpoints.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdio>

#include "dravo/dravo-package/bundle/bundle_digest.h"
#include "dravo/dravo-package/bundle/bundle_reader.h"
#include "dravo/dravo-package/save/save.h"
#include "dravo/dravo-platform-api/calls.h"
#include "dravo/dravo-platform-api/request.h"
#include "dravo/dravo-server/drafts/checkpoint_impact.h"
#include "dravo/dravo-server/drafts/drafts.h"
#include "dravo/dravo-server/jobs/jobs_spawn.h"
#include "dravo/dravo-server/jobs/platform_send.h"
#include "dravo/dravo-server/reload/folder_backup.h"
#include "dravo/dravo-server/reload/reload.h"
#include "dravo/dravo-server/studio/events.h"
#include "dravo/dravo-studio/doc/doc_from_package.h"
#include "dravo/dravo-studio/session/hand_edits.h"
#include "morva/morva-world/package/validate.h"

namespace dravo::server {
namespace {

namespace answer = net::studio_answer;
namespace fs = std::filesystem;

// The whole fetch of a checkpoint, body included, may take this long.
constexpr std::chrono::seconds fetch_limit{30};

// A clock set before 1970 would give a negative count, which would turn into a huge unsigned
// number; it gives 0 instead.
std::uint64_t unix_now() {
    const auto since = std::chrono::system_clock::now().time_since_epoch();
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(since).count();
    return seconds > 0 ? static_cast<std::uint64_t>(seconds) : 0;
}

// Erasing `uploaded` along with the bytes means a bundle recorded again later under this id is
// uploaded again.
void forget(Room& room, const std::vector<std::string>& ids) {
    for (const std::string& id : ids) {
        room.checkpoints.bytes.erase(id);
        room.checkpoints.uploaded.erase(id);
    }
}

void tell_not_reverted(Room& room, net::ConnId editor, const std::string& reason) {
    const std::string line = "studio: not reverted: " + reason;
    send_studio_answer(room, editor, answer::Console{{line}});
    game::feed_print(room.feed, room.host.world.tick, line);
}

// Removes the scripts the checkpoint lacks from the side folders; the first failure's reason.
std::expected<void, std::string> remove_stale_scripts(const fs::path& folder,
                                                      const package::Package& package) {
    for (const package::Side side :
         {package::Side::Server, package::Side::Client, package::Side::Shared}) {
        const fs::path directory = folder / std::string(package::side_name(side));
        std::error_code error;
        std::vector<fs::path> stale;
        // A missing side folder sets `error` and skips the loop. Files are gathered first and
        // removed afterwards, so the directory doesn't change while it is being read.
        for (fs::directory_iterator it(directory, error), end; !error && it != end;
             it.increment(error)) {
            const std::string name = it->path().filename().string();
            if (!name.ends_with(".luau")) continue;
            const std::string path = name.substr(0, name.size() - 5);
            // The side has to match too: a server script `main` keeps `main.luau` in the server
            // folder but not in the client one.
            const bool kept = std::any_of(
                package.scripts.begin(), package.scripts.end(),
                [&](const package::Script& s) { return s.side == side && s.path == path; });
            if (!kept) stale.push_back(it->path());
        }
        for (const fs::path& path : stale) {
            std::error_code removed;
            fs::remove(path, removed);
            if (removed) {
                return std::unexpected(fmt::format("{}: {}", path.string(), removed.message()));
            }
        }
    }
    return {};
}

// Either step can fail with part of the folder already changed, so the caller needs a backup to
// undo it.
std::expected<void, std::string> replace_folder(const fs::path& folder,
                                                const package::Package& package) {
    auto written = package::write_package_folder(folder, package);
    if (!written) return std::unexpected(written.error().to_string());
    return remove_stale_scripts(folder, package);
}

}  // namespace

std::expected<package::Package, std::string> read_checkpoint(const BundleBytes& bytes) {
    auto read = package::read_bundle(bytes, morva::world::package::bundle_read_options());
    if (!read) return std::unexpected(read.error().to_string());
    return std::move(*read);
}

void install_platform_checkpoints(Room& room, const std::vector<PlatformCheckpoint>& stored) {
    CheckpointState& state = room.checkpoints;
    // Wipes the session's entries, held bundles and job slots as well, so a later call would lose
    // checkpoints not yet uploaded.
    state = CheckpointState{};
    const PlatformCheckpoint* live = nullptr;
    for (const PlatformCheckpoint& entry : stored) {
        const CheckpointKind kind =
            entry.kind == 1 ? CheckpointKind::Version : CheckpointKind::Earlier;
        add_to_checkpoint_list(
            state.list, Checkpoint{entry.id, checkpoint_label(kind, entry.number, entry.text), kind,
                                   entry.number, entry.at, 0});
        state.urls[entry.id] = entry.url;
        // Versions 3, 5 and 4 leave 5 as the live one, whatever their order; of two equal numbers
        // the later entry wins. The pointer stays good because `stored` is not changed here.
        if (kind == CheckpointKind::Version && (!live || entry.number >= live->number)) {
            live = &entry;
        }
    }
    if (live) state.live_ref = LiveRef{live->id, live->url};
}

void add_checkpoint(Room& room, CheckpointKind kind, std::uint32_t number, const std::string& text,
                    const std::string& digest, const BundleBytes& bytes) {
    CheckpointState& state = room.checkpoints;
    const std::vector<std::string> dropped =
        add_to_checkpoint_list(state.list, Checkpoint{digest, checkpoint_label(kind, number, text),
                                                      kind, number, unix_now(), bytes.size()});
    // Stored before the dropped ids are forgotten. The new entry's own id can't be among them,
    // because the newest entry is never trimmed.
    state.bytes[digest] = bytes;
    forget(room, dropped);
    send_checkpoint_rows(room, std::nullopt);
}

void send_checkpoint_rows(Room& room, std::optional<net::ConnId> editor) {
    answer::Checkpoints rows;
    for (const Checkpoint& entry : checkpoints_newest_first(room.checkpoints.list)) {
        rows.rows.push_back({entry.id, std::string(checkpoint_kind_name(entry.kind)), entry.label,
                             static_cast<std::int64_t>(entry.at)});
    }
    if (editor) {
        send_studio_answer(room, *editor, rows);
    } else {
        deliver_studio_update(room, StudioUpdate{{}, rows, false});
    }
}

std::vector<CheckpointUpload> pending_checkpoint_uploads(Room& room) {
    std::vector<CheckpointUpload> items;
    const CheckpointState& state = room.checkpoints;
    for (const Checkpoint& entry : checkpoints_newest_first(state.list)) {
        if (state.uploaded.contains(entry.id)) continue;
        const auto held = state.bytes.find(entry.id);
        if (held == state.bytes.end()) continue;
        items.push_back({entry.id, entry.label, held->second});
    }
    return items;
}

void start_checkpoint_uploads(Room& room) {
    HostedStudio* studio = hosted_studio(room);
    // One upload job at a time: checkpoints recorded meanwhile wait until a tick has cleared
    // `upload` and this is called again.
    if (!studio || !studio->link || room.checkpoints.upload) return;
    auto items = pending_checkpoint_uploads(room);
    if (items.empty()) return;
    room.checkpoints.upload =
        spawn_job(*studio->runtime, upload_checkpoints(*studio->link, std::move(items)));
}

// Parameters are taken by value because the coroutine outlives the call that starts it. One failed
// item doesn't stop the rest; its id is left out of `kept`, so it stays pending for the next
// upload job.
boost::asio::awaitable<std::vector<std::string>> upload_checkpoints(
    HostedLink link, std::vector<CheckpointUpload> items) {
    std::vector<std::string> kept;
    auto game = platform_api::path_value(link.game);
    for (CheckpointUpload& item : items) {
        std::string message;
        if (!game) {
            message = game.error().body.message;
        } else {
            auto request = platform_api::build_request(link.client, platform_api::Method::Put,
                                                       "/api/studio/checkpoints/" + *game);
            request.query("label", item.label);
            request.byte_body(std::string(item.bytes.begin(), item.bytes.end()));
            auto answer = co_await send_platform_request(std::move(request));
            if (answer) {
                kept.push_back(item.id);
                continue;
            }
            message = answer.error().body.message;
        }
        std::fprintf(stderr, "checkpoint %s not kept: %s\n", item.id.c_str(), message.c_str());
        std::fflush(stderr);
    }
    co_return kept;
}

// Gives the bundle only if its hash equals `digest`, so a changed or damaged body at the address
// is refused even when the request itself succeeds.
boost::asio::awaitable<BundleFetch> fetch_bundle(std::string address, std::string digest) {
    platform_api::HttpOptions options;
    options.stall_limit = fetch_limit;
    const auto http = platform_api::HttpClient::create(options);
    platform_api::HttpRequest request;
    request.url = address;
    // One byte past the limit tells a body that is too big from one that just fits.
    request.max_answer_bytes = max_fetched_bundle_bytes + 1;
    auto outcome = co_await await_http(http, std::move(request),
                                       std::chrono::steady_clock::now() + fetch_limit);
    // The outer value is missing when the deadline passed; the inner one holds an error when the
    // request itself failed.
    if (!outcome) co_return std::unexpected("fetching the checkpoint took too long");
    if (!*outcome) co_return std::unexpected(outcome->error().message);
    const platform_api::HttpAnswer& answer = **outcome;
    if (answer.status >= 400 && answer.status <= 599) {
        co_return std::unexpected(fmt::format("the server answered with status {}", answer.status));
    }
    if (!answer.complete || answer.body.size() > max_fetched_bundle_bytes) {
        co_return std::unexpected("the checkpoint is too big");
    }
    BundleBytes bytes(answer.body.begin(), answer.body.end());
    const std::string got = package::digest_hex(package::blake3_digest(bytes));
    if (got != digest) {
        co_return std::unexpected(
            fmt::format("the bundle at {} is {}, not {}", address, got, digest));
    }
    co_return bytes;
}

void start_revert(Room& room, net::ConnId editor, const std::string& id) {
    CheckpointState& state = room.checkpoints;
    if (state.revert) return tell_not_reverted(room, editor, "a revert is already running");
    if (room.agent && agent_busy(*room.agent)) {
        return tell_not_reverted(room, editor, "the AI is working; wait or cancel it first");
    }
    if (const auto held = state.bytes.find(id); held != state.bytes.end()) {
        // Copied because the revert may erase this entry from `state.bytes`, which would leave a
        // reference to it dangling.
        const BundleBytes bytes = held->second;
        return revert_to_checkpoint(room, editor, id, bytes);
    }
    const auto url = state.urls.find(id);
    HostedStudio* studio = hosted_studio(room);
    if (url == state.urls.end() || !studio) {
        return tell_not_reverted(room, editor, fmt::format("no checkpoint {}", id));
    }
    state.revert = CheckpointState::RevertJob{
        id, editor, spawn_job(*studio->runtime, fetch_bundle(url->second, id))};
}

void revert_to_checkpoint(Room& room, net::ConnId editor, const std::string& id,
                          const BundleBytes& bytes) {
    // Everything is checked, and the new world built, before the folder or the running game
    // is touched; the folder is written before the world is switched, so that a failed write
    // (undone from the backup) leaves the running game as it was.
    auto target = read_checkpoint(bytes);
    if (!target) {
        return tell_not_reverted(room, editor, "the checkpoint is broken: " + target.error());
    }
    auto host = new_game_host(*target, room.seed, room.heap_lane);
    // The new host's digest must equal the requested id, so the game that starts is the one the
    // editor chose.
    if (!host || package::digest_hex(host->bundle_digest) != id) {
        return tell_not_reverted(room, editor, "the checkpoint's game doesn't start");
    }
    auto backup = back_up_game_files(room.game_folder);
    if (!backup) {
        return tell_not_reverted(room, editor, "the folder wasn't replaced: " + backup.error());
    }
    std::optional<Checkpoint> before;
    BundleBytes before_bytes;
    // The game as it is now is bundled before anything replaces it, so the revert can itself be
    // reverted. A game that can't be bundled or read back gets no checkpoint, since such an entry
    // could not be restored; the revert goes on without it.
    if (auto current = bundle_current_game(room)) {
        if (read_checkpoint(current->bytes)) {
            before = Checkpoint{current->digest,
                                checkpoint_label(CheckpointKind::Revert, 0, ""),
                                CheckpointKind::Revert,
                                0,
                                unix_now(),
                                current->bytes.size()};
            before_bytes = std::move(current->bytes);
        }
    }
    if (auto replaced = replace_folder(room.game_folder, *target); !replaced) {
        // A failed restore only adds a warning to the feed; the editor is still told why the
        // replacement failed, and the running game is unchanged.
        if (auto restored = restore_game_files(*backup); !restored) {
            game::feed_print(room.feed, room.host.world.tick,
                             "warning: restoring the game folder: " + restored.error());
        }
        return tell_not_reverted(room, editor, "the folder wasn't replaced: " + replaced.error());
    }
    // From here on the revert can no longer be refused: the folder already holds the target, and
    // the rest only brings the room into line.
    install_game_host(room, std::move(*host), false);
    // The studio takes the restored package whole, even when only the scene differs.
    if (room.studio) {
        deliver_studio_update(
            room, studio::reload_session_from_disk(*room.studio, studio::doc_from_package(*target),
                                                   room.host.world));
    }
    // The folder watch sees the written files as this very package.
    room.reload.package = std::move(*target);

    CheckpointState& state = room.checkpoints;
    if (before) {
        const std::string before_id = before->id;
        // Gives none when `id` has left the list, for instance while its bundle was being fetched;
        // then the state before the revert is not recorded either.
        if (auto dropped = add_revert_checkpoint(state.list, id, std::move(*before))) {
            state.bytes[before_id] = std::move(before_bytes);
            forget(room, *dropped);
        }
    }
    // `add_revert_checkpoint` never reports `id` as dropped, so its bundle is settled here: freed
    // when no entry uses it or when it can be fetched again from its address, kept when this is
    // the only copy.
    if (!checkpoint_listed(state.list, id) || state.urls.contains(id)) state.bytes.erase(id);
    deliver_studio_update(room, StudioUpdate{{}, answer::Reverted{id}, false});
    send_checkpoint_rows(room, std::nullopt);
}

namespace {

void take_revert_result(Room& room) {
    CheckpointState& state = room.checkpoints;
    if (!state.revert) return;
    std::optional<BundleFetch> fetched;
    const JobState job = poll_job(state.revert->result, fetched);
    if (job == JobState::Running) return;
    const std::string id = std::move(state.revert->id);
    const net::ConnId editor = state.revert->editor;
    // The slot is emptied before the result is judged, so each outcome, including a failure, lets
    // the next revert start. `id` and `editor` were taken out first because the job owns them.
    state.revert.reset();
    // A vanished job brings no result, so it has to be handled before `fetched` is dereferenced.
    if (job == JobState::Vanished) return tell_not_reverted(room, editor, "the fetch stopped");
    if (!*fetched) return tell_not_reverted(room, editor, fetched->error());
    revert_to_checkpoint(room, editor, id, **fetched);
}

}  // namespace

void take_checkpoint_results(Room& room) {
    CheckpointState& state = room.checkpoints;
    if (state.upload) {
        std::optional<std::vector<std::string>> kept;
        const JobState job = poll_job(*state.upload, kept);
        // A vanished job frees the slot too; its ids never reach `uploaded`, so a later job sends
        // them again.
        if (job != JobState::Running) state.upload.reset();
        if (job == JobState::Done) {
            for (std::string& id : *kept) {
                // An id forgotten while its upload was running is not put back.
                if (state.bytes.contains(id)) state.uploaded.insert(std::move(id));
            }
        }
    }
    take_revert_result(room);
    take_impact_result(room);
}

}  // namespace dravo::server
