// The dropper block's behaviour: `claim`, `enable` and `setValue` on a dropper, the `dropper`
// system and the player-left hook.

#include <fmt/format.h>

#include "morva/morva-blocks/blocks/dropper/live/dropper_context.h"
#include "morva/morva-blocks/blocks/dropper/live/dropper_system.h"
#include "morva/morva-blocks/settings/config_reads.h"
#include "morva/morva-blocks/live/behaviours.h"
#include "morva/morva-world/command/command.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/registry/registry.h"

namespace morva::blocks {

namespace {

// Fields of `Dropper`.
constexpr std::uint16_t value_at = 0, enabled_at = 2, owner_at = 3;

BlockCallResult set_dropper_field(world::World& world, std::span<const Value> args,
                                  std::uint16_t field, Value value) {
    const auto dropper = entity_of(item_at(args, 0));
    if (!dropper) return std::unexpected(std::string("argument 0: expected a dropper"));
    const auto kind = world::kind_of(world, &DropperContext::dropper);
    if (!kind) return std::unexpected(std::string("no Dropper component"));
    if (!world::has_component(world, *dropper, *kind)) {
        return std::unexpected(fmt::format("entity {} has no Dropper", *dropper));
    }
    auto set = world::apply_world_op(world, world::op::SetField{*dropper, *kind, field, value});
    if (!set) return std::unexpected(set.error().to_string());
    return std::optional<Value>();
}

BlockCallResult claim(world::World& world, std::span<const Value> args) {
    return set_dropper_field(world, args, owner_at, Value::entity(entity_of(item_at(args, 1))));
}

BlockCallResult enable(world::World& world, std::span<const Value> args) {
    return set_dropper_field(world, args, enabled_at, Value::boolean(bool_of(item_at(args, 1))));
}

BlockCallResult set_value(world::World& world, std::span<const Value> args) {
    const Value* given = item_at(args, 1);
    const std::int64_t value =
        given && given->as_int() ? std::clamp<std::int64_t>(*given->as_int(), 0, 1000000) : 0;
    return set_dropper_field(world, args, value_at, Value::integer(value));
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
