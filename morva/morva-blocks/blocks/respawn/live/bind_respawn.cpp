// The respawn block's behaviour: when the dead come back (auto, button, round), spawn
// protection after every return, checkpoints reached by touch or set by scripts, and whom a
// spectator watches. Death itself is the health block's; this block steers it by hold and
// respawn calls.

#include <algorithm>
#include <initializer_list>

#include "morva/morva-blocks/blocks/health/health_records.h"
#include "morva/morva-blocks/blocks/health/live/health_state.h"
#include "morva/morva-blocks/blocks/health/live/statuses.h"
#include "morva/morva-blocks/blocks/player_controller/player_controller_records.h"
#include "morva/morva-blocks/blocks/respawn/live/checkpoint_save.h"
#include "morva/morva-blocks/blocks/respawn/live/respawn_record.h"
#include "morva/morva-blocks/blocks/respawn/respawn_records.h"
#include "morva/morva-blocks/blocks/rounds/live/match_time.h"
#include "morva/morva-blocks/blocks/save/live/save_store.h"
#include "morva/morva-blocks/blocks/teams/live/team_ops.h"
#include "morva/morva-blocks/live/behaviours.h"
#include "morva/morva-blocks/runtime/call_args.h"
#include "morva/morva-blocks/runtime/presses/action_presses.h"
#include "morva/morva-blocks/settings/config_reads.h"
#include "morva/morva-world/blocks/block_records.h"
#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/blocks/world_events.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/folders/folders.h"
#include "morva/morva-world/players/player_mode.h"
#include "morva/morva-world/players/players.h"
#include "morva/morva-world/players/spectating.h"
#include "morva/morva-world/registry/engine_components.h"
#include "morva/morva-world/registry/registry.h"
#include "morva/morva-world/scene/part_occupants.h"

