/*
 * Builds the texts of the trade window, the gift picker and the partner list, and registers them
 * as views. bind_trade_texts ties each view name to a small handler that reads the arguments and
 * calls the matching public function. The row functions combine trade records, bag entries and
 * reason words into lists of strings whose meaning lies in their place. Nothing here changes the
 * world, and a missing trade or row comes back as an empty list.
 */
#include "morva/morva-blocks/blocks/trading/live/window/window_texts.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <optional>

#include "morva/morva-blocks/block_values.h"
#include "morva/morva-blocks/blocks/trading/live/credit_goods.h"
#include "morva/morva-blocks/blocks/trading/live/eligibility.h"
#include "morva/morva-blocks/blocks/trading/live/trades/trade_record.h"
#include "morva/morva-blocks/blocks/trading/live/window/bag_entries.h"
#include "morva/morva-blocks/blocks/trading/live/window/reason_words.h"
#include "morva/morva-blocks/blocks/trading/reads/trading_context.h"
#include "morva/morva-blocks/blocks/trading/trading_settings.h"
#include "morva/morva-blocks/runtime/call_args.h"
#include "morva/morva-blocks/runtime/player_reads.h"
#include "morva/morva-blocks/settings/config_reads.h"
#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/entities/spawn.h"
#include "morva/morva-world/items/items.h"
#include "morva/morva-world/players/players.h"

