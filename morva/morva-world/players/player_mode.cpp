/*
 * Derives a player's mode from two stored inputs, the spectator flag in `ModeOf` and the owners'
 * `Claims`, and passes the result on when it changes. `claim_mode` edits the claim list and then
 * hands the current flag to `set_player_mode`, which recomputes, stores, refreshes the body and
 * queues the event. Readers take the stored mode and never recompute it, so code that edits claims
 * must call `set_player_mode` afterwards. The fill bot count is worked out separately, from kits
 * and blocks.
 */
#include "morva/morva-world/players/player_mode.h"

#include <algorithm>

#include "lib/base/text.h"
#include "morva/morva-world/blocks/block_context.h"
#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/characters/body.h"
#include "morva/morva-world/players/players.h"

namespace morva::world {

namespace {

constexpr std::string_view script_owner = "script";

PlayerMode mode_from_claims(const Claims* claims, bool spectating) {
    if (spectating) return PlayerMode::Spectating;
    if (!claims || claims->claims.empty()) return PlayerMode::Playing;
    for (const ModeClaim& c : claims->claims) {
        if (c.owner == script_owner) return c.mode;
    }
    // `std::max` compares the enumerators themselves, so reordering `PlayerMode` would change
    // which claim wins here.
    PlayerMode best = PlayerMode::Playing;
    for (const ModeClaim& c : claims->claims) best = std::max(best, c.mode);
    return best;
}

}  // namespace

std::string_view player_mode_name(PlayerMode mode) {
    switch (mode) {
        case PlayerMode::Playing:
            return "playing";
        case PlayerMode::Waiting:
            return "waiting";
        case PlayerMode::Spectating:
            return "spectating";
    }
    return "playing";
}

std::optional<PlayerMode> player_mode_from_name(std::string_view name) {
    for (PlayerMode m : {PlayerMode::Playing, PlayerMode::Waiting, PlayerMode::Spectating}) {
        if (player_mode_name(m) == name) return m;
    }
    return std::nullopt;
}

PlayerMode player_mode(const World& world, ScriptId entity) {
    auto handle = entity_by_id(world, entity);
    const ModeOf* mode = handle ? world.store.get<ModeOf>(*handle) : nullptr;
    return mode ? mode->mode : PlayerMode::Playing;
}

// Reads the flag, not the mode: a player whose claims alone give spectating has that mode but is
// no spectator here.
bool is_spectator(const World& world, ScriptId entity) {
    auto handle = entity_by_id(world, entity);
    const ModeOf* mode = handle ? world.store.get<ModeOf>(*handle) : nullptr;
    return mode && mode->spectator;
}

bool claim_mode(World& world, ScriptId player, std::string_view owner,
                std::optional<PlayerMode> mode) {
    if (world.mirror || !player_entry(world, player)) return true;
    auto entity = entity_by_id(world, player);
    if (!entity) return true;
    // Cut before the lookup, so two owners that agree in their first 32 characters share one
    // claim.
    const std::string_view key = base::cut_at_char_limit(owner, owner_chars);
    // The claims are edited where they are held, so that a renewed claim reuses the list's room.
    Claims* claims = world.store.get_mut<Claims>(*entity);
    if (!claims) {
        // Room for every owner a player may hold claims of.
        Claims made;
        made.claims.reserve(owner_limit);
        world.store.insert(*entity, std::move(made));
        claims = world.store.get_mut<Claims>(*entity);
    }
    std::vector<ModeClaim>& list = claims->claims;
    const auto held = std::ranges::find(list, key, &ModeClaim::owner);
    if (mode) {
        // A 17th owner is refused whole: its claim would otherwise vanish unseen.
        if (held == list.end() && list.size() >= owner_limit) return false;
        // The renewed claim moves to the end, its owner's text kept.
        if (held != list.end()) {
            // Renewing a in [a, b, c] gives [b, c, a], which is why `list.back()` is the renewed
            // claim on the next line.
            std::rotate(held, held + 1, list.end());
            list.back().mode = *mode;
        } else {
            list.push_back(ModeClaim{std::string(key), *mode});
        }
    } else if (held != list.end()) {
        list.erase(held);
    }
    // The flag is passed back unchanged, so only the claims can move the mode here.
    set_player_mode(world, player, is_spectator(world, player));
    return true;
}

void set_player_mode(World& world, ScriptId entity, bool spectating) {
    auto handle = entity_by_id(world, entity);
    if (!handle) return;
    PlayerMode next = mode_from_claims(world.store.get<Claims>(*handle), spectating);
    const ModeOf* held = world.store.get<ModeOf>(*handle);
    PlayerMode old = held ? held->mode : PlayerMode::Playing;
    // Without a `ModeOf` a player already reads as playing and not spectating, so that state is
    // not stored. The flag can change while the mode stays: setting it on a player whose claims
    // already give spectating writes the component, then returns below without an event.
    bool write = held ? (held->spectator != spectating || held->mode != next)
                      : (spectating || next != PlayerMode::Playing);
    if (write) world.store.insert(*handle, ModeOf{next, spectating});
    if (next == old) return;
    refresh_character_body(world, entity);
    emit_block_event(world, world.known_events.mode_changed,
                     {Value::entity(entity), Value::string(std::string(player_mode_name(old))),
                      Value::string(std::string(player_mode_name(next)))});
}

std::uint32_t fill_bot_target(const World& world) {
    for (const blocks::KitEntry& kit : world.kits) {
        if (!kit.second.fill_bots_allowed) continue;
        // A yes from the first kit with the hook ends the search too; later kits are not asked.
        if (!kit.second.fill_bots_allowed(world)) return 0;
        break;
    }
    for (const BlockConfig& config : world.blocks) {
        if (config.descriptor.fill_bots) return config.descriptor.fill_bots(config.settings);
    }
    return 0;
}

}  // namespace morva::world