namespace morva::blocks {

namespace {

// The two `mode` values tested in this file. With any other value `sync` wants no hold, and lifts
// the ones it had placed.
constexpr std::uint8_t mode_button = 1;
constexpr std::uint8_t mode_round = 2;
// With neither of these two values, a spectator who has a team may step only through players of
// that team.
constexpr std::uint8_t spectate_all = 1;
constexpr std::uint8_t spectate_none = 2;
// `reached` is capped here after each increment, so it stays at 2^32 - 1 instead of growing on.
constexpr std::int64_t reached_limit = 4294967295;

// Creates the set on first use, so it needs a mutable world; `holds` below asks the same question
// without creating anything.
template <class Set>
std::set<ScriptId>& ids_of(world::World& world) {
    return world.store.resource_or_insert<Set>().ids;
}

// A set that was never created counts as empty.
template <class Set>
bool holds(const world::World& world, ScriptId id) {
    const Set* s = world.store.resource<Set>();
    return s && s->ids.contains(id);
}

// The arguments stay on the stack: a call per player per tick allocates nothing for them.
template <typename F>
BlockCallResult call(world::World& world, F RespawnContext::*fn,
                     std::initializer_list<Value> args) {
    return world::call_function(world, fn, std::span<const Value>(args.begin(), args.size()));
}

// False in a game without the rounds block, which is not asked: the refusal's text would be
// made every tick.
bool in_round(world::World& world) {
    const RespawnContext* c = respawn_context(world);
    if (!c || !c->in_round) return false;
    return bool_answer(call(world, &RespawnContext::in_round, {}));
}

bool dead(const world::World& world, ScriptId id) { return dead_state(world, id).has_value(); }

// Sets or clears whom the player watches. The record is written and the event sent only when the
// target really changes, so the upkeep may call this on every pass without flooding listeners.
void set_spectating(world::World& world, ScriptId player, bool on, std::optional<ScriptId> target) {
    const auto held = respawn_of(world, player);
    // Switching off a player who has no record must not create one.
    if (!held && !on) return;
    RespawnRecord r = held.value_or(RespawnRecord{});
    // A target passed along with `on` false is ignored.
    const std::optional<ScriptId> next = on ? target : std::nullopt;
    if (r.spectating == next) return;
    r.spectating = next;
    write_respawn(world, player, r);
    world::emit_event(world, &RespawnContext::spectating, SpectatingChanged{player, next});
}

// Starts protection, or ends it when `seconds` comes to 0. The status and the record's
// `protected_until` change together, since the death screen reads the record while the primary
// press handler reads the status. The event goes out in both cases, with 0 seconds for an end.
void protect_player(world::World& world, ScriptId player, double seconds) {
    // NaN has to go before the clamp, because it compares false with both bounds. 90 becomes 60,
    // -5 becomes 0.
    seconds = std::clamp(std::isnan(seconds) ? 0.0 : seconds, 0.0, 60.0);
    RespawnRecord r = respawn_of(world, player).value_or(RespawnRecord{});
    if (seconds > 0) {
        ApplyRequest request;
        request.status = "protected";
        request.seconds = seconds;
        (void)apply_status(world, player, request);
        // Kept as an absolute world time, not a remainder: 3 s given at world time 100 is stored
        // as 103 and needs no countdown.
        r.protected_until = world_seconds(world) + seconds;
    } else {
        (void)remove_status(world, player, "protected");
        r.protected_until = 0;
    }
    // Written for the zero case too, so that the old end time does not outlive the removed status.
    write_respawn(world, player, r);
    world::emit_event(world, &RespawnContext::protected_event, PlayerProtected{player, seconds});
}

// The follow-up to a return from death: the player stops spectating, whether through a round or a
// script, and then gets the protection of the settings. It has to run once per return, which
// `ReturnsHandled` ensures.
void after_respawn(world::World& world, ScriptId player) {
    set_mode_claim(world, player, "respawn", std::nullopt);
    ids_of<ScriptSpectators>(world).erase(player);
    set_spectating(world, player, false, std::nullopt);
    const double seconds = read_respawn_settings(world).invulnerable_seconds;
    // A setting of 0 skips the call altogether, so no `PlayerProtected` with 0 seconds is sent
    // after the return.
    if (seconds > 0) protect_player(world, player, seconds);
}

// Brings a dead player back through the health block; its `Respawned` that follows is then
// already answered, so the return gets one follow-up.
void respawn_through_health(world::World& world, ScriptId player) {
    // A refused call or a false answer ends it here: no mark is left behind that would swallow the
    // follow-up of a later return.
    if (!bool_answer(call(world, &RespawnContext::health_respawn, {Value::entity(player)}))) return;
    // `react_event` takes this mark off when it hears the event, so a later return not started
    // here gets its own follow-up.
    ids_of<ReturnsHandled>(world).insert(player);
    after_respawn(world, player);
}

// Only a dead player goes through the health block. A living one is just sent to its spawn, and
// this path neither grants protection nor ends spectating.
void respawn_now(world::World& world, ScriptId player) {
    if (dead(world, player)) {
        respawn_through_health(world, player);
    } else {
        (void)call(world, &RespawnContext::spawn, {Value::entity(player)});
    }
}

// Moves the player's own spawn point to the checkpoint, or clears it when `entry` is null.
void apply_checkpoint_spawn(world::World& world, ScriptId player, const CheckpointEntry* entry) {
    if (!entry) {
        (void)call(world, &RespawnContext::clear_spawn, {Value::entity(player)});
        // Without an entry there is no part to measure from, so the point is removed, not set to
        // the origin.
        return;
    }
    schema::Vec3 at{0, 0, 0};
    if (const auto t = world::transform_of(world, entry->entity)) at = t->position;
    // Stays 0 for an entity that has no `Part`; the offset then counts from its position.
    float height = 0;
    if (const auto entity = world::entity_by_id(world, entry->entity)) {
        if (const auto* part = world.store.get<world::Part>(*entity)) height = part->size.y;
    }
    // Half the height lifts the point from the part's middle to its top: a part at y = 2 with
    // height 1 and a y offset of 0.5 gives 2 + 0.5 + 0.5 = 3. The offset is added axis by axis,
    // with no rotation applied.
    const schema::Vec3 point{at.x + entry->spawn[0], at.y + height / 2 + entry->spawn[1],
                             at.z + entry->spawn[2]};
    (void)call(world, &RespawnContext::set_spawn, {Value::entity(player), Value::vec3(point)});
}

// Puts the player at a given checkpoint, forwards or backwards; order 0 means none. An order that
// no checkpoint has returns false before anything is changed. `announce` is for real progress: the
// restore and the reset pass false, so they neither count nor send the event.
bool set_checkpoint(world::World& world, ScriptId player, std::int64_t order, bool announce) {
    const auto entries = checkpoint_entries(world);
    const CheckpointEntry* entry = nullptr;
    if (order != 0) {
        // When several checkpoints share an order, the first in the list gives the spawn point.
        const auto it = std::find_if(entries.begin(), entries.end(),
                                     [&](const CheckpointEntry& e) { return e.order == order; });
        if (it == entries.end()) return false;
        // Points into the local `entries`, so it is good only until this function returns.
        entry = &*it;
    }
    const auto held = respawn_of(world, player);
    RespawnRecord r = held.value_or(RespawnRecord{});
    // Setting the order the player already has still refreshes the spawn point, but counts nothing
    // and sends no event.
    const bool counted = announce && (!held || held->checkpoint != order);
    r.checkpoint = order;
    if (counted) r.reached = std::min(r.reached + 1, reached_limit);
    write_respawn(world, player, r);
    apply_checkpoint_spawn(world, player, entry);
    // This write only raises the save: going back from 5 to 2 changes the record and leaves a
    // saved 5 in place.
    persist_checkpoint(world, player, order);
    if (counted) {
        world::emit_event(world, &RespawnContext::checkpoint_reached,
                          CheckpointReached{player, order});
    }
    return true;
}

// Fills `out` with the players this spectator may watch: living, not spectating themselves, and of
// the same team unless the settings allow all. A spectator with no team, or an empty one, is not
// limited by team.
void spectate_candidates(const world::World& world, ScriptId spectator,
                         std::vector<ScriptId>& out) {
    const RespawnSettings& settings = read_respawn_settings(world);
    // Cleared before the early return, so a reused buffer never hands on the candidates of an
    // earlier call.
    out.clear();
    if (settings.spectate == spectate_none) return;
    const std::optional<std::string> team = player_team(world, spectator);
    world::joined_player_ids_into(world, out);
    std::erase_if(out, [&](ScriptId id) {
        if (id == spectator || dead(world, id) ||
            world::player_mode(world, id) == world::PlayerMode::Spectating) {
            return true;
        }
        return settings.spectate != spectate_all && team && !team->empty() &&
               player_team(world, id) != team;
    });
}

// Steps through the candidates in a ring from the current target. When there is no current one, or
// it is no longer a candidate, the first is taken; with no candidates the result is empty.
std::optional<ScriptId> next_spectate_target(world::World& world, ScriptId spectator,
                                             std::optional<ScriptId> current, int step) {
    std::vector<ScriptId>& c = respawn_scratch(world).candidates;
    spectate_candidates(world, spectator, c);
    if (c.empty()) return std::nullopt;
    if (current) {
        const auto it = std::find(c.begin(), c.end(), *current);
        if (it != c.end()) {
            const auto n = static_cast<std::ptrdiff_t>(c.size());
            // Adding `n` keeps the index from going negative: with 3 candidates, index 0 and step
            // -1 give (0 - 1 + 3) % 3 = 2, the last one.
            const auto i = ((it - c.begin()) + step % n + n) % n;
            return c[static_cast<std::size_t>(i)];
        }
    }
    return c.front();
}

// ---- systems ----

// Gives each player, once after joining, the checkpoint the save holds, kept within the course.
// With no checkpoint in the world the saved order is left alone and the restore waits.
void restore_checkpoints(world::World& world, std::span<const ScriptId> players) {
    if (!save_store(world)) return;
    // The checkpoints are listed only while a player waits for its restore.
    const bool waiting = std::any_of(players.begin(), players.end(), [&](ScriptId p) {
        return !holds<CheckpointsRestored>(world, p) && is_save_loaded(world, p);
    });
    if (!waiting) return;
    const std::vector<CheckpointEntry> entries = checkpoint_entries(world);
    for (ScriptId p : players) {
        if (holds<CheckpointsRestored>(world, p) || !is_save_loaded(world, p)) continue;
        const auto saved = saved_checkpoint(world, p);
        // Not marked as restored, so the player is looked at again on a later pass, once the world
        // has checkpoints.
        if (saved && *saved > 0 && entries.empty()) continue;
        // The mark must come before the writes below: `persist_checkpoint` ignores a player who
        // does not have it.
        ids_of<CheckpointsRestored>(world).insert(p);
        const auto r = respawn_of(world, p);
        const std::int64_t current = r ? r->checkpoint : 0;
        // Nothing useful is saved, so whatever the player reached before the save was loaded
        // becomes the first saved value.
        if (!saved || *saved <= 0) {
            persist_checkpoint(world, p, current);
            continue;
        }
        std::int64_t highest = 0;
        for (const CheckpointEntry& e : entries) highest = std::max(highest, e.order);
        // With checkpoints 1, 2 and 5, a saved 7 is cut to 5 and restores 5, while a saved 4 finds
        // no such order and restores 2, the highest not above it.
        const std::int64_t limit = std::min(*saved, highest);
        std::int64_t target = 0;
        for (const CheckpointEntry& e : entries) {
            if (e.order <= limit) target = std::max(target, e.order);
        }
        // The restore only moves a player forward. A living one is sent to the new spawn at once;
        // a dead one just has the point set for its return.
        if (current < target && set_checkpoint(world, p, target, false) && !dead(world, p)) {
            (void)call(world, &RespawnContext::spawn, {Value::entity(p)});
        }
        // Unlike `persist_checkpoint`, this may lower the save: the 7 above is replaced by 5.
        // Progress beyond the target, made before the restore, is kept by the `max`.
        store_checkpoint(world, p, std::max(target, current));
    }
}

// Gives joined players their `Respawn` record, restores saved checkpoints, and brings the holds in
// line with the mode.
void sync(world::World& world) {
    const auto kind = world::kind_of(world, &RespawnContext::respawn);
    if (!kind) return;
    std::vector<ScriptId>& players = respawn_scratch(world).players;
    world::joined_player_ids_into(world, players);
    for (ScriptId p : players) {
        // `touch` skips players without a record, so they could reach no checkpoint by touch
        // before this has run.
        if (!world::has_component(world, p, *kind)) write_respawn(world, p, RespawnRecord{});
    }
    const RespawnSettings& settings = read_respawn_settings(world);
    if (settings.save_checkpoints) restore_checkpoints(world, players);
    // Button mode holds the dead at all times, round mode only while a round runs; when the round
    // ends the holds are lifted.
    const bool hold_now =
        settings.mode == mode_button || (settings.mode == mode_round && in_round(world));
    for (ScriptId p : players) {
        const bool held = bool_answer(call(world, &RespawnContext::is_held, {Value::entity(p)}));
        // `RespawnHolds` lists the players whose hold was placed here. Only those are lifted
        // again; a hold found on anyone else is left alone. If one of ours was taken off from
        // outside while still wanted, it is placed again.
        auto& mine = ids_of<RespawnHolds>(world);
        if (mine.contains(p)) {
            if (hold_now && !held) {
                (void)call(world, &RespawnContext::hold, {Value::entity(p), Value::boolean(true)});
            } else if (!hold_now) {
                if (held)
                    (void)call(world, &RespawnContext::hold,
                               {Value::entity(p), Value::boolean(false)});
                ids_of<RespawnHolds>(world).erase(p);
            }
        } else if (!held && hold_now) {
            (void)call(world, &RespawnContext::hold, {Value::entity(p), Value::boolean(true)});
            ids_of<RespawnHolds>(world).insert(p);
        }
    }
}

// Finds who stands on an enabled checkpoint and records the progress. The lists live in the
// scratch resource, so their room is reused from pass to pass.
void touch(world::World& world) {
    const RespawnSettings& settings = read_respawn_settings(world);
    if (!settings.checkpoints_touch) return;
    RespawnScratch& scratch = respawn_scratch(world);
    std::vector<CheckpointEntry>& entries = scratch.checkpoints;
    checkpoint_entries_into(world, entries);
    std::erase_if(entries,
                  [&](const CheckpointEntry& e) { return world::is_disabled(world, e.entity); });
    if (entries.empty()) return;
    std::vector<ScriptId>& parts = scratch.parts;
    // `parts` is built in the order of `entries`, which is what lets `touchers[i]` be read as the
    // occupants of `entries[i]`.
    parts.clear();
    for (const CheckpointEntry& e : entries) parts.push_back(e.entity);
    std::vector<std::vector<ScriptId>>& touchers = scratch.touchers;
    world::scene::part_occupants_into(world, parts, 0.05f, scratch.occupants_room, touchers);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        for (ScriptId p : touchers[i]) {
            // The occupants may be other entities than players, and a dead player makes no
            // progress.
            if (!world::is_player(world, p).first || dead(world, p)) continue;
            // Read again for each occupant, so a player on two checkpoints at once is judged on
            // the second with the first already counted.
            auto r = respawn_of(world, p);
            if (!r) continue;
            const std::int64_t o = entries[i].order;
            // From checkpoint 2, strict mode accepts only 3, while the loose mode accepts any
            // higher order, such as 5. Standing on a checkpoint already reached therefore does
            // nothing.
            if (settings.strict ? o != r->checkpoint + 1 : o <= r->checkpoint) continue;
            r->checkpoint = o;
            r->reached = std::min(r->reached + 1, reached_limit);
            write_respawn(world, p, *r);
            // Uses the very part that was touched, whereas `set_checkpoint` would take the first
            // one with this order.
            apply_checkpoint_spawn(world, p, &entries[i]);
            persist_checkpoint(world, p, o);
            world::emit_event(world, &RespawnContext::checkpoint_reached, CheckpointReached{p, o});
        }
    }
}

// What the respawn block hears in one queued event, read before it answers: its answers queue
// events of their own, which may move the queue.
struct HeardEvent {
    bool round_started = false, died = false, respawned = false, jump = false, primary = false,
         spectate_step = false;
    /// The event's player.
    std::optional<ScriptId> player;
    /// `Died`'s killer.
    std::optional<ScriptId> killer;
    /// `SpectateStep`'s direction: -1 or 1.
    int step = 1;
};

// Copies what matters out of the event into plain values, so the answer holds no reference into
// the queue.
HeardEvent hear(const BlockEvent& e, const RespawnContext& c) {
    const auto heard = [&e](const std::optional<world::EventHandle>& h) {
        // A handle is empty when its event was not found for this world; such an event is never
        // heard.
        return h && h->matches(e);
    };
    HeardEvent h;
    h.round_started = heard(c.round_started);
    h.died = heard(c.died);
    h.respawned = heard(c.respawned);
    h.jump = is_engine_press(e, world::jump_press);
    h.primary = is_engine_press(e, world::primary_press);
    h.spectate_step = heard(c.spectate_step);
    // The player sits in a different payload field for each kind of event. A round start names
    // none, and `react_event` tells it apart by the empty `player`.
    if (h.died) {
        h.player = field_of(e.payload, &HealthDeath::target);
        h.killer = field_of(e.payload, &HealthDeath::killer);
    } else if (h.respawned) {
        h.player = field_of(e.payload, &HealthTarget::target);
    } else if (h.spectate_step) {
        h.player = field_of(e.payload, &SpectateStepped::player);
        // Only -1 steps back; any other value, or none, steps forward.
        h.step = field_of(e.payload, &SpectateStepped::step) == -1 ? -1 : 1;
    } else if (h.jump || h.primary) {
        h.player = field_of(e.payload, &ActionPressed::player);
    }
    return h;
}

// Answers one event. An event about an entity that is not a player is dropped, so the death of an
// NPC leaves no record here.
void react_event(world::World& world, const HeardEvent& e, const RespawnContext& c) {
    const RespawnSettings& settings = c.settings;
    if (!e.player) {
        if (e.round_started && settings.mode == mode_round) {
            // Asked for every joined player; one whose call is refused or answered with false gets
            // no follow-up.
            for (ScriptId p : world::joined_player_ids(world)) respawn_through_health(world, p);
        }
        return;
    }
    const ScriptId p = *e.player;
    if (!world::is_player(world, p).first) return;
    if (e.died) {
        RespawnRecord r = respawn_of(world, p).value_or(RespawnRecord{});
        // A player who killed itself gets no killer, and the killer of an earlier death is
        // overwritten either way.
        r.killer = e.killer && *e.killer != p ? e.killer : std::nullopt;
        write_respawn(world, p, r);
    } else if (e.respawned) {
        // Erasing nothing means the return was not started here, so its follow-up is still due.
        // Otherwise the mark is used up and nothing runs twice.
        if (ids_of<ReturnsHandled>(world).erase(p) == 0) after_respawn(world, p);
    } else if (e.jump) {
        if (settings.mode == mode_button && dead(world, p) && health_respawn_at(world, p)) {
            // Sent before the return is tried, so listeners hear of the request even when the
            // health block refuses it.
            world::emit_event(world, &RespawnContext::respawn_requested, RespawnRequested{p});
            respawn_through_health(world, p);
        }
    } else if (e.primary) {
        // A living player gives up its protection by pressing primary. The status check keeps
        // other presses from writing a record and sending an event.
        if (!dead(world, p) && status_stacks(world, p, "protected") > 0)
            protect_player(world, p, 0);
    } else if (e.spectate_step) {
        const auto r = respawn_of(world, p);
        // The step only changes a target that is already there; it does not make anyone a
        // spectator.
        if (!r || !r->spectating || settings.spectate == spectate_none) return;
        if (auto next = next_spectate_target(world, p, r->spectating, e.step)) {
            set_spectating(world, p, true, next);
        }
    }
}

// Keeps the watched target in step with the player's mode: replaces one that left, died or began
// to spectate, drops it once the player no longer spectates, and picks one for a spectator who has
// none.
void spectate_upkeep(world::World& world, ScriptId e, const RespawnSettings& settings) {
    const bool spectating = world::player_mode(world, e) == world::PlayerMode::Spectating;
    const auto r = respawn_of(world, e);
    if (r && r->spectating) {
        const ScriptId t = *r->spectating;
        // The team is not part of this test, so a target of another team chosen by a script is
        // kept.
        const bool valid = world::entity_exists(world, t) && world::is_player(world, t).first &&
                           !dead(world, t) &&
                           world::player_mode(world, t) != world::PlayerMode::Spectating;
        if (!valid) {
            // A target that is no longer valid is no candidate either, so this takes the first
            // one. With none left the target is cleared, and a later pass tries again.
            const auto next = next_spectate_target(world, e, t, 1);
            set_spectating(world, e, next.has_value(), next);
        } else if (!spectating) {
            set_spectating(world, e, false, std::nullopt);
        }
        return;
    }
    if (spectating && settings.spectate != spectate_none) {
        if (auto next = next_spectate_target(world, e, std::nullopt, 1))
            set_spectating(world, e, true, next);
    }
}

// Answers the queued events first, then sets the mode claim and the watched target of each joined
// player from the state they left.
void react(world::World& world) {
    const RespawnContext* c = respawn_context(world);
    if (!c) return;
    const RespawnSettings& settings = c->settings;
    // Fixed before the loop, so events queued by the answers are not read in this pass. The second
    // bound covers a queue that became shorter meanwhile.
    const std::size_t queued = world.events.size();
    for (std::size_t i = 0; i < queued && i < world.events.size(); ++i) {
        react_event(world, hear(world.events[i], *c), *c);
    }
    const bool round_on = in_round(world);
    // `next_spectate_target` fills another scratch list, `candidates`, so this one stays intact
    // while the loop walks it.
    std::vector<ScriptId>& players = respawn_scratch(world).players;
    world::joined_player_ids_into(world, players);
    for (ScriptId p : players) {
        std::optional<world::PlayerMode> claim;
        if ((settings.mode == mode_round && round_on && dead(world, p) &&
             health_respawn_at(world, p)) ||
            holds<ScriptSpectators>(world, p)) {
            claim = world::PlayerMode::Spectating;
        }
        // Set on each pass, an empty claim included, so spectating ends by itself when its reason
        // is gone. It comes before the upkeep, which reads the player's mode.
        set_mode_claim(world, p, "respawn", claim);
        spectate_upkeep(world, p, settings);
    }
}

// ---- calls ----

BlockCallResult set_checkpoint_call(world::World& world, std::span<const Value> args) {
    const auto p = arg_player(world, args, 0);
    if (!p) return std::unexpected(p.error());
    // The fallback order 0 clears the checkpoint. The answer is false when no checkpoint has the
    // order.
    return Value::boolean(set_checkpoint(world, *p, int_of(item_at(args, 1), 0), true));
}

BlockCallResult checkpoint_call(world::World& world, std::span<const Value> args) {
    const auto p = arg_player(world, args, 0);
    if (!p) return std::unexpected(p.error());
    const auto r = respawn_of(world, *p);
    return Value::integer(r ? r->checkpoint : 0);
}

// Clears the checkpoint before the respawn, so the player does not come back at the old point. A
// higher saved order stays in the save.
BlockCallResult reset_call(world::World& world, std::span<const Value> args) {
    const auto p = arg_player(world, args, 0);
    if (!p) return std::unexpected(p.error());
    (void)set_checkpoint(world, *p, 0, false);
    respawn_now(world, *p);
    return std::optional<Value>{};
}

BlockCallResult respawn_call(world::World& world, std::span<const Value> args) {
    const auto p = arg_player(world, args, 0);
    if (!p) return std::unexpected(p.error());
    respawn_now(world, *p);
    return std::optional<Value>{};
}

// Makes the player watch another, or stop when the target is missing or the player itself. A
// target that is no player is an error and changes nothing.
BlockCallResult spectate_call(world::World& world, std::span<const Value> args) {
    const auto p = arg_player(world, args, 0);
    if (!p) return std::unexpected(p.error());
    const auto target = entity_of(item_at(args, 1));
    if (target && !world::is_player(world, *target).first) {
        return std::unexpected("entity " + std::to_string(*target) + " is not a player");
    }
    const bool on = target && *target != *p;
    if (on) {
        // `react` renews the claim from this set; without the entry its next pass would withdraw
        // the claim made below.
        ids_of<ScriptSpectators>(world).insert(*p);
    } else {
        ids_of<ScriptSpectators>(world).erase(*p);
    }
    set_mode_claim(
        world, *p, "respawn",
        on ? std::optional<world::PlayerMode>(world::PlayerMode::Spectating) : std::nullopt);
    set_spectating(world, *p, on, target);
    return std::optional<Value>{};
}

BlockCallResult protect_call(world::World& world, std::span<const Value> args) {
    const auto p = arg_player(world, args, 0);
    if (!p) return std::unexpected(p.error());
    // With no readable number of seconds this is 0, which ends the protection.
    protect_player(world, *p, number_of(item_at(args, 1)).value_or(0));
    return std::optional<Value>{};
}

// Forgets the player in all four sets, so that after joining again the save is restored anew and
// no old hold or mark applies.
void player_left(world::World& world, ScriptId player) {
    // Checked first so that the set is not created in a world that never restored a checkpoint.
    if (holds<CheckpointsRestored>(world, player)) ids_of<CheckpointsRestored>(world).erase(player);
    ids_of<RespawnHolds>(world).erase(player);
    ids_of<ScriptSpectators>(world).erase(player);
    ids_of<ReturnsHandled>(world).erase(player);
}

}  // namespace

// Registers the context's builder, the functions callable by name, the systems and the leave hook.
void bind_respawn(BlockBinder& b) {
    b.context<RespawnContext>(resolve_respawn_context);
    b.view("setCheckpoint", set_checkpoint_call);
    b.view("checkpoint", checkpoint_call);
    b.view("reset", reset_call);
    b.view("respawn", respawn_call);
    b.view("spectate", spectate_call);
    b.view("protect", protect_call);
    b.system("sync", sync);
    b.system("touch", touch);
    b.system("react", react);
    b.hook(Hook::player_left, player_left);
}

}  // namespace morva::blocks
