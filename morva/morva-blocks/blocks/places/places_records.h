#pragma once
// The places block's events' payloads, each a struct with its one field table, from which the
// declaration's parameters and the reads come.

#include <optional>
#include <string>

#include "morva/morva-blocks/descriptor.h"
#include "morva/morva-blocks/field_table.h"

namespace morva::blocks {

/// `Visit`: a visitor who came into an owner's base.
struct PlaceVisit {
    std::optional<ScriptId> visitor;
    std::optional<ScriptId> owner;
    bool operator==(const PlaceVisit&) const = default;
    static const FieldTable<PlaceVisit>& table();
};

/// `Leave`: a visitor who left an owner's base, and why ("home", "lobby", "owner_left" ...).
struct PlaceLeave {
    std::optional<ScriptId> visitor;
    std::optional<ScriptId> owner;
    std::string why;
    bool operator==(const PlaceLeave&) const = default;
    static const FieldTable<PlaceLeave>& table();
};

}  // namespace morva::blocks
