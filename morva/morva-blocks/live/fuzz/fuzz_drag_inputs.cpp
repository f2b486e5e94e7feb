// libFuzzer target: drag inputs and panel slots dropped onto the world, as a hostile client
// may send them (any entity, target, points, phase), for two players on a world with
// draggables and drop targets, with world steps in between. Nothing may crash; after every
// step an entity is `Lifted` only while its holder holds it, at a finite point, and each
// entity is held by one player at most.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <set>

#include "morva/morva-blocks/blocks/drag/live/drag_step.h"
#include "morva/morva-blocks/settings/config_reads.h"
#include "morva/morva-blocks/live/tests/catalog_world.h"
#include "morva/morva-blocks/runtime/call_args.h"
#include "morva/morva-blocks/blocks/drag/reads/drag_reads.h"
#include "morva/morva-world/actions/press_layout.h"
#include "morva/morva-world/command/command.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/players/joins.h"
#include "morva/morva-world/players/player_mode.h"
#include "morva/morva-world/players/players.h"
#include "morva/morva-world/registry/engine_components.h"
#include "morva/morva-world/scene/parts_builder.h"
#include "morva/morva-world/tick/tick.h"

namespace {

using namespace morva;
using blocks::Value;
using world::ScriptId;
using world::World;

// Turns the fuzzer's bytes into a sequence of operations on one small world and aborts when the
// drag state breaks a rule. `Reader` hands out the bytes, `part` places the draggables and drop
// targets, and the loop decodes one op at a time into a drag press, a panel drop or a mode change
// with a world step. Presses and drops pile up between steps, and `check` compares the holds with
// the `Lifted` components only after a step. Reads past the end give zeros, so a cut-off op still
// completes.
struct Reader {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t at = 0;
    bool more() const { return at < size; }
    std::uint8_t byte() { return at < size ? data[at++] : 0; }
    std::int32_t i32() {
        std::uint32_t bits = 0;
        for (int i = 0; i < 4; ++i) bits = (bits << 8) | byte();
        return static_cast<std::int32_t>(bits);
    }
};

// Spawns a part at `at` and gives it one block component through the world op. `kind` must be
// registered in the world, and a refused op aborts, so a broken setup shows at once instead of
// leaving the run without its draggables.
ScriptId part(World& w, schema::Vec3 at, std::string_view kind, blocks::ValueList values) {
    const ScriptId id = *world::allocate_script_id(w);
    if (!world::spawn_with_id(w, id)) std::abort();
    w.store.insert(*world::entity_by_id(w, id), world::Transform{at, {}});
    w.store.insert(*world::entity_by_id(w, id), world::Part{});
    world::scene::build_parts(w, id);
    const auto k = world::component_by_name(w.registry, kind);
    if (!k || !world::apply_world_op(w, world::op::SetComponent{id, *k, std::move(values)}))
        std::abort();
    return id;
}

// Tests the holds from both sides. The first pass goes from players to entities, where a second
// player with the same entity fails the set insert. The second goes from each `Lifted` entity back
// to its holder.
void check(const World& w, std::span<const ScriptId> players) {
    std::set<ScriptId> held;
    for (ScriptId p : players) {
        if (const auto hold = blocks::drag_holding_of(w, p)) {
            if (!held.insert(hold->entity).second) std::abort();
        }
    }
    for (ScriptId id : blocks::named_component_holders(w, "Lifted")) {
        const auto kind = world::component_by_name(w.registry, "Lifted");
        const blocks::ValueList* values = world::component_values(w, id, *kind);
        // Value 0 of `Lifted` is the holder and value 1 the point. A component with no readable
        // holder is passed over, point included.
        const auto holder = values ? blocks::entity_of(blocks::item_at(*values, 0)) : std::nullopt;
        if (!holder) continue;
        const auto hold = blocks::drag_holding_of(w, *holder);
        // The holder must hold this very entity: if entity 7 names player 3 as holder while player
        // 3 holds entity 8, the run aborts.
        if (!hold || hold->entity != id) std::abort();
        const schema::Vec3 at = blocks::vec3_of(blocks::item_at(*values, 1));
        if (!std::isfinite(at.x) || !std::isfinite(at.y) || !std::isfinite(at.z)) std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    World w = blocks::testing::catalog_world({{"drag", {{0, Value::boolean(true)}}, {}}});
    w.parts_builder = world::scene::build_parts;
    std::vector<ScriptId> players;
    for (const char* name : {"ann", "bob"}) {
        auto joined = world::join_player_entity(w, name);
        if (!joined) std::abort();
        players.push_back(joined->second);
    }
    // Players come first, then the four parts, so `ids` has six entries: 0 and 1 are the players,
    // 2 and 3 the draggables, 4 and 5 the drop targets.
    std::vector<ScriptId> ids = players;
    ids.push_back(part(w, {0, 0.5f, -2}, "Draggable", {Value::string("box")}));
    ids.push_back(part(w, {1, 0.5f, -2}, "Draggable", {Value::string("")}));
    ids.push_back(part(w, {2, 0.5f, -2}, "DropTarget", {Value::list({Value::string("box")})}));
    ids.push_back(part(w, {-2, 0.5f, -2}, "DropTarget", {Value::list({})}));
    Reader in{data, size};
    // Each pass takes at least the op byte, so the input's size bounds the loop.
    while (in.more()) {
        const std::uint8_t op = in.byte();
        const ScriptId player = players[op & 1];
        auto some_id = [&]() -> ScriptId {
            const std::uint8_t b = in.byte();
            // A byte below 200 picks a known entity, as 8 gives 8 % 6 = 2, the "box" draggable. A
            // higher byte reads four more as a raw id, which may name nothing.
            return b < 200 ? ids[b % ids.size()] : static_cast<ScriptId>(in.i32());
        };
        // Bit 0 has already chosen the player; the remaining bits modulo 3 choose the operation.
        // Op 5 is player 1 with 2 % 3 = 2, a world step.
        if ((op >> 1) % 3 == 0) {
            world::DragPress drag;
            if (in.byte() & 1) drag.drop_target = some_id();
            if (in.byte() & 1) drag.point = std::array<std::int32_t, 3>{in.i32(), in.i32(), in.i32()};
            drag.dragged = some_id();
            // Braced lists evaluate left to right, so the bytes reach the three numbers in a fixed
            // order and a saved input replays the same way.
            drag.pointer = {in.i32(), in.i32(), in.i32()};
            drag.phase = in.byte();
            world::ControlInput input;
            input.press = world::drag_press(drag);
            world::set_player_input(w, world::is_player(w, player).second, input);
        } else if ((op >> 1) % 3 == 1) {
            std::optional<std::uint32_t> entity;
            if (in.byte() & 1) entity = some_id();
            const dravo::net::UiReply reply = dravo::net::ui_reply::Panel{
                "bag", dravo::net::panel_event::DropWorld{"slot", {in.i32(), in.i32(), in.i32()}, entity}};
            (void)blocks::check_world_drop(w, player, reply);
        } else {
            if (in.byte() & 1) world::set_player_mode(w, player, in.byte() & 1);
            (void)world::step_world(w);
            check(w, players);
        }
    }
    (void)world::step_world(w);
    // Presses and drops that came after the last stepping op are first checked here, after the
    // closing step.
    check(w, players);
    return 0;
}
