/*
 * Turns the kind of one AI run into a POST and the platform's answer into an AiRunGrant.
 * request_ai_run chains the steps: run_grant_request builds the body, send_api_request carries it,
 * and deserialize_ai_run_grant reads the answer against the field tables before a value is taken.
 * A failed send and an undecodable answer both come back as the error of the same ApiResult.
 */
#include "dravo/dravo-platform-api/hosted/client_credits.h"

#include <array>

#include "dravo/dravo-platform-api/strict_json.h"
#include "lib/json/writer.h"

namespace dravo::platform_api {

namespace {

constexpr std::array k_proxy_fields = {FieldSpec{"base_url", FieldType::Text},
                                       FieldSpec{"token", FieldType::Text}};
constexpr RecordSpec k_proxy{"AiProxy", k_proxy_fields};

// The order is part of the contract: the take_ calls below address fields by index, and an answer
// given as an array fills them by position, so [true,0] reads as strong with no runs left.
constexpr std::array k_grant_fields = {
    FieldSpec{"strong", FieldType::Bool},
    FieldSpec{"runs_left", FieldType::I64},
    FieldSpec{"proxy", FieldType::Record, Presence::Default, true, &k_proxy},
    FieldSpec{"provider", FieldType::Text, Presence::Default},
    FieldSpec{"model", FieldType::Text, Presence::Default},
};
constexpr RecordSpec k_grant{"AiRunGrant", k_grant_fields};

}  // namespace

std::expected<AiRunGrant, DecodeError> deserialize_ai_run_grant(std::string_view json) {
    auto value = read_record(json, k_grant);
    if (!value) return std::unexpected(value.error());
    AiRunGrant grant;
    grant.strong = take_bool(*value, 0);
    grant.runs_left = take_signed(*value, 1);
    if (auto proxy = take_record(*value, 2)) {
        grant.proxy = AiProxy{take_text(*proxy, 0), take_text(*proxy, 1)};
    }
    grant.provider = take_optional_text(*value, 3).value_or("anthropic");
    grant.model = take_optional_text(*value, 4).value_or("");
    return grant;
}

ApiRequest run_grant_request(const PlatformClient& client, std::string_view kind) {
    std::string body = "{\"kind\":";
    // write_string supplies the quotes itself, so the kind new_game gives {"kind":"new_game"}.
    json::write_string(body, kind);
    body += '}';
    auto request = build_request(client, Method::Post, "/api/ai/runs");
    request.json_body(std::move(body));
    return request;
}

// Both parameters are taken by value, so the coroutine frame owns them while the send is
// suspended.
boost::asio::awaitable<ApiResult<AiRunGrant>> request_ai_run(PlatformClient client,
                                                             std::string kind) {
    auto sent = send_api_request(run_grant_request(client, kind));
    auto answer = co_await std::move(sent);
    if (!answer) co_return std::unexpected(std::move(answer.error()));
    auto grant = deserialize_ai_run_grant(answer->body);
    if (!grant) co_return std::unexpected(api_error_from_client(std::move(grant.error())));
    co_return std::move(*grant);
}

}  // namespace dravo::platform_api
