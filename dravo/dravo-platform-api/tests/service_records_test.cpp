// The hosted services' records: strict reading of receipts, passes, the billboard ad, score
// results, board pages and trade answers, the exact bodies of score posts, page queries and
// trade logs, and the requests' methods, paths and headers.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "dravo/dravo-platform-api/hosted/client_commerce.h"
#include "dravo/dravo-platform-api/hosted/client_leaderboards.h"
#include "dravo/dravo-platform-api/hosted/client_trades.h"

namespace dravo::platform_api {
namespace {

/// "ok", or the failure text.
template <class Result>
std::string outcome(const Result& result) {
    // The failure text is read only when the result tests false, so a successful result is never
    // asked for an error it does not have.
    return result ? "ok" : result.error();
}

// One input text and what reading it must give; the text doubles as the trace label when a check
// fails.
struct ReadCase {
    std::string json;
    std::string expected;  // "ok" or a part of the failure text
};

// Runs a reader over each case and looks only at success or failure. What a successful read holds
// is not compared here, which is why the tests read some texts again and check the values.
template <class Read>
void check_reads(const std::vector<ReadCase>& cases, Read read) {
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.json);
        const std::string got = outcome(read(c.json));
        if (c.expected == "ok") {
            EXPECT_EQ(got, "ok");
        } else {
            EXPECT_NE(got, "ok");
            // A part of the message is enough, so wording around it, such as a position, may vary.
            // The whole message is printed when the part is not found.
            EXPECT_NE(got.find(c.expected), std::string::npos) << got;
        }
    }
}

TEST(ServiceRecords, ReceiptsAndPasses) {
    // A record may be an object or an array in field order: `[43,-8,"x"]` is id 43, account -8,
    // product "x", while `[42,7]` is one value short. Unknown fields are skipped however deep they
    // nest, but a repeated or absent known field fails. The id 9223372036854775808 is 2^63, one
    // past the largest signed 64-bit integer, and 4.5 is refused rather than cut to 4.
    check_reads(
        {
            {R"([{"id":42,"account":7,"product":"gem_pack"},[43,-8,"x"]])", "ok"},
            {"[]", "ok"},
            {R"([{"id":42,"account":7,"product":"p","id":43}])", "duplicate field `id`"},
            {R"([{"id":42,"product":"p"}])", "missing field `account`"},
            {R"([{"id":4.5,"account":7,"product":"p"}])", "floating point"},
            {R"([{"id":42,"account":7,"product":"p","extra":[{"deep":[1]}]}])", "ok"},
            {R"([[42,7]])", "invalid length"},
            {R"({"id":42,"account":7,"product":"p"})", "expected a sequence"},
            {R"([{"id":9223372036854775808,"account":7,"product":"p"}])", "invalid value"},
        },
        deserialize_receipts);
    auto receipts =
        deserialize_receipts(R"([{"id":42,"account":7,"product":"gem_pack"},[43,-8,"x"]])");
    // Stops the test here on failure, because the next line dereferences the result.
    ASSERT_TRUE(receipts);
    // The named and the positional form must yield the same kind of record, in the order of the
    // text.
    EXPECT_EQ(*receipts, (std::vector<Receipt>{{42, 7, "gem_pack"}, {43, -8, "x"}}));

    // Null and an object are not taken for an empty list, and one item that is no string fails the
    // whole read.
    check_reads({{R"(["vip","fly"])", "ok"},
                 {"[]", "ok"},
                 {"null", "expected a sequence of strings"},
                 {R"(["vip",1])", "expected a string"},
                 {R"({"a":1})", "expected a sequence of strings"},
                 {R"(["vip"] x)", ""}},
                deserialize_passes);
    EXPECT_EQ(*deserialize_passes(R"(["vip","fly"])"), (std::vector<std::string>{"vip", "fly"}));
}

TEST(ServiceRecords, BillboardAd) {
    // Null is a valid answer here, with or without white space around it, but a null `text` inside
    // an object is not. A byte-order mark before an otherwise good answer is refused.
    check_reads({{"null", "ok"},
                 {" null \n", "ok"},
                 {R"({"text":"Buy"})", "ok"},
                 {R"(["Buy"])", "ok"},
                 {R"({"text":"a","text":"b"})", "duplicate field `text`"},
                 {R"({})", "missing field `text`"},
                 {R"({"text":null})", "null"},
                 {R"("Buy")", "expected struct BillboardAd"},
                 {"\xEF\xBB\xBFnull", "byte-order mark"},
                 {"", ""}},
                deserialize_billboard_ad);
    // The star opens the result, and what it holds is itself optional: a successful read of "no
    // ad" stays distinct from a failed read.
    EXPECT_EQ(*deserialize_billboard_ad("null"), std::nullopt);
    EXPECT_EQ(*deserialize_billboard_ad(R"({"text":"","other":3})"), std::string());
}

