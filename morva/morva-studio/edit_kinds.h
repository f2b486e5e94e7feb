#pragma once
// The kinds of `apply_op`, each run on the frame's copy of the document. Internal to the
// studio world operations.

#include <string>

#include "dravo/dravo-studio/doc/ops.h"
#include "morva/morva-studio/apply_op.h"

namespace morva::studio::detail {

namespace op = dravo::studio::op;

/// What a kind gives besides the changed copy.
struct KindResult {
    StudioOp op;
    StudioOp inverse;
};
using KindOutcome = std::expected<KindResult, Issue>;

KindOutcome apply_kind(StudioDoc& doc, const op::AddEntity& edit, const EditSchema& schema);
KindOutcome apply_kind(StudioDoc& doc, const op::RemoveEntity& edit, const EditSchema& schema);
KindOutcome apply_kind(StudioDoc& doc, const op::SetField& edit, const EditSchema& schema);
KindOutcome apply_kind(StudioDoc& doc, const op::AddComponent& edit, const EditSchema& schema);
KindOutcome apply_kind(StudioDoc& doc, const op::RemoveComponent& edit, const EditSchema& schema);
KindOutcome apply_kind(StudioDoc& doc, const op::Rename& edit, const EditSchema& schema);
KindOutcome apply_kind(StudioDoc& doc, const op::SetFolder& edit, const EditSchema& schema);
KindOutcome apply_kind(StudioDoc& doc, const op::SetBlockSetting& edit, const EditSchema& schema);
KindOutcome apply_kind(StudioDoc& doc, const op::PinBlock& edit, const EditSchema& schema);
KindOutcome apply_kind(StudioDoc& doc, const op::UnpinBlock& edit, const EditSchema& schema);
KindOutcome apply_kind(StudioDoc& doc, const op::SetScript& edit, const EditSchema& schema);
KindOutcome apply_kind(StudioDoc& doc, const op::SetManifest& edit, const EditSchema& schema);
KindOutcome apply_kind(StudioDoc& doc, const op::SetTables& edit, const EditSchema& schema);
KindOutcome apply_kind(StudioDoc& doc, const op::SetMap& edit, const EditSchema& schema);

/// A refusal at `path`.
inline std::unexpected<Issue> refuse(std::string path, std::string message) {
    return std::unexpected(Issue{std::move(path), std::move(message)});
}

/// The position an insertion uses: `at` when given and within the list, else its end.
inline std::size_t insert_position(const std::optional<dravo::studio::Index>& at,
                                   std::size_t size) {
    return at && *at <= size ? static_cast<std::size_t>(*at) : size;
}

}  // namespace morva::studio::detail
