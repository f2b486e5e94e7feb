#pragma once
// The JSON form of the studio's values and of the two records that edits share with the
// document: `EntityDto` {"id", "folder" (only when set), "components"} for an entity and
// `PinDto` {"name", "version", "settings"} for a pinned block.
//
// Writing: null, booleans and texts as they are; a number as a float (5 → 5.0; not finite →
// null); a map as an object whose members are in byte order of their keys, a repeated key
// writing only its last value; an entity's components the same way.
// Reading: every number becomes a 64-bit float; an object becomes a map in byte order of its
// keys, a repeated key keeping its last value. Record readers fail with the reader's texts
// (lib/json/record_errors.h) and the place they stopped at.

#include <expected>
#include <string>

#include "dravo/dravo-studio/doc/ops.h"
#include "lib/json/reader.h"
#include "lib/json/value.h"

namespace dravo::studio {

/// Appends the JSON of a value.
void write_data(std::string& out, const DataValue& value);
/// The JSON text of a value.
std::string data_to_json(const DataValue& value);
/// A JSON value as a studio value.
DataValue json_to_data(const json::Value& value);

/// Appends an entity as an `EntityDto`.
void write_entity_dto(std::string& out, const StudioEntity& entity);
/// Appends a pin as a `PinDto`.
void write_pin_dto(std::string& out, const BlockPin& pin);

/// Reads an `EntityDto`: `id` (string) required, `folder` (string or null) and `components`
/// (an object) optional; other members ignored, a repeated member refused.
std::expected<StudioEntity, json::Error> entity_from_dto(const json::Value& value);
/// Reads a `PinDto`: `name` (string) and `version` (0 to 65535) required, `settings` optional
/// (absent or null: an empty map); other members ignored, a repeated member refused.
std::expected<BlockPin, json::Error> pin_from_dto(const json::Value& value);

}  // namespace dravo::studio
