#pragma once
// A hosted studio's checkpoints: recording one (before a publish, a run or a revert), the
// platform's stored ones, the rows editors see, the background uploads, fetching a stored
// bundle, and reverting the game folder and the running game to a checkpoint.

#include <boost/asio/awaitable.hpp>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <vector>

#include "dravo/dravo-server/room/room.h"

namespace dravo::server {

/// Longest bundle a fetch accepts (bytes), the bundle reader's own limit.
inline constexpr std::uint64_t max_fetched_bundle_bytes = 142'606'336;

/// One checkpoint waiting for its upload.
struct CheckpointUpload {
    std::string id;
    std::string label;
    BundleBytes bytes;
};

/// The package of a checkpoint's bundle, or why it does not read.
std::expected<package::Package, std::string> read_checkpoint(const BundleBytes& bytes);

/// The platform's checkpoints into the list, with their addresses and the live version's.
void install_platform_checkpoints(Room& room, const std::vector<PlatformCheckpoint>& stored);

/// Records a checkpoint of the bundle and sends every editor the rows.
void add_checkpoint(Room& room, CheckpointKind kind, std::uint32_t number, const std::string& text,
                    const std::string& digest, const BundleBytes& bytes);

/// Sends the rows to one editor, or to every editor when `editor` is none.
void send_checkpoint_rows(Room& room, std::optional<net::ConnId> editor);

/// The listed checkpoints, in row order, whose bundles are held and not yet uploaded.
std::vector<CheckpointUpload> pending_checkpoint_uploads(Room& room);

/// Starts the upload job for the pending checkpoints, when there are any.
void start_checkpoint_uploads(Room& room);

/// Uploads one after the other; a failure prints "checkpoint {id} not kept: {message}". Gives
/// the ids kept.
boost::asio::awaitable<std::vector<std::string>> upload_checkpoints(
    HostedLink link, std::vector<CheckpointUpload> items);

/// GETs the address (no token) within 30 s and at most `max_fetched_bundle_bytes`, and checks
/// the body's digest.
boost::asio::awaitable<BundleFetch> fetch_bundle(std::string address, std::string digest);

/// An editor's revert to checkpoint `id`: at once when its bundle is held, else after a fetch.
void start_revert(Room& room, net::ConnId editor, const std::string& id);

/// Reverts the running game and the folder to the bundle; every refusal goes to `editor`.
void revert_to_checkpoint(Room& room, net::ConnId editor, const std::string& id,
                          const BundleBytes& bytes);

/// Once per tick, after the draft task: the upload result, the revert result, then the
/// publish-impact fetch's result.
void take_checkpoint_results(Room& room);

}  // namespace dravo::server
