#include <fmt/format.h>

#include "dravo/dravo-platform-api/calls.h"
#include "dravo/dravo-platform-api/path_encoding.h"
#include "dravo/dravo-platform-api/request.h"

namespace dravo::platform_api {

ApiTask<std::optional<Game>> get_game(PlatformClient client, std::string slug) {
    auto segment = path_value(slug);
    if (!segment) co_return std::unexpected(std::move(segment.error()));
    auto request = build_request(client, Method::Get, "/api/games/" + *segment);
    auto game_task = read_json_answer(std::move(request), deserialize_game);
    auto game = co_await std::move(game_task);
    if (game) co_return std::optional<Game>(std::move(*game));
    if (game.error().status == 404) co_return std::nullopt;
    co_return std::unexpected(std::move(game.error()));
}

ApiTask<std::vector<Version>> list_versions(PlatformClient client, std::string slug) {
    auto segment = path_value(slug);
    if (!segment) co_return std::unexpected(std::move(segment.error()));
    auto request =
        build_request(client, Method::Get, fmt::format("/api/games/{}/versions", *segment));
    auto task = read_json_answer(std::move(request), deserialize_version_list);
    co_return co_await std::move(task);
}

ApiTask<Game> create_game(PlatformClient client, GameCreate body) {
    auto request = build_request(client, Method::Post, "/api/games");
    request.json_body(write_game_create(body));
    auto task = read_json_answer(std::move(request), deserialize_game);
    co_return co_await std::move(task);
}

ApiTask<Game> update_game(PlatformClient client, std::string slug, GameUpdate body) {
    auto segment = path_value(slug);
    if (!segment) co_return std::unexpected(std::move(segment.error()));
    auto request = build_request(client, Method::Patch, "/api/games/" + *segment);
    request.json_body(write_game_update(body));
    auto task = read_json_answer(std::move(request), deserialize_game);
    co_return co_await std::move(task);
}

ApiTask<Version> publish_version(PlatformClient client, std::string slug, std::string bundle,
                                 std::optional<std::string> notes) {
    auto segment = path_value(slug);
    if (!segment) co_return std::unexpected(std::move(segment.error()));
    auto request =
        build_request(client, Method::Post, fmt::format("/api/games/{}/versions", *segment));
    request.byte_body(std::move(bundle));
    if (notes) request.header("x-tovlen-notes", encode_notes_header(*notes));
    auto task = read_json_answer(std::move(request), deserialize_version);
    co_return co_await std::move(task);
}

ApiTask<Game> set_current_version(PlatformClient client, std::string slug, std::uint32_t number) {
    auto segment = path_value(slug);
    if (!segment) co_return std::unexpected(std::move(segment.error()));
    auto request =
        build_request(client, Method::Post, fmt::format("/api/games/{}/current", *segment));
    request.json_body(write_set_current(number));
    auto task = read_json_answer(std::move(request), deserialize_game);
    co_return co_await std::move(task);
}

ApiTask<std::string> download_bundle(PlatformClient client, std::string bundle_id,
                                     std::size_t max_bytes) {
    auto segment = path_value(bundle_id);
    if (!segment) co_return std::unexpected(std::move(segment.error()));
    auto request = build_request(client, Method::Get, "/bundles/" + *segment);
    request.answer_limit(max_bytes);
    auto answer_task = send_api_request(std::move(request));
    auto answer = co_await std::move(answer_task);
    if (!answer) co_return std::unexpected(std::move(answer.error()));
    co_return std::move(answer->body);
}

}  // namespace dravo::platform_api
