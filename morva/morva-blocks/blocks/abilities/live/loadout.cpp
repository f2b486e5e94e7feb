/*
 * Reads a player's `Abilities` into an `AbilityState`, works on that copy and writes it back whole
 * through `store_abilities`, which skips a write that changes nothing. A cast recharges the copy,
 * asks for a refusal, spends charge and mana, stores the result, and only then applies the
 * caster's moves, the effect of the ability's kind and the cast event. The per-tick regeneration
 * first tests the raw component values and builds the full state only for a player whose mana or
 * charges would change. Both paths use the world time in seconds, so a charge coming back does not
 * depend on which of them sees it first.
 */
#include "morva/morva-blocks/blocks/abilities/live/loadout.h"

#include <algorithm>
#include <cmath>

#include "lib/base/assert.h"
#include "morva/morva-blocks/blocks/abilities/ability_casts.h"
#include "morva/morva-blocks/blocks/abilities/ability_records.h"
#include "morva/morva-blocks/blocks/abilities/reads/abilities_context.h"
#include "morva/morva-blocks/blocks/health/live/health_state.h"
#include "morva/morva-blocks/blocks/health/live/statuses.h"
#include "morva/morva-blocks/blocks/weapons/live/hit_tests.h"
#include "morva/morva-blocks/blocks/weapons/live/projectiles.h"
#include "morva/morva-blocks/blocks/weapons/live/weapon_state.h"
#include "morva/morva-world/blocks/block_records.h"
#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/characters/body.h"
#include "morva/morva-world/characters/move_effects_edit.h"
#include "morva/morva-world/command/command.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/entities/phases.h"
#include "morva/morva-world/entities/spawn.h"
#include "morva/morva-world/players/players.h"
#include "morva/morva-world/registry/registry.h"
#include "morva/morva-world/scene/sprite_calls.h"

