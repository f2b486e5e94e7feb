/*
 * Edits a side's offer by turning its stored lines into typed entries, changing those and turning
 * them back. set_offer_line asks offer_refusal first, which tries the change on its own copy, so a
 * refused change leaves the stored trade as it was. TradeGoodKind is cast straight to OfferKind in
 * both functions, so the two enums must keep matching values. An accepted change is written to
 * both sides, because they share one version and lose their marks together.
 */
#include "morva/morva-blocks/blocks/trading/live/trades/offer_lines.h"

#include <algorithm>
#include <string>
#include <vector>

#include "morva/morva-blocks/blocks/trading/live/credit_goods.h"
#include "morva/morva-blocks/blocks/trading/live/eligibility.h"
#include "morva/morva-blocks/blocks/trading/live/trades/trade_record.h"
#include "morva/morva-blocks/blocks/trading/live/trades/trade_requests.h"
#include "morva/morva-blocks/blocks/trading/offer_list.h"
#include "morva/morva-blocks/blocks/trading/reads/trading_context.h"
#include "morva/morva-blocks/blocks/trading/trading_records.h"
#include "morva/morva-blocks/blocks/trading/trading_settings.h"
#include "morva/morva-world/blocks/block_records.h"
#include "morva/morva-world/blocks/block_runtime.h"

namespace morva::blocks {

namespace {

// Stored lines name their kind as text, so the text is compared with the name of each kind. One
// that matches none leaves the entry an item.
std::vector<OfferEntry> entries_of(const std::vector<OfferedEntry>& lines) {
    std::vector<OfferEntry> out;
    for (const OfferedEntry& line : lines) {
        OfferKind kind = OfferKind::item;
        for (const OfferKind k :
             {OfferKind::item, OfferKind::coins, OfferKind::pet, OfferKind::currency}) {
            if (offer_kind_name(k) == line.kind) kind = k;
        }
        out.push_back({kind, line.id, line.count, line.tick});
    }
    return out;
}

// The way back from entries_of. A line whose kind text was unknown comes out of the round trip
// named as an item.
std::vector<OfferedEntry> lines_of(const std::vector<OfferEntry>& entries) {
    std::vector<OfferedEntry> out;
    for (const OfferEntry& e : entries) {
        out.push_back({e.id, e.count, e.tick, std::string(offer_kind_name(e.kind))});
    }
    return out;
}

// A pet line counts only when its id can be read as a pet id.
bool has_pet(const std::vector<OfferEntry>& lines) {
    return std::ranges::any_of(
        lines, [](const OfferEntry& e) { return e.kind == OfferKind::pet && parse_pet_id(e.id); });
}

// A coins line with a count of 0 does not count as offering coins.
bool has_coins(const std::vector<OfferEntry>& lines) {
    return std::ranges::any_of(
        lines, [](const OfferEntry& e) { return e.kind == OfferKind::coins && e.count > 0; });
}

}  // namespace

// Without an open trade only the line's own refusal applies, since the pet rules need both sides'
// lines.
std::optional<std::pair<std::string_view, ScriptId>> offer_refusal(const world::World& world,
                                                                   ScriptId player,
                                                                   TradeGoodKind kind,
                                                                   std::string_view id,
                                                                   std::int64_t count) {
    if (const auto reason = line_refusal(world, player, kind, id, count)) {
        return std::pair{*reason, player};
    }
    const auto pair = trade_pair(world, player);
    if (!pair) return std::nullopt;
    // The pet rules must see the offer as it would become, so the line is set on a copy. With 50
    // coins already on either side, adding a readable pet between friends gives "pet_coins";
    // between players who are not friends, "pet_friends" comes first.
    std::vector<OfferEntry> mine = entries_of(pair->first.lines);
    (void)set_offer_entry(mine, static_cast<OfferKind>(kind), id, count, world.tick);
    const std::vector<OfferEntry> theirs = entries_of(pair->second.lines);
    if (!has_pet(mine) && !has_pet(theirs)) return std::nullopt;
    const ScriptId partner = pair->first.partner;
    if (!trade_friends(world, player, partner))
        return std::pair{std::string_view("pet_friends"), partner};
    if (has_coins(mine) || has_coins(theirs))
        return std::pair{std::string_view("pet_coins"), player};
    return std::nullopt;
}

bool set_offer_line(world::World& world, ScriptId player, TradeGoodKind kind, std::string_view id,
                    std::int64_t count) {
    auto pair = trade_pair(world, player);
    if (!pair) {
        emit_refused(world, player, "no_trade", player);
        return false;
    }
    // A pet asked for with a count of 5 becomes 1, and a count of -3 becomes 0, which takes the
    // line back.
    const std::int64_t effective = count > 0 ? (kind == TradeGoodKind::Pet ? 1 : count) : 0;
    // Taking a line back skips the refusals, so a thing that can no longer be offered can still be
    // withdrawn.
    if (effective > 0) {
        if (const auto refused = offer_refusal(world, player, kind, id, effective)) {
            emit_refused(world, player, refused->first, refused->second);
            return false;
        }
    }
    auto& [mine, theirs] = *pair;
    std::vector<OfferEntry> entries = entries_of(mine.lines);
    const auto offer_kind = static_cast<OfferKind>(kind);
    // The limit counts item and pet lines, not their amounts, and applies only to a new line. With
    // a limit of 8 and 8 such lines, a ninth is refused while the count of a present one can still
    // change. Coins and currencies take no place.
    if (effective > 0 && (kind == TradeGoodKind::Item || kind == TradeGoodKind::Pet)) {
        const bool present = std::ranges::any_of(
            entries, [&](const OfferEntry& e) { return e.kind == offer_kind && e.id == id; });
        const auto counted = std::ranges::count_if(entries, [](const OfferEntry& e) {
            return e.kind == OfferKind::item || e.kind == OfferKind::pet;
        });
        const std::int64_t most = trading_settings_of(world).max_offer;
        if (!present && counted >= most) {
            emit_refused(world, player, "too_many", player);
            return false;
        }
    }
    // Setting a line to what it already is counts as success but stops here, so repeating it does
    // not clear the marks or raise the version.
    if (!set_offer_entry(entries, offer_kind, id, effective, world.tick)) return true;
    // Going one past the higher version brings both sides to the same new number: 3 and 5 become
    // 6.
    const std::int64_t version = std::max(mine.version, theirs.version) + 1;
    mine.lines = lines_of(entries);
    // Both sides lose their marks whoever made the change, so a confirmation never carries over to
    // an offer that differs from the one it was given for.
    for (OpenTrade* side : {&mine, &theirs}) {
        side->ready = false;
        side->confirmed = false;
        side->since.reset();
        side->version = version;
    }
    (void)write_trade(world, player, mine);
    (void)write_trade(world, mine.partner, theirs);
    world::emit_event(world, &TradingContext::changed, TradeChanged{player, version});
    return true;
}

}  // namespace morva::blocks
