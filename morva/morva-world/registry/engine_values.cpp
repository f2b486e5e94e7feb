/*
 * Converts the engine's typed components to and from value lists, where each field sits at its
 * position in the kind's record. Reading goes through the `_values` functions, and the
 * `_values_into` ones write over a list the caller already holds so that its strings and lists can
 * be reused. Writing goes through the `_from_values` functions, which build a whole new component
 * and put fallbacks and range limits in place as they read. Effects, pushes and lingering entries
 * travel as parallel columns, one list per field, with row i of the columns making up entry i. The
 * positions written on reading must therefore stay in step with the record members looked up on
 * writing. The tests at the end compare typed effects directly, without building lists.
 */
#include "morva/morva-world/registry/engine_values.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "lib/base/text.h"
#include "morva/morva-blocks/blocks/movement/movement_block.h"
#include "morva/morva-blocks/blocks/part/part_block.h"
#include "morva/morva-blocks/blocks/spawning/spawning_block.h"
#include "morva/morva-blocks/blocks/stock3d/stock3d_records.h"
#include "morva/morva-blocks/field_table.h"
#include "morva/morva-rotation/rotation.h"
#include "morva/morva-schema/coerce_dynamic.h"
#include "morva/morva-world/registry/value_read.h"

namespace morva::world {

using schema::Value;
namespace r = read;
using blocks::LaunchPadRecord;
using blocks::LingeringRecord;
using blocks::LingerRecord;
using blocks::MaterialRecord;
using blocks::ModelRecord;
using blocks::MotionRecord;
using blocks::MoveEffectsRecord;
using blocks::PartRecord;
using blocks::PlacementsRecord;
using blocks::PlayerModeRecord;
using blocks::PlayerRecord;
using blocks::PushesRecord;
using blocks::SpawnPointRecord;
using blocks::SpeedScaleRecord;
using blocks::WaterRecord;

namespace {

// These limits apply when a component is built from values. The reading side does not test them
// and lists however many entries the component holds.
constexpr std::size_t max_effects = 16;
constexpr std::size_t max_linger_entries = 16;
constexpr std::size_t max_zones = 4;
constexpr std::size_t max_key_chars = 32;

Value entity_value(std::optional<ScriptId> id) { return Value::entity(id); }

// Item i of the column a record's member holds in a column-shaped list, or null when the
// column is missing, not a list or too short.
template <typename R, typename M>
const Value* column_item(const ValueList& v, M R::*column, std::size_t i) {
    // The `r::` readers take a null result and answer with their fallback, so columns may differ
    // in length: with 3 ids but only 2 speeds, the third effect gets speed 1.
    const ValueList* items = r::list(r::field(v, column));
    return items ? r::at(*items, i) : nullptr;
}

// A column that is missing or not a list counts as 0 long, so a component whose entry count comes
// from it ends up with no entries.
template <typename R, typename M>
std::size_t column_length(const ValueList& v, M R::*column) {
    const ValueList* items = r::list(r::field(v, column));
    return items ? items->size() : 0;
}

// The reading conversions that write over a list: the fresh list of one.
template <class C>
ValueList values_of(const C& c, void (*into)(const C&, ValueList&)) {
    // Starting from an empty list works because each `_into` function resizes the list itself.
    // Sharing that code keeps a fresh read and an in-place read from drifting apart.
    ValueList out;
    into(c, out);
    return out;
}

// A text written over an item, into the string it holds when it holds one.
void put_string(Value& item, const std::string& text) {
    // Assigning to the held string can reuse its buffer, which matters for reads repeated over the
    // same list.
    if (std::string* held = item.as_str()) {
        *held = text;
    } else {
        item = Value::string(text);
    }
}

// The list the item holds, as it is (to be written over), or an empty one put in its place.
ValueList& held_list(Value& item) {
    // The contents are left from the last read, so the caller must clear or resize the list. The
    // reference points into the item and goes stale when the item is reassigned or the list around
    // it reallocates.
    if (ValueList* held = item.as_list()) return *held;
    item = Value::list({});
    return *item.as_list();
}

}  // namespace

// Worked out once, on the first call, and kept for later calls; initialisation of a local static
// is thread-safe. The grey takes the same route as a colour given as data, through
// `coerce_dynamic`.
Rgb default_part_color() {
    static const Rgb color = [] {
        schema::NoLookupResolver none;
        auto fitted = schema::coerce_dynamic(dravo::package::DataValue("#808080"),
                                             schema::FieldType::color(), "", none);
        if (fitted) {
            if (const Rgb* c = fitted->value.as_color()) return *c;
        }
        // Reached when the coercion fails or its result is not a colour, so callers get a grey
        // either way.
        return Rgb{0.5f, 0.5f, 0.5f};
    }();
    return color;
}

// ---- reading ----

void transform_values_into(const Transform& c, ValueList& out) {
    // Resizing rather than clearing keeps the items already there. The positions are the field
    // numbers that `transform_set_field` uses: 0 position, 1 yaw, 2 rotation. The yaw is derived
    // from the rotation, so the two agree in a fresh read, and `transform_set` relies on that to
    // notice an edited yaw.
    out.resize(3);
    out[0] = Value::vec3(c.position);
    out[1] = Value::number(rotation::rotation_yaw(c.rotation));
    out[2] = Value::rotation(c.rotation);
}

ValueList transform_values(const Transform& c) { return values_of(c, transform_values_into); }

void part_values_into(const Part& c, ValueList& out) {
    out.resize(7);
    // The stored index goes out as it is, without `part_shape`, so a reader can meet an index past
    // the last shape.
    out[0] = Value::enumeration(c.shape);
    out[1] = Value::vec3(c.size);
    out[2] = Value::color(c.color);
    out[3] = Value::enumeration(c.body);
    out[4] = Value::boolean(c.visible);
    out[5] = Value::boolean(c.collide);
    out[6] = Value::boolean(c.platform_momentum);
}

ValueList part_values(const Part& c) { return values_of(c, part_values_into); }

void player_values_into(const Player& c, ValueList& out) {
    out.resize(4);
    put_string(out[0], c.name);
    out[1] = Value::boolean(c.frozen);
    out[2] = Value::number(c.size);
    out[3] = Value::number(c.size_seconds);
}

ValueList player_values(const Player& c) { return values_of(c, player_values_into); }

void mode_of_values_into(const ModeOf& c, ValueList& out) {
    out.resize(2);
    out[0] = Value::enumeration(static_cast<std::uint16_t>(c.mode));
    out[1] = Value::boolean(c.spectator);
}

ValueList mode_of_values(const ModeOf& c) { return values_of(c, mode_of_values_into); }

void speed_scale_values_into(const SpeedScale& c, ValueList& out) {
    out.resize(1);
    out[0] = Value::number(c.scale);
}

ValueList speed_scale_values(const SpeedScale& c) { return values_of(c, speed_scale_values_into); }

void placements_values_into(const Placements& c, ValueList& out) {
    out.resize(1);
    out[0] = Value::integer(c.count);
}

ValueList placements_values(const Placements& c) { return values_of(c, placements_values_into); }

ValueList spawn_point_values(const SpawnPoint& c) { return {Value::string(c.team)}; }

ValueList water_values(const Water& c) { return {Value::vec3(c.current)}; }

void motion_values_into(const Motion& c, ValueList& out) {
    out.resize(9);
    out[0] = Value::enumeration(static_cast<std::uint16_t>(c.state));
    out[1] = Value::number(c.stamina);
    ValueList& moves = held_list(out[2]);
    // `held_list` may return the moves of an earlier read; without the clear, the new ones would
    // be added after them.
    moves.clear();
    // Expands the mask into variant indices in ascending order: moves 0x85 has bits 0, 2 and 7 set
    // and lists sprint, slide and glide. Higher bits are not moves and are left out.
    for (std::uint16_t bit = 0; bit < 8; ++bit) {
        if (c.moves & (1u << bit)) moves.push_back(Value::enumeration(bit));
    }
    out[3] = Value::vec3(c.velocity);
    out[4] = Value::integer(c.jumps);
    out[5] = Value::vec3(c.slip);
    out[6] = Value::vec3(c.platform_velocity);
    out[7] = Value::vec3(c.platform_swing);
    out[8] = Value::number(c.platform_turn);
}

ValueList motion_values(const Motion& c) { return values_of(c, motion_values_into); }

// The kind has no fields, so the list is empty for an entity that has the component; absence is
// told by the optional around the list, not by its size.
ValueList climbable_values(const Climbable&) { return {}; }

ValueList launch_pad_values(const LaunchPad& c) { return {Value::vec3(c.velocity)}; }

void move_effects_values_into(const MoveEffects& c, ValueList& out) {
    // This 16 is the number of columns, one per field, and only happens to equal `max_effects`,
    // which limits the rows.
    out.resize(16);
    // Pointers into the items of `out`, valid because `out` is not resized again after the line
    // above.
    ValueList* cols[16];
    for (std::size_t i = 0; i < 16; ++i) {
        cols[i] = &held_list(out[i]);
        // Drops rows left from a longer earlier read and keeps the rest, so their key strings can
        // be written over.
        cols[i]->resize(c.effects.size());
    }
    // An optional teleport point takes two columns: 13 holds the point and 14 tells whether there
    // is one, so a teleport to the origin differs from none. Blink has no such flag; a zero vector
    // stands for no blink, which is why a held blink must not be zero.
    for (std::size_t i = 0; i < c.effects.size(); ++i) {
        const MoveEffect& e = c.effects[i];
        (*cols[0])[i] = Value::integer(e.id);
        put_string((*cols[1])[i], e.key);
        (*cols[2])[i] = Value::integer(e.start);
        (*cols[3])[i] = Value::integer(e.until);
        (*cols[4])[i] = Value::enumeration(static_cast<std::uint16_t>(e.stack));
        (*cols[5])[i] = Value::number(e.speed);
        (*cols[6])[i] = Value::number(e.jump);
        (*cols[7])[i] = Value::number(e.gravity);
        (*cols[8])[i] = Value::number(e.friction);
        (*cols[9])[i] = Value::vec3(e.force);
        (*cols[10])[i] = Value::vec3(e.flow);
        (*cols[11])[i] = Value::number(e.bounce);
        (*cols[12])[i] = Value::boolean(e.freeze);
        (*cols[13])[i] = Value::vec3(e.to.value_or(Vec3{}));
        (*cols[14])[i] = Value::boolean(e.to.has_value());
        (*cols[15])[i] = Value::vec3(e.blink.value_or(Vec3{}));
    }
}

ValueList move_effects_values(const MoveEffects& c) {
    return values_of(c, move_effects_values_into);
}

ValueList pushes_values(const Pushes& c) {
    // Both columns grow by one item per push, so a tick and its velocity share an index.
    ValueList ticks, pushes;
    for (const Push& p : c.pushes) {
        ticks.push_back(Value::integer(p.tick));
        pushes.push_back(Value::vec3(p.velocity));
    }
    return {Value::list(std::move(ticks)), Value::list(std::move(pushes))};
}

// The component is the record itself, so the record's field table drives the conversion and no
// positions are written out here.
ValueList move_modifier_values(const MoveModifier& c) { return blocks::record_values(c); }

ValueList linger_values(const Linger& c) {
    return {Value::number(c.seconds), Value::integer(c.stacks)};
}

ValueList lingering_values(const Lingering& c) {
    ValueList sources, speeds, stacks, untils;
    for (const LingerEntry& e : c.entries) {
        // An entry without a source still adds an item, an entity value with no id; skipping it
        // would shift later sources against the other columns.
        sources.push_back(entity_value(e.source));
        speeds.push_back(Value::number(e.speed));
        stacks.push_back(Value::integer(e.stacks));
        untils.push_back(Value::integer(e.until));
    }
    return {Value::list(std::move(sources)), Value::list(std::move(speeds)),
            Value::list(std::move(stacks)), Value::list(std::move(untils))};
}

ValueList part_material_values(const PartMaterial& c) {
    return {Value::string(c.name), Value::number(c.tile)};
}

ValueList part_model_values(const PartModel& c) {
    ValueList zones;
    for (const Rgb& z : c.zones) zones.push_back(Value::color(z));
    return {Value::string(c.name), Value::list(std::move(zones))};
}

// ---- writing ----

Part part_from_values(const ValueList& v) {
    // The result depends on the list alone: a missing field takes its fallback and not the value
    // the entity holds. A caller changing one field must therefore pass the other current values
    // along with it.
    Part c;
    // The shape count is not tested here; `part_shape` is what turns an index past the last into a
    // box.
    c.shape = r::enum_index(r::field(v, &PartRecord::shape), 0);
    c.size = r::finite_vec3(r::field(v, &PartRecord::size), Vec3{1, 1, 1});
    // A missing colour becomes the default grey, which is not what a default-built `Part` gets
    // from `Rgb` itself.
    c.color = r::color(r::field(v, &PartRecord::color), default_part_color());
    c.body = r::enum_index(r::field(v, &PartRecord::body), 0);
    c.visible = r::boolean(r::field(v, &PartRecord::visible), true);
    c.collide = r::boolean(r::field(v, &PartRecord::collide), true);
    c.platform_momentum = r::boolean(r::field(v, &PartRecord::platform_momentum), true);
    return c;
}

Player player_from_values(const ValueList& v) {
    Player c;
    c.name = r::text(r::field(v, &PlayerRecord::name));
    c.frozen = r::boolean(r::field(v, &PlayerRecord::frozen), false);
    // A size of 9 is stored as 4 and one of 0.1 as 0.5, while a missing size gives 1.
    c.size = r::finite_clamped(r::field(v, &PlayerRecord::size), 1.0f, 0.5f, 4.0f);
    c.size_seconds = r::finite_clamped(r::field(v, &PlayerRecord::size_seconds), 0.5f, 0.2f, 10.0f);
    return c;
}

ModeOf mode_of_from_values(const ValueList& v) {
    ModeOf c;
    std::uint16_t mode = r::enum_index(r::field(v, &PlayerModeRecord::mode), 0);
    // Tested before the cast so that the enum holds only named modes: 3 becomes `Playing`. A new
    // mode needs this bound raised.
    c.mode = mode <= 2 ? static_cast<PlayerMode>(mode) : PlayerMode::Playing;
    c.spectator = r::boolean(r::field(v, &PlayerModeRecord::spectator), false);
    return c;
}

SpeedScale speed_scale_from_values(const ValueList& v) {
    return SpeedScale{r::number(r::field(v, &SpeedScaleRecord::scale), 1.0f)};
}

Placements placements_from_values(const ValueList& v) {
    return Placements{r::u32(r::field(v, &PlacementsRecord::count), 0)};
}

SpawnPoint spawn_point_from_values(const ValueList& v) {
    return SpawnPoint{r::text(r::field(v, &SpawnPointRecord::team))};
}

Water water_from_values(const ValueList& v) {
    return Water{r::finite_vec3(r::field(v, &WaterRecord::current), Vec3{})};
}

Motion motion_from_values(const ValueList& v) {
    Motion c;
    std::uint16_t state = r::enum_index(r::field(v, &MotionRecord::state), 0);
    // The named states run from 0 to 8 (`Wall`); 9 and above fall back to `Walk`. The bound must
    // follow the enum.
    c.state = state <= 8 ? static_cast<MoveState>(state) : MoveState::Walk;
    c.stamina = r::non_negative(r::field(v, &MotionRecord::stamina), 0.0f);
    if (const ValueList* moves = r::list(r::field(v, &MotionRecord::moves))) {
        // Rebuilds the mask that `motion_values_into` expands. Order and duplicates vanish in the
        // OR: indices 7, 0, 7 give 0x81. Items that are not enum values are skipped, and so are
        // indices of 8 or more, which keeps the upper bits clear.
        for (const Value& item : *moves) {
            if (const schema::EnumIndex* e = item.as_enum(); e && e->index < 8) {
                c.moves |= static_cast<std::uint16_t>(1u << e->index);
            }
        }
    }
    c.velocity = r::finite_vec3(r::field(v, &MotionRecord::velocity), Vec3{});
    // The range 0 to 5 is applied before the cast, so the narrowing to 8 bits loses nothing.
    c.jumps = static_cast<std::uint8_t>(r::integer(r::field(v, &MotionRecord::jumps), 0, 0, 5));
    c.slip = r::finite_vec3(r::field(v, &MotionRecord::slip), Vec3{});
    c.platform_velocity = r::finite_vec3(r::field(v, &MotionRecord::platform_velocity), Vec3{});
    c.platform_swing = r::finite_vec3(r::field(v, &MotionRecord::platform_swing), Vec3{});
    c.platform_turn = r::number(r::field(v, &MotionRecord::platform_turn), 0.0f);
    return c;
}

Climbable climbable_from_values(const ValueList&) { return Climbable{}; }

LaunchPad launch_pad_from_values(const ValueList& v) {
    // The fallback upward throw of 14 m/s stands in before the cap. The cap is on the length of
    // the whole vector, not on each axis.
    return LaunchPad{r::cap_length(
        r::finite_vec3(r::field(v, &LaunchPadRecord::velocity), Vec3{0, 14, 0}), 100.0f)};
}

MoveEffects move_effects_from_values(const ValueList& v) {
    MoveEffects c;
    // The ids column alone sets the number of effects: 20 ids keep the first 16, and longer
    // columns beside it are ignored.
    std::size_t count = std::min(column_length(v, &MoveEffectsRecord::ids), max_effects);
    c.effects.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        MoveEffect e;
        e.id = r::u32(column_item(v, &MoveEffectsRecord::ids, i), 0);
        // A key that is missing or not text leaves the effect with an empty key; the effect itself
        // is kept.
        if (const Value* key = column_item(v, &MoveEffectsRecord::keys, i); key && key->as_str()) {
            e.key = std::string(base::cut_at_char_limit(*key->as_str(), max_key_chars));
        }
        e.start = r::u32(column_item(v, &MoveEffectsRecord::starts, i), 0);
        e.until = r::u32(column_item(v, &MoveEffectsRecord::untils, i), 0);
        std::uint16_t stack = r::enum_index(column_item(v, &MoveEffectsRecord::stacks, i), 0);
        // Any index other than 1 or 2 means add, so no out-of-range number reaches the enum.
        e.stack = stack == 1 ? StackMode::max : stack == 2 ? StackMode::replace : StackMode::add;
        e.speed =
            r::finite_clamped(column_item(v, &MoveEffectsRecord::speeds, i), 1.0f, 0.0f, 4.0f);
        e.jump = r::finite_clamped(column_item(v, &MoveEffectsRecord::jumps, i), 1.0f, 0.0f, 4.0f);
        e.gravity =
            r::finite_clamped(column_item(v, &MoveEffectsRecord::gravities, i), 1.0f, 0.0f, 4.0f);
        e.friction =
            r::finite_clamped(column_item(v, &MoveEffectsRecord::frictions, i), 1.0f, 0.0f, 1.0f);
        // Finiteness is settled before the cap, since a vector with a NaN has no usable length to
        // scale by.
        e.force = r::cap_length(
            r::finite_vec3(column_item(v, &MoveEffectsRecord::forces, i), Vec3{}), 100.0f);
        e.flow = r::level_capped(
            r::finite_vec3(column_item(v, &MoveEffectsRecord::flows, i), Vec3{}), 30.0f);
        e.bounce =
            r::finite_clamped(column_item(v, &MoveEffectsRecord::bounces, i), 0.0f, 0.0f, 1.0f);
        e.freeze = r::boolean(column_item(v, &MoveEffectsRecord::freezes, i), false);
        // The flag decides, not the point: without it a point in `tos` is ignored, and with it a
        // missing or non-finite point becomes the default `Vec3`.
        if (r::boolean(column_item(v, &MoveEffectsRecord::places, i), false)) {
            e.to = r::finite_vec3(column_item(v, &MoveEffectsRecord::tos, i), Vec3{});
        }
        Vec3 blink = r::cap_length(
            r::finite_vec3(column_item(v, &MoveEffectsRecord::blinks, i), Vec3{}), 50.0f);
        // Tested last, so that a missing, non-finite or zero offset all end as no blink.
        if (blink.x != 0.0f || blink.y != 0.0f || blink.z != 0.0f) e.blink = blink;
        c.effects.push_back(std::move(e));
    }
    return c;
}

