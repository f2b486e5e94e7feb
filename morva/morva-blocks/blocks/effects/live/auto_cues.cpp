/*
 * Turns one tick's queued block events into sounds, particle bursts, gestures and screen shakes.
 * `auto_cue_codes` first resolves block and event names to byte codes, laid out by block index and
 * then event index, so `play_auto_cues` can find an event's cue without comparing names. Low codes
 * pick a row of the fixed rule table, and higher ones go through a switch to a handler. Sounds,
 * bursts and shakes end in `world::log_effect`, mostly through `Cues`, while gestures are written
 * to the figure itself. Some handlers take the whole tick's events rather than one payload,
 * because they must collapse repeats.
 */
#include "morva/morva-blocks/blocks/effects/live/auto_cues.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "morva/morva-blocks/blocks/abilities/ability_casts.h"
#include "morva/morva-blocks/blocks/abilities/ability_records.h"
#include "morva/morva-blocks/blocks/abilities/live/loadout.h"
#include "morva/morva-blocks/blocks/abilities/live/status_views.h"
#include "morva/morva-blocks/blocks/build/build_records.h"
#include "morva/morva-blocks/blocks/crafting/crafting_records.h"
#include "morva/morva-blocks/blocks/currency/currency_records.h"
#include "morva/morva-blocks/blocks/doors/door_records.h"
#include "morva/morva-blocks/blocks/effects/live/effects_settings.h"
#include "morva/morva-blocks/blocks/effects/live/gesture.h"
#include "morva/morva-blocks/blocks/health/health_records.h"
#include "morva/morva-blocks/blocks/health/live/statuses.h"
#include "morva/morva-blocks/blocks/npcs/npc_records.h"
#include "morva/morva-blocks/blocks/physics_play/physics_play_records.h"
#include "morva/morva-blocks/blocks/pickups/pickup_records.h"
#include "morva/morva-blocks/blocks/progression/progression_records.h"
#include "morva/morva-blocks/blocks/puzzles/puzzle_records.h"
#include "morva/morva-blocks/blocks/quests/quest_records.h"
#include "morva/morva-blocks/blocks/weapons/live/weapon_state.h"
#include "morva/morva-blocks/blocks/weapons/weapon_records.h"
#include "morva/morva-blocks/runtime/call_args.h"
#include "morva/morva-blocks/runtime/combat_reads.h"
#include "morva/morva-blocks/settings/config_reads.h"
#include "morva/morva-effects/effect_check.h"
#include "morva/morva-effects/effect_tables.h"
#include "morva/morva-rotation/rotation.h"
#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/registry/engine_components.h"
#include "morva/morva-world/registry/registry.h"

