/*
 * Turns a decided battle into its lasting results. `settle_battle` works on a local copy of the
 * party: it stores the fighters' HP and MP, applies the win or the defeat, writes the party back,
 * and then reports level-ups and queues the screens. The battle record is not removed but put into
 * `Over` with the results card, and that phase keeps a second call from paying out again. A
 * leaving player gets the same bag, coin and party changes, but no screens and no wake-up place.
 */
#include "morva/morva-kit-rpg/battles/battle_settle.h"

#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "morva/morva-blocks/blocks/rpg/reads/rpg_context.h"
#include "morva/morva-blocks/blocks/rpg/rpg_records.h"
#include "morva/morva-kit-rpg/battles/battle_calls.h"
#include "morva/morva-kit-rpg/battles/battle_screens.h"
#include "morva/morva-kit-rpg/database/rpg_database.h"
#include "morva/morva-kit-rpg/state/kit_state.h"
#include "morva/morva-kit-rpg/world/tile_maps.h"
#include "morva/morva-kit-rpg/world/travel.h"
#include "morva/morva-world/blocks/block_records.h"
#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/characters/body.h"
#include "morva/morva-world/command/command.h"
#include "morva/morva-world/players/players.h"
#include "morva/morva-world/registry/registry.h"
#include "morva/morva-world/world.h"

