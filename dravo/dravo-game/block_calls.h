#pragma once
// The game host's calls into gameplay blocks that answer players' UI (navigation marks, the
// tutorial, pets, bag drops, emotes, map places, world drops), the engine menus' pick budget,
// the save block's snapshots and the platform services' exchanges with the commerce, trading
// and leaderboards blocks.
// Each is empty until the block that provides it is installed; an empty call does nothing
// (and a missing view or message list counts as none).

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "dravo/dravo-game/save_format.h"
#include "dravo/dravo-net/client_message.h"
#include "dravo/dravo-net/ui_message.h"
#include "morva/morva-blocks/blocks/commerce/purchase_outcome.h"
#include "morva/morva-blocks/blocks/leaderboards/score_queue.h"
#include "morva/morva-blocks/blocks/trading/pending_trade.h"
#include "morva/morva-blocks/descriptor.h"
#include "morva/morva-world/ids.h"
#include "morva/morva-world/players/players.h"

namespace morva::world {
struct World;
}

namespace dravo::game {

using morva::world::PlayerKey;
using morva::world::ScriptId;
using morva::world::World;

/// One UI message for one player's client, by the player's key.
using PlayerUi = std::pair<PlayerKey, net::UiMessageDto>;

/// The block calls a game host makes; see the file comment.
struct BlockCalls {
    /// The player's navigation view (marks, trail, waypoint), already trimmed; none without one.
    std::function<std::optional<net::ui::NavView>(World&, PlayerKey)> gather_marks_for;
    /// The tutorial hears that the player opened a menu of this kind ("inventory", "shop" ...).
    std::function<void(World&, ScriptId, std::string_view)> tutorial_menu_opened;
    /// The pets block's UI messages for this tick's block events.
    std::function<std::vector<PlayerUi>(World&, const std::vector<morva::blocks::BlockEvent>&)>
        pets_tick_requests;
    /// Charges one pick to the player's pick budget of the engine menus; true when it may go on.
    /// Unset: the script state's menu book charges it.
    std::function<bool(World&, ScriptId)> allow_menu_pick;
    /// Empties a bag slot (the inventory block's drop).
    std::function<void(World&, ScriptId, std::uint64_t)> drop_slot;
    /// Makes a map place the player's waypoint.
    std::function<void(World&, ScriptId, std::uint32_t)> pick_map_place;
    std::function<void(World&, ScriptId, const net::UiReply&)> tutorial_card_reply;
    std::function<void(World&, ScriptId, const net::UiReply&)> emote_ui_reply;
    std::function<void(World&, ScriptId, const net::UiReply&)> pets_ui_reply;
    /// Folds what blocks hold back (pending pet experience) into the saves before final saves.
    std::function<void(World&)> settle_before_saves;
    /// Checks a panel drop over the world: none drops it, anything else passes (unset: passes).
    std::function<std::optional<net::UiReply>(World&, ScriptId, net::UiReply)> check_client_tap;
    /// Completes the player's pending purchase prompt of that product (the dev store); false
    /// when none is pending or its product differs.
    std::function<bool(World&, ScriptId, std::string_view)> confirm_purchase;
    /// Hands what outlives a rebuild of the world within one server run (the receipts the
    /// commerce block honoured) from the old world to the new one.
    std::function<void(const World&, World&)> carry_over;
    /// The save block's record of a player's save; none when the player has no loaded save.
    std::function<std::optional<PlayerSave>(World&, ScriptId)> snapshot_player_save;
    /// The save block's world save (world keys and saved entities); none without one.
    std::function<std::optional<WorldSave>(World&)> snapshot_world_save;
    /// The save block's final saves of the players who left, in order; its queue is emptied.
    std::function<std::vector<std::pair<PlayerKey, PlayerSave>>(World&)> take_leaving_saves;
    /// Adds (true) or removes the player in the save block's set of saves being fetched.
    std::function<void(World&, PlayerKey, bool)> set_save_pending;
    /// Loads a fetched save into the save block (`at`: when it was written, s since 1970; `now`
    /// the same clock), clears the pending mark and fires the block's Loaded event; a player
    /// whose save is loaded already keeps it.
    std::function<void(World&, PlayerKey, const PlayerSave&, std::optional<std::uint64_t> at,
                       std::uint64_t now)>
        apply_player_save;
    /// Loads a player without a save (nowhere to keep saves, a fill bot); false when the player
    /// is loaded already or the game has no save block.
    std::function<bool(World&, PlayerKey)> load_as_new_player;
    /// Puts a world save into the world just built; the lines of what could not be restored.
    std::function<std::vector<std::string>(World&, const WorldSave&)> restore_world_save;
    /// The save block's lines for the console (refused writes, saves not fully restored,
    /// world saves not written), oldest first; taken out.
    std::function<std::vector<std::string>(World&)> take_save_notices;

    // Commerce (unset: the game's products are unknown and nothing is granted).
    /// Records each listed pass product the player owns (the Owned event); other ids skipped.
    std::function<void(World&, ScriptId, std::span<const std::string>)> grant_products;
    /// Completes the purchase key for the player once: grants the product's goods.
    std::function<morva::blocks::PurchaseOutcome(World&, ScriptId, std::string_view product,
                                                 std::string_view key)>
        complete_purchase;

    // Trading (unset: no trader is known and no trade is queued).
    /// Stores the player's account and friend set in the trading block's member map.
    std::function<void(World&, ScriptId, std::optional<std::int64_t>,
                       std::span<const std::int64_t>)>
        register_trader;
    /// Marks the world as run by a hosted server (called once the hosted server built it).
    std::function<void(World&)> mark_hosted;
    /// Takes at most that many records from the front of the trade queue (none: all of them).
    std::function<std::vector<morva::blocks::PendingTrade>(World&, std::optional<std::size_t>)>
        trade_requests_taken;

    // Leaderboards (unset: there is no board to post to or answer from).
    /// The whole exchange with the local board store the block was bound with (local play).
    std::function<void(World&)> sync_leaderboards;
    /// One release of the score queue: scores every 10 s of game time, queries and badges as
    /// soon as they are queued.
    std::function<morva::blocks::ScoreRelease(World&)> drain_score_queue;
    /// The NewBest event of a joined player.
    std::function<void(World&, ScriptId, std::string_view board, double value)> emit_new_best;
    /// Answers the pending page request of that id with the page (the Answered event).
    std::function<void(World&, std::uint64_t, const morva::blocks::BoardPage&)> answer_board_query;
    /// Answers the pending page request of that id from what the block holds.
    std::function<void(World&, std::uint64_t)> answer_query;
    /// Queues scores and badges again, each score merged by its board's keep rule.
    std::function<void(World&, std::vector<morva::blocks::PendingScore>,
                       std::vector<morva::blocks::PendingBadge>)>
        apply_board_page;
};

}  // namespace dravo::game
