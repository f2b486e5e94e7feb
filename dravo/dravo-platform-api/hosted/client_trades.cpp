/*
 * Writes a batch of completed trades as one JSON body and reads back how many the platform logged.
 * trades_request ties it together: write_trade_logs nests both sides' goods through write_gives,
 * hosted_request supplies the path, and the idempotency header names the batch. Trades keep the
 * order of the span they came in.
 */
#include "dravo/dravo-platform-api/hosted/client_trades.h"

#include <array>
#include <nlohmann/json.hpp>

#include "dravo/dravo-platform-api/hosted/hosted_paths.h"
#include "dravo/dravo-platform-api/strict_json.h"

namespace dravo::platform_api {
namespace {

using ordered_json = nlohmann::ordered_json;

// The only field, at index 0: {"logged":3} is read as 3.
constexpr std::array k_trades_posted_fields = {FieldSpec{"logged", FieldType::U32}};
constexpr RecordSpec k_trades_posted{"TradesPosted", k_trades_posted_fields};

/// One side's goods: the array of `TradeLogItem` objects, empty when there are none.
ordered_json write_gives(std::span<const TradeLogItem> items) {
    ordered_json gives = ordered_json::array();
    for (const TradeLogItem& item : items) {
        ordered_json entry = ordered_json::object();
        entry["kind"] = item.kind;
        entry["id"] = item.id;
        entry["count"] = item.count;
        gives.push_back(std::move(entry));
    }
    return gives;
}

}  // namespace

// An empty span still gives a valid body, {"trades":[]}. Keys appear in the order they are
// assigned, since ordered_json keeps insertion order.
std::string write_trade_logs(std::span<const TradeLog> trades) {
    ordered_json list = ordered_json::array();
    for (const TradeLog& trade : trades) {
        ordered_json entry = ordered_json::object();
        entry["at"] = trade.at;
        entry["kind"] = trade.kind;
        entry["a"] = trade.a;
        entry["b"] = trade.b;
        entry["a_gives"] = write_gives(trade.a_gives);
        entry["b_gives"] = write_gives(trade.b_gives);
        list.push_back(std::move(entry));
    }
    ordered_json json = ordered_json::object();
    json["trades"] = std::move(list);
    // Good names come from the game: bad bytes go out as U+FFFD.
    return json.dump(-1, ' ', false, ordered_json::error_handler_t::replace);
}

std::expected<std::uint32_t, DecodeError> deserialize_trades_posted(std::string_view json) {
    auto value = read_record(json, k_trades_posted);
    if (!value) return std::unexpected(value.error());
    return static_cast<std::uint32_t>(take_unsigned(*value, 0));
}

// The caller owns the key and must repeat it when it sends the same batch again.
ApiRequest trades_request(const PlatformClient& client, std::string_view game,
                          std::span<const TradeLog> trades, std::string_view idempotency_key) {
    auto request = hosted_request(client, Method::Post, game, "/trades");
    request.json_body(write_trade_logs(trades));
    request.header(k_idempotency_header, idempotency_key);
    return request;
}

}  // namespace dravo::platform_api
