#pragma once
// What completing a purchase came to: the server acknowledges a receipt to the platform only
// when the buyer has the product now, so that no paid product is lost.

#include <cstdint>

namespace morva::blocks {

/// The commerce block's answer to one purchase key.
enum class PurchaseOutcome : std::uint8_t {
    Granted,         ///< the product's goods were given and the key recorded
    AlreadyHeld,     ///< the player's commerce state holds the key already
    UnknownProduct,  ///< the game sells no such product (or the block is not running)
    NotAPlayer,      ///< the entity is not a joined player
};

}  // namespace morva::blocks
