#pragma once
// Errors as values: a message with a chain of causes, outermost first, shown joined by ": ".

#include <expected>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <fmt/format.h>

namespace base {

/// A failure: the outer message and the lower failures that led to it (outermost first).
class Error {
public:
    Error() = default;
    explicit Error(std::string message) : message_(std::move(message)) {}

    /// An operating-system failure: `what` followed by the system's text for `errno_value`.
    static Error from_errno(std::string_view what, int errno_value);

    /// Wraps this error: `message` becomes the outer message and the old one its first cause.
    Error context(std::string message) &&;
    Error context(std::string message) const&;

    /// The outer message.
    const std::string& message() const { return message_; }
    /// The causes, outermost first.
    const std::vector<std::string>& causes() const { return causes_; }

    /// The whole chain: the message, then ": " and each cause.
    std::string to_string() const;

    bool operator==(const Error&) const = default;

private:
    std::string message_;
    std::vector<std::string> causes_;
};

/// The result of an operation that can fail.
template <class T>
using Result = std::expected<T, Error>;

/// A failed result with a formatted message.
template <class... Args>
std::unexpected<Error> fail(fmt::format_string<Args...> format, Args&&... args) {
    return std::unexpected(Error(fmt::format(format, std::forward<Args>(args)...)));
}

/// A failed result carrying an existing error.
inline std::unexpected<Error> fail(Error error) { return std::unexpected(std::move(error)); }

/// Adds a context message to a failed result; a success passes through unchanged.
template <class T, class... Args>
Result<T> with_context(Result<T> result, fmt::format_string<Args...> format, Args&&... args) {
    if (result) return result;
    return std::unexpected(
        std::move(result.error()).context(fmt::format(format, std::forward<Args>(args)...)));
}

}  // namespace base