TEST(ServiceRecords, ScoreResultsAndPages) {
    // The positional form works at both levels: in `[[[true,true]]]` the outer array is the
    // answer, the next is its `scores` list and the innermost is one result. An object in place of
    // the list is refused.
    check_reads({{R"({"scores":[{"kept":true,"new_best":false},[false,true]]})", "ok"},
                 {R"({"scores":[]})", "ok"},
                 {R"([[[true,true]]])", "ok"},
                 {R"({})", "missing field `scores`"},
                 {R"({"scores":[{"kept":true}]})", "missing field `new_best`"},
                 {R"({"scores":[1]})", "expected struct ScoreResult"},
                 {R"({"scores":{"kept":true,"new_best":true}})", "expected a sequence"},
                 {"<html>", ""}},
                deserialize_boards_posted);
    // Opposite flags show that `kept` and `new_best` are not swapped; two equal flags could not.
    EXPECT_EQ(*deserialize_boards_posted(R"({"scores":[{"kept":false,"new_best":true}],"x":1})"),
              (std::vector<ScoreResult>{{false, true}}));

    const std::string row = R"({"rank":1,"account":42,"name":"Ann","value":12})";
    // `mine` may be absent or null, but `rows` must be there. A rank of -1 or 4294967296 (2^32) is
    // refused, so ranks fit an unsigned 32-bit integer, and a quoted number does not count as a
    // value.
    check_reads(
        {{R"({"rows":[)" + row + "]}", "ok"},
         {R"({"rows":[],"mine":null})", "ok"},
         {R"({"rows":[)" + row + R"(],"mine":)" + row + "}", "ok"},
         {R"([[[2,43,"Bo",1.5]]])", "ok"},
         {R"({"mine":null})", "missing field `rows`"},
         {R"({"rows":[{"rank":-1,"account":42,"name":"Ann","value":1}]})", "invalid value"},
         {R"({"rows":[{"rank":1,"account":42,"name":"Ann","value":"1"}]})", "expected f64"},
         {R"({"rows":[{"rank":4294967296,"account":1,"name":"x","value":1}]})", "invalid value"},
         {R"({"rows":[],"rows":[]})", "duplicate field `rows`"}},
        deserialize_board_page);
    // Mixes a positional row with a named one and uses the named row again as `mine`.
    auto page =
        deserialize_board_page(R"({"rows":[[2,43,"Bo",1.5],)" + row + R"(],"mine":)" + row + "}");
    ASSERT_TRUE(page);
    // Rows keep the order of the text, not of their ranks, and the integer 12 is read as 12.0.
    EXPECT_EQ(page->rows, (std::vector<BoardRow>{{2, 43, "Bo", 1.5}, {1, 42, "Ann", 12.0}}));
    EXPECT_EQ(page->mine, (BoardRow{1, 42, "Ann", 12.0}));

    // The count of logged trades cannot be negative; `[3]` is the positional form of the same
    // answer.
    check_reads({{R"({"logged":3})", "ok"},
                 {"[3]", "ok"},
                 {R"({"logged":-1})", "invalid value"},
                 {"{}", "missing field `logged`"},
                 {"", ""}},
                deserialize_trades_posted);
}

