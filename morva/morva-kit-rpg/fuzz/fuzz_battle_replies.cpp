// libFuzzer target: random replies to a running battle's screen, handed to `battle_reply`
// between world steps. A reply changes the battle only when it is a complete set of commands
// for the current round that the rules accept hero by hero (the battle then becomes exactly
// that copy, ready); every other reply leaves the battle as it was, and `Open` is resent at
// most once a tick. A player who leaves takes its battle along.

#include <cstdlib>
#include <string>
#include <variant>
#include <vector>

#include "dravo/dravo-package/values/data_text.h"
#include "dravo/dravo-package/manifest.h"
#include "morva/morva-blocks/live/behaviours.h"
#include "morva/morva-kit-rpg/battles/battle_reply.h"
#include "morva/morva-kit-rpg/battles/battle_start.h"
#include "morva/morva-kit-rpg/fuzz/rpg_fuzz_world.h"
#include "morva/morva-kit-rpg/state/kit_state.h"
#include "morva/morva-rpg/battle/battle_state.h"
#include "morva/morva-world/fuzz/fuzz_values.h"
#include "morva/morva-world/items/items.h"
#include "morva/morva-world/new_world.h"
#include "morva/morva-world/players/joins.h"
#include "morva/morva-world/tick/tick.h"

using namespace morva;
using world::fuzzing::Bytes;
namespace kr = morva::kit_rpg;

namespace {

const char* const manifest_text = R"(name = "Battle"
engine_api = 1
tick_hz = 30
max_players = 8
[blocks.rpg]
version = "1"
[blocks.rpg.settings]
start_party = ["fox", "owl"]
[[heroes]]
id = "fox"
skills = [{ skill = "spark" }]
[[heroes]]
id = "owl"
[[enemies]]
id = "slime"
hp = 40
[[skills]]
id = "spark"
kind = "magic"
cost = 2
hook = "h"
[[troops]]
id = "pair"
members = [{ enemy = "slime" }, { enemy = "slime", x = 1 }]
[[items]]
id = "potion"
kind = "consumable"
heal = 5
battle = true
)";

// A command a hero might send: mostly plausible, sometimes out of range.
rpg::Pick random_pick(Bytes& in) {
    static const char* ids[] = {"spark", "attack", "potion", "", "nope"};
    rpg::Pick pick;
    pick.kind = static_cast<rpg::Pick::Kind>(in.next() % 5);
    pick.enemy = in.next() % 4;
    pick.id = ids[in.next() % 5];
    pick.target.kind = static_cast<rpg::PickTarget::Kind>(in.next() % 4);
    pick.target.slot = in.next() % 4;
    return pick;
}

schema::ValueList random_reply(Bytes& in, const rpg::Battle& battle) {
    switch (in.next() % 4) {
        case 0:
            return world::fuzzing::random_values(in);
        case 1:
            return kr::encode_screen_answer({kr::ScreenAnswer::Kind::Done, 0, {}});
        default: {
            kr::ScreenAnswer answer{kr::ScreenAnswer::Kind::Round, battle.round, {}};
            if (in.next() % 8 == 0) answer.round = in.next32();
            for (int n = in.next() % 4; n > 0; --n) {
                answer.picks.push_back(kr::PickEntry{in.next() % 3u, random_pick(in)});
            }
            schema::ValueList values = kr::encode_screen_answer(answer);
            if (in.next() % 8 == 0 && !values.empty()) {
                values[in.next() % values.size()] = world::fuzzing::random_value(in);
            }
            return values;
        }
    }
}

// The battle `battle_reply` must leave: the accepted copy for a complete set of commands for
// the current round while picking, else none (unchanged).
std::optional<rpg::Battle> expected_battle(const kr::PlayerBattle& pb,
                                           const schema::ValueList& values) {
    const auto answer = kr::read_screen_answer(values);
    if (!answer || answer->kind != kr::ScreenAnswer::Kind::Round) return std::nullopt;
    if (!std::holds_alternative<kr::battle_phase::Picking>(pb.phase)) return std::nullopt;
    if (!rpg::is_choosing(pb.battle) || pb.battle.outcome) return std::nullopt;
    if (answer->round != pb.battle.round) return std::nullopt;
    rpg::Battle copy = pb.battle;
    for (const kr::PickEntry& e : answer->picks) {
        if (rpg::choose_pick(copy, e.hero, e.pick) != rpg::PickAnswer::accepted) {
            return std::nullopt;
        }
    }
    if (!rpg::heroes_to_pick(copy).empty()) return std::nullopt;
    return copy;
}

std::size_t opens_for(const world::World& w, world::ScriptId player) {
    std::size_t n = 0;
    for (const auto& [to, m] : kr::kit_state(w)->screens) {
        n += to == player && m.kind == kr::ScreenMessage::Kind::Open;
    }
    return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Bytes in{data, size};
    // One world for the whole run (building one is slow): each input plays one new player's
    // battle, and the player leaves at the end.
    static world::World w = kr::fuzzing::rpg_fuzz_world(manifest_text);
    auto joined = world::join_player_entity(w, "ann");
    if (!joined) std::abort();
    const world::ScriptId player = joined->second;
    (void)world::step_world(w);
    kr::kit_state_mut(w).screens.clear();
    if (!kr::start_battle(w, player, "pair", {"", in.next() % 2 == 0})) std::abort();
    kr::kit_state_mut(w).screens.clear();
    for (int turn = 0; turn < 48 && !in.empty(); ++turn) {
        if (in.next() % 4 == 0) {
            (void)world::step_world(w);
            kr::kit_state_mut(w).screens.clear();
            continue;
        }
        const kr::KitPlayerState* state = kr::kit_state(w);
        const auto it = state->battles.find(player);
        if (it == state->battles.end()) break;
        const kr::PlayerBattle before = it->second;
        const schema::ValueList values = random_reply(in, before.battle);
        const bool named_rpg = in.next() % 16 != 0;
        kr::battle_reply(w, player,
                         dravo::net::ui_reply::KitReply{named_rpg ? "rpg" : "2d", values});
        const auto expected = named_rpg ? expected_battle(before, values) : std::nullopt;
        const auto after = kr::kit_state(w)->battles.find(player);
        const bool done = named_rpg &&
                          std::holds_alternative<kr::battle_phase::Over>(before.phase) &&
                          kr::read_screen_answer(values) &&
                          kr::read_screen_answer(values)->kind == kr::ScreenAnswer::Kind::Done;
        if (done) {
            if (after != kr::kit_state(w)->battles.end()) std::abort();
            break;
        }
        if (after == kr::kit_state(w)->battles.end()) std::abort();
        if (expected) {
            if (after->second.battle != *expected) std::abort();
            if (!std::holds_alternative<kr::battle_phase::Ready>(after->second.phase)) std::abort();
        } else if (!(after->second == before)) {
            std::abort();
        }
        if (opens_for(w, player) > 1) std::abort();
    }
    world::leave_player(w, joined->first);
    if (kr::kit_state(w)->battles.contains(player)) std::abort();
    kr::kit_state_mut(w).screens.clear();
    return 0;
}