// Gives an effect that is already typed the same limits as `move_effects_from_values`; a number
// changed in one must be changed in the other. Id, key, ticks and stack mode pass through
// untouched.
MoveEffect bounded_move_effect(MoveEffect e) {
    auto factor = [](float x, float fallback, float hi) {
        // The finite test must come first: `std::clamp` hands a NaN back, as both its comparisons
        // are false. An infinite factor takes the fallback and not the upper limit, so an infinite
        // speed becomes 1, not 4.
        return std::isfinite(x) ? std::clamp(x, 0.0f, hi) : fallback;
    };
    e.speed = factor(e.speed, 1.0f, 4.0f);
    e.jump = factor(e.jump, 1.0f, 4.0f);
    e.gravity = factor(e.gravity, 1.0f, 4.0f);
    e.friction = factor(e.friction, 1.0f, 1.0f);
    e.bounce = factor(e.bounce, 0.0f, 1.0f);
    e.force = r::cap_length(r::finite(e.force) ? e.force : Vec3{}, 100.0f);
    e.flow = r::level_capped(r::finite(e.flow) ? e.flow : Vec3{}, 30.0f);
    // A non-finite teleport point cancels the teleport here, whereas the list conversion puts the
    // default point in its place.
    if (e.to && !r::finite(*e.to)) e.to.reset();
    if (e.blink) {
        Vec3 blink = r::cap_length(r::finite(*e.blink) ? *e.blink : Vec3{}, 50.0f);
        if (blink.x != 0.0f || blink.y != 0.0f || blink.z != 0.0f) {
            e.blink = blink;
        } else {
            // Keeps the rule that a present blink is not zero, without which an effect would
            // change when read to columns and written back.
            e.blink.reset();
        }
    }
    return e;
}