namespace morva::blocks {
namespace {

namespace fx = dravo::net::effect;
using effects::ParticlePreset;
using Tint = std::optional<schema::Rgb>;

constexpr schema::Rgb gold{1.0f, 0.8f, 0.3f};
// Shield colour when neither the status nor the ability supplies one.
constexpr schema::Rgb pale_blue{0.55f, 0.85f, 1.0f};
// Colour of a heal's swirl when the ability has no colour of its own.
constexpr schema::Rgb green{0.4f, 1.0f, 0.5f};
// How far below an entity's position its feet are taken to be (m). Bursts meant for the ground
// subtract it: a position at y = 0.88 puts them at y = 0.
constexpr float feet_drop = 0.88f;

// Who a cue is about, read from its event's payload; none when nobody is named.
using Subject = std::optional<ScriptId> (*)(std::span<const Value>);

// The entity a payload record's member names.
template <auto member>
std::optional<ScriptId> named(std::span<const Value> payload) {
    // Taking the member as a template argument makes every instance a plain function with the
    // `Subject` signature, so a constexpr row can hold it. The member's type has to convert to an
    // optional id.
    return field_of(payload, member);
}

// Where a rule's sound plays: at its subject or to it alone.
enum class SoundPlace : std::uint8_t { at_subject, to_subject };

// One row of the fixed cue table: a sound, then a burst at the subject.
struct CueRule {
    std::string_view block;
    std::string_view event;
    // Picks both the place of the burst and the place or hearer of the sound. When it yields no id
    // the whole row is skipped.
    Subject subject;
    // Empty for a row that only makes a sound.
    std::optional<ParticlePreset> burst;
    std::string_view sound;
    // `to_subject` makes sense only when the subject is a player, since the id is then used as the
    // sound's recipient.
    SoundPlace sound_place = SoundPlace::at_subject;
};

// A row's code is its index plus one, so reordering rows is harmless as long as the codes are
// built from this same table. An event that needs a condition, a tint or grouping belongs in
// `heard_events` instead, with a case in `play_auto_cues`.
constexpr CueRule cue_rules[] = {
    {"weapons", "Swung", named<&WeaponUse::player>, {}, "swing", SoundPlace::at_subject},
    {"weapons", "Reloaded", named<&WeaponUse::player>, {}, "reload", SoundPlace::at_subject},
    {"pickups", "PickedUp", named<&ItemsPicked::player>, ParticlePreset::pickup, "pickup",
     SoundPlace::to_subject},
    {"crafting", "Crafted", named<&CraftCount::player>, {}, "craft", SoundPlace::to_subject},
    {"quests", "Completed", named<&QuestOf::player>, {}, "quest_done", SoundPlace::to_subject},
    {"doors", "Opened", named<&DoorEvent::door>, {}, "door_open", SoundPlace::at_subject},
    {"doors", "Closed", named<&DoorEvent::door>, {}, "door_close", SoundPlace::at_subject},
    {"npcs", "Attacked", named<&NpcAttacked::target>, ParticlePreset::hit, "hit",
     SoundPlace::at_subject},
    {"build", "Placed", named<&PieceChanged::entity>, ParticlePreset::dust, "craft",
     SoundPlace::at_subject},
    {"build", "Removed", named<&PieceChanged::player>, {}, "whoosh", SoundPlace::to_subject},
    {"build", "Refused", named<&PieceRefused::player>, {}, "error", SoundPlace::to_subject},
    {"puzzles", "Pressed", named<&PuzzlePress::part>, {}, "click", SoundPlace::at_subject},
    {"puzzles", "Refused", named<&PuzzlePress::player>, {}, "error", SoundPlace::to_subject},
    {"puzzles", "Solved", named<&PuzzleSolved::part>, ParticlePreset::sparkle, "unlock",
     SoundPlace::at_subject},
};

// What an event heard outside the rule table plays; each is a code past the table's rows.
enum class Heard : std::uint8_t {
    // Starts right after the last rule code: with 14 rows, codes 1 to 14 are rows, this is 15 and
    // `progression_leveled_up` is 30. Adding a row shifts these values by itself, and a value that
    // no longer fits the byte fails to compile.
    currency_changed = std::size(cue_rules) + 1,
    health_damaged,
    health_absorbed,
    abilities_applied,
    abilities_expired,
    abilities_cast,
    abilities_refused,
    weapons_hit,
    weapons_hit_part,
    weapons_fired,
    weapons_exploded,
    physics_exploded,
    physics_broken,
    physics_thrown,
    physics_knocked,
    progression_leveled_up,
};

// Ties a block's event name to its `Heard` code; `auto_cue_codes` reads it while building the code
// table.
struct HeardEvent {
    std::string_view block;
    std::string_view event;
    Heard heard;
};

// `abilities.Expired` plays nothing itself. It is listed so that `applied` can recognise an expiry
// among the tick's events.
constexpr HeardEvent heard_events[] = {
    {"currency", "Changed", Heard::currency_changed},
    {"health", "Damaged", Heard::health_damaged},
    {"health", "Absorbed", Heard::health_absorbed},
    {"abilities", "Applied", Heard::abilities_applied},
    {"abilities", "Expired", Heard::abilities_expired},
    {"abilities", "Cast", Heard::abilities_cast},
    {"abilities", "Refused", Heard::abilities_refused},
    {"weapons", "Hit", Heard::weapons_hit},
    {"weapons", "HitPart", Heard::weapons_hit_part},
    {"weapons", "Fired", Heard::weapons_fired},
    {"weapons", "Exploded", Heard::weapons_exploded},
    {"physics_play", "Exploded", Heard::physics_exploded},
    {"physics_play", "Broken", Heard::physics_broken},
    {"physics_play", "Thrown", Heard::physics_thrown},
    {"physics_play", "Knocked", Heard::physics_knocked},
    {"progression", "LeveledUp", Heard::progression_leveled_up},
};

// The cue code of a queued event: a rule's row plus one, a `Heard`, or 0 for an event the
// cues do not hear (or one queued without its ids).
std::uint8_t cue_code(const EffectsContext& c, const BlockEvent& e) {
    // Both indices are checked before use, so an index outside the table reads as "not heard" and
    // the caller passes over the event.
    if (e.block_index >= c.cue_codes.size()) return 0;
    const std::vector<std::uint8_t>& events = c.cue_codes[e.block_index];
    return e.event_index < events.size() ? events[e.event_index] : 0;
}

// Where an entity stands and which way it faces, copied out so that callers hold no pointer into
// the store.
struct FigurePose {
    schema::Vec3 position;
    float yaw = 0;
};

// Works for any entity with a `Transform`, not just figures: `Cues::place` uses it for doors,
// puzzle parts and built pieces too. Callers must expect none, as an entity named by an event may
// no longer be found when the cues run.
std::optional<FigurePose> figure_pose(const world::World& world, std::optional<ScriptId> id) {
    // A missing id leaves the context null, so the check below also guards the `*id` that follows.
    const EffectsContext* c = id ? effects_context(world) : nullptr;
    if (!c || !c->transform) return std::nullopt;
    const auto entity = world::entity_by_id(world, *id);
    const world::Transform* t = entity ? world.store.get<world::Transform>(*entity) : nullptr;
    if (!t) return std::nullopt;
    return FigurePose{t->position, rotation::rotation_yaw(t->rotation)};
}

// 0.55 m ahead of the figure along its yaw and 0.35 m up.
schema::Vec3 hand_point(const FigurePose& pose) {
    // Forward at yaw 0 is -z: a figure at (0, 1, 0) gets the point (0, 1.35, -0.55). At a yaw of a
    // quarter turn the offset moves to -x.
    return {pose.position.x - 0.55f * std::sin(pose.yaw), pose.position.y + 0.35f,
            pose.position.z - 0.55f * std::cos(pose.yaw)};
}

Tint weapon_tint(const world::World& world, std::string_view name) {
    const auto def = weapons::weapon_by_name(world, name);
    if (!def || !def->colour) return std::nullopt;
    const auto& c = *def->colour;
    // A colour with no component above zero counts as no tint, so a black weapon colour leaves the
    // burst untinted. Written as a negated "greater than", the test also rejects a colour made
    // wholly of NaNs.
    if (!(c[0] > 0 || c[1] > 0 || c[2] > 0)) return std::nullopt;
    return schema::Rgb{c[0], c[1], c[2]};
}

// Logs the cues of one tick's events.
class Cues {
  public:
    // Keeps a reference to the world, so an instance must not outlive it; `play_auto_cues` makes
    // one per call. `sounds` mutes the sound methods alone, and bursts are still logged.
    Cues(world::World& world, bool sounds) : world_(world), sounds_(sounds) {}

