/*
 * Reads the puzzle inputs without changing them, once for the player's press label and once for
 * the bots' list of useful targets. The label starts from the one entity the player aims at, while
 * the bot query walks the entities of each input kind and ignores reach. Both read component
 * values in place and test a keyhole's item with `has_item`.
 */
#include "morva/morva-blocks/blocks/puzzles/live/puzzle_prompt.h"

#include <cmath>

#include "lib/base/text.h"
#include "morva/morva-blocks/blocks/puzzles/puzzle_records.h"
#include "morva/morva-blocks/blocks/puzzles/reads/puzzles_context.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/entities/spawn.h"
#include "morva/morva-world/queries/aimed.h"

namespace morva::blocks {

using world::World;

namespace {

std::string item_display_name(const World& world, std::string_view item) {
    for (const auto& def : world.items) {
        if (def.id == item) return def.name;
    }
    return std::string(item);
}

}  // namespace

// Finds the input with the same aim, reach and component lookup as `handle_presses`, so the label
// belongs to the input a press would act on; change the two together.
std::optional<std::string> puzzle_input_prompt(const World& world, ScriptId player) {
    const auto entity = world::aimed_entity(world, player, puzzle_press_reach(world));
    if (!entity) return std::nullopt;
    const auto input = input_component(world, *entity);
    if (!input) return std::nullopt;
    const std::span<const Value> values = input->values;
    switch (input->kind) {
        case PuzzleKind::Lever: {
            // Trimming only decides whether the label is blank; the text returned keeps its own
            // spaces.
            const std::string_view label =
                base::trim_white_space(field_of(values, &LeverRecord::label));
            if (!label.empty()) return std::string(field_of(values, &LeverRecord::label));
            return field_of(values, &LeverRecord::on) ? "Push" : "Pull";
        }
        case PuzzleKind::Button: {
            const std::string_view label =
                base::trim_white_space(field_of(values, &ButtonRecord::label));
            if (!label.empty()) return std::string(field_of(values, &ButtonRecord::label));
            return "Press";
        }
        // The remaining kind is read as a Keyhole. Another pressable kind needs its own case
        // above, or its values would be read through the wrong record.
        default: {
            if (field_of(values, &KeyholeRecord::used)) return std::nullopt;
            const std::string_view item = field_of(values, &KeyholeRecord::item);
            const char* verb = has_item(world, player, item) ? "Use" : "Needs";
            // For an item `red_key` named "Red Key", a player holding it sees "Use Red Key" and
            // one without it sees "Needs Red Key".
            return std::string(verb) + " " + item_display_name(world, item);
        }
    }
}

PuzzleBotInputs puzzle_input_for_bot(const World& world, ScriptId player) {
    PuzzleBotInputs out;
    // The presses come out grouped in this order of kinds, not by distance from the player.
    for (PuzzleKind kind : {PuzzleKind::Button, PuzzleKind::Lever, PuzzleKind::Keyhole}) {
        const auto index = puzzle_node_kind(world, kind);
        if (!index) continue;
        for (ScriptId id : world::query_ids(world, std::span(&*index, 1))) {
            const ValueList* values = world::component_values(world, id, *index);
            if (!values) continue;
            if (kind == PuzzleKind::Keyhole) {
                if (field_of(*values, &KeyholeRecord::used)) continue;
                // An automatic press on a keyhole is refused without the item, so sending a bot
                // there would gain nothing.
                if (!has_item(world, player, field_of(*values, &KeyholeRecord::item))) continue;
            }
            if (const auto at = world::position_of(world, id)) out.presses.push_back(*at);
        }
    }
    const auto plate = puzzle_node_kind(world, PuzzleKind::Plate);
    // Without a Plate kind in the world the presses found so far are still returned.
    if (!plate) return out;
    for (ScriptId id : world::query_ids(world, std::span(&*plate, 1))) {
        const ValueList* values = world::component_values(world, id, *plate);
        const std::string_view node =
            values ? field_of(*values, &PlateRecord::id) : std::string_view{};
        if (node_output(world, node)) continue;
        const auto look = part_look(world, id);
        // The absolute value keeps the point above the part's centre even for a negative size. A
        // plate at y 2.0 with height 0.4 gives y 2.2; without a look the height is 0 and the point
        // is the part's position.
        const float height = look ? std::fabs(look->first.y) : 0.0f;
        if (const auto at = world::position_of(world, id))
            out.plates.push_back({at->x, at->y + height * 0.5f, at->z});
    }
    return out;
}

}  // namespace morva::blocks