Pushes pushes_from_values(const ValueList& v) {
    Pushes c;
    // The shorter column sets the count, so 5 ticks beside 3 velocities give 3 pushes and no push
    // lacks its partner.
    std::size_t count =
        std::min(column_length(v, &PushesRecord::ticks), column_length(v, &PushesRecord::pushes));
    c.pushes.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        c.pushes.push_back(Push{r::u32(column_item(v, &PushesRecord::ticks, i), 0),
                                r::finite_vec3(column_item(v, &PushesRecord::pushes, i), Vec3{})});
    }
    return c;
}

MoveModifier move_modifier_from_values(const ValueList& v) {
    // The record's table holds the factors and the cycle to their ranges; the vectors are held
    // to what a character can take: a throw and a push of at most 100 m/s, a level flow of 30.
    MoveModifier c = blocks::read_record<MoveModifier>(v);
    // A non-finite vector is replaced by the default one before its length is capped.
    c.launch = r::cap_length(r::finite(c.launch) ? c.launch : Vec3{}, 100.0f);
    c.force = r::cap_length(r::finite(c.force) ? c.force : Vec3{}, 100.0f);
    c.flow = r::level_capped(r::finite(c.flow) ? c.flow : Vec3{}, 30.0f);
    return c;
}

Linger linger_from_values(const ValueList& v) {
    // Stacks are held to 1 to 10 while still signed, so a negative number becomes 1 and does not
    // wrap to a huge unsigned one.
    return Linger{
        r::finite_clamped(r::field(v, &LingerRecord::seconds), 1.0f, 0.0f, 600.0f),
        static_cast<std::uint32_t>(r::integer(r::field(v, &LingerRecord::stacks), 1, 1, 10))};
}