    // The empty list names no recipient, unlike `sound_to`, which names one player. The preset
    // travels as its byte index.
    void burst(ParticlePreset preset, schema::Vec3 at, float scale = 1, Tint tint = std::nullopt) {
        world::log_effect(world_, {},
                          fx::Particles{static_cast<std::uint8_t>(preset), at, tint, scale});
    }
    void sound_at(std::string_view name, schema::Vec3 at) {
        if (!sounds_) return;
        world::log_effect(world_, {}, fx::Sound{stock(name), at, 1});
    }
    // Carries no position, so the player hears it even when they have no pose to place it at.
    void sound_to(std::string_view name, ScriptId player) {
        if (!sounds_) return;
        world::log_effect(world_, {player}, fx::Sound{stock(name), std::nullopt, 1});
    }
    // Where a payload's entity stands; none without one.
    std::optional<schema::Vec3> place(std::optional<ScriptId> who) const {
        // Drops the yaw; callers that need a facing use `figure_pose` directly.
        if (auto pose = figure_pose(world_, who)) return pose->position;
        return std::nullopt;
    }
    void rule(const CueRule& r, std::span<const Value> payload) {
        const std::optional<ScriptId> who = r.subject(payload);
        if (!who) return;
        // A sound sent to the subject needs only its id, while one played at the subject is
        // dropped if the entity has no place.
        if (r.sound_place == SoundPlace::to_subject) {
            sound_to(r.sound, *who);
        } else if (auto at = place(who)) {
            sound_at(r.sound, *at);
        }
        // Looked up apart from the sound, so a row can mix the two: `PickedUp` sounds for the
        // player alone and also bursts where that player stands.
        if (r.burst) {
            if (auto at = place(who)) burst(*r.burst, *at);
        }
    }
    bool sounds() const { return sounds_; }
    world::World& world() { return world_; }

