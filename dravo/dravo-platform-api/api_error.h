#pragma once
// The one error of every platform operation: the answer's HTTP status (0 when there was no
// usable answer) and the platform's error body, or a body the client made up ("unreachable"
// for its own failures, "http" for an error answer that was no error body).

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>
#include <vector>

#include "dravo/dravo-platform-api/records.h"
#include "lib/base/error.h"

namespace dravo::platform_api {

/// The platform's error answer.
struct ErrorBody {
    std::string error;    ///< short machine-readable code
    std::string message;  ///< a sentence for people
    std::vector<std::string> problems;
    bool operator==(const ErrorBody&) const = default;
};

/// A failed platform operation.
struct ApiError {
    std::uint16_t status = 0;  ///< the answer's HTTP status; 0: no usable answer
    ErrorBody body;

    /// "{error} ({status}): {message}", then "\n  {problem}" for each problem.
    std::string to_string() const;
    /// The debugging form that names every field.
    std::string debug_string() const;
    /// The text form as a generic error, for callers that add context.
    base::Error to_error() const { return base::Error(to_string()); }
    bool operator==(const ApiError&) const = default;
};

/// The result of a platform operation.
template <class T>
using ApiResult = std::expected<T, ApiError>;

/// The client's own failure: status 0, error "unreachable", `message` as the description.
ApiError api_error_from_client(std::string message);

/// Reads an error body strictly: an object with `error`, `message` and optional `problems`
/// (other keys ignored), or an array of the three in that order, the third optional.
std::expected<ErrorBody, DecodeError> deserialize_error_body(std::string_view json);

/// The error of an answer with a status outside 200 to 299: its body read as text by the
/// charset of `content_type` and decoded as an error body, else error "http" with the whole
/// text. `complete` false means that the body could not be read to its end: the text is empty.
ApiError api_error_from_answer(std::uint16_t status, std::string_view content_type,
                               std::string_view body, bool complete = true);

}  // namespace dravo::platform_api
