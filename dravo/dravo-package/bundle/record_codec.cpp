#include "dravo/dravo-package/bundle/record_codec.h"

#include <string>
#include <utility>
#include <variant>

namespace dravo::package {

using binser::DecodeError;
using binser::Reader;
using binser::Writer;

void write_value_nodes(Writer& w, const ValueNodes& nodes) {
    w.varint(nodes.size());
    for (const ValueNode& node : nodes) {
        w.varint(static_cast<std::uint64_t>(node.kind()));
        switch (node.kind()) {
            case DataKind::Null:
                break;
            case DataKind::Bool:
                w.boolean(std::get<bool>(node.value));
                break;
            case DataKind::Number:
                w.f64(std::get<double>(node.value));
                break;
            case DataKind::String:
                w.string(std::get<std::string>(node.value));
                break;
            case DataKind::List: {
                const auto& children = std::get<ValueNode::List>(node.value);
                w.varint(children.size());
                for (const std::uint32_t child : children) w.varint(child);
                break;
            }
            case DataKind::Map: {
                const auto& entries = std::get<ValueNode::Map>(node.value);
                w.varint(entries.size());
                for (const NodeEntry& entry : entries) {
                    w.string(entry.key);
                    w.varint(entry.index);
                }
                break;
            }
        }
    }
}

namespace {

ValueNode read_value_node(Reader& r) {
    switch (r.variant()) {
        case 0:
            return ValueNode{std::monostate{}};
        case 1:
            return ValueNode{r.boolean()};
        case 2:
            return ValueNode{r.f64()};
        case 3:
            return ValueNode{r.string()};
        case 4:
            return ValueNode{read_u32_list(r)};
        case 5:
            return ValueNode{binser::read_list<NodeEntry>(r, [](Reader& rr) {
                NodeEntry entry;
                entry.key = rr.string();
                entry.index = rr.u32();
                return entry;
            })};
        default:
            r.fail(DecodeError::invalid_value);
            return ValueNode{};
    }
}

}  // namespace

ValueNodes read_value_nodes(Reader& r) { return binser::read_list<ValueNode>(r, read_value_node); }

void write_named_nodes(Writer& w, const std::vector<NamedNodeDto>& entries) {
    w.varint(entries.size());
    for (const NamedNodeDto& entry : entries) {
        w.string(entry.name);
        w.varint(entry.node);
    }
}

std::vector<NamedNodeDto> read_named_nodes(Reader& r) {
    return binser::read_list<NamedNodeDto>(r, [](Reader& rr) {
        NamedNodeDto entry;
        entry.name = rr.string();
        entry.node = rr.u32();
        return entry;
    });
}

void write_file_list(Writer& w, const std::vector<FileDto>& files) {
    w.varint(files.size());
    for (const FileDto& file : files) {
        w.string(file.path);
        w.bytes(file.bytes);
    }
}

std::vector<FileDto> read_file_list(Reader& r) {
    return binser::read_list<FileDto>(r, [](Reader& rr) {
        FileDto file;
        file.path = rr.string();
        file.bytes = read_byte_field(rr);
        return file;
    });
}

void write_press_list(Writer& w, const std::vector<PressDto>& presses) {
    w.varint(presses.size());
    for (const PressDto& press : presses) {
        w.varint(press.row);
        w.varint(press.node);
    }
}

std::vector<PressDto> read_press_list(Reader& r) {
    return binser::read_list<PressDto>(r, [](Reader& rr) {
        PressDto press;
        press.row = rr.u32();
        press.node = rr.u32();
        return press;
    });
}

void write_u32_list(Writer& w, const std::vector<std::uint32_t>& values) {
    w.varint(values.size());
    for (const std::uint32_t value : values) w.varint(value);
}

std::vector<std::uint32_t> read_u32_list(Reader& r) {
    return binser::read_list<std::uint32_t>(r, [](Reader& rr) { return rr.u32(); });
}

std::vector<std::uint8_t> read_byte_field(Reader& r) { return r.bytes(); }

void write_controls(Writer& w, const ControlsDto& controls) {
    w.boolean(controls.quick_use);
    w.varint(controls.quick_use_off.size());
    for (const std::string& slot : controls.quick_use_off) w.string(slot);
}

ControlsDto read_controls(Reader& r) {
    ControlsDto controls;
    controls.quick_use = r.boolean();
    controls.quick_use_off =
        binser::read_list<std::string>(r, [](Reader& rr) { return rr.string(); });
    return controls;
}

void write_action_list(Writer& w, const std::vector<ActionDto>& actions) {
    w.varint(actions.size());
    for (const ActionDto& action : actions) {
        w.string(action.id);
        w.string(action.label);
        w.string(action.icon);
        w.option_tag(action.key.has_value());
        if (action.key) w.character(*action.key);
        w.u8(action.priority);
        w.boolean(action.hold);
    }
}

std::vector<ActionDto> read_action_list(Reader& r) {
    return binser::read_list<ActionDto>(r, [](Reader& rr) {
        ActionDto action;
        action.id = rr.string();
        action.label = rr.string();
        action.icon = rr.string();
        if (rr.option_tag()) action.key = rr.character();
        action.priority = rr.u8();
        action.hold = rr.boolean();
        return action;
    });
}

void write_item_list(Writer& w, const std::vector<ItemDto>& items) {
    w.varint(items.size());
    for (const ItemDto& item : items) {
        w.string(item.id);
        w.string(item.name);
        w.string(item.icon);
        w.option_tag(item.cooldown.has_value());
        if (item.cooldown) w.varint(*item.cooldown);
        w.u8(item.rarity);
        w.string(item.description);
    }
}

std::vector<ItemDto> read_item_list(Reader& r) {
    return binser::read_list<ItemDto>(r, [](Reader& rr) {
        ItemDto item;
        item.id = rr.string();
        item.name = rr.string();
        item.icon = rr.string();
        if (rr.option_tag()) item.cooldown = rr.u32();
        item.rarity = rr.u8();
        item.description = rr.string();
        return item;
    });
}

void write_map_list(Writer& w, const std::vector<MapDto>& maps) {
    w.varint(maps.size());
    for (const MapDto& map : maps) {
        w.string(map.id);
        w.varint(map.document);
        w.varint(map.layers.size());
        for (const PackedLayerDto& layer : map.layers) {
            w.string(layer.path);
            write_u32_list(w, layer.tiles);
        }
    }
}

std::vector<MapDto> read_map_list(Reader& r) {
    return binser::read_list<MapDto>(r, [](Reader& rr) {
        MapDto map;
        map.id = rr.string();
        map.document = rr.u32();
        map.layers = binser::read_list<PackedLayerDto>(rr, [](Reader& lr) {
            PackedLayerDto layer;
            layer.path = lr.string();
            layer.tiles = read_u32_list(lr);
            return layer;
        });
        return map;
    });
}

void write_rpg_rows(Writer& w, const std::vector<RpgRowDto>& rows) {
    w.varint(rows.size());
    for (const RpgRowDto& row : rows) {
        w.u8(row.kind);
        for (const std::int64_t n :
             {row.hp, row.mp, row.atk, row.def, row.mag, row.spd, row.heal, row.restore_mp}) {
            w.i64(n);
        }
        w.boolean(row.revive);
        w.string(row.skill);
        w.i64(row.price);
        w.boolean(row.battle);
        w.boolean(row.field);
        w.boolean(row.tradeable);
    }
}

std::vector<RpgRowDto> read_rpg_rows(Reader& r) {
    return binser::read_list<RpgRowDto>(r, [](Reader& rr) {
        RpgRowDto row;
        row.kind = rr.u8();
        for (std::int64_t* n : {&row.hp, &row.mp, &row.atk, &row.def, &row.mag, &row.spd, &row.heal,
                                &row.restore_mp}) {
            *n = rr.i64();
        }
        row.revive = rr.boolean();
        row.skill = rr.string();
        row.price = rr.i64();
        row.battle = rr.boolean();
        row.field = rr.boolean();
        row.tradeable = rr.boolean();
        return row;
    });
}

void write_section_list(Writer& w, const std::vector<SectionDto>& sections) {
    w.varint(sections.size());
    for (const SectionDto& section : sections) {
        w.string(section.folder);
        write_named_nodes(w, section.files);
    }
}

std::vector<SectionDto> read_section_list(Reader& r) {
    return binser::read_list<SectionDto>(r, [](Reader& rr) {
        SectionDto section;
        section.folder = rr.string();
        section.files = read_named_nodes(rr);
        return section;
    });
}

}  // namespace dravo::package
