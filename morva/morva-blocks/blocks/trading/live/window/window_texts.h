#pragma once
// Every word and number the trading interfaces show, as plain texts: the trade window of a
// player (17 texts: title, partner, version, status, hint, button labels, coins, countdown,
// summaries, ready marks), one offered line at a time, the gift picker's entries, the other
// players nearest first with why one can't trade or give with them, and the fixed labels of
// menus and toasts. The block's `window`, `entry`, `bagEntry`, `giftEntry`, `partners`,
// `partnerRow` and `say` answer these.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "morva/morva-blocks/live/binder.h"
#include "morva/morva-world/world.h"

namespace morva::blocks {

/// The player's trade window; empty when the player or the partner has no `Trade`.
std::vector<std::string> trade_window(const world::World& world, ScriptId player);

/// The index-th (from 1) line other than coins of the player's side (or, `theirs`, the
/// partner's); empty when there is none.
std::vector<std::string> offered_entry(const world::World& world, ScriptId player, bool theirs,
                                       std::int64_t index);

/// The index-th (from 0) bag entry whose free count is not "0" among the first 512; a pet's
/// refusal says pets can't be given.
std::vector<std::string> gift_entry(const world::World& world, ScriptId player, std::int64_t index);

/// Every other joined player but bots, nearest first (no position: last), ties by id.
std::vector<ScriptId> trade_partners(const world::World& world, ScriptId player);

/// The other's name, why not trade, why not gift, and the row's status.
std::vector<std::string> partner_row(const world::World& world, ScriptId player, ScriptId other);

/// The fixed interface text of `key` with the other's name and the thing filled in; empty for
/// an unknown key.
std::string say_text(const world::World& world, std::string_view key, std::optional<ScriptId> other,
                     std::string_view item, std::int64_t count);

/// Registers `window`, `entry`, `bagEntry`, `giftEntry`, `partners`, `partnerRow` and `say`.
void bind_trade_texts(BlockBinder& b);

}  // namespace morva::blocks
