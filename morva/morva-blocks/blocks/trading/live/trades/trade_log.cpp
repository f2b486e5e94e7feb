/*
 * Turns trades into two read-only summaries, one for the trade log and one for a playing bot. The
 * log side copies offered lines and gives pets a readable label from the giver's collection, so it
 * must run before the goods move. The bot side joins both players' trade records with a scan of
 * the bag to tell what can be offered and which step comes next.
 */
#include "morva/morva-blocks/blocks/trading/live/trades/trade_log.h"

#include <string>

#include "morva/morva-blocks/blocks/pets/live/trades.h"
#include "morva/morva-blocks/blocks/trading/live/trades/trade_record.h"
#include "morva/morva-blocks/blocks/trading/live/window/bag_entries.h"

namespace morva::blocks {

namespace {

// An unknown kind falls through to an item.
TradeGoodKind good_kind(const std::string& kind) {
    if (kind == "coins") return TradeGoodKind::Coins;
    if (kind == "pet") return TradeGoodKind::Pet;
    if (kind == "currency") return TradeGoodKind::Currency;
    return TradeGoodKind::Item;
}

// The length test comes first, since shorter entries have no field 5 to read.
bool offerable(const std::vector<std::string>& entry) {
    return entry.size() >= 6 && entry[5].empty() && entry[3] != "0";
}

}  // namespace

std::vector<TradeGood> trade_log_lines(const world::World& world, ScriptId giver,
                                       const std::vector<OfferedEntry>& lines) {
    std::vector<TradeGood> out;
    for (const OfferedEntry& line : lines) {
        const TradeGoodKind kind = good_kind(line.kind);
        std::string label = line.id;
        if (kind == TradeGoodKind::Pet) {
            // An id that is not a number, or a pet the giver does not hold, keeps the raw id as
            // its label.
            if (const auto id = parse_pet_id(line.id)) {
                if (const auto card = pet_card(world, giver, *id))
                    label = card->kind + "#" + std::to_string(*id);
            }
        }
        out.push_back({std::move(label), line.count, kind});
    }
    return out;
}

std::optional<TradeBotView> trade_for_bot(const world::World& world, ScriptId player) {
    const auto mine = read_trade(world, player);
    if (!mine) return std::nullopt;
    const auto theirs = read_trade(world, mine->partner);
    if (!theirs) return std::nullopt;
    TradeBotView view;
    // Entries count up from 1 until an empty one marks the end; the first that can be offered
    // wins.
    for (std::int64_t i = 1;; ++i) {
        const std::vector<std::string> entry = bag_entry(world, player, i);
        if (entry.empty()) break;
        if (offerable(entry)) {
            view.offerable = true;
            view.index = i;
            break;
        }
    }
    // Entry 0 is tried last, and `index` is then already 0.
    if (!view.offerable && offerable(bag_entry(world, player, 0))) view.offerable = true;
    view.version = mine->version;
    view.mine = static_cast<std::int64_t>(mine->lines.size());
    view.theirs = static_cast<std::int64_t>(theirs->lines.size());
    if (!mine->ready) {
        view.stage = mine->confirmed ? 4 : 0;
    } else if (mine->confirmed) {
        view.stage = 4;
    } else if (!theirs->ready) {
        view.stage = 1;
    } else {
        // Both are ready here, so only the wait separates 2 from 3.
        view.stage = confirm_open(world, mine->since) ? 3 : 2;
    }
    return view;
}

}  // namespace morva::blocks
