#pragma once
// Encoders and decoders of the bundle's sub-records and lists: value nodes, named nodes,
// files, presses, tile numbers, byte fields and actions. Decoders check only the encoding
// (lengths, varints, tags, UTF-8), never the content; they keep the first fault in the reader.

#include <cstdint>
#include <vector>

#include "dravo/dravo-package/bundle/bundle_records.h"
#include "lib/binser/reader.h"
#include "lib/binser/writer.h"

namespace dravo::package {

/// Count, then per node its tag and payload.
void write_value_nodes(binser::Writer& w, const ValueNodes& nodes);
/// Reads a node list; a tag of 6 or more is an invalid value. Indices are not checked here.
ValueNodes read_value_nodes(binser::Reader& r);

/// Count, then per entry the name and the u32 node index.
void write_named_nodes(binser::Writer& w, const std::vector<NamedNodeDto>& entries);
std::vector<NamedNodeDto> read_named_nodes(binser::Reader& r);

/// Count, then per file its path and bytes.
void write_file_list(binser::Writer& w, const std::vector<FileDto>& files);
std::vector<FileDto> read_file_list(binser::Reader& r);

/// Count, then per press its row and node index.
void write_press_list(binser::Writer& w, const std::vector<PressDto>& presses);
std::vector<PressDto> read_press_list(binser::Reader& r);

/// Count, then u32 varints.
void write_u32_list(binser::Writer& w, const std::vector<std::uint32_t>& values);
std::vector<std::uint32_t> read_u32_list(binser::Reader& r);

/// A length-prefixed byte string, copied out of the input.
std::vector<std::uint8_t> read_byte_field(binser::Reader& r);

/// `quick_use`, then `quick_use_off`.
void write_controls(binser::Writer& w, const ControlsDto& controls);
ControlsDto read_controls(binser::Reader& r);

/// Count, then per action id, label, icon, key, priority and hold.
void write_action_list(binser::Writer& w, const std::vector<ActionDto>& actions);
std::vector<ActionDto> read_action_list(binser::Reader& r);

/// Count, then per item id, name, icon, cooldown, rarity and description.
void write_item_list(binser::Writer& w, const std::vector<ItemDto>& items);
std::vector<ItemDto> read_item_list(binser::Reader& r);

/// Count, then per map its id, document index and packed layers.
void write_map_list(binser::Writer& w, const std::vector<MapDto>& maps);
std::vector<MapDto> read_map_list(binser::Reader& r);

/// Count, then per item its role-playing row.
void write_rpg_rows(binser::Writer& w, const std::vector<RpgRowDto>& rows);
std::vector<RpgRowDto> read_rpg_rows(binser::Reader& r);

/// Count, then per section its folder and files.
void write_section_list(binser::Writer& w, const std::vector<SectionDto>& sections);
std::vector<SectionDto> read_section_list(binser::Reader& r);

}  // namespace dravo::package