namespace morva::blocks {

namespace {

using schema::Vec3;

// An empty `shield` means the request names no amount; the shield cast passes the ability's power
// there.
ApplyRequest request(std::string status, double seconds, ScriptId source,
                     std::optional<double> shield = std::nullopt) {
    return ApplyRequest{std::move(status), seconds, source, shield, 1};
}

// The `area` kind: a buff on the caster and its team, a debuff on everyone else in range.
void area_cast(world::World& world, ScriptId caster, const AbilityRow& row) {
    const auto def = world_status_def(world, row.effect);
    // An effect without a definition counts as a debuff, so it goes to everyone in range except
    // the caster and its team.
    const bool buff = def && def->buff;
    const auto at = world::position_of(world, caster);
    const auto health = world::kind_of(world, &HealthContext::health);
    // Without a caster position or a health kind there is nobody to reach, and the cast ends here
    // with its cost already spent.
    if (!at || !health) return;
    const float power = static_cast<float>(ability_power(row));
    const auto mine = weapons::team_text(world, caster);
    for (ScriptId id : world::query_ids(world, std::span(&*health, 1))) {
        if (dead_state(world, id)) continue;
        const auto there = world::position_of(world, id);
        if (!there) continue;
        const float dx = there->x - at->x, dy = there->y - at->y, dz = there->z - at->z;
        // The distance covers all three axes and the edge counts: with power 5 an offset of (3, 4,
        // 0) is reached, (3, 4, 1) at about 5.1 is not. Written as a negated `<=` so that a NaN
        // distance is skipped too.
        if (!(std::sqrt(dx * dx + dy * dy + dz * dz) <= power)) continue;
        bool ally = id == caster;
        // An empty team text is no team, so two players without one are not allies; the caster is
        // its own ally either way.
        if (!ally && mine && !mine->empty()) {
            const auto theirs = weapons::team_text(world, id);
            ally = theirs && *theirs == *mine;
        }
        // Equal flags pick the targets: a buff (true) reaches allies (true), a debuff (false)
        // reaches those who are not allies (false).
        if (buff == ally) (void)apply_status(world, id, request(row.effect, row.duration, caster));
    }
}

}  // namespace

std::optional<AbilityState> abilities_of(const world::World& world, ScriptId player) {
    const auto record =
        world::record<AbilitiesRecord>(world, player, &AbilitiesContext::abilities_kind);
    if (!record) return std::nullopt;
    return ability_state(*record);
}

void store_abilities(world::World& world, ScriptId player, const AbilityState& state) {
    const auto kind = world::kind_of(world, &AbilitiesContext::abilities_kind);
    if (!kind) return;
    const AbilitiesRecord record = abilities_record(state);
    const ValueList* held = world::component_values(world, player, *kind);
    // The comparison is between records, the form that is stored, so a difference that
    // `abilities_record` does not carry over causes no write.
    if (held && read_record<AbilitiesRecord>(*held) == record) return;
    (void)world::set_record(world, player, *kind, record);
}

std::optional<AbilityEntry> fresh_ability_entry(const world::World& world, std::string_view id) {
    const AbilityRow* row = ability_row_by_id(world, id);
    if (!row) return std::nullopt;
    // A `ready_at` of 0 means that no recharge is running. Charges are held to 1 to 9, so a row
    // with 0 gives one charge and a row with 12 gives nine.
    return AbilityEntry{row->id, 0,
                        static_cast<std::uint32_t>(std::clamp<std::int64_t>(row->charges, 1, 9))};
}

std::vector<AbilityEntry> merge_loadout(const world::World& world,
                                        std::span<const AbilityEntry> old,
                                        std::span<const std::string> ids) {
    std::vector<AbilityEntry> out;
    for (const std::string& id : ids) {
        if (out.size() >= loadout_limit) break;
        if (std::any_of(out.begin(), out.end(), [&](const AbilityEntry& e) { return e.id == id; }))
            continue;
        // The old entry is looked for before a fresh one is made, so reordering or saving a
        // loadout again does not refill spent charges or clear a running cooldown.
        const auto kept =
            std::find_if(old.begin(), old.end(), [&](const AbilityEntry& e) { return e.id == id; });
        if (kept != old.end()) {
            out.push_back(*kept);
        } else if (auto fresh = fresh_ability_entry(world, id)) {
            out.push_back(std::move(*fresh));
        }
    }
    TOVLEN_ASSERT(out.size() <= loadout_limit, "a merged loadout holds more than its limit");
    return out;
}

CasterFacts server_caster_facts(const world::World& world, ScriptId player) {
    // The first fact is the negated private place, so an owned place makes abilities unusable
    // there.
    return CasterFacts{!world::in_owned_place(world, player), !dead_state(world, player),
                       status_multipliers(world, player).stunned};
}

std::optional<std::string> cast_refusal(const world::World& world, ScriptId player,
                                        const AbilityState& state, const AbilityRow& row) {
    switch (ability_castability(server_caster_facts(world, player), state, row)) {
        case AbilityCastability::not_usable:
            return "locked";
        case AbilityCastability::not_alive:
            return "dead";
        case AbilityCastability::stunned:
            return "stunned";
        case AbilityCastability::no_charge:
            return "cooldown";
        case AbilityCastability::no_mana:
            return "mana";
        case AbilityCastability::ready:
            return std::nullopt;
    }
    return std::nullopt;
}

bool cast_ability(world::World& world, ScriptId player, std::string_view id) {
    const AbilityRow* row = ability_row_by_id(world, id);
    auto state = abilities_of(world, player);
    if (!row || !state) return false;
    const double now = world::scene::world_time(world);
    for (AbilityEntry& entry : state->entries) {
        // Charges that came due since the last tick count for this cast. If the cast is refused,
        // this copy is dropped and the next regeneration works the same charges out again from the
        // stored state.
        if (const AbilityRow* own = ability_row_by_id(world, entry.id)) recharge(entry, *own, now);
    }
    if (auto reason = cast_refusal(world, player, *state, *row)) {
        world::emit_event(world, &AbilitiesContext::refused,
                          AbilityRefused{player, row->id, std::move(*reason)});
        return false;
    }
    // The entry is used without a comparison to `end()`, so the refusal check above has to turn
    // away an ability that is not in the loadout.
    const auto entry = std::find_if(state->entries.begin(), state->entries.end(),
                                    [&](const AbilityEntry& e) { return e.id == row->id; });
    const auto max = static_cast<std::uint32_t>(std::clamp<std::int64_t>(row->charges, 1, 9));
    // The timer starts only from full charges or when none is running, so a further cast does not
    // push back a recharge under way. With 3 charges and a cooldown of 10, a cast at 100 sets 110
    // and leaves 2; a cast at 104 keeps 110 and leaves 1.
    if (entry->charges >= max || entry->ready_at <= 0) entry->ready_at = now + row->cooldown;
    // The count is unsigned, so taking one from 0 would wrap to a huge number.
    if (entry->charges > 0) entry->charges -= 1;
    // Without a cooldown the charges stay full and the timer set above is cleared again; only mana
    // limits such an ability.
    if (row->cooldown <= 0) {
        entry->charges = max;
        entry->ready_at = 0;
    }
    state->mana = std::max(state->mana - row->cost, 0.0);
    // Stored before any effect runs, so code called from the effects sees the cost as paid.
    // Nothing below gives it back, even when an effect finds no target.
    store_abilities(world, player, *state);

    // Without an aim ray the cast points along negative z from half a unit above the player's
    // position.
    Vec3 origin, direction{0, 0, -1};
    if (const auto aim = world::player_aim_ray(world, player)) {
        origin = aim->origin;
        direction = aim->direction;
    } else {
        const Vec3 at = world::position_of(world, player).value_or(Vec3{});
        origin = {at.x, at.y + 0.5f, at.z};
    }
    // The origin was taken before these moves, so a projectile starts from where the player aimed,
    // not from where a move takes them.
    for (const DeclaredMove& move : cast_moves(*row)) {
        world::apply_press_move(world, player, move, direction, world.tick);
    }
    const double power = ability_power(*row);
    switch (row->kind) {
        case AbilityKind::heal: {
            const Value args[] = {Value::entity(player), Value::number(power)};
            (void)world::call_function(world, &AbilitiesContext::heal, args);
            break;
        }
        case AbilityKind::projectile: {
            const auto weapon = weapons::weapon_by_name(world, row->weapon);
            // A missing weapon, or one of another kind, launches nothing; the cast still counts
            // and its event is still sent.
            if (weapon && weapon->kind == WeaponKind::projectile) {
                weapons::spawn_projectile(world, player, *weapon, origin, direction);
            }
            break;
        }
        case AbilityKind::area:
            area_cast(world, player, *row);
            break;
        case AbilityKind::shield:
            (void)apply_status(world, player, request("shielded", row->duration, player, power));
            break;
        case AbilityKind::buff:
            (void)apply_status(world, player, request(row->effect, row->duration, player));
            break;
        default:
            break;
    }
    world::emit_event(world, &AbilitiesContext::cast,
                      AbilityCast{player, row->id, origin, direction});
    return true;
}

namespace {

// The entry of one slot as the `Abilities` lists hold it, without its id: what a recharge reads
// and changes.
AbilityEntry held_entry(std::span<const Value> ready_at, std::span<const Value> charges,
                        std::size_t i) {
    AbilityEntry entry;
    // A list that is too short or holds another type reads as 0, so damaged values give an entry
    // with no timer or no charges instead of an error.
    const double* ready = i < ready_at.size() ? ready_at[i].as_float() : nullptr;
    entry.ready_at = ready ? *ready : 0;
    const std::int64_t* count = i < charges.size() ? charges[i].as_int() : nullptr;
    // Held to 0 to 9: a stored -2 reads as 0 and a stored 12 as 9.
    entry.charges =
        count && *count > 0 ? static_cast<std::uint32_t>(std::min<std::int64_t>(*count, 9)) : 0;
    return entry;
}

// The player's state brought up to `now`, read in place; none when nothing would change.
bool regenerates(const ValueList& values, const AbilitiesSettings& settings, double step,
                 double now, std::span<const AbilityRow> rows) {
    const double mana = field_of(values, &AbilitiesRecord::mana);
    // A NaN mana setting means no upper limit. `std::min` also pulls mana above the limit down to
    // it, which counts as a change.
    const double next =
        std::isnan(settings.mana) ? mana + step : std::min(settings.mana, mana + step);
    // The new mana passes through the record before the comparison, so a step that does not alter
    // the stored value is not a change. At a limit of 100 with 100 held, this is false and the
    // charges decide.
    if (abilities_record(AbilityState{{}, next}).mana != mana) return true;
    const auto ids = field_of(values, &AbilitiesRecord::ids);
    const auto ready_at = field_of(values, &AbilitiesRecord::ready_at);
    const auto charges = field_of(values, &AbilitiesRecord::charges);
    for (std::size_t i = 0; i < ids.size(); ++i) {
        const std::string* id = ids[i].as_str();
        const AbilityRow* row = id ? ability_row_with_id(rows, *id) : nullptr;
        if (!row) continue;
        const AbilityEntry held = held_entry(ready_at, charges, i);
        AbilityEntry entry = held;
        recharge(entry, *row, now);
        // Both entries have an empty id, so only the timer and the charges can differ.
        if (!(entry == held)) return true;
    }
    return false;
}

}  // namespace

void regenerate_abilities(world::World& world, std::span<const ScriptId> players) {
    const AbilitiesContext* c = abilities_context(world);
    if (!c) return;
    const AbilitiesSettings& settings = c->settings;
    const double now = world::scene::world_time(world);
    // The regeneration per second is spread over the ticks: 5 a second at 20 ticks adds 0.25 each
    // time. A tick rate of 0 divides by 1.
    const double step = settings.mana_regen / std::max<double>(world.tick_hz, 1);
    for (ScriptId player : players) {
        const ValueList* values = world::component_values(world, player, c->abilities_kind);
        // `regenerates` repeats the mana and recharge rules used below; change both together, or
        // due changes are skipped or states are read for nothing.
        if (!values || !regenerates(*values, settings, step, now, c->abilities)) continue;
        AbilityState state = read_ability_state(*values);
        const double mana = state.mana + step;
        state.mana = std::isnan(settings.mana) ? mana : std::min(settings.mana, mana);
        for (AbilityEntry& entry : state.entries) {
            if (const AbilityRow* row = ability_row_with_id(c->abilities, entry.id))
                recharge(entry, *row, now);
        }
        store_abilities(world, player, state);
    }
}

}  // namespace morva::blocks
