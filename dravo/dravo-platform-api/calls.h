#pragma once
// The account, game and version calls of the command line, and the hosted save and studio
// draft requests of a hosted server. Each is one request on the frame of request.h; values put
// into paths are percent-encoded, and an empty, "." or ".." value fails before sending.

#include <boost/asio/awaitable.hpp>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dravo/dravo-platform-api/api_error.h"
#include "dravo/dravo-platform-api/platform_client.h"
#include "dravo/dravo-platform-api/records.h"

namespace dravo::platform_api {

template <class T>
using ApiTask = boost::asio::awaitable<ApiResult<T>>;

/// GET /api/me: the signed-in account.
ApiTask<Me> get_me(PlatformClient client);
/// POST /api/device/start (sent without a token).
ApiTask<DeviceStart> device_start(PlatformClient client);
/// POST /api/device/poll: none while the code is not confirmed (status 202, body unread).
ApiTask<std::optional<DevicePollAnswer>> device_poll(PlatformClient client,
                                                     std::string device_code);

/// GET /api/games/{slug}: none when the platform answers 404, whatever the body says.
ApiTask<std::optional<Game>> get_game(PlatformClient client, std::string slug);
/// GET /api/games/{slug}/versions, in the order the platform sent them.
ApiTask<std::vector<Version>> list_versions(PlatformClient client, std::string slug);
/// POST /api/games: creates a game.
ApiTask<Game> create_game(PlatformClient client, GameCreate body);
/// PATCH /api/games/{slug}.
ApiTask<Game> update_game(PlatformClient client, std::string slug, GameUpdate body);
/// POST /api/games/{slug}/versions with the bundle; `notes` go percent-encoded in
/// "x-tovlen-notes", and without notes there is no such header.
ApiTask<Version> publish_version(PlatformClient client, std::string slug, std::string bundle,
                                 std::optional<std::string> notes);
/// POST /api/games/{slug}/current: makes version `number` current.
ApiTask<Game> set_current_version(PlatformClient client, std::string slug, std::uint32_t number);
/// GET /bundles/{bundle_id}: the body's bytes as they are, at most `max_bytes`.
ApiTask<std::string> download_bundle(PlatformClient client, std::string bundle_id,
                                     std::size_t max_bytes);

/// Longest hosted save read (bytes).
inline constexpr std::size_t k_max_save_bytes = 32u << 20;

/// "/api/hosted/{game}/world".
std::expected<std::string, ApiError> hosted_world_path(std::string_view game);
/// "/api/hosted/{game}/players/{account}", the account in decimal.
std::expected<std::string, ApiError> hosted_player_path(std::string_view game,
                                                        std::int64_t account);

/// GET `path`: the save text decoded by its charset, or none when the platform answers 204.
ApiTask<std::optional<std::string>> get_save(PlatformClient client, std::string path);
/// PUT `path` with the JSON text as it is; any 2xx means stored.
ApiTask<void> put_json(PlatformClient client, std::string path, std::string json);
/// PUT /api/studio/drafts/{draft_id} with the bundle bytes; any 2xx means stored.
ApiTask<void> put_octets(PlatformClient client, std::string draft_id, std::string bytes);

/// `value` encoded for a path, or the client's error for a value that cannot be one.
std::expected<std::string, ApiError> path_value(std::string_view value);

}  // namespace dravo::platform_api