  private:
    static fx::SoundRef stock(std::string_view name) {
        // A name missing from the stock table falls back to index 0 instead of failing, so a
        // misspelt name shows up as the wrong sound.
        return fx::Stock{effects::stock_sound_by_name(name).value_or(0)};
    }
    world::World& world_;
    bool sounds_;
};

// What grouping answers for one event of a tick.
enum class CueGroup : std::uint8_t { skip, first, first_with_headshot };

// Whether two payloads of one event belong to one group of cues.
using SameGroup = bool (*)(std::span<const Value>, std::span<const Value>);
// Whether a payload was a headshot.
using Headshot = bool (*)(std::span<const Value>);

// Whether the event at `index` is the first of its group (the same event with payloads that
// `same` groups) among the tick's events, and with `headshot` whether any member was one.
CueGroup first_of_group(std::span<const BlockEvent> events, std::size_t index, SameGroup same,
                        Headshot headshot) {
    // `index` must be within `events`. The same-event test comes before `same`, because `same`
    // reads fields by the payload type of that one event.
    const BlockEvent& self = events[index];
    auto member = [&](const BlockEvent& e) {
        return e.block_index == self.block_index && e.event_index == self.event_index &&
               same(e.payload, self.payload);
    };
    // Looks for the earliest member. If events 2, 5 and 7 form a group, index 2 finds itself and
    // goes on, while 5 and 7 find 2 first and are skipped, so the group plays once.
    for (std::size_t i = 0; i < events.size(); ++i) {
        if (!member(events[i])) continue;
        if (i != index) return CueGroup::skip;
        break;
    }
    if (headshot) {
        // Searches the whole tick, not just what follows: if event 2 leads the group and only
        // event 7 was a headshot, event 2 still answers for it.
        for (const BlockEvent& e : events) {
            if (member(e) && headshot(e.payload)) return CueGroup::first_with_headshot;
        }
    }
    return CueGroup::first;
}

// One shooter's hits on one target with one weapon.
bool same_hit(std::span<const Value> a, std::span<const Value> b) {
    // Target is part of the key, so a spread that strikes two targets in one tick gives two groups
    // and two sets of cues.
    return field_of(a, &WeaponHit::player) == field_of(b, &WeaponHit::player) &&
           field_of(a, &WeaponHit::target) == field_of(b, &WeaponHit::target) &&
           field_of(a, &WeaponHit::weapon) == field_of(b, &WeaponHit::weapon);
}

bool hit_headshot(std::span<const Value> p) { return field_of(p, &WeaponHit::headshot); }

// One shooter's part hits with one weapon.
bool same_part_hit(std::span<const Value> a, std::span<const Value> b) {
    // Target is not compared here, so pellets that strike several parts in one tick share a single
    // burst.
    return field_of(a, &WeaponHitPart::player) == field_of(b, &WeaponHitPart::player) &&
           field_of(a, &WeaponHitPart::weapon) == field_of(b, &WeaponHitPart::weapon);
}

bool finite_vec(schema::Vec3 v) { return effects::finite_point(v); }

void weapons_hit(Cues& c, std::span<const BlockEvent> events, std::size_t index) {
    // Several pellets on one target in a tick become one sound and one pair of bursts, taken from
    // the first hit's payload.
    const CueGroup g = first_of_group(events, index, same_hit, hit_headshot);
    if (g == CueGroup::skip) return;
    const ValueList& p = events[index].payload;
    // The hit sound is feedback for the shooter alone. A hit without a shooter still gets its
    // bursts below.
    if (auto shooter = field_of(p, &WeaponHit::player))
        c.sound_to(g == CueGroup::first_with_headshot ? "hit_head" : "hit", *shooter);
    const Tint tint = weapon_tint(c.world(), field_of(p, &WeaponHit::weapon));
    std::optional<schema::Vec3> at;
    // A position that is not finite can't be drawn, so the bursts fall back to where the target
    // stands, and are left out if it has no place either.
    if (const schema::Vec3 v = field_of(p, &WeaponHit::position); finite_vec(v)) {
        at = v;
    } else {
        at = c.place(field_of(p, &WeaponHit::target));
    }
    if (!at) return;
    c.burst(ParticlePreset::hit, *at, 1, tint);
    c.burst(ParticlePreset::sparks, *at, 0.8f, tint);
}

void weapons_hit_part(Cues& c, std::span<const BlockEvent> events, std::size_t index) {
    // With no headshot test passed, the answer is either `skip` or `first`.
    if (first_of_group(events, index, same_part_hit, nullptr) == CueGroup::skip) return;
    const ValueList& p = events[index].payload;
    const schema::Vec3 at = field_of(p, &WeaponHitPart::position);
    if (!finite_vec(at)) return;
    c.burst(ParticlePreset::hit, at, 0.8f,
            weapon_tint(c.world(), field_of(p, &WeaponHitPart::weapon)));
}

void weapons_fired(Cues& c, std::span<const Value> p) {
    const std::string_view weapon = field_of(p, &WeaponUse::weapon);
    const auto def = weapons::weapon_by_name(c.world(), weapon);
    // False for an unknown weapon as well, which therefore plays no shot sound but still takes the
    // "cast" gesture below.
    const bool melee = def && def->kind == WeaponKind::melee;
    const auto shooter = field_of(p, &WeaponUse::player);
    if (def && !melee) {
        // Pellets are tested before rate: 8 pellets is a shotgun at any rate, one pellet at rate 5
        // a pistol, and one pellet at rate 8 or more a rifle.
        const char* sound = def->pellets >= 2 ? "shot_shotgun"
                            : def->rate < 8   ? "shot_pistol"
                                              : "shot_rifle";
        if (auto pose = figure_pose(c.world(), shooter)) c.sound_at(sound, pose->position);
    }
    if (!shooter) return;
    play_gesture(c.world(), *shooter, melee ? "strike" : "cast");
    if (melee) return;
    const Tint tint = weapon_tint(c.world(), weapon);
    const auto holding = holding_now(c.world(), *shooter);
    const auto pose = figure_pose(c.world(), shooter);
    // The flash at the hand needs a weapon tint, a pose and no held model; a shooter holding
    // something with a model gets none.
    if (!tint || (holding && !holding->model.empty()) || !pose) return;
    c.burst(ParticlePreset::flash, hand_point(*pose), 0.3f, tint);
}

void weapons_exploded(Cues& c, std::span<const Value> p) {
    const schema::Vec3 at = field_of(p, &WeaponExploded::position);
    if (!finite_vec(at)) return;
    const std::string_view name = field_of(p, &WeaponExploded::weapon);
    const Tint tint = weapon_tint(c.world(), name);
    c.sound_at("explosion", at);
    const auto def = weapons::weapon_by_name(c.world(), name);
    // An unknown weapon, or one without a positive radius, is drawn as if its radius were 3 m.
    const double radius = def && def->radius > 0 ? def->radius : 3.0;
    const auto r = static_cast<float>(radius);
    // 3 m is the burst's natural size: radius 3 gives scale 1, radius 1 is raised from 0.33 to 0.5
    // and radius 12 is cut from 4 to 3. The ring below takes its scale from the unclamped radius.
    c.burst(ParticlePreset::explosion, at, std::clamp(r / 3.0f, 0.5f, 3.0f), tint);
    c.burst(ParticlePreset::ring, at,
            effects::burst_scale_for(static_cast<std::uint8_t>(ParticlePreset::ring), r), tint);
    c.burst(ParticlePreset::flash, at, 1, tint);
}

void leveled_up(Cues& c, std::span<const Value> p) {
    const auto player = field_of(p, &ProgressLeveledUp::player);
    if (!player) return;
    // Sent before the pose is checked, so a player with no place in the world still hears it.
    c.sound_to("level_up", *player);
    const auto pose = figure_pose(c.world(), player);
    if (!pose) return;
    play_gesture(c.world(), *player, "raise");
    // The bursts are stacked up the body. For a position at y = 0.88 the swirl is at 0, the ring
    // at 0.10, the flash at 0.88 and the sparkle at 1.48.
    const auto [x, y, z] = pose->position;
    c.burst(ParticlePreset::swirl, {x, y - feet_drop, z}, 1.2f, gold);
    c.burst(ParticlePreset::ring, {x, y - 0.78f, z}, 0.6f, gold);
    c.burst(ParticlePreset::flash, {x, y, z}, 1, gold);
    c.burst(ParticlePreset::sparkle, {x, y + 0.6f, z}, 1.5f, gold);
}

// Handles the four physics codes, each with its own payload type, so `event` must be the code that
// belongs to `p`.
void physics_play(Cues& c, Heard event, std::span<const Value> p) {
    if (event == Heard::physics_exploded) {
        const schema::Vec3 at = field_of(p, &PlayExploded::position);
        c.sound_at("explosion", at);
        c.burst(ParticlePreset::explosion, at);
    } else if (event == Heard::physics_broken) {
        const schema::Vec3 at = field_of(p, &PlayBroken::position);
        c.sound_at("land", at);
        c.burst(ParticlePreset::dust, at);
    } else if (event == Heard::physics_thrown) {
        if (auto at = c.place(field_of(p, &PlayThrow::entity))) c.sound_at("whoosh", *at);
    } else if (event == Heard::physics_knocked) {
        const auto player = field_of(p, &PlayKnocked::player);
        if (!player) return;
        const double speed = field_of(p, &PlayKnocked::speed);
        // Knock speed becomes shake strength: 12 gives 0.5, anything up to 2.4 gives the floor of
        // 0.1 and anything from 24 up gives 1. The shake goes to the knocked player alone.
        const auto strength = static_cast<float>(std::clamp(speed / 24.0, 0.1, 1.0));
        world::log_effect(c.world(), {*player}, fx::Shake{strength, 0.35f});
        c.sound_to("hurt", *player);
    }
}

// A shield's flash in the colour of the target's bubble.
void absorbed(Cues& c, std::span<const Value> p) {
    const auto target = field_of(p, &HealthHit::target);
    const auto pose = figure_pose(c.world(), target);
    // A pose implies that the target id was present, which is what allows `*target` below.
    if (!pose) return;
    schema::Rgb tint = pale_blue;
    // The first bubble aura decides and later ones are ignored. A bubble without a colour keeps
    // the pale blue.
    for (const StatusAura& aura : status_auras_at(c.world(), *target, world_seconds(c.world()))) {
        if (aura.aura != AuraKind::bubble) continue;
        if (aura.has_colour) tint = {aura.colour[0], aura.colour[1], aura.colour[2]};
        break;
    }
    c.burst(ParticlePreset::flash, pose->position, 0.8f, tint);
    c.burst(ParticlePreset::sparks, pose->position, 0.7f, tint);
}

// A status put on: a sparkle for a buff (none for "protected"), smoke for a debuff; once per
// entity and status a tick, and not at all when the status also went off in that tick first.
void applied(Cues& c, const EffectsContext& context, std::span<const BlockEvent> events,
             std::size_t index) {
    const BlockEvent& self = events[index];
    const std::span<const Value> p = self.payload;
    const auto entity = field_of(p, &StatusApplied::entity);
    const std::string_view status = field_of(p, &StatusApplied::status);
    // Finds the first event of the tick that put this status on this entity or took it off.
    // Expired then Applied stops at the expiry and stays quiet, so a status renewed within a tick
    // makes no cue; Applied then Expired still plays.
    for (std::size_t i = 0; i < events.size(); ++i) {
        const BlockEvent& e = events[i];
        // The cast is valid for any byte, as the enum has a fixed underlying type; rule codes and
        // 0 simply match neither case below.
        const auto code = static_cast<Heard>(cue_code(context, e));
        bool same = false;
        if (code == Heard::abilities_applied) {
            same = field_of(e.payload, &StatusApplied::entity) == entity &&
                   field_of(e.payload, &StatusApplied::status) == status;
        } else if (code == Heard::abilities_expired) {
            same = field_of(e.payload, &StatusOf::entity) == entity &&
                   field_of(e.payload, &StatusOf::status) == status;
        }
        if (!same) continue;
        if (i != index) return;
        break;
    }
    const auto def = world_status_def(c.world(), status);
    const auto at = c.place(entity);
    // A status with no definition takes the other branch and smokes like a debuff.
    if (def && def->buff) {
        if (def->id == "protected") return;
        if (at) c.sound_at("powerup", *at);
        if (at) c.burst(ParticlePreset::sparkle, *at);
    } else if (at) {
        c.burst(ParticlePreset::smoke, *at);
    }
}

Tint ability_tint(const world::World& world, std::string_view id) {
    const EffectsContext* context = effects_context(world);
    if (!context) return std::nullopt;
    // A linear search by id; an ability with no row gets no tint, and the caller picks any
    // fallback.
    for (const AbilityColour& row : context->ability_colours) {
        if (row.id == id) return row.colour;
    }
    return std::nullopt;
}

// A cast acts out its kind: a sound at the caster, a gesture and the kind's bursts.
void cast(Cues& c, std::span<const Value> p) {
    const auto caster = field_of(p, &AbilityCast::player);
    if (!caster) return;
    const std::string_view id = field_of(p, &AbilityCast::id);
    const auto row = ability_row_by_id(c.world(), id);
    if (!row) return;
    struct KindCue {
        std::string_view sound;
        std::string_view act;
    };
    // Indexed by the numeric value of `AbilityKind`, so the rows must keep that enum's order. A
    // new kind needs a row here and a case in the switch below. An empty act means no gesture.
    constexpr KindCue kinds[] = {{"whoosh", ""},      {"heal", "raise"},    {"magic", "cast"},
                                 {"magic", "slam"},   {"powerup", "raise"}, {"powerup", "raise"},
                                 {"magic", "cast"},   {"whoosh", ""}};
    const KindCue& cue = kinds[static_cast<std::size_t>(row->kind)];
    const auto pose = figure_pose(c.world(), caster);
    if (pose) c.sound_at(cue.sound, pose->position);
    // Runs before the pose check: a caster without a pose makes no sound or burst, yet the gesture
    // is still requested.
    if (!cue.act.empty()) play_gesture(c.world(), *caster, cue.act);
    if (!pose) return;
    const Tint tint = ability_tint(c.world(), id);
    const schema::Vec3 at = pose->position;
    const auto [x, y, z] = at;
    // Height of the caster's feet; the rings and flash near the ground are lifted a little above
    // it.
    const float f = y - feet_drop;
    switch (row->kind) {
        case AbilityKind::dash:
            c.burst(ParticlePreset::dust, at, 1, tint);
            break;
        case AbilityKind::heal:
            c.burst(ParticlePreset::heal, at, 1, tint);
            c.burst(ParticlePreset::swirl, {x, f, z}, 0.8f, tint.value_or(green));
            break;
        case AbilityKind::projectile: {
            // The ability's own colour wins, then the colour of the weapon it fires, then no tint.
            const Tint shot = tint ? tint : weapon_tint(c.world(), row->weapon);
            const schema::Vec3 hand = hand_point(*pose);
            c.burst(ParticlePreset::flash, hand, 0.6f, shot);
            c.burst(ParticlePreset::sparkle, hand, 1, shot);
            break;
        }
        case AbilityKind::area: {
            const auto ring = static_cast<std::uint8_t>(ParticlePreset::ring);
            // For this kind the ability's power is read as the radius, so the ring is scaled to
            // the area it covers.
            const auto radius = static_cast<float>(ability_power(*row));
            c.burst(ParticlePreset::ring, {x, f + 0.15f, z}, effects::burst_scale_for(ring, radius),
                    tint);
            c.burst(ParticlePreset::flash, {x, f + 0.4f, z}, 1.2f, tint);
            c.burst(ParticlePreset::dust, {x, f, z}, 1.5f, tint);
            break;
        }
        case AbilityKind::shield: {
            const schema::Rgb shine = tint.value_or(pale_blue);
            c.burst(ParticlePreset::ring, {x, f + 0.1f, z}, 0.45f, shine);
            c.burst(ParticlePreset::swirl, {x, f, z}, 0.9f, shine);
            c.burst(ParticlePreset::flash, at, 0.7f, shine);
            break;
        }
        case AbilityKind::buff:
            c.burst(ParticlePreset::swirl, {x, f, z}, 0.9f, tint);
            c.burst(ParticlePreset::sparkle, at, 1, tint);
            break;
        case AbilityKind::custom:
            c.burst(ParticlePreset::sparkle, at, 1, tint);
            break;
        case AbilityKind::blink:
            c.burst(ParticlePreset::flash, at, 0.8f, tint);
            c.burst(ParticlePreset::sparkle, at, 1, tint);
            break;
    }
}

void stamp_hurt(world::World& world, std::span<const Value> p) {
    const auto target = field_of(p, &HealthHit::target);
    if (!target || !is_figure(world, *target)) return;
    // Id and start time are written back unchanged so that being hurt does not restart or clear
    // the act in progress. A figure with no gesture yet starts from the defaults.
    const GestureRecord g = gesture_of(world, *target).value_or(GestureRecord{});
    set_gesture(world, *target, g.id, g.at, world_seconds(world));
}

}  // namespace

std::vector<std::vector<std::uint8_t>> auto_cue_codes(world::ContextResolver& r) {
    const std::span<const BlockConfig> blocks = r.world().blocks;
    // Starts with a zero for each event of each block, so anything not noted below stays unheard.
    std::vector<std::vector<std::uint8_t>> codes(blocks.size());
    for (std::size_t b = 0; b < blocks.size(); ++b)
        codes[b].assign(blocks[b].descriptor.events.size(), 0);
    auto note = [&](std::string_view block, std::string_view event, std::uint8_t code) {
        // An event that does not resolve is passed over, so a rule for a block the world lacks has
        // no effect.
        const auto heard = r.event_of(block, event);
        if (heard && heard->block < codes.size() && heard->event < codes[heard->block].size())
            codes[heard->block][heard->event] = code;
    };
    // Plus one keeps 0 free to mean "not heard"; `play_auto_cues` subtracts it again.
    for (std::size_t i = 0; i < std::size(cue_rules); ++i)
        note(cue_rules[i].block, cue_rules[i].event, static_cast<std::uint8_t>(i + 1));
    for (const HeardEvent& h : heard_events)
        note(h.block, h.event, static_cast<std::uint8_t>(h.heard));
    return codes;
}

void play_auto_cues(world::World& world, std::span<const BlockEvent> events) {
    const EffectsContext* context = effects_context(world);
    // Turning auto cues off stops more than sound and particles: the gestures and the hurt times
    // stamped from here stop as well.
    if (!context || !context->settings.auto_cues) return;
    Cues cues(world, context->settings.sounds);
    for (std::size_t i = 0; i < events.size(); ++i) {
        const std::uint8_t code = cue_code(*context, events[i]);
        if (code == 0) continue;
        // Rule codes end at the table's size, so this test has to come before the cast to `Heard`.
        if (code <= std::size(cue_rules)) {
            cues.rule(cue_rules[code - 1], events[i].payload);
            continue;
        }
        const std::span<const Value> p = events[i].payload;
        switch (static_cast<Heard>(code)) {
            case Heard::currency_changed: {
                const auto player = field_of(p, &CoinsChanged::player);
                // Only a gain rings: 10 to 15 plays the coin, 15 to 10 is silent.
                if (player && field_of(p, &CoinsChanged::to) > field_of(p, &CoinsChanged::from))
                    cues.sound_to("coin", *player);
                break;
            }
            case Heard::health_damaged:
                // Damage makes no sound or burst here; it records the time of the hit on the
                // target's gesture.
                stamp_hurt(world, p);
                break;
            case Heard::health_absorbed:
                absorbed(cues, p);
                break;
            case Heard::abilities_applied:
                applied(cues, *context, events, i);
                break;
            // Matters only as something `applied` looks for in the same tick.
            case Heard::abilities_expired:
                break;
            case Heard::abilities_cast:
                cast(cues, p);
                break;
            case Heard::abilities_refused:
                if (auto player = field_of(p, &AbilityRefused::player))
                    cues.sound_to("error", *player);
                break;
            case Heard::weapons_hit:
                // Gets the whole span and the index, not just the payload, because grouping
                // compares this event with the others.
                weapons_hit(cues, events, i);
                break;
            case Heard::weapons_hit_part:
                weapons_hit_part(cues, events, i);
                break;
            case Heard::weapons_fired:
                weapons_fired(cues, p);
                break;
            case Heard::weapons_exploded:
                weapons_exploded(cues, p);
                break;
            case Heard::physics_exploded:
            case Heard::physics_broken:
            case Heard::physics_thrown:
            case Heard::physics_knocked:
                physics_play(cues, static_cast<Heard>(code), p);
                break;
            case Heard::progression_leveled_up:
                leveled_up(cues, p);
                break;
        }
    }
}

}  // namespace morva::blocks
