/*
 * Filters the queued submission keys in one pass and copies those that are due, so the queue
 * itself stays as it was and the result keeps its order.
 */
#include "morva/morva-blocks/blocks/leaderboards/due_submissions.h"

#include <algorithm>

namespace morva::blocks {

std::vector<SubmissionKey> due_submissions(std::span<const SubmissionKey> queue,
                                           std::span<const std::string> due_boards,
                                           bool every_board_due,
                                           const std::set<SubmissionKey>& leave_out) {
    std::vector<SubmissionKey> due;
    for (const SubmissionKey& key : queue) {
        const bool board_due = every_board_due || std::find(due_boards.begin(), due_boards.end(),
                                                            key.board) != due_boards.end();
        // The exclusion holds even when every board is due.
        if (board_due && !leave_out.contains(key)) due.push_back(key);
    }
    return due;
}

}  // namespace morva::blocks
