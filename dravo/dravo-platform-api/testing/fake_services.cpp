/*
 * Answers the hosted services' requests from lists and maps in memory, which tests fill and read
 * through the remaining methods. `answer` picks a service by path segments and method, and returns
 * nothing for a request it does not handle so that the caller can try its other routes. Posts of
 * scores and trades pass through `replayed` and `remember`, so a repeat with the same idempotency
 * key gets the first answer again without being applied twice. One mutex covers all the state;
 * `replayed`, `remember` and `name_of` do not lock it themselves and rely on their callers holding
 * it.
 */
#include "dravo/dravo-platform-api/testing/fake_services.h"

#include <fmt/format.h>

#include <algorithm>
#include <nlohmann/json.hpp>

namespace dravo::platform_api::testing {
namespace {

using json = nlohmann::ordered_json;

ScriptedAnswer json_answer(unsigned status, const json& body) {
    return {status, "application/json", body.dump()};
}

ScriptedAnswer bad_request(std::string_view message) {
    return json_answer(400, json{{"error", "bad_request"}, {"message", message}});
}

/// The segments after "/api/hosted/{game}"; none for other paths.
std::optional<std::vector<std::string>> hosted_rest(std::string_view path) {
    auto segments = path_segments(path);
    if (segments.size() < 3 || segments[0] != "api" || segments[1] != "hosted") return std::nullopt;
    // The game segment is dropped without being looked at, so all games share one state.
    // "/api/hosted/g/players/7/passes" leaves "players", "7" and "passes".
    segments.erase(segments.begin(), segments.begin() + 3);
    return segments;
}

// Accepts a text only if the whole of it is a number. `stoll` stops at the first other character,
// so "12x" has 2 of 3 characters used and gives none; it throws when there are no digits or the
// value is out of range, which gives none too.
std::optional<std::int64_t> number(const std::string& text) {
    try {
        std::size_t used = 0;
        const long long value = std::stoll(text, &used);
        if (used != text.size()) return std::nullopt;
        return value;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

}  // namespace

std::optional<ScriptedAnswer> FakeServices::answer(const RecordedRequest& request) {
    const auto rest = hosted_rest(request.path());
    if (!rest) return std::nullopt;
    const auto& s = *rest;
    const std::string& method = request.method;
    if (s.size() == 1 && s[0] == "receipts" && method == "GET") {
        std::lock_guard lock(mutex_);
        json list = json::array();
        // Listing does not use receipts up: each stays here until it is reported as granted.
        for (const auto& [id, account, product] : receipts_) {
            list.push_back(json{{"id", id}, {"account", account}, {"product", product}});
        }
        return json_answer(200, list);
    }
    if (s.size() == 3 && s[0] == "receipts" && s[2] == "granted" && method == "POST") {
        const auto id = number(s[1]);
        if (!id) return bad_request("a receipt id is a number");
        std::lock_guard lock(mutex_);
        // An id that is not on offer also ends in 204 and is noted, so granting a receipt again
        // succeeds and shows up twice in `acknowledged`.
        std::erase_if(receipts_, [&](const auto& r) { return std::get<0>(r) == *id; });
        acknowledged_.push_back(*id);
        return ScriptedAnswer{204, "", ""};
    }
    if (s.size() == 3 && s[0] == "players" && s[2] == "passes" && method == "GET") {
        const auto account = number(s[1]);
        if (!account) return bad_request("an account is a number");
        std::lock_guard lock(mutex_);
        auto found = passes_.find(*account);
        // An account that was never given passes gets an empty list, not a 404.
        return json_answer(200, found == passes_.end() ? json::array() : json(found->second));
    }
    if (s.size() == 1 && s[0] == "billboard" && method == "GET") {
        std::lock_guard lock(mutex_);
        // Without an ad the answer is still a 200, with the JSON value null as its body.
        return json_answer(200, billboard_ ? json{{"text", *billboard_}} : json());
    }
    if (s.size() == 1 && s[0] == "leaderboards" && method == "POST") return post_scores(request);
    if (s.size() == 2 && s[0] == "leaderboards" && s[1] == "query" && method == "POST") {
        return query_page(request);
    }
    if (s.size() == 1 && s[0] == "trades" && method == "POST") return post_trades(request);
    return std::nullopt;
}

std::optional<ScriptedAnswer> FakeServices::replayed(const RecordedRequest& request) const {
    const auto key = request.header("idempotency-key");
    if (!key) return std::nullopt;
    // Path and key are looked up together, so one key used on two paths stands for two separate
    // requests. A request without the header is never a repeat.
    auto found = replies_.find({request.path(), *key});
    if (found == replies_.end()) return std::nullopt;
    return found->second;
}

void FakeServices::remember(const RecordedRequest& request, const ScriptedAnswer& answer) {
    // Only the successful ends of the two posts call this, so a refused request is judged afresh
    // when it is sent again.
    if (const auto key = request.header("idempotency-key")) {
        replies_[{request.path(), *key}] = answer;
    }
}

ScriptedAnswer FakeServices::post_scores(const RecordedRequest& request) {
    const json body = json::parse(request.body, nullptr, false);
    if (!body.is_object() || !body.contains("scores") || !body["scores"].is_array() ||
        !body.contains("badges") || !body["badges"].is_array()) {
        return bad_request("scores and badges are needed");
    }
    std::lock_guard lock(mutex_);
    // The lock is held from this check until `remember`, so two requests with the same key
    // arriving together cannot both be applied.
    if (auto again = replayed(request)) return *again;
    json results = json::array();
    for (const json& score : body["scores"]) {
        const json* board = score.contains("board") ? &score["board"] : nullptr;
        if (!score.contains("account") || !score["account"].is_number_integer() || !board ||
            !board->is_object() || !board->contains("id") || !(*board)["id"].is_string()) {
            return bad_request("a score needs an account and a board");
        }
        const std::int64_t account = score["account"].get<std::int64_t>();
        // A board comes into being with the first score that names it.
        Board& kept = boards_[(*board)["id"].get<std::string>()];
        // The order is taken anew from every score. A missing order means "desc", and any other
        // text makes lower values better.
        kept.descending = board->value("order", std::string("desc")) == "desc";
        const std::string keep = board->value("keep", std::string("best"));
        if (!score.contains("value") || !score["value"].is_number()) {
            // A score without a number still gets an entry, which keeps the results in step with
            // the scores sent.
            results.push_back(json{{"kept", false}, {"new_best", false}});
            continue;
        }
        const double value = score["value"].get<double>();
        auto old = kept.values.find(account);
        const bool first = old == kept.values.end();
        double now = value;
        // Under "sum" the running total is what gets compared and stored; an account's first value
        // stands as it is.
        if (!first && keep == "sum") now = old->second + value;
        // An equal value is not better. On a descending board holding 50, a 40 under "best" is not
        // kept. Under "sum" a value of -5 gives 45, which is kept but is no new best.
        const bool better = first || (kept.descending ? now > old->second : now < old->second);
        // Only "best" can turn a score away; any other mode stores what it is given.
        const bool keeps = keep != "best" || better;
        if (keeps) {
            kept.values[account] = now;
            // Counts the scores that were kept, not those sent; `score_count` reads it, so a test
            // can tell whether a repeated post was applied twice.
            ++kept.counts[account];
        }
        results.push_back(json{{"kept", keeps}, {"new_best", better && keeps}});
    }
    for (const json& badge : body["badges"]) {
        // Malformed badges are passed over in silence, and the answer reports on scores alone.
        if (badge.contains("account") && badge["account"].is_number_integer() &&
            badge.contains("achievement") && badge["achievement"].is_string()) {
            badges_.emplace_back(badge["account"].get<std::int64_t>(),
                                 badge["achievement"].get<std::string>());
        }
    }
    ScriptedAnswer answer = json_answer(200, json{{"scores", results}});
    remember(request, answer);
    return answer;
}

ScriptedAnswer FakeServices::query_page(const RecordedRequest& request) {
    const json body = json::parse(request.body, nullptr, false);
    if (!body.is_object() || !body.contains("board") || !body["board"].is_object() ||
        !body["board"].contains("id") || !body["board"]["id"].is_string() || !body.contains("n") ||
        !body["n"].is_number_unsigned()) {
        return bad_request("a board and n are needed");
    }
    const std::string scope = body.value("scope", std::string("top"));
    const auto n = body["n"].get<std::size_t>();
    std::optional<std::int64_t> account;
    if (body.contains("account") && body["account"].is_number_integer()) {
        account = body["account"].get<std::int64_t>();
    }
    std::lock_guard lock(mutex_);
    // Asking for an unknown board creates an empty one, which answers no rows and a null "mine".
    const Board& board = boards_[body["board"]["id"].get<std::string>()];
    std::vector<std::pair<std::int64_t, double>> ranked(board.values.begin(), board.values.end());
    // The stable sort leaves equal values in the order in which the board's map yields them.
    std::stable_sort(ranked.begin(), ranked.end(), [&](const auto& x, const auto& y) {
        return board.descending ? x.second > y.second : x.second < y.second;
    });
    const auto row = [&](std::size_t at) {
        // The rank is the place on the whole board counted from 1, in every scope; equal values
        // still get different ranks.
        return json{{"rank", at + 1},
                    {"account", ranked[at].first},
                    {"name", name_of(ranked[at].first)},
                    {"value", ranked[at].second}};
    };
    std::optional<std::size_t> own;
    for (std::size_t i = 0; i < ranked.size(); ++i) {
        // Stays unset when no account is given or the account has no value on this board.
        if (account && ranked[i].first == *account) own = i;
    }
    json rows = json::array();
    if (scope == "friends") {
        std::set<std::int64_t> wanted;
        if (account) {
            // The account counts among its own friends, so its row can appear in this scope.
            // Without an account nobody is wanted and the rows stay empty.
            wanted.insert(*account);
            for (std::int64_t f : friends_[*account]) wanted.insert(f);
        }
        // Walks the whole ranking until `n` rows are found. Friends at indexes 0 and 4 come out
        // with ranks 1 and 5.
        for (std::size_t i = 0; i < ranked.size() && rows.size() < n; ++i) {
            if (wanted.contains(ranked[i].first)) rows.push_back(row(i));
        }
    } else {
        std::size_t from = 0;
        // Starts half a page above the account's own row: with n = 5 and index 7 the rows run from
        // 5 to 9. At index 1 it starts at 0, as the unsigned subtraction would wrap. Near the end
        // the page is simply shorter, and without an own row it begins at the top.
        if (scope == "around" && own) from = *own > n / 2 ? *own - n / 2 : 0;
        for (std::size_t i = from; i < ranked.size() && rows.size() < n; ++i)
            rows.push_back(row(i));
    }
    // "mine" is filled in even when the account's row lies outside the page.
    return json_answer(200, json{{"rows", rows}, {"mine", own ? row(*own) : json()}});
}

ScriptedAnswer FakeServices::post_trades(const RecordedRequest& request) {
    const json body = json::parse(request.body, nullptr, false);
    if (!body.is_object() || !body.contains("trades") || !body["trades"].is_array()) {
        return bad_request("trades are needed");
    }
    std::lock_guard lock(mutex_);
    if (auto again = replayed(request)) return *again;
    // Trades are kept as JSON texts, whatever their fields, in the order they arrive.
    for (const json& trade : body["trades"]) trades_.push_back(trade.dump());
    ScriptedAnswer answer = json_answer(200, json{{"logged", body["trades"].size()}});
    remember(request, answer);
    return answer;
}

std::string FakeServices::name_of(std::int64_t account) const {
    auto found = names_.find(account);
    // Accounts without a set name still get a stable one, such as "player7".
    return found == names_.end() ? fmt::format("player{}", account) : found->second;
}

void FakeServices::offer_receipt(std::int64_t id, std::int64_t account, std::string product) {
    std::lock_guard lock(mutex_);
    // The same id can be offered more than once and is then listed more than once; one grant
    // removes them all.
    receipts_.emplace_back(id, account, std::move(product));
}

std::vector<std::int64_t> FakeServices::acknowledged() const {
    std::lock_guard lock(mutex_);
    return acknowledged_;
}

void FakeServices::set_passes(std::int64_t account, std::vector<std::string> products) {
    std::lock_guard lock(mutex_);
    // Replaces the account's whole list rather than adding to it.
    passes_[account] = std::move(products);
}

void FakeServices::set_billboard(std::optional<std::string> text) {
    std::lock_guard lock(mutex_);
    billboard_ = std::move(text);
}

void FakeServices::set_name(std::int64_t account, std::string name) {
    std::lock_guard lock(mutex_);
    names_[account] = std::move(name);
}

void FakeServices::set_friends(std::int64_t account, std::vector<std::int64_t> friends) {
    std::lock_guard lock(mutex_);
    // Works one way only: the accounts listed do not get this one as a friend.
    friends_[account] = std::move(friends);
}

std::optional<double> FakeServices::board_value(const std::string& board,
                                                std::int64_t account) const {
    std::lock_guard lock(mutex_);
    auto found = boards_.find(board);
    // An unknown board and an account without a value both give none, so a stored 0 stays distinct
    // from no score.
    if (found == boards_.end()) return std::nullopt;
    auto value = found->second.values.find(account);
    if (value == found->second.values.end()) return std::nullopt;
    return value->second;
}

unsigned FakeServices::score_count(const std::string& board, std::int64_t account) const {
    std::lock_guard lock(mutex_);
    auto found = boards_.find(board);
    if (found == boards_.end()) return 0;
    auto count = found->second.counts.find(account);
    return count == found->second.counts.end() ? 0 : count->second;
}

std::vector<std::pair<std::int64_t, std::string>> FakeServices::badges() const {
    std::lock_guard lock(mutex_);
    return badges_;
}

std::vector<std::string> FakeServices::trades() const {
    std::lock_guard lock(mutex_);
    return trades_;
}

}  // namespace dravo::platform_api::testing
