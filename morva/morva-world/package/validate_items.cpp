// The checks of declared items: each item's own rules and further keys, the kits' item checks,
// repeated ids and icon images the package lacks.

#include <fmt/format.h>

#include <algorithm>

#include "dravo/dravo-package/manifest.h"
#include "dravo/dravo-package/sprite_animation.h"
#include "lib/base/text.h"
#include "morva/morva-blocks/blocks/rpg/rpg_checks.h"
#include "morva/morva-blocks/declared_move.h"
#include "morva/morva-world/package/validate.h"
#include "morva/morva-world/package/validate_text.h"

namespace morva::world::package {

namespace {

using dravo::package::ItemDef;

constexpr std::size_t max_items = 64;

}  // namespace

std::optional<std::string> check_item(const ItemDef& item) {
    const std::string& id = item.id;
    if (!is_plain_name(id, 1, 32, true, "_"))
        return fmt::format("item id \"{}\" must match [a-z0-9_]{{1,32}}", id);
    const std::size_t name_chars = base::count_chars(item.name);
    if (name_chars < 1 || name_chars > 32) {
        return fmt::format("{}: name must be 1 to {} characters", id, 32);
    }
    if (base::count_chars(item.description) > 200) {
        return fmt::format("{}: description must be at most {} characters", id, 200);
    }
    const bool image_icon =
        item.icon.starts_with("images/") && dravo::package::is_image_path(item.icon);
    if (!image_icon && !is_icon_name(item.icon)) {
        return fmt::format(
            "{}: icon must be an icon name like \"sword\" or an image like \"images/sword.png\"",
            id);
    }
    if (item.cooldown && *item.cooldown > 60000) {
        return fmt::format("{}: cooldown must be at most 60 seconds", id);
    }
    return std::nullopt;
}

std::optional<std::string> check_item_with_kits(const ItemDef& item,
                                                std::span<const blocks::KitHooks> kits) {
    if (auto message = check_item(item)) return message;
    for (const blocks::KitHooks& kit : kits) {
        if (!kit.check_item) continue;
        if (auto message = kit.check_item(item)) return fmt::format("{}: {}", item.id, *message);
    }
    return std::nullopt;
}

dravo::package::ManifestChecks manifest_checks_of(std::span<const blocks::KitHooks> kits) {
    dravo::package::ManifestChecks checks;
    checks.check_move = [](const dravo::package::DataValue& move,
                           const std::string& path) -> std::optional<dravo::package::Issue> {
        auto read = blocks::parse_declared_move(move, path);
        if (auto* issue = std::get_if<dravo::package::Issue>(&read)) return std::move(*issue);
        return std::nullopt;
    };
    checks.item_keys.clear();
    // The rpg kit's check of the role-playing keys it adds to item rows, asked in every game as
    // its item keys are accepted in every game.
    if (!kits.empty()) checks.item_row_hooks.push_back(blocks::check_rpg_item_row);
    for (const blocks::KitHooks& kit : kits) {
        for (const std::string& key : kit.item_keys) {
            if (std::find(checks.item_keys.begin(), checks.item_keys.end(), key) ==
                checks.item_keys.end()) {
                checks.item_keys.push_back(key);
            }
        }
    }
    return checks;
}

Issues check_item_options(const dravo::package::DataMap& extra, const std::string& path,
                          std::span<const blocks::KitHooks> kits) {
    Issues issues;
    dravo::package::check_item_options(extra, path, manifest_checks_of(kits), issues);
    return issues;
}

Issues check_items(std::span<const ItemDef> items,
                   const std::optional<std::vector<std::string>>& image_paths,
                   const std::string& path, std::span<const blocks::KitHooks> kits) {
    Issues issues;
    if (items.size() > max_items) {
        issues.push_back({path, fmt::format("{} items; at most {}", items.size(), max_items)});
    }
    for (std::size_t i = 0; i < items.size(); ++i) {
        const ItemDef& item = items[i];
        const std::string at = fmt::format("{}[{}]", path, i);
        for (auto& issue : check_item_options(item.extra, at, kits))
            issues.push_back(std::move(issue));
        const auto earlier = items.subspan(0, i);
        if (auto message = check_item_with_kits(item, kits)) {
            issues.push_back({at, std::move(*message)});
        } else if (std::any_of(earlier.begin(), earlier.end(),
                               [&](const ItemDef& other) { return other.id == item.id; })) {
            issues.push_back({at, fmt::format("duplicate item id \"{}\"", item.id)});
        } else if (image_paths && item.icon.starts_with("images/") &&
                   std::find(image_paths->begin(), image_paths->end(), item.icon) ==
                       image_paths->end()) {
            issues.push_back({at, fmt::format("{}: no such image {}", item.id, item.icon)});
        }
    }
    return issues;
}

}  // namespace morva::world::package
