#include "morva/morva-blocks/blocks/puzzles/live/puzzle_prompt.h"

#include <cmath>

#include "lib/base/text.h"
#include "morva/morva-blocks/settings/config_reads.h"
#include "morva/morva-blocks/runtime/call_args.h"
#include "morva/morva-blocks/runtime/puzzles/puzzle_reads.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/queries/aimed.h"

namespace morva::blocks {

using world::World;

namespace {

// The positions of the inputs' own fields.
constexpr std::size_t label_at = 2;
constexpr std::size_t lever_on_at = 1;
constexpr std::size_t keyhole_item_at = 1;
constexpr std::size_t keyhole_used_at = 3;

std::string item_display_name(const World& world, std::string_view item) {
    for (const auto& def : world.items) {
        if (def.id == item) return def.name;
    }
    return std::string(item);
}

std::optional<schema::Vec3> position_of(const World& world, ScriptId id) {
    const auto kind = world::kind_of(world, &PuzzlesContext::transform);
    const auto values = kind ? world::get_component(world, id, *kind) : std::nullopt;
    const Value* position = values ? item_at(*values, 0) : nullptr;
    if (!position || !position->as_vec3()) return std::nullopt;
    return *position->as_vec3();
}

}  // namespace

std::optional<std::string> puzzle_input_prompt(const World& world, ScriptId player) {
    const auto entity = world::aimed_entity(world, player, puzzle_press_reach(world));
    if (!entity) return std::nullopt;
    const auto input = input_component(world, *entity);
    if (!input) return std::nullopt;
    const auto& [kind, values] = *input;
    const std::string_view label = base::trim_white_space(text_of(item_at(values, label_at)));
    switch (kind) {
        case PuzzleKind::Lever:
            if (!label.empty()) return std::string(text_of(item_at(values, label_at)));
            return bool_of(item_at(values, lever_on_at)) ? "Push" : "Pull";
        case PuzzleKind::Button:
            if (!label.empty()) return std::string(text_of(item_at(values, label_at)));
            return "Press";
        default: {
            if (bool_of(item_at(values, keyhole_used_at))) return std::nullopt;
            const std::string_view item = text_of(item_at(values, keyhole_item_at));
            const char* verb = has_item(world, player, item) ? "Use" : "Needs";
            return std::string(verb) + " " + item_display_name(world, item);
        }
    }
}

PuzzleBotInputs puzzle_input_for_bot(const World& world, ScriptId player) {
    PuzzleBotInputs out;
    for (PuzzleKind kind : {PuzzleKind::Button, PuzzleKind::Lever, PuzzleKind::Keyhole}) {
        const auto index = puzzle_node_kind(world, kind);
        if (!index) continue;
        for (ScriptId id : world::query_ids(world, std::span(&*index, 1))) {
            const auto values = world::get_component(world, id, *index);
            if (!values) continue;
            if (kind == PuzzleKind::Keyhole) {
                if (values->size() >= 4 && bool_of(&(*values)[3])) continue;
                const std::string_view item =
                    values->size() >= 2 ? text_of(&(*values)[1]) : std::string_view{};
                if (!has_item(world, player, item)) continue;
            }
            if (const auto at = position_of(world, id)) out.presses.push_back(*at);
        }
    }
    const auto plate = puzzle_node_kind(world, PuzzleKind::Plate);
    if (!plate) return out;
    for (ScriptId id : world::query_ids(world, std::span(&*plate, 1))) {
        const auto values = world::get_component(world, id, *plate);
        const std::string_view node = values ? text_of(item_at(*values, 0)) : std::string_view{};
        if (node_output(world, node)) continue;
        const auto look = part_look(world, id);
        const float height = look ? std::fabs(look->first.y) : 0.0f;
        if (const auto at = position_of(world, id))
            out.plates.push_back({at->x, at->y + height * 0.5f, at->z});
    }
    return out;
}

}  // namespace morva::blocks
