#include "morva/morva-world/registry/engine_values.h"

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

constexpr std::size_t max_effects = 16;
constexpr std::size_t max_linger_entries = 16;
constexpr std::size_t max_zones = 4;
constexpr std::size_t max_key_chars = 32;

Value entity_value(std::optional<ScriptId> id) { return Value::entity(id); }

// Item i of the column a record's member holds in a column-shaped list, or null when the
// column is missing, not a list or too short.
template <typename R, typename M>
const Value* column_item(const ValueList& v, M R::*column, std::size_t i) {
    const ValueList* items = r::list(r::field(v, column));
    return items ? r::at(*items, i) : nullptr;
}

template <typename R, typename M>
std::size_t column_length(const ValueList& v, M R::*column) {
    const ValueList* items = r::list(r::field(v, column));
    return items ? items->size() : 0;
}

}  // namespace

Rgb default_part_color() {
    static const Rgb color = [] {
        schema::NoLookupResolver none;
        auto fitted = schema::coerce_dynamic(dravo::package::DataValue("#808080"),
                                             schema::FieldType::color(), "", none);
        if (fitted) {
            if (const Rgb* c = fitted->value.as_color()) return *c;
        }
        return Rgb{0.5f, 0.5f, 0.5f};
    }();
    return color;
}

// ---- reading ----

ValueList transform_values(const Transform& c) {
    return {Value::vec3(c.position), Value::number(rotation::rotation_yaw(c.rotation)),
            Value::rotation(c.rotation)};
}

ValueList part_values(const Part& c) {
    return {
        Value::enumeration(c.shape),        Value::vec3(c.size),       Value::color(c.color),
        Value::enumeration(c.body),         Value::boolean(c.visible), Value::boolean(c.collide),
        Value::boolean(c.platform_momentum)};
}

ValueList player_values(const Player& c) {
    return {Value::string(c.name), Value::boolean(c.frozen), Value::number(c.size),
            Value::number(c.size_seconds)};
}

ValueList mode_of_values(const ModeOf& c) {
    return {Value::enumeration(static_cast<std::uint16_t>(c.mode)), Value::boolean(c.spectator)};
}

ValueList speed_scale_values(const SpeedScale& c) { return {Value::number(c.scale)}; }

ValueList placements_values(const Placements& c) { return {Value::integer(c.count)}; }

ValueList spawn_point_values(const SpawnPoint& c) { return {Value::string(c.team)}; }

ValueList water_values(const Water& c) { return {Value::vec3(c.current)}; }

ValueList motion_values(const Motion& c) {
    ValueList moves;
    for (std::uint16_t bit = 0; bit < 8; ++bit) {
        if (c.moves & (1u << bit)) moves.push_back(Value::enumeration(bit));
    }
    return {Value::enumeration(static_cast<std::uint16_t>(c.state)),
            Value::number(c.stamina),
            Value::list(std::move(moves)),
            Value::vec3(c.velocity),
            Value::integer(c.jumps),
            Value::vec3(c.slip),
            Value::vec3(c.platform_velocity),
            Value::vec3(c.platform_swing),
            Value::number(c.platform_turn)};
}

ValueList climbable_values(const Climbable&) { return {}; }

ValueList launch_pad_values(const LaunchPad& c) { return {Value::vec3(c.velocity)}; }

ValueList move_effects_values(const MoveEffects& c) {
    std::vector<ValueList> cols(16);
    for (auto& col : cols) col.reserve(c.effects.size());
    for (const MoveEffect& e : c.effects) {
        cols[0].push_back(Value::integer(e.id));
        cols[1].push_back(Value::string(e.key));
        cols[2].push_back(Value::integer(e.start));
        cols[3].push_back(Value::integer(e.until));
        cols[4].push_back(Value::enumeration(static_cast<std::uint16_t>(e.stack)));
        cols[5].push_back(Value::number(e.speed));
        cols[6].push_back(Value::number(e.jump));
        cols[7].push_back(Value::number(e.gravity));
        cols[8].push_back(Value::number(e.friction));
        cols[9].push_back(Value::vec3(e.force));
        cols[10].push_back(Value::vec3(e.flow));
        cols[11].push_back(Value::number(e.bounce));
        cols[12].push_back(Value::boolean(e.freeze));
        cols[13].push_back(Value::vec3(e.to.value_or(Vec3{})));
        cols[14].push_back(Value::boolean(e.to.has_value()));
        cols[15].push_back(Value::vec3(e.blink.value_or(Vec3{})));
    }
    ValueList out;
    out.reserve(cols.size());
    for (auto& col : cols) out.push_back(Value::list(std::move(col)));
    return out;
}

