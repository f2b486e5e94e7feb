/*
 * Turns a parsed manifest into a `Manifest`, or into the list of what is wrong with it.
 * `read_manifest` first sorts out the unfamiliar top-level keys, then reads the known ones in a
 * fixed order, which is also the order of the issues. The helpers share one growing issue list and
 * go on after a problem, so a single run can report many. A partly filled manifest is not
 * returned: one issue at the end is enough to discard it.
 */
#include "dravo/dravo-package/manifest.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace dravo::package {

namespace {

// Keys that `read_manifest` handles itself. A key read there but absent here would also be taken
// for a block's table or reported as unknown. The array size has to follow the list, since too
// small a list would leave empty names at the end.
constexpr std::array<std::string_view, 11> top_level_keys = {
    "name",  "engine_api", "tick_hz", "max_players", "relevance_radius", "view",
    "voice", "blocks",     "actions", "items",       "controls"};

// The position of a name is the numeric value of its `ViewKind`. Both directions cast between the
// two, so the order here has to match the enumerators.
constexpr std::array<std::string_view, 3> view_names = {"3d", "2d-side", "2d-top"};

/// The longest stock model id (bytes).
constexpr std::size_t max_model_id_bytes = 64;

std::string key_path(std::string_view key) { return fmt::format("{}: {}", manifest_name, key); }

// An empty list passes too, because `all_of` is true when there is nothing to check; such a key
// becomes a table with no rows.
bool is_list_of_tables(const DataValue& value) {
    const DataList* list = value.as_list();
    if (list == nullptr) return false;
    return std::all_of(list->begin(), list->end(),
                       [](const DataValue& row) { return row.as_map() != nullptr; });
}

/// A major version from a string ("1", "+2", "007") or a whole number, at most 65535.
std::optional<std::uint16_t> major_version(const DataValue& value) {
    if (const std::string* text = value.as_string()) {
        std::string_view digits = *text;
        // Drops one sign at most: "+2" gives 2, while "++2" fails at the second plus.
        if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
        if (digits.empty()) return std::nullopt;
        std::uint32_t number = 0;
        for (char c : digits) {
            if (c < '0' || c > '9') return std::nullopt;
            number = number * 10 + static_cast<std::uint32_t>(c - '0');
            // Checked after each digit, so the number stays at or below 655359 and can't overflow
            // however long the text is. "007" gives 7, and "65536" is refused at its last digit.
            if (number > 65535) return std::nullopt;
        }
        return static_cast<std::uint16_t>(number);
    }
    if (const double* number = value.as_number()) {
        // The range is tested before the cast, because converting a double that doesn't fit is
        // undefined. 1.0 passes, 1.5 does not, and NaN fails the comparisons.
        if (*number >= 0 && *number <= 65535 && std::floor(*number) == *number) {
            return static_cast<std::uint16_t>(*number);
        }
    }
    return std::nullopt;
}

// Reads the `blocks` table, one pin per block. Problems in one block don't keep the others from
// being read.
void read_blocks(const DataValue& blocks, Manifest& manifest, Issues& issues) {
    const DataMap* sections = blocks.as_map();
    if (sections == nullptr) {
        issues.push_back({key_path("blocks"), "must be a table"});
        return;
    }
    for (const DataEntry& section : *sections) {
        std::string path = key_path(fmt::format("blocks.{}", section.key));
        const DataMap* keys = section.value.as_map();
        if (keys == nullptr) {
            issues.push_back({path, "must be a table"});
            continue;
        }
        BlockPin pin;
        pin.name = section.key;
        std::optional<std::uint16_t> version;
        for (const DataEntry& entry : *keys) {
            if (entry.key == "settings") {
                if (entry.value.as_map() != nullptr) {
                    pin.settings = entry.value;
                } else {
                    issues.push_back({fmt::format("{}.settings", path), "must be a table"});
                }
            } else if (entry.key == "version") {
                version = major_version(entry.value);
            } else {
                issues.push_back({fmt::format("{}.{}", path, entry.key), "unknown key"});
            }
        }
        // Decided after the loop, as `version` may stand anywhere among the keys. A missing
        // version and a malformed one give the same issue, and neither adds a pin.
        if (version) {
            pin.version = *version;
            manifest.blocks.push_back(std::move(pin));
        } else {
            issues.push_back(
                {fmt::format("{}.version", path), "must be a major version such as \"1\""});
        }
    }
}

void read_controls(const DataValue& controls, Manifest& manifest, Issues& issues) {
    const DataMap* keys = controls.as_map();
    if (keys == nullptr) {
        issues.push_back({key_path("controls"), "must be a [controls] table"});
        return;
    }
    // One text for both keys, used when either has the wrong type.
    constexpr std::string_view shape =
        "quick_use is true or false; quick_use_off a list of slot names";
    for (const DataEntry& entry : *keys) {
        std::string path = key_path(fmt::format("controls.{}", entry.key));
        if (entry.key == "quick_use") {
            if (entry.value.as_bool() != nullptr) {
                manifest.quick_use = *entry.value.as_bool();
            } else {
                issues.push_back({path, std::string(shape)});
            }
        } else if (entry.key == "quick_use_off") {
            const DataList* slots = entry.value.as_list();
            if (slots == nullptr) {
                issues.push_back({path, std::string(shape)});
                continue;
            }
            for (const DataValue& slot : *slots) {
                if (slot.as_string() != nullptr) {
                    manifest.quick_use_off.push_back(*slot.as_string());
                } else {
                    // The path carries no index: [1, "a", 2] adds this same issue twice and keeps
                    // "a".
                    issues.push_back({path, "must be a list of slot names"});
                }
            }
        } else {
            issues.push_back({path, "unknown key"});
        }
    }
}

// Up to 64 bytes of lower-case ASCII letters, digits and underscores. Direct comparisons keep the
// result independent of the locale.
bool is_model_id(std::string_view id) {
    if (id.size() > max_model_id_bytes) return false;
    return std::all_of(id.begin(), id.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
    });
}

