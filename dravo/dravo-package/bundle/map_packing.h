#pragma once
// Tile maps inside a bundle: the tile arrays of a map document travel as packed layers of
// 32-bit numbers (at the dotted paths "collision", "layers.decor.{i}", "layers.ground" and
// "layers.overhead"), the rest of the document as a value with null in their place.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "dravo/dravo-package/bundle/bundle_records.h"
#include "dravo/dravo-package/values/data_value.h"

namespace dravo::package {

/// A map document split into its rest and its packed layers.
struct PackedMap {
    /// The document with every packed slot set to null.
    DataValue document;
    /// The layers in packing order.
    std::vector<PackedLayerDto> layers;
};

/// Splits a map document; the input is not changed. An array qualifies when every element is
/// a whole, non-negative number (sign bit clear) of at most 4294967295.
PackedMap pack_map_layers(const DataValue& document);

/// The value at a dotted path: map keys by bytes, list elements by unsigned decimal index
/// (an optional leading "+"); none when a segment does not match.
const DataValue* value_at_path(const DataValue& root, std::string_view path);
/// The same, for changing the value found.
DataValue* value_at_path(DataValue& root, std::string_view path);

}  // namespace dravo::package
