/*
 * Keeps the two checkpoint lists in order and tells callers which bundles they may let go. New
 * entries go through `add_to_checkpoint_list`, which trims only the session list, from its oldest
 * end. The functions hold no bundle bytes: they return the dropped ids, and the caller frees what
 * it stores under them. The same id may stand in several entries, so an id counts as dropped only
 * when no entry has it.
 */
#include "dravo/dravo-server/drafts/checkpoint_list.h"

#include <fmt/format.h>

#include <algorithm>

#include "lib/base/text.h"

namespace dravo::server {
namespace {

bool is_platform_kind(CheckpointKind kind) {
    return kind == CheckpointKind::Earlier || kind == CheckpointKind::Version;
}

std::uint64_t session_bytes(const CheckpointList& list) {
    std::uint64_t total = 0;
    for (const Checkpoint& entry : list.session) total += entry.size;
    return total;
}

}  // namespace

bool checkpoint_listed(const CheckpointList& list, const std::string& id) {
    const auto has = [&](const std::vector<Checkpoint>& entries) {
        return std::any_of(entries.begin(), entries.end(),
                           [&](const Checkpoint& entry) { return entry.id == id; });
    };
    return has(list.session) || has(list.platform);
}

std::string_view checkpoint_kind_name(CheckpointKind kind) {
    switch (kind) {
        case CheckpointKind::Run:
            return "run";
        case CheckpointKind::Publish:
            return "publish";
        case CheckpointKind::Revert:
            return "revert";
        case CheckpointKind::Earlier:
            return "earlier";
        case CheckpointKind::Version:
            break;
    }
    return "version";
}

std::string checkpoint_label(CheckpointKind kind, std::uint32_t number, std::string_view text) {
    switch (kind) {
        case CheckpointKind::Run: {
            // Request texts come from editors: cut only at character boundaries of valid text.
            std::string_view trimmed = base::is_valid_utf8(text)
                                           ? base::trim_white_space(text)
                                           : base::cut_at_byte_limit(text, 60);
            // Checked again because the byte cut for invalid text can leave a valid piece; text
            // that is still invalid stays at its cut of 60 bytes.
            if (base::is_valid_utf8(trimmed)) trimmed = base::cut_at_char_limit(trimmed, 60);
            return fmt::format("Before \u201c{}\u201d", trimmed);
        }
        case CheckpointKind::Publish:
            return "Before publishing";
        case CheckpointKind::Revert:
            return "Before going back";
        case CheckpointKind::Earlier:
            return std::string(text);
        case CheckpointKind::Version:
            break;
    }
    return fmt::format("Published v{}", number);
}

std::vector<std::string> add_to_checkpoint_list(CheckpointList& list, Checkpoint checkpoint) {
    if (is_platform_kind(checkpoint.kind)) {
        list.platform.push_back(std::move(checkpoint));
        return {};
    }
    // Only the newest entry is compared: after A, B a further A is added, but a second B is not.
    if (!list.session.empty() && list.session.back().id == checkpoint.id) return {};
    list.session.push_back(std::move(checkpoint));
    std::vector<std::string> dropped;
    // Sizes of 20,000,000 and 14,000,000 bytes make 34,000,000, over the limit, so the older goes;
    // a lone entry stays whatever its size.
    while (list.session.size() > 1 && (list.session.size() > checkpoint_count_limit ||
                                       session_bytes(list) > checkpoint_bytes_limit)) {
        std::string id = std::move(list.session.front().id);
        list.session.erase(list.session.begin());
        if (std::find(dropped.begin(), dropped.end(), id) == dropped.end()) {
            dropped.push_back(std::move(id));
        }
    }
    // With A, B, A in the session, dropping the first A must not report it, since the later A
    // still needs the bundle.
    std::erase_if(dropped, [&](const std::string& id) { return checkpoint_listed(list, id); });
    return dropped;
}

std::optional<std::vector<std::string>> add_revert_checkpoint(CheckpointList& list,
                                                              const std::string& target,
                                                              Checkpoint checkpoint) {
    if (!checkpoint_listed(list, target)) return std::nullopt;
    checkpoint.kind = CheckpointKind::Revert;
    std::vector<std::string> dropped = add_to_checkpoint_list(list, std::move(checkpoint));
    // The new entry can push out `target` itself; its id is held back so that the caller decides
    // about that bundle separately.
    std::erase(dropped, target);
    return dropped;
}

std::vector<Checkpoint> checkpoints_newest_first(const CheckpointList& list) {
    std::vector<Checkpoint> rows(list.session.rbegin(), list.session.rend());
    rows.insert(rows.end(), list.platform.begin(), list.platform.end());
    return rows;
}

}  // namespace dravo::server
