/*
 * Finds the lowest bundle version that can carry what the package uses, flattens the package into
 * a BundleRecord and encodes it. write_bundle runs these steps: choose_bundle_version decides from
 * the Features flags, bundle_record fills the parts up to that version, and encode_bundle adds the
 * header and the bytes. Later versions add to earlier ones, so bundle_record can stop once it has
 * passed the last part its version has. Pins, components, scripts, tables, sounds and section
 * files are sorted, so their order in memory does not change the bytes; entities, actions, items
 * and images keep package order.
 */
#include "dravo/dravo-package/bundle/bundle_writer.h"

#include <algorithm>
#include <string>

#include "dravo/dravo-package/bundle/map_packing.h"
#include "dravo/dravo-package/bundle/rpg_fields.h"
#include "dravo/dravo-package/bundle/version_records.h"
#include "lib/binser/writer.h"

namespace dravo::package {
namespace {

constexpr std::string_view maps_folder = "maps";

// Which newer parts a package needs.
struct Features {
    bool actions = false, items = false, images = false, slots = false, controls = false;
    bool rotation = false, tables = false, sounds = false, view = false, maps = false;
    bool sections = false, presses = false, rpg = false;
};

bool has_section_files(const Package& package, bool want_maps) {
    for (const auto& [folder, files] : package.sections) {
        // A folder without files does not count, so an empty section never raises the version.
        if ((folder == maps_folder) == want_maps && !files.empty()) return true;
    }
    return false;
}

Features package_features(const Package& package) {
    const Manifest& m = package.manifest;
    Features f;
    f.actions = !m.actions.empty();
    f.items = !m.items.empty();
    f.images = !package.images.empty();
    // The action rows of version 2 carry no slot, so one action outside the button slot is enough
    // to need version 3.
    f.slots = std::any_of(m.actions.begin(), m.actions.end(),
                          [](const ActionDef& a) { return a.slot != ActionSlot::Button; });
    // True as soon as either setting differs from its default, quick use on with no exceptions.
    f.controls = !m.quick_use || !m.quick_use_off.empty();
    for (const SceneEntity& entity : package.entities) {
        for (const SceneComponent& component : entity.components) {
            // The map test guards the lookup, so `find` is called only on a component whose value
            // is a map.
            if (component.name == "Transform" && component.value.as_map() != nullptr &&
                component.value.find("rotation") != nullptr) {
                f.rotation = true;
            }
        }
    }
    f.tables = !m.tables.empty();
    f.sounds = !package.sounds.empty();
    f.view = m.view != ViewKind::three_d;
    f.maps = has_section_files(package, true);
    f.sections = has_section_files(package, false);
    f.presses = std::any_of(m.actions.begin(), m.actions.end(),
                            [](const ActionDef& a) { return !a.press.empty(); }) ||
                std::any_of(m.items.begin(), m.items.end(),
                            [](const ItemDef& item) { return !item_press_entries(item).empty(); });
    f.rpg = any_item_has_rpg_fields(m.items);
    return f;
}

// Sorts pointers and leaves the values where they are, so the result is valid only while `values`
// lives unchanged. Equal keys keep their original order. Callers spell out a reference return type
// in their string keys, because a plain lambda would copy the string at each comparison.
template <class T, class Key>
std::vector<const T*> sorted_refs(const std::vector<T>& values, Key key) {
    std::vector<const T*> refs;
    refs.reserve(values.size());
    for (const T& value : values) refs.push_back(&value);
    std::stable_sort(refs.begin(), refs.end(),
                     [&](const T* a, const T* b) { return key(*a) < key(*b); });
    return refs;
}

FileDto file_dto(const PackageFile& file) { return FileDto{file.path, file.bytes}; }

void fill_core(const Package& package, BundleCoreDto& core) {
    const Manifest& m = package.manifest;
    core.name = m.name;
    core.engine_api = m.engine_api;
    core.tick_hz = m.tick_hz;
    core.max_players = m.max_players;
    core.voice = m.voice;
    core.relevance_radius = m.relevance_radius;
    // All pins' settings come first in the core nodes, then the components.
    for (const BlockPin* pin :
         sorted_refs(m.blocks, [](const BlockPin& p) -> const std::string& { return p.name; })) {
        // Each push appends to the shared core nodes and gives the index of the new root, so the
        // order of the pushes is part of the format. apply_core gathers its roots in this same
        // order.
        const std::uint32_t root = push_value_nodes(core.nodes, pin->settings);
        core.blocks.push_back(BlockPinDto{pin->name, pin->version, root});
    }
    for (const SceneEntity& entity : package.entities) {
        SceneEntityDto dto{entity.id, entity.folder, {}};
        for (const SceneComponent* component :
             sorted_refs(entity.components,
                         [](const SceneComponent& c) -> const std::string& { return c.name; })) {
            const std::uint32_t root = push_value_nodes(core.nodes, component->value);
            dto.components.push_back(NamedNodeDto{component->name, root});
        }
        core.entities.push_back(std::move(dto));
    }
    // Scripts are ordered by what side_name gives for their side, not by the side's number, and
    // then by path.
    for (const Script* script : sorted_refs(package.scripts, [](const Script& s) {
             return std::pair(side_name(s.side), std::string_view(s.path));
         })) {
        core.scripts.push_back(
            ScriptDto{static_cast<std::uint8_t>(script->side), script->path, script->source});
    }
}

std::uint8_t view_byte(ViewKind view, std::uint8_t version) {
    // Version 7 is chosen only for a view other than three_d, so its byte has just the values 1
    // and 2. From version 8 on the enum's own number is stored, which covers three_d too.
    if (version == 7) return view == ViewKind::two_d_top ? 2 : 1;
    return static_cast<std::uint8_t>(view);
}

}  // namespace

std::uint8_t choose_bundle_version(const Package& package) {
    const Features f = package_features(package);
    if (!(f.items || f.images || f.slots || f.controls || f.rotation || f.tables || f.sections ||
          f.maps || f.view || f.sounds || f.presses || f.rpg)) {
        return f.actions ? 2 : 1;
    }
    // Reaching this point means that version 2 is not enough. If none of these newer parts is
    // used, it was items, images, slots or controls that ruled it out, and version 3 holds them
    // all.
    if (!(f.rpg || f.sections || f.presses || f.view || f.tables || f.sounds || f.rotation ||
          f.maps)) {
        return 3;
    }
    // The tests run from the newest part down, and the first hit wins because a later version also
    // carries the earlier parts: a package with maps and presses gets 11, one with maps and sounds
    // gets 8.
    if (f.presses) return 11;
    if (f.sections) return 10;
    if (f.rpg) return 9;
    if (f.maps) return 8;
    if (f.view) return 7;
    if (f.sounds) return 6;
    if (f.rotation) return 5;
    // What is left here is a package whose newest part is its block tables.
    return 4;
}

// `version` should be at least what choose_bundle_version gives, because parts beyond it are left
// out without an error: a package with items recorded as version 2 loses them.
BundleRecord bundle_record(const Package& package, std::uint8_t version) {
    const Manifest& m = package.manifest;
    BundleRecord record;
    fill_core(package, record.core);
    if (version < 2) return record;
    for (const ActionDef& action : m.actions) {
        record.actions.push_back(ActionDto{action.id, action.label, action.icon, action.key,
                                           action.priority, action.hold});
    }
    if (version < 3) return record;
    // The slots form a list of their own, matched to the actions by position, so both loops must
    // walk m.actions in the same order.
    for (const ActionDef& action : m.actions) {
        record.action_slots.push_back(static_cast<std::uint8_t>(action.slot));
    }
    for (const ItemDef& item : m.items) {
        record.items.push_back(ItemDto{item.id, item.name, item.icon, item.cooldown,
                                       static_cast<std::uint8_t>(item.rarity), item.description});
    }
    record.controls = ControlsDto{m.quick_use, m.quick_use_off};
    for (const PackageFile& image : package.images) record.images.push_back(file_dto(image));
    if (version < 4) return record;
    for (const BlockTable* table :
         sorted_refs(m.tables, [](const BlockTable& t) -> const std::string& { return t.name; })) {
        const std::uint32_t root = push_value_nodes(record.table_nodes, DataValue(table->rows));
        record.tables.push_back(NamedNodeDto{table->name, root});
    }
    // There is no step for version 5, which fills the same parts as version 4; a rotation travels
    // inside its component's value.
    if (version < 6) return record;
    for (const PackageFile* sound : sorted_refs(
             package.sounds, [](const PackageFile& f) -> const std::string& { return f.path; })) {
        record.sounds.push_back(file_dto(*sound));
    }
    if (version < 7) return record;
    record.view = view_byte(m.view, version);
    if (version < 8) return record;
    if (const auto maps = package.sections.find(std::string(maps_folder));
        maps != package.sections.end()) {
        for (const SectionFile* file : sorted_refs(
                 maps->second, [](const SectionFile& f) -> const std::string& { return f.id; })) {
            // The tile layers are taken out of the document first, so the nodes hold the remaining
            // document and the tiles go into `layers`.
            PackedMap packed = pack_map_layers(file->value);
            const std::uint32_t root = push_value_nodes(record.map_nodes, packed.document);
            record.maps.push_back(MapDto{file->id, root, std::move(packed.layers)});
        }
    }
    if (version < 9) return record;
    // Every item gets a row, even one without such fields, so that row i belongs to item i.
    for (const ItemDef& item : m.items) record.rpg_rows.push_back(item_rpg_fields(item));
    if (version < 10) return record;
    // std::map iterates folder names in byte order.
    for (const auto& [folder, files] : package.sections) {
        // Maps were already recorded in the version 8 step, and a folder without files is dropped,
        // so it does not come back when the bundle is read.
        if (folder == maps_folder || files.empty()) continue;
        SectionDto section{folder, {}};
        for (const SectionFile* file :
             sorted_refs(files, [](const SectionFile& f) -> const std::string& { return f.id; })) {
            const std::uint32_t root = push_value_nodes(record.section_nodes, file->value);
            section.files.push_back(NamedNodeDto{file->id, root});
        }
        record.sections.push_back(std::move(section));
    }
    if (version < 11) return record;
    // Actions without a press are kept in this list as empty maps, so a position in it is also the
    // action's position in the manifest.
    std::vector<DataMap> action_presses;
    for (const ActionDef& action : m.actions) action_presses.push_back(action.press);
    for (const auto& [row, node] : press_nodes(action_presses, record.press_nodes)) {
        record.action_presses.push_back(PressDto{row, node});
    }
    std::vector<DataMap> item_presses;
    for (const ItemDef& item : m.items) item_presses.push_back(item_press_entries(item));
    // Item presses share record.press_nodes with the action presses and must be added after them,
    // since the order of the calls fixes the order of the nodes.
    for (const auto& [row, node] : press_nodes(item_presses, record.press_nodes)) {
        record.item_presses.push_back(PressDto{row, node});
    }
    return record;
}

namespace {

std::vector<std::uint8_t> encode_bundle(const Package& package, std::uint8_t version) {
    const BundleRecord record = bundle_record(package, version);
    // The sum of the media sizes is only a reservation that avoids repeated regrowth; the vector
    // still grows if the remaining parts need more than 4096 bytes.
    std::size_t media = 0;
    for (const FileDto& f : record.images) media += f.bytes.size();
    for (const FileDto& f : record.sounds) media += f.bytes.size();
    std::vector<std::uint8_t> out;
    out.reserve(media + 4096);
    // The header has to be in `out` before the record is written. Version 1 gets none, which is
    // why its bytes need the reads_as_header test in write_bundle.
    if (version >= 2) write_bundle_header(out, version);
    binser::Writer w(out);
    write_version_record(w, record, version);
    return out;
}

/// Whether headerless bytes begin like a header, so that a reader would take them for
/// another version (a game name of 10,879 bytes starting with "B" does).
bool reads_as_header(const std::vector<std::uint8_t>& bytes) {
    return bytes.size() >= 4 && bytes[0] == bundle_magic && bytes[1] == 'T' && bytes[2] == 'B';
}

}  // namespace

std::vector<std::uint8_t> write_bundle(const Package& package) {
    const std::uint8_t version = choose_bundle_version(package);
    std::vector<std::uint8_t> out = encode_bundle(package, version);
    // The next version carries everything version 1 does, behind a header that says so.
    if (version == 1 && reads_as_header(out)) return encode_bundle(package, 2);
    return out;
}

std::vector<std::uint8_t> package_bundle_bytes(const Package& package) {
    return write_bundle(package);
}

}  // namespace dravo::package
