// The package check: every step in its fixed order, issues and warnings apart, ending with the
// script lint and the script count.

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>

#include "dravo/dravo-package/sprite_animation.h"
#include "lib/base/number_text.h"
#include "lib/base/text.h"
#include "morva/morva-blocks/kits/kit_dispatch.h"
#include "morva/morva-world/package/lint.h"
#include "morva/morva-world/package/validate.h"
#include "morva/morva-world/package/validate_text.h"

namespace morva::world::package {

namespace {

using dravo::package::Package;

constexpr std::string_view manifest_prefix = "tovlen.toml: ";
constexpr std::size_t max_images = 1000;
constexpr std::uint64_t max_image_bytes = 128ull << 20;
constexpr std::uint64_t max_sound_bytes = 200ull << 10;
constexpr std::uint64_t max_sounds_bytes = 2048ull << 10;
constexpr std::size_t max_table_rows = 1024;
constexpr std::size_t max_entities = 4096;
constexpr std::size_t max_scripts = 64;

/// The steps' two lists.
struct Findings2 {
    Issues issues;
    Issues warnings;
};

/// `whole` divided by `unit`, rounded up.
std::uint64_t ceil_div(std::uint64_t whole, std::uint64_t unit) {
    return (whole + unit - 1) / unit;
}

void check_range(std::string_view key, std::uint32_t value, std::uint32_t minimum,
                 std::uint32_t maximum, Issues& warnings) {
    if (value >= minimum && value <= maximum) return;
    warnings.push_back({fmt::format("{}{}", manifest_prefix, key),
                        fmt::format("{} is outside {}..={}, clamped to {}", value, minimum, maximum,
                                    std::clamp(value, minimum, maximum))});
}

void check_manifest_numbers(const dravo::package::Manifest& manifest, Findings2& out) {
    if (manifest.engine_api != 1) {
        out.issues.push_back(
            {fmt::format("{}engine_api", manifest_prefix),
             fmt::format("engine_api must be {}, got {}", 1, manifest.engine_api)});
    }
    check_range("tick_hz", manifest.tick_hz, 20, 60, out.warnings);
    check_range("max_players", manifest.max_players, 1, 128, out.warnings);
    if (manifest.relevance_radius) {
        const float radius = *manifest.relevance_radius;
        if (!(std::isfinite(radius) && radius > 0)) {
            out.warnings.push_back(
                {fmt::format("{}relevance_radius", manifest_prefix),
                 fmt::format("relevance_radius must be a positive number of metres, got {}; "
                             "ignored",
                             base::number_text_f32(radius))});
        }
    }
}

void check_images(const Package& package, Issues& issues) {
    if (package.images.size() > max_images) {
        issues.push_back(
            {"images", fmt::format("{} images; at most {}", package.images.size(), max_images)});
    }
    std::uint64_t total = 0;
    for (const auto& image : package.images) total += image.bytes.size();
    if (!package.images.empty() && total > max_image_bytes) {
        issues.push_back({"images", fmt::format("{} MB of images; at most {} MB",
                                                ceil_div(total, 1u << 20), max_image_bytes >> 20)});
    }
    for (std::size_t i = 0; i < package.images.size(); ++i) {
        const std::string& path = package.images[i].path;
        if (!dravo::package::is_image_path(path)) {
            issues.push_back({path,
                              "image paths must be like images/sprites/fox.png: lowercase "
                              "letters, digits, _ and - in each name, at most 4 folders deep"});
        } else if (std::any_of(package.images.begin(), package.images.begin() + i,
                               [&](const auto& earlier) { return earlier.path == path; })) {
            issues.push_back({path, "duplicate image"});
        }
    }
}

void check_sprite_images(const Package& package, Issues& issues) {
    for (std::size_t i = 0; i < package.entities.size(); ++i) {
        const auto& entity = package.entities[i];
        auto sprite = std::find_if(entity.components.begin(), entity.components.end(),
                                   [](const auto& c) { return c.name == "Sprite"; });
        if (sprite == entity.components.end() || sprite->value.as_map() == nullptr) continue;
        const dravo::package::DataValue* image = sprite->value.find("image");
        const std::string* text = image == nullptr ? nullptr : image->as_string();
        if (text == nullptr || text->empty() || dravo::package::parse_stock_ref(*text)) continue;
        const std::string path =
            fmt::format("scene.json: entities[{}] (\"{}\").Sprite.image", i, entity.id);
        if (!dravo::package::is_image_path(*text)) {
            issues.push_back({path, fmt::format("\"{}\" must be a package image like "
                                                "\"images/sprites/fox.png\" or a stock sprite "
                                                "like \"stock:hero_fox/side\"",
                                                *text)});
        } else if (std::none_of(package.images.begin(), package.images.end(),
                                [&](const auto& file) { return file.path == *text; })) {
            issues.push_back({path, fmt::format("no such image {}", *text)});
        }
    }
}

void check_tables(const dravo::package::Manifest& manifest, Issues& issues) {
    static constexpr std::array<std::string_view, 11> manifest_keys{
        "name",    "view",     "voice",      "items",       "blocks",          "tick_hz",
        "actions", "controls", "engine_api", "max_players", "relevance_radius"};
    for (std::size_t t = 0; t < manifest.tables.size(); ++t) {
        const auto& table = manifest.tables[t];
        const std::string path = fmt::format("{}{}", manifest_prefix, table.name);
        if (!is_plain_name(table.name, 1, 64, true, "_")) {
            issues.push_back({path, "table names must match [a-z0-9_]{1,64}"});
        } else if (std::find(manifest_keys.begin(), manifest_keys.end(), table.name) !=
                   manifest_keys.end()) {
            issues.push_back(
                {path, fmt::format("{} is a manifest key, not a block table", table.name)});
        } else if (std::any_of(manifest.tables.begin(), manifest.tables.begin() + t,
                               [&](const auto& earlier) { return earlier.name == table.name; })) {
            issues.push_back({path, fmt::format("duplicate table [[{}]]", table.name)});
        }
        if (table.rows.size() > max_table_rows) {
            issues.push_back(
                {path, fmt::format("{} rows; at most {}", table.rows.size(), max_table_rows)});
        }
        for (std::size_t r = 0; r < table.rows.size(); ++r) {
            if (table.rows[r].as_map() == nullptr) {
                issues.push_back({fmt::format("{}[{}]", path, r), "each row must be a table"});
            }
        }
    }
}

void check_sounds(const Package& package, Issues& issues) {
    std::uint64_t total = 0;
    for (std::size_t i = 0; i < package.sounds.size(); ++i) {
        const auto& sound = package.sounds[i];
        total += sound.bytes.size();
        if (!sound_name(sound.path)) {
            issues.push_back({sound.path, "sound paths must be sounds/<[a-z0-9_]{1,32}>.ogg"});
        } else if (sound.bytes.size() > max_sound_bytes) {
            issues.push_back({sound.path, fmt::format("{} KB; a sound may be at most {} KB",
                                                      ceil_div(sound.bytes.size(), 1024),
                                                      max_sound_bytes >> 10)});
        } else if (std::any_of(package.sounds.begin(), package.sounds.begin() + i,
                               [&](const auto& earlier) { return earlier.path == sound.path; })) {
            issues.push_back({sound.path, "duplicate sound"});
        }
    }
    if (!package.sounds.empty() && total > max_sounds_bytes) {
        issues.push_back({"sounds", fmt::format("{} KB of sounds; at most {} KB in all",
                                                ceil_div(total, 1024), max_sounds_bytes >> 10)});
    }
}

void check_kit_folders(const Package& package, std::span<const blocks::KitHooks> kits,
                       Findings2& out) {
    for (const blocks::KitHooks& kit : kits) {
        if (kit.check_package) kit.check_package(package, out.issues, out.warnings);
    }
    // `sections` is ordered by folder name.
    for (const auto& [folder, files] : package.sections) {
        if (files.empty()) continue;
        const bool read = std::any_of(kits.begin(), kits.end(), [&](const blocks::KitHooks& kit) {
            return std::any_of(kit.folders.begin(), kit.folders.end(),
                               [&](const blocks::KitFolder& f) { return f.name == folder; });
        });
        if (!read) {
            out.warnings.push_back(
                {folder + "/", "no genre kit reads this folder; its files are kept but unused"});
        }
    }
}

void check_entity_ids(const Package& package, Issues& issues) {
    std::map<std::string_view, std::size_t> first_use;
    for (std::size_t i = 0; i < package.entities.size(); ++i) {
        const std::string& id = package.entities[i].id;
        const std::string path = fmt::format("scene.json: entities[{}] (\"{}\").id", i, id);
        if (!dravo::package::is_entity_id(id)) {
            issues.push_back({path, "id must match [a-z0-9-]{1,64}"});
            continue;
        }
        auto [at, inserted] = first_use.emplace(id, i);
        if (!inserted) {
            issues.push_back({path, fmt::format("duplicate id \"{}\", first used by entities[{}]",
                                                id, at->second)});
        }
    }
    if (package.entities.size() > max_entities) {
        issues.push_back(
            {"scene.json: entities",
             fmt::format("{} entities; at most {}", package.entities.size(), max_entities)});
    }
}

void check_scripts(const Package& package, Findings2& out) {
    for (const auto& script : package.scripts) {
        if (!is_plain_name(script.path, 1, 64, true, "_")) {
            out.issues.push_back(
                {fmt::format("{}/{}.luau", dravo::package::side_name(script.side), script.path),
                 "script names must match [a-z0-9_]{1,64}.luau"});
        }
    }
    for (auto& warning : lint_scripts(package.scripts)) out.warnings.push_back(std::move(warning));
    if (package.scripts.size() > max_scripts) {
        out.issues.push_back({"scripts", fmt::format("{} scripts; at most {}",
                                                     package.scripts.size(), max_scripts)});
    }
}

}  // namespace

Validation check_package(const Package& package, std::span<const blocks::KitHooks> kits) {
    const dravo::package::Manifest& manifest = package.manifest;
    Findings2 out;
    check_manifest_numbers(manifest, out);
    for (auto& issue : check_action_list(manifest.actions, "tovlen.toml: actions")) {
        out.issues.push_back(std::move(issue));
    }
    std::vector<std::string> image_paths;
    image_paths.reserve(package.images.size());
    for (const auto& image : package.images) image_paths.push_back(image.path);
    for (auto& issue : check_items(manifest.items, image_paths, "tovlen.toml: items", kits)) {
        out.issues.push_back(std::move(issue));
    }
    check_images(package, out.issues);
    check_sprite_images(package, out.issues);
    if (auto issue = check_quick_use_off(manifest.quick_use_off)) {
        out.issues.push_back(std::move(*issue));
    }
    check_tables(manifest, out.issues);
    check_sounds(package, out.issues);
    check_kit_folders(package, kits, out);
    check_entity_ids(package, out.issues);
    check_scripts(package, out);
    if (!out.issues.empty()) return std::unexpected(std::move(out.issues));
    return std::move(out.warnings);
}

Validation validate_package(const Package& package) {
    const std::vector<blocks::KitHooks> kits = blocks::all_kit_hooks();
    return check_package(package, kits);
}

dravo::package::LoadFolderOptions package_load_options() {
    dravo::package::LoadFolderOptions options;
    options.checks = manifest_checks_of(blocks::all_kit_hooks());
    options.validate_package = validate_package;
    return options;
}

dravo::package::ReadBundleOptions bundle_read_options() {
    dravo::package::ReadBundleOptions options;
    options.validate_package = [](const Package& package) {
        Validation result = validate_package(package);
        return result ? Issues{} : std::move(result.error());
    };
    return options;
}

}  // namespace morva::world::package
