/*
 * Writes the JSON bodies of the leaderboard posts and queries and reads their answers back into
 * plain structs. Outgoing data goes through ordered_json objects and the shared dump; incoming
 * data is first matched against a RecordSpec table, then taken out field by field. Both request
 * builders start from hosted_request, which puts the encoded game id into the path, and both use
 * POST, because a query carries a body too.
 */
#include "dravo/dravo-platform-api/hosted/client_leaderboards.h"

#include <array>
#include <cmath>
#include <nlohmann/json.hpp>

#include "dravo/dravo-platform-api/hosted/hosted_paths.h"
#include "dravo/dravo-platform-api/strict_json.h"

namespace dravo::platform_api {
namespace {

using ordered_json = nlohmann::ordered_json;
using T = FieldType;

constexpr std::array k_score_result_fields = {FieldSpec{"kept", T::Bool},
                                              FieldSpec{"new_best", T::Bool}};
constexpr RecordSpec k_score_result{"ScoreResult", k_score_result_fields};

constexpr std::array k_boards_posted_fields = {
    FieldSpec{"scores", T::RecordList, Presence::Required, false, &k_score_result}};
constexpr RecordSpec k_boards_posted{"BoardsPosted", k_boards_posted_fields};

// row_from takes these by index, so a reordered or inserted field has to be changed there as well.
constexpr std::array k_board_row_fields = {FieldSpec{"rank", T::U32}, FieldSpec{"account", T::I64},
                                           FieldSpec{"name", T::Text}, FieldSpec{"value", T::F64}};
constexpr RecordSpec k_board_row{"BoardRow", k_board_row_fields};

// The rows are required, while mine may be left out or null, for instance when there is no row to
// show for the asking player. Both use the same row spec.
constexpr std::array k_board_page_fields = {
    FieldSpec{"rows", T::RecordList, Presence::Required, false, &k_board_row},
    FieldSpec{"mine", T::Record, Presence::Default, true, &k_board_row}};
constexpr RecordSpec k_board_page{"BoardPageInfo", k_board_page_fields};

// ordered_json keeps insertion order, so the order of these assignments is the order of the keys
// in the body.
ordered_json definition_json(const BoardDefinition& board) {
    ordered_json json = ordered_json::object();
    json["id"] = board.id;
    json["order"] = board.order;
    json["keep"] = board.keep;
    json["periods"] = board.periods;
    return json;
}

// Indent -1 keeps the text on one line. The library's default error handler would throw on invalid
// UTF-8 instead of writing the body.
std::string dump(const ordered_json& json) {
    // Board ids and names come from the game: bad bytes go out as U+FFFD.
    return json.dump(-1, ' ', false, ordered_json::error_handler_t::replace);
}

// Shared by the page's rows and the player's own row. The cast narrows the unsigned value to the
// width the spec declares for rank, U32.
BoardRow row_from(RecordValue& value) {
    return {static_cast<std::uint32_t>(take_unsigned(value, 0)), take_signed(value, 1),
            take_text(value, 2), take_number(value, 3)};
}

}  // namespace

std::string write_boards_post(const BoardsPost& body) {
    ordered_json scores = ordered_json::array();
    for (const ScorePost& score : body.scores) {
        ordered_json entry = ordered_json::object();
        entry["account"] = score.account;
        entry["board"] = definition_json(score.board);
        // JSON has no notation for NaN or infinity; a default-constructed ordered_json is null, so
        // the entry keeps its place in the list and later results still line up.
        entry["value"] = std::isfinite(score.value) ? ordered_json(score.value) : ordered_json();
        scores.push_back(std::move(entry));
    }
    ordered_json badges = ordered_json::array();
    for (const BadgePost& badge : body.badges) {
        ordered_json entry = ordered_json::object();
        entry["account"] = badge.account;
        entry["achievement"] = badge.achievement;
        badges.push_back(std::move(entry));
    }
    ordered_json json = ordered_json::object();
    json["scores"] = std::move(scores);
    json["badges"] = std::move(badges);
    return dump(json);
}

std::string write_page_query(const PageQuery& query) {
    ordered_json json = ordered_json::object();
    json["board"] = definition_json(query.board);
    json["period"] = query.period;
    json["scope"] = query.scope;
    // The key is written even without an account, as null, so a query has the same five keys in
    // either case.
    json["account"] = query.account ? ordered_json(*query.account) : ordered_json();
    json["n"] = query.n;
    return dump(json);
}

// A result names neither account nor board: its position is the only link to the posted score, so
// the order must be kept here.
std::expected<std::vector<ScoreResult>, DecodeError> deserialize_boards_posted(
    std::string_view json) {
    auto value = read_record(json, k_boards_posted);
    if (!value) return std::unexpected(value.error());
    std::vector<ScoreResult> results;
    for (RecordValue& result : take_record_list(*value, 0)) {
        results.push_back({take_bool(result, 0), take_bool(result, 1)});
    }
    return results;
}

std::expected<BoardPageInfo, DecodeError> deserialize_board_page(std::string_view json) {
    auto value = read_record(json, k_board_page);
    if (!value) return std::unexpected(value.error());
    BoardPageInfo page;
    for (RecordValue& row : take_record_list(*value, 0)) page.rows.push_back(row_from(row));
    // An absent or null mine yields nothing here and leaves page.mine unset.
    if (auto mine = take_record(*value, 1)) page.mine = row_from(*mine);
    return page;
}

ApiRequest board_post_request(const PlatformClient& client, std::string_view game,
                              const BoardsPost& body, std::string_view idempotency_key) {
    auto request = hosted_request(client, Method::Post, game, "/leaderboards");
    request.json_body(write_boards_post(body));
    // A retry of the same batch must pass the same key again, and a different batch a new one; the
    // query below changes no scores and sends none.
    request.header(k_idempotency_header, idempotency_key);
    return request;
}

ApiRequest board_query_request(const PlatformClient& client, std::string_view game,
                               const PageQuery& query) {
    auto request = hosted_request(client, Method::Post, game, "/leaderboards/query");
    request.json_body(write_page_query(query));
    return request;
}

}  // namespace dravo::platform_api
