#include "lib/base/error.h"

#include <cstring>

namespace base {

Error Error::from_errno(std::string_view what, int errno_value) {
    Error inner(std::strerror(errno_value));
    return std::move(inner).context(std::string(what));
}

Error Error::context(std::string message) && {
    Error outer(std::move(message));
    outer.causes_.reserve(causes_.size() + 1);
    outer.causes_.push_back(std::move(message_));
    for (auto& cause : causes_) outer.causes_.push_back(std::move(cause));
    return outer;
}

Error Error::context(std::string message) const& {
    Error copy = *this;
    return std::move(copy).context(std::move(message));
}

std::string Error::to_string() const {
    std::string text = message_;
    for (const auto& cause : causes_) {
        text += ": ";
        text += cause;
    }
    return text;
}

}  // namespace base
