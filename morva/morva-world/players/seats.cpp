/*
 * Marks the record of a dropped player as away, finds it again by account or guest token, and
 * keeps the links between players in the same records. `hold_seat` starts the away state and
 * `give_back` ends it; the two must stay mirror images in the away mark and the "disconnect"
 * freeze. Asking for a held seat and reclaiming it use the same search and predicates, so they
 * agree on which seat is meant.
 */
#include "morva/morva-world/players/seats.h"

#include <fmt/format.h>

#include <algorithm>

#include "morva/morva-world/players/freeze.h"

namespace morva::world {

namespace {

template <class Match>
std::optional<std::pair<PlayerKey, ScriptId>> first_held(const World& world, Match match) {
    for (const auto& [key, record] : world.players.records) {
        // A record that is not away is passed over, so a player who is still connected cannot have
        // the seat reclaimed.
        if (record.away != 0 && match(record)) return std::pair{key, record.entity};
    }
    return std::nullopt;
}

auto account_is(std::uint64_t account) {
    // An empty optional equals no number, so guests and bots without an account never match, not
    // even for account 0.
    return [account](const PlayerRecord& r) { return r.account == account; };
}

auto guest_token_is(std::string_view token) {
    return [token](const PlayerRecord& r) {
        // The account test keeps an account holder's seat out of reach of a token. The lambda
        // holds only a view, so the token's text must outlive the search.
        return !token.empty() && !r.account && r.reconnect_token == token;
    };
}

std::optional<std::pair<PlayerKey, ScriptId>> give_back(
    World& world, std::optional<std::pair<PlayerKey, ScriptId>> seat) {
    if (!seat) return seat;
    // The record is known to exist, as the seat was just found by walking the records.
    // `away_ticks` is left as it is, since the next `hold_seat` restarts it.
    player_record(world, seat->first)->away = 0;
    set_freeze(world, seat->second, disconnect_freeze_owner, false);
    return seat;
}

}  // namespace

void hold_seat(World& world, PlayerKey key) {
    PlayerRecord* record = player_record(world, key);
    // Without the away check a second call would set `away_ticks` back to 0 and prolong the hold.
    if (!record || record->away != 0) return;
    reset_input_queue(record->inputs, record->input.yaw, record->input.pitch);
    record->away = 1;
    record->away_ticks = 0;
    // A refused freeze does not undo the hold: the seat stays away and its inputs stay reset.
    if (!set_freeze(world, record->entity, disconnect_freeze_owner, true)) {
        fmt::print(stderr,
                   "warning: player {} holds 16 freezes; the disconnect freeze was refused\n",
                   record->entity);
    }
}

bool has_held_seat(const World& world, std::uint64_t account) {
    return first_held(world, account_is(account)).has_value();
}

std::optional<std::pair<PlayerKey, ScriptId>> reclaim_seat(World& world, std::uint64_t account) {
    return give_back(world, first_held(world, account_is(account)));
}

bool has_held_guest_seat(const World& world, std::string_view token) {
    return first_held(world, guest_token_is(token)).has_value();
}

std::optional<std::pair<PlayerKey, ScriptId>> reclaim_guest_seat(World& world,
                                                                 std::string_view token) {
    return give_back(world, first_held(world, guest_token_is(token)));
}

void set_reconnect_token(World& world, PlayerKey key, std::string token) {
    if (PlayerRecord* record = player_record(world, key))
        record->reconnect_token = std::move(token);
}

bool player_away(const World& world, PlayerKey key) {
    const PlayerRecord* record = player_record(world, key);
    return record && record->away != 0;
}

std::optional<std::uint64_t> player_party(const World& world, ScriptId entity) {
    auto entry = player_entry(world, entity);
    // None means either no such player or a player without a party.
    return entry ? entry->second->party : std::nullopt;
}

void set_player_party(World& world, ScriptId entity, std::optional<std::uint64_t> party) {
    PlayerRecord* record = player_record_of(world, entity);
    if (record && !record->bot) record->party = party;
}

void set_player_friends(World& world, ScriptId entity, std::vector<std::uint64_t> friends) {
    PlayerRecord* record = player_record_of(world, entity);
    if (record && !record->bot) record->friends = std::move(friends);
}

void set_join_target(World& world, ScriptId entity, std::uint64_t account) {
    if (PlayerRecord* record = player_record_of(world, entity)) record->join_target = account;
}

std::optional<std::uint64_t> take_join_target(World& world, ScriptId entity) {
    PlayerRecord* record = player_record_of(world, entity);
    if (!record) return std::nullopt;
    // Reads and clears in one step, so a second call returns none until a new target is set.
    return std::exchange(record->join_target, std::nullopt);
}

std::optional<ScriptId> player_by_account(const World& world, std::uint64_t account) {
    for (const auto& [key, record] : world.players.records) {
        if (record.account == account) return record.entity;
    }
    return std::nullopt;
}

bool are_friends(const World& world, ScriptId a, ScriptId b) {
    auto first = player_entry(world, a);
    auto second = player_entry(world, b);
    if (!first || !second) return false;
    const PlayerRecord& ra = *first->second;
    const PlayerRecord& rb = *second->second;
    // A guest has no platform identity that a friend list could name.
    if (ra.bot || rb.bot || !ra.account || !rb.account) return false;
    auto lists = [](const PlayerRecord& r, std::uint64_t account) {
        return std::find(r.friends.begin(), r.friends.end(), account) != r.friends.end();
    };
    // One listing is enough: account 10 listing 20 makes them friends even when 20 lists nobody.
    return lists(ra, *rb.account) || lists(rb, *ra.account);
}

}  // namespace morva::world
