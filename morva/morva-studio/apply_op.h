#pragma once
// apply_op: the one operation that changes a studio document. It checks one edit against the
// document and the `EditSchema` and either refuses it with an `Issue` (path and message) or
// gives the new document, the edit as applied (values in their normal form, positions as
// used) and the inverse edit that turns the new document back into the old one. The document
// passed in is never changed; a refused edit leaves no trace.
//
// Inverses: add_entity / remove_entity, add_component / remove_component and pin_block /
// unpin_block undo one another (a removal's inverse puts the item back at its old position);
// every other kind is undone by the same kind carrying the old value, none where there was
// none.

#include <expected>
#include <optional>
#include <string_view>

#include "dravo/dravo-studio/doc/doc.h"
#include "dravo/dravo-studio/doc/ops.h"
#include "morva/morva-blocks/settings/settings_rules.h"
#include "morva/morva-studio/edit_schema.h"

namespace morva::studio {

using dravo::studio::StudioDoc;
using dravo::studio::StudioOp;

/// An accepted edit.
struct AppliedEdit {
    StudioDoc doc;
    /// The edit as applied.
    StudioOp op;
    /// The edit that undoes it.
    StudioOp inverse;
};

/// Checks and applies one edit.
std::expected<AppliedEdit, Issue> apply_op(const StudioDoc& doc, const StudioOp& op,
                                           const EditSchema& schema);

/// Refuses an id that is not 1 to 64 bytes or holds white space: ("{id}", "an id is 1 to 64
/// bytes with no spaces"); then one that the folder loader would refuse: ("{id}", "id must
/// match [a-z0-9-]{1,64}").
std::optional<Issue> check_entity_id(std::string_view id);

/// Whether a map id is 1 to 32 bytes of a-z, 0-9, "_" and "-".
using blocks::valid_map_id;

/// Whether a script path is "{side}/{name}.luau" with a name that stays inside its folder.
bool valid_script_path(std::string_view path);

/// A copy of the value with the entries of every map, at any depth, sorted by key (stable).
dravo::studio::DataValue sorted_raw_copy(const dravo::studio::DataValue& value);

/// Most maps a game holds.
inline constexpr std::size_t max_maps = 64;
/// Most characters of a game name.
inline constexpr std::size_t max_game_name_chars = 48;

}  // namespace morva::studio