namespace morva::kit_rpg {

namespace {

using schema::Value;

// floor(balance x share) as a signed 64-bit number: NaN gives 0, the range saturates.
std::int64_t coin_loss(std::int64_t balance, double share) {
    // A balance of 105 with a share of 0.1 gives 10.5, so 10 coins are lost.
    const double loss = std::floor(static_cast<double>(balance) * share);
    if (std::isnan(loss)) return 0;
    // As a double this literal is 2^63, one more than the largest signed value. Casting a number
    // at or beyond it, or a NaN, is undefined, so these cases are answered before the cast.
    if (loss >= 9223372036854775807.0) return std::numeric_limits<std::int64_t>::max();
    if (loss <= -9223372036854775808.0) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(loss);
}

// Where an inn defeat wakes the player: the inn of its adventure, else the start spot, on a
// game with maps; else the inn position a script set; else where it stands.
void wake_at_inn(world::World& world, world::ScriptId player) {
    const auto [joined, key] = world::is_player(world, player);
    const TileMaps* maps = world_maps(world);
    if (joined && maps && !maps->maps.empty()) {
        std::optional<MapPlace> inn;
        if (const KitPlayerState* state = kit_state(world)) {
            if (const auto it = state->records.find(player); it != state->records.end()) {
                inn = it->second.inn;
            }
        }
        // An inn recorded during the adventure wins over the start spot. With neither, control
        // falls through to the position set by a script.
        if (inn) {
            (void)run_travel(world, key, inn->map, inn->x, inn->y, 0);
            return;
        }
        if (const auto spot = rpg_start_spot(world)) {
            (void)run_travel(world, key, spot->map, spot->x, spot->y, spot->facing);
            return;
        }
    }
    const KitPlayerState* state = kit_state(world);
    if (!state) return;
    const auto it = state->inn_positions.find(player);
    if (it == state->inn_positions.end()) return;
    // Copied out of the kit state before the world is changed below.
    const schema::Vec3 inn_at = it->second;
    // A player's body owns its place: a write of its `Transform` alone would be undone by the
    // next physics step, so a player is teleported; any other entity takes the field write.
    if (joined) {
        world::teleport_player(world, player, inn_at);
        return;
    }
    const auto transform = world::kind_of(world, &RpgContext::transform);
    if (!transform) return;
    (void)world::apply_world_op(world,
                                world::op::SetField{player, *transform, 0, Value::vec3(inn_at)});
}

// The dropped ids counted, in byte order of the ids.
std::map<std::string, std::int64_t> count_drops(const std::vector<std::string>& drops) {
    // Drops "potion", "herb", "potion" become herb 1 and potion 2, so each id is handed to the bag
    // once with its full count, in the same order on every run.
    std::map<std::string, std::int64_t> counts;
    for (const std::string& id : drops) ++counts[id];
    return counts;
}

// The results card's line of a level-up: names for ids, ids where the rows are gone.
rpg::LevelLine card_line(const rpg::LevelLine& up, const rpg::RpgDatabase& db) {
    // The card gets names for reading, while the `level_up` event keeps the ids for scripts.
    const rpg::HeroRow* hero = rpg::hero_row(db, up.hero);
    rpg::LevelLine line{hero ? hero->name : up.hero, up.level, {}};
    for (const std::string& id : up.learned) {
        const auto skill = rpg::skill_by_id(db, id);
        line.learned.push_back(skill ? skill->name : id);
    }
    return line;
}

}  // namespace

void store_battle_vitals(rpg::Party& party, const rpg::Battle& battle) {
    // Marks the members already written, so that two heroes with the same id fill two members in
    // order: with HP 5 and 9, the first match gets 5 and the second 9. Without the marks the first
    // member would be overwritten and the second left unchanged.
    std::vector<bool> stored(party.size(), false);
    for (const rpg::Fighter& hero : battle.heroes) {
        for (std::size_t i = 0; i < party.size(); ++i) {
            if (stored[i] || party[i].id != hero.id) continue;
            party[i].hp = hero.hp;
            party[i].mp = hero.mp;
            stored[i] = true;
            break;
        }
    }
}

std::string settle_battle(world::World& world, world::ScriptId player, SettleFor settle_for) {
    // The steps depend on their order: vitals before xp, because the xp goes by the stored HP; the
    // party written back before the level-up events; the playback queued before the card.
    const KitPlayerState* state = kit_state(world);
    if (!state) return {};
    const auto found = state->battles.find(player);
    // `Over` means the rewards were already given, so a repeated call answers the empty text and
    // changes nothing.
    if (found == state->battles.end() || !found->second.battle.outcome ||
        std::holds_alternative<battle_phase::Over>(found->second.phase)) {
        return {};
    }
    const std::shared_ptr<const rpg::RpgDatabase> db = rpg_database(world);
    rpg::Party party = party_of(world, player, *db);
    // The battle and the defeat choice are copied because the calls below change the world, and
    // `found` should not be relied on after that.
    const rpg::Battle battle = found->second.battle;
    const std::string on_defeat = found->second.on_defeat;
    // Taken out of the record so the beats are played at most once; for a leaving player they are
    // dropped.
    rpg::BattleEvents beats = std::exchange(kit_state_mut(world).battles.at(player).beats, {});
    store_battle_vitals(party, battle);
    take_used_items(world, player, battle);

    BattleEnd end;
    std::vector<rpg::LevelLine> ups;
    const rpg::BattleOutcome& outcome = *battle.outcome;
    switch (outcome.kind) {
        case rpg::BattleOutcome::Kind::Fled:
            end.outcome = "fled";
            break;
        case rpg::BattleOutcome::Kind::Won:
            end.outcome = "won";
            end.xp = outcome.xp;
            end.gold = outcome.gold;
            for (rpg::PartyMember& member : party) {
                // Heroes who ended the battle without HP get no xp. The check reads the values
                // `store_battle_vitals` has just written.
                if (member.hp <= 0) continue;
                for (rpg::LevelLine& up : rpg::gain_xp(member, outcome.xp, *db)) {
                    ups.push_back(std::move(up));
                }
            }
            if (outcome.gold > 0) add_battle_coins(world, player, outcome.gold);
            for (const auto& [item, count] : count_drops(outcome.drops)) {
                // The card shows the count answered here, not the count dropped: if 3 drop and the
                // answer is 2, the line says 2. An answer of zero or less gives no line.
                const std::int64_t taken = give_battle_item(world, player, item, count);
                if (taken <= 0) continue;
                const rpg::ItemRow* row = rpg::item_row(*db, item);
                end.drops.emplace_back(row ? row->name : item, taken);
            }
            break;
        case rpg::BattleOutcome::Kind::Lost: {
            end.outcome = "lost";
            // Runs after the vitals were stored, so the fallen heroes' values do not overwrite its
            // result.
            rpg::refresh_party_stats(party, *db);
            const RpgSettings settings = rpg_settings(world);
            // "inn" and "continue" decide for this battle; any other text, the empty one included,
            // follows the block's setting. Without the inn there is neither a coin loss nor a
            // change of place.
            const bool inn =
                on_defeat == "inn" || (on_defeat != "continue" && settings.defeat_at_inn());
            if (!inn) break;
            const std::int64_t loss =
                coin_loss(battle_coin_balance(world, player), settings.defeat_gold_loss);
            // With 200 coins and a share of 0.5 the loss is 100, and the card's gold becomes -100.
            // A zero or negative result changes no coins.
            if (loss > 0) {
                add_battle_coins(world, player, -loss);
                end.gold = -loss;
            }
            if (settle_for == SettleFor::Playing) wake_at_inn(world, player);
            end.note = "You wake at the inn.";
            break;
        }
    }

    // Taken anew here, after the bag, coin and travel calls have worked on the world.
    KitPlayerState& changed = kit_state_mut(world);
    changed.parties.insert_or_assign(player, std::move(party));
    for (const rpg::LevelLine& up : ups) {
        end.level_ups.push_back(card_line(up, *db));
        world::emit_event(world, &RpgContext::level_up,
                          blocks::RpgLevelUp{player, up.hero, static_cast<std::int64_t>(up.level)});
    }
    if (settle_for == SettleFor::Playing) {
        // `end` is passed as a copy because the record still needs it below.
        queue_battle_screen(world, player, play_screen(std::move(beats), battle));
        queue_battle_screen(world, player, end_screen(end));
    }
    // Copied before `end` is moved into the phase, which would leave its text unspecified.
    std::string result = end.outcome;
    kit_state_mut(world).battles.at(player).phase = battle_phase::Over{std::move(end)};
    return result;
}

}  // namespace morva::kit_rpg
