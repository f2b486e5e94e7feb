#include "morva/morva-blocks/runtime/scene_blocks_check.h"

#include <fmt/format.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "morva/morva-world/scene/stock_resources.h"

namespace morva::blocks {

using dravo::package::Issues;
using dravo::package::manifest_name;
using world::World;

namespace {

// The held models are judged after the blocks' checks of lower rank, before the others.
constexpr std::uint8_t held_models_rank = 5;

// The models players hold: those the blocks' settings name, then the items' `model` fields.
// Only a block that shows held models draws them, and only held clips of the stock library.
void check_held_models(const World& world, SceneFindings& out) {
    std::vector<std::pair<std::string, std::string>> held;
    bool shown = false;
    for (const BlockConfig& config : world.blocks) {
        shown = shown || config.descriptor.shows_held_models;
        if (!config.descriptor.held_models) continue;
        for (auto& pair : config.descriptor.held_models(config.settings))
            held.push_back(std::move(pair));
    }
    for (const auto& item : world.items) {
        for (const auto& entry : item.extra) {
            const std::string* model = entry.key == "model" ? entry.value.as_string() : nullptr;
            if (model && !model->empty()) held.emplace_back("item " + item.id, *model);
        }
    }
    if (!shown) {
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

}  // namespace

std::expected<Issues, Issues> check_scene_blocks(const World& world) {
    // The blocks' own checks in ascending rank, those of one rank in block order.
    std::vector<const BlockConfig*> checked;
    for (const BlockConfig& config : world.blocks) {
        if (config.descriptor.scene_check.check) checked.push_back(&config);
    }
    std::ranges::stable_sort(checked, {},
                             [](const BlockConfig* c) { return c->descriptor.scene_check.rank; });
    SceneFindings out;
    bool held_judged = false;
    const auto judge_held = [&] {
        if (held_judged) return;
        held_judged = true;
        check_held_models(world, out);
    };
    for (const BlockConfig* config : checked) {
        if (config->descriptor.scene_check.rank >= held_models_rank) judge_held();
        config->descriptor.scene_check.check(world, *config, out);
    }
    judge_held();
    // The installed kits' own checks of the scene: warnings only.
    for (const auto& [kit, hooks] : world.kits) {
        if (!hooks.scene_check) continue;
        for (auto& warning : hooks.scene_check(world)) out.warnings.push_back(std::move(warning));
    }
    if (!out.errors.empty()) return std::unexpected(std::move(out.errors));
    return std::move(out.warnings);
}

}  // namespace morva::blocks
