/*
 * Keeps scores in nested ordered maps and leaves every scoring decision to the ranking rules. A
 * submission gathers the account's old value from each period's bucket, has plan_score_writes
 * decide what changes, and stores just those writes. Reads copy one bucket out by account id,
 * unranked, in the form rank_page takes.
 */
#include "morva/morva-social/rules/leaderboards/local_boards.h"

namespace morva::social {

std::int64_t LocalBoards::account_id(std::string_view name) {
    if (const auto found = names_.find(name); found != names_.end()) return found->second;
    // The count of names plus one is unique only because names are never removed; both maps gain
    // the pair together.
    const auto id = static_cast<std::int64_t>(names_.size()) + 1;
    names_.emplace(std::string(name), id);
    ids_.emplace(id, std::string(name));
    return id;
}

std::string LocalBoards::account_name(std::int64_t account) const {
    const auto found = ids_.find(account);
    return found == ids_.end() ? std::string() : found->second;
}

bool LocalBoards::record_score(const BoardRules& rules, std::int64_t account, double value,
                               std::int64_t day) {
    // Advances even when the plan stores nothing, so stored write numbers can have gaps.
    const std::int64_t write = ++writes_;
    std::vector<PeriodSlot> slots;
    for (std::uint8_t period : rules.periods) {
        PeriodSlot slot{period, period_index(period, day), std::nullopt};
        const auto bucket = boards_.find(BucketKey{rules.id, period, slot.index});
        if (bucket != boards_.end()) {
            if (const auto at = bucket->second.find(account); at != bucket->second.end()) {
                slot.old = at->second.value;
            }
        }
        slots.push_back(slot);
    }
    const WritePlan plan = plan_score_writes(rules, slots, value);
    for (const ScoreWrite& w : plan.writes) {
        // A changed value takes the new write number, so the account falls behind others already
        // holding that value.
        boards_[BucketKey{rules.id, w.period, w.index}][account] = Stored{w.value, write};
    }
    return plan.new_best;
}

std::vector<BoardEntry> LocalBoards::board_entries(std::string_view board, std::uint8_t period,
                                                   std::int64_t day) const {
    std::vector<BoardEntry> entries;
    const auto bucket =
        boards_.find(BucketKey{std::string(board), period, period_index(period, day)});
    if (bucket == boards_.end()) return entries;
    entries.reserve(bucket->second.size());
    for (const auto& [account, stored] : bucket->second) {
        entries.push_back({account, stored.value, stored.write});
    }
    return entries;
}

}  // namespace morva::social
