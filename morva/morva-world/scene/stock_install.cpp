#include "morva/morva-world/scene/stock_install.h"

#include <fmt/format.h>

#include <algorithm>
#include <set>

#include "dravo/dravo-package/sprite_animation.h"
#include "morva/morva-world/vehicles/vehicle_hooks.h"
#include "morva/morva-world/vehicles/vehicle_lookups.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/registry/engine_kinds.h"
#include "morva/morva-world/scene/parts_builder.h"
#include "morva/morva-world/scene/stock_resources.h"

namespace morva::world::scene {

namespace {

constexpr std::size_t smooth_models = 800;
constexpr std::size_t smooth_distinct_models = 150;

std::string entity_label(const World& world, ScriptId id) {
    if (auto name = entity_name(world, id)) return fmt::format("entity {} (\"{}\")", id, *name);
    return fmt::format("entity {}", id);
}

// Sprites that name a stock picture the world's sprite sheets lack; a world without sheets (its
// library did not read, which the build already told) is not searched.
void check_sprite_images(const World& world, std::vector<std::string>& texts) {
    const auto& sheets = sprite_sheets(world);
    const auto kind = world.registry.known.sprite;
    if (sheets.empty() || !kind) return;
    const KindIndex kinds[] = {*kind};
    for (const ScriptId id : query_ids(world, kinds)) {
        const auto fields = get_component(world, id, *kind);
        const std::string* image = fields && !fields->empty() ? (*fields)[0].as_str() : nullptr;
        const auto ref = image ? dravo::package::parse_stock_ref(*image) : std::nullopt;
        if (!ref) continue;
        const bool found = std::any_of(sheets.begin(), sheets.end(), [&](const auto& sheet) {
            return sheet.set == ref->first && sheet.name == ref->second;
        });
        if (!found) {
            texts.push_back(fmt::format("{}: image \"{}\" isn't in the stock library",
                                        entity_label(world, id), *image));
        }
    }
}

}  // namespace

void install_stock_library(World& world, StockLibrary library) {
    install_stock_library(world, std::make_shared<const StockLibrary>(std::move(library)));
}

void install_stock_library(World& world, std::shared_ptr<const StockLibrary> library) {
    world.parts_builder = build_parts;
    insert_stock_library(world, std::move(library));
    for (const ScriptId id : ids_with_part_model(world)) build_parts(world, id);
    if (auto build = vehicle_hooks(world).build) {
        for (const ScriptId id : ids_with_vehicle(world)) build(world, id);
    }
}

std::vector<std::string> check_stock_usage(const World& world) {
    const StockLibrary& library = stock_library(world);
    std::vector<std::string> texts;
    const std::vector<ScriptId> shown = ids_with_part_model(world);
    for (const ScriptId id : shown) {
        const auto model = part_model_of(world, id);
        if (model && stock_model_by_id(library, model->name) == nullptr) {
            texts.push_back(fmt::format("{}: Model {} isn't in the stock library",
                                        entity_label(world, id), model->name));
        }
    }
    for (const ScriptId id : ids_with_part_material(world)) {
        const auto material = part_material_of(world, id);
        if (material && stock_material_by_id(library, material->name) == nullptr) {
            texts.push_back(fmt::format("{}: Material {} isn't in the stock library",
                                        entity_label(world, id), material->name));
        }
    }
    for (const auto& [kind, body] : vehicle_body_refs(world.blocks)) {
        if (!body.empty() && stock_model_by_id(library, body) == nullptr) {
            texts.push_back(
                fmt::format("vehicles {}: body {} isn't in the stock library", kind, body));
        }
    }
    check_sprite_images(world, texts);
    std::size_t count = 0;
    std::set<std::string> distinct;
    for (const ScriptId id : shown) {
        const auto model = part_model_of(world, id);
        if (!model || stock_model_by_id(library, model->name) == nullptr) continue;
        ++count;
        distinct.insert(model->name);
    }
    if (count > smooth_models) {
        texts.push_back(
            fmt::format("the scene shows {} stock models; past {} a phone may not draw "
                        "it smoothly (fewer, larger models for distant scenery)",
                        count, smooth_models));
    }
    if (distinct.size() > smooth_distinct_models) {
        texts.push_back(
            fmt::format("the scene shows {} different stock models; past {} a phone "
                        "may not draw it smoothly (reuse the same models more)",
                        distinct.size(), smooth_distinct_models));
    }
    return texts;
}

}  // namespace morva::world::scene
