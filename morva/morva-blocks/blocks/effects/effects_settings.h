#pragma once
// The effects block's `[blocks.effects]` settings: the struct and its one table, from which the
// declaration's fields, the defaults and the reader all come. The member initialisers are the
// defaults.

#include <cstdint>

#include "morva/morva-blocks/field_table.h"

namespace morva::blocks {

struct EffectsSettings {
    /// The most parts tweening at once.
    std::int64_t max_tweens = 256;
    /// The most emitters a client draws at once.
    std::int64_t max_emitters = 64;
    /// False silences every sound of the block.
    bool sounds = true;
    /// The game's music level (0 to 1) until a script sets one.
    float music_volume = 0.6f;
    /// Whether other blocks' events play stock cues.
    bool auto_cues = true;
    bool operator==(const EffectsSettings&) const = default;
};

/// The settings' table, in declaration order.
const FieldTable<EffectsSettings>& effects_settings_table();

}  // namespace morva::blocks
