#pragma once
// The avatar block's `[blocks.avatar]` settings, its one table (the member initialisers are the
// defaults), and its context in a world: plain data below the world, so that the world's 2D
// player figures read it through `world::block_context<AvatarContext>`. The character's frame,
// animations and pivot stay the values the settings hold, as a figure's `Sprite` takes them as they
// are.

#include <cstdint>
#include <string>

#include "morva/morva-blocks/field_table.h"

namespace morva::blocks {

struct AvatarSettings {
    /// The variant of `mode`: auto, on, team, off.
    std::uint16_t mode = 0;
    std::string character;
    /// The frame size, animations and pivot as they are written: lists, empty when unset.
    schema::Value character_frame = schema::Value::list({});
    schema::Value character_animations = schema::Value::list({});
    double character_ppu = 0;
    schema::Value character_pivot = schema::Value::list({});
    bool operator==(const AvatarSettings&) const = default;
    static const FieldTable<AvatarSettings>& table();
};

/// The settings' table, in declaration order (`AvatarSettings::table()`).
inline const FieldTable<AvatarSettings>& avatar_settings_table() { return AvatarSettings::table(); }

/// The avatar block's context: its settings, read once per world.
struct AvatarContext {
    AvatarSettings settings;
};

}  // namespace morva::blocks
