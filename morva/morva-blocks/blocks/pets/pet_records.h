#pragma once
// The pets block's records: its components (`PetCollection`, `Pet`, `EggStand`) and its events'
// payloads, each a struct with its one field table, from which the declaration's fields or
// parameters, the defaults, the reads and the writes all come. The member initialisers are the
// defaults. The `[[pets]]` and `[[eggs]]` row records are in pets_rows.h.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "morva/morva-blocks/blocks/pets/pet_collection.h"
#include "morva/morva-blocks/descriptor.h"
#include "morva/morva-blocks/field_table.h"

namespace morva::blocks {

/// A player's `PetCollection`: its pets as parallel lists (one item per pet, in order of
/// acquisition), the equipped ids in equip order, and the boosts as parallel names and values.
struct PetCollectionRecord {
    std::vector<std::int64_t> ids;
    std::vector<std::string> kinds;
    std::vector<std::int64_t> levels;
    std::vector<std::int64_t> xps;
    std::vector<bool> shinies;
    std::vector<std::int64_t> equipped;
    /// The id the next pet gets (see `add_pet`).
    std::int64_t next = 1;
    std::int64_t hatches = 0;
    /// The id of the pet hatched last; 0 before the first hatch.
    std::int64_t last = 0;
    /// The egg whose sheet is open; empty when none.
    std::string offer;
    /// World ticks of recent equips.
    std::vector<std::int64_t> equip_ticks;
    std::vector<std::string> boost_names;
    std::vector<double> boost_values;
    bool operator==(const PetCollectionRecord&) const = default;
    static const FieldTable<PetCollectionRecord>& table();
};

/// A pet entity's `Pet`.
struct PetRecord {
    std::int64_t id = 0;
    std::string kind;
    std::optional<ScriptId> owner;
    std::string model = "cat";
    std::int64_t rarity = 0;
    std::int64_t level = 1;
    bool shiny = false;
    /// Its place in the owner's follow ring, the equipped list's index.
    std::int64_t slot = 0;
    /// The entity it fights; none while it follows.
    std::optional<ScriptId> target;
    /// World seconds of the target's choice and of the last hit.
    double target_at = 0;
    double attack_at = 0;
    bool operator==(const PetRecord&) const = default;
    static const FieldTable<PetRecord>& table();
};

/// An egg stand's `EggStand`: the `[[eggs]]` row id it offers.
struct EggStandRecord {
    std::string egg;
    bool operator==(const EggStandRecord&) const = default;
    static const FieldTable<EggStandRecord>& table();
};

/// `Offered`: the egg sheet opened for a player.
struct EggOffered {
    std::optional<ScriptId> player;
    std::string egg;
    bool operator==(const EggOffered&) const = default;
    static const FieldTable<EggOffered>& table();
};

/// `Hatched` and `Given`: a pet that a player got.
struct PetGot {
    std::optional<ScriptId> player;
    std::int64_t pet_id = 0;
    std::string kind;
    bool operator==(const PetGot&) const = default;
    static const FieldTable<PetGot>& table();
};

/// `Refused`: a hatch or gift that did not happen, and why ("loading", "full", "coins",
/// "empty").
struct EggRefused {
    std::optional<ScriptId> player;
    std::string egg;
    std::string reason;
    bool operator==(const EggRefused&) const = default;
    static const FieldTable<EggRefused>& table();
};

/// `Equipped`, `Unequipped` and `Removed`: one of a player's pets.
struct PetChanged {
    std::optional<ScriptId> player;
    std::int64_t pet_id = 0;
    bool operator==(const PetChanged&) const = default;
    static const FieldTable<PetChanged>& table();
};

/// `LeveledUp`: the level a pet reached.
struct PetLeveledUp {
    std::optional<ScriptId> player;
    std::int64_t pet_id = 0;
    std::int64_t level = 1;
    bool operator==(const PetLeveledUp&) const = default;
    static const FieldTable<PetLeveledUp>& table();
};

/// `Opened` and `Loaded`: the player whose pets' screen opened or whose saved pets came back.
struct PetsPlayer {
    std::optional<ScriptId> player;
    bool operator==(const PetsPlayer&) const = default;
    static const FieldTable<PetsPlayer>& table();
};

}  // namespace morva::blocks
