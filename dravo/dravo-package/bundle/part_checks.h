#pragma once
// Checks of a decoded bundle's parts beyond the core: each version's canonical-form rules,
// then the parts turned into package content. The first fault refuses the bundle with one
// message. A check run for a later version is not "required": it only drops its demand that
// its own part be non-empty.

#include <cstdint>
#include <expected>
#include <map>
#include <string>
#include <vector>

#include "dravo/dravo-package/bundle/bundle_records.h"
#include "dravo/dravo-package/package.h"

namespace dravo::package {

/// The package content of a bundle's parts beyond the core.
struct BundleContent {
    std::vector<ActionDef> actions;
    std::vector<ItemDef> items;
    bool quick_use = true;
    std::vector<std::string> quick_use_off;
    std::vector<PackageFile> images;
    std::vector<BlockTable> tables;
    std::vector<PackageFile> sounds;
    ViewKind view = ViewKind::three_d;
    /// Data folders by name; the tile maps are the folder `maps`.
    std::map<std::string, std::vector<SectionFile>> sections;
};

/// A check's result: the content, or the message that refuses the bundle.
template <class T>
using PartResult = std::expected<T, std::string>;

/// Actions of a version-2 bundle: slot `button`, no press.
std::vector<ActionDef> actions_from_dtos(std::vector<ActionDto>& actions);
/// An item of the bundle's item record: a rarity code above 4 reads as common; no further keys.
ItemDef item_from_dto(ItemDto& item);
/// The version-3 parts as content (slots paired by position, a missing or unknown code gives
/// `button`); checks nothing.
BundleContent upgrade_v3_record(BundleRecord& record);

/// The block tables, names strictly ascending, each root a list of rows.
PartResult<std::vector<BlockTable>> check_tables_part(const std::vector<NamedNodeDto>& tables,
                                                      ValueNodes& nodes, bool required);
/// The sounds: at least one, paths strictly ascending.
PartResult<std::vector<PackageFile>> check_sounds_part(std::vector<FileDto>& sounds);
/// The version-7 view byte: 1 `2d-side` or 2 `2d-top`.
PartResult<ViewKind> check_v7_view(std::uint8_t view);

/// Versions 8 to 11, each running the previous version's check first (not required).
PartResult<BundleContent> check_v8_part(BundleRecord& record, bool required);
PartResult<BundleContent> check_v9_part(BundleRecord& record, bool required);
PartResult<BundleContent> check_v10_part(BundleRecord& record, bool required);
PartResult<BundleContent> check_v11_part(BundleRecord& record);

/// The entries of a press node, which must be a non-empty map.
PartResult<DataMap> read_declared_press(ValueNodes& nodes, std::uint32_t index);

/// Runs the checks of `version` (1 to 11) in the order that version requires.
PartResult<BundleContent> check_bundle_parts(BundleRecord& record, std::uint8_t version);

}  // namespace dravo::package
