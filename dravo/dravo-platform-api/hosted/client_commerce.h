#pragma once
// The hosted commerce and billboard requests: the receipts waiting to be granted, the
// acknowledgement of one, the passes an account owns and the billboard ad, with the strict
// readers of their answers. The requests are built here and sent by the hosted server's tasks.

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dravo/dravo-platform-api/records.h"
#include "dravo/dravo-platform-api/request.h"

namespace dravo::platform_api {

/// One purchase waiting to be granted.
struct Receipt {
    std::int64_t id = 0;       ///< names the receipt in its acknowledgement and purchase key
    std::int64_t account = 0;  ///< the buyer's account
    std::string product;       ///< the product id as the game's commerce block names it
    bool operator==(const Receipt&) const = default;
};

/// A JSON array of receipts, in the order given.
std::expected<std::vector<Receipt>, DecodeError> deserialize_receipts(std::string_view json);
/// A JSON array of product ids.
std::expected<std::vector<std::string>, DecodeError> deserialize_passes(std::string_view json);
/// The billboard ad: none for null, else its text (an object with "text", or an array of it).
std::expected<std::optional<std::string>, DecodeError> deserialize_billboard_ad(
    std::string_view json);

/// GET /api/hosted/{game}/receipts.
ApiRequest receipts_request(const PlatformClient& client, std::string_view game);
/// POST /api/hosted/{game}/receipts/{id}/granted, without a body.
ApiRequest ack_receipt_request(const PlatformClient& client, std::string_view game,
                               std::int64_t receipt);
/// GET /api/hosted/{game}/players/{account}/passes.
ApiRequest passes_request(const PlatformClient& client, std::string_view game,
                          std::int64_t account);
/// GET /api/hosted/{game}/billboard.
ApiRequest billboard_request(const PlatformClient& client, std::string_view game);

}  // namespace dravo::platform_api
