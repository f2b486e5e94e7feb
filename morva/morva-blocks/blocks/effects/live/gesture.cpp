/*
 * A gesture is one component holding an act, its start time and the last hurt time, and it is
 * always written whole by `set_gesture`. `play_gesture` therefore reads the old record first and
 * carries the hurt time over. The script call maps its enum to an act name and reports whether the
 * target was a figure.
 */
#include "morva/morva-blocks/blocks/effects/live/gesture.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "lib/base/assert.h"
#include "morva/morva-blocks/blocks/effects/live/effects_settings.h"
#include "morva/morva-blocks/runtime/call_args.h"
#include "morva/morva-blocks/settings/config_reads.h"
#include "morva/morva-world/blocks/block_records.h"
#include "morva/morva-world/command/command.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/registry/registry.h"

namespace morva::blocks {
namespace {

constexpr std::size_t max_id_bytes = 16;
constexpr double max_stamp = 1e9;
// The script's enum value indexes this table, so changing the order changes which act a value
// plays.
constexpr std::array<std::string_view, 5> act_names = {"cast", "raise", "slam", "strike", "flinch"};

// The first `limit` bytes of the text, cut back to the start of a character it would split.
std::string_view cut_utf8(std::string_view text, std::size_t limit) {
    if (text.size() <= limit) return text;
    // With a limit of 16 and a three-byte character at bytes 14 to 16, the cut steps back from 16
    // to 14 and keeps 14 bytes.
    std::size_t end = limit;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return text.substr(0, end);
}

// NaN is handled apart because `std::clamp` would let it through.
double stamp(double t) { return std::isnan(t) ? 0 : std::clamp(t, 0.0, max_stamp); }

}  // namespace

std::optional<GestureRecord> gesture_of(const world::World& world, ScriptId entity) {
    return world::record<GestureRecord>(world, entity, &EffectsContext::gesture);
}

void set_gesture(world::World& world, ScriptId figure, std::string_view id, double at,
                 double hurt) {
    const GestureRecord g{std::string(cut_utf8(id, max_id_bytes)), stamp(at), stamp(hurt)};
    TOVLEN_ASSERT(g.id.size() <= max_id_bytes, "a gesture's id is cut to 16 bytes");
    (void)world::set_record(world, figure, &EffectsContext::gesture, g);
}

bool is_figure(const world::World& world, ScriptId entity) {
    const auto holds = [&](std::optional<world::KindIndex> EffectsContext::*kind) {
        const auto k = world::kind_of(world, kind);
        return k && world::has_component(world, entity, *k);
    };
    return holds(&EffectsContext::player) || holds(&EffectsContext::npc);
}

void play_gesture(world::World& world, ScriptId figure, std::string_view act) {
    if (!is_figure(world, figure)) return;
    // A figure that has no record yet starts from the default hurt time.
    const double hurt = gesture_of(world, figure).value_or(GestureRecord{}).hurt;
    set_gesture(world, figure, act, world_seconds(world), hurt);
}

BlockCallResult gesture_call(world::World& world, std::span<const Value> arguments) {
    if (world.mirror) return std::unexpected(effects_server_only("gesture"));
    const auto act = enum_of(item_at(arguments, 1));
    const std::string_view name = act && *act < act_names.size() ? act_names[*act] : act_names[0];
    const auto figure = entity_of(item_at(arguments, 0));
    // A missing or unsuitable target is answered with false, not an error.
    if (!figure || !is_figure(world, *figure)) return Value::boolean(false);
    play_gesture(world, *figure, name);
    return Value::boolean(true);
}

}  // namespace morva::blocks
