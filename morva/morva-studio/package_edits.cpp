// The package kinds of `apply_op`: set_block_setting, pin_block, unpin_block, set_script,
// set_manifest, set_tables and set_map.

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cctype>

#include "dravo/dravo-package/action_def.h"
#include "dravo/dravo-package/item_def.h"
#include "dravo/dravo-package/name_rules.h"
#include "lib/base/text.h"
#include "morva/morva-studio/edit_kinds.h"
#include "morva/morva-studio/raw_values.h"
#include "morva/morva-tilemap/read.h"

namespace morva::studio {

namespace {

using dravo::package::DataEntry;
using dravo::package::DataList;
using dravo::package::DataMap;
using dravo::studio::BlockPin;
using dravo::studio::Shared;

// Linear search by name. The index is a place in `doc.blocks` and holds only until the next insert
// or erase there.
std::optional<std::size_t> pin_position(const StudioDoc& doc, std::string_view block) {
    for (std::size_t i = 0; i < doc.blocks.size(); ++i) {
        if (doc.blocks[i].name == block) return i;
    }
    return std::nullopt;
}

// Names that other systems refuse in a folder: device names, a trailing dot or space, and
// the characters <>:"/\|?* and control characters.
bool portable_name(std::string_view name) {
    static constexpr std::array<std::string_view, 4> devices = {"con", "prn", "aux", "nul"};
    if (name.empty() || name.back() == '.' || name.back() == ' ') return false;
    for (const char c : name) {
        // Where char is signed, bytes from 0x80 up are negative and would count as below 0x20, so
        // every name with a non-ASCII UTF-8 character would be refused without this cast.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) return false;
        if (std::string_view("<>:\"/\\|?*").find(c) != std::string_view::npos) return false;
    }
    // The device name counts also with an extension after it ("con.txt").
    std::string base(name.substr(0, name.find('.')));
    for (char& c : base) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (std::find(devices.begin(), devices.end(), base) != devices.end()) return false;
    // Refuses com0 to com9 and lpt0 to lpt9 in any letter case. The length must be exactly four,
    // so "com" and "com10" pass.
    if (base.size() == 4 && (base.starts_with("com") || base.starts_with("lpt")) &&
        base[3] >= '0' && base[3] <= '9') {
        return false;
    }
    return true;
}

}  // namespace

bool valid_script_path(std::string_view path) {
    constexpr std::string_view extension = ".luau";
    // The three folder prefixes are 7 characters long each, slash included, which is where the 7
    // here and in `SetScript` comes from.
    if (path.size() < 7 || !(path.starts_with("server/") || path.starts_with("client/") ||
                             path.starts_with("shared/"))) {
        return false;
    }
    if (!path.ends_with(extension) || path.size() < 7 + extension.size()) return false;
    // With "server/door.luau", 16 characters long, the name is 16 - 7 - 5 = 4 characters: "door".
    // "server/.luau" gives an empty name, which the next line refuses.
    const std::string_view name = path.substr(7, path.size() - 7 - extension.size());
    // The portable check sees the extension too and refuses slashes, so a script can't sit in a
    // subfolder or climb out with "..". "server/con.luau" fails as a device name.
    return !name.empty() && name.front() != '.' && portable_name(path.substr(7));
}

// Copies a value with the entries of its maps sorted by key at every depth, while lists keep their
// order. Two values that differ only in the order of distinct keys are thus stored alike.
DataValue sorted_raw_copy(const DataValue& value) {
    if (const DataList* items = value.as_list()) {
        DataList out;
        out.reserve(items->size());
        for (const DataValue& item : *items) out.push_back(sorted_raw_copy(item));
        return DataValue(std::move(out));
    }
    if (const DataMap* entries = value.as_map()) {
        DataMap out;
        out.reserve(entries->size());
        for (const DataEntry& entry : *entries)
            out.push_back({entry.key, sorted_raw_copy(entry.value)});
        dravo::package::sort_entries_by_key(out);
        return DataValue(std::move(out));
    }
    return value;
}

namespace detail {

// Sets one setting of a pinned block, or removes it when the edit has no value. The checks and the
// conversion come before the first write to `doc`. Removing a setting that isn't stored succeeds,
// and its inverse is then a removal as well.
KindOutcome apply_kind(StudioDoc& doc, const op::SetBlockSetting& edit, const EditSchema& schema) {
    const std::string path = fmt::format("blocks.{}.{}", edit.block, edit.setting);
    const auto pin = pin_position(doc, edit.block);
    if (!pin) return refuse(path, fmt::format("\"{}\" is not pinned", edit.block));
    const auto block = schema.blocks.find(edit.block);
    const FieldDef* setting = nullptr;
    if (block != schema.blocks.end()) {
        for (const FieldDef& def : block->second.settings) {
            if (def.name == edit.setting) {
                setting = &def;
                break;
            }
        }
    }
    if (setting == nullptr) {
        return refuse(path, fmt::format("\"{}\" has no setting \"{}\"", edit.block, edit.setting));
    }
    std::optional<DataValue> value;
    if (edit.value) {
        auto converted =
            convert_field_value(*edit.value, *setting, path, schema::NoLookupResolver());
        if (!converted) return std::unexpected(std::move(converted.error()));
        value = std::move(*converted);
    }
    BlockPin& stored = doc.blocks[*pin];
    // Settings that aren't a map, such as null, become an empty map first; the next line
    // dereferences `as_map()` without a check.
    if (!stored.settings.as_map()) stored.settings = DataValue(DataMap{});
    DataMap& table = *stored.settings.as_map();
    std::optional<DataValue> former;
    // The old entry goes out before the new one is pushed, which keeps one entry per key. The new
    // one lands at the end, so setting a again in {a, b} gives {b, a}. The erase invalidates `it`,
    // hence the immediate break.
    for (auto it = table.begin(); it != table.end(); ++it) {
        if (it->key == edit.setting) {
            former = std::move(it->value);
            table.erase(it);
            break;
        }
    }
    if (value) table.push_back({edit.setting, *value});
    return KindResult{op::SetBlockSetting{edit.block, edit.setting, std::move(value)},
                      op::SetBlockSetting{edit.block, edit.setting, std::move(former)}};
}

// Pins a block that the schema knows and that isn't pinned yet. The requested version must equal
// the schema's major version exactly, so a pin for major 1 is refused when the schema has 2.
KindOutcome apply_kind(StudioDoc& doc, const op::PinBlock& edit, const EditSchema& schema) {
    const std::string& name = edit.pin.name;
    const std::string path = fmt::format("blocks.{}", name);
    const auto block = schema.blocks.find(name);
    if (block == schema.blocks.end()) return refuse(path, fmt::format("no block \"{}\"", name));
    if (pin_position(doc, name)) return refuse(path, fmt::format("\"{}\" is already pinned", name));
    if (edit.pin.version != block->second.major) {
        return refuse(path, fmt::format("\"{}\" has major version {}, not {}", name,
                                        block->second.major, edit.pin.version));
    }
    auto settings = convert_field_table(edit.pin.settings, block->second.settings, path,
                                        schema::NoLookupResolver());
    if (!settings) return std::unexpected(std::move(settings.error()));
    BlockPin pinned{name, std::move(*settings), edit.pin.version};
    // The recorded op carries this computed position, not the requested one, so a redo asks for
    // the place that was really used.
    const std::size_t at = insert_position(edit.at, doc.blocks.size());
    doc.blocks.insert(doc.blocks.begin() + static_cast<std::ptrdiff_t>(at), pinned);
    return KindResult{op::PinBlock{std::move(pinned), at}, op::UnpinBlock{name}};
}

// Refuses while something still depends on the block: first a pinned block that needs it, then an
// entity that has one of its components. If the schema doesn't list the block, its components are
// unknown and the entity check is skipped.
KindOutcome apply_kind(StudioDoc& doc, const op::UnpinBlock& edit, const EditSchema& schema) {
    const std::string path = fmt::format("blocks.{}", edit.block);
    const auto pin = pin_position(doc, edit.block);
    if (!pin) return refuse(path, fmt::format("\"{}\" is not pinned", edit.block));
    for (const auto& [name, block] : schema.blocks) {
        // Only pinned blocks count here; a need declared by a block that the document doesn't pin
        // blocks nothing.
        if (!pin_position(doc, name)) continue;
        if (std::find(block.needs.begin(), block.needs.end(), edit.block) != block.needs.end()) {
            return refuse(path, fmt::format("\"{}\" needs \"{}\"", name, edit.block));
        }
    }
    if (const auto block = schema.blocks.find(edit.block); block != schema.blocks.end()) {
        const std::vector<std::string>& components = block->second.components;
        for (const auto& entity : doc.entities) {
            for (const auto& component : entity->components) {
                if (std::find(components.begin(), components.end(), component.name) !=
                    components.end()) {
                    return refuse(path, fmt::format("\"{}\" uses {}", entity->id, component.name));
                }
            }
        }
    }
    // The pin is moved out before the erase, because the inverse needs its settings and version.
    // The inverse also gets the old index, so undo puts the pin back at its former place in the
    // list.
    BlockPin removed = std::move(doc.blocks[*pin]);
    doc.blocks.erase(doc.blocks.begin() + static_cast<std::ptrdiff_t>(*pin));
    return KindResult{op::UnpinBlock{edit.block}, op::PinBlock{std::move(removed), *pin}};
}

KindOutcome apply_kind(StudioDoc& doc, const op::SetScript& edit, const EditSchema&) {
    const auto refuse_path = [&](std::string_view reason) {
        return refuse("path", fmt::format("{}: {}", edit.path, reason));
    };
    const std::string_view path = edit.path;
    // This and the extension test repeat parts of `valid_script_path` so that the refusal can name
    // the exact reason.
    if (path.size() < 7 || !(path.starts_with("server/") || path.starts_with("client/") ||
                             path.starts_with("shared/"))) {
        return refuse_path("scripts live in server/, client/ or shared/");
    }
    if (!path.ends_with(".luau")) return refuse_path("a script ends in .luau");
    // The folder and extension are right by now, so a refusal here concerns the name: empty,
    // starting with a dot, or not portable.
    if (!valid_script_path(path)) return refuse_path("a script path stays inside its folder");
    // The folder loader reads no other name back, so no edit stores one.
    const std::string_view name = path.substr(7, path.size() - 7 - std::string_view(".luau").size());
    // Applies only when a source is given. A script already stored under a name outside this
    // pattern can therefore still be deleted.
    if (edit.source && !dravo::package::is_plain_name(name, 1, 64, true, "_")) {
        return refuse_path("script names must match [a-z0-9_]{1,64}.luau");
    }
    // Stays empty for a new script; the inverse then has no source, which means deletion.
    std::optional<std::string> former;
    if (const auto found = doc.scripts.find(edit.path); found != doc.scripts.end()) {
        former = found->second;
    }
    if (!edit.source) {
        if (!former) return refuse("path", fmt::format("no script {}", edit.path));
        doc.scripts.erase(edit.path);
    } else {
        doc.scripts.insert_or_assign(edit.path, *edit.source);
    }
    return KindResult{op::SetScript{edit.path, edit.source},
                      op::SetScript{edit.path, std::move(former)}};
}

KindOutcome apply_kind(StudioDoc& doc, const op::SetManifest& edit, const EditSchema&) {
    if (edit.field != "name") return refuse(edit.field, "not editable");
    const std::string* text = edit.value.as_string();
    if (text == nullptr) return refuse("name", "a game name is a string");
    // Trimming comes before counting, so a text of spaces alone counts as 0 characters and is
    // refused. The op that is returned holds the trimmed name, the same text that is stored.
    const std::string trimmed(base::trim_white_space(*text));
    const std::size_t chars = base::count_chars(trimmed);
    if (chars < 1 || chars > max_game_name_chars) {
        return refuse("name", fmt::format("a game name is 1-{} characters", max_game_name_chars));
    }
    std::string former = std::move(doc.name);
    doc.name = trimmed;
    return KindResult{op::SetManifest{"name", DataValue(trimmed)},
                      op::SetManifest{"name", DataValue(std::move(former))}};
}

// Replaces each named table as a whole, or removes it when no rows are given. Tables are written
// to `doc` one after another, so a refusal at a later table comes after earlier ones were changed:
// `doc` counts only when a result is returned.
KindOutcome apply_kind(StudioDoc& doc, const op::SetTables& edit, const EditSchema& schema) {
    if (edit.tables.empty()) return refuse("tables", "no tables given");
    op::SetTables applied;
    op::SetTables inverse;
    for (const auto& [name, given] : edit.tables) {
        // The two own tables are parsed by the package code and need no entry in the schema. For
        // other names `table` must be valid, since its columns are read below.
        const bool own = name == "items" || name == "actions";
        const auto table = schema.tables.find(name);
        if (!own && table == schema.tables.end()) {
            return refuse(name, fmt::format("unknown table [[{}]]", name));
        }
        std::optional<DataList> rows;
        if (given) {
            DataList converted;
            for (std::size_t i = 0; i < given->size(); ++i) {
                const DataValue& row = (*given)[i];
                const std::string row_path = fmt::format("{}[{}]", name, i);
                if (!row.as_map()) return refuse(row_path, "each row must be a table");
                // A fresh list for each row, so a non-empty one means that this row failed. Only
                // its first issue is reported.
                dravo::package::Issues problems;
                if (name == "items") {
                    auto item = dravo::package::parse_item(row, row_path, problems);
                    if (!problems.empty()) return std::unexpected(std::move(problems.front()));
                    // Going through the parsed item and back stores the row in the form that
                    // `item_to_table` writes, not as it was typed. Actions work the same way.
                    if (item) converted.push_back(dravo::package::item_to_table(*item));
                } else if (name == "actions") {
                    auto action = dravo::package::parse_action(row, row_path, problems);
                    if (!problems.empty()) return std::unexpected(std::move(problems.front()));
                    if (action) converted.push_back(dravo::package::action_to_table(*action));
                } else {
                    auto cells = convert_field_table(row, table->second.columns, row_path,
                                                     schema::NoLookupResolver());
                    if (!cells) return std::unexpected(std::move(cells.error()));
                    DataMap kept;
                    // Null cells are dropped, so a cell given as null and one left out are stored
                    // alike. `convert_field_table` returns a map whenever it succeeds, so the
                    // dereference holds.
                    for (DataEntry& cell : *cells->as_map()) {
                        if (!cell.value.is_null()) kept.push_back(std::move(cell));
                    }
                    dravo::package::sort_entries_by_key(kept);
                    converted.push_back(DataValue(std::move(kept)));
                }
            }
            // An empty items or actions list leaves `rows` unset, which removes the table below.
            // For a table from the schema, an empty list is kept as a table with no rows.
            if (!(own && converted.empty())) rows = std::move(converted);
        }
        // Has to be copied before the write below replaces or erases the stored rows. It stays
        // unset if the table didn't exist, and the inverse then removes it.
        std::optional<DataList> former;
        if (const auto found = doc.tables.find(name); found != doc.tables.end()) {
            former = *found->second;
        }
        if (rows) {
            doc.tables.insert_or_assign(name, Shared<DataList>(*rows));
        } else {
            doc.tables.erase(name);
        }
        applied.tables.emplace(name, std::move(rows));
        inverse.tables.emplace(name, std::move(former));
    }
    return KindResult{std::move(applied), std::move(inverse)};
}

KindOutcome apply_kind(StudioDoc& doc, const op::SetMap& edit, const EditSchema&) {
    const std::string path = fmt::format("maps/{}.json", edit.id);
    if (!valid_map_id(edit.id)) return refuse(path, "a map id is 1 to 32 of a-z, 0-9, _ and -");
    std::optional<DataValue> former;
    if (const auto found = doc.maps.find(edit.id); found != doc.maps.end()) former = *found->second;
    std::optional<DataValue> stored;
    if (edit.map) {
        // Sorting comes before the parse, so the value that is checked is the very one that gets
        // stored.
        stored = sorted_raw_copy(*edit.map);
        // The parse serves only as a check; its result is dropped and the raw value is kept.
        if (auto read = tilemap::parse_map_file(edit.id, *stored); !read) {
            if (read.error().empty()) return refuse(path, "the map doesn't load");
            return std::unexpected(std::move(read.error().front()));
        }
        // Only a new id counts against the limit. With `max_maps` maps stored, an existing one can
        // still be replaced.
        if (!former && doc.maps.size() >= max_maps) {
            return refuse(path, fmt::format("a game has at most {} maps", max_maps));
        }
        doc.maps.insert_or_assign(edit.id, Shared<DataValue>(*stored));
    } else {
        if (!former) return refuse(path, "no map has this id");
        doc.maps.erase(edit.id);
    }
    return KindResult{op::SetMap{edit.id, std::move(stored)},
                      op::SetMap{edit.id, std::move(former)}};
}

}  // namespace detail
}  // namespace morva::studio
