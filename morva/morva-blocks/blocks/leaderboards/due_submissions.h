#pragma once
// Which of the leaderboards block's queued submissions go out now.

#include <compare>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "morva/morva-blocks/descriptor.h"

namespace morva::blocks {

/// A queued submission's key: the player, then the board.
struct SubmissionKey {
    ScriptId player = 0;
    std::string board;
    auto operator<=>(const SubmissionKey&) const = default;
};

/// The keys of the queue (in queue order) that are due: every key when `every_board_due`, else
/// those whose board is one of `due_boards`; never a key of `leave_out`.
std::vector<SubmissionKey> due_submissions(std::span<const SubmissionKey> queue,
                                           std::span<const std::string> due_boards,
                                           bool every_board_due,
                                           const std::set<SubmissionKey>& leave_out);

}  // namespace morva::blocks
