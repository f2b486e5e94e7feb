/*
 * Holds the retry pace and the small helpers that the platform services share. A backoff starts
 * with failed, lets one retry out through take_turn and ends with delivered. Each turn taken has
 * to be answered by failed or delivered with probe true, since probing blocks further turns until
 * then.
 */
#include "dravo/dravo-server/commerce/service_links.h"

#include <openssl/rand.h>

#include <array>
#include <atomic>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>

#include "dravo/dravo-platform-api/request.h"
#include "lib/base/hex.h"

namespace dravo::server {

void RetryBackoff::failed(Clock::time_point now, bool probe) {
    if (probe) probing = false;
    if (!due) {
        wait = first;
    } else if (probe) {
        // Failed retries stretch the wait from 2 s to 4, 8, 16, 32 and then 60 s, where 64 is cut
        // to the limit.
        wait = std::min<Clock::duration>(wait * 2, most);
    } else {
        // Another batch of the same outage: the step stays as it is.
        return;
    }
    due = now + wait;
}

void RetryBackoff::delivered(bool probe) {
    // A batch other than the retry may still get through during an outage; it does not end the
    // backoff.
    if (!probe) return;
    probing = false;
    due.reset();
    wait = first;
}

bool RetryBackoff::take_turn(Clock::time_point now) {
    if (!due || probing || now < *due) return false;
    probing = true;
    return true;
}

std::string new_batch_key() {
    std::array<std::uint8_t, 16> bits{};
    if (RAND_bytes(bits.data(), static_cast<int>(bits.size())) != 1) {
        // Keys need only be unique within this server's run.
        static std::atomic<std::uint64_t> serial{0};
        const auto n = ++serial;
        const auto t =
            static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
        // The count fills bytes 0 to 7 and the clock bytes 8 to 15, so two keys made at the same
        // clock reading still differ.
        for (std::size_t i = 0; i < 8; ++i) {
            bits[i] = static_cast<std::uint8_t>(n >> (8 * i));
            bits[8 + i] = static_cast<std::uint8_t>(t >> (8 * i));
        }
    }
    // Version 4, variant 1.
    bits[6] = static_cast<std::uint8_t>((bits[6] & 0x0F) | 0x40);
    bits[8] = static_cast<std::uint8_t>((bits[8] & 0x3F) | 0x80);
    const std::string hex = base::hex_string(bits);
    return hex.substr(0, 8) + "-" + hex.substr(8, 4) + "-" + hex.substr(12, 4) + "-" +
           hex.substr(16, 4) + "-" + hex.substr(20);
}

platform_api::PlatformClient service_client(const std::string& platform, const std::string& token) {
    platform_api::HttpOptions options;
    options.stall_limit = service_request_limit;
    return platform_api::new_platform_client(platform, token, options);
}

void spawn_service_task(boost::asio::io_context& runtime, boost::asio::awaitable<void> task) {
    boost::asio::co_spawn(runtime, std::move(task), boost::asio::detached);
}

}  // namespace dravo::server