ValueList pushes_values(const Pushes& c) {
    ValueList ticks, pushes;
    for (const Push& p : c.pushes) {
        ticks.push_back(Value::integer(p.tick));
        pushes.push_back(Value::vec3(p.velocity));
    }
    return {Value::list(std::move(ticks)), Value::list(std::move(pushes))};
}

ValueList move_modifier_values(const MoveModifier& c) { return blocks::record_values(c); }

ValueList linger_values(const Linger& c) {
    return {Value::number(c.seconds), Value::integer(c.stacks)};
}

ValueList lingering_values(const Lingering& c) {
    ValueList sources, speeds, stacks, untils;
    for (const LingerEntry& e : c.entries) {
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
    Part c;
    c.shape = r::enum_index(r::field(v, &PartRecord::shape), 0);
    c.size = r::finite_vec3(r::field(v, &PartRecord::size), Vec3{1, 1, 1});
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
    c.size = r::finite_clamped(r::field(v, &PlayerRecord::size), 1.0f, 0.5f, 4.0f);
    c.size_seconds = r::finite_clamped(r::field(v, &PlayerRecord::size_seconds), 0.5f, 0.2f, 10.0f);
    return c;
}

ModeOf mode_of_from_values(const ValueList& v) {
    ModeOf c;
    std::uint16_t mode = r::enum_index(r::field(v, &PlayerModeRecord::mode), 0);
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
    c.state = state <= 8 ? static_cast<MoveState>(state) : MoveState::Walk;
    c.stamina = r::non_negative(r::field(v, &MotionRecord::stamina), 0.0f);
    if (const ValueList* moves = r::list(r::field(v, &MotionRecord::moves))) {
        for (const Value& item : *moves) {
            if (const schema::EnumIndex* e = item.as_enum(); e && e->index < 8) {
                c.moves |= static_cast<std::uint16_t>(1u << e->index);
            }
        }
    }
    c.velocity = r::finite_vec3(r::field(v, &MotionRecord::velocity), Vec3{});
    c.jumps = static_cast<std::uint8_t>(r::integer(r::field(v, &MotionRecord::jumps), 0, 0, 5));
    c.slip = r::finite_vec3(r::field(v, &MotionRecord::slip), Vec3{});
    c.platform_velocity = r::finite_vec3(r::field(v, &MotionRecord::platform_velocity), Vec3{});
    c.platform_swing = r::finite_vec3(r::field(v, &MotionRecord::platform_swing), Vec3{});
    c.platform_turn = r::number(r::field(v, &MotionRecord::platform_turn), 0.0f);
    return c;
}

Climbable climbable_from_values(const ValueList&) { return Climbable{}; }

LaunchPad launch_pad_from_values(const ValueList& v) {
    return LaunchPad{r::cap_length(
        r::finite_vec3(r::field(v, &LaunchPadRecord::velocity), Vec3{0, 14, 0}), 100.0f)};
}

MoveEffects move_effects_from_values(const ValueList& v) {
    MoveEffects c;
    std::size_t count = std::min(column_length(v, &MoveEffectsRecord::ids), max_effects);
    c.effects.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        MoveEffect e;
        e.id = r::u32(column_item(v, &MoveEffectsRecord::ids, i), 0);
        if (const Value* key = column_item(v, &MoveEffectsRecord::keys, i); key && key->as_str()) {
            e.key = std::string(base::cut_at_char_limit(*key->as_str(), max_key_chars));
        }
        e.start = r::u32(column_item(v, &MoveEffectsRecord::starts, i), 0);
        e.until = r::u32(column_item(v, &MoveEffectsRecord::untils, i), 0);
        std::uint16_t stack = r::enum_index(column_item(v, &MoveEffectsRecord::stacks, i), 0);
        e.stack = stack == 1 ? StackMode::max : stack == 2 ? StackMode::replace : StackMode::add;
        e.speed =
            r::finite_clamped(column_item(v, &MoveEffectsRecord::speeds, i), 1.0f, 0.0f, 4.0f);
        e.jump = r::finite_clamped(column_item(v, &MoveEffectsRecord::jumps, i), 1.0f, 0.0f, 4.0f);
        e.gravity =
            r::finite_clamped(column_item(v, &MoveEffectsRecord::gravities, i), 1.0f, 0.0f, 4.0f);
        e.friction =
            r::finite_clamped(column_item(v, &MoveEffectsRecord::frictions, i), 1.0f, 0.0f, 1.0f);
        e.force = r::cap_length(
            r::finite_vec3(column_item(v, &MoveEffectsRecord::forces, i), Vec3{}), 100.0f);
        e.flow = r::level_capped(
            r::finite_vec3(column_item(v, &MoveEffectsRecord::flows, i), Vec3{}), 30.0f);
        e.bounce =
            r::finite_clamped(column_item(v, &MoveEffectsRecord::bounces, i), 0.0f, 0.0f, 1.0f);
        e.freeze = r::boolean(column_item(v, &MoveEffectsRecord::freezes, i), false);
        if (r::boolean(column_item(v, &MoveEffectsRecord::places, i), false)) {
            e.to = r::finite_vec3(column_item(v, &MoveEffectsRecord::tos, i), Vec3{});
        }
        Vec3 blink = r::cap_length(
            r::finite_vec3(column_item(v, &MoveEffectsRecord::blinks, i), Vec3{}), 50.0f);
        if (blink.x != 0.0f || blink.y != 0.0f || blink.z != 0.0f) e.blink = blink;
        c.effects.push_back(std::move(e));
    }
    return c;
}

