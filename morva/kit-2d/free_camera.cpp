/*
 * Stores a free camera as a component on an entity, lets a native call switch a player between
 * free and follow, and gives base owners a camera confined to their base. Both the native and the
 * per-tick system change the component through write_free_camera, and the system reads it back
 * with read_free_camera. A value of state none stands for an absent component in both directions.
 * The automatic flag marks cameras the system made, which is how it knows which ones it may
 * remove. Validation happens in the option parser, not in the write.
 */
#include "morva/kit-2d/free_camera.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>

#include "lib/base/float_narrow.h"
#include "morva/morva-blocks/blocks/camera/camera_settings.h"
#include "morva/morva-blocks/blocks/free_camera/free_camera_settings.h"
#include "morva/morva-world/blocks/block_context.h"
#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/command/command.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/entities/phases.h"
#include "morva/morva-world/players/player_mode.h"
#include "morva/morva-world/players/players.h"
#include "morva/morva-world/registry/registry.h"

namespace morva::kit2d {

namespace {

using schema::Value;
using schema::ValueList;

// Empty when the free_camera block isn't loaded, which readers treat as no camera and the writer
// reports as an error.
std::optional<world::KindIndex> free_camera_kind(const World& world) {
    return world::kind_of(world, &blocks::FreeCameraContext::free_camera);
}

// The numbers of a list argument: each a finite float or an int; an absent or non-list value is
// an empty list.
std::expected<std::vector<float>, std::string> read_number_list(const ValueList& args,
                                                                std::size_t at,
                                                                std::string_view name) {
    std::vector<float> out;
    if (at >= args.size()) return out;
    const ValueList* list = args[at].as_list();
    if (!list) return out;
    for (const Value& v : *list) {
        const double* f = v.as_float();
        // The pointer is tested along with the number because a value that is no float narrows to
        // a harmless 0 here. A float that isn't finite once narrowed finds no int either and ends
        // in the error.
        if (const float narrowed = f ? base::narrow_to_f32(*f) : 0.0f;
            f && std::isfinite(narrowed)) {
            out.push_back(narrowed);
        } else if (const std::int64_t* i = v.as_int()) {
            out.push_back(static_cast<float>(*i));
        } else {
            return std::unexpected(fmt::format("{} must be numbers", name));
        }
    }
    return out;
}

std::expected<std::optional<schema::Vec3>, std::string> read_corner(const ValueList& args,
                                                                    std::size_t at) {
    auto numbers = read_number_list(args, at, "bounds");
    if (!numbers) return std::unexpected(numbers.error());
    // An absent argument, a non-list and an empty list all arrive as no numbers and mean no
    // corner, which isn't an error.
    if (numbers->empty()) return std::optional<schema::Vec3>();
    if (numbers->size() != 3) return std::unexpected(std::string("bounds must be two Vector3 corners"));
    return std::optional<schema::Vec3>(schema::Vec3{(*numbers)[0], (*numbers)[1], (*numbers)[2]});
}

// The free camera's room in a world: the players of the bases system's tick, kept from tick to
// tick, and the players whose last free camera write by the system failed (one warning line
// each until a write for them succeeds again).
struct FreeCameraScratch {
    std::vector<std::pair<world::PlayerKey, ScriptId>> players;
    std::set<ScriptId> warned;
};

// A failed write is reported on stderr and does not stop the tick for the other players.
void system_write(World& world, ScriptId player, const FreeCameraValue& value) {
    auto failed = write_free_camera(world, player, value);
    auto& warned = world.store.resource_or_insert<FreeCameraScratch>().warned;
    if (!failed) {
        warned.erase(player);
    } else if (warned.insert(player).second) {
        std::fprintf(stderr, "warning: free_camera: entity %u: %s\n", player, failed->c_str());
    }
}

// The automatic flag is left out, so a caller that cares about it has to check it separately.
bool same_view(const FreeCameraValue& a, const FreeCameraValue& b) {
    return a.state == b.state && a.min == b.min && a.max == b.max && a.zoom_min == b.zoom_min &&
           a.zoom_max == b.zoom_max;
}

}  // namespace

// An entity without the component, or a world without the block, gives a default value, whose
// state is none.
FreeCameraValue read_free_camera(const World& world, ScriptId entity) {
    FreeCameraValue out;
    auto kind = free_camera_kind(world);
    const ValueList* values = kind ? world::component_values(world, entity, *kind) : nullptr;
    if (!values) return out;
    const auto held = blocks::read_record<blocks::FreeCameraRecord>(*values);
    out.state = FreeCameraValue::State::unbounded;
    // The corners are copied for a bounded record alone; otherwise they keep the value's defaults
    // and carry no meaning.
    if (held.bounded) {
        out.state = FreeCameraValue::State::bounded;
        out.min = held.min;
        out.max = held.max;
    }
    out.zoom_min = base::narrow_to_f32(held.zoom_min);
    out.zoom_max = base::narrow_to_f32(held.zoom_max);
    out.automatic = held.automatic;
    return out;
}

// Returns the failure's text, or nothing on success. The value is stored as given, so its ranges
// must be checked beforehand.
std::optional<std::string> write_free_camera(World& world, ScriptId player,
                                             const FreeCameraValue& value) {
    auto kind = free_camera_kind(world);
    if (!kind) return std::string("the free_camera block isn't loaded");
    if (value.state == FreeCameraValue::State::none) {
        // Removing a camera that isn't there counts as success and skips both the operation and
        // the body refresh, so asking for follow repeatedly costs little.
        if (!world::has_component(world, player, *kind)) return std::nullopt;
        auto done = world::apply_world_op(world, world::op::RemoveComponent{player, *kind});
        if (!done) return done.error().message();
    } else {
        blocks::FreeCameraRecord held;
        held.bounded = value.state == FreeCameraValue::State::bounded;
        if (held.bounded) {
            held.min = value.min;
            held.max = value.max;
        }
        held.zoom_min = value.zoom_min;
        held.zoom_max = value.zoom_max;
        held.automatic = value.automatic;
        auto done = world::apply_world_op(
            world, world::op::SetComponent{player, *kind, blocks::record_values(held)});
        if (!done) return done.error().message();
    }
    // Reached once the component has really been set or removed; the failures above return before
    // it.
    world::refresh_character_body(world, player);
    return std::nullopt;
}

bool has_free_camera(const World& world, ScriptId entity) {
    auto kind = free_camera_kind(world);
    return kind && world::has_component(world, entity, *kind);
}

// The range runs from half the block's zoom to four times it, with both ends held between 2 and
// 200 metres. Zoom 12 gives 6 to 48; zoom 3 gives 2 to 12, as 1.5 is raised; zoom 100 gives 50 to
// 200. Without a camera block, 12 is assumed.
std::pair<float, float> free_camera_default_zoom(const World& world) {
    const blocks::CameraContext* camera = world::block_context<blocks::CameraContext>(world);
    const double z = camera ? camera->settings.zoom : 12;
    const double lo = std::min(200.0, std::max(2.0, z * 0.5));
    const double hi = std::min(200.0, std::max(2.0, z * 4));
    return {static_cast<float>(lo), static_cast<float>(hi)};
}

// Reads the two corners from arguments 2 and 3 and the zoom pair from argument 4, the first two
// arguments being the player and the mode. The automatic flag is not set here, so the system won't
// take the result for one of its own.
std::expected<FreeCameraValue, std::string> parse_free_camera_options(const World& world,
                                                                      const ValueList& args) {
    FreeCameraValue out;
    auto a = read_corner(args, 2);
    if (!a) return std::unexpected(a.error());
    auto b = read_corner(args, 3);
    if (!b) return std::unexpected(b.error());
    // One corner alone can't describe a box, so it is refused instead of being read as unbounded.
    if (a->has_value() != b->has_value()) {
        return std::unexpected(std::string("bounds must be two Vector3 corners"));
    }
    out.state = FreeCameraValue::State::unbounded;
    if (a->has_value()) {
        const schema::Vec3 lo = **a;
        const schema::Vec3 hi = **b;
        // The corners must already be ordered on each axis, unlike the camera block's bounds.
        // Equal values pass, so a flat box with the same z in both corners is valid.
        if (lo.x > hi.x || lo.y > hi.y || lo.z > hi.z) {
            return std::unexpected(std::string("bounds: min must not be above max on any axis"));
        }
        out.state = FreeCameraValue::State::bounded;
        out.min = lo;
        out.max = hi;
    }
    auto zoom = read_number_list(args, 4, "zoom");
    if (!zoom) return std::unexpected(zoom.error());
    if (zoom->empty()) {
        std::tie(out.zoom_min, out.zoom_max) = free_camera_default_zoom(world);
    } else if (zoom->size() == 2 && (*zoom)[0] > 0 && (*zoom)[0] <= (*zoom)[1] &&
               (*zoom)[1] <= 200) {
        out.zoom_min = (*zoom)[0];
        out.zoom_max = (*zoom)[1];
    } else {
        return std::unexpected(
            std::string("zoom must be {min, max} metres with 0 < min <= max <= 200"));
    }
    return out;
}

// Gives true once the mode is set, an error for a bad player, bad options or a failed write, and
// an empty result for a mode it doesn't know.
blocks::BlockCallResult set_camera_mode_native(World& world, ValueList args) {
    const schema::EntityRef* ref = args.empty() ? nullptr : args[0].as_entity();
    if (!ref || !ref->id || !world::is_player(world, *ref->id).first) {
        return std::unexpected(std::string("expected a player"));
    }
    // A missing or non-string mode is answered like an unknown one, with no value and no error.
    if (args.size() < 2 || !args[1].as_str()) return std::optional<Value>();
    const std::string& mode = *args[1].as_str();
    // For follow this default value goes to the write unchanged, and its state none removes the
    // component.
    FreeCameraValue value;
    if (mode == "free") {
        auto parsed = parse_free_camera_options(world, args);
        if (!parsed) return std::unexpected(parsed.error());
        value = *parsed;
    } else if (mode != "follow") {
        return std::optional<Value>();
    }
    if (auto failed = write_free_camera(world, *ref->id, value)) return std::unexpected(*failed);
    return std::optional<Value>(Value::boolean(true));
}

// A player in a phase with an owner whose base exists gets an automatic camera bounded to that
// base, replacing one set by other means. Without such a base an automatic camera is removed,
// while one set through the native stays.
void free_camera_system(World& world) {
    const auto* c = world::block_context<blocks::FreeCameraContext>(world);
    if (!c || !c->settings.bases) return;
    const world::Bases* bases = world::world_bases(world);
    // The list is the scratch's, kept from tick to tick; a write below warns through the same
    // resource and leaves this member alone.
    std::vector<std::pair<world::PlayerKey, ScriptId>>& players =
        world.store.resource_or_insert<FreeCameraScratch>().players;
    players.clear();
    // The loop below walks this copy and not the records themselves, so its writes can't disturb
    // the iteration.
    for (const auto& [key, record] : world.players.records) players.emplace_back(key, record.entity);
    // Ordering by entity makes the sequence of writes independent of how the records happen to be
    // stored.
    std::sort(players.begin(), players.end(),
              [](const auto& a, const auto& b) { return a.second < b.second; });
    for (const auto& [key, entity] : players) {
        // A player whose record has gone since the list was built is skipped.
        if (!world::player_record(world, key)) continue;
        const FreeCameraValue current = read_free_camera(world, entity);
        const bool current_auto =
            current.state != FreeCameraValue::State::none && current.automatic;
        const world::Base* base = nullptr;
        if (auto [owned, owner] = world::player_phase(world, key); owned && bases) {
            for (const world::Base& b : bases->bases) {
                // The first base with a matching owner wins if several share one.
                if (b.owner == owner) {
                    base = &b;
                    break;
                }
            }
        }
        if (base) {
            FreeCameraValue wanted;
            wanted.state = FreeCameraValue::State::bounded;
            wanted.min = base->min;
            wanted.max = base->max;
            wanted.automatic = true;
            // An existing automatic camera keeps its zoom range, so what the comparison below can
            // find changed is the state or the box. A new one takes the default range.
            if (current_auto) {
                wanted.zoom_min = current.zoom_min;
                wanted.zoom_max = current.zoom_max;
            } else {
                std::tie(wanted.zoom_min, wanted.zoom_max) = free_camera_default_zoom(world);
            }
            // Skipping an unchanged view avoids a component write and a body refresh on every
            // tick. A camera that isn't automatic is rewritten even when its view is equal, since
            // its flag differs.
            if (!current_auto || !same_view(current, wanted)) {
                system_write(world, entity, wanted);
            }
        } else if (current_auto) {
            // The default value has state none, so this removes the component.
            system_write(world, entity, FreeCameraValue{});
        }
    }
}

}  // namespace morva::kit2d
