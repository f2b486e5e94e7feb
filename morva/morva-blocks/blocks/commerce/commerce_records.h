#pragma once
// The commerce block's records: a player's `PurchasePrompt` and the payloads of its events,
// each a struct with its one field table; the member initialisers are the defaults.

#include <cstdint>
#include <optional>
#include <string>

#include "morva/morva-blocks/descriptor.h"
#include "morva/morva-blocks/field_table.h"

namespace morva::blocks {

/// A player's `PurchasePrompt`: the product offered, its name and price, whether it is a pass
/// or an ad, and the world tick it was put up at.
struct PurchasePromptRecord {
    std::string product;
    std::string name;
    std::int64_t price = 0;
    bool pass = false;
    std::int64_t nonce = 0;
    bool ad = false;
    bool operator==(const PurchasePromptRecord&) const = default;
    static const FieldTable<PurchasePromptRecord>& table();
};

/// `Purchased` and `Owned`: a player's product.
struct CommerceProductOf {
    std::optional<ScriptId> player;
    std::string product;
    bool operator==(const CommerceProductOf&) const = default;
    static const FieldTable<CommerceProductOf>& table();
};

/// `Granted`: what a purchase actually gave.
struct CommerceGranted {
    std::optional<ScriptId> player;
    std::string product;
    std::string item;
    std::int64_t count = 0;
    bool operator==(const CommerceGranted&) const = default;
    static const FieldTable<CommerceGranted>& table();
};

}  // namespace morva::blocks
