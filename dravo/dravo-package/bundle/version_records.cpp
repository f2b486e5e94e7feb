/*
 * Turns bundle records into bytes and back. Fields carry no tags, so each read function must visit
 * the same fields in the same order as its write function, and a change to one needs the same
 * change in the other. The version is not part of a record: the caller passes it in, and it alone
 * decides where writing or reading stops. The header is produced separately, ahead of the record.
 */
#include "dravo/dravo-package/bundle/version_records.h"

#include "dravo/dravo-package/bundle/record_codec.h"

namespace dravo::package {

using binser::DecodeError;
using binser::Reader;
using binser::Writer;

// For version 7 this gives FF 54 42 07. The version is not checked here.
std::array<std::uint8_t, 4> bundle_header(std::uint8_t version) {
    return {bundle_magic, 'T', 'B', version};
}

// Appends at the end of `out`, so it has to run before any record bytes are added.
void write_bundle_header(std::vector<std::uint8_t>& out, std::uint8_t version) {
    const auto header = bundle_header(version);
    out.insert(out.end(), header.begin(), header.end());
}

void write_core_record(Writer& w, const BundleCoreDto& core) {
    w.string(core.name);
    w.varint(core.engine_api);
    w.varint(core.tick_hz);
    w.varint(core.max_players);
    w.varint(core.blocks.size());
    for (const BlockPinDto& pin : core.blocks) {
        w.string(pin.name);
        w.varint(pin.version);
        w.varint(pin.settings);
    }
    w.boolean(core.voice);
    // The tag is written even when there is no radius; without it the reader would take the entity
    // count for the tag.
    w.option_tag(core.relevance_radius.has_value());
    if (core.relevance_radius) w.f32(*core.relevance_radius);
    w.varint(core.entities.size());
    for (const SceneEntityDto& entity : core.entities) {
        w.string(entity.id);
        w.option_tag(entity.folder.has_value());
        if (entity.folder) w.string(*entity.folder);
        write_named_nodes(w, entity.components);
    }
    w.varint(core.scripts.size());
    for (const ScriptDto& script : core.scripts) {
        // The reader takes this number back with `variant()` and accepts only 0 to 2.
        w.varint(script.side);
        w.string(script.path);
        w.string(script.source);
    }
    write_value_nodes(w, core.nodes);
}

// Numbers written with `varint()` are read with the call that fits the field: `u32()`, `u16()` for
// a pin's version, `variant()` for a script's side.
BundleCoreDto read_core_record(Reader& r) {
    BundleCoreDto core;
    core.name = r.string();
    core.engine_api = r.u32();
    core.tick_hz = r.u32();
    core.max_players = r.u32();
    core.blocks = binser::read_list<BlockPinDto>(r, [](Reader& rr) {
        BlockPinDto pin;
        pin.name = rr.string();
        pin.version = rr.u16();
        pin.settings = rr.u32();
        return pin;
    });
    core.voice = r.boolean();
    if (r.option_tag()) core.relevance_radius = r.f32();
    core.entities = binser::read_list<SceneEntityDto>(r, [](Reader& rr) {
        SceneEntityDto entity;
        entity.id = rr.string();
        if (rr.option_tag()) entity.folder = rr.string();
        entity.components = read_named_nodes(rr);
        return entity;
    });
    core.scripts = binser::read_list<ScriptDto>(r, [](Reader& rr) {
        ScriptDto script;
        const std::uint32_t side = rr.variant();
        // Tested at full width, before the cast: 256 narrowed to eight bits would pass as side 0.
        if (side > 2) rr.fail(DecodeError::invalid_value);
        script.side = static_cast<std::uint8_t>(side);
        script.path = rr.string();
        script.source = rr.string();
        return script;
    });
    core.nodes = read_value_nodes(r);
    return core;
}

// Parts above `version` are left out without an error, so the caller must choose a version that
// covers all the package uses; `sounds` at version 4, for example, would be dropped. A new part
// belongs after the last one, behind its own version check, because inserting it earlier would
// shift the bytes of existing bundles.
void write_version_record(Writer& w, const BundleRecord& record, std::uint8_t version) {
    write_core_record(w, record.core);
    if (version < 2) return;
    write_action_list(w, record.actions);
    if (version < 3) return;
    // Slots have a field of their own, since `write_action_list` writes the same layout for every
    // version. Role-playing rows and press lists are likewise kept apart from the items and
    // actions they extend.
    w.bytes(record.action_slots);
    write_item_list(w, record.items);
    write_controls(w, record.controls);
    write_file_list(w, record.images);
    if (version < 4) return;
    write_named_nodes(w, record.tables);
    write_value_nodes(w, record.table_nodes);
    // Versions 4 and 5 both end here.
    if (version < 6) return;
    write_file_list(w, record.sounds);
    if (version < 7) return;
    w.u8(record.view);
    if (version < 8) return;
    write_map_list(w, record.maps);
    write_value_nodes(w, record.map_nodes);
    if (version < 9) return;
    write_rpg_rows(w, record.rpg_rows);
    if (version < 10) return;
    write_section_list(w, record.sections);
    write_value_nodes(w, record.section_nodes);
    if (version < 11) return;
    write_press_list(w, record.action_presses);
    write_press_list(w, record.item_presses);
    write_value_nodes(w, record.press_nodes);
}

// Expects the reader to stand just past the header, if there is one. Its version checks must match
// those of `write_version_record` one for one: a part read too early would consume the bytes of
// the next, and the fields after it would be misread.
BundleRecord read_version_record(Reader& r, std::uint8_t version) {
    BundleRecord record;
    record.core = read_core_record(r);
    if (version < 2) return record;
    record.actions = read_action_list(r);
    if (version < 3) return record;
    record.action_slots = read_byte_field(r);
    record.items = read_item_list(r);
    record.controls = read_controls(r);
    record.images = read_file_list(r);
    if (version < 4) return record;
    record.tables = read_named_nodes(r);
    record.table_nodes = read_value_nodes(r);
    if (version < 6) return record;
    record.sounds = read_file_list(r);
    if (version < 7) return record;
    record.view = r.u8();
    if (version < 8) return record;
    record.maps = read_map_list(r);
    record.map_nodes = read_value_nodes(r);
    if (version < 9) return record;
    record.rpg_rows = read_rpg_rows(r);
    if (version < 10) return record;
    record.sections = read_section_list(r);
    record.section_nodes = read_value_nodes(r);
    if (version < 11) return record;
    record.action_presses = read_press_list(r);
    record.item_presses = read_press_list(r);
    record.press_nodes = read_value_nodes(r);
    return record;
}

}  // namespace dravo::package
