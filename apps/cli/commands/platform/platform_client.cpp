#include "apps/cli/commands/platform/platform_client.h"

namespace cli {

PlatformClient::PlatformClient(std::string_view base_address, std::optional<std::string> token)
    : token_(std::move(token)) {
    while (!base_address.empty() && base_address.back() == '/') base_address.remove_suffix(1);
    base_address_ = std::string(base_address);
}

std::optional<std::string> PlatformClient::authorization() const {
    if (!token_) return std::nullopt;
    return "Bearer " + *token_;
}

}  // namespace cli
