#pragma once
// The hosted services of the fake platform: receipts offered until acknowledged, passes by
// account, the billboard ad, leaderboards kept by each board's rule with pages, and logged
// trades. A score or trade batch sent again with an idempotency key already seen gets the first
// answer and is not counted again.

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "dravo/dravo-platform-api/testing/test_server.h"

namespace dravo::platform_api::testing {

/// The state of the hosted services; every call may come from any thread.
class FakeServices {
  public:
    /// The answer for a hosted service path ("/api/hosted/{game}/..."), or none for any other.
    std::optional<ScriptedAnswer> answer(const RecordedRequest& request);

    /// Offers a receipt until it is acknowledged.
    void offer_receipt(std::int64_t id, std::int64_t account, std::string product);
    /// The receipt ids acknowledged so far, in order (repeats kept).
    std::vector<std::int64_t> acknowledged() const;
    /// The passes the account owns.
    void set_passes(std::int64_t account, std::vector<std::string> products);
    /// The billboard ad; none answers null.
    void set_billboard(std::optional<std::string> text);
    /// The name shown for the account in pages ("player{account}" until set).
    void set_name(std::int64_t account, std::string name);
    /// The friends of an account, for pages of the friends scope.
    void set_friends(std::int64_t account, std::vector<std::int64_t> friends);
    /// The value kept for the account on the board.
    std::optional<double> board_value(const std::string& board, std::int64_t account) const;
    /// How many times the account's scores on the board were counted.
    unsigned score_count(const std::string& board, std::int64_t account) const;
    /// Every badge given, as (account, achievement), in order.
    std::vector<std::pair<std::int64_t, std::string>> badges() const;
    /// Every trade logged, as its compact JSON, in order.
    std::vector<std::string> trades() const;

  private:
    struct Board {
        bool descending = true;
        std::map<std::int64_t, double> values;
        std::map<std::int64_t, unsigned> counts;
    };

    ScriptedAnswer post_scores(const RecordedRequest& request);
    ScriptedAnswer query_page(const RecordedRequest& request);
    ScriptedAnswer post_trades(const RecordedRequest& request);
    std::optional<ScriptedAnswer> replayed(const RecordedRequest& request) const;
    void remember(const RecordedRequest& request, const ScriptedAnswer& answer);
    std::string name_of(std::int64_t account) const;

    mutable std::mutex mutex_;
    std::vector<std::tuple<std::int64_t, std::int64_t, std::string>> receipts_;
    std::vector<std::int64_t> acknowledged_;
    std::map<std::int64_t, std::vector<std::string>> passes_;
    std::optional<std::string> billboard_;
    std::map<std::int64_t, std::string> names_;
    std::map<std::int64_t, std::vector<std::int64_t>> friends_;
    std::map<std::string, Board> boards_;
    std::vector<std::pair<std::int64_t, std::string>> badges_;
    std::vector<std::string> trades_;
    /// The answer given to each idempotency key, by path.
    std::map<std::pair<std::string, std::string>, ScriptedAnswer> replies_;
};

}  // namespace dravo::platform_api::testing
