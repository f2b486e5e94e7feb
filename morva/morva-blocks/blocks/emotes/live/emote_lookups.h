#pragma once
// The lookups behind the emotes block: its settings, which ids exist (built-in emotes and the
// game's own `animations` rows, a row shadowing a built-in clip of its id), their display
// names, clips and moves, and the ids the wheel offers by slot.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "dravo/dravo-package/action_def.h"
#include "dravo/dravo-stock3d/stock_library.h"
#include "morva/morva-blocks/blocks/emotes/emote_settings.h"
#include "morva/morva-blocks/declared_move.h"
#include "morva/morva-world/blocks/block_context.h"
#include "morva/morva-world/world.h"

namespace morva::blocks {

/// One of the game's `[[animations]]` rows read once, with its `[[animation_keys]]`.
struct GameEmote {
    std::string id;
    /// The row's name as given (empty when it is no text).
    std::string name;
    dravo::stock3d::StockClip clip;
    /// The row's move; none when it does nothing.
    std::optional<DeclaredMove> move;
};

struct EmotesContext {
    EmoteSettings settings;
    /// The `animations` rows whose id is a text, in row order.
    std::vector<GameEmote> animations;
    world::KindIndex emote = 0, sittable = 0;
    std::optional<world::KindIndex> transform, part;
    world::EventHandle emoted, requested, refused, stopped, sat, stood;
    /// Lines said in chat and health's deaths and damage, heard by the events hook.
    std::optional<world::EventHandle> chat_message, died, damaged;
    /// The movement block's clear, which ends the short-emote hold.
    std::optional<world::BlockFunctionHandle> clear_move;
};

/// Builds the context of the world's emotes block.
EmotesContext resolve_emotes_context(world::ContextResolver& r);

/// The world's emotes context; null when the game does not use the block.
inline const EmotesContext* emotes_context(const world::World& world) {
    return world::block_context<EmotesContext>(world);
}

/// The game's emote settings (the defaults when the game does not use the block).
EmoteSettings emote_settings(const world::World& world);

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

/// The id at a 1-based wheel slot of `wheel_emotes`; none for slot 0 or past the end.
std::optional<std::string> emote_at_wheel_slot(const world::World& world, std::uint8_t slot);

/// What a playtest bot may play: each playable wheel id with its display name, in wheel order;
/// empty while the bot spectates or sits in a vehicle.
std::vector<std::pair<std::string, std::string>> emote_for_bot(const world::World& world,
                                                               ScriptId player);

/// The actions hook: adds the "Emote" action that opens the wheel (the first free key of g, v, x,
/// z; ordered seventh) unless the wheel is empty or the game has an "emote" action.
void add_emote_action(const world::World& world, std::vector<dravo::package::ActionDef>& actions);

}  // namespace morva::blocks
