/*
 * Changes a player's quest log through one path: the stored component is read into a plain state,
 * a copy is edited, and `commit_quest_log` compares the two, writes the component and the save
 * keys, then queues `Changed`. Starting, auto-starting, completing and progressing queue their own
 * events after that commit. Progress can lead into completion, and both completion and a new clock
 * day lead into auto-start; each of these reads the log afresh from the world, so a state held
 * across such a call may be stale. `state_by` holds the rules for whether a quest is locked,
 * available, active or done.
 */
#include "morva/morva-blocks/blocks/quests/live/quest_log.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <unordered_map>
#include <unordered_set>

#include "morva/morva-blocks/block_values.h"
#include "morva/morva-blocks/blocks/quests/live/quest_keys.h"
#include "morva/morva-blocks/blocks/quests/quest_records.h"
#include "morva/morva-blocks/runtime/call_args.h"
#include "morva/morva-blocks/settings/config_reads.h"
#include "morva/morva-world/blocks/block_records.h"
#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/command/command.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/players/players.h"
#include "morva/morva-world/registry/registry.h"

namespace morva::blocks {

namespace {

constexpr std::int64_t seconds_per_day = 86400;

// The item at `at` of a list read side by side with another; 0 past its end.
std::int64_t int_item(const std::vector<std::int64_t>& items, std::size_t at) {
    return at < items.size() ? items[at] : 0;
}

bool has_active(const QuestLogState& log, std::string_view id) {
    return std::any_of(log.active.begin(), log.active.end(),
                       [&](const QuestEntry& e) { return e.id == id; });
}

const DoneEntry* done_entry(const QuestLogState& log, std::string_view id) {
    for (const DoneEntry& e : log.done) {
        if (e.id == id) return &e;
    }
    return nullptr;
}

// A quest's state from what the log says of quests by id: `active(id)` whether it runs, `done(id)`
// its done entry (or null), `any_done` whether any quest is done.
template <class Active, class Done>
QuestState state_by(Active active, Done done, bool any_done, const QuestDef& quest,
                    std::int64_t today) {
    if (active(quest.id)) return QuestState::active;
    // With nothing done, any requirement is unmet and the quest itself has no done entry, so
    // neither lookup is needed.
    if (!any_done) return quest.requires_ids.empty() ? QuestState::available : QuestState::locked;
    // A done quest goes on to the requirement check when it repeats always, or daily with another
    // day on its entry: completed on day 0, it stays done through day 0 and can be available on
    // day 1. The days are compared for equality, so a clock moved back frees it as well.
    if (const DoneEntry* entry = done(quest.id)) {
        if (quest.repeat == QuestRepeat::never) return QuestState::done;
        if (quest.repeat == QuestRepeat::daily && entry->day == today) return QuestState::done;
    }
    for (const std::string& id : quest.requires_ids) {
        if (!done(id)) return QuestState::locked;
    }
    return QuestState::available;
}

}  // namespace

const char* quest_state_name(QuestState state) {
    // Indexed by the enumerator's value, so the names must keep the order of `QuestState`.
    static constexpr std::array<const char*, 4> names{"locked", "available", "active", "done"};
    return names[static_cast<std::size_t>(state)];
}

std::expected<QuestDef, std::string> find_quest(const world::World& world, std::string_view id) {
    if (const QuestDef* quest = first_quest_def(world, id)) return *quest;
    return std::unexpected(fmt::format("no quest \"{}\" in [[quests]]", id));
}

std::optional<QuestLogState> read_quest_log(const world::World& world, ScriptId player) {
    const auto kind = world::kind_of(world, &QuestsContext::quest_log);
    if (!kind) return std::nullopt;
    auto held = world::record<QuestLogRecord>(world, player, *kind);
    if (!held) return std::nullopt;
    QuestLogState log;
    // The id list decides how many entries there are: ids "a" and "b" with the single step 2 read
    // as `a` at step 2 and `b` at step 0. A negative step is raised to 0 because `progress_quests`
    // checks only the upper bound before it indexes the steps.
    for (std::size_t i = 0; i < held->active.size(); ++i) {
        log.active.push_back({std::move(held->active[i]),
                              std::max<std::int64_t>(int_item(held->steps, i), 0),
                              int_item(held->counts, i)});
    }
    for (std::size_t i = 0; i < held->done.size(); ++i) {
        log.done.push_back({std::move(held->done[i]), int_item(held->done_days, i)});
    }
    log.tracked = std::move(held->tracked);
    return log;
}

void write_quest_log(world::World& world, ScriptId player, const QuestLogState& state,
                     std::optional<std::span<const std::string>> ids) {
    const auto kind = world::kind_of(world, &QuestsContext::quest_log);
    if (!kind) return;
    QuestLogRecord fields;
    for (const QuestEntry& e : state.active) {
        fields.active.push_back(e.id);
        fields.steps.push_back(e.step);
        fields.counts.push_back(e.count);
    }
    for (const DoneEntry& e : state.done) {
        fields.done.push_back(e.id);
        fields.done_days.push_back(e.day);
    }
    fields.tracked = state.tracked;
    (void)world::set_record(world, player, *kind, fields);
    write_quest_keys(world, player, state, ids);
}

bool commit_quest_log(world::World& world, ScriptId player, const QuestLogState& before,
                      const QuestLogState& after, std::span<const std::string> changed) {
    // `tracked` is part of the comparison, so a log in which only the tracked quest moved is still
    // written.
    if (before == after) return false;
    write_quest_log(world, player, after, changed);
    world::emit_event(world, &QuestsContext::changed, QuestsPlayer{player});
    return true;
}

void apply_tracked_rule(QuestLogState& log) {
    // A player who cleared `tracked` gets the first active quest back at the next operation that
    // calls this.
    if (has_active(log, log.tracked)) return;
    log.tracked = log.active.empty() ? std::string() : log.active.front().id;
}

QuestState quest_state(const QuestLogState& log, const QuestDef& quest, std::int64_t today) {
    return state_by([&](std::string_view id) { return has_active(log, id); },
                    [&](std::string_view id) { return done_entry(log, id); }, !log.done.empty(),
                    quest, today);
}

std::int64_t quest_day(const world::World& world) {
    const QuestDay* day = world.store.resource<QuestDay>();
    return day ? day->day : 0;
}

void set_quest_clock(world::World& world, std::int64_t unix_seconds) {
    // Whole days, rounded down: 86399 gives day 0, 86400 and 172799 both give day 1. Negative
    // times count as day 0.
    const std::int64_t day = std::max<std::int64_t>(unix_seconds, 0) / seconds_per_day;
    if (QuestDay* current = world.store.resource_mut<QuestDay>()) {
        if (current->day == day) return;
        current->day = day;
    } else {
        // The first call goes on to auto-start even for day 0, the day `quest_day` already gave
        // without a clock.
        world.store.insert_resource(QuestDay{day});
    }
    // The new day has to be stored before this, since auto-start reads it back through `quest_day`
    // to find daily quests that are free again.
    for (ScriptId player : world::joined_player_ids(world)) auto_start_quests(world, player);
}

void emit_quest_event(world::World& world, world::EventHandle QuestsContext::*event,
                      ScriptId player, std::string_view id, std::optional<std::int64_t> step) {
    if (step) {
        // The log counts steps from 0 and the event from 1: finishing step 0 is announced as 1.
        world::emit_event(world, event, QuestStepDone{player, std::string(id), *step + 1});
    } else {
        world::emit_event(world, event, QuestOf{player, std::string(id)});
    }
}

bool start_quest(world::World& world, ScriptId player, const QuestDef& quest) {
    const auto log = read_quest_log(world, player);
    if (!log) return false;
    // Neither `auto_start` nor a kept saved value is looked at, so a quest that auto-start leaves
    // out can still be started here.
    if (quest_state(*log, quest, quest_day(world)) != QuestState::available) return false;
    QuestLogState after = *log;
    after.active.push_back({quest.id, 0, 0});
    apply_tracked_rule(after);
    commit_quest_log(world, player, *log, after, std::span(&quest.id, 1));
    emit_quest_event(world, &QuestsContext::started, player, quest.id);
    return true;
}

void auto_start_quests(world::World& world, ScriptId player) {
    const auto log = read_quest_log(world, player);
    if (!log) return;
    // The log's quests by id, read once for the whole table: the ids started here are the
    // definitions' own, which stay in place.
    std::unordered_set<std::string_view> active;
    // The views point into `log`, which stays unchanged, and not into `after`, whose strings may
    // move as its list grows.
    for (const QuestEntry& e : log->active) active.insert(e.id);
    std::unordered_map<std::string_view, const DoneEntry*> done;
    // For a repeated id the first entry stays, as in `done_entry`.
    for (const DoneEntry& e : log->done) done.try_emplace(e.id, &e);
    const auto done_of = [&](std::string_view id) -> const DoneEntry* {
        const auto found = done.find(id);
        return found == done.end() ? nullptr : found->second;
    };
    const std::int64_t today = quest_day(world);
    QuestLogState after = *log;
    std::vector<std::string> started;
    for (const QuestDef& quest : world_quests(world)) {
        // Starting a quest gives its key a new value, which would replace the saved one being
        // kept.
        if (!quest.auto_start || quest_value_kept(world, player, quest.id)) continue;
        // Requirements look at done quests only, so a start in this loop can't unlock another
        // quest and one pass is enough.
        const QuestState state = state_by([&](std::string_view id) { return active.contains(id); },
                                          done_of, !log->done.empty(), quest, today);
        if (state != QuestState::available) continue;
        after.active.push_back({quest.id, 0, 0});
        // A later definition with the same id now reads as active and isn't started a second time.
        active.insert(quest.id);
        started.push_back(quest.id);
    }
    if (started.empty()) return;
    apply_tracked_rule(after);
    // One commit covers them all: two quests starting together queue a single `Changed`, then a
    // `Started` for each.
    commit_quest_log(world, player, *log, after, started);
    for (const std::string& id : started) {
        emit_quest_event(world, &QuestsContext::started, player, id);
    }
}

bool quest_rewards_on(const world::World& world) { return quests_settings_of(world).pay_rewards; }

bool complete_quest(world::World& world, ScriptId player, const QuestDef& quest) {
    const auto log = read_quest_log(world, player);
    // The step reached isn't checked, so an active quest can be completed from any step.
    if (!log || !has_active(*log, quest.id)) return false;
    const std::int64_t today = quest_day(world);
    QuestLogState after = *log;
    std::erase_if(after.active, [&](const QuestEntry& e) { return e.id == quest.id; });
    auto done = std::find_if(after.done.begin(), after.done.end(),
                             [&](const DoneEntry& e) { return e.id == quest.id; });
    // A repeated quest keeps its one done entry and only the day moves, which is what the daily
    // rule compares.
    if (done != after.done.end()) {
        done->day = today;
    } else {
        after.done.push_back({quest.id, today});
    }
    apply_tracked_rule(after);
    commit_quest_log(world, player, *log, after, std::span(&quest.id, 1));
    // The log is committed before anything is paid, so the outcome of a reward call has no say in
    // whether the quest is done.
    if (quest_rewards_on(world)) {
        // A reward its block refuses is dropped: the quest stays done.
        const Value who = Value::entity(player);
        if (quest.xp > 0) {
            const std::array args{who, Value::integer(quest.xp)};
            (void)world::call_function(world, &QuestsContext::add_xp, args);
        }
        if (quest.currency > 0) {
            const std::array args{who, Value::integer(quest.currency)};
            (void)world::call_function(world, &QuestsContext::add_coins, args);
        }
        for (const auto& [item, count] : quest.items) {
            const std::array args{who, Value::string(item), Value::integer(count)};
            (void)world::call_function(world, &QuestsContext::give_item, args);
        }
    }
    emit_quest_event(world, &QuestsContext::completed, player, quest.id);
    // This completion may have met another quest's requirements. An `auto_start` quest that
    // repeats always can start again right here, while a daily one just completed waits for
    // another day.
    auto_start_quests(world, player);
    return true;
}

std::int64_t progress_quests(world::World& world, ScriptId player, std::string_view counter,
                             std::int64_t n) {
    if (n <= 0) return 0;
    const auto log = read_quest_log(world, player);
    if (!log) return 0;
    QuestLogState after = *log;
    std::vector<std::pair<const QuestDef*, std::int64_t>> finished;
    std::vector<std::string> moved;
    std::int64_t advanced = 0;
    for (QuestEntry& entry : after.active) {
        const QuestDef* quest = first_quest_def(world, entry.id);
        // An entry whose definition is gone, or whose step lies past the last one, stays in the
        // log untouched.
        if (!quest || entry.step >= static_cast<std::int64_t>(quest->steps.size())) continue;
        const QuestStep& step = quest->steps[static_cast<std::size_t>(entry.step)];
        if (step.counter != counter) continue;
        // Compares against `goal - n` so that a huge `n` can't overflow the sum. With goal 5 and
        // count 3, an `n` of 7 gives 3 > -2 and the count stops at 5; an `n` of 1 gives 4.
        const std::int64_t count = entry.count > step.goal - n ? step.goal : entry.count + n;
        if (count == entry.count) continue;
        ++advanced;
        moved.push_back(entry.id);
        entry.count = count;
        if (count == step.goal) {
            // Remembers the finished step before moving on. What `n` had beyond the goal is
            // dropped, and each entry is visited once, so a call finishes at most one step per
            // quest even if the next step counts the same counter.
            finished.emplace_back(quest, entry.step);
            entry.step += 1;
            entry.count = 0;
        }
    }
    // Must come before the completions below: `complete_quest` reads the log from the world and
    // writes its own version, which a later write of `after` would undo. Until then a quest with
    // its last step finished is stored with its step equal to the number of steps.
    commit_quest_log(world, player, *log, after, moved);
    for (const auto& [quest, step] : finished) {
        emit_quest_event(world, &QuestsContext::step_done, player, quest->id, step);
        // With two steps, finishing step 1 gives 2 == 2 and completes the quest. Quests that
        // auto-start as a result get nothing of this call's `n`.
        if (step + 1 == static_cast<std::int64_t>(quest->steps.size()))
            (void)complete_quest(world, player, *quest);
    }
    return advanced;
}

std::vector<std::string> quest_reward_texts(const world::World& world, const QuestDef& quest) {
    // Uses the same conditions and order as the payment in `complete_quest`, so a change to one
    // belongs in the other.
    std::vector<std::string> texts;
    if (!quest_rewards_on(world)) return texts;
    if (quest.xp > 0) texts.push_back(fmt::format("xp:{}", quest.xp));
    if (quest.currency > 0) texts.push_back(fmt::format("coin:{}", quest.currency));
    for (const auto& [item, count] : quest.items)
        texts.push_back(fmt::format("{}:{}", item, count));
    return texts;
}

}  // namespace morva::blocks
