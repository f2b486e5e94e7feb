/*
 * Implements header lookup and the two shorthand constructors of an answer.
 */
#include "lib/http/message.h"

#include <algorithm>
#include <cctype>

namespace http {

namespace {

bool same_name(std::string_view a, std::string_view b) {
    // The sizes must be compared first: this form of `std::equal` reads as many characters from
    // `b` as `a` has.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

}  // namespace

std::optional<std::string_view> Request::header(std::string_view name) const {
    for (const auto& [key, value] : headers) {
        // The view points into this request's own header, so it must not outlive the request.
        if (same_name(key, name)) return std::string_view(value);
    }
    return std::nullopt;
}

Response Response::empty(unsigned status) { return Response{.status = status}; }

Response Response::with_body(std::string content_type, std::string body) {
    Response response;
    response.headers.emplace_back("content-type", std::move(content_type));
    response.body = std::move(body);
    return response;
}

}  // namespace http
