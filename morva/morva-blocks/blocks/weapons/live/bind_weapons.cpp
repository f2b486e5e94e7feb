// The weapons block's behaviour: arming, ammunition, reloads and shots as scripts call them, the
// `weapons`, `projectiles` and `rewind` systems, and the `reload` and `aim` actions the block
// offers players.

#include <algorithm>

#include "morva/morva-blocks/blocks/weapons/live/firing.h"
#include "morva/morva-blocks/blocks/weapons/live/projectiles.h"
#include "morva/morva-blocks/blocks/weapons/live/rewind_history.h"
#include "morva/morva-blocks/blocks/weapons/live/weapon_state.h"
#include "morva/morva-blocks/live/behaviours.h"
#include "morva/morva-blocks/settings/config_reads.h"
#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/characters/components.h"
#include "morva/morva-world/command/command.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/players/players.h"
#include "morva/morva-world/registry/registry.h"

namespace morva::blocks {

namespace {

using namespace weapons;

// The entity the first argument names, when it exists.
std::optional<ScriptId> subject_arg(const world::World& world, std::span<const Value> args) {
    // A value that is no entity and an entity that is gone both end as an empty id, so the callers
    // below have a single case to test.
    const auto id = entity_of(item_at(args, 0));
    if (!id || !world::entity_exists(world, *id)) return std::nullopt;
    return id;
}

// An id may be stale or name a plain part, so the entity is looked up before its store is asked
// for a PlayerBody.
bool has_body(const world::World& world, ScriptId id) {
    const auto e = world::entity_by_id(world, id);
    return e && world.store.has<world::PlayerBody>(*e);
}

// Arms the entity with a full magazine of the named weapon. It answers false and changes nothing
// when the entity is gone, the name matches no definition, or the subject is neither a player nor
// has a body.
BlockCallResult give(world::World& world, std::span<const Value> args) {
    const auto id = subject_arg(world, args);
    if (!id) return Value::boolean(false);
    const auto def = weapon_by_name(world, text_of(item_at(args, 1)));
    if (!def) return Value::boolean(false);
    if (!world::is_player(world, *id).first && !has_body(world, *id)) return Value::boolean(false);
    // Fresh timing drops a pending reload, a running swing and the last shot, so the new weapon
    // can fire at once. last_item is carried over because arm_from_item re-arms whenever the
    // equipped item differs from it; without it the equipped item would replace the given weapon
    // at the next step.
    Timing fresh;
    fresh.last_item = read_timing(world, *id).last_item;
    write_timing(world, *id, std::move(fresh));
    return Value::boolean(set_armed(world, *id, {def->name, def->ammo, false}));
}

// Only the armed component goes. The timing is left alone, and with it last_item, so the item that
// is still equipped does not arm the player again on the next step.
BlockCallResult take(world::World& world, std::span<const Value> args) {
    const auto id = subject_arg(world, args);
    const auto kind = world::kind_of(world, &WeaponsContext::armed);
    if (id && kind && world::has_component(world, *id, *kind)) {
        (void)world::apply_world_op(world, world::op::RemoveComponent{*id, *kind});
    }
    return std::nullopt;
}

BlockCallResult of(world::World& world, std::span<const Value> args) {
    const auto id = subject_arg(world, args);
    const auto armed = id ? armed_of(world, *id) : std::nullopt;
    return Value::string(armed ? armed->weapon : std::string());
}

BlockCallResult ammo(world::World& world, std::span<const Value> args) {
    const auto id = subject_arg(world, args);
    const auto armed = id ? armed_of(world, *id) : std::nullopt;
    // Scripts see 0 for an unarmed entity and at most 999 otherwise: a stored count of 1200 reads
    // as 999.
    return Value::integer(armed ? std::clamp<std::int64_t>(armed->ammo, 0, 999) : 0);
}

BlockCallResult reload(world::World& world, std::span<const Value> args) {
    const auto id = subject_arg(world, args);
    const auto armed = id ? armed_of(world, *id) : std::nullopt;
    if (!armed || armed->reloading) return Value::boolean(false);
    const auto def = weapon_by_name(world, armed->weapon);
    // With a magazine of 12, a count of 11 starts a reload and 12 is refused. A definition with
    // ammo 0 has no magazine and is refused here too, since 0 < 0 is false.
    if (!def || !(armed->ammo < def->ammo)) return Value::boolean(false);
    start_reload(world, *id, *def, read_timing(world, *id), armed->ammo);
    return Value::boolean(true);
}

// Meets the same gates as a shot by hand inside fire_with, but not those of may_fire_by_hand, so a
// script can fire for an entity that carries something or holds no button.
BlockCallResult fire(world::World& world, std::span<const Value> args) {
    const auto id = subject_arg(world, args);
    return Value::boolean(id && fire_weapon(world, *id));
}

BlockCallResult set_ammo(world::World& world, std::span<const Value> args) {
    const auto id = subject_arg(world, args);
    const auto armed = id ? armed_of(world, *id) : std::nullopt;
    if (!armed) return std::nullopt;
    const auto def = weapon_by_name(world, armed->weapon);
    // A weapon without a magazine has no count to set, so the call leaves it as it is.
    if (!def || def->ammo <= 0) return std::nullopt;
    // The count stays within the magazine: with 30 rounds, -5 becomes 0 and 50 becomes 30.
    const std::int64_t n = std::clamp<std::int64_t>(int_of(item_at(args, 1), 0), 0, def->ammo);
    Timing timing = read_timing(world, *id);
    // Setting the count cancels a running reload. If reload_end stayed, the weapons step would
    // later fill the magazine over the number set here; the reloading flag is cleared below for
    // the same reason.
    timing.reload_end.reset();
    write_timing(world, *id, std::move(timing));
    (void)set_armed(world, *id, {def->name, n, false});
    return std::nullopt;
}

void add_weapon_actions(world::World& world, std::vector<dravo::package::ActionDef>& actions) {
    // Reload is offered only when at least one weapon of the game has a magazine; aim does not
    // depend on it.
    bool magazine = false;
    if (const WeaponsContext* c = weapons_context(world)) {
        for (const WeaponDef& def : c->defs) magazine = magazine || def.ammo > 0;
    }
    // An action the game already declares under the same id wins, and the block's own is dropped.
    auto has = [&](std::string_view id) {
        return std::any_of(actions.begin(), actions.end(),
                           [&](const auto& action) { return action.id == id; });
    };
    auto reload_action = dravo::package::new_action("reload");
    reload_action.label = "Reload";
    reload_action.icon = "reload";
    reload_action.key = U'r';
    reload_action.priority = 2;
    auto aim_action = dravo::package::new_action("aim");
    aim_action.label = "Aim";
    aim_action.icon = "blaster";
    aim_action.hold = true;
    aim_action.priority = 3;
    if (magazine && !has("reload")) actions.push_back(std::move(reload_action));
    if (!has("aim")) actions.push_back(std::move(aim_action));
    // Reload and aim take priorities 2 and 3, so a sprint at 2 moves behind them to 4. A sprint at
    // another priority keeps it.
    for (auto& action : actions) {
        if (action.id == "sprint" && action.priority == 2) {
            action.priority = 4;
            break;
        }
    }
}

}  // namespace

// Scripts reach the calls by the quoted names, so renaming one here breaks the games that use it.
void bind_weapons(BlockBinder& b) {
    b.context<WeaponsContext>(resolve_weapons_context);
    b.view("give", give);
    b.view("take", take);
    b.view("of", of);
    b.view("ammo", ammo);
    b.view("reload", reload);
    b.view("fire", fire);
    b.view("setAmmo", set_ammo);
    b.system("weapons", weapons_step);
    b.system("projectiles", projectiles_step);
    b.system("rewind", rewind_step);
    b.hook(Hook::add_actions, add_weapon_actions);
}

}  // namespace morva::blocks