TEST(ServiceRecords, BodiesInFieldOrder) {
    const BoardDefinition board{"coins", "desc", "sum", {"all", "weekly"}};
    BoardsPost post;
    // JSON has no number for infinity or NaN, so both must be written as null while 12.5 stays a
    // number.
    post.scores = {{42, board, 12.5},
                   {43, board, std::numeric_limits<double>::infinity()},
                   {44, board, std::nan("")}};
    // The whole text is compared, so a renamed, reordered or dropped field fails. Each score
    // repeats its full board definition, and an empty badge list is still written as `[]`.
    EXPECT_EQ(write_boards_post(post),
              R"({"scores":[{"account":42,"board":{"id":"coins","order":"desc","keep":"sum",)"
              R"("periods":["all","weekly"]},"value":12.5},{"account":43,"board":{"id":"coins",)"
              R"("order":"desc","keep":"sum","periods":["all","weekly"]},"value":null},)"
              R"({"account":44,"board":{"id":"coins","order":"desc","keep":"sum","periods":)"
              R"(["all","weekly"]},"value":null}],"badges":[]})");
    EXPECT_EQ(write_boards_post({{}, {{7, "first_win"}}}),
              R"({"scores":[],"badges":[{"account":7,"achievement":"first_win"}]})");
    // An absent account is written as null rather than left out; the next check shows the same
    // field holding 42.
    EXPECT_EQ(write_page_query({board, "daily", "around", std::nullopt, 10}),
              R"({"board":{"id":"coins","order":"desc","keep":"sum","periods":["all","weekly"]},)"
              R"("period":"daily","scope":"around","account":null,"n":10})");
    EXPECT_TRUE(write_page_query({board, "all", "top", 42, 3}).ends_with(R"("account":42,"n":3})"));

    // The initializers give the kind before the time, but the body writes `at` before `kind`: the
    // written order does not follow the struct's.
    const std::vector<TradeLog> trades = {
        {"trade", 1'700'000'000, 7, 8, {{"item", "sword", 2}}, {}},
        {"gift", 5, -1, 2, {}, {{"coins", "", 10}, {"pet", "Rex", 1}}},
    };
    EXPECT_EQ(write_trade_logs(trades),
              R"({"trades":[{"at":1700000000,"kind":"trade","a":7,"b":8,"a_gives":[{"kind":"item",)"
              R"("id":"sword","count":2}],"b_gives":[]},{"at":5,"kind":"gift","a":-1,"b":2,)"
              R"("a_gives":[],"b_gives":[{"kind":"coins","id":"","count":10},{"kind":"pet",)"
              R"("id":"Rex","count":1}]}]})");
    EXPECT_EQ(write_trade_logs({}), R"({"trades":[]})");
}

TEST(ServiceRecords, RequestsAndTheirPaths) {
    // The base address ends in a slash, yet the expected addresses have a single one before `api`.
    const PlatformClient client = new_platform_client("https://p.example/", "tok");
    struct Case {
        ApiRequest request;
        std::string method;
        std::string url;
    };
    const BoardsPost post;
    const std::vector<TradeLog> none;
    // Later checks pick entries by index (0, 1, 4 and 6), so a new case belongs at the end or
    // those indexes must move. A negative receipt id stays as it is in the path, and the space in
    // `my game` becomes `%20`.
    const Case cases[] = {
        {receipts_request(client, "g"), "GET", "https://p.example/api/hosted/g/receipts"},
        {ack_receipt_request(client, "g", -42), "POST",
         "https://p.example/api/hosted/g/receipts/-42/granted"},
        {passes_request(client, "g", 7), "GET", "https://p.example/api/hosted/g/players/7/passes"},
        {billboard_request(client, "my game"), "GET",
         "https://p.example/api/hosted/my%20game/billboard"},
        {board_post_request(client, "g", post, "k1"), "POST",
         "https://p.example/api/hosted/g/leaderboards"},
        {board_query_request(client, "g", PageQuery{}), "POST",
         "https://p.example/api/hosted/g/leaderboards/query"},
        {trades_request(client, "g", none, "k2"), "POST", "https://p.example/api/hosted/g/trades"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_FALSE(c.request.failure());
        EXPECT_EQ(c.request.http_request().method, c.method);
        EXPECT_EQ(c.request.url(), c.url);
        EXPECT_EQ(c.request.http_request().bearer, "tok");
    }
    // Finds the first header with exactly this name; case counts, so the names asked for are in
    // lower case. Both returns spell out the optional type because a lambda's return type is
    // deduced and must agree.
    const auto header = [](const ApiRequest& request, std::string_view name) {
        for (const auto& [key, value] : request.http_request().headers) {
            if (key == name) return std::optional<std::string>(value);
        }
        return std::optional<std::string>();
    };
    // The caller's key must arrive unchanged in the header; the receipts query, which takes no
    // key, must not have the header at all.
    EXPECT_EQ(header(cases[4].request, "idempotency-key"), "k1");
    EXPECT_EQ(header(cases[4].request, "content-type"), "application/json");
    EXPECT_EQ(header(cases[6].request, "idempotency-key"), "k2");
    EXPECT_EQ(header(cases[0].request, "idempotency-key"), std::nullopt);
    // The acknowledgement carries an empty body; a game id that is no path segment sends nothing.
    EXPECT_EQ(cases[1].request.http_request().body, std::string());
    for (const char* game : {"", ".", ".."}) {
        EXPECT_TRUE(receipts_request(client, game).failure()) << game;
    }
}

}  // namespace
}  // namespace dravo::platform_api
