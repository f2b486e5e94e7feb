// The dropper block's behaviour: `claim`, `enable` and `setValue` on a dropper, the `dropper`
// system and the player-left hook.

#include <fmt/format.h>

#include "morva/morva-blocks/blocks/dropper/dropper_records.h"
#include "morva/morva-blocks/blocks/dropper/live/dropper_system.h"
#include "morva/morva-blocks/blocks/dropper/reads/dropper_context.h"
#include "morva/morva-blocks/live/behaviours.h"
#include "morva/morva-blocks/settings/config_reads.h"
#include "morva/morva-world/blocks/block_records.h"
#include "morva/morva-world/command/command.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/registry/registry.h"

namespace morva::blocks {

namespace {

// Changes the dropper's record through `change` and writes it back.
template <typename F>
BlockCallResult change_dropper(world::World& world, std::span<const Value> args, F&& change) {
    const auto dropper = entity_of(item_at(args, 0));
    if (!dropper) return std::unexpected(std::string("argument 0: expected a dropper"));
    const auto kind = world::kind_of(world, &DropperContext::dropper);
    if (!kind) return std::unexpected(std::string("no Dropper component"));
    auto record = world::record<DropperRecord>(world, *dropper, *kind);
    if (!record) return std::unexpected(fmt::format("entity {} has no Dropper", *dropper));
    change(*record);
    auto set = world::apply_world_op(
        world, world::op::SetComponent{*dropper, *kind, record_values(*record)});
    if (!set) return std::unexpected(set.error().to_string());
    return std::optional<Value>();
}

BlockCallResult claim(world::World& world, std::span<const Value> args) {
    const auto player = entity_of(item_at(args, 1));
    return change_dropper(world, args, [&](DropperRecord& d) { d.owner = player; });
}

BlockCallResult enable(world::World& world, std::span<const Value> args) {
    const bool on = bool_of(item_at(args, 1));
    return change_dropper(world, args, [&](DropperRecord& d) { d.enabled = on; });
}

BlockCallResult set_value(world::World& world, std::span<const Value> args) {
    const Value* given = item_at(args, 1);
    const std::int64_t value =
        given && given->as_int() ? std::clamp<std::int64_t>(*given->as_int(), 0, 1000000) : 0;
    return change_dropper(world, args, [&](DropperRecord& d) { d.value = value; });
}

}  // namespace

void bind_dropper(BlockBinder& b) {
    b.context<DropperContext>(resolve_dropper_context);
    b.view("claim", claim);
    b.view("enable", enable);
    b.view("setValue", set_value);
    b.system("dropper", dropper_system);
    b.hook(Hook::player_left, dropper_player_left);
}

}  // namespace morva::blocks
