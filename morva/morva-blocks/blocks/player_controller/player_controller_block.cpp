#include "morva/morva-blocks/blocks/player_controller/player_controller_block.h"

#include <cmath>

#include "lib/base/float_narrow.h"
#include "morva/morva-blocks/blocks/player_controller/player_controller_settings.h"
#include "morva/morva-blocks/declare.h"

namespace morva::blocks {

using namespace declare;

namespace {

FieldType move_names() {
    return one_of(
        {"sprint", "crouch", "slide", "double_jump", "wall_jump", "climb", "swim", "glide"});
}

// Launched, Bounced and Teleported share one shape: the player and the throwing part.
EventDecl player_and(std::string event_name, std::string second) {
    return event(std::move(event_name),
                 items<ParamDecl>(param("player", entity()), param(std::move(second), entity())));
}

EventDecl from_to(std::string event_name) {
    return event(std::move(event_name),
                 items<ParamDecl>(param("player", entity()), param("from", text(16)),
                                  param("to", text(16))));
}

using S = ControllerSettings;

// A number that is not finite as a 32-bit float reads as the default.
FieldRow<S> f32(std::string name, float S::*member, FieldType type, double default_value) {
    // The default as declared (a double), so that the declaration shows it exactly.
    FieldRow<S> row = blocks::field(std::move(name), member, std::move(type), num(default_value));
    row.read = [inner = std::move(row.read)](S& s, const Value& v) {
        const double* d = v.as_float();
        if (!d || !std::isfinite(*d) || !std::isfinite(base::narrow_to_f32(*d))) return false;
        return inner(s, v);
    };
    return row;
}

// A row whose member is read by hand from its one value.
FieldRow<S> custom(FieldDef def, std::function<bool(S&, const Value&)> read,
                   std::function<void(S&)> set_default) {
    return FieldRow<S>{std::move(def), std::move(read), std::move(set_default)};
}

}  // namespace

const FieldTable<ControllerSettings>& controller_settings_table() {
    static const auto table = field_table<S>(
        f32("walk_speed", &S::walk_speed, number(1, 12), 5),
        f32("jump_height", &S::jump_height, number(0, 4), 1.2),
        custom(
            field("moves", list_of(move_names(), 8), empty_list()),
            [](S& s, const Value& v) {
                if (!v.as_list()) return false;
                s.moves = controller_move_set(v);
                return true;
            },
            [](S& s) { s.moves = 0; }),
        f32("sprint_speed", &S::sprint_speed, number(1, 3), 1.6),
        f32("stamina", &S::stamina, number(0, 600), 0),
        f32("crouch_speed", &S::crouch_speed, number(0.1, 1), 0.5),
        f32("slide_seconds", &S::slide_seconds, number(0.1, 3), 0.8),
        blocks::field("air_jumps", &S::air_jumps, integer(1, 5), std::uint8_t{1}),
        f32("wall_jump_push", &S::wall_jump_push, number(0, 20), 6),
        f32("climb_speed", &S::climb_speed, number(0.5, 10), 3),
        f32("swim_speed", &S::swim_speed, number(0.5, 10), 3),
        f32("glide_fall", &S::glide_fall, number(0.5, 10), 2),
        blocks::field("auto_sprint", &S::auto_sprint, boolean(), true),
        blocks::field("platform_momentum", &S::platform_momentum, boolean(), true),
        f32("coyote_time", &S::coyote_time, number(0, 0.3), 0.1),
        f32("jump_buffer", &S::jump_buffer, number(0, 0.3), 0.1),
        blocks::field("variable_jump", &S::variable_jump, boolean(), true),
        f32("ground_accel", &S::ground_accel, number(1, 1000), 80),
        f32("air_accel", &S::air_accel, number(1, 1000), 40),
        // Five directions or fewer walk the four main ones.
        custom(
            field("top_down_dirs", integer(4, 8), whole(8)),
            [](S& s, const Value& v) {
                const std::int64_t* n = v.as_int();
                if (!n) return false;
                s.top_down_dirs = *n <= 5 ? 4 : 8;
                return true;
            },
            [](S& s) { s.top_down_dirs = 8; }),
        // A variant this build does not know collides.
        custom(
            enum_field("player_collision", one_of({"auto", "block", "pass"}), "auto"),
            [](S& s, const Value& v) {
                const schema::EnumIndex* e = v.as_enum();
                if (!e) return false;
                s.player_collision = e->index < static_cast<std::uint16_t>(PlayerCollision::count)
                                         ? static_cast<PlayerCollision>(e->index)
                                         : PlayerCollision::block;
                return true;
            },
            [](S& s) { s.player_collision = PlayerCollision::automatic; }));
    return table;
}

bool player_differs(const std::optional<ValueList>& old_values,
                    const std::optional<ValueList>& new_values) {
    auto frozen = [](const std::optional<ValueList>& values) {
        if (!values || values->size() < 2) return false;
        const bool* flag = (*values)[1].as_bool();
        return flag && *flag;
    };
    return frozen(old_values) != frozen(new_values);
}

BlockDescriptor declare_player_controller_block() {
    BlockDescriptor d;
    d.name = "player_controller";
    d.version = {1, 11};
    d.needs = {"transform"};
    d.settings = controller_settings_table().fields();

    d.components.push_back(component(
        "Player",
        items<FieldDef>(field("name", text(32), Value::string("player")),
                        field("frozen", boolean(), no()), field("size", number(0.5, 4), num(1)),
                        field("size_seconds", number(0.2, 10), num(0.5))),
        true, std::nullopt));
    d.components.push_back(component("SpeedScale",
                                     items<FieldDef>(field("scale", number(0.25, 4), num(1))), true,
                                     std::nullopt));
    for (BlockComponent& c : movement_components()) d.components.push_back(std::move(c));
    d.components.push_back(component(
        "PlayerMode",
        items<FieldDef>(enum_field("mode", one_of({"playing", "waiting", "spectating"}), "playing"),
                        field("spectator", boolean(), no())),
        true, std::nullopt));
    d.components.push_back(
        component("Placements", items<FieldDef>(field("count", integer(0, 4294967295), whole(0))),
                  true, std::nullopt));

    d.events.push_back(from_to("MoveChanged"));
    d.events.push_back(player_and("Launched", "pad"));
    d.events.push_back(player_and("Bounced", "part"));
    d.events.push_back(player_and("Teleported", "part"));
    d.events.push_back(from_to("ModeChanged"));
    d.events.push_back(event("SpectateStep", items<ParamDecl>(param("player", entity()),
                                                              param("step", integer(-1, 1)))));

    auto player = [] { return param("player", entity()); };
    d.functions.push_back(function(
        "setFrozen", items<ParamDecl>(player(), param("frozen", boolean())), std::nullopt, {}));
    d.functions.push_back(
        function("setMoves", items<ParamDecl>(player(), param("moves", list_of(move_names(), 8))),
                 std::nullopt, {}));
    d.functions.push_back(function("moves", items<ParamDecl>(player()), list_of(text(16), 8), {}));
    d.functions.push_back(function("state", items<ParamDecl>(player()), text(16), {}));
    d.functions.push_back(function(
        "impulse", items<ParamDecl>(player(), param("velocity", vector3())), std::nullopt, {}));
    d.functions.push_back(function("setStamina",
                                   items<ParamDecl>(player(), param("seconds", number(0, 600))),
                                   std::nullopt, {}));
    d.functions.push_back(function(
        "freeze", items<ParamDecl>(player(), param("owner", text(32)), param("on", boolean())),
        std::nullopt, {}));
    d.functions.push_back(function("mode", items<ParamDecl>(player()), text(16), {}));
    d.functions.push_back(
        function("setMode", items<ParamDecl>(player(), param("mode", text(16))), std::nullopt, {}));
    d.functions.push_back(function(
        "claimMode", items<ParamDecl>(player(), param("owner", text(32)), param("mode", text(16))),
        std::nullopt, {}));

    d.mirror_rules.push_back(MirrorRule{2, {}, "Motion", {}});
    d.mirror_rules.push_back(MirrorRule{0, {}, "Lingering", {}});
    d.mirror_rules.push_back(MirrorRule{1, {}, "SpeedScale", {}});
    d.mirror_rules.push_back(MirrorRule{1, {}, "Player", player_differs});
    return d;
}

std::vector<BlockComponent> movement_components() {
    constexpr std::int64_t u32_max = 4294967295;
    constexpr double two_pi = 6.283185307179586;
    std::vector<BlockComponent> list;
    list.reserve(8);
    list.push_back(component(
        "Motion",
        items<FieldDef>(enum_field("state",
                                   one_of({"walk", "sprint", "crouch", "slide", "air", "glide",
                                           "climb", "swim", "wall"}),
                                   "walk"),
                        field("stamina", number(0, 600), num(0)),
                        field("moves", list_of(move_names(), 8), empty_list()),
                        field("velocity", vector3(), zero3()),
                        field("jumps", integer(0, 5), whole(0)), field("slip", vector3(), zero3()),
                        field("platform_velocity", vector3(), zero3()),
                        field("platform_swing", vector3(), zero3()),
                        field("platform_turn", number(-two_pi, two_pi), num(0))),
        true, std::nullopt));
    list.push_back(component("Climbable", {}, true, std::nullopt));
    list.push_back(component("Water", items<FieldDef>(field("current", vector3(), zero3())), true,
                             std::nullopt));
    list.push_back(component("LaunchPad",
                             items<FieldDef>(field("velocity", vector3(), Value::vec3(0, 14, 0))),
                             true, std::nullopt));
    list.push_back(component(
        "MoveModifier",
        items<FieldDef>(
            field("on", boolean(), yes()), field("target", entity(), no_entity()),
            field("launch", vector3(), zero3()), field("force", vector3(), zero3()),
            field("flow", vector3(), zero3()), field("speed", number(0, 4), num(1)),
            field("jump", number(0, 4), num(1)), field("gravity", number(0, 4), num(1)),
            field("friction", number(0, 1), num(1)), field("bounce", number(0, 1), num(0)),
            field("to", entity(), no_entity()), field("swim", boolean(), no()),
            field("climb", boolean(), no()), field("every", number(0, 600), num(0)),
            field("duty", number(0, 1), num(0.5)), field("phase", number(0, 600), num(0))),
        true, std::nullopt));
    list.push_back(
        component("Pushes",
                  items<FieldDef>(field("ticks", list_of(integer(0, u32_max), 8), empty_list()),
                                  field("pushes", list_of(vector3(), 8), empty_list())),
                  true, std::nullopt));
    list.push_back(component("Linger",
                             items<FieldDef>(field("seconds", number(0, 600), num(1)),
                                             field("stacks", integer(1, 10), whole(1))),
                             true, std::nullopt));
    list.push_back(
        component("Lingering",
                  items<FieldDef>(field("sources", list_of(entity(), 16), empty_list()),
                                  field("speeds", list_of(number(0, 4), 16), empty_list()),
                                  field("stacks", list_of(integer(1, 10), 16), empty_list()),
                                  field("untils", list_of(integer(0, u32_max), 16), empty_list())),
                  true, std::nullopt));
    return list;
}

}  // namespace morva::blocks
