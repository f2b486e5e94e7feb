#pragma once
// The currency block's records: its components (`Wallet`, `Resources`), its `[[currencies]]`
// rows and its events' payloads, each a struct with its one field table, from which the
// declaration's fields, the defaults, the reads and the writes all come. The member
// initialisers are the defaults.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "morva/morva-blocks/descriptor.h"
#include "morva/morva-blocks/field_table.h"

namespace morva::blocks {

/// The most of any currency a player holds.
inline constexpr std::int64_t currency_amount_limit = 1000000000;

/// A player's `Wallet`: its coins.
struct WalletRecord {
    std::int64_t balance = 0;
    bool operator==(const WalletRecord&) const = default;
    static const FieldTable<WalletRecord>& table();
};

/// A player's `Resources`: the named currencies' ids and amounts side by side. Reads take the
/// lists in place (`field_of`), item for item, since a stored list may hold stale or mistyped
/// entries.
struct ResourcesRecord {
    std::vector<std::string> ids;
    std::vector<std::int64_t> amounts;
    bool operator==(const ResourcesRecord&) const = default;
    static const FieldTable<ResourcesRecord>& table();
};

/// One `[[currencies]]` row, completed by `read_currency_row`.
struct CurrencyDef {
    std::string id;
    std::string name;
    std::string icon;
    std::int64_t start = 0;
    std::int64_t max = currency_amount_limit;
    bool tradeable = false;
    bool operator==(const CurrencyDef&) const = default;
    static const FieldTable<CurrencyDef>& table();
};

/// The row completed: the name falls back to the readable id, `max` is at least 1 and `start`
/// within 0..`max`.
CurrencyDef completed_currency(CurrencyDef def);

/// A row read through its record and completed.
CurrencyDef read_currency_row(std::span<const Value> row);

/// `Changed`: a player's coins before and after.
struct CoinsChanged {
    std::optional<ScriptId> player;
    std::int64_t from = 0;
    std::int64_t to = 0;
    bool operator==(const CoinsChanged&) const = default;
    static const FieldTable<CoinsChanged>& table();
};

/// `ResourceChanged`: a player's amount of one named currency before and after.
struct ResourceChanged {
    std::optional<ScriptId> player;
    std::string id;
    std::int64_t from = 0;
    std::int64_t to = 0;
    bool operator==(const ResourceChanged&) const = default;
    static const FieldTable<ResourceChanged>& table();
};

}  // namespace morva::blocks
