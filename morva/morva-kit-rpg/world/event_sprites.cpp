/*
 * Turns a map's events into flat quads ready to draw. For each event the shown page's sprite
 * reference is looked up among the loaded images and completed into a full set of sprite fields,
 * which give the frame cell, the pivot and the pixels per unit. Cell size over pixels per unit
 * gives the quad's size, and the pivot shifts its centre from the tile's. An event that fails a
 * step is skipped, so a quad's index isn't its event's index.
 */
#include "morva/morva-kit-rpg/world/event_sprites.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "morva/morva-blocks/blocks/rpg/reads/rpg_context.h"
#include "morva/morva-blocks/blocks/sprites/sprite_records.h"
#include "morva/morva-blocks/settings/config_reads.h"
#include "morva/morva-kit-rpg/world/event_copies.h"
#include "morva/morva-sprite/grid.h"
#include "morva/morva-world/entities/spawn.h"
#include "morva/morva-world/registry/registry.h"
#include "morva/morva-world/scene/stock_resources.h"

namespace morva::kit_rpg {
namespace {

using schema::Value;
using schema::ValueList;

using blocks::SpriteRecord;

/// The two numbers of a list field; none for any other form.
std::optional<std::array<double, 2>> pair_of(std::span<const Value> pair) {
    if (pair.size() != 2) return std::nullopt;
    const auto x = blocks::number_of(&pair[0]);
    const auto y = blocks::number_of(&pair[1]);
    // One field that isn't a number voids the whole pair, so the caller's fallback replaces both
    // numbers together.
    if (!x || !y) return std::nullopt;
    return std::array<double, 2>{*x, *y};
}

/// A `Sprite` given only its image, completed with the kind's defaults when the world has it.
ValueList sprite_fields(const world::World& world, const std::string& reference) {
    SpriteRecord shown;
    shown.image = reference;
    ValueList fields = blocks::record_values(shown);
    const auto kind = world::kind_of(world, &RpgContext::sprite);
    if (!kind) return fields;
    auto completed = world::check_component_values(world, *kind, fields);
    // Values the check refuses are still used as they were, so the sprite keeps its image and the
    // record's own defaults.
    return completed ? std::move(*completed) : fields;
}

}  // namespace

std::vector<SpriteInstance> event_sprite_instances(const tilemap::TileMap& map,
                                                   const ImageIndex& images,
                                                   const world::World& world,
                                                   std::array<float, 2> origin) {
    std::vector<SpriteInstance> out;
    if (map.hub) return out;
    for (const tilemap::MapEventDef& event : map.events) {
        const tilemap::EventPage* page = shown_page(event);
        if (!page || !page->sprite || page->sprite->empty()) continue;
        const auto image = images.find(*page->sprite);
        // A reference the kit hasn't loaded has no size or texture to build a quad from.
        if (image == images.end()) continue;
        const ValueList fields = sprite_fields(world, *page->sprite);
        const sprite::ParsedSprite parsed =
            sprite::parse_sprite(fields, world::scene::sprite_sheets(world));
        const auto frame_size = pair_of(blocks::field_of(fields, &SpriteRecord::frame))
                                    .value_or(std::array<double, 2>{});
        const auto to_px = [](double v) {
            return static_cast<std::uint32_t>(std::clamp(v, 0.0, 4294967295.0));
        };
        // The cell is the one shown at time 0; an animated sprite's quad stays on it.
        const sprite::FrameCell cell = sprite::frame_grid(
            {image->second.width, image->second.height},
            {to_px(frame_size[0]), to_px(frame_size[1])}, sprite::frame_at(parsed, 0.0).first);
        if (cell.cell_width == 0 || cell.cell_height == 0) continue;
        const auto pivot = pair_of(blocks::field_of(fields, &SpriteRecord::pivot))
                               .value_or(std::array<double, 2>{0.5, 0.5});
        const double ppu = blocks::field_of(fields, &SpriteRecord::ppu);
        // NaN is tested apart because std::max(NaN, 0.01) returns NaN. The lower limit keeps the
        // divisions below from meeting zero or a negative number.
        const float p = static_cast<float>(std::isnan(ppu) ? 0.01 : std::max(ppu, 0.01));
        SpriteInstance quad;
        quad.rotation = {1, 0, 0, 0, 0, -1, 0, 1, 0};
        // A cell of 32 by 48 pixels at 32 pixels per unit makes a quad 1 wide and 1.5 deep.
        quad.size = {static_cast<float>(cell.cell_width) / p,
                     static_cast<float>(cell.cell_height) / p};
        const float cx = origin[0] + static_cast<float>(event.x) + 0.5f;
        const float cz = origin[1] + static_cast<float>(event.y) + 0.5f;
        // A pivot of 0.5, 0.5 leaves the quad centred on the tile. With pivot 0.5, 0 and a depth
        // of 2, the centre moves by -1 in z. The height of 0.01 lifts the quad just off y 0.
        quad.position = {cx + (0.5f - static_cast<float>(pivot[0])) * quad.size[0], 0.01f,
                         cz - (0.5f - static_cast<float>(pivot[1])) * quad.size[1]};
        quad.uv = {cell.uv[0], cell.uv[1], cell.uv[2], cell.uv[3]};
        quad.texture = image->second.texture;
        out.push_back(quad);
    }
    return out;
}

}  // namespace morva::kit_rpg