namespace morva::blocks {

namespace {

// Bounds the work of one gift_entry call, as each index after 0 makes bag_entry read the inventory
// again.
constexpr std::int64_t gift_walk_limit = 512;

std::string name_of(const world::World& world, ScriptId player) {
    return player_name(world, player).value_or("");
}

std::string flag(bool on) { return on ? "1" : ""; }

// The count of a side's first coins line with an empty id.
std::int64_t side_coins(const std::vector<OfferedEntry>& lines) {
    for (const OfferedEntry& line : lines) {
        if (line.kind == "coins" && line.id.empty()) return line.count;
    }
    return 0;
}

std::string status_of(const world::World& world, const OpenTrade& mine, const OpenTrade& theirs) {
    // The order of the tests decides the status. A confirmed side reads "confirmed" whatever the
    // partner does; otherwise a side that isn't ready reads "offer", and a ready one "ready" until
    // the partner is too. With both ready the wait counts: "check" while it runs, "confirm" once
    // confirm_open allows it.
    if (!mine.ready) return mine.confirmed ? "confirmed" : "offer";
    if (mine.confirmed) return "confirmed";
    if (!theirs.ready) return "ready";
    return confirm_open(world, mine.since) ? "confirm" : "check";
}

// Whole seconds (rounded up) until Confirm opens; 0 without both sides ready.
std::int64_t seconds_left(const world::World& world, const OpenTrade& mine) {
    if (!mine.since) return 0;
    // The comparison guards the unsigned subtraction, which would wrap once the opening tick has
    // passed. Opening at tick 150 with 20 ticks a second, tick 110 leaves 40 ticks and gives 2,
    // and tick 131 leaves 19 and gives 1. A rate of 0 counts as 1, so the division holds.
    const std::uint64_t opens = std::uint64_t{*mine.since} + confirm_wait_ticks(world);
    const std::uint64_t ticks = opens > world.tick ? opens - world.tick : 0;
    const std::uint64_t hz = std::max<std::uint32_t>(world.tick_hz, 1);
    return static_cast<std::int64_t>((ticks + hz - 1) / hz);
}

std::string hint_of(std::string_view status, const std::string& name, const OpenTrade& theirs,
                    const std::string& mine_words, const std::string& theirs_words) {
    if (status == "confirmed") return "Waiting for " + name + " to confirm";
    if (status == "confirm" || status == "check")
        return "You give: " + mine_words + ". You get: " + theirs_words + ".";
    if (status == "ready") return "Waiting for " + name + " to be ready";
    // What remains is "offer": the player isn't ready yet, so the partner's readiness picks the
    // hint.
    if (theirs.ready) return name + " is ready. Check their offer";
    return "Add what you'll trade, then press Ready";
}

// Why the player can't deal with the other this way, in the player's words.
std::string row_reason(const world::World& world, ScriptId player, ScriptId other, bool gifting) {
    // A reason from the pair check wins over "busy". The busy test ignores `gifting`, so an open
    // trade of the other player shows as a reason in the gift column too.
    if (const auto refused = pair_refusal(world, player, other, gifting)) {
        return reason_words(world, player, refused->first, refused->second).value_or("");
    }
    if (read_trade(world, other)) return reason_words(world, player, "busy", other).value_or("");
    return {};
}

// The template with "{name}" and "{thing}" filled in one pass, so neither filling is read
// again.
std::string fill(std::string_view text, std::string_view name, std::string_view thing) {
    // Fillings go straight to `out`, so a player named "{thing}" shows as just that. The 6 and 7
    // below are the lengths of the two keys and must change with them.
    std::string out;
    while (!text.empty()) {
        if (text.starts_with("{name}")) {
            out += name;
            text.remove_prefix(6);
        } else if (text.starts_with("{thing}")) {
            out += thing;
            text.remove_prefix(7);
        } else {
            out += text.front();
            text.remove_prefix(1);
        }
    }
    return out;
}

struct SayRow {
    std::string_view key;
    std::string_view text;
};

// Rows are found by key, so their order is free, but the size must match their number: a larger
// size would leave rows with an empty key at the end.
constexpr std::array<SayRow, 24> say_rows{{
    {"bag", "Your bag"},
    {"all", "All"},
    {"got", "{name} gave you {thing}"},
    {"gift", "Gift"},
    {"give", "Give"},
    {"keep", "Keep"},
    {"gave", "You gave {name} {thing}"},
    {"done", "Traded with {name}"},
    {"asked", "{name} wants to trade with you"},
    {"trade", "Trade"},
    {"cancel", "Cancel"},
    {"accept", "Trade"},
    {"asking", "Asked {name} to trade"},
    {"nobody", "No one else is here"},
    {"decline", "No thanks"},
    {"you_give", "You give"},
    {"give_one", "Give 1"},
    {"give_all", "Give all"},
    {"gift_ask", "Give {thing} to {name}?"},
    {"they_give", "{name} gives"},
    {"gift_about", "Give {name} something. It's theirs at once."},
    {"gift_title", "Gift to {name}"},
    {"asked_title", "Trade request"},
    {"trade_about", "Swap things with {name}. You both check before anything moves."},
}};

Value texts_value(std::vector<std::string> texts) {
    return Value::list(strings_to_values(std::move(texts)));
}

// An argument that names no player ends the call with arg_player's error before any text is built.
// The other handlers that take a player do the same.
BlockCallResult window_call(world::World& world, std::span<const Value> args) {
    auto player = arg_player(world, args, 0);
    if (!player) return std::unexpected(player.error());
    return texts_value(trade_window(world, *player));
}

BlockCallResult entry_call(world::World& world, std::span<const Value> args) {
    auto player = arg_player(world, args, 0);
    if (!player) return std::unexpected(player.error());
    return texts_value(offered_entry(world, *player, bool_of(item_at(args, 1), false),
                                     int_of(item_at(args, 2), 0)));
}

BlockCallResult bag_entry_call(world::World& world, std::span<const Value> args) {
    auto player = arg_player(world, args, 0);
    if (!player) return std::unexpected(player.error());
    // A negative index is raised to 0 and reads the coins entry, while bag_entry called directly
    // gives nothing for it.
    return texts_value(
        bag_entry(world, *player, std::max<std::int64_t>(int_of(item_at(args, 1), 0), 0)));
}

BlockCallResult gift_entry_call(world::World& world, std::span<const Value> args) {
    auto player = arg_player(world, args, 0);
    if (!player) return std::unexpected(player.error());
    return texts_value(gift_entry(world, *player, int_of(item_at(args, 1), 0)));
}

BlockCallResult partners_call(world::World& world, std::span<const Value> args) {
    auto player = arg_player(world, args, 0);
    if (!player) return std::unexpected(player.error());
    return Value::list(entities_to_values(trade_partners(world, *player)));
}

BlockCallResult partner_row_call(world::World& world, std::span<const Value> args) {
    auto player = arg_player(world, args, 0);
    if (!player) return std::unexpected(player.error());
    auto other = arg_player(world, args, 1);
    if (!other) return std::unexpected(other.error());
    return texts_value(partner_row(world, *player, *other));
}

BlockCallResult say_call(world::World& world, std::span<const Value> args) {
    return Value::string(say_text(world, text_of(item_at(args, 0)), entity_of(item_at(args, 1)),
                                  text_of(item_at(args, 2)), int_of(item_at(args, 3), 0)));
}

}  // namespace

std::vector<std::string> trade_window(const world::World& world, ScriptId player) {
    const auto mine = read_trade(world, player);
    if (!mine) return {};
    const auto theirs = read_trade(world, mine->partner);
    if (!theirs) return {};
    const std::string name = name_of(world, mine->partner);
    const std::string status = status_of(world, *mine, *theirs);
    const std::int64_t left = seconds_left(world, *mine);
    const std::string mine_words = offer_summary(world, player, mine->lines);
    // The partner's lines go with the partner's id, since offer_summary looks pets up under the
    // player it is given.
    const std::string theirs_words = offer_summary(world, mine->partner, theirs->lines);
    std::string confirm_label = "Confirm";
    if (status == "confirmed") confirm_label = "Confirmed";
    if (status == "check") confirm_label = "Confirm (" + std::to_string(left) + ")";
    // These 17 texts carry no names, so a reader goes by place: a text inserted in the middle
    // shifts the ones after it.
    return {"Trade with " + name,
            name,
            std::to_string(mine->version),
            status,
            hint_of(status, name, *theirs, mine_words, theirs_words),
            mine->ready ? "Not ready" : "Ready",
            confirm_label,
            flag(status == "confirm"),
            std::to_string(side_coins(mine->lines)),
            std::to_string(side_coins(theirs->lines)),
            coins_tradable(world) ? trading_settings_of(world).currency : "",
            std::to_string(free_coins(world, player)),
            std::to_string(left),
            mine_words,
            theirs_words,
            flag(theirs->ready),
            flag(mine->ready)};
}

std::vector<std::string> offered_entry(const world::World& world, ScriptId player, bool theirs,
                                       std::int64_t index) {
    // One line is wanted: the lines are read in place, not the whole record.
    auto trade = read_trade_lines(world, player);
    if (!trade || index < 1) return {};
    ScriptId owner = player;
    if (theirs) {
        // The partner has to be taken before `trade` is replaced by the partner's own lines.
        // `owner` changes with it, as a pet's label is looked up under its owner.
        owner = trade->partner;
        trade = read_trade_lines(world, owner);
        if (!trade) return {};
    }
    std::int64_t seen = 0;
    for (const OfferedLineView& line : trade->lines) {
        // Coins lines are passed over without being counted, because `||` stops before `++seen`.
        // With the lines coins, Wood, Stone, index 2 gives Stone.
        if (line.kind == "coins" || ++seen != index) continue;
        const std::string count = std::to_string(line.count);
        // Marks a partner's line for one second after its tick: at 20 ticks a second, a line from
        // tick 100 is marked through tick 119. The player's own lines are never marked.
        const std::string fresh =
            flag(theirs && std::int64_t{world.tick} < line.tick + std::int64_t{world.tick_hz});
        const std::string id(line.id);
        if (line.kind == "pet") {
            // A pet without a label still gives a full row, with empty texts and rarity 0, so it
            // keeps its place among the lines.
            const auto label = pet_label(world, owner, id);
            return {"pet:" + id,
                    label ? label->label : "",
                    label ? label->icon : "",
                    count,
                    label ? std::to_string(label->rarity) : "0",
                    fresh,
                    "pet"};
        }
        if (line.kind == "currency") {
            CurrencyEntry head = currency_entry(world, id);
            return {std::move(head.name),
                    std::move(head.label),
                    std::move(head.icon),
                    count,
                    "0",
                    fresh,
                    "currency"};
        }
        const auto def = world::item_info(world, id);
        return {id,
                def.name,
                def.icon.empty() ? id : def.icon,
                count,
                std::to_string(static_cast<int>(def.rarity)),
                fresh,
                "item"};
    }
    return {};
}

std::vector<std::string> gift_entry(const world::World& world, ScriptId player,
                                    std::int64_t index) {
    // Counts from 0 over the entries with something free. With 50 coins free, Wood at 0 and Stone
    // at 2, index 1 passes over Wood and gives Stone.
    const std::int64_t wanted = std::max<std::int64_t>(index, 0);
    std::int64_t counted = 0;
    for (std::int64_t j = 0; j < gift_walk_limit; ++j) {
        std::vector<std::string> entry = bag_entry(world, player, j);
        if (entry.empty()) {
            // An empty entry at 0 means that coins don't trade, so the walk goes on; a later one
            // ends it.
            if (j > 0) break;
            continue;
        }
        if (entry.size() < 4 || entry[3] == "0") continue;
        if (counted++ != wanted) continue;
        // Pets stay in the list but carry the gift refusal, which replaces whatever the trade
        // rules said about them.
        if (entry.size() >= 7 && entry[6] == "pet")
            entry[5] = reason_words(world, player, "pet_gift", player).value_or("");
        return entry;
    }
    return {};
}

std::vector<ScriptId> trade_partners(const world::World& world, ScriptId player) {
    const auto here = world::position_of(world, player);
    std::vector<std::pair<float, ScriptId>> found;
    for (const ScriptId other : world::joined_player_ids(world)) {
        if (other == player || world::is_bot(world, other)) continue;
        // Without a position on either side the distance stays at the largest float, which puts
        // that player behind those with a measured one.
        float d = std::numeric_limits<float>::max();
        if (const auto there = world::position_of(world, other); here && there) {
            const float dx = there->x - here->x, dy = there->y - here->y, dz = there->z - here->z;
            d = std::sqrt(dx * dx + dy * dy + dz * dz);
        }
        found.emplace_back(d, other);
    }
    // Pairs compare by distance and then by id, so players at equal distances keep a steady order.
    std::ranges::sort(found);
    std::vector<ScriptId> out;
    for (const auto& [d, id] : found) out.push_back(id);
    return out;
}

std::vector<std::string> partner_row(const world::World& world, ScriptId player, ScriptId other) {
    std::string trade = row_reason(world, player, other, false);
    std::string gift = row_reason(world, player, other, true);
    std::string status;
    // Filled when neither way is open: with trading on it repeats the trade reason, with trading
    // off the gift reason. If one way is open it stays empty.
    if (!trade.empty() && !gift.empty()) status = trading_settings_of(world).trade ? trade : gift;
    return {name_of(world, other), std::move(trade), std::move(gift), std::move(status)};
}

std::string say_text(const world::World& world, std::string_view key, std::optional<ScriptId> other,
                     std::string_view item, std::int64_t count) {
    // This key is answered before the table because its text depends on the settings. With trading
    // off it reads "Gift to", whatever the gift setting is.
    if (key == "players") {
        const TradingSettings& settings = trading_settings_of(world);
        if (!settings.trade) return "Gift to";
        return settings.gift ? "Trade or gift" : "Trade with";
    }
    const auto row = std::ranges::find(say_rows, key, &SayRow::key);
    if (row == say_rows.end()) return {};
    // The thing's label is built even for a row without "{thing}", where fill leaves it unused.
    // Without another player, "{name}" becomes empty text.
    return fill(row->text, other ? name_of(world, *other) : "", thing_label(world, item, count));
}

// The names given here are what a view is asked for by, so renaming one cuts off callers of the
// old name.
void bind_trade_texts(BlockBinder& b) {
    b.view("window", window_call);
    b.view("entry", entry_call);
    b.view("bagEntry", bag_entry_call);
    b.view("giftEntry", gift_entry_call);
    b.view("partners", partners_call);
    b.view("partnerRow", partner_row_call);
    b.view("say", say_call);
}

}  // namespace morva::blocks
