#include "morva/morva-blocks/blocks/inventory/inventory_block.h"

#include "morva/morva-blocks/blocks/inventory/inventory_state.h"
#include "morva/morva-blocks/declare.h"

namespace morva::blocks {

using namespace declare;

namespace {

constexpr std::int64_t u32_max = 4294967295;

FieldType item_name() { return text(32); }

}  // namespace

const FieldTable<InventorySettings>& InventorySettings::table() {
    using S = InventorySettings;
    static const auto table = field_table<S>(field("slots", &S::slots, integer(1, 40)),
                                             field("use_range", &S::use_range, number(0, 100)),
                                             field("cooldown", &S::cooldown, number(0, 5)),
                                             field("equip_rate", &S::equip_rate, number(0, 1000)),
                                             field("player_equip", &S::player_equip, boolean()),
                                             field("player_drop", &S::player_drop, boolean()));
    return table;
}

const FieldTable<InventoryState>& InventoryState::table() {
    using R = InventoryState;
    // The slot lists read item for item: an item that is no text is an empty slot, a count that
    // is no integer 0, so the slots keep their places.
    static const auto table =
        field_table<R>(parallel_field("items", &R::items, list_of(item_name(), 40)),
                       parallel_field("counts", &R::counts, list_of(integer(0, 999), 40)),
                       field("equipped", &R::equipped, integer(0, 40)),
                       field("ready", &R::ready, integer(0, u32_max)),
                       field("used", &R::used, integer(-1, u32_max)));
    return table;
}

const FieldTable<EquipClockRecord>& EquipClockRecord::table() {
    static const auto table =
        field_table<EquipClockRecord>(field("next", &EquipClockRecord::next, integer(0, u32_max)));
    return table;
}

const FieldTable<InventoryPlayer>& InventoryPlayer::table() {
    static const auto table =
        field_table<InventoryPlayer>(field("player", &InventoryPlayer::player, entity()));
    return table;
}

const FieldTable<ItemsDropped>& ItemsDropped::table() {
    using R = ItemsDropped;
    static const auto table =
        field_table<R>(field("player", &R::player, entity()), field("item", &R::item, item_name()),
                       field("count", &R::count, integer(0, 999)));
    return table;
}

const FieldTable<ItemUsed>& ItemUsed::table() {
    using R = ItemUsed;
    static const auto table = field_table<R>(
        field("player", &R::player, entity()), field("item", &R::item, item_name()),
        field("target", &R::target, entity()), field("position", &R::position, vector3()));
    return table;
}

BlockDescriptor declare_inventory_block() {
    BlockDescriptor d;
    d.name = "inventory";
    d.version = {1, 5};
    d.settings = inventory_settings_table().fields();
    d.components.push_back(component("Inventory", InventoryState::table(), true));
    d.components.push_back(component("EquipClock", EquipClockRecord::table(), false));
    d.events.push_back(event("Changed", InventoryPlayer::table()));
    d.events.push_back(event("Dropped", ItemsDropped::table()));
    d.events.push_back(event("Used", ItemUsed::table()));
    d.events.back().known = KnownEvent::item_used;
    auto player_item_count = [] {
        return items<ParamDecl>(param("player", entity()), param("item", text(32)),
                                param("count", integer(0, 1000000)));
    };
    auto player_slot = [] {
        return items<ParamDecl>(param("player", entity()), param("slot", integer(0, 40)));
    };
    d.functions.push_back(function("give", player_item_count(), integer(0, 1000000), {}));
    // `take` and `count` cut a long item name as `give` cuts it, so they find what `give` stored.
    d.functions.push_back(function("take", player_item_count(), boolean(), {}));
    d.functions.push_back(
        function("count", items<ParamDecl>(param("player", entity()), param("item", text(32))),
                 integer(0, 999), {}));
    d.functions.push_back(function("equip", player_slot(), boolean(), {}));
    d.functions.push_back(function("request", player_slot(), boolean(), {}));
    d.functions.push_back(
        function("equipped", items<ParamDecl>(param("player", entity())), text(32), {}));
    d.functions.push_back(
        function("clear", items<ParamDecl>(param("player", entity())), std::nullopt, {}));
    d.systems.push_back(system("assign_joined", 0));
    d.systems.push_back(system("equip_requests", 0));
    d.systems.push_back(system("use_items", 0));
    return d;
}

}  // namespace morva::blocks
