#pragma once
// The pickups block's records: its components (`Pickup`, `PickupFeed`, `ResourceNode`) and its
// events' payloads, each a struct with its one field table, from which the declaration's fields
// or parameters, the defaults, the reads and the writes all come. The member initialisers are
// the defaults.

#include <cstdint>
#include <optional>
#include <string>

#include "morva/morva-blocks/descriptor.h"
#include "morva/morva-blocks/field_table.h"

namespace morva::blocks {

/// A `Pickup`: the items lying there, whose they are until `free_at`, and when they go.
struct PickupRecord {
    std::string item;
    std::int64_t count = 1;
    std::optional<ScriptId> owner;
    /// World time (s) from which anyone may take it.
    double free_at = 0;
    /// World time (s) at which it goes; 0 never.
    double expires = 0;
    bool operator==(const PickupRecord&) const = default;
    static const FieldTable<PickupRecord>& table();
};

/// A player's `PickupFeed`: the latest pick-up (or no-room notice) and its number.
struct PickupFeedEntry {
    std::string item;
    std::int64_t count = 0;
    std::int64_t seq = 0;
    bool full = false;
    bool operator==(const PickupFeedEntry&) const = default;
    static const FieldTable<PickupFeedEntry>& table();
};

/// A `ResourceNode`: what it drops and how many hits (with which tool) break it, how long it
/// takes to come back, and the hits taken and the world time it comes back (0: none pending).
struct ResourceNodeRecord {
    std::string item;
    std::int64_t count = 1;
    std::int64_t hits = 3;
    double respawn = 10;
    std::string tool;
    std::string loot;
    std::int64_t taken = 0;
    double back_at = 0;
    bool operator==(const ResourceNodeRecord&) const = default;
    static const FieldTable<ResourceNodeRecord>& table();
};

/// `PickedUp`: what a player took.
struct ItemsPicked {
    std::optional<ScriptId> player;
    std::string item;
    std::int64_t count = 0;
    bool operator==(const ItemsPicked&) const = default;
    static const FieldTable<ItemsPicked>& table();
};

/// `Full`: an item a player had no room for.
struct PickupFull {
    std::optional<ScriptId> player;
    std::string item;
    bool operator==(const PickupFull&) const = default;
    static const FieldTable<PickupFull>& table();
};

/// `NodeHit`: a player's hit on a node and the hits it still takes.
struct NodeHitPayload {
    std::optional<ScriptId> player;
    std::optional<ScriptId> node;
    std::int64_t left = 0;
    bool operator==(const NodeHitPayload&) const = default;
    static const FieldTable<NodeHitPayload>& table();
};

/// `NodeBroken`: a node a player broke.
struct NodeBroken {
    std::optional<ScriptId> player;
    std::optional<ScriptId> node;
    bool operator==(const NodeBroken&) const = default;
    static const FieldTable<NodeBroken>& table();
};

/// `NodeRespawned`: a node that came back.
struct NodeBack {
    std::optional<ScriptId> node;
    bool operator==(const NodeBack&) const = default;
    static const FieldTable<NodeBack>& table();
};

}  // namespace morva::blocks
