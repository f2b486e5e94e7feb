// Strict reading of the platform's records and the exact bytes of the bodies written.
#include "dravo/dravo-platform-api/records.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace dravo::platform_api {
namespace {

constexpr const char* k_game =
    R"({"slug":"g","title":"G","description":"d","tags":["a"],"visibility":"public",)"
    R"("allow_remix":true,"owner":"ada","current_version":3,"created":17)";

std::string game_with(std::string_view tail) {
    return std::string(k_game) + std::string(tail) + "}";
}

TEST(Records, GameDecodingTable) {
    struct Case {
        std::string json;
        bool ok;
        std::string error_part;  // part of the failure text
    };
    const Case cases[] = {
        {game_with(""), true, ""},
        {game_with(R"(,"likes":null)"), false, "invalid type: null, expected i64 at `likes`"},
        {game_with(R"(,"slug":"h")"), false, "duplicate field `slug`"},
        {game_with(R"(,"extra":{"a":[[[[{"b":[1,2,{"c":null}]}]]]]})"), true, ""},
        {R"({"slug":"g","title":"G","description":"d","tags":null,"visibility":"v",)"
         R"("allow_remix":true,"created":1})",
         false, "at `tags`"},
        {R"({"slug":"g","title":"G","description":"d","tags":[],"visibility":"v","allow_remix":true})",
         false, "missing field `created`"},
        {R"(["g","G","d",[],"v",false,null,null,5])", true, ""},
        {R"(["g","G","d",[],"v",false,null,null])", false,
         "invalid length 8, expected struct Game with 13 elements"},
        {R"(["g","G","d",[],"v",false,null,null,5,0,false,0,null,1])", false,
         "expected struct Game with 13 elements"},
        {"null", false, "expected struct Game"},
        {"", false, ""},
        {"\xEF\xBB\xBF" + game_with(""), false, "byte-order mark"},
        {game_with("") + " \t\r\n", true, ""},
        {game_with("") + " {}", false, ""},
        {game_with("") + "x", false, ""},
        {game_with(R"(,"players":4294967296)"), false, "invalid value"},
        {game_with(R"(,"Slug":"x")"), true, ""},
        {game_with(R"(,"tags":[1])"), false, ""},
        // An unknown field is skipped up to the shared reader's 127 levels, not deeper.
        {game_with(",\"extra\":" + std::string(126, '[') + std::string(126, ']')), true, ""},
        {game_with(",\"extra\":" + std::string(100000, '[') + std::string(100000, ']')), false,
         "recursion limit exceeded at line 1 column 278"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        auto game = deserialize_game(c.json);
        EXPECT_EQ(game.has_value(), c.ok) << (game ? "" : game.error());
        if (!game && !c.error_part.empty()) {
            EXPECT_NE(game.error().find(c.error_part), std::string::npos) << game.error();
        }
    }
}

TEST(Records, GameDefaultsAndNoValues) {
    auto game = deserialize_game(
        R"({"slug":"g","title":"G","description":"","tags":["x","y"],"visibility":"unlisted",)"
        R"("allow_remix":false,"created":-4})");
    ASSERT_TRUE(game) << game.error();
    EXPECT_EQ(game->owner, std::nullopt);
    EXPECT_EQ(game->current_version, std::nullopt);
    EXPECT_EQ(game->created, PlatformTime{-4});
    EXPECT_EQ(game->likes, 0);
    EXPECT_FALSE(game->liked);
    EXPECT_EQ(game->players, 0u);
    EXPECT_EQ(game->template_price, std::nullopt);
    EXPECT_EQ(game->tags, (std::vector<std::string>{"x", "y"}));
    auto array = deserialize_game(R"(["g","G","d",["t"],"v",true,"o",4294967295,5])");
    ASSERT_TRUE(array) << array.error();
    EXPECT_EQ(array->owner, "o");
    EXPECT_EQ(array->current_version, 4294967295u);
    EXPECT_EQ(array->likes, 0);
}

TEST(Records, VersionNumbersAndDefaults) {
    const std::string base = R"("bundle_id":"b","size":10,"notes":"n","created":-1)";
    struct Case {
        std::string json;
        bool ok;
    };
    const Case cases[] = {
        {"{\"number\":1," + base + "}", true},
        {"{\"number\":4294967296," + base + "}", false},
        {"{\"number\":-1," + base + "}", false},
        {"{\"number\":3.0," + base + "}", false},
        {"{\"number\":1e2," + base + "}", false},
        {R"({"number":1,"bundle_id":"b","size":-1,"notes":"n","created":1})", false},
        {"{\"number\":1," + base + ",\"flags\":null}", false},
        {"{\"number\":1," + base + ",\"remixed_from\":null}", true},
        {R"([1,"b",10,"n",-1,null])", true},
        {R"([1,"b",10,"n",-1])", false},
        {R"({"number":1,"bundle_id":"b","size":18446744073709551615,"notes":"","created":9223372036854775807})",
         true},
        {R"({"number":1,"bundle_id":"b","size":1,"notes":"","created":9223372036854775808})",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        auto version = deserialize_version(c.json);
        EXPECT_EQ(version.has_value(), c.ok) << (version ? "" : version.error());
        if (version && c.json.find("-1") != std::string::npos) {
            EXPECT_EQ(version->created, PlatformTime{-1});
            EXPECT_EQ(version->status, "live");
            EXPECT_TRUE(version->flags.empty());
            EXPECT_EQ(version->remixed_from, std::nullopt);
        }
    }
    auto remixed =
        deserialize_version("{\"number\":2," + base +
                            R"(,"remixed_from":["other",4],"status":"review","flags":["a","b"]})");
    ASSERT_TRUE(remixed) << remixed.error();
    EXPECT_EQ(remixed->remixed_from, (VersionRef{"other", 4}));
    EXPECT_EQ(remixed->status, "review");
    EXPECT_EQ(remixed->flags, (std::vector<std::string>{"a", "b"}));
}

// A platform writes `created` as a count or as its own text; both read, nothing else does.
TEST(Records, CreatedAsACountOrAText) {
    const std::string head = R"({"number":1,"bundle_id":"b","size":1,"notes":"","created":)";
    struct Case {
        std::string created;
        std::optional<PlatformTime> read;
        std::string shown;
    };
    const Case cases[] = {
        {"1700000001", PlatformTime{1'700'000'001}, "2023-11-14 22:13:21 UTC"},
        {"0", PlatformTime{0}, "1970-01-01 00:00:00 UTC"},
        {"-1", PlatformTime{-1}, "1969-12-31 23:59:59 UTC"},
        {"951782400", PlatformTime{951'782'400}, "2000-02-29 00:00:00 UTC"},
        {"9223372036854775807", PlatformTime{INT64_MAX}, "9223372036854775807"},
        {R"("2026-03-14T09:30:00Z")", PlatformTime{"2026-03-14T09:30:00Z"}, "2026-03-14T09:30:00Z"},
        {R"("")", PlatformTime{""}, ""},
        {"1.5", std::nullopt, "invalid type: floating point `1.5`, expected i64 or a string"},
        {"null", std::nullopt, "expected i64 or a string at `created`"},
        {"true", std::nullopt, "expected i64 or a string"},
        {"[1]", std::nullopt, "expected i64 or a string"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.created);
        auto version = deserialize_version(head + c.created + "}");
        ASSERT_EQ(version.has_value(), c.read.has_value()) << (version ? "" : version.error());
        if (!version) {
            EXPECT_NE(version.error().find(c.shown), std::string::npos) << version.error();
            continue;
        }
        EXPECT_EQ(version->created, *c.read);
        EXPECT_EQ(platform_time_text(version->created), c.shown);
    }
    auto game = deserialize_game(
        R"({"slug":"g","title":"G","description":"","tags":[],"visibility":"public",)"
        R"("allow_remix":false,"created":"yesterday"})");
    ASSERT_TRUE(game) << game.error();
    EXPECT_EQ(game->created, PlatformTime{"yesterday"});
}

TEST(Records, VersionListsKeepTheirOrder) {
    auto list =
        deserialize_version_list(R"([{"number":3,"bundle_id":"c","size":1,"notes":"","created":3},)"
                                 R"([1,"a",1,"",1,null]])");
    ASSERT_TRUE(list) << list.error();
    ASSERT_EQ(list->size(), 2u);
    EXPECT_EQ((*list)[0].number, 3u);
    EXPECT_EQ((*list)[1].number, 1u);
    EXPECT_TRUE(deserialize_version_list("[]")->empty());
    EXPECT_FALSE(deserialize_version_list(R"({"number":1})"));
    EXPECT_FALSE(deserialize_version_list(R"([{"number":1}])"));
    EXPECT_FALSE(deserialize_version_list(R"([null])"));
}

TEST(Records, AccountAndNestedRecords) {
    auto me = deserialize_me(R"(["7","ada","Ada","adult",[]])");
    EXPECT_FALSE(me);  // id must be an integer
    me = deserialize_me(R"([7,"ada","Ada","adult",["creator"]])");
    ASSERT_TRUE(me) << me.error();
    EXPECT_EQ(me->ban, std::nullopt);
    EXPECT_EQ(me->premium_until, std::nullopt);
    EXPECT_FALSE(me->said_under_13);
    EXPECT_FALSE(deserialize_me(R"({"id":1,"display_name":"A","age_band":"x","roles":[]})"));
    auto banned = deserialize_me(
        R"({"id":1,"handle":"h","display_name":"A","age_band":"x","roles":[],)"
        R"("ban":{"reason":"r","until":null,"appeal":["open",null]},"said_under_13":true})");
    ASSERT_TRUE(banned) << banned.error();
    EXPECT_EQ(banned->ban, (BanInfo{"r", std::nullopt, AppealInfo{"open", std::nullopt}}));
    EXPECT_TRUE(banned->said_under_13);
    // The array forms of the nested records need every element; null reads as no value.
    EXPECT_FALSE(deserialize_ban_info(R"(["r",null])"));
    EXPECT_EQ(deserialize_ban_info("null").value(), std::nullopt);
    EXPECT_FALSE(deserialize_appeal_info(R"(["open"])"));
    EXPECT_EQ(deserialize_version_ref(" null ").value(), std::nullopt);
    EXPECT_EQ(deserialize_ai_proxy(R"({"base_url":"u","token":"t"})").value(), (AiProxy{"u", "t"}));
}

TEST(Records, DeviceLoginRecords) {
    struct Case {
        std::string json;
        bool ok;
    };
    const Case cases[] = {
        {R"({"device_code":"d","user_code":"u","verify_url":"v","interval_s":0,"expires_s":5})",
         true},
        {R"({"device_code":"d","user_code":"u","verify_url":"v","interval_s":-1,"expires_s":5})",
         false},
        {R"({"device_code":"d","user_code":"u","verify_url":"v","interval_s":2.5,"expires_s":5})",
         false},
        {R"({"device_code":"d","user_code":"u","verify_url":"v","interval_s":1})", false},
        {R"({"device_code":"d","device_code":"d","user_code":"u","verify_url":"v","interval_s":1,"expires_s":1})",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        EXPECT_EQ(deserialize_device_start(c.json).has_value(), c.ok);
    }
    EXPECT_EQ(deserialize_device_poll_answer(R"({"status":"pending"})").value(),
              (DevicePollAnswer{"pending", std::nullopt}));
    EXPECT_EQ(deserialize_device_poll_answer(R"({"status":"x","session_token":null})").value(),
              (DevicePollAnswer{"x", std::nullopt}));
    EXPECT_EQ(deserialize_device_poll_answer(R"(["ok","t"])").value(),
              (DevicePollAnswer{"ok", "t"}));
    EXPECT_FALSE(deserialize_device_poll_answer(R"({"session_token":"t"})"));
}

TEST(Records, GoldenBodies) {
    EXPECT_EQ(write_game_create({"my-game", "my-game", {}, {}, "unlisted", {}}),
              R"({"slug":"my-game","title":"my-game","description":null,"tags":null,)"
              R"("visibility":"unlisted","allow_remix":null})");
    EXPECT_EQ(write_game_update({}),
              R"({"title":null,"description":null,"tags":null,"visibility":null,)"
              R"("allow_remix":null,"template_price":null})");
    EXPECT_EQ(write_game_update({.description = "say \"hi\"\n\x01",
                                 .tags = std::vector<std::string>{"a", "é"},
                                 .allow_remix = false,
                                 .template_price = -5}),
              R"({"title":null,"description":"say \"hi\"\n\u0001","tags":["a","é"],)"
              R"("visibility":null,"allow_remix":false,"template_price":-5})");
    EXPECT_EQ(write_set_current(7), R"({"number":7})");
    EXPECT_EQ(write_set_current(4294967295u), R"({"number":4294967295})");
    EXPECT_EQ(write_device_poll("a\\b"), R"({"device_code":"a\\b"})");
    // Bytes that are no UTF-8 go out as U+FFFD rather than failing the body.
    EXPECT_EQ(write_game_create({"s", "t\xff", {}, {}, {}, {}}),
              "{\"slug\":\"s\",\"title\":\"t\xEF\xBF\xBD\",\"description\":null,\"tags\":null,"
              "\"visibility\":null,\"allow_remix\":null}");
}

}  // namespace
}  // namespace dravo::platform_api
