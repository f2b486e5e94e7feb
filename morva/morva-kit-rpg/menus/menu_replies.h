#pragma once
// The player's answers to the menus a running map event opened (text box, choice, shop, inn):
// which answers resume the event, buying from a shop (coins through the currency block, items
// through the inventory's `give`, what the bag refused paid back), resting at an inn, and the
// toasts that tell the player of a refusal.
//
// Only picks and closes of the kit's menu owner reach `event_menu_reply`; anything else, or an
// answer while the player's event waits for something other than a menu, changes nothing.

#include <cstdint>
#include <string>

#include "dravo/dravo-net/messages/client_message.h"
#include "morva/morva-world/ids.h"

namespace morva::world {
struct World;
}

namespace morva::kit_rpg {

struct AdventureCalls;

/// Toast texts of the refusals.
inline constexpr std::string_view not_enough_coins = "Not enough coins";
inline constexpr std::string_view bag_full = "Your bag is full";

/// The most of one item a single shop pick buys.
inline constexpr std::uint32_t most_bought = 99;

/// Whether the reply is a menu pick or close of the kit's menu owner (−17).
bool kit_menu_answer(const dravo::net::UiReply& answer);

/// Applies a menu pick or close of owner −17 to the player's running event that waits for a
/// menu answer: a text reads on whatever the pick; a choice resumes with the option of a
/// decimal entry id below min(options, 4) (other ids are ignored); an inn rests on "yes" and
/// resumes on any pick; a shop pick buys and keeps the shop open. A close resumes every kind
/// with no option.
void event_menu_reply(world::World& world, world::ScriptId player,
                      const dravo::net::UiReply& answer, const AdventureCalls& calls);

/// Takes `price` coins and fills every hero's HP and MP; the inn becomes the player's current
/// map tile (none off the maps). Too few coins or no wallet: the toast "Not enough coins" and
/// nothing else.
void inn_rest(world::World& world, world::ScriptId player, std::int64_t price,
              const AdventureCalls& calls);

/// Queues a toast with the text and no icon on the player's UI queue.
void queue_toast(world::World& world, world::ScriptId player, std::string text);

}  // namespace morva::kit_rpg
