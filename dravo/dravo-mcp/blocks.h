#pragma once
// The block listing of `list_blocks`: every block of the engine's block list with its
// settings, components, events, tables, needs and version, and the game's pin of it; and the
// JSON forms of field lists, field types and values it uses.

#include "lib/mcp/protocol.h"
#include "morva/morva-blocks/descriptor.h"

namespace dravo::mcp_tools {

mcp::Json field_defs_json(const std::vector<morva::schema::FieldDef>& fields);
mcp::Json field_type_json(const morva::schema::FieldType& type);
mcp::Json value_json(const morva::schema::Value& value);

/// One block as listed; `pins` is the document's "blocks" array (null pins match nothing).
mcp::Json block_json(const morva::blocks::BlockDescriptor& block, const mcp::Json& pins);

}  // namespace dravo::mcp_tools
