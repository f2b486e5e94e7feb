#include "morva/morva-blocks/runtime/scene_blocks_check.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "lib/base/number_text.h"
#include "lib/base/text.h"
#include "morva/morva-blocks/blocks/lobby/lobby_records.h"
#include "morva/morva-blocks/blocks/npcs/npcs_settings.h"
#include "morva/morva-blocks/blocks/pets/pet_row_checks.h"
#include "morva/morva-blocks/blocks/pets/pets_rows.h"
#include "morva/morva-blocks/blocks/puzzles/reads/puzzle_check.h"
#include "morva/morva-blocks/blocks/quests/quest_defs.h"
#include "morva/morva-blocks/blocks/tutorial/tutorial_steps.h"
#include "morva/morva-blocks/blocks/weapons/weapon_reads.h"
#include "morva/morva-blocks/runtime/building/places_reads.h"
#include "morva/morva-blocks/settings/config_reads.h"
#include "morva/morva-rotation/rotation.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/folders/folders.h"
#include "morva/morva-world/players/players.h"
#include "morva/morva-world/registry/engine_components.h"
#include "morva/morva-world/registry/registry.h"
#include "morva/morva-world/scene/stock_resources.h"

namespace morva::blocks {

using dravo::package::Issues;
using dravo::package::manifest_name;
using world::World;

namespace {

// The widest a player's base may be (m).
constexpr int widest_base = 200;
// The most entities a world with places holds.
constexpr std::int64_t places_entity_budget = 3840;

struct Findings {
    Issues errors;
    Issues warnings;
};

bool is_item(const World& world, std::string_view id) {
    for (const auto& item : world.items) {
        if (item.id == id) return true;
    }
    return false;
}

bool names_entity(const World& world, std::string_view name) {
    return world::entity_by_name(world, name).has_value();
}

void check_tutorial_steps(const World& world, const BlockConfig& tutorial, Findings& out) {
    const auto zone = world::component_by_name(world.registry, "Zone");
    const std::vector<TutorialStepRow> step_rows = tutorial_step_rows(tutorial);
    for (const Tutorial& t : read_tutorials(tutorial_rows(tutorial), step_rows)) {
        // The row index of each parsed step: the k-th row naming the tutorial that parses.
        std::vector<std::size_t> rows;
        for (std::size_t i = 0; i < step_rows.size(); ++i) {
            if (step_rows[i].tutorial == t.id && read_tutorial_step(step_rows[i]))
                rows.push_back(i);
        }
        for (std::size_t k = 0; k < t.steps.size() && k < rows.size(); ++k) {
            const TutorialStep& step = t.steps[k];
            const std::string path = fmt::format("{}: tutorial_steps[{}]", manifest_name, rows[k]);
            if (step.point.kind == PointKind::item && !is_item(world, step.point.name)) {
                out.errors.push_back(
                    {path + ".point", fmt::format("\"{}\" is no [[items]] id", step.point.name)});
            } else if (step.point.kind == PointKind::entity &&
                       !names_entity(world, step.point.name)) {
                out.errors.push_back({path + ".point", fmt::format("\"{}\" is no scene entity's id",
                                                                   step.point.name)});
            }
            if (step.until.kind == UntilKind::zone) {
                const auto entity = world::entity_by_name(world, step.until.name);
                if (!entity) {
                    out.errors.push_back(
                        {path + ".until",
                         fmt::format("\"{}\" is no scene entity's id", step.until.name)});
                } else if (!zone || !world::has_component(world, *entity, *zone)) {
                    out.errors.push_back(
                        {path + ".until",
                         fmt::format("\"{}\" has no Zone component", step.until.name)});
                }
            } else if (step.until.kind == UntilKind::equip && !is_item(world, step.until.name)) {
                out.errors.push_back(
                    {path + ".until", fmt::format("\"{}\" is no [[items]] id", step.until.name)});
            }
        }
    }
}

void check_pet_models(const World& world, const BlockConfig& pets, Findings& out) {
    const auto& library = world::scene::stock_library(world);
    if (library.models.empty()) return;
    for (const ValueList& row : rows_at(pets, 0)) {
        const std::string_view id = field_of(row, &PetKind::id);
        const std::string_view model = field_of(row, &PetKind::model);
        if (!is_custom_pet_model(model) || world::scene::stock_model_by_id(library, model))
            continue;
        out.errors.push_back(
            {std::string(manifest_name),
             fmt::format("pet \"{}\": model \"{}\" is neither a built-in ({}) nor in the stock 3D "
                         "library; find one in api_reference(\"stock-3d-catalogue\")",
                         id, model, fmt::join(builtin_pet_models(), " "))});
    }
}

void check_quest_targets(const World& world, const BlockConfig& quests, Findings& out) {
    for (const QuestDef& quest : read_quests(rows_at(quests, 0), rows_at(quests, 1))) {
        for (std::size_t n = 0; n < quest.steps.size(); ++n) {
            const std::string_view target = base::trim_white_space(quest.steps[n].target);
            if (target.empty() || names_entity(world, target)) continue;
            out.warnings.push_back(
                {fmt::format("{}: quest \"{}\" step {}", manifest_name, quest.id, n + 1),
                 fmt::format("target \"{}\" is no scene entity's id", target)});
        }
    }
}

void check_npc_models(const World& world, const BlockConfig& npcs, Findings& out) {
    const auto& library = world::scene::stock_library(world);
    if (library.models.empty()) return;
    const Value listed = Value::list(npcs_settings_table().read(npcs.settings).models);
    const std::vector<std::string> models = list_texts(&listed);
    for (std::size_t i = 0; i < models.size(); ++i) {
        if (models[i].empty() || world::scene::stock_model_by_id(library, models[i])) continue;
        out.warnings.push_back(
            {fmt::format("{}: blocks.npcs.settings.models[{}]", manifest_name, i),
             fmt::format("no stock model \"{}\"; this kind is drawn as its Zib. Find a creature "
                         "in                  api_reference(\"stock-3d-catalogue\") (tags "
                         "animal, creature, companion)",
                         models[i])});
    }
}

void check_held_models(const World& world, Findings& out) {
    std::vector<std::pair<std::string, std::string>> held;
    if (const BlockConfig* weapons = find_config(world.blocks, "weapons")) {
        // `models` is the weapons block's twenty-sixth setting.
        const Value* names = setting_at(*weapons, 0);
        const Value* models = setting_at(*weapons, 25);
        if (names && models) {
            for (auto& [name, model] : weapon_model_pairs(*names, *models))
                held.emplace_back("weapon " + name, std::move(model));
        }
    }
    for (const auto& item : world.items) {
        for (const auto& entry : item.extra) {
            const std::string* model = entry.key == "model" ? entry.value.as_string() : nullptr;
            if (model && !model->empty()) held.emplace_back("item " + item.id, *model);
        }
    }
    if (!find_config(world.blocks, "stock3d")) {
        if (held.empty()) return;
        out.warnings.push_back(
            {std::string(manifest_name),
             fmt::format("{} holds {}, but only a game with [blocks.stock3d] shows held models",
                         held.front().first, held.front().second)});
        return;
    }
    const auto& library = world::scene::stock_library(world);
    for (const auto& [label, model] : held) {
        if (const auto* found = world::scene::stock_model_by_id(library, model)) {
            const bool holdable =
                std::any_of(found->tags.begin(), found->tags.end(),
                            [](const std::string& tag) { return tag.starts_with("hold:"); });
            if (!holdable) {
                out.warnings.push_back(
                    {std::string(manifest_name),
                     fmt::format("{}: model {} isn't a held item (no hold: tag); it plays no "
                                 "stock clips",
                                 label, model)});
            }
            continue;
        }
        out.warnings.push_back(
            {std::string(manifest_name),
             fmt::format("{}: model {} isn't in the stock library; the hand shows nothing", label,
                         model)});
    }
}

// The box of the placed entities (those with a Transform) of a base: each part counts with its
// rotated size, any other entity as its position. None when no entity of the base is placed.
std::optional<std::pair<world::Vec3, world::Vec3>> base_box(const World& world,
                                                            std::span<const world::ScriptId> base) {
    std::optional<std::pair<world::Vec3, world::Vec3>> box;
    for (world::ScriptId id : base) {
        const auto entity = world::entity_by_id(world, id);
        const auto* transform = entity ? world.store.get<world::Transform>(*entity) : nullptr;
        if (transform == nullptr) continue;
        world::Vec3 half{};
        if (const auto* part = world.store.get<world::Part>(*entity)) {
            // The half extents of the turned box: each turned axis adds its reach per world axis.
            const world::Vec3 axes[] = {
                {part->size.x / 2, 0, 0}, {0, part->size.y / 2, 0}, {0, 0, part->size.z / 2}};
            for (const world::Vec3& axis : axes) {
                const world::Vec3 turned = rotation::rotate_vector(transform->rotation, axis);
                half.x += std::fabs(turned.x);
                half.y += std::fabs(turned.y);
                half.z += std::fabs(turned.z);
            }
        }
        const world::Vec3& at = transform->position;
        const world::Vec3 low{at.x - half.x, at.y - half.y, at.z - half.z};
        const world::Vec3 high{at.x + half.x, at.y + half.y, at.z + half.z};
        if (!box) {
            box.emplace(low, high);
            continue;
        }
        box->first = {std::min(box->first.x, low.x), std::min(box->first.y, low.y),
                      std::min(box->first.z, low.z)};
        box->second = {std::max(box->second.x, high.x), std::max(box->second.y, high.y),
                       std::max(box->second.z, high.z)};
    }
    return box;
}

void check_places(const World& world, const BlockConfig& places, Findings& out) {
    const std::string path = "blocks.places.private";
    // `private`, `max_pieces` and `max_npcs` are the places block's first, third and fourth
    // settings.
    const std::string_view folder = text_of(setting_at(places, 0));
    if (folder.empty()) {
        out.errors.push_back({path, "name the scene folder each player gets a copy of"});
        return;
    }
    if (find_config(world.blocks, "rpg")) {
        out.errors.push_back({path,
                              "private places can't be used with RPG maps yet; name a scene "
                              "folder in a game without maps"});
        return;
    }
    std::vector<world::ScriptId> base;
    for (world::ScriptId id : world::ids_in_folder(world, folder)) {
        if (!world::is_player(world, id).first) base.push_back(id);
    }
    const auto box = base_box(world, base);
    if (!box || base.empty()) {
        out.errors.push_back({path, fmt::format("no placed entity is in folder \"{}\"", folder)});
        return;
    }
    const double x = double(box->second.x) - box->first.x;
    const double y = double(box->second.y) - box->first.y;
    const double z = double(box->second.z) - box->first.z;
    if (std::max({x, y, z}) > widest_base) {
        out.errors.push_back(
            {path,
             fmt::format("folder \"{}\" is {:.0f} x {:.0f} x {:.0f} m; a base is at most {} m "
                         "across",
                         folder, x, y, z, widest_base)});
    }
    // Every player's base is a copy of the folder with room for its pieces, its NPCs and the
    // owner; the lobby is the rest of the scene.
    const std::int64_t n = static_cast<std::int64_t>(base.size());
    const std::int64_t pieces = int_of(setting_at(places, 2), 100);
    const std::int64_t npcs = int_of(setting_at(places, 3), 16);
    const std::int64_t per_base = n + pieces + npcs + 1;
    const std::int64_t lobby =
        std::max<std::int64_t>(static_cast<std::int64_t>(world.script_ids.size()) - n, 0);
    const std::int64_t need = per_base * std::int64_t{world.max_players} + lobby;
    if (need > places_entity_budget) {
        out.errors.push_back(
            {path,
             fmt::format("{} players' bases of {} entities, {} pieces and {} NPCs each, with "
                         "the lobby's {}, need {} entities; a world holds {} beside the "
                         "lobby's spawns: lower max_pieces, max_npcs or max_players",
                         world.max_players, n, pieces, npcs, lobby, need, places_entity_budget)});
    }
}

void check_lobby(const World& world, const BlockConfig& lobby, Findings& out) {
    const auto spawn_point = world::component_by_name(world.registry, "SpawnPoint");
    const std::span<const ValueList> maps = rows_at(lobby, 0);
    for (std::size_t i = 0; i < maps.size(); ++i) {
        const std::string path = fmt::format("{}: maps[{}].folder", manifest_name, i);
        const std::string_view folder = field_of(maps[i], &LobbyMapRow::folder);
        if (folder.empty()) {
            out.errors.push_back(
                {path, fmt::format("map \"{}\" needs the scene folder that is the map",
                                   field_of(maps[i], &LobbyMapRow::id))});
            continue;
        }
        const std::vector<world::ScriptId> ids = world::ids_in_folder(world, folder);
        if (ids.empty()) {
            out.errors.push_back(
                {path, fmt::format("no scene entity is in folder \"{}\"", folder)});
            continue;
        }
        bool spawns = false;
        for (world::ScriptId id : ids)
            spawns = spawns || (spawn_point && world::has_component(world, id, *spawn_point));
        if (!spawns)
            out.warnings.push_back({path, fmt::format("folder \"{}\" has no SpawnPoint", folder)});
    }
    // `lobby_folder` is the lobby's seventh setting.
    std::string_view lobby_folder = "lobby";
    if (const Value* value = setting_at(lobby, 6); value && value->as_str())
        lobby_folder = *value->as_str();
    if (world::ids_in_folder(world, lobby_folder).empty()) {
        out.warnings.push_back(
            {fmt::format("{}: blocks.lobby.settings.lobby_folder", manifest_name),
             fmt::format("no scene entity is in folder \"{}\"; players wait anywhere",
                         lobby_folder)});
    }
}

}  // namespace

std::expected<Issues, Issues> check_scene_blocks(const World& world) {
    Findings out;
    if (find_config(world.blocks, "puzzles")) {
        auto [problems, warnings] = build_puzzle_graph(world);
        out.errors = std::move(problems);
        out.warnings = std::move(warnings);
    }
    if (const BlockConfig* tutorial = find_config(world.blocks, "tutorial"))
        check_tutorial_steps(world, *tutorial, out);
    if (const BlockConfig* pets = find_config(world.blocks, "pets"))
        check_pet_models(world, *pets, out);
    if (const BlockConfig* quests = find_config(world.blocks, "quests"))
        check_quest_targets(world, *quests, out);
    if (const BlockConfig* npcs = find_config(world.blocks, "npcs"))
        check_npc_models(world, *npcs, out);
    check_held_models(world, out);
    if (const BlockConfig* places = find_config(world.blocks, "places"))
        check_places(world, *places, out);
    if (const BlockConfig* lobby = find_config(world.blocks, "lobby"))
        check_lobby(world, *lobby, out);
    // The installed kits' own checks of the scene: warnings only.
    for (const auto& [kit, hooks] : world.kits) {
        if (!hooks.scene_check) continue;
        for (auto& warning : hooks.scene_check(world)) out.warnings.push_back(std::move(warning));
    }
    if (!out.errors.empty()) return std::unexpected(std::move(out.errors));
    return std::move(out.warnings);
}

}  // namespace morva::blocks
