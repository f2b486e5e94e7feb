#pragma once
// The records of the platform's web API: the answers the client reads (account, game, version,
// device login, model proxy) and the bodies it writes. Answers are read strictly (see
// strict_json.h); bodies are compact JSON objects with every key, in declaration order.

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace dravo::platform_api {

/// Why an answer did not decode: the field or record at fault.
using DecodeError = std::string;

/// When a game or a version was made, in either form a platform sends it: a signed 64-bit
/// count of seconds since 1970-01-01 UTC, or a text of the platform's own.
using PlatformTime = std::variant<std::int64_t, std::string>;

/// A time as a reader sees it: a count as "YYYY-MM-DD HH:MM:SS UTC" (the bare count when no
/// calendar date holds it), a text as it came.
std::string platform_time_text(const PlatformTime& time);

/// A ban's appeal.
struct AppealInfo {
    std::string state;
    std::optional<std::string> note;
    bool operator==(const AppealInfo&) const = default;
};

/// A ban of the account.
struct BanInfo {
    std::string reason;
    std::optional<std::int64_t> until;  ///< platform time
    std::optional<AppealInfo> appeal;
    bool operator==(const BanInfo&) const = default;
};

/// The signed-in account.
struct Me {
    std::int64_t id = 0;
    std::string handle;
    std::string display_name;
    std::string age_band;
    std::vector<std::string> roles;
    std::optional<BanInfo> ban;
    std::optional<std::int64_t> premium_until;  ///< platform time
    std::optional<std::int64_t> crelvix_until;  ///< platform time
    bool said_under_13 = false;
    bool operator==(const Me&) const = default;
};

/// A game on the platform; `slug` is its key in request paths.
struct Game {
    std::string slug;
    std::string title;
    std::string description;
    std::vector<std::string> tags;
    std::string visibility;
    bool allow_remix = false;
    std::optional<std::string> owner;
    std::optional<std::uint32_t> current_version;  ///< the served version's `number`
    PlatformTime created = std::int64_t{0};
    std::int64_t likes = 0;
    bool liked = false;
    std::uint32_t players = 0;
    std::optional<std::int64_t> template_price;
    bool operator==(const Game&) const = default;
};

/// A version of a game: the game's slug and the version's number.
struct VersionRef {
    std::string game;
    std::uint32_t number = 0;
    bool operator==(const VersionRef&) const = default;
};

/// A published version of a game.
struct Version {
    std::uint32_t number = 0;
    std::string bundle_id;   ///< names the stored bundle: GET /bundles/{bundle_id}
    std::uint64_t size = 0;  ///< the bundle's size (bytes)
    std::string notes;
    PlatformTime created = std::int64_t{0};
    std::optional<VersionRef> remixed_from;
    std::string status = "live";  ///< "live", or "review" while held for an admin
    std::vector<std::string> flags;
    bool operator==(const Version&) const = default;
};

/// The start answer of the device-code login.
struct DeviceStart {
    std::string device_code;  ///< sent back with each poll; never shown
    std::string user_code;
    std::string verify_url;
    std::uint32_t interval_s = 0;  ///< wait between polls (s)
    std::uint32_t expires_s = 0;   ///< how long the code stays valid (s)
    bool operator==(const DeviceStart&) const = default;
};

/// A poll answer of the device-code login; the token is set once the user entered the code.
struct DevicePollAnswer {
    std::string status;
    std::optional<std::string> session_token;  ///< a secret: never shown
    bool operator==(const DevicePollAnswer&) const = default;
};

/// The model proxy of an AI run grant.
struct AiProxy {
    std::string base_url;
    std::string token;  ///< a secret: never shown
    bool operator==(const AiProxy&) const = default;
};

/// Body of POST /api/games.
struct GameCreate {
    std::string slug;
    std::string title;
    std::optional<std::string> description;
    std::optional<std::vector<std::string>> tags;
    std::optional<std::string> visibility;
    std::optional<bool> allow_remix;
};

/// Body of PATCH /api/games/{slug}: the changes one game update carries; unset fields go as null.
struct GameUpdate {
    std::optional<std::string> title;
    std::optional<std::string> description;
    std::optional<std::vector<std::string>> tags;
    std::optional<std::string> visibility;
    std::optional<bool> allow_remix;
    std::optional<std::int64_t> template_price;
};

/// One `Game` from the whole JSON text of an answer.
std::expected<Game, DecodeError> deserialize_game(std::string_view json);
/// One `Me` from the whole JSON text of an answer.
std::expected<Me, DecodeError> deserialize_me(std::string_view json);
/// One `Version` from the whole JSON text of an answer.
std::expected<Version, DecodeError> deserialize_version(std::string_view json);
/// A JSON array of versions, in the order given.
std::expected<std::vector<Version>, DecodeError> deserialize_version_list(std::string_view json);
/// The nested record from JSON text; none for null.
std::expected<std::optional<VersionRef>, DecodeError> deserialize_version_ref(
    std::string_view json);
/// The nested record from JSON text; none for null.
std::expected<std::optional<BanInfo>, DecodeError> deserialize_ban_info(std::string_view json);
/// The nested record from JSON text; none for null.
std::expected<std::optional<AppealInfo>, DecodeError> deserialize_appeal_info(
    std::string_view json);
/// The nested record from JSON text; none for null.
std::expected<std::optional<AiProxy>, DecodeError> deserialize_ai_proxy(std::string_view json);
/// One `DeviceStart` from the whole JSON text of an answer.
std::expected<DeviceStart, DecodeError> deserialize_device_start(std::string_view json);
/// One `DevicePollAnswer` from the whole JSON text of an answer.
std::expected<DevicePollAnswer, DecodeError> deserialize_device_poll_answer(std::string_view json);

/// The compact JSON body of POST /api/games: every key, unset ones as null.
std::string write_game_create(const GameCreate& body);
/// The compact JSON body of PATCH /api/games/{slug}: every key, unset ones as null.
std::string write_game_update(const GameUpdate& body);
/// {"number":N}
std::string write_set_current(std::uint32_t number);
/// {"device_code":"..."}
std::string write_device_poll(std::string_view device_code);

}  // namespace dravo::platform_api
