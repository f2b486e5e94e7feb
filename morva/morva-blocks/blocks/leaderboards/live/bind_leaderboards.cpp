// The leaderboards block's behaviour: its script functions (scores, pages, badges, the streak,
// score texts, the clock), the `sync` system, the player-left hook, the `leaders` and `badges`
// actions, and the board service by which the game host (for the platform, or for the local
// board store of local play) drains the block and answers it.

#include "morva/morva-blocks/blocks/leaderboards/leaderboards_records.h"
#include "morva/morva-blocks/blocks/leaderboards/live/board_badges.h"
#include "morva/morva-blocks/blocks/leaderboards/live/board_pages.h"
#include "morva/morva-blocks/blocks/leaderboards/live/board_scores.h"
#include "morva/morva-blocks/blocks/leaderboards/live/local_exchange.h"
#include "morva/morva-blocks/blocks/leaderboards/reads/leaderboards_context.h"
#include "morva/morva-blocks/live/behaviours.h"
#include "morva/morva-blocks/runtime/call_args.h"
#include "morva/morva-blocks/settings/config_reads.h"
#include "morva/morva-world/blocks/block_records.h"
#include "morva/morva-world/blocks/block_runtime.h"

namespace morva::blocks {

namespace {

// The board decides the format, so an unknown id is an error, while a missing or non-numeric value
// is written as 0.
BlockCallResult format_call(world::World& world, std::span<const Value> args) {
    const std::string id = arg_text(args, 0);
    const auto board = board_by_id(world, id);
    if (!board) return std::unexpected(unknown_board(id));
    return Value::string(format_score(board->format, number_of(item_at(args, 1)).value_or(0)));
}

// Only raises OpenRequested; showing the board is left to whoever handles the event.
BlockCallResult open_call(world::World& world, std::span<const Value> args) {
    auto player = arg_player(world, args, 0);
    if (!player) return std::unexpected(player.error());
    const std::string id = arg_text(args, 1);
    // An empty id passes unchecked and reaches the event as it is, so a handler must expect a
    // request that names no board.
    if (!id.empty() && !board_by_id(world, id)) return std::unexpected(unknown_board(id));
    world::emit_event(world, &LeaderboardsContext::open_requested, BoardOpenRequested{*player, id});
    return std::optional<Value>{};
}

BlockCallResult ui_call(world::World& world, std::span<const Value>) {
    return Value::boolean(leaderboards_settings(world).ui);
}

BlockCallResult streak_currency_call(world::World& world, std::span<const Value>) {
    return Value::string(leaderboards_settings(world).streak_currency);
}

// The order matters for streaks: evaluate_streaks creates the cards that raise_streak_cards then
// looks at, so a new card starts its wait in the same run. Badges and streaks each wait for the
// player's save on their own, so a player still loading is simply passed over and tried again at
// the next run.
void sync(world::World& world) {
    load_badges(world);
    evaluate_streaks(world);
    raise_streak_cards(world);
    refresh_board_displays(world);
}

// The first action with an id wins. An action already in the list keeps its label, key and
// priority, and the new one is dropped.
void add_action_once(std::vector<dravo::package::ActionDef>& actions,
                     dravo::package::ActionDef action) {
    for (const auto& a : actions) {
        if (a.id == action.id) return;
    }
    actions.push_back(std::move(action));
}

// Each button depends on its own content: a game with achievements but no boards gets only the
// badges action, and turning the ui setting off removes both.
void leaderboards_ui_items(world::World& world, std::vector<dravo::package::ActionDef>& actions) {
    if (!leaderboards_settings(world).ui) return;
    if (!read_boards(world).empty()) {
        auto leaders = dravo::package::new_action("leaders");
        leaders.label = "Leaders";
        leaders.icon = "trophy";
        leaders.key = U'l';
        leaders.priority = 6;
        add_action_once(actions, std::move(leaders));
    }
    if (!read_achievements(world).empty()) {
        auto badges = dravo::package::new_action("badges");
        badges.label = "Badges";
        badges.icon = "star";
        // Leaves the badges action without a shortcut key, unlike leaders.
        badges.key.reset();
        badges.priority = 9;
        add_action_once(actions, std::move(badges));
    }
}

}  // namespace

// Ties each name declared by declare_leaderboards_block to its function. The strings are the only
// link between the two, so a function added there needs a line here as well.
void bind_leaderboards(BlockBinder& b) {
    // The other functions reach settings and handles through this context, which is why its
    // resolver is registered along with them.
    b.context<LeaderboardsContext>(resolve_leaderboards_context);
    b.view("submit", submit_score);
    b.view("top", top_call);
    b.view("topFor", top_for_call);
    b.view("around", around_call);
    b.view("friends", friends_call);
    b.view("open", open_call);
    b.view("award", award_call);
    b.view("has", has_call);
    b.view("streak", streak_call);
    b.view("claim", claim_call);
    b.view("reward", reward_call);
    b.view("format", format_call);
    b.view("streakCurrency", streak_currency_call);
    b.view("ui", ui_call);
    b.view("setClock", set_clock_call);
    b.system("sync", sync);
    // Pages made for a player are dropped when that player leaves.
    b.hook(Hook::player_left, drop_player_pages);
    b.hook(Hook::add_actions, leaderboards_ui_items);
    // Hands the host plain functions grouped by step: draining queued scores, reporting new bests,
    // answering queries, and requeuing posts.
    b.service(BoardService{.sync_local = sync_leaderboards,
                           .drain_queue = drain_score_queue,
                           .emit_new_best = emit_new_best,
                           .answer_with_page = answer_board_query,
                           .answer_from_held = answer_query,
                           .requeue = requeue_posts});
}

}  // namespace morva::blocks
