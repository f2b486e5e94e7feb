#pragma once
// The save documents: a world save per game and a save per player, as compact JSON with every
// object's members in ascending byte order of their names. Each saved value is an object with
// one member naming its variant ("b", "i", "f", "v3", "q", "c", "s", "e", "ent", "l"). The
// readers give the decoded record or the first problem found as one message.
//
// A document is never written in a form that its reader refuses: a value holding a number that
// is not finite, or lists nested deeper than the reader takes, is left out of the document and
// reported in the encoder's error lines.

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "morva/morva-schema/value.h"

namespace morva::saves {

using morva::schema::Value;

/// The format version both documents carry.
inline constexpr std::int64_t save_format_version = 1;
/// The deepest list nesting a saved value may have (a list inside 8 lists is refused).
inline constexpr int save_list_depth = 8;

/// Keys or fields with their values, in ascending name order once read.
using SavedKeys = std::vector<std::pair<std::string, Value>>;

/// One saved component: its name and its fields.
struct SavedComponent {
    std::string name;
    SavedKeys fields;
    bool operator==(const SavedComponent&) const = default;
};

/// What a player save holds.
struct PlayerSave {
    SavedKeys keys;
    std::vector<SavedComponent> components;
    bool operator==(const PlayerSave&) const = default;
};

/// One saved entity: its script id, the scene entity it came from and its components.
struct SavedEntity {
    std::uint32_t id = 0;
    std::optional<std::string> scene_id;
    std::vector<SavedComponent> components;
    bool operator==(const SavedEntity&) const = default;
};

/// What a world save holds.
struct WorldSave {
    SavedKeys keys;
    std::vector<SavedEntity> entities;
    bool operator==(const WorldSave&) const = default;
};

/// A player save as read back, with its time of writing when the document gives one.
struct LoadedPlayerSave {
    PlayerSave save;
    std::optional<std::uint64_t> at;
};

/// An encoded document and the lines of the values it left out ("error: saving {owner}: left
/// out {place}: {why}").
struct EncodedSave {
    std::string document;
    std::vector<std::string> errors;
};

/// The player save document at `at` (seconds since 1970). `owner` names the save in error
/// lines ("Ann's data").
EncodedSave encode_player_save(const PlayerSave& save, std::uint64_t at, std::string_view owner);

/// The world save document; its error lines name "the world".
EncodedSave encode_world_document(const WorldSave& save);

/// Reads a world save document.
std::expected<WorldSave, std::string> parse_world_save(std::string_view bytes);

/// Reads a player save document.
std::expected<LoadedPlayerSave, std::string> parse_player_save(std::string_view bytes);

/// The JSON text of one saved value, or why it cannot be written (for tests and tools).
std::expected<std::string, std::string> saved_value_text(const Value& value);

/// Reads one saved value from its JSON text; none when it is not a valid saved value.
std::optional<Value> read_saved_value_text(std::string_view text);

}  // namespace morva::saves
