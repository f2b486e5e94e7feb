#include "dravo/dravo-platform-api/records.h"

#include <fmt/format.h>

#include <array>
#include <nlohmann/json.hpp>

#include "dravo/dravo-platform-api/strict_json.h"

namespace dravo::platform_api {
namespace {

using T = FieldType;
using P = Presence;

constexpr FieldSpec required(std::string_view key, FieldType type) { return {key, type}; }
constexpr FieldSpec no_value(std::string_view key, FieldType type,
                             const RecordSpec* record = nullptr) {
    return {key, type, P::NoValue, true, record};
}
constexpr FieldSpec with_default(std::string_view key, FieldType type, bool nullable = false,
                                 const RecordSpec* record = nullptr) {
    return {key, type, P::Default, nullable, record};
}

constexpr std::array k_appeal_fields = {required("state", T::Text), no_value("note", T::Text)};
constexpr RecordSpec k_appeal{"AppealInfo", k_appeal_fields};

constexpr std::array k_ban_fields = {required("reason", T::Text), no_value("until", T::I64),
                                     no_value("appeal", T::Record, &k_appeal)};
constexpr RecordSpec k_ban{"BanInfo", k_ban_fields};

constexpr std::array k_me_fields = {
    required("id", T::I64),
    required("handle", T::Text),
    required("display_name", T::Text),
    required("age_band", T::Text),
    required("roles", T::TextList),
    with_default("ban", T::Record, true, &k_ban),
    with_default("premium_until", T::I64, true),
    with_default("crelvix_until", T::I64, true),
    with_default("said_under_13", T::Bool),
};
constexpr RecordSpec k_me{"Me", k_me_fields};

constexpr std::array k_game_fields = {
    required("slug", T::Text),
    required("title", T::Text),
    required("description", T::Text),
    required("tags", T::TextList),
    required("visibility", T::Text),
    required("allow_remix", T::Bool),
    no_value("owner", T::Text),
    no_value("current_version", T::U32),
    required("created", T::Time),
    with_default("likes", T::I64),
    with_default("liked", T::Bool),
    with_default("players", T::U32),
    with_default("template_price", T::I64, true),
};
constexpr RecordSpec k_game{"Game", k_game_fields};

constexpr std::array k_version_ref_fields = {required("game", T::Text), required("number", T::U32)};
constexpr RecordSpec k_version_ref{"VersionRef", k_version_ref_fields};

constexpr std::array k_version_fields = {
    required("number", T::U32),      required("bundle_id", T::Text),
    required("size", T::U64),        required("notes", T::Text),
    required("created", T::Time),    no_value("remixed_from", T::Record, &k_version_ref),
    with_default("status", T::Text), with_default("flags", T::TextList),
};
constexpr RecordSpec k_version{"Version", k_version_fields};

constexpr std::array k_device_start_fields = {
    required("device_code", T::Text), required("user_code", T::Text),
    required("verify_url", T::Text),  required("interval_s", T::U32),
    required("expires_s", T::U32),
};
constexpr RecordSpec k_device_start{"DeviceStart", k_device_start_fields};

constexpr std::array k_poll_answer_fields = {required("status", T::Text),
                                             no_value("session_token", T::Text)};
constexpr RecordSpec k_poll_answer{"DevicePollAnswer", k_poll_answer_fields};

constexpr std::array k_ai_proxy_fields = {required("base_url", T::Text),
                                          required("token", T::Text)};
constexpr RecordSpec k_ai_proxy{"AiProxy", k_ai_proxy_fields};

AppealInfo appeal_from(RecordValue& v) { return {take_text(v, 0), take_optional_text(v, 1)}; }

BanInfo ban_from(RecordValue& v) {
    BanInfo ban{take_text(v, 0), take_optional_signed(v, 1), std::nullopt};
    if (auto appeal = take_record(v, 2)) ban.appeal = appeal_from(*appeal);
    return ban;
}

Me me_from(RecordValue& v) {
    Me me;
    me.id = take_signed(v, 0);
    me.handle = take_text(v, 1);
    me.display_name = take_text(v, 2);
    me.age_band = take_text(v, 3);
    me.roles = take_text_list(v, 4);
    if (auto ban = take_record(v, 5)) me.ban = ban_from(*ban);
    me.premium_until = take_optional_signed(v, 6);
    me.crelvix_until = take_optional_signed(v, 7);
    me.said_under_13 = take_bool(v, 8);
    return me;
}

Game game_from(RecordValue& v) {
    Game game;
    game.slug = take_text(v, 0);
    game.title = take_text(v, 1);
    game.description = take_text(v, 2);
    game.tags = take_text_list(v, 3);
    game.visibility = take_text(v, 4);
    game.allow_remix = take_bool(v, 5);
    game.owner = take_optional_text(v, 6);
    if (auto number = take_optional_unsigned(v, 7)) {
        game.current_version = static_cast<std::uint32_t>(*number);
    }
    game.created = take_time(v, 8);
    game.likes = take_signed(v, 9);
    game.liked = take_bool(v, 10);
    game.players = static_cast<std::uint32_t>(take_unsigned(v, 11));
    game.template_price = take_optional_signed(v, 12);
    return game;
}

VersionRef version_ref_from(RecordValue& v) {
    return {take_text(v, 0), static_cast<std::uint32_t>(take_unsigned(v, 1))};
}

Version version_from(RecordValue& v) {
    Version version;
    version.number = static_cast<std::uint32_t>(take_unsigned(v, 0));
    version.bundle_id = take_text(v, 1);
    version.size = take_unsigned(v, 2);
    version.notes = take_text(v, 3);
    version.created = take_time(v, 4);
    if (auto origin = take_record(v, 5)) version.remixed_from = version_ref_from(*origin);
    version.status = take_optional_text(v, 6).value_or("live");
    version.flags = take_text_list(v, 7);
    return version;
}

DeviceStart device_start_from(RecordValue& v) {
    return {take_text(v, 0), take_text(v, 1), take_text(v, 2),
            static_cast<std::uint32_t>(take_unsigned(v, 3)),
            static_cast<std::uint32_t>(take_unsigned(v, 4))};
}

DevicePollAnswer poll_answer_from(RecordValue& v) {
    return {take_text(v, 0), take_optional_text(v, 1)};
}

AiProxy ai_proxy_from(RecordValue& v) { return {take_text(v, 0), take_text(v, 1)}; }

template <class Record, class Convert>
std::expected<Record, DecodeError> decode(std::string_view json, const RecordSpec& spec,
                                          Convert convert) {
    auto value = read_record(json, spec);
    if (!value) return std::unexpected(value.error());
    return convert(*value);
}

bool is_json_null(std::string_view json) {
    const auto first = json.find_first_not_of(" \t\r\n");
    const auto last = json.find_last_not_of(" \t\r\n");
    return first != std::string_view::npos && json.substr(first, last - first + 1) == "null";
}

template <class Record, class Convert>
std::expected<std::optional<Record>, DecodeError> decode_nullable(std::string_view json,
                                                                  const RecordSpec& spec,
                                                                  Convert convert) {
    if (is_json_null(json)) return std::optional<Record>();
    auto value = read_record(json, spec);
    if (!value) return std::unexpected(value.error());
    return std::optional<Record>(convert(*value));
}

using ordered_json = nlohmann::ordered_json;

std::string dump(const ordered_json& body) {
    // Texts from the command line need not be UTF-8: bad bytes go out as U+FFFD.
    return body.dump(-1, ' ', false, ordered_json::error_handler_t::replace);
}

template <class Value>
ordered_json or_null(const std::optional<Value>& value) {
    return value ? ordered_json(*value) : ordered_json(nullptr);
}

}  // namespace

std::string platform_time_text(const PlatformTime& time) {
    if (const std::string* text = std::get_if<std::string>(&time)) return *text;
    const std::int64_t seconds = std::get<std::int64_t>(time);
    // Days and the time of day, from a day count whose days begin at 00:00 UTC.
    const std::int64_t day = seconds >= 0 ? seconds / 86400 : -((-(seconds + 1)) / 86400) - 1;
    const std::int64_t of_day = seconds - day * 86400;
    // Civil date of a day count since 1970-01-01 (the proleptic Gregorian calendar).
    const std::int64_t shifted = day + 719468;
    const std::int64_t era = (shifted >= 0 ? shifted : shifted - 146096) / 146097;
    const std::int64_t of_era = shifted - era * 146097;
    const std::int64_t year_of_era =
        (of_era - of_era / 1460 + of_era / 36524 - of_era / 146096) / 365;
    const std::int64_t day_of_year =
        of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
    const std::int64_t month_index = (5 * day_of_year + 2) / 153;
    const std::int64_t day_of_month = day_of_year - (153 * month_index + 2) / 5 + 1;
    const std::int64_t month = month_index < 10 ? month_index + 3 : month_index - 9;
    const std::int64_t year = year_of_era + era * 400 + (month <= 2 ? 1 : 0);
    if (year < 0 || year > 9999) return std::to_string(seconds);
    return fmt::format("{:04}-{:02}-{:02} {:02}:{:02}:{:02} UTC", year, month, day_of_month,
                       of_day / 3600, of_day / 60 % 60, of_day % 60);
}

std::expected<Game, DecodeError> deserialize_game(std::string_view json) {
    return decode<Game>(json, k_game, game_from);
}
std::expected<Me, DecodeError> deserialize_me(std::string_view json) {
    return decode<Me>(json, k_me, me_from);
}
std::expected<Version, DecodeError> deserialize_version(std::string_view json) {
    return decode<Version>(json, k_version, version_from);
}
std::expected<std::vector<Version>, DecodeError> deserialize_version_list(std::string_view json) {
    auto values = read_record_list(json, k_version);
    if (!values) return std::unexpected(values.error());
    std::vector<Version> versions;
    versions.reserve(values->size());
    for (auto& value : *values) versions.push_back(version_from(value));
    return versions;
}
std::expected<std::optional<VersionRef>, DecodeError> deserialize_version_ref(
    std::string_view json) {
    return decode_nullable<VersionRef>(json, k_version_ref, version_ref_from);
}
std::expected<std::optional<BanInfo>, DecodeError> deserialize_ban_info(std::string_view json) {
    return decode_nullable<BanInfo>(json, k_ban, ban_from);
}
std::expected<std::optional<AppealInfo>, DecodeError> deserialize_appeal_info(
    std::string_view json) {
    return decode_nullable<AppealInfo>(json, k_appeal, appeal_from);
}
std::expected<std::optional<AiProxy>, DecodeError> deserialize_ai_proxy(std::string_view json) {
    return decode_nullable<AiProxy>(json, k_ai_proxy, ai_proxy_from);
}
std::expected<DeviceStart, DecodeError> deserialize_device_start(std::string_view json) {
    return decode<DeviceStart>(json, k_device_start, device_start_from);
}
std::expected<DevicePollAnswer, DecodeError> deserialize_device_poll_answer(std::string_view json) {
    return decode<DevicePollAnswer>(json, k_poll_answer, poll_answer_from);
}

std::string write_game_create(const GameCreate& body) {
    ordered_json json = ordered_json::object();
    json["slug"] = body.slug;
    json["title"] = body.title;
    json["description"] = or_null(body.description);
    json["tags"] = or_null(body.tags);
    json["visibility"] = or_null(body.visibility);
    json["allow_remix"] = or_null(body.allow_remix);
    return dump(json);
}

std::string write_game_update(const GameUpdate& body) {
    ordered_json json = ordered_json::object();
    json["title"] = or_null(body.title);
    json["description"] = or_null(body.description);
    json["tags"] = or_null(body.tags);
    json["visibility"] = or_null(body.visibility);
    json["allow_remix"] = or_null(body.allow_remix);
    json["template_price"] = or_null(body.template_price);
    return dump(json);
}

std::string write_set_current(std::uint32_t number) {
    ordered_json json = ordered_json::object();
    json["number"] = number;
    return dump(json);
}

std::string write_device_poll(std::string_view device_code) {
    ordered_json json = ordered_json::object();
    json["device_code"] = std::string(device_code);
    return dump(json);
}

}  // namespace dravo::platform_api