Pushes pushes_from_values(const ValueList& v) {
    Pushes c;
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
    c.launch = r::cap_length(r::finite(c.launch) ? c.launch : Vec3{}, 100.0f);
    c.force = r::cap_length(r::finite(c.force) ? c.force : Vec3{}, 100.0f);
    c.flow = r::level_capped(r::finite(c.flow) ? c.flow : Vec3{}, 30.0f);
    return c;
}

Linger linger_from_values(const ValueList& v) {
    return Linger{
        r::finite_clamped(r::field(v, &LingerRecord::seconds), 1.0f, 0.0f, 600.0f),
        static_cast<std::uint32_t>(r::integer(r::field(v, &LingerRecord::stacks), 1, 1, 10))};
}

Lingering lingering_from_values(const ValueList& v) {
    Lingering c;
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
            if (c.zones.size() == max_zones) break;
            if (const Rgb* color = item.as_color()) c.zones.push_back(*color);
        }
    }
    return c;
}

// ---- change tests ----

bool move_effect_body_equal(const MoveEffect& a, const MoveEffect& b) {
    return a.speed == b.speed && a.jump == b.jump && a.gravity == b.gravity &&
           a.friction == b.friction && a.bounce == b.bounce && a.freeze == b.freeze &&
           a.force == b.force && a.flow == b.flow && a.to == b.to && a.blink == b.blink;
}

bool move_effects_equal(const std::vector<MoveEffect>& a, const std::vector<MoveEffect>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const MoveEffect& x = a[i];
        const MoveEffect& y = b[i];
        if (x.id != y.id || x.start != y.start || x.until != y.until || x.key != y.key ||
            x.stack != y.stack || !move_effect_body_equal(x, y)) {
            return false;
        }
    }
    return true;
}

}  // namespace morva::world
