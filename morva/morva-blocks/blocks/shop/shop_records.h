#pragma once
// The shop block's records: a stall's `Shop` and the payloads of its events, each a struct with
// its one field table; the member initialisers are the defaults.

#include <cstdint>
#include <optional>
#include <string>

#include "morva/morva-blocks/descriptor.h"
#include "morva/morva-blocks/field_table.h"

namespace morva::blocks {

/// A stall's `Shop`: the item it sells, how many at once, and the price in coins or in a
/// named currency.
struct ShopRecord {
    std::string item;
    std::int64_t price = 0;
    std::int64_t count = 1;
    /// Empty: coins.
    std::string currency;
    bool operator==(const ShopRecord&) const = default;
    static const FieldTable<ShopRecord>& table();
};

/// `Bought` and `Opened`: a player at a stall.
struct ShopVisit {
    std::optional<ScriptId> player;
    std::optional<ScriptId> shop;
    bool operator==(const ShopVisit&) const = default;
    static const FieldTable<ShopVisit>& table();
};

/// `Refused`: a purchase that did not happen, and why ("visitor", "funds", "full").
struct ShopRefused {
    std::optional<ScriptId> player;
    std::optional<ScriptId> shop;
    std::string reason;
    bool operator==(const ShopRefused&) const = default;
    static const FieldTable<ShopRefused>& table();
};

}  // namespace morva::blocks
