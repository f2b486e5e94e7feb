// The places block's behaviour: its script calls (where players stand, visits, going home or to
// the lobby, visitors, a base's copies and bounds, locks), its per-tick system and its
// player-left hook.

#include <fmt/format.h>

#include "morva/morva-blocks/blocks/places/live/place_bases.h"
#include "morva/morva-blocks/blocks/places/live/place_visits.h"
#include "morva/morva-blocks/blocks/places/reads/places_scene_check.h"
#include "morva/morva-blocks/live/behaviours.h"
#include "morva/morva-blocks/runtime/building/places_reads.h"
#include "morva/morva-blocks/runtime/call_args.h"
#include "morva/morva-world/entities/phases.h"
#include "morva/morva-world/players/players.h"

namespace morva::blocks {

namespace {

BlockCallResult some(Value v) { return std::optional<Value>(std::move(v)); }
BlockCallResult nothing() { return std::optional<Value>(); }

world::PlayerKey key_of(const world::World& world, ScriptId player) {
    return world::is_player(world, player).second;
}

// The checked player arguments of a call, in order; the first error otherwise.
template <std::size_t N>
std::expected<std::array<ScriptId, N>, std::string> players_in(const world::World& world,
                                                               std::span<const Value> args) {
    std::array<ScriptId, N> out{};
    for (std::size_t i = 0; i < N; ++i) {
        auto player = arg_player(world, args, i);
        if (!player) return std::unexpected(player.error());
        out[i] = *player;
    }
    return out;
}

constexpr std::string_view lock_texts[] = {"friends", "party", "nobody"};

}  // namespace

void bind_places(BlockBinder& b) {
    b.scene_check(check_places_scene, 6);
    b.context<PlacesContext>(resolve_places_context);
    b.native("home", [](world::World& world, ValueList args) -> BlockCallResult {
        auto p = players_in<1>(world, args);
        if (!p) return std::unexpected(p.error());
        auto phase = world::phase_of(world, (*p)[0]);
        return some(
            Value::boolean(phase && phase->owned && phase->owner == key_of(world, (*p)[0])));
    });
    b.native("hostOf", [](world::World& world, ValueList args) -> BlockCallResult {
        auto p = players_in<1>(world, args);
        if (!p) return std::unexpected(p.error());
        auto phase = world::phase_of(world, (*p)[0]);
        std::optional<ScriptId> host;
        if (phase && phase->owned) host = world::player_character_id(world, phase->owner);
        return some(Value::entity(host));
    });
    b.native("visit", [](world::World& world, ValueList args) -> BlockCallResult {
        auto p = players_in<2>(world, args);
        if (!p) return std::unexpected(p.error());
        auto refused = try_visit(world, (*p)[0], (*p)[1]);
        return some(
            Value::string(refused ? std::string(visit_refusal_text(*refused)) : std::string()));
    });
    b.native("goHome", [](world::World& world, ValueList args) -> BlockCallResult {
        auto p = players_in<1>(world, args);
        if (!p) return std::unexpected(p.error());
        end_visit(world, (*p)[0], "home");
        go_home(world, (*p)[0]);
        return nothing();
    });
    b.native("toLobby", [](world::World& world, ValueList args) -> BlockCallResult {
        auto p = players_in<1>(world, args);
        if (!p) return std::unexpected(p.error());
        end_visit(world, (*p)[0], "lobby");
        send_to_lobby(world, (*p)[0]);
        return nothing();
    });
    b.native("visitorsOf", [](world::World& world, ValueList args) -> BlockCallResult {
        auto p = players_in<1>(world, args);
        if (!p) return std::unexpected(p.error());
        ValueList list;
        for (const ScriptId v : visitors_of(world, key_of(world, (*p)[0])))
            list.push_back(Value::entity(v));
        return some(Value::list(std::move(list)));
    });
    b.native("find", [](world::World& world, ValueList args) -> BlockCallResult {
        auto p = players_in<1>(world, args);
        if (!p) return std::unexpected(p.error());
        const world::PlayerKey key = key_of(world, (*p)[0]);
        auto base = world::base_by_owner(world, key);
        if (!base) return some(Value::entity(std::nullopt));
        auto copy =
            world::entity_by_name(world, fmt::format("{}#{}", arg_text(args, 1), base->slot));
        auto phase = copy ? world::phase_of(world, *copy) : std::nullopt;
        const bool ours = phase && phase->owner == key && phase->slot == base->slot;
        return some(Value::entity(ours ? copy : std::nullopt));
    });
    b.native("lock", [](world::World& world, ValueList args) -> BlockCallResult {
        auto p = players_in<1>(world, args);
        if (!p) return std::unexpected(p.error());
        const LockMode mode = lock_mode_of(world, key_of(world, (*p)[0]));
        return some(Value::string(std::string(lock_texts[static_cast<std::size_t>(mode)])));
    });
    b.native("setLock", [](world::World& world, ValueList args) -> BlockCallResult {
        auto p = players_in<1>(world, args);
        if (!p) return std::unexpected(p.error());
        const std::string text = arg_text(args, 1);
        for (std::size_t m = 0; m < std::size(lock_texts); ++m) {
            if (lock_texts[m] != text) continue;
            set_lock_mode(world, key_of(world, (*p)[0]), static_cast<LockMode>(m));
            return nothing();
        }
        return std::unexpected(
            fmt::format("places.setLock: \"{}\" is no lock; use friends, party or nobody", text));
    });
    b.native("bounds", [](world::World& world, ValueList args) -> BlockCallResult {
        auto p = players_in<1>(world, args);
        if (!p) return std::unexpected(p.error());
        auto base = world::base_by_owner(world, key_of(world, (*p)[0]));
        if (!base || !place_template(world)) return some(Value::list({}));
        return some(Value::list({Value::vec3(base->min), Value::vec3(base->max)}));
    });
    b.system("places", places_system);
    b.hook(Hook::player_left, places_on_player_left);
}

}  // namespace morva::blocks