Lingering lingering_from_values(const ValueList& v) {
    Lingering c;
    // The sources column sets the count, and an item in it that names no entity still makes an
    // entry, one with an empty source.
    std::size_t count = std::min(column_length(v, &LingeringRecord::sources), max_linger_entries);
    c.entries.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        c.entries.push_back(LingerEntry{
            r::entity(column_item(v, &LingeringRecord::sources, i)),
            r::finite_clamped(column_item(v, &LingeringRecord::speeds, i), 1.0f, 0.0f, 4.0f),
            static_cast<std::uint32_t>(
                r::integer(column_item(v, &LingeringRecord::stacks, i), 1, 1, 10)),
            r::u32(column_item(v, &LingeringRecord::untils, i), 0),
        });
    }
    return c;
}

PartMaterial part_material_from_values(const ValueList& v) {
    return PartMaterial{r::text(r::field(v, &MaterialRecord::name)),
                        r::finite_number(r::field(v, &MaterialRecord::tile), 0.0f)};
}

PartModel part_model_from_values(const ValueList& v) {
    PartModel c;
    c.name = r::text(r::field(v, &ModelRecord::name));
    if (const ValueList* zones = r::list(r::field(v, &ModelRecord::zones))) {
        for (const Value& item : *zones) {
            // Only accepted colours count towards the limit. An item that is not a colour is
            // skipped and later ones move up: colour, number, colour gives two zones.
            if (c.zones.size() == max_zones) break;
            if (const Rgb* color = item.as_color()) c.zones.push_back(*color);
        }
    }
    return c;
}

// ---- change tests ----

bool move_effect_body_equal(const MoveEffect& a, const MoveEffect& b) {
    // Compares what an effect does and leaves out id, key, ticks and stack mode. Floats are
    // compared exactly, so an effect holding a NaN is unequal even to itself. Two absent teleports
    // or blinks are equal; an absent and a present one are not.
    return a.speed == b.speed && a.jump == b.jump && a.gravity == b.gravity &&
           a.friction == b.friction && a.bounce == b.bounce && a.freeze == b.freeze &&
           a.force == b.force && a.flow == b.flow && a.to == b.to && a.blink == b.blink;
}

bool move_effects_equal(const std::vector<MoveEffect>& a, const std::vector<MoveEffect>& b) {
    // Equal sizes make `b[i]` valid in the loop below.
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const MoveEffect& x = a[i];
        const MoveEffect& y = b[i];
        // Adds the fields the body test leaves out. Order counts too: the same effects in another
        // order are reported as different.
        if (x.id != y.id || x.start != y.start || x.until != y.until || x.key != y.key ||
            x.stack != y.stack || !move_effect_body_equal(x, y)) {
            return false;
        }
    }
    return true;
}

}  // namespace morva::world
