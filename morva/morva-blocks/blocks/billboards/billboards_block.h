#pragma once
// The billboards block: entities that show a short text.

#include <string>

#include "morva/morva-blocks/descriptor.h"
#include "morva/morva-blocks/field_table.h"

namespace morva::blocks {

/// The `billboards` block's declaration, built anew at each call.
BlockDescriptor declare_billboards_block();

/// An entity's `Billboard`: the text it shows. The member initialiser is the default.
struct BillboardRecord {
    std::string text;
    bool operator==(const BillboardRecord&) const = default;
    static const FieldTable<BillboardRecord>& table();
};

}  // namespace morva::blocks
