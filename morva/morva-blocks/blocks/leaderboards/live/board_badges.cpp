/*
 * Runs badges and daily streaks across three places: the player's components, which scripts see,
 * the saved keys, which last between visits, and the block's state, which tracks what was already
 * handled. Each sweep waits for a player's save, then merges badges once and counts the streak
 * once per day. Unclaimed streaks get a card that is announced after a short delay. The streak
 * sweeps do nothing until the state's day is above zero, which set_clock_call provides.
 */
#include "morva/morva-blocks/blocks/leaderboards/live/board_badges.h"

#include <fmt/format.h>

#include <algorithm>

#include "morva/morva-blocks/block_values.h"
#include "morva/morva-blocks/blocks/leaderboards/leaderboards_records.h"
#include "morva/morva-blocks/blocks/leaderboards/live/leaderboards_state.h"
#include "morva/morva-blocks/blocks/leaderboards/reads/leaderboards_context.h"
#include "morva/morva-blocks/blocks/progression/live/progress_record.h"
#include "morva/morva-blocks/blocks/save/live/save_store.h"
#include "morva/morva-blocks/runtime/call_args.h"
#include "morva/morva-blocks/settings/config_reads.h"
#include "morva/morva-world/blocks/block_records.h"
#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/command/command.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/players/players.h"
#include "morva/morva-world/registry/registry.h"

