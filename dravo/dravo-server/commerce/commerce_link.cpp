/*
 * Turns the platform's receipts and passes into grants in the game world. commerce_step runs
 * within the room's pass and starts poll_receipts and ack_receipt as detached tasks, which take
 * the client, the game and the sender by value because they outlive the step. What a task sends
 * waits in a channel of the link until a later step takes it. The receipts poll is paced by
 * next_poll, which is empty from the start of a poll until its list is taken.
 */
#include "dravo/dravo-server/commerce/commerce_link.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdio>

#include "dravo/dravo-server/commerce/service_fetch.h"
#include "dravo/dravo-server/jobs/platform_send.h"
#include "dravo/dravo-server/room/room.h"
#include "morva/morva-world/blocks/block_runtime.h"

namespace dravo::server {
namespace {

namespace api = platform_api;

// Tasks hold no room and so cannot write to its feed; their failures go to standard error, while
// commerce_step feeds its own lines.
void warn(const std::string& text) {
    std::fprintf(stderr, "warning: %s\n", text.c_str());
    std::fflush(stderr);
}

}  // namespace

bool commerce_on(const morva::world::World& world) {
    return std::ranges::any_of(world.blocks, [](const morva::world::BlockConfig& block) {
        return block.descriptor.host_service == morva::blocks::HostService::commerce;
    });
}

std::optional<CommerceLink> start_commerce(const ServerOptions& options,
                                           CommerceLink::Clock::time_point now) {
    // This check has to come before the dereferences of hosted, platform and platform_token below.
    if (!hosted_services_on(options)) return std::nullopt;
    const HostOptions& host = *options.hosted;
    CommerceLink link{service_client(*host.platform, *host.platform_token), host.game};
    // Set one gap back, so that the first step already measures 2 s and polls at once.
    link.next_poll = now - receipts_poll_gap;
    return link;
}

boost::asio::awaitable<void> poll_receipts(api::PlatformClient client, std::string game,
                                           ServiceSender<std::vector<api::Receipt>> out,
                                           std::chrono::seconds limit) {
    auto fetching =
        fetch_service_record(api::receipts_request(client, game), limit, api::deserialize_receipts);
    auto receipts = co_await std::move(fetching);
    if (!receipts) warn("polling receipts: " + receipts.error());
    // Something is sent on failure too, because only a list taken by commerce_step sets next_poll
    // again; without it polling would stop for good.
    out.send(receipts ? std::move(*receipts) : std::vector<api::Receipt>());
}

boost::asio::awaitable<void> ack_receipt(api::PlatformClient client, std::string game,
                                         std::int64_t receipt, std::chrono::seconds limit) {
    auto request = api::ack_receipt_request(client, game, receipt);
    auto sending = send_platform_request(std::move(request), limit);
    auto answer = co_await std::move(sending);
    // A failure is not retried here. If a later poll brings the receipt again, commerce_step
    // completes it under the same key and sends a new acknowledgement.
    if (!answer) {
        warn("acking receipt " + std::to_string(receipt) + ": " + answer.error().to_string());
    }
}

boost::asio::awaitable<void> fetch_passes(api::PlatformClient client, std::string game,
                                          ServiceSender<PassAnswer> out, std::int64_t account,
                                          std::uint32_t entity, std::chrono::seconds limit) {
    auto fetching = fetch_service_record(api::passes_request(client, game, account), limit,
                                         api::deserialize_passes);
    auto products = co_await std::move(fetching);
    if (!products) {
        warn("passes of account " + std::to_string(account) + ": " + products.error());
        // No state of the link waits for this answer, so ending without a send holds nothing up.
        co_return;
    }
    out.send(PassAnswer{entity, std::move(*products)});
}

void commerce_step(Room& room, std::span<const AccountPair> pairs, std::uint32_t tick,
                   CommerceLink::Clock::time_point now) {
    if (!room.services.commerce) return;
    CommerceLink& link = *room.services.commerce;
    morva::blocks::CommerceService& commerce = room.host.hooks.commerce;
    morva::world::World& world = room.host.world;
    for (const PassAnswer& pass : link.passes.take_all()) {
        if (commerce.grant_products) commerce.grant_products(world, pass.entity, pass.products);
    }
    // Filled in the loop and fed at the end, so within one step the warnings come before the
    // grants.
    std::vector<std::string> lines;
    for (const std::vector<api::Receipt>& receipts : link.receipts.take_all()) {
        // The gap counts from the step that takes the list, even an empty one, and not from the
        // request: a list taken at 10 s lets the next poll go at 12 s.
        link.next_poll = now;
        for (const api::Receipt& receipt : receipts) {
            // The pairs are in connection order, so with account 7 joined twice the earlier
            // connection gets the product.
            const auto buyer = std::find_if(pairs.begin(), pairs.end(), [&](const AccountPair& p) {
                return p.account == receipt.account;
            });
            // A buyer who is not playing gets it on a later poll, once they have joined.
            if (buyer == pairs.end()) continue;
            // The warned set keeps the receipt's id, so one that returns with every poll is
            // reported once.
            if (!commerce.complete_purchase) {
                // Acknowledged, the purchase would be lost: it stays on the platform.
                if (link.warned.insert(receipt.id).second) {
                    game::feed_print(room.feed, tick,
                                     fmt::format("warning: receipt {}: the commerce block's "
                                                 "purchases are not part of this build; it "
                                                 "waits on the platform",
                                                 receipt.id));
                }
                continue;
            }
            // A product the game no longer sells, a buyer's entity that is no joined player and a
            // key completed before are refused without a line; the receipt is acknowledged all
            // the same, so that it does not come back on every poll.
            if (commerce.complete_purchase(world, buyer->entity, receipt.product,
                                           fmt::format("r{}", receipt.id)) ==
                morva::blocks::PurchaseOutcome::Granted) {
                lines.push_back(
                    fmt::format("granted {} to account {}", receipt.product, receipt.account));
            }
            // Without a runtime the grant stands but is not acknowledged. The key depends on the
            // receipt's id alone (r42 for receipt 42), so it is the same if the receipt returns.
            if (room.services.runtime != nullptr) {
                spawn_service_task(
                    *room.services.runtime,
                    ack_receipt(link.client, link.game, receipt.id, room.services.request_limit));
            }
        }
    }
    // A list taken in this step has just set next_poll to now, so the gap is 0 s and the next poll
    // waits for a later step.
    if (link.next_poll && now - *link.next_poll >= receipts_poll_gap &&
        room.services.runtime != nullptr) {
        // Emptied as the poll starts, so that later steps start no second one beside it.
        link.next_poll.reset();
        spawn_service_task(*room.services.runtime,
                           poll_receipts(link.client, link.game, link.receipts.sender(),
                                         room.services.request_limit));
    }
    for (const std::string& line : lines) game::feed_print(room.feed, tick, line);
}

}  // namespace dravo::server