bool is_colour_text(std::string_view text) {
    // The length is tested first, so reading the first character is valid even for empty text.
    if (text.size() != 7 || text[0] != '#') return false;
    return std::all_of(text.begin() + 1, text.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    });
}

}  // namespace

// For keys that must be present: a missing key is an issue here, whereas the optional keys in
// `read_manifest` are simply passed over.
std::optional<std::uint32_t> read_whole_number(const DataValue& root, std::string_view key,
                                               Issues& issues) {
    const DataValue* value = root.find(key);
    if (value == nullptr) {
        issues.push_back({key_path(key), "missing"});
        return std::nullopt;
    }
    const double* number = value->as_number();
    // Written as a negated range so that NaN, which fails both comparisons, is refused. The cast
    // below then sees nothing but whole numbers from 0 to 4294967295.
    if (number == nullptr || !(*number >= 0 && *number <= 4294967295.0) ||
        std::floor(*number) != *number) {
        issues.push_back({key_path(key), "must be a whole number"});
        return std::nullopt;
    }
    return static_cast<std::uint32_t>(*number);
}

std::string_view view_kind_name(ViewKind view) {
    // There is no bounds check, so `view` has to be one of the enumerators that have a name in the
    // array.
    return view_names[static_cast<std::size_t>(view)];
}

// Reports on the keys of an item row that `parse_item` left in `extra`; the row itself is not
// changed.
void check_item_options(const DataMap& extra, const std::string& path, const ManifestChecks& checks,
                        Issues& issues) {
    for (const DataEntry& entry : extra) {
        std::string at = fmt::format("{}.{}", path, entry.key);
        if (entry.key == "model") {
            const std::string* id = entry.value.as_string();
            if (id == nullptr || !is_model_id(*id))
                issues.push_back({at, "must be a stock model id"});
        } else if (entry.key == "trail") {
            const std::string* text = entry.value.as_string();
            // Either boolean is accepted, or a colour such as "#ff8800"; "#f80" fails on its
            // length.
            if (entry.value.as_bool() == nullptr && (text == nullptr || !is_colour_text(*text))) {
                issues.push_back({at, "must be true, false or \"#rrggbb\""});
            }
        } else if (entry.key == "consume") {
            if (entry.value.as_bool() == nullptr) issues.push_back({at, "must be true or false"});
        } else if (entry.key == "move") {
            // Without a `check_move` function, whatever `move` holds is accepted here.
            if (checks.check_move) {
                if (auto issue = checks.check_move(entry.value, at)) {
                    issues.push_back(std::move(*issue));
                }
            }
        } else if (std::find(checks.item_keys.begin(), checks.item_keys.end(), entry.key) ==
                   checks.item_keys.end()) {
            issues.push_back({at, "unknown key"});
        }
    }
    // Hooks run after the loop over the keys, once per item, and get the whole row even if it
    // already has issues. An empty hook is skipped.
    for (const auto& hook : checks.item_row_hooks) {
        if (hook) hook(extra, path, issues);
    }
}

