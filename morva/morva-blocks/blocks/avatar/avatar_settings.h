#pragma once
// The avatar block's `[blocks.avatar]` settings, its one table, and its context in a world:
// plain data below the world, so that the world's 2D player figures read it through
// `world::block_context<AvatarContext>`. The character's frame, animations and pivot stay the
// values the settings hold, as a figure's `Sprite` takes them as they are.

#include <cstdint>
#include <string>

#include "morva/morva-blocks/field_table.h"

namespace morva::blocks {

struct AvatarSettings {
    /// The variant of `mode`: auto, on, team, off.
    std::uint16_t mode = 0;
    std::string character;
    schema::Value character_frame;
    schema::Value character_animations;
    double character_ppu = 0;
    schema::Value character_pivot;
    bool operator==(const AvatarSettings&) const = default;
};

/// The settings' table, in declaration order.
const FieldTable<AvatarSettings>& avatar_settings_table();

/// The avatar block's context: its settings, read once per world.
struct AvatarContext {
    AvatarSettings settings;
};

}  // namespace morva::blocks
