#pragma once
// Leaderboards kept in memory, for a server that serves its boards itself (local play, the
// studio, playtests) instead of through the platform: buckets by (board, period, period index)
// of one entry per account, the write counter that orders equal values, and the account ids
// handed out by player name from 1. Nothing is saved and nothing is ever removed.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "morva/morva-social/rules/leaderboards/rank.h"

namespace morva::social {

class LocalBoards {
  public:
    /// The account id of the name, registering a name seen for the first time with the next id.
    std::int64_t account_id(std::string_view name);
    /// The name registered for the id; empty for an id never handed out.
    std::string account_name(std::int64_t account) const;
    /// Records one submission for every period of the board; gives the new-best flag.
    bool record_score(const BoardRules& rules, std::int64_t account, double value,
                      std::int64_t day);
    /// The entries of the board's bucket for the period on the day, by account id.
    std::vector<BoardEntry> board_entries(std::string_view board, std::uint8_t period,
                                          std::int64_t day) const;

  private:
    using BucketKey = std::tuple<std::string, std::uint8_t, std::int64_t>;
    struct Stored {
        double value = 0;
        std::int64_t write = 0;
    };
    std::map<BucketKey, std::map<std::int64_t, Stored>, std::less<>> boards_;
    std::int64_t writes_ = 0;
    std::map<std::string, std::int64_t, std::less<>> names_;
    std::map<std::int64_t, std::string> ids_;
};

}  // namespace morva::social
