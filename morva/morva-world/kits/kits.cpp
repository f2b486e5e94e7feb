/*
 * Keeps the world's kit list and answers questions by asking the kits in list order. Yes-or-no
 * questions are true as soon as one kit says so, while lookups take the first kit that fits, so
 * order matters for them. A kit may leave a hook empty, which is why each one is tested before it
 * is called.
 */
#include "morva/morva-world/kits/kits.h"

#include <functional>

#include "morva/morva-blocks/kits/package_kits.h"

namespace morva::world {

std::optional<std::string> install_kit_slots(World& world, std::vector<KitEntry> kits) {
    // The check comes before the move, so on a conflict the world keeps its previous kits and the
    // caller gets the conflict text.
    if (auto conflict = blocks::kit_slot_conflict(kits)) return conflict;
    world.kits = std::move(kits);
    return std::nullopt;
}

KitValues& kit_values(World& world) {
    // Creates the resource on first use, so the dereference below has something to point at; the
    // const overload can't create it and may return null.
    if (!world.store.resource<KitValues>()) world.store.insert_resource(KitValues{});
    return *world.store.resource_mut<KitValues>();
}

const KitValues* kit_values(const World& world) { return world.store.resource<KitValues>(); }

bool has_kit(const World& world, std::string_view name) {
    for (const KitEntry& kit : world.kits) {
        if (kit.first == name) return true;
    }
    return false;
}

bool reach_unlimited(const World& world, ScriptId player) {
    for (const KitEntry& kit : world.kits) {
        if (kit.second.tap_hook && kit.second.tap_hook(world, player)) return true;
    }
    return false;
}

const blocks::KitViewHook* kit_view_hook(const World& world, std::uint8_t mode,
                                         std::uint8_t sub_mode) {
    for (const KitEntry& kit : world.kits) {
        const auto& hook = kit.second.view_hook;
        // The sub mode counts only for mode 6: a hook for mode 6, sub mode 2 doesn't answer 6/1,
        // while a hook for mode 3 answers every sub mode. The pointer leads into `world.kits` and
        // must not be kept past a change of that list.
        if (hook && hook->mode == mode && (mode != 6 || hook->sub_mode == sub_mode)) return &*hook;
    }
    return nullptr;
}

std::optional<KitPlace> kit_place_at(const World& world, schema::Vec3 point) {
    for (const KitEntry& kit : world.kits) {
        // The first kit with this hook has the final word: if it returns none, later kits are not
        // asked.
        if (kit.second.place_at) return kit.second.place_at(world, point);
    }
    return std::nullopt;
}

bool kit_phases_active(const World& world) {
    for (const KitEntry& kit : world.kits) {
        if (kit.second.phases_hook && kit.second.phases_hook(world)) return true;
    }
    return false;
}

const blocks::MoveRules* kit_move_rules(const World& world) {
    for (const KitEntry& kit : world.kits) {
        if (kit.second.rules) return kit.second.rules;
    }
    return nullptr;
}

bool kit_player_bodiless(const World& world, ScriptId player) {
    for (const KitEntry& kit : world.kits) {
        if (kit.second.player_bodiless && kit.second.player_bodiless(world, player)) return true;
    }
    return false;
}

bool kit_characters_pass(const World& world) {
    for (const KitEntry& kit : world.kits) {
        if (kit.second.characters_pass && kit.second.characters_pass(world)) return true;
    }
    return false;
}

void run_kit_sync_hooks(World& world) {
    // The hooks are copied out before any runs, because each gets a mutable world: one that
    // replaced `world.kits` would otherwise invalidate the loop and destroy the function being
    // called.
    std::vector<std::function<void(World&)>> hooks;
    for (const KitEntry& kit : world.kits) {
        if (kit.second.sync_hook) hooks.push_back(kit.second.sync_hook);
    }
    for (const auto& hook : hooks) hook(world);
}

}  // namespace morva::world
