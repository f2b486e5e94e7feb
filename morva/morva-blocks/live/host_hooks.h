#pragma once
// What the game host asks of the bound blocks. A block registers these through its
// `BlockBinder`: host hooks, which the host runs over every bound block in block order, and
// services, the exchanges with one platform service that a single block answers (saves,
// purchases, trades, leaderboards). The records sit below both the blocks and the host, so a
// block names no header of the host. An empty call does nothing (a missing view, message list
// or service answer counts as none).

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "dravo/dravo-net/messages/client_message.h"
#include "dravo/dravo-net/messages/ui_message.h"
#include "morva/morva-blocks/blocks/commerce/purchase_outcome.h"
#include "morva/morva-blocks/blocks/leaderboards/score_queue.h"
#include "morva/morva-blocks/blocks/trading/pending_trade.h"
#include "morva/morva-blocks/descriptor.h"
#include "morva/morva-blocks/host/save_format.h"
#include "morva/morva-blocks/live/ui_reply_route.h"
#include "morva/morva-world/players/players.h"

namespace morva::blocks {

using world::PlayerKey;

/// One UI message for one player's client, by the player's key.
using PlayerUi = std::pair<PlayerKey, dravo::net::UiMessageDto>;

/// A block's standing view for one player (none: it shows that player nothing). The host asks
/// on the player's view turns, sends the view when it differs from the one it sent last, and
/// sends it again to a client that comes back.
using PlayerViewHook =
    std::function<std::optional<dravo::net::UiMessageDto>(world::World&, PlayerKey)>;
/// The UI messages a block sends after a tick, given the tick's block events.
using UiTickHook = std::function<std::vector<PlayerUi>(world::World&, std::span<const BlockEvent>)>;
/// A block's own engine-menu replies: `claims` picks them out, `take` answers one for the
/// player who sent it. The host charges each taken reply to the player's pick budget.
struct UiReplyHook {
    std::function<bool(const dravo::net::UiReply&)> claims;
    std::function<void(world::World&, ScriptId, const dravo::net::UiReply&)> take;
};
/// The claim of the engine-menu replies of one route (the bag's drops, the map's picks ...).
inline std::function<bool(const dravo::net::UiReply&)> claims_route(UiReplyRoute::Kind kind) {
    return
        [kind](const dravo::net::UiReply& reply) { return classify_ui_reply(reply).kind == kind; };
}

/// Hears that the host showed a player an engine menu of that kind ("inventory", "shop" ...).
using MenuOpenedHook = std::function<void(world::World&, ScriptId, std::string_view)>;
/// Checks a client's UI reply before the scripts get it: none drops it, anything else goes on
/// (to the next block's check, then to the scripts).
using ReplyCheckHook =
    std::function<std::optional<dravo::net::UiReply>(world::World&, ScriptId, dravo::net::UiReply)>;
/// Folds what a block holds back into the world's saves before the final saves are taken.
using SettleHook = std::function<void(world::World&)>;
/// Hands what outlives a rebuild of the world within one server run from the old world to the
/// rebuilt one.
using CarryOverHook = std::function<void(const world::World&, world::World&)>;

/// The host hooks, as tags: `b.hook(HostHook::ui_tick, fn)`.
struct HostHook {
    struct PlayerView {};
    struct UiTick {};
    struct UiReply {};
    struct MenuOpened {};
    struct ReplyCheck {};
    struct Settle {};
    struct CarryOver {};
    static constexpr PlayerView player_view{};
    static constexpr UiTick ui_tick{};
    static constexpr UiReply ui_reply{};
    static constexpr MenuOpened menu_opened{};
    static constexpr ReplyCheck reply_check{};
    /// Run before the final saves (a server that stops, a room that closes).
    static constexpr Settle settle{};
    static constexpr CarryOver carry_over{};
};

/// The exchange of the block that keeps the saves with the host's save storage.
struct SaveService {
    /// The record of a player's save; none when the player has no loaded save.
    std::function<std::optional<saves::PlayerSave>(world::World&, ScriptId)> snapshot_player;
    /// The world save (world keys and saved entities); none without one.
    std::function<std::optional<saves::WorldSave>(world::World&)> snapshot_world;
    /// The final saves of the players who left, in order; taken out.
    std::function<std::vector<std::pair<PlayerKey, saves::PlayerSave>>(world::World&)> take_leaving;
    /// Adds (true) or removes the player in the set of saves being fetched.
    std::function<void(world::World&, PlayerKey, bool)> set_pending;
    /// Loads a fetched save (`at`: when it was written, s since 1970; `now` the same clock),
    /// clears the pending mark and tells the scripts; a player whose save is loaded already
    /// keeps it.
    std::function<void(world::World&, PlayerKey, const saves::PlayerSave&,
                       std::optional<std::uint64_t> at, std::uint64_t now)>
        apply_player;
    /// Loads a player without a save (nowhere to keep saves, a fill bot); false when the player
    /// is loaded already or the game keeps no saves.
    std::function<bool(world::World&, PlayerKey)> load_as_new_player;
    /// Puts a world save into the world just built; the lines of what could not be restored.
    std::function<std::vector<std::string>(world::World&, const saves::WorldSave&)> restore_world;
    /// The lines for the console (refused writes, saves not fully restored, world saves not
    /// written), oldest first; taken out.
    std::function<std::vector<std::string>(world::World&)> take_notices;
    /// Whether the game uses the block that keeps saves.
    std::function<bool(const world::World&)> on;
    /// The game's autosave period (s); none when the game keeps no saves.
    std::function<std::optional<std::int64_t>(const world::World&)> autosave_seconds;
};

/// The exchange of the block that sells with the store (unset: the game's products are unknown
/// and nothing is granted).
struct CommerceService {
    /// Completes the player's pending purchase prompt of that product (the dev store); false
    /// when none is pending or its product differs.
    std::function<bool(world::World&, ScriptId, std::string_view)> confirm_purchase;
    /// Records each listed pass product the player owns; other ids are skipped.
    std::function<void(world::World&, ScriptId, std::span<const std::string>)> grant_products;
    /// Completes the purchase key for the player once: grants the product's goods.
    std::function<PurchaseOutcome(world::World&, ScriptId, std::string_view product,
                                  std::string_view key)>
        complete_purchase;
};

/// The exchange of the block that trades with the trade service (unset: no trader is known and
/// no trade is queued).
struct TradingService {
    /// Stores the player's account and friend set.
    std::function<void(world::World&, ScriptId, std::optional<std::int64_t>,
                       std::span<const std::int64_t>)>
        register_trader;
    /// Marks the world as run by a hosted server (called once the hosted server built it).
    std::function<void(world::World&)> mark_hosted;
    /// Takes at most that many records from the front of the trade queue (none: all of them).
    std::function<std::vector<PendingTrade>(world::World&, std::optional<std::size_t>)> take_trades;
};

/// The exchange of the block that keeps scores with a leaderboard service (unset: there is no
/// board to post to or answer from).
struct BoardService {
    /// The whole exchange with the local board store the block was bound with (local play).
    std::function<void(world::World&)> sync_local;
    /// One release of the score queue: scores every 10 s of game time, queries and badges as
    /// soon as they are queued.
    std::function<ScoreRelease(world::World&)> drain_queue;
    /// Tells the scripts of a joined player's new best.
    std::function<void(world::World&, ScriptId, std::string_view board, double value)>
        emit_new_best;
    /// Answers the pending page request of that id with the page.
    std::function<void(world::World&, std::uint64_t, const BoardPage&)> answer_with_page;
    /// Answers the pending page request of that id from what the block holds.
    std::function<void(world::World&, std::uint64_t)> answer_from_held;
    /// Queues scores and badges again, each score merged by its board's keep rule.
    std::function<void(world::World&, std::vector<PendingScore>, std::vector<PendingBadge>)>
        requeue;
};

/// Every bound block's host hooks in block order, and the services. The game host takes this
/// once per world and runs it.
struct HostHooks {
    std::vector<PlayerViewHook> player_views;
    std::vector<UiTickHook> ui_ticks;
    std::vector<UiReplyHook> ui_replies;
    std::vector<MenuOpenedHook> menus_opened;
    std::vector<ReplyCheckHook> reply_checks;
    std::vector<SettleHook> settles;
    std::vector<CarryOverHook> carry_overs;
    SaveService save;
    CommerceService commerce;
    TradingService trading;
    BoardService boards;
};

}  // namespace morva::blocks
