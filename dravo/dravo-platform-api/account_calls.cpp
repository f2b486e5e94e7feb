#include <fmt/format.h>

#include "dravo/dravo-platform-api/calls.h"
#include "dravo/dravo-platform-api/path_encoding.h"
#include "dravo/dravo-platform-api/request.h"

namespace dravo::platform_api {

std::expected<std::string, ApiError> path_value(std::string_view value) {
    auto encoded = encode_path_value(value);
    if (!encoded) return std::unexpected(api_error_from_client(std::move(encoded.error())));
    return std::move(*encoded);
}

ApiTask<Me> get_me(PlatformClient client) {
    auto request = build_request(client, Method::Get, "/api/me");
    auto task = read_json_answer(std::move(request), deserialize_me);
    co_return co_await std::move(task);
}

ApiTask<DeviceStart> device_start(PlatformClient client) {
    auto request = build_request(client, Method::Post, "/api/device/start");
    request.empty_body();
    auto task = read_json_answer(std::move(request), deserialize_device_start);
    co_return co_await std::move(task);
}

ApiTask<std::optional<DevicePollAnswer>> device_poll(PlatformClient client,
                                                     std::string device_code) {
    auto request = build_request(client, Method::Post, "/api/device/poll");
    request.json_body(write_device_poll(device_code));
    const std::string url = request.url();
    auto answer_task = send_api_request(std::move(request));
    auto answer = co_await std::move(answer_task);
    if (!answer) co_return std::unexpected(std::move(answer.error()));
    if (answer->status == 202) co_return std::nullopt;
    auto decoded = deserialize_device_poll_answer(answer->body);
    if (!decoded) co_return std::unexpected(decoding_failure(url));
    co_return std::move(*decoded);
}

}  // namespace dravo::platform_api