std::expected<Manifest, Issues> read_manifest(DataValue value, const ManifestChecks& checks) {
    Issues issues;
    const DataMap* entries = value.as_map();
    if (entries == nullptr) {
        return std::unexpected(Issues{{std::string(manifest_name), "expected a table"}});
    }
    Manifest manifest;

    // A first pass over the unfamiliar keys, so their issues precede those of the known keys.
    // Anything that is a list of tables is kept for the blocks to interpret; the rest is unknown.
    for (const DataEntry& entry : *entries) {
        if (std::find(top_level_keys.begin(), top_level_keys.end(), entry.key) !=
            top_level_keys.end()) {
            continue;
        }
        if (is_list_of_tables(entry.value)) {
            manifest.tables.push_back(BlockTable{entry.key, *entry.value.as_list()});
        } else {
            issues.push_back({key_path(entry.key), "unknown key"});
        }
    }

    if (const DataValue* name = value.find("name")) {
        if (name->as_string() != nullptr) {
            manifest.name = *name->as_string();
        } else {
            issues.push_back({key_path("name"), "must be a string"});
        }
    } else {
        issues.push_back({key_path("name"), "missing"});
    }

    // On failure the field keeps its default and the issue is already recorded, so the remaining
    // keys are still read.
    if (auto number = read_whole_number(value, "engine_api", issues)) manifest.engine_api = *number;
    if (auto number = read_whole_number(value, "tick_hz", issues)) manifest.tick_hz = *number;
    if (auto number = read_whole_number(value, "max_players", issues))
        manifest.max_players = *number;

    if (const DataValue* blocks = value.find("blocks")) read_blocks(*blocks, manifest, issues);

    if (const DataValue* voice = value.find("voice")) {
        if (voice->as_bool() != nullptr) {
            manifest.voice = *voice->as_bool();
        } else {
            issues.push_back({key_path("voice"), "must be true or false"});
        }
    }

    if (const DataValue* view = value.find("view")) {
        const std::string* text = view->as_string();
        // A value that isn't a string is treated as a name not found, so both cases share one
        // message.
        auto found = text == nullptr ? view_names.end()
                                     : std::find(view_names.begin(), view_names.end(), *text);
        if (found != view_names.end()) {
            manifest.view = static_cast<ViewKind>(found - view_names.begin());
        } else {
            issues.push_back({key_path("view"), fmt::format("must be one of \"{}\"",
                                                            fmt::join(view_names, "\", \""))});
        }
    }

    if (const DataValue* radius = value.find("relevance_radius")) {
        if (radius->as_number() != nullptr) {
            manifest.relevance_radius = static_cast<float>(*radius->as_number());
        } else {
            issues.push_back({key_path("relevance_radius"), "must be a number of metres"});
        }
    }

    if (const DataValue* actions = value.find("actions")) {
        if (const DataList* rows = actions->as_list()) {
            // The index counts every row, including those that give no action, so a path points at
            // the row's place in the manifest.
            for (std::size_t i = 0; i < rows->size(); ++i) {
                std::string path = fmt::format("{}: actions[{}]", manifest_name, i);
                if (auto action = parse_action((*rows)[i], path, issues, checks.check_move)) {
                    manifest.actions.push_back(std::move(*action));
                }
            }
        } else {
            issues.push_back({key_path("actions"), "must be a list of [[actions]] tables"});
        }
    }

    if (const DataValue* items = value.find("items")) {
        if (const DataList* rows = items->as_list()) {
            for (std::size_t i = 0; i < rows->size(); ++i) {
                std::string path = fmt::format("{}: items[{}]", manifest_name, i);
                if (auto item = parse_item((*rows)[i], path, issues)) {
                    // Has to come before the move below, which hands over the item along with its
                    // `extra`.
                    check_item_options(item->extra, path, checks, issues);
                    manifest.items.push_back(std::move(*item));
                }
            }
        } else {
            issues.push_back({key_path("items"), "must be a list of [[items]] tables"});
        }
    }

    if (const DataValue* controls = value.find("controls")) {
        read_controls(*controls, manifest, issues);
    }

    if (!issues.empty()) return std::unexpected(std::move(issues));
    return manifest;
}

}  // namespace dravo::package
