#pragma once
// A player's bag as the trade window and the gift picker show it, one index at a time: coins
// first (when coins trade), then the distinct items of the bar in slot order, the tradable
// named currencies in definition order and, when pets trade, the owned pets. Each entry is
// seven texts (id, label, icon, free count, rarity, why one more can't go in, kind). Also the
// short texts of the windows: one side of a trade in words, a pet's label and a gift's label.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "morva/morva-blocks/blocks/trading/offer_reads.h"
#include "morva/morva-world/world.h"

namespace morva::blocks {

/// The bag entry at `index`; empty when there is none.
std::vector<std::string> bag_entry(const world::World& world, ScriptId player, std::int64_t index);

/// A side's lines in words ("3 Wood, 20 coins"); "Nothing" without lines.
std::string offer_summary(const world::World& world, ScriptId player,
                          const std::vector<OfferedEntry>& lines);

/// How one of the owner's pets is shown.
struct PetLabel {
    std::string label;
    std::string icon;
    std::int64_t rarity = 0;
    bool operator==(const PetLabel&) const = default;
};

/// "{Shiny }{name} (Lv {level})" with the pet's icon and rarity; none when the text names no
/// pet of the owner.
std::optional<PetLabel> pet_label(const world::World& world, ScriptId owner, std::string_view id);

/// "{count} {name}" of an offer name: the coins' name, a named currency's name (its id when
/// undefined), otherwise the item's name.
std::string thing_label(const world::World& world, std::string_view item, std::int64_t count);

/// The count of the player's offered line of that kind name and id; 0 without a trade or line.
std::int64_t offered_count(const world::World& world, ScriptId player, std::string_view kind,
                           std::string_view id);

}  // namespace morva::blocks
