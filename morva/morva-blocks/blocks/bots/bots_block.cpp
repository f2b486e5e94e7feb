// The bots block: how many fill bots a room keeps, and the mark they carry.

#include "morva/morva-blocks/blocks/bots/bots_block.h"

#include "morva/morva-blocks/blocks/bots/bots_settings.h"
#include "morva/morva-blocks/declare.h"

namespace morva::blocks {

using namespace declare;

const FieldTable<BotsSettings>& BotsSettings::table() {
    static const auto table =
        field_table<BotsSettings>(field("fill_to", &BotsSettings::fill_to, integer(0, 32)));
    return table;
}

BlockDescriptor declare_bots_block() {
    BlockDescriptor d;
    d.name = "bots";
    d.version = {1, 0};
    d.settings = BotsSettings::table().fields();
    d.fill_bots = [](std::span<const Value> settings) {
        return static_cast<std::uint32_t>(read_record<BotsSettings>(settings).fill_to);
    };
    // A mark without fields: scripts test for it.
    d.components.push_back(component("Bot", {}, true, std::nullopt));
    return d;
}

}  // namespace morva::blocks
