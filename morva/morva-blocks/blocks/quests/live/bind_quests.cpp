// The quests block's behaviour: its script calls over a player's quest log, the day clock, the
// `sync_players` system, the player-left hook and the quest-log action.

#include "morva/morva-blocks/block_values.h"
#include "morva/morva-blocks/blocks/quests/live/quest_keys.h"
#include "morva/morva-blocks/blocks/quests/live/quest_log.h"
#include "morva/morva-blocks/blocks/quests/quest_records.h"
#include "morva/morva-blocks/blocks/quests/reads/quests_context.h"
#include "morva/morva-blocks/blocks/quests/reads/quests_scene_check.h"
#include "morva/morva-blocks/live/behaviours.h"
#include "morva/morva-blocks/runtime/call_args.h"
#include "morva/morva-blocks/settings/config_reads.h"
#include "morva/morva-world/blocks/block_records.h"
#include "morva/morva-world/blocks/block_runtime.h"

namespace morva::blocks {

namespace {

// A call's player and the quest its second argument names; the player is checked first.
struct QuestCall {
    ScriptId player = 0;
    QuestDef quest;
};

// Either failed lookup comes back as the call's own error text, so a caller that gets past its `if
// (!call)` test holds a resolved player and its own QuestDef of an existing quest.
std::expected<QuestCall, std::string> quest_call(const world::World& world,
                                                 std::span<const Value> args) {
    auto player = arg_player(world, args, 0);
    if (!player) return std::unexpected(player.error());
    auto quest = find_quest(world, arg_text(args, 1));
    if (!quest) return std::unexpected(quest.error());
    return QuestCall{*player, std::move(*quest)};
}

// A bad player or quest is an error, while a start that `start_quest` turns down is a plain false.
BlockCallResult start_call(world::World& world, std::span<const Value> args) {
    auto call = quest_call(world, args);
    if (!call) return std::unexpected(call.error());
    return Value::boolean(start_quest(world, call->player, call->quest));
}

// Unlike the calls built on `quest_call`, the second argument goes to `progress_quests` as text
// without being looked up as a quest id, so an unknown text raises no error here.
BlockCallResult progress_call(world::World& world, std::span<const Value> args) {
    auto player = arg_player(world, args, 0);
    if (!player) return std::unexpected(player.error());
    const Value* n = item_at(args, 2);
    // A missing or non-integer amount answers 0 without touching any log. The player was tested
    // before this, so a bad player is still an error even when the amount is bad too.
    if (!n || !n->as_int()) return Value::integer(0);
    return Value::integer(progress_quests(world, *player, arg_text(args, 1), *n->as_int()));
}

BlockCallResult complete_call(world::World& world, std::span<const Value> args) {
    auto call = quest_call(world, args);
    if (!call) return std::unexpected(call.error());
    return Value::boolean(complete_quest(world, call->player, call->quest));
}

// Works on a copy of the log and commits the before and after states together. Only the active
// entry goes; a done entry from an earlier completion stays, so a quest whose key text was
// "a:2:5:40" is then described by "d:40".
BlockCallResult abandon_call(world::World& world, std::span<const Value> args) {
    auto call = quest_call(world, args);
    if (!call) return std::unexpected(call.error());
    const auto log = read_quest_log(world, call->player);
    if (!log) return Value::boolean(false);
    QuestLogState after = *log;
    const std::size_t removed =
        std::erase_if(after.active, [&](const QuestEntry& e) { return e.id == call->quest.id; });
    // Runs after the erase, since the removed quest may be the one being tracked.
    apply_tracked_rule(after);
    // The quest's id is the only one passed along as changed; the one-element span points into
    // `call`, which outlives the commit.
    commit_quest_log(world, call->player, *log, after, std::span(&call->quest.id, 1));
    // A quest that was not active answers false and sends no abandoned event; the event follows
    // the commit, so listeners find the log already changed.
    if (removed == 0) return Value::boolean(false);
    emit_quest_event(world, &QuestsContext::abandoned, call->player, call->quest.id);
    return Value::boolean(true);
}

// A player without a quest log gets the locked state rather than an error. Otherwise the state is
// worked out for the current quest day, so the same log can give another answer on another day.
BlockCallResult state_call(world::World& world, std::span<const Value> args) {
    auto call = quest_call(world, args);
    if (!call) return std::unexpected(call.error());
    const auto log = read_quest_log(world, call->player);
    const QuestState state =
        log ? quest_state(*log, call->quest, quest_day(world)) : QuestState::locked;
    return Value::string(quest_state_name(state));
}

// An empty id clears the tracked quest and answers true. An id that names no quest is an error,
// while a known quest that is not active answers false and leaves the present tracking as it was.
BlockCallResult track_call(world::World& world, std::span<const Value> args) {
    auto player = arg_player(world, args, 0);
    if (!player) return std::unexpected(player.error());
    const std::string id = arg_text(args, 1);
    if (!id.empty()) {
        if (auto quest = find_quest(world, id); !quest) return std::unexpected(quest.error());
    }
    const auto log = read_quest_log(world, *player);
    if (!log) return Value::boolean(false);
    QuestLogState after = *log;
    bool tracked = true;
    if (id.empty()) {
        after.tracked.clear();
    } else if (std::any_of(after.active.begin(), after.active.end(),
                           [&](const QuestEntry& e) { return e.id == id; })) {
        after.tracked = id;
    } else {
        tracked = false;
    }
    // The tracked quest is no part of the save keys: none of them changes.
    commit_quest_log(world, *player, *log, after, {});
    return Value::boolean(tracked);
}

// Changes no log: it only sends the `log_requested` event for the player. The empty optional is a
// success without a value, which differs from returning false.
BlockCallResult open_log_call(world::World& world, std::span<const Value> args) {
    auto player = arg_player(world, args, 0);
    if (!player) return std::unexpected(player.error());
    world::emit_event(world, &QuestsContext::log_requested, QuestsPlayer{*player});
    return std::optional<Value>{};
}

// Takes no player, as the clock belongs to the world; `day_call` and `state_call` read the quest
// day back from it.
BlockCallResult set_clock_call(world::World& world, std::span<const Value> args) {
    set_quest_clock(world, int_of(item_at(args, 0)));
    return std::optional<Value>{};
}

BlockCallResult day_call(world::World& world, std::span<const Value>) {
    return Value::integer(quest_day(world));
}

BlockCallResult ui_call(world::World& world, std::span<const Value>) {
    return Value::boolean(quest_ui_on(world));
}

// The quest is the first argument here and no player is involved, so `quest_call`, which expects
// the player first, does not fit.
BlockCallResult rewards_call(world::World& world, std::span<const Value> args) {
    auto quest = find_quest(world, arg_text(args, 0));
    if (!quest) return std::unexpected(quest.error());
    return Value::list(strings_to_values(quest_reward_texts(world, *quest)));
}

}  // namespace

// The strings are the names the calls are bound under, so a function in this file can be renamed
// freely while its string must stay. The system and the player-left hook belong together: the
// first records what was done for a joined player, and the second forgets it so that the next
// visit starts afresh.
void bind_quests(BlockBinder& b) {
    b.scene_check(check_quests_scene, 3);
    b.context<QuestsContext>(resolve_quests_context);
    b.view("start", start_call);
    b.view("progress", progress_call);
    b.view("complete", complete_call);
    b.view("abandon", abandon_call);
    b.view("state", state_call);
    b.view("track", track_call);
    b.view("openLog", open_log_call);
    b.view("setClock", set_clock_call);
    b.view("day", day_call);
    b.view("ui", ui_call);
    b.view("rewards", rewards_call);
    b.system("sync_players", sync_quest_players);
    b.hook(Hook::player_left, quest_on_player_left);
    b.hook(Hook::add_actions, quest_action_items);
}

}  // namespace morva::blocks
