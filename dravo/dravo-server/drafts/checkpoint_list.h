#pragma once
// The list of checkpoints a studio shows: the session's own (before a run, a publish or a
// revert; oldest first, at most 20 and 33,554,432 bytes of bundles but always the newest) and
// the platform's (earlier ones and published versions, as the platform gave them), with the
// labels editors see.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dravo::server {

/// Why a checkpoint was taken, in tag order.
enum class CheckpointKind : std::uint8_t {
    Run = 0,
    Publish = 1,
    Revert = 2,
    Earlier = 3,
    Version = 4
};

/// "run", "publish", "revert", "earlier" or "version".
std::string_view checkpoint_kind_name(CheckpointKind kind);

/// One checkpoint: a whole bundle named by its digest.
struct Checkpoint {
    /// 64 lower-case hex digits of the bundle's BLAKE3 hash.
    std::string id;
    std::string label;
    CheckpointKind kind = CheckpointKind::Run;
    /// The version number (kind version only).
    std::uint32_t number = 0;
    /// Seconds since the UNIX epoch when taken; 0 before it.
    std::uint64_t at = 0;
    /// The bundle's length (bytes); 0 for the platform's.
    std::uint64_t size = 0;
    bool operator==(const Checkpoint&) const = default;
};

/// Session entries kept at most.
inline constexpr std::size_t checkpoint_count_limit = 20;
/// Bundle bytes the session entries may hold together.
inline constexpr std::uint64_t checkpoint_bytes_limit = 33'554'432;

/// The session's checkpoints and the platform's.
struct CheckpointList {
    std::vector<Checkpoint> session;
    std::vector<Checkpoint> platform;
};

/// The label of a checkpoint: run "Before “{text trimmed, first 60 characters}”", publish
/// "Before publishing", revert "Before going back", earlier the text, version "Published v{n}".
std::string checkpoint_label(CheckpointKind kind, std::uint32_t number, std::string_view text);

/// Adds a checkpoint; gives the ids dropped (each once, none still used by another entry).
/// A session entry repeating the newest one's id is not added.
std::vector<std::string> add_to_checkpoint_list(CheckpointList& list, Checkpoint checkpoint);

/// Adds a revert checkpoint only while `target` is listed; gives the dropped ids without
/// `target`, or none when nothing was added.
std::optional<std::vector<std::string>> add_revert_checkpoint(CheckpointList& list,
                                                              const std::string& target,
                                                              Checkpoint checkpoint);

/// The session list newest first, then the platform list in its order.
std::vector<Checkpoint> checkpoints_newest_first(const CheckpointList& list);

/// Whether any entry of either list has the id.
bool checkpoint_listed(const CheckpointList& list, const std::string& id);

}  // namespace dravo::server
