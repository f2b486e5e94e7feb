/*
 * Brings the platform's ad text to the game's billboards while keeping the request apart from the
 * world. billboard_step first applies the texts that earlier fetches left in the link's channel,
 * then may spawn the next fetch. The fetch task holds its own client, game name and sender and
 * never touches the room, so its answer reaches the world in a later pass.
 */
#include "dravo/dravo-server/billboards/billboard_link.h"

#include <cstdio>

#include "dravo/dravo-platform-api/hosted/client_commerce.h"
#include "dravo/dravo-server/commerce/service_fetch.h"
#include "dravo/dravo-server/room/room.h"
#include "lib/base/text.h"
#include "morva/morva-world/command/command.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/registry/registry.h"

namespace dravo::server {

namespace api = platform_api;

std::optional<BillboardLink> start_billboards(const ServerOptions& options) {
    if (!hosted_services_on(options)) return std::nullopt;
    // The dereferences here and below count on the hosted_services_on check having passed.
    const HostOptions& host = *options.hosted;
    return BillboardLink{service_client(*host.platform, *host.platform_token), host.game};
}

boost::asio::awaitable<void> fetch_billboard_ad(api::PlatformClient client, std::string game,
                                                ServiceSender<std::string> out,
                                                std::chrono::seconds limit) {
    auto fetching = fetch_service_record(api::billboard_request(client, game), limit,
                                         api::deserialize_billboard_ad);
    auto ad = co_await std::move(fetching);
    // The result has two layers: the outer one holds a failure, the inner one is empty for a null
    // ad, so only a real text is sent.
    if (!ad) {
        std::fprintf(stderr, "warning: asking for the billboard ad: %s\n", ad.error().c_str());
        std::fflush(stderr);
    } else if (*ad) {
        out.send(std::move(**ad));
    }
}

std::vector<morva::world::ScriptId> billboard_entities(const morva::world::World& world) {
    const auto kind = world.registry.known.billboard;
    if (!kind) return {};
    const std::array<morva::world::KindIndex, 1> kinds{*kind};
    return morva::world::query_ids(world, kinds);
}

std::uint64_t billboard_count(const morva::world::World& world) {
    return billboard_entities(world).size();
}

std::uint64_t set_billboard_text(morva::world::World& world, std::string_view text) {
    const auto kind = world.registry.known.billboard;
    if (!kind) return 0;
    // This limit counts characters, not bytes: 90 two-byte characters become 80 here, still 160
    // bytes, and the world then keeps 40 of them.
    const std::string shown(base::cut_at_char_limit(text, billboard_text_chars));
    const std::vector<morva::world::ScriptId> entities = billboard_entities(world);
    for (const morva::world::ScriptId entity : entities) {
        // The world fits the text to the field's 80 bytes; a billboard it refuses the text for
        // keeps its own.
        (void)morva::world::apply_world_op(
            world,
            morva::world::op::SetComponent{entity, *kind, {morva::world::Value::string(shown)}});
    }
    // Counts the billboards found, including those that refused the text.
    return entities.size();
}

void billboard_step(Room& room, BillboardLink::Clock::time_point now) {
    if (!room.services.billboard) return;
    BillboardLink& link = *room.services.billboard;
    // Texts are applied in the order taken, so the last one stays visible.
    for (const std::string& text : link.texts.take_all()) set_billboard_text(room.host.world, text);
    if (link.last_fetch && now - *link.last_fetch < billboard_fetch_gap) return;
    // Returns before last_fetch is set, so passes without a billboard do not use up the waiting
    // time.
    if (billboard_count(room.host.world) == 0 || room.services.runtime == nullptr) return;
    // Set when the fetch starts, so passes that run while it is pending do not start another.
    link.last_fetch = now;
    spawn_service_task(*room.services.runtime,
                       fetch_billboard_ad(link.client, link.game, link.texts.sender(),
                                          room.services.request_limit));
}

}  // namespace dravo::server
