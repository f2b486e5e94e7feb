#pragma once
// The emotes block's context in a world: its settings, the game's `[[animations]]` rows read
// once with their keys, its kinds (and the positions it reads of the engine's `Transform` and
// `Part`), the handles of its events, of the events it hears and of the function it calls;
// built once per world when its blocks are set and never changed after. Every read here
// answers a reference or a pointer into the context.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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
    /// The `animations` rows, in row order.
    std::vector<GameEmote> animations;
    world::KindIndex emote = 0, sittable = 0;
    std::optional<world::KindIndex> transform, part;
    /// The positions of `Transform.position` and `Part.size`, when the world has the kinds.
    std::optional<std::size_t> transform_position, part_size;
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
const EmoteSettings& emote_settings(const world::World& world);

/// The key of the hold move a short emote freezes its player with.
inline constexpr std::string_view emote_hold_key = "emotes";

/// The hold move of a short emote: frozen for its length (at most an hour), replacing an earlier
/// hold. The server applies it and the client foresees it alike.
DeclaredMove emote_hold_move(double seconds);

/// The first `animations` row of that id; null when the game has none.
const GameEmote* game_emote(const world::World& world, std::string_view id);

}  // namespace morva::blocks
