#pragma once
// The records and signatures of the blocks' queries made for bots whose blocks answer through
// the bot-query road (`BlockBehaviours::bot_query`): each block registers its query under the
// name and signature given here, and sight treats a query no block registered as the empty or
// absent answer.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "morva/morva-blocks/blocks/trading/live/trade_log.h"
#include "morva/morva-blocks/blocks/tutorial/live/tutorial_run.h"
#include "morva/morva-schema/value.h"
#include "morva/morva-world/world.h"

namespace morva::playtest {

using schema::Vec3;
using world::ScriptId;

/// Where a tutorial card points: its kind byte (6: a menu choice, 1: an action to press), a
/// text, an entity (resolved from its scene name; absent when the name names nothing) or a
/// point, as the kind uses them.
struct TutorialPointer {
    std::uint8_t kind = 0;
    std::string text;
    std::optional<ScriptId> entity;
    std::optional<Vec3> point;
    bool operator==(const TutorialPointer&) const = default;
};

/// The tutorial card a player sees.
struct TutorialCard {
    std::string tutorial;
    std::vector<std::string> texts;
    TutorialPointer pointer;
    /// 1-based.
    std::uint32_t step = 1;
    std::uint32_t steps = 0;
    bool skippable = false;
    bool dim = false;
    bool operator==(const TutorialCard&) const = default;
};

/// A trade as a bot answers it.
struct TradeOffer {
    std::string id;
    /// 0: offering, 3: confirming; others wait.
    std::uint8_t stage = 0;
    /// The number of an item the bot may offer, when it has one.
    std::optional<std::int64_t> offer_item;
    /// The bot's own offer is still empty.
    bool own_offer_empty = true;
    bool operator==(const TradeOffer&) const = default;
};

/// A grabbable nobody carries.
struct LyingGrabbable {
    ScriptId id = 0;
    Vec3 position;
};

// Signatures of the bot queries, with the block and name each is registered under.

/// "tutorial" / "tutorial_card_for".
using TutorialCardQuery =
    std::function<std::optional<blocks::TutorialStepCard>(const world::World&, ScriptId)>;
/// "waypoint" / "waypoint_target_point".
using WaypointTargetQuery = std::function<std::optional<Vec3>(const world::World&, ScriptId)>;
/// "waypoint" / "waypoint_path_of".
using WaypointPathQuery = std::function<std::vector<Vec3>(const world::World&, ScriptId)>;
/// "lobby" / "lobby_ready": the ready flag while the lobby waits for ready-ups; none otherwise.
using LobbyReadyQuery = std::function<std::optional<bool>(const world::World&, ScriptId)>;
/// "emotes" / "emote_for_bot": (emote id, label) pairs.
using EmoteQuery =
    std::function<std::vector<std::pair<std::string, std::string>>(const world::World&, ScriptId)>;
/// "trading" / "trade_for_bot".
using TradeQuery =
    std::function<std::optional<blocks::TradeBotView>(const world::World&, ScriptId)>;
/// "physics_play" / "grabbables_lying".
using GrabbablesQuery = std::function<std::vector<LyingGrabbable>(const world::World&)>;
/// "pets" / "affordable_egg_stands".
using EggStandsQuery = std::function<std::vector<Vec3>(const world::World&, ScriptId)>;

}  // namespace morva::playtest
