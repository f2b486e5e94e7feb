#include "dravo/dravo-package/bundle/part_checks.h"

#include <fmt/format.h>

#include <utility>

#include "dravo/dravo-package/bundle/map_packing.h"
#include "dravo/dravo-package/bundle/rpg_fields.h"

namespace dravo::package {
namespace {

PackageFile package_file(FileDto& file) {
    return PackageFile{std::move(file.path), std::move(file.bytes)};
}

// Names compare as byte strings; every "sorted" demand is strict.
template <class T, class Key>
bool strictly_ascending(const std::vector<T>& values, Key key) {
    for (std::size_t i = 1; i < values.size(); ++i) {
        if (!(key(values[i - 1]) < key(values[i]))) return false;
    }
    return true;
}

std::expected<void, std::string> check_nodes(const ValueNodes& nodes,
                                             const std::vector<std::uint32_t>& roots) {
    if (auto problem = check_value_nodes(nodes, roots)) return std::unexpected(std::move(*problem));
    return {};
}

// The tables and version-3 parts that versions 4 to 7 and the version-8 check share.
PartResult<BundleContent> tables_and_v3(BundleRecord& record) {
    auto tables = check_tables_part(record.tables, record.table_nodes, false);
    if (!tables) return std::unexpected(std::move(tables.error()));
    BundleContent content = upgrade_v3_record(record);
    content.tables = std::move(*tables);
    return content;
}

PartResult<DataValue> restore_map(const MapDto& map, DataValue document) {
    for (const PackedLayerDto& layer : map.layers) {
        DataValue* slot = value_at_path(document, layer.path);
        if (slot == nullptr || !slot->is_null()) {
            return std::unexpected(
                fmt::format("map {}: no place for packed layer {}", map.id, layer.path));
        }
        DataList tiles;
        tiles.reserve(layer.tiles.size());
        for (const std::uint32_t tile : layer.tiles) tiles.emplace_back(static_cast<double>(tile));
        *slot = DataValue(std::move(tiles));
    }
    return document;
}

std::expected<void, std::string> check_press_rows(const std::vector<PressDto>& presses,
                                                  std::size_t rows, std::string_view kind) {
    if (!strictly_ascending(presses, [](const PressDto& p) { return p.row; })) {
        return std::unexpected(fmt::format("{} presses must be sorted by index", kind));
    }
    for (const PressDto& press : presses) {
        if (press.row >= rows) {
            return std::unexpected(fmt::format("{} press {} past {} rows", kind, press.row, rows));
        }
    }
    return {};
}

}  // namespace

std::vector<ActionDef> actions_from_dtos(std::vector<ActionDto>& actions) {
    std::vector<ActionDef> out;
    out.reserve(actions.size());
    for (ActionDto& dto : actions) {
        ActionDef action;
        action.id = std::move(dto.id);
        action.label = std::move(dto.label);
        action.icon = std::move(dto.icon);
        action.key = dto.key;
        action.priority = dto.priority;
        action.hold = dto.hold;
        action.slot = ActionSlot::Button;
        out.push_back(std::move(action));
    }
    return out;
}

ItemDef item_from_dto(ItemDto& dto) {
    ItemDef item;
    item.id = std::move(dto.id);
    item.name = std::move(dto.name);
    item.icon = std::move(dto.icon);
    item.description = std::move(dto.description);
    item.cooldown = dto.cooldown;
    item.rarity = dto.rarity <= 4 ? static_cast<Rarity>(dto.rarity) : Rarity::common;
    return item;
}

BundleContent upgrade_v3_record(BundleRecord& record) {
    BundleContent content;
    content.actions = actions_from_dtos(record.actions);
    for (std::size_t i = 0; i < content.actions.size() && i < record.action_slots.size(); ++i) {
        const std::uint8_t code = record.action_slots[i];
        content.actions[i].slot = code <= 5 ? static_cast<ActionSlot>(code) : ActionSlot::Button;
    }
    for (ItemDto& item : record.items) content.items.push_back(item_from_dto(item));
    content.quick_use = record.controls.quick_use;
    content.quick_use_off = std::move(record.controls.quick_use_off);
    for (FileDto& image : record.images) content.images.push_back(package_file(image));
    return content;
}

PartResult<std::vector<BlockTable>> check_tables_part(const std::vector<NamedNodeDto>& tables,
                                                      ValueNodes& nodes, bool required) {
    if (tables.empty() && (required || !nodes.empty())) {
        return std::unexpected("v4 tables must be non-empty");
    }
    if (!strictly_ascending(tables,
                            [](const NamedNodeDto& t) -> const std::string& { return t.name; })) {
        return std::unexpected("block tables must be sorted by name");
    }
    std::vector<std::uint32_t> roots;
    std::vector<std::pair<std::string, std::uint32_t>> named;
    for (const NamedNodeDto& table : tables) {
        roots.push_back(table.node);
        named.emplace_back(table.name, table.node);
    }
    if (auto ok = check_nodes(nodes, roots); !ok) return std::unexpected(std::move(ok.error()));
    return tables_from_nodes(named, nodes);
}

PartResult<std::vector<PackageFile>> check_sounds_part(std::vector<FileDto>& sounds) {
    if (sounds.empty()) return std::unexpected("v6 sounds must be non-empty");
    if (!strictly_ascending(sounds,
                            [](const FileDto& f) -> const std::string& { return f.path; })) {
        return std::unexpected("sounds must be sorted by path");
    }
    std::vector<PackageFile> out;
    out.reserve(sounds.size());
    for (FileDto& sound : sounds) out.push_back(package_file(sound));
    return out;
}

PartResult<ViewKind> check_v7_view(std::uint8_t view) {
    if (view == 1) return ViewKind::two_d_side;
    if (view == 2) return ViewKind::two_d_top;
    return std::unexpected(fmt::format("v7 view {} is not a 2D view", view));
}

PartResult<BundleContent> check_v8_part(BundleRecord& record, bool required) {
    std::vector<PackageFile> sounds;
    if (!record.sounds.empty()) {
        auto checked = check_sounds_part(record.sounds);
        if (!checked) return std::unexpected(std::move(checked.error()));
        sounds = std::move(*checked);
    }
    if (record.view > 2)
        return std::unexpected(fmt::format("v8 view {} is not a view", record.view));
    std::vector<SectionFile> maps;
    if (!record.maps.empty() || !record.map_nodes.empty() || required) {
        if (record.maps.empty()) return std::unexpected("v8 maps must be non-empty");
        if (!strictly_ascending(record.maps,
                                [](const MapDto& m) -> const std::string& { return m.id; })) {
            return std::unexpected("maps must be sorted by id");
        }
        std::vector<std::uint32_t> roots;
        for (const MapDto& map : record.maps) roots.push_back(map.document);
        if (auto ok = check_nodes(record.map_nodes, roots); !ok) {
            return std::unexpected(std::move(ok.error()));
        }
        for (const MapDto& map : record.maps) {
            const DataValue document = take_value_node(record.map_nodes, map.document);
            auto restored = restore_map(map, document);
            if (!restored) return std::unexpected(std::move(restored.error()));
            // Only the packing this build does is accepted, so that every bundle of a package
            // is the same bytes.
            const PackedMap again = pack_map_layers(*restored);
            if (!data_value_equals(again.document, document) || again.layers != map.layers) {
                return std::unexpected(
                    fmt::format("map {} is not packed as this build packs it", map.id));
            }
            maps.push_back(SectionFile{map.id, std::move(*restored)});
        }
    }
    auto content = tables_and_v3(record);
    if (!content) return content;
    content->sounds = std::move(sounds);
    content->view = static_cast<ViewKind>(record.view);
    if (!maps.empty()) content->sections.emplace("maps", std::move(maps));
    return content;
}

PartResult<BundleContent> check_v9_part(BundleRecord& record, bool required) {
    auto content = check_v8_part(record, false);
    if (!content) return content;
    if (record.rpg_rows.size() != content->items.size()) {
        return std::unexpected(
            fmt::format("{} rpg rows for {} items", record.rpg_rows.size(), content->items.size()));
    }
    for (std::size_t i = 0; i < record.rpg_rows.size(); ++i) {
        const RpgRowDto& row = record.rpg_rows[i];
        if (row.kind >= 5) return std::unexpected(fmt::format("item kind {} unknown", row.kind));
        apply_rpg_row(content->items[i], row);
    }
    if (required && !any_item_has_rpg_fields(content->items)) {
        return std::unexpected("v9 items have no rpg fields");
    }
    return content;
}

PartResult<BundleContent> check_v10_part(BundleRecord& record, bool required) {
    auto content = check_v9_part(record, false);
    if (!content) return content;
    if (required && record.sections.empty())
        return std::unexpected("v10 sections must be non-empty");
    if (!strictly_ascending(record.sections,
                            [](const SectionDto& s) -> const std::string& { return s.folder; })) {
        return std::unexpected("sections must be sorted by folder");
    }
    std::vector<std::uint32_t> roots;
    for (const SectionDto& section : record.sections) {
        if (section.folder == "maps")
            return std::unexpected("v10 holds the tile maps in its v8 part");
        if (section.files.empty()) {
            return std::unexpected(fmt::format("section {} has no files", section.folder));
        }
        if (!strictly_ascending(section.files, [](const NamedNodeDto& f) -> const std::string& {
                return f.name;
            })) {
            return std::unexpected(
                fmt::format("section {}'s files must be sorted by id", section.folder));
        }
        for (const NamedNodeDto& file : section.files) roots.push_back(file.node);
    }
    if (auto ok = check_nodes(record.section_nodes, roots); !ok) {
        return std::unexpected(std::move(ok.error()));
    }
    for (SectionDto& section : record.sections) {
        std::vector<SectionFile> files;
        for (NamedNodeDto& file : section.files) {
            files.push_back(SectionFile{std::move(file.name),
                                        take_value_node(record.section_nodes, file.node)});
        }
        content->sections.emplace(std::move(section.folder), std::move(files));
    }
    return content;
}

PartResult<BundleContent> check_v11_part(BundleRecord& record) {
    auto content = check_v10_part(record, false);
    if (!content) return content;
    if (record.action_presses.empty() && record.item_presses.empty()) {
        return std::unexpected("v11 presses must be non-empty");
    }
    if (auto ok = check_press_rows(record.action_presses, content->actions.size(), "action"); !ok) {
        return std::unexpected(std::move(ok.error()));
    }
    if (auto ok = check_press_rows(record.item_presses, content->items.size(), "item"); !ok) {
        return std::unexpected(std::move(ok.error()));
    }
    std::vector<std::uint32_t> roots;
    for (const PressDto& press : record.action_presses) roots.push_back(press.node);
    for (const PressDto& press : record.item_presses) roots.push_back(press.node);
    if (auto ok = check_nodes(record.press_nodes, roots); !ok) {
        return std::unexpected(std::move(ok.error()));
    }
    for (const PressDto& press : record.action_presses) {
        auto entries = read_declared_press(record.press_nodes, press.node);
        if (!entries) return std::unexpected(std::move(entries.error()));
        content->actions[press.row].press = std::move(*entries);
    }
    for (const PressDto& press : record.item_presses) {
        auto entries = read_declared_press(record.press_nodes, press.node);
        if (!entries) return std::unexpected(std::move(entries.error()));
        DataMap& extra = content->items[press.row].extra;
        for (DataEntry& entry : *entries) extra.push_back(std::move(entry));
        if (extra.size() >= 2) sort_entries_by_key(extra);
    }
    return content;
}

PartResult<DataMap> read_declared_press(ValueNodes& nodes, std::uint32_t index) {
    DataValue value = take_value_node(nodes, index);
    DataMap* map = value.as_map();
    if (map == nullptr || map->empty()) {
        return std::unexpected("a declared press must be a non-empty map");
    }
    return std::move(*map);
}

PartResult<BundleContent> check_bundle_parts(BundleRecord& record, std::uint8_t version) {
    if (version <= 2) {
        BundleContent content;
        content.actions = actions_from_dtos(record.actions);
        return content;
    }
    if (version == 3) return upgrade_v3_record(record);
    if (version == 4 || version == 5) {
        auto tables = check_tables_part(record.tables, record.table_nodes, version == 4);
        if (!tables) return std::unexpected(std::move(tables.error()));
        BundleContent content = upgrade_v3_record(record);
        content.tables = std::move(*tables);
        return content;
    }
    if (version == 6 || version == 7) {
        std::vector<PackageFile> sounds;
        if (version == 6 || !record.sounds.empty()) {
            auto checked = check_sounds_part(record.sounds);
            if (!checked) return std::unexpected(std::move(checked.error()));
            sounds = std::move(*checked);
        }
        ViewKind view = ViewKind::three_d;
        if (version == 7) {
            auto checked = check_v7_view(record.view);
            if (!checked) return std::unexpected(std::move(checked.error()));
            view = *checked;
        }
        auto content = tables_and_v3(record);
        if (!content) return content;
        content->sounds = std::move(sounds);
        content->view = view;
        return content;
    }
    if (version == 8) return check_v8_part(record, true);
    if (version == 9) return check_v9_part(record, true);
    if (version == 10) return check_v10_part(record, true);
    return check_v11_part(record);
}

}  // namespace dravo::package
