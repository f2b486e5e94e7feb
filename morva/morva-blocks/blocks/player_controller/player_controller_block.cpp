/*
 * Builds the block's static description: one table of settings rows, one descriptor, and one
 * comparison used as a mirror rule. The settings table serves twice, since its fields become the
 * descriptor's settings and its row readers fill ControllerSettings from a world's values. Rows
 * that a plain member binding cannot express get a hand-written reader and default. The descriptor
 * takes its components and event payloads from the record tables, and its names are the strings
 * under which bind_player_controller attaches behaviour, so a rename has to happen in both places.
 */
#include "morva/morva-blocks/blocks/player_controller/player_controller_block.h"

#include <cmath>

#include "lib/base/float_narrow.h"
#include "morva/morva-blocks/blocks/player_controller/player_controller_records.h"
#include "morva/morva-blocks/blocks/player_controller/player_controller_settings.h"
#include "morva/morva-blocks/declare.h"

namespace morva::blocks {

using namespace declare;

namespace {

using S = ControllerSettings;

// A number that is not finite as a 32-bit float reads as the default.
FieldRow<S> f32(std::string name, float S::*member, FieldType type, double default_value) {
    // The default as declared (a double), so that the declaration shows it exactly.
    FieldRow<S> row = blocks::field(std::move(name), member, std::move(type), num(default_value));
    // The plain reader is moved into the capture before the assignment replaces it, so the new
    // reader wraps the old one instead of calling itself.
    row.read = [inner = std::move(row.read)](S& s, const Value& v) {
        const double* d = v.as_float();
        // The finite test runs twice because a double can be finite and still too large for a
        // float: 1e39 passes the first test but lies beyond the float maximum of about 3.4e38.
        // Returning false leaves the setting at its default.
        if (!d || !std::isfinite(*d) || !std::isfinite(base::narrow_to_f32(*d))) return false;
        return inner(s, v);
    };
    return row;
}

// A row whose member is read by hand from its one value.
FieldRow<S> custom(FieldDef def, std::function<bool(S&, const Value&)> read,
                   std::function<void(S&)> set_default) {
    // No member pointer is passed here, so the default is stated twice, in the definition and in
    // set_default, and the two have to agree.
    return FieldRow<S>{std::move(def), std::move(read), std::move(set_default)};
}

}  // namespace

// Rows are matched to values by position, so their order must equal the controller_setting
// enumeration: walk_speed is 0, moves is 2, player_collision is 20. A new setting needs a row, an
// enumerator and a member at matching places, with the same default in the row and the member
// initialiser. The static is built on the first call and shared afterwards.
const FieldTable<ControllerSettings>& controller_settings_table() {
    static const auto table = field_table<S>(
        f32("walk_speed", &S::walk_speed, number(1, 12), 5),
        f32("jump_height", &S::jump_height, number(0, 4), 1.2),
        custom(
            field("moves", list_of(controller_move_names(), 8), empty_list()),
            [](S& s, const Value& v) {
                // controller_move_set gives 0 for a non-list as well, so this test is what tells
                // an unreadable value from an empty list.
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
                // Reduces every integer to one of the two supported counts, so out-of-range input
                // needs no clamp: 5 gives 4, 6 gives 8, and 0 or 100 give 4 and 8.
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
                // The cast relies on the variant names standing in the order of PlayerCollision:
                // auto 0, block 1, pass 2. Index 3 or above becomes block, whereas a value of
                // another kind returns false above and ends up as automatic.
                s.player_collision = e->index < static_cast<std::uint16_t>(PlayerCollision::count)
                                         ? static_cast<PlayerCollision>(e->index)
                                         : PlayerCollision::block;
                return true;
            },
            [](S& s) { s.player_collision = PlayerCollision::automatic; }));
    return table;
}

// Compares the flag alone, so a change of name or size does not count as a difference. A missing
// list against an unfrozen player is equal too, as both read false.
bool player_differs(const std::optional<ValueList>& old_values,
                    const std::optional<ValueList>& new_values) {
    // A missing list, a shorter one or another variant there counts as not frozen.
    auto frozen = [](const std::optional<ValueList>& values) {
        // The optional is tested first because dereferencing an empty one is undefined.
        return values && field_of(*values, &PlayerRecord::frozen);
    };
    return frozen(old_values) != frozen(new_values);
}

// Fills a fresh descriptor by value, so a caller may change or move from its copy without touching
// the shared tables.
BlockDescriptor declare_player_controller_block() {
    BlockDescriptor d;
    d.name = "player_controller";
    d.version = {1, 11};
    d.needs = {"transform"};
    d.settings = controller_settings_table().fields();

    d.components.push_back(component("Player", PlayerRecord::table(), true));
    d.components.push_back(component("SpeedScale", SpeedScaleRecord::table(), true));
    // The range-for keeps the returned temporary vector alive for the whole loop, which makes
    // moving its elements out valid. The reference has to be non-const for the move to take
    // effect.
    for (BlockComponent& c : movement_components()) d.components.push_back(std::move(c));
    d.components.push_back(component("PlayerMode", PlayerModeRecord::table(), true));
    d.components.push_back(component("Placements", PlacementsRecord::table(), true));

    d.events.push_back(event("MoveChanged", PlayerChange::table()));
    // The known tag is set through back(), so it must directly follow its own push_back; another
    // push in between would tag the wrong event.
    d.events.back().known = KnownEvent::move_changed;
    d.events.push_back(event("Launched", PlayerLaunched::table()));
    d.events.back().known = KnownEvent::launched;
    d.events.push_back(event("Bounced", PlayerMovedBy::table()));
    d.events.back().known = KnownEvent::bounced;
    d.events.push_back(event("Teleported", PlayerMovedBy::table()));
    d.events.back().known = KnownEvent::teleported;
    d.events.push_back(event("ModeChanged", PlayerChange::table()));
    d.events.back().known = KnownEvent::mode_changed;
    d.events.push_back(event("SpectateStep", SpectateStepped::table()));
    d.events.back().known = KnownEvent::spectate_step;

    // A factory rather than one shared value, so that each function declaration below receives its
    // own parameter.
    auto player = [] { return param("player", entity()); };
    d.functions.push_back(function(
        "setFrozen", items<ParamDecl>(player(), param("frozen", boolean())), std::nullopt, {}));
    // The limit of 8 equals the number of move names, so a script can enable all of them in one
    // call.
    d.functions.push_back(function(
        "setMoves", items<ParamDecl>(player(), param("moves", list_of(controller_move_names(), 8))),
        std::nullopt, {}));
    // Moves come back as text rather than as variants; the longest name, double_jump, has 11
    // characters and fits the limit of 16.
    d.functions.push_back(function("moves", items<ParamDecl>(player()), list_of(text(16), 8), {}));
    d.functions.push_back(function("state", items<ParamDecl>(player()), text(16), {}));
    d.functions.push_back(function(
        "impulse", items<ParamDecl>(player(), param("velocity", vector3())), std::nullopt, {}));
    // The range is the same 0 to 600 as the stamina setting and Motion's stamina field, so a value
    // accepted here also fits the component.
    d.functions.push_back(function("setStamina",
                                   items<ParamDecl>(player(), param("seconds", number(0, 600))),
                                   std::nullopt, {}));
    d.functions.push_back(function(
        "freeze", items<ParamDecl>(player(), param("owner", text(32)), param("on", boolean())),
        std::nullopt, {}));
    d.functions.push_back(function("mode", items<ParamDecl>(player()), text(16), {}));
    // The mode is declared as plain text, so this signature does not itself restrict it to
    // PlayerMode's three variants.
    d.functions.push_back(
        function("setMode", items<ParamDecl>(player(), param("mode", text(16))), std::nullopt, {}));
    d.functions.push_back(function(
        "claimMode", items<ParamDecl>(player(), param("owner", text(32)), param("mode", text(16))),
        std::nullopt, {}));

    d.mirror_rules.push_back(MirrorRule{2, {}, "Motion", {}});
    d.mirror_rules.push_back(MirrorRule{0, {}, "Lingering", {}});
    d.mirror_rules.push_back(MirrorRule{1, {}, "SpeedScale", {}});
    // Of the four rules this one alone carries a comparison function; Motion's comparison is
    // attached in bind_player_controller instead.
    d.mirror_rules.push_back(MirrorRule{1, {}, "Player", player_differs});
    return d;
}

std::vector<BlockComponent> movement_components() {
    std::vector<BlockComponent> list;
    list.reserve(8);
    list.push_back(component("Motion", MotionRecord::table(), true));
    // Climbable has no record: it is declared with an empty field list, so its presence on an
    // entity is all it states.
    list.push_back(component("Climbable", {}, true, std::nullopt));
    list.push_back(component("Water", WaterRecord::table(), true));
    list.push_back(component("LaunchPad", LaunchPadRecord::table(), true));
    list.push_back(component("MoveModifier", MoveModifierRecord::table(), true));
    list.push_back(component("Pushes", PushesRecord::table(), true));
    list.push_back(component("Linger", LingerRecord::table(), true));
    list.push_back(component("Lingering", LingeringRecord::table(), true));
    return list;
}

}  // namespace morva::blocks
