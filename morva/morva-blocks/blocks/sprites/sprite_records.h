#pragma once
// The sprites block's records: the `Sprite` component and the `Finished` payload, each a struct
// with its one field table, from which the declaration's fields or parameters, the defaults,
// the reads and the writes all come. The member initialisers are the defaults.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "morva/morva-blocks/descriptor.h"
#include "morva/morva-blocks/field_table.h"

namespace morva::blocks {

/// An entity's `Sprite`: its image and frame size (px), its animations as their texts, the
/// play under way, its flips, pivot, pixels per metre, tint, draw layer and facing, its tiling,
/// and the play's speed, start (world s), once flag and the animation a once play resumes.
struct SpriteRecord {
    std::string image;
    std::vector<std::int64_t> frame;
    std::vector<std::string> animations;
    std::string playing;
    bool flip_x = false;
    bool flip_y = false;
    std::vector<double> pivot;
    double ppu = 0;
    schema::Rgb tint{1, 1, 1};
    std::int64_t layer = 0;
    /// The variant of `facing`: plane, camera.
    std::uint16_t facing = 0;
    std::vector<double> tile;
    double speed = 1;
    double started = 0;
    bool once = false;
    std::string resume;
    bool operator==(const SpriteRecord&) const = default;
    static const FieldTable<SpriteRecord>& table();
};

/// `Finished`: the once play of an animation that ended on an entity.
struct SpriteFinished {
    std::optional<ScriptId> entity;
    std::string animation;
    bool operator==(const SpriteFinished&) const = default;
    static const FieldTable<SpriteFinished>& table();
};

}  // namespace morva::blocks
