#include "dravo/dravo-net/origin.h"

#include <algorithm>
#include <boost/asio/ip/address.hpp>
#include <cctype>
#include <string>

namespace dravo::net {

bool is_foreign_origin(std::optional<std::string_view> origin) {
    if (!origin) return false;
    std::string text(*origin);
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    std::string_view rest(text);
    if (rest.starts_with("http://")) {
        rest.remove_prefix(7);
    } else if (rest.starts_with("https://")) {
        rest.remove_prefix(8);
    } else {
        return true;
    }
    std::string_view host;
    if (rest.starts_with('[')) {
        const auto close = rest.find(']');
        if (close == std::string_view::npos) return true;
        host = rest.substr(1, close - 1);
        rest.remove_prefix(close + 1);
    } else {
        const auto colon = rest.find(':');
        host = rest.substr(0, colon);
        rest.remove_prefix(colon == std::string_view::npos ? rest.size() : colon);
    }
    // Only a port may follow the host; a path or user part makes it no origin we trust.
    if (!rest.empty()) {
        if (rest.front() != ':' || rest.size() == 1) return true;
        if (!std::all_of(rest.begin() + 1, rest.end(),
                         [](char c) { return c >= '0' && c <= '9'; })) {
            return true;
        }
    }
    if (host == "localhost") return false;
    boost::system::error_code ec;
    const auto address = boost::asio::ip::make_address(std::string(host), ec);
    if (ec) return true;
    if (address.is_v6() && address.to_v6().is_v4_mapped()) {
        return !boost::asio::ip::make_address_v4(boost::asio::ip::v4_mapped, address.to_v6())
                    .is_loopback();
    }
    return !address.is_loopback();
}

}  // namespace dravo::net
