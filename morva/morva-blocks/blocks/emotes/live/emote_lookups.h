#pragma once
// The lookups behind the emotes block: which ids exist (built-in emotes and the game's own
// `animations` rows, a row shadowing a built-in clip of its id), their display names, clips and
// moves, and the ids the wheel offers by slot. The context and the settings are in
// reads/emotes_context.h.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "dravo/dravo-package/action_def.h"
#include "dravo/dravo-stock3d/stock_library.h"
#include "morva/morva-blocks/blocks/emotes/reads/emotes_context.h"
#include "morva/morva-blocks/declared_move.h"
#include "morva/morva-world/world.h"

namespace morva::blocks {

/// The clip of the id: the game's row first, then the built-in clip; none when neither exists.
std::optional<dravo::stock3d::StockClip> emote_clip_of(const world::World& world,
                                                       std::string_view id);

/// Whether the id is a built-in emote (one with a label) or one of the game's rows.
bool emote_known(const world::World& world, std::string_view id);

/// The game row's name when not blank, else the built-in label, else the id.
std::string emote_display_name(const world::World& world, std::string_view id);

/// The move of the id's game row; none without one or when it does nothing.
std::optional<DeclaredMove> emote_row_move(const world::World& world, std::string_view id);

/// The wheel's known ids, in wheel order; empty when the game has no emotes block.
std::vector<std::string> wheel_emotes(const world::World& world);

/// The id at a 1-based wheel slot of `wheel_emotes`, a view into the settings; none for slot 0
/// or past the end.
std::optional<std::string_view> emote_at_wheel_slot(const world::World& world, std::uint8_t slot);

/// What a playtest bot may play: each playable wheel id with its display name, in wheel order;
/// empty while the bot spectates or sits in a vehicle.
std::vector<std::pair<std::string, std::string>> emote_for_bot(const world::World& world,
                                                               ScriptId player);

/// The actions hook: adds the "Emote" action that opens the wheel (the first free key of g, v, x,
/// z; ordered seventh) unless the wheel is empty or the game has an "emote" action.
void add_emote_action(const world::World& world, std::vector<dravo::package::ActionDef>& actions);

}  // namespace morva::blocks