namespace morva::blocks {

namespace {

// The room the badge and streak sweeps keep from tick to tick (a world resource), so that a
// steady tick allocates nothing: the joined players and the players with a streak card out.
struct LeaderboardsScratch {
    // Filled by both load_badges and evaluate_streaks, so neither may run inside the other's loop.
    std::vector<ScriptId> players;
    // A copy of the state's cards, taken at each sweep so that entries can be erased from the map
    // during the loop.
    std::vector<std::pair<ScriptId, StreakCard>> cards;
};
// Measured in world seconds from the first sweep that finds the player outside a tutorial.
constexpr double card_delay_seconds = 2;

// Shared by award_call and has_call, so both refuse a bad player first and an undeclared
// achievement second, with the same messages.
std::expected<std::pair<ScriptId, std::string>, std::string> player_and_achievement(
    const world::World& world, std::span<const Value> args) {
    auto player = arg_player(world, args, 0);
    if (!player) return std::unexpected(player.error());
    std::string id = arg_text(args, 1);
    if (!achievement_by_id(world, id)) {
        return std::unexpected(fmt::format(
            "unknown achievement \"{}\": add it to [[achievements]] in tovlen.toml", id));
    }
    return std::make_pair(*player, std::move(id));
}

// Also false when the world has no save store, in which case neither the badge merge nor the
// streak count takes place.
bool save_loaded(const world::World& world, ScriptId player) {
    return save_store(world) && is_save_loaded(world, player);
}

// A missing key reads as 0, and so does a NaN or infinite float, which is caught before the
// conversion to a whole number.
std::int64_t save_int(const world::World& world, ScriptId player, const char* key) {
    const auto value = player_key(world, player, key);
    if (!value) return 0;
    if (const double* f = value->as_float(); f && !std::isfinite(*f)) return 0;
    return whole_of(&*value);
}

// The pair is the day count, then whether today's reward is taken; none means the player has no
// Streak record.
std::optional<std::pair<std::int64_t, bool>> streak_of(const world::World& world, ScriptId player) {
    const auto streak = world::record<StreakRecord>(world, player, &LeaderboardsContext::streak);
    if (!streak) return std::nullopt;
    return std::make_pair(streak->days, streak->claimed_today);
}

void set_streak(world::World& world, ScriptId player, std::int64_t days, bool claimed) {
    const auto kind = world::kind_of(world, &LeaderboardsContext::streak);
    if (!kind) return;
    (void)world::set_record(world, player, *kind, StreakRecord{days, claimed});
}

// A tutorial counts as running while its text field is not empty. Without the tutorial handles, or
// without the component on this player, the answer is no, so cards are not held back.
bool in_tutorial(const world::World& world, ScriptId player) {
    const LeaderboardsContext* c = leaderboards_context(world);
    if (!c || !c->tutorial || !c->tutorial_running) return false;
    const ValueList* values = world::component_values(world, player, *c->tutorial);
    return values && !text_of(item_at(*values, *c->tutorial_running)).empty();
}

bool streak_running(const world::World& world) {
    const LeaderboardsState* state = leaderboards_state(world);
    return state && state->day > 0 && leaderboards_settings(world).streak;
}

}  // namespace

// A component whose value count differs from the record's table is treated as holding no badges,
// not read by position.
std::vector<std::string> player_badges(const world::World& world, ScriptId player) {
    const auto kind = world::kind_of(world, &LeaderboardsContext::badges);
    const ValueList* values = kind ? world::component_values(world, player, *kind) : nullptr;
    if (!values || values->size() != BadgesRecord::table().size()) return {};
    return read_record<BadgesRecord>(*values).ids;
}

// Replaces the whole list, so callers pass the complete set and not just the additions.
void set_badges(world::World& world, ScriptId player, std::vector<std::string> ids) {
    const auto kind = world::kind_of(world, &LeaderboardsContext::badges);
    if (!kind) return;
    if (ids.size() > badge_limit) {
        // A full list keeps the badges the game declares before those it no longer does.
        std::stable_partition(ids.begin(), ids.end(), [&](const std::string& id) {
            return achievement_by_id(world, id) != nullptr;
        });
        // The partition is stable, so within the declared and the undeclared group the earlier
        // badges stay and the later ones are cut.
        ids.resize(badge_limit);
    }
    (void)world::set_record(world, player, *kind, BadgesRecord{std::move(ids)});
}

void load_badges(world::World& world) {
    const auto kind = world::kind_of(world, &LeaderboardsContext::badges);
    if (!kind) return;
    std::vector<ScriptId>& players = world.store.resource_or_insert<LeaderboardsScratch>().players;
    world::joined_player_ids_into(world, players);
    for (ScriptId player : players) {
        // Gives the component to a joined player before the save is ready, so badges can be
        // awarded and read in the meantime.
        if (!world::has_component(world, player, *kind)) set_badges(world, player, {});
        if (leaderboards_state_mut(world).badges_loaded.contains(player)) continue;
        // Not marked as loaded yet, so the player is tried again at the next sweep.
        if (!save_loaded(world, player)) continue;
        leaderboards_state_mut(world).badges_loaded.insert(player);
        std::vector<std::string> merged;
        const Value yes = Value::boolean(true);
        for (const auto& [key, value] : player_keys_with_prefix(world, player, "badge.")) {
            // Only keys whose value is true count. The prefix has six characters, so
            // badge.first_win yields first_win.
            if (block_values_equal(value, yes)) merged.push_back(key.substr(6));
        }
        // Badges awarded before the save was ready exist only in the component. They are written
        // to the save here: with a saved and b awarded early, the merged list is a, b and the key
        // badge.b is added.
        for (const std::string& id : player_badges(world, player)) {
            if (holds_text(merged, id)) continue;
            (void)set_player_key(world, player, "badge." + id, Value::boolean(true));
            merged.push_back(id);
        }
        set_badges(world, player, std::move(merged));
    }
}

BlockCallResult award_call(world::World& world, std::span<const Value> args) {
    auto asked = player_and_achievement(world, args);
    if (!asked) return std::unexpected(asked.error());
    const auto& [player, id] = *asked;
    std::vector<std::string> ids = player_badges(world, player);
    // An already held badge or a bot player gives false, with no save write and no event, so
    // scripts can call award repeatedly.
    if (holds_text(ids, id) || world::is_bot(world, player)) return Value::boolean(false);
    ids.push_back(id);
    set_badges(world, player, std::move(ids));
    // Before the merge the key is not written; load_badges does it later from the component.
    if (leaderboards_state_mut(world).badges_loaded.contains(player)) {
        (void)set_player_key(world, player, "badge." + id, Value::boolean(true));
    }
    leaderboards_state_mut(world).awards.push_back(PendingBadge{id, player});
    world::emit_event(world, &LeaderboardsContext::awarded, BadgeAwarded{player, id});
    return Value::boolean(true);
}

BlockCallResult has_call(world::World& world, std::span<const Value> args) {
    auto asked = player_and_achievement(world, args);
    if (!asked) return std::unexpected(asked.error());
    return Value::boolean(holds_text(player_badges(world, asked->first), asked->second));
}

// Days past the list repeat its last entry. With the default rewards day 1 gives 10, and days 7
// and 9 both give 200; a day below 1 is read as day 1, and an empty list gives 0.
std::int64_t reward_for_day(const LeaderboardsSettings& settings, std::int64_t day) {
    if (settings.streak_rewards.empty()) return 0;
    const auto at = static_cast<std::size_t>(std::max<std::int64_t>(day - 1, 0));
    return settings.streak_rewards[std::min(at, settings.streak_rewards.size() - 1)];
}

void evaluate_streaks(world::World& world) {
    if (!streak_running(world)) return;
    const std::int64_t today = leaderboards_state(world)->day;
    std::vector<ScriptId>& players = world.store.resource_or_insert<LeaderboardsScratch>().players;
    world::joined_player_ids_into(world, players);
    for (ScriptId player : players) {
        LeaderboardsState& state = leaderboards_state_mut(world);
        const auto seen = state.streak_days.find(player);
        // Each player is counted once per day number, however often the sweep runs.
        if (seen != state.streak_days.end() && seen->second == today) continue;
        // Must come before the day is recorded, or a player whose save is still loading would be
        // skipped for the rest of the day.
        if (!save_loaded(world, player)) continue;
        state.streak_days[player] = today;
        const std::int64_t last = save_int(world, player, "streak.last_day");
        const std::int64_t days = save_int(world, player, "streak.days");
        // A second visit on the same day keeps the count, but at least 1; a visit on the following
        // day adds one; anything else starts over. With 4 saved days and last day 100, today 100
        // gives 4, today 101 gives 5 and today 103 gives 1.
        const std::int64_t n = last == today       ? std::max<std::int64_t>(days, 1)
                               : last == today - 1 ? days + 1
                                                   : 1;
        (void)set_player_key(world, player, "streak.days", Value::integer(n));
        (void)set_player_key(world, player, "streak.last_day", Value::integer(today));
        // The claim is stored as a day number and not as a flag, so it lapses by itself when the
        // day changes.
        const bool claimed = save_int(world, player, "streak.claimed_day") == today;
        set_streak(world, player, n, claimed);
        world::emit_event(world, &LeaderboardsContext::streak_loaded,
                          StreakLoaded{player, n, claimed});
        // The card starts without a time; raise_streak_cards fills it in. A reward already taken
        // today needs no card.
        if (!claimed)
            leaderboards_state_mut(world).streak_cards[player] = StreakCard{n, std::nullopt};
    }
}

void raise_streak_cards(world::World& world) {
    if (!streak_running(world)) return;
    const double now = world_seconds(world);
    // The cards first: the sweep changes the state's map.
    std::vector<std::pair<ScriptId, StreakCard>>& cards =
        world.store.resource_or_insert<LeaderboardsScratch>().cards;
    cards.assign(leaderboards_state(world)->streak_cards.begin(),
                 leaderboards_state(world)->streak_cards.end());
    for (auto [player, card] : cards) {
        const auto streak = streak_of(world, player);
        bool due = false;
        if (!in_tutorial(world, player)) {
            // The first sweep outside a tutorial starts the wait at now: a card started at second
            // 10 is due from second 12.
            const double since = card.out_since.value_or(now);
            due = now - since >= card_delay_seconds;
            card.out_since = since;
        } else {
            // Being in a tutorial clears the start time, so the full delay runs again afterwards.
            card.out_since.reset();
        }
        LeaderboardsState& state = leaderboards_state_mut(world);
        // A card ends when the streak record is gone, the reward was claimed, or the card is due;
        // otherwise the updated start time is stored back.
        if (!streak || streak->second || due) {
            state.streak_cards.erase(player);
        } else {
            state.streak_cards[player] = card;
        }
        // The card is already erased at this point, so it is announced once, and only if the
        // reward is still open.
        if (due && streak && !streak->second) {
            world::emit_event(world, &LeaderboardsContext::streak_card_due,
                              StreakCardDue{player, card.days});
        }
    }
}

// A player without a Streak record reads as 0 days, not as an error.
BlockCallResult streak_call(world::World& world, std::span<const Value> args) {
    auto player = arg_player(world, args, 0);
    if (!player) return std::unexpected(player.error());
    const auto streak = streak_of(world, *player);
    return Value::integer(streak ? streak->first : 0);
}

BlockCallResult claim_call(world::World& world, std::span<const Value> args) {
    auto player = arg_player(world, args, 0);
    if (!player) return std::unexpected(player.error());
    const LeaderboardsSettings& settings = leaderboards_settings(world);
    const auto streak = streak_of(world, *player);
    // Nothing to claim is answered with false and not with an error: no record yet, today's reward
    // already taken, or streaks turned off.
    if (!streak || streak->second || !settings.streak) return Value::boolean(false);
    const std::int64_t amount = reward_for_day(settings, std::max<std::int64_t>(streak->first, 1));
    // Pay first: a payment that fails records no claim.
    const LeaderboardsContext* c = leaderboards_context(world);
    // Without a currency name, a currency handle or a positive amount no payment is made, and the
    // claim is still recorded below.
    if (!settings.streak_currency.empty() && c && c->add_coins && amount > 0) {
        const Value pay[] = {Value::entity(*player), Value::integer(amount)};
        auto paid = world::call_block_function(world, *c->add_coins, pay);
        if (!paid) return std::unexpected(paid.error());
    }
    const LeaderboardsState* state = leaderboards_state(world);
    (void)set_player_key(world, *player, "streak.claimed_day",
                         Value::integer(state ? state->day : 0));
    // The flag makes a second claim today return false, and lets the next card sweep drop a card
    // that is still waiting.
    set_streak(world, *player, streak->first, true);
    world::emit_event(world, &LeaderboardsContext::streak_claimed,
                      StreakClaimed{*player, streak->first, amount});
    return Value::boolean(true);
}

// A missing or non-integer day is taken as day 1.
BlockCallResult reward_call(world::World& world, std::span<const Value> args) {
    const Value* day = item_at(args, 0);
    const std::int64_t* d = day ? day->as_int() : nullptr;
    return Value::integer(reward_for_day(leaderboards_settings(world), d ? *d : 1));
}

BlockCallResult set_clock_call(world::World& world, std::span<const Value> args) {
    const Value* secs = item_at(args, 0);
    const std::int64_t* s = secs ? secs->as_int() : nullptr;
    // When this number changes, the days stored per player no longer match it, so evaluate_streaks
    // counts every joined player with a loaded save again.
    leaderboards_state_mut(world).day = social::day_number(s ? *s : 0);
    return std::optional<Value>{};
}

}  // namespace morva::blocks
